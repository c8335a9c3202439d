#include "operations/screens/TfrmExecutarDesmembramento.h"

#include "app/TBindSource.h"
#include "data/classes/entidades/TClassProduto.h"
#include "data/common/BrazilianNumber.h"
#include "data/modules/DmDocumentosComerciais.h"
#include "data/modules/DmProduto.h"
#include "operations/screens/CamposTela.h"
#include "operations/screens/TfrmDesmembramento.h"
#include "platform/dataset/Dataset.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace qv {
namespace {

Currency dinheiroExecutarDesmembramento(Dataset& t, const char* campo) {
    auto f = t.findField(campo);
    return f && !f->isNull() ? f->asCurrency() : Currency();
}

std::string texto(Dataset& t, const char* campo) {
    auto f = t.findField(campo);
    return f ? f->asString() : std::string();
}

QString numero(Currency v) { return QString::fromStdString(brazilian::formatGeneral(v.toDouble())); }

} // namespace

TfrmExecutarDesmembramento::TfrmExecutarDesmembramento(QWidget* owner, ModoCriacao modo)
    : TfrmExecutarEstoque(owner, modo,
                          {QStringLiteral("Executar Desmembramento"), QStringLiteral("Desmembramento"), 55,
                           QStringLiteral("DesmembramentoItem"), QStringLiteral("Quantidade")},
                          std::make_unique<TDmDesmembramento>()) {
    edtDescarte = CampoTexto(Campos(), 2, 2, "edtDescarte", QStringLiteral("Descarte"), false, 110);
    edtDescarte->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), edtDescarte));
    edtProdutoP_Quant->setText(QStringLiteral("0"));
    edtDescarte->setText(QStringLiteral("0"));
    auto linha = [this](int pos, const char* nome, const QString& rotulo) {
        auto* e = new QLineEdit(lytPrincipal);
        e->setObjectName(QLatin1String(nome));
        e->setMaximumWidth(110);
        EditorLinha()->insertWidget(pos, new QLabel(rotulo, lytPrincipal));
        EditorLinha()->insertWidget(pos + 1, e);
        return e;
    };
    edtDesmembramentoItemPercentual = linha(0, "edtDesmembramentoItemPercentual", QStringLiteral("Percentual"));
    edtDesmembramentoItemQuantidade = linha(2, "edtDesmembramentoItemQuantidade", QStringLiteral("Quantidade"));
    cmdPadrao()->Atribuir(edtDesmembramentoItemQuantidade, TcmdPadrao::Evento::Exit,
                          [this](QWidget*) { edtDesmembramentoItemQuantidadeExit(); });
    cmdPadrao()->Atribuir(edtDesmembramentoItemPercentual, TcmdPadrao::Evento::Exit,
                          [this](QWidget*) { edtDesmembramentoItemPercentualExit(); });
    connect(edtDescarte, &QLineEdit::textEdited, this, [this] { RecalcularQuantidades(); });
    connect(bdsPadraoAux, &TBindSource::alterado, this, [this] {
        const int i = memItem().currentIndex();
        if (i < 0 || i >= static_cast<int>(modelo_.Linhas.size()))
            return;
        if (!edtDesmembramentoItemPercentual->hasFocus())
            edtDesmembramentoItemPercentual->setText(numero(modelo_.Linhas[i].percentual));
        if (!edtDesmembramentoItemQuantidade->hasFocus())
            edtDesmembramentoItemQuantidade->setText(numero(modelo_.Linhas[i].quantidade));
    });
}

TfrmGridPadrao* TfrmExecutarDesmembramento::CriarListaDefinicoes() {
    return CriarFormulario<TfrmDesmembramento>(this, ModoCriacao::CreateSemLinkDireto);
}

