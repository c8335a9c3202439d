#include "operations/screens/TfrmReceita.h"

#include "app/Controles.h"
#include "data/classes/entidades/TClassReceita.h"
#include "data/common/FuncoesApoio.h"
#include "data/modules/DmDocumentosComerciais.h"
#include "operations/screens/CamposTela.h"
#include "platform/dataset/Dataset.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace qv {

TfrmReceita::TfrmReceita(QWidget* owner, ModoCriacao modo)
    : TfrmCadastroItens(owner, modo,
                        {QStringLiteral("Receita"), 36, QStringLiteral("Receita/excluido=false&"),
                         QStringLiteral("Cadastro de Receita")},
                        std::make_unique<TDmReceita>(), std::make_unique<TDmReceitaItem>(),
                        {37, QStringLiteral("ReceitaItem"), QStringLiteral("Quantidade"),
                         QStringLiteral("Quantidade"), "codreceita="}) {
    setWindowTitle(QStringLiteral("Cadastro de Receita"));
    QGridLayout* g = Cabecalho();
    edtRendimento = CampoTexto(g, 2, 0, "edtRendimento", QStringLiteral("Rendimento"), false, 110);
    edtVenda = CampoTexto(g, 2, 2, "edtVenda", QStringLiteral("Venda"), false, 130);
    edtVenda->setReadOnly(true);
    // The price is shown as money, whatever way the record carries it.
    connect(edtVenda, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.trimmed().isEmpty())
            return;
        try {
            const QString m = QString::fromStdString(TFuncoesApoio::MascaraCurrency(t.toStdString()));
            if (m != t)
                edtVenda->setText(m);
        } catch (const std::exception&) {
        }
    });
    edtSerie = CampoTexto(g, 4, 0, "edtSerie", QString::fromUtf8("Série"), false, 160);
    edtSerie->setMaxLength(20);
    edtDataFabricacao = CampoData(g, 5, 0, "edtDataFabricacao", QString::fromUtf8("Data Fabricação"));
    edtDataValidade = CampoData(g, 5, 2, "edtDataValidade", QStringLiteral("Data Validade"));
    edtObs = new QPlainTextEdit(g->parentWidget());
    edtObs->setObjectName(QStringLiteral("edtObs"));
    edtObs->setMaximumHeight(60);
    g->addWidget(new QLabel(QString::fromUtf8("Observação"), g->parentWidget()), 6, 0);
    g->addWidget(edtObs, 6, 1, 1, 3);
    g->setColumnStretch(3, 1);
    CamposProduto({{QStringLiteral("referencia"), QStringLiteral("Produto_Ref")},
                   {QStringLiteral("descricao"), QStringLiteral("Produto_Desc")},
                   {QStringLiteral("venda"), QStringLiteral("Venda")}});
}

std::unique_ptr<TClassBase> TfrmReceita::NovoObjeto() const { return std::make_unique<TClassReceita>(); }

QString TfrmReceita::ValidarGravacao() {
    PostarItem();
    Dataset* t = Tabela();
    if (t == nullptr || t->fieldByName("Rendimento").asCurrency() <= Currency())
        return QStringLiteral("Preencha o rendimento antes de gravar a receita.");
    bool semQuantidade = false;
    ParaCadaItem([&](Dataset& i) {
        if (i.fieldByName("Produto_Ref").asInteger() > 0 && i.fieldByName("Quantidade").asCurrency() == Currency())
            semQuantidade = true;
    });
    if (semQuantidade)
        return QStringLiteral("Preencha as quantidade de cada produto antes de gravar a receita.");
    return {};
}

bool TfrmReceita::gravar(TClassBase& objeto, bool novo) {
    TClassReceitaCompleto completo;
    auto& cabecalho = completo.ListaClassReceita.append();
    cabecalho = static_cast<TClassReceita&>(objeto);
    ParaCadaItem([&](Dataset&) {
        TClassReceitaItem item;
        CarregarObjeto(item, 37, bdsPadraoAux);
        if (item.Produto_Ref <= 0)
            return; // a line appended and never given a product
        item.Status = "Ativo";
        completo.ListaClassReceitaItem.append() = item;
    });
    auto& dm = static_cast<TDmReceita&>(Modulo());
    const bool ok = novo ? dm.Incluir(completo) : dm.Alterar(completo);
    if (ok && novo)
        objeto.Referencia = completo.Referencia;
    return ok;
}

bool TfrmReceita::Incluir(TClassBase& objeto) { return gravar(objeto, true); }
bool TfrmReceita::Alterar(TClassBase& objeto) { return gravar(objeto, false); }

bool TfrmReceita::ExcluirRegistro() {
    const std::string r = ReferenciaAtual();
    if (r.empty())
        return false;
    // The lines go first, one by one; the recipe only when every one went.
    CarregarItens(r);
    Dataset& t = Itens();
    if (t.isActive() && t.state() != DatasetState::Browse)
        t.cancel();
    std::vector<std::string> linhas;
    for (t.first(); !t.eof(); t.next())
        if (t.fieldByName("Referencia").asInteger() > 0)
            linhas.push_back(std::to_string(t.fieldByName("Referencia").asInteger()));
    for (const auto& l : linhas)
        if (!ModuloItens().Excluir(l))
            return false;
    return static_cast<TDmReceita&>(Modulo()).Excluir(r);
}

} // namespace qv
