#include "operations/screens/TfrmExecutarReceita.h"

#include "app/TBindSource.h"
#include "data/common/BrazilianNumber.h"
#include "data/modules/DmDocumentosComerciais.h"
#include "operations/screens/CamposTela.h"
#include "operations/screens/TfrmReceita.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace qv {
namespace {

Currency dinheiroExecutarReceita(Dataset& t, const char* campo) {
    auto f = t.findField(campo);
    return f && !f->isNull() ? f->asCurrency() : Currency();
}

std::string textoExecutarReceita(Dataset& t, const char* campo) {
    auto f = t.findField(campo);
    return f ? f->asString() : std::string();
}

} // namespace

TfrmExecutarReceita::TfrmExecutarReceita(QWidget* owner, ModoCriacao modo)
    : TfrmExecutarEstoque(owner, modo,
                          {QStringLiteral("Executar Receita"), QStringLiteral("Receita"), 83,
                           QStringLiteral("ReceitaItem"), QStringLiteral("Quant. Receitas")},
                          std::make_unique<TDmReceita>()) {
    QGridLayout* g = Campos();
    edtRendimento = CampoTexto(g, 2, 2, "edtRendimento", QStringLiteral("Rendimento"), false, 110);
    edtRendimento->setReadOnly(true);
    edtProdutoPSerie = CampoTexto(g, 3, 0, "edtProdutoPSerie", QString::fromUtf8("Série"), false, 160);
    edtProdutoPDataValidade = CampoData(g, 3, 2, "edtProdutoPDataValidade", QStringLiteral("Data Validade"));
    edtObs = CampoTexto(g, 4, 0, "edtObs", QString::fromUtf8("Observação"));
    g->addWidget(edtObs, 4, 1, 1, 5);
    auto* rotulo = new QLabel(QStringLiteral("Quantidade"), lytPrincipal);
    edtReceitaItemQuantidade = new QLineEdit(lytPrincipal);
    edtReceitaItemQuantidade->setObjectName(QStringLiteral("edtReceitaItemQuantidade"));
    edtReceitaItemQuantidade->setMaximumWidth(110);
    EditorLinha()->insertWidget(0, rotulo);
    EditorLinha()->insertWidget(1, edtReceitaItemQuantidade);
    cmdPadrao()->Atribuir(edtReceitaItemQuantidade, TcmdPadrao::Evento::Exit,
                          [this](QWidget*) { edtReceitaItemQuantidadeExit(); });
    // The line picked in the list shows its quantity for typing.
    connect(bdsPadraoAux, &TBindSource::alterado, this, [this] {
        Dataset& t = memItem();
        const int i = t.currentIndex();
        if (i >= 0 && i < static_cast<int>(modelo_.Linhas.size()) && !edtReceitaItemQuantidade->hasFocus())
            edtReceitaItemQuantidade->setText(
                QString::fromStdString(brazilian::formatGeneral(modelo_.Linhas[i].quantidade.toDouble())));
    });
    edtProdutoPDataValidade->setText(QString::fromStdString(currentClock().now().toBrazilianDate()));
}

TfrmGridPadrao* TfrmExecutarReceita::CriarListaDefinicoes() {
    return CriarFormulario<TfrmReceita>(this, ModoCriacao::CreateSemLinkDireto);
}

void TfrmExecutarReceita::Limpar() {
    modelo_ = ExecucaoReceita();
    try {
        memItem().emptyDataset();
    } catch (const std::exception&) {
    }
    edtDefinicao_Desc->clear();
    edtProdutoP_Ref->clear();
    edtProdutoP_Desc->clear();
    edtRendimento->clear();
    edtObs->clear();
    MostrarTotais({});
}

void TfrmExecutarReceita::DefinicaoEscolhida(Dataset& r) {
    const std::string ref = textoExecutarReceita(r, "Referencia");
    edtDefinicao_Ref->setText(QString::fromStdString(ref));
    edtDefinicao_Desc->setText(QString::fromStdString(textoExecutarReceita(r, "Descricao")));
    edtProdutoP_Ref->setText(QString::fromStdString(textoExecutarReceita(r, "Produto_Ref")));
    edtProdutoP_Desc->setText(QString::fromStdString(textoExecutarReceita(r, "Produto_Desc")));
    edtProdutoP_Quant->setText(QStringLiteral("1"));
    edtObs->setText(QString::fromStdString(textoExecutarReceita(r, "Obs")));
    modelo_.RendimentoOriginal = dinheiroExecutarReceita(r, "Rendimento");
    modelo_.Rendimento = modelo_.RendimentoOriginal;
    modelo_.ValorVenda = dinheiroExecutarReceita(r, "Venda");
    TDmReceitaItem itens;
    itens.Buscar("codreceita=" + ref + "&");
    Dataset& l = itens.memTable(1);
    for (l.first(); l.isActive() && !l.eof(); l.next()) {
        LinhaExecucaoReceita linha;
        linha.referencia = static_cast<std::int32_t>(l.fieldByName("Referencia").asInteger());
        linha.Receita_Ref = static_cast<std::int32_t>(l.fieldByName("Receita_Ref").asInteger());
        linha.produto_Ref = static_cast<std::int32_t>(l.fieldByName("Produto_Ref").asInteger());
        linha.produto_Desc = textoExecutarReceita(l, "Produto_Desc");
        linha.quant_original = dinheiroExecutarReceita(l, "Quantidade");
        linha.quantidade = linha.quant_original;
        linha.custo = dinheiroExecutarReceita(l, "Custo");
        modelo_.Linhas.push_back(std::move(linha));
    }
    RecalcularQuantidades();
}