void TfrmExecutarDesmembramento::Limpar() {
    modelo_ = ExecucaoDesmembramento();
    try {
        memItem().emptyDataset();
    } catch (const std::exception&) {
    }
    edtProdutoP_Quant->setText(QStringLiteral("0"));
    edtDescarte->setText(QStringLiteral("0"));
    edtDefinicao_Desc->clear();
    edtProdutoP_Ref->clear();
    edtProdutoP_Desc->clear();
    MostrarTotais({{}, {}, "0,00 (0%)"});
}

void TfrmExecutarDesmembramento::DefinicaoEscolhida(Dataset& d) {
    const std::string ref = texto(d, "Referencia");
    edtDefinicao_Ref->setText(QString::fromStdString(ref));
    edtDefinicao_Desc->setText(QString::fromStdString(texto(d, "Descricao")));
    edtProdutoP_Ref->setText(QString::fromStdString(texto(d, "Produto_Ref")));
    edtProdutoP_Desc->setText(QString::fromStdString(texto(d, "Produto_Desc")));
    modelo_.VCustoPrincipal = dinheiroExecutarDesmembramento(d, "Produto_Custo");
    auto& p = modelo_.Principal;
    p.BC_ST_Ret = dinheiroExecutarDesmembramento(d, "BC_ST_Ret");
    p.ICMS_ST_Ret = dinheiroExecutarDesmembramento(d, "ICMS_ST_Ret");
    p.ICMS_Substituto = dinheiroExecutarDesmembramento(d, "ICMS_Substituto");
    p.Aliq_ST_Ret = dinheiroExecutarDesmembramento(d, "Aliq_ST_Ret");
    p.BC_FCP_ST_Ret = dinheiroExecutarDesmembramento(d, "BC_FCP_ST_Ret");
    p.Aliq_FCP_ST_Ret = dinheiroExecutarDesmembramento(d, "Aliq_FCP_ST_Ret");
    p.FCP_ST_Ret = dinheiroExecutarDesmembramento(d, "FCP_ST_Ret");
    p.ICMS_Efetivo = dinheiroExecutarDesmembramento(d, "ICMS_Efetivo");
    TDmDesmembramentoItem itens;
    itens.Buscar("coddesmembramento=" + ref + "&");
    Dataset& l = itens.memTable(1);
    for (l.first(); l.isActive() && !l.eof(); l.next()) {
        LinhaExecucaoDesmembramento linha;
        linha.referencia = static_cast<std::int32_t>(l.fieldByName("Referencia").asInteger());
        linha.Desmembramento_Ref = static_cast<std::int32_t>(l.fieldByName("Desmembramento_Ref").asInteger());
        linha.produto_Ref = static_cast<std::int32_t>(l.fieldByName("Produto_Ref").asInteger());
        linha.produto_Desc = texto(l, "Produto_Desc");
        linha.percentual = dinheiroExecutarDesmembramento(l, "Percentual");
        linha.Custo = dinheiroExecutarDesmembramento(l, "Custo");
        linha.Venda = dinheiroExecutarDesmembramento(l, "Venda");
        modelo_.Linhas.push_back(std::move(linha));
    }
    RecalcularQuantidades();
}

void TfrmExecutarDesmembramento::RecalcularQuantidades() {
    try {
        modelo_.RecalcularQuantidades(Valor(edtProdutoP_Quant), Valor(edtDescarte));
        MostrarItens();
    } catch (const std::exception&) {
    }
}

void TfrmExecutarDesmembramento::ProdutoInserido(Dataset& p) {
    LinhaExecucaoDesmembramento l;
    l.produto_Ref = static_cast<std::int32_t>(p.fieldByName("referencia").asInteger());
    l.produto_Desc = texto(p, "descricao");
    l.Custo = dinheiroExecutarDesmembramento(p, "custo");
    l.Venda = dinheiroExecutarDesmembramento(p, "venda");
    modelo_.Linhas.push_back(std::move(l));
    memItem().last();
}

