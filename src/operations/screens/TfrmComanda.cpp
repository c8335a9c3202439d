#include "operations/screens/TfrmComanda.h"

#include "data/classes/entidades/TClassOrcamento.h"
#include "data/modules/DmDocumentosComerciais.h"
#include "app/Controles.h"
#include "operations/screens/CamposTela.h"
#include "platform/dataset/Dataset.h"
#include "registrations/TfrmListaApoio.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr int kComandaComanda = 57;

DefCadastro definicaoTela() {
    return {QStringLiteral("Comanda"), kComandaComanda, QStringLiteral("Comanda/status=true&"),
            QString::fromUtf8("Administração Comanda")};
}

QRegularExpressionValidator* numeros(QObject* dono, bool decimais) {
    return new QRegularExpressionValidator(
        QRegularExpression(decimais ? QStringLiteral("[0-9.,]*") : QStringLiteral("[0-9]*")), dono);
}

} // namespace

TfrmComanda::TfrmComanda(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo, definicaoTela(), std::make_unique<TDmComanda>()) {
    setWindowTitle(QString::fromUtf8("Comanda"));
    auto* pagina = new QWidget(tbcDados);
    pagina->setObjectName(QStringLiteral("tbiDados"));
    auto* coluna = new QVBoxLayout(pagina);
    chkStatus_Item = new QCheckBox(QString::fromUtf8("Produto Ativo na Comanda"), pagina);
    chkStatus_Item->setObjectName(QStringLiteral("chkStatus_Item"));
    coluna->addWidget(chkStatus_Item);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(12);
    coluna->addLayout(g);
    QLineEdit* ref = CampoTexto(g, 0, 0, "edtReferencia", QString::fromUtf8("Referência"), false, 110);
    ref->setEnabled(false);
    edtNumero_Comanda = CampoTexto(g, 1, 0, "edtNumero_Comanda", QStringLiteral("Numero Comanda"), true, 110);
    edtNumero_Comanda->setValidator(numeros(edtNumero_Comanda, false));
    edtProduto_Ref = CampoTexto(g, 2, 0, "edtProduto_Ref", QStringLiteral("Ref. Produto"), true, 110);
    edtProduto_Ref->setValidator(numeros(edtProduto_Ref, false));
    btnEditProduto_Ref = BotaoPesquisa(pagina, "btnEditProduto_Ref", QStringLiteral("Pesquisar Produto"));
    edtDescricao_Item = new QLineEdit(pagina);
    edtDescricao_Item->setObjectName(QStringLiteral("edtDescricao_Item"));
    edtDescricao_Item->setToolTip(QString::fromUtf8("Descrição"));
    SetTag(edtDescricao_Item, 1);
    SetHint(edtDescricao_Item, QString::fromUtf8("Descrição"));
    // Filled from the product; the user never types it.
    edtDescricao_Item->setReadOnly(true);
    edtDescricao_Item->setFocusPolicy(Qt::NoFocus);
    edtDescricao_Item->setStyleSheet(QStringLiteral("QLineEdit { background: #F2F3F4; }"));
    auto* produto = new QHBoxLayout;
    produto->addWidget(btnEditProduto_Ref);
    produto->addWidget(edtDescricao_Item, 1);
    g->addLayout(produto, 2, 2);
    edtQuantidade = CampoTexto(g, 3, 0, "edtQuantidade", QStringLiteral("Quantidade"), true, 110);
    edtQuantidade->setValidator(numeros(edtQuantidade, true));
    edtVenda = CampoTexto(g, 4, 0, "edtVenda", QString::fromUtf8("Preço Venda"), true, 110);
    edtVenda->setValidator(numeros(edtVenda, true));
    g->setColumnStretch(2, 1);
    coluna->addStretch(1);
    tbcDados->addTab(pagina, QStringLiteral("Dados"));
    tbcDados->tabBar()->hide();
    SomenteLeituraEmVisualizacao({chkStatus_Item, edtNumero_Comanda, edtProduto_Ref, edtQuantidade, edtVenda});

    BuscaVinculada b;
    b.mensagem = QStringLiteral("Produto");
    b.edtCodigo = edtProduto_Ref;
    b.criar = [](QWidget* dono) -> TfrmGridPadrao* { return TfrmListaApoio::Produtos(dono); };
    b.campos = {{QStringLiteral("referencia"), QStringLiteral("Produto_Ref")},
                {QStringLiteral("descricao"), QStringLiteral("Descricao_Item")}};
    b.aoEscolher = [this](Dataset& p) {
        Dataset* t = Tabela();
        if (t == nullptr)
            return;
        if (auto q = t->findField("Quantidade"); q && q->asDouble() <= 0)
            q->setDouble(1);
        if (auto v = t->findField("Venda"); v)
            if (auto preco = p.findField("venda"))
                v->setCurrency(preco->asCurrency());
    };
    BuscaVinculada* busca = &LigarBusca(std::move(b), nullptr);
    // The button's list, then on to the quantity.
    connect(btnEditProduto_Ref, &QPushButton::clicked, this, [this, busca] {
        if (!Editando())
            return;
        VerificarComunicacao();
        CarregarVinculo(*busca, true);
        edtQuantidade->setFocus();
    });
}

TfrmComanda::~TfrmComanda() = default;

void TfrmComanda::FormCreate() {
    TfrmCadastro::FormCreate();
    // The list's rows offer viewing and deleting; a line is altered through "Alterar".
    definirGridPadrao(kComandaComanda, lvwListagem, bdsPadrao, pnlGridCabecalho, cmdPadrao()->GetOpcaoVisualizar(), false,
                      cmdPadrao()->GetOpcaoExcluir(), cmdPadrao()->GetLinkDireto());
}

std::unique_ptr<TClassBase> TfrmComanda::NovoObjeto() const { return std::make_unique<TClassComanda>(); }

bool TfrmComanda::GravarInclusao() { return depoisGravar(TfrmCadastro::GravarInclusao()); }
bool TfrmComanda::GravarAlteracao() { return depoisGravar(TfrmCadastro::GravarAlteracao()); }

bool TfrmComanda::depoisGravar(bool gravou) {
    Dataset* t = Tabela();
    auto ativo = t ? t->findField("Status_Item") : std::nullopt;
    saiuDaComanda_ = gravou && ativo && !ativo->asBoolean();
    return gravou;
}

void TfrmComanda::AoMudarModo(bool Editando) {
    if (Editando || !saiuDaComanda_)
        return;
    saiuDaComanda_ = false;
    btnBuscarClick(nullptr);
}

QString TfrmComanda::ValidarAlteracao(bool isAlteracao, bool isExclusao) {
    Dataset* t = Tabela();
    if (isAlteracao && (t == nullptr || !t->isActive()))
        return QStringLiteral("Selecione a comanda a ser alterada.");
    return TfrmCadastro::ValidarAlteracao(isAlteracao, isExclusao);
}

QString TfrmComanda::CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) {
    return tipo == QLatin1String("DateTime") ? filtroServidor : QStringLiteral("dataCadastro");
}

} // namespace qv