void TfrmExecutarReceita::RecalcularQuantidades() {
    try {
        modelo_.RecalcularQuantidades(Valor(edtProdutoP_Quant));
        if (modelo_.RendimentoOriginal > Currency())
            edtRendimento->setText(QString::fromStdString(brazilian::formatGeneral(modelo_.Rendimento.toDouble())));
        MostrarItens();
    } catch (const std::exception&) {
        // The labels keep what they showed.
    }
}

void TfrmExecutarReceita::ProdutoInserido(Dataset& p) {
    LinhaExecucaoReceita l;
    l.produto_Ref = static_cast<std::int32_t>(p.fieldByName("referencia").asInteger());
    l.produto_Desc = textoExecutarReceita(p, "descricao");
    l.custo = dinheiroExecutarReceita(p, "custo");
    modelo_.Linhas.push_back(std::move(l));
    memItem().last();
}

void TfrmExecutarReceita::LinhaExcluida(int linha) { ApagarLinha(modelo_.Linhas, linha); }

void TfrmExecutarReceita::edtReceitaItemQuantidadeExit() {
    if (LinhaAtual(modelo_.Linhas) == nullptr)
        return;
    modelo_.RecustearLinha(static_cast<std::size_t>(memItem().currentIndex()), QuantidadeDigitada(edtReceitaItemQuantidade));
    MostrarItens();
}

void TfrmExecutarReceita::MostrarItens() {
    Dataset& t = memItem();
    const int atual = std::max(0, t.currentIndex());
    t.emptyDataset();
    for (const auto& l : modelo_.Linhas) {
        t.append();
        t.fieldByName("Referencia").setInteger(l.referencia);
        t.fieldByName("Receita_Ref").setInteger(l.Receita_Ref);
        t.fieldByName("Produto_Ref").setInteger(l.produto_Ref);
        t.fieldByName("Produto_Desc").setString(l.produto_Desc);
        t.fieldByName("Quantidade").setDouble(l.quantidade.toDouble());
        t.fieldByName("Custo").setCurrency(l.custo);
        t.fieldByName("CustoTotal").setCurrency(l.custoTotal);
        t.post();
    }
    if (!t.isEmpty())
        t.moveTo(std::min(atual, t.recordCount() - 1));
    MostrarTotais(modelo_.Totais);
}

namespace {

std::int32_t codigo(const QLineEdit* e) {
    return brazilian::parseInteger(e->text().trimmed().toStdString()).value_or(0);
}

} // namespace

void TfrmExecutarReceita::AtualizarCusto() {
    if (auto custo = modelo_.CustoUnitario(); custo && codigo(edtProdutoP_Ref) > 0)
        TDmReceita().AtualizarCustoUnitario(codigo(edtProdutoP_Ref), *custo);
}

std::optional<ExecucaoEstoque> TfrmExecutarReceita::Resultado() {
    if (!Executar)
        return std::nullopt;
    ExecucaoEstoque e;
    const std::int32_t produto = codigo(edtProdutoP_Ref);
    e.TemProdutoPrincipal = produto > 0;
    if (e.TemProdutoPrincipal) {
        LinhaExecucaoEstoque p;
        p.Produto_Ref = produto;
        p.Produto_Desc = edtProdutoP_Desc->text().toStdString();
        p.Quantidade = -modelo_.Rendimento; // the yield enters stock
        p.Serie = edtProdutoPSerie->text().trimmed().toStdString();
        if (!p.Serie.empty())
            p.DataValidade = DateTime::parseBrazilian(edtProdutoPDataValidade->text().toStdString()).value_or(DateTime());
        e.Linhas.push_back(std::move(p));
    }
    for (const auto& l : modelo_.Linhas)
        if (l.produto_Ref > 0)
            e.Linhas.push_back({l.produto_Ref, l.produto_Desc, l.quantidade, {}, {}});
    e.Descricao = "Executar Receita " + edtDefinicao_Desc->text().toStdString();
    e.Obs = edtObs->text().toStdString();
    // The cost changes only with the transfer that made the product.
    if (auto custo = modelo_.CustoUnitario(); custo && produto > 0)
        e.DepoisGravar = [produto, c = *custo] { TDmReceita().AtualizarCustoUnitario(produto, c); };
    return e;
}

} // namespace qv