void TfrmExecutarDesmembramento::LinhaExcluida(int linha) { ApagarLinha(modelo_.Linhas, linha); }

void TfrmExecutarDesmembramento::edtDesmembramentoItemQuantidadeExit() {
    if (LinhaAtual(modelo_.Linhas) == nullptr)
        return;
    modelo_.RecustearLinha(static_cast<std::size_t>(memItem().currentIndex()), QuantidadeDigitada(edtDesmembramentoItemQuantidade));
    MostrarItens();
}

void TfrmExecutarDesmembramento::edtDesmembramentoItemPercentualExit() {
    auto* l = LinhaAtual(modelo_.Linhas);
    if (l == nullptr)
        return;
    l->percentual = QuantidadeDigitada(edtDesmembramentoItemPercentual);
    MostrarItens();
}

void TfrmExecutarDesmembramento::MostrarItens() {
    Dataset& t = memItem();
    const int atual = std::max(0, t.currentIndex());
    t.emptyDataset();
    for (const auto& l : modelo_.Linhas) {
        t.append();
        t.fieldByName("Referencia").setInteger(l.referencia);
        t.fieldByName("Desmembramento_Ref").setInteger(l.Desmembramento_Ref);
        t.fieldByName("Produto_Ref").setInteger(l.produto_Ref);
        t.fieldByName("Produto_Desc").setString(l.produto_Desc);
        t.fieldByName("Quantidade").setDouble(l.quantidade.toDouble());
        t.fieldByName("Percentual").setCurrency(l.percentual);
        t.fieldByName("Custo").setCurrency(l.Custo);
        t.fieldByName("CustoTotal").setCurrency(l.CustoTotal);
        t.fieldByName("Venda").setCurrency(l.Venda);
        t.fieldByName("VendaTotal").setCurrency(l.VendaTotal);
        t.post();
    }
    if (!t.isEmpty())
        t.moveTo(std::min(atual, t.recordCount() - 1));
    MostrarTotais(modelo_.Totais);
}

std::optional<ExecucaoEstoque> TfrmExecutarDesmembramento::Resultado() {
    if (!Executar)
        return std::nullopt;
    ExecucaoEstoque e;
    const std::int32_t produto = brazilian::parseInteger(edtProdutoP_Ref->text().trimmed().toStdString()).value_or(0);
    e.TemProdutoPrincipal = produto > 0;
    if (e.TemProdutoPrincipal)
        e.Linhas.push_back({produto, edtProdutoP_Desc->text().toStdString(), Valor(edtProdutoP_Quant), {}, {}});
    for (const auto& l : modelo_.Linhas)
        if (l.produto_Ref > 0)
            e.Linhas.push_back({l.produto_Ref, l.produto_Desc, -l.quantidade, {}, {}}); // the items enter stock
    e.Descricao = "Executar Desmembramento " + edtDefinicao_Desc->text().toStdString();
    // The costs follow the transfer, never a transfer that failed.
    e.DepoisGravar = [custos = modelo_.CustosItens()] {
        TDmProduto dm;
        for (const auto& c : custos) {
            TClassProduto p;
            p.Referencia = c.Produto_Ref;
            p.Custo = c.Custo;
            p.BC_ST_Ret = c.st.BC_ST_Ret;
            p.ICMS_ST_Ret = c.st.ICMS_ST_Ret;
            p.ICMS_Substituto = c.st.ICMS_Substituto;
            p.Aliq_ST_Ret = c.st.Aliq_ST_Ret;
            p.BC_FCP_ST_Ret = c.st.BC_FCP_ST_Ret;
            p.Aliq_FCP_ST_Ret = c.st.Aliq_FCP_ST_Ret;
            p.FCP_ST_Ret = c.st.FCP_ST_Ret;
            p.ICMS_Efetivo = c.st.ICMS_Efetivo;
            if (!dm.AlterarCusto(p))
                break;
        }
    };
    return e;
}

} // namespace qv
