#include "operations/screens/TfrmCadastroItens.h"

#include "app/TBindSource.h"
#include "app/TListView.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/TDmEntidade.h"
#include "operations/screens/CamposTela.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "registrations/TfrmListaApoio.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qv {
namespace {

QByteArray nome(const QString& prefixo, const char* resto) {
    return (QStringLiteral("edt") + prefixo + QLatin1String(resto)).toLatin1();
}

bool editandoCadastroItens(const Dataset& t) { return t.state() == DatasetState::Edit || t.state() == DatasetState::Insert; }

} // namespace

TfrmCadastroItens::TfrmCadastroItens(QWidget* owner, ModoCriacao modo, DefCadastro def,
                                     std::unique_ptr<TDmEntidade> dm, std::unique_ptr<TDmCadastroPadrao> dmItens,
                                     DefItens itens)
    : TfrmCadastro(owner, modo, std::move(def), std::move(dm)), dmItens_(std::move(dmItens)),
      itens_(std::move(itens)) {
    auto* pagina = new QWidget(tbcDados);
    pagina->setObjectName(QStringLiteral("tbiDados"));
    auto* coluna = new QVBoxLayout(pagina);
    auto* topo = new QWidget(pagina);
    cabecalho_ = new QGridLayout(topo);
    cabecalho_->setHorizontalSpacing(12);
    cabecalho_->setContentsMargins(0, 0, 0, 0);
    edtReferencia = CampoTexto(cabecalho_, 0, 0, "edtReferencia", QString::fromUtf8("Referência"), false, 110);
    edtReferencia->setEnabled(false);
    cbxStatus = ComboStatus(topo, QStringLiteral("cbxStatus"), true);
    cabecalho_->addWidget(new QLabel(QStringLiteral("Status *"), topo), 0, 2);
    cabecalho_->addWidget(cbxStatus, 0, 3);
    edtDescricao = CampoTexto(cabecalho_, 1, 0, "edtDescricao", QString::fromUtf8("Descrição"), true);
    edtDescricao->setMaxLength(60);
    coluna->addWidget(topo);

    // The finished or split product, with its search button beside the code.
    edtProduto_Ref = CampoTexto(cabecalho_, 3, 0, "edtProduto_Ref", QStringLiteral("Produto"), true, 110);
    btnEditProdutoP_Ref = BotaoPesquisa(topo, "btnEditProdutoP_Ref", QStringLiteral("Pesquisar Produto"));
    edtProduto_Desc = new QLineEdit(topo);
    edtProduto_Desc->setObjectName(QStringLiteral("edtProduto_Desc"));
    edtProduto_Desc->setReadOnly(true);
    auto* produto = new QHBoxLayout;
    produto->addWidget(btnEditProdutoP_Ref);
    produto->addWidget(edtProduto_Desc, 1);
    cabecalho_->addLayout(produto, 3, 2, 1, 2);

    // The line editor.
    auto* editor = new QHBoxLayout;
    auto* grade = new QGridLayout;
    editor->addLayout(grade, 1);
    edtItemProduto_Ref = CampoTexto(grade, 0, 0, nome(itens_.prefixo, "Produto_Ref").constData(),
                                    QStringLiteral("Produto"), false, 110);
    btnEditProduto_Ref = BotaoPesquisa(pagina, "btnEditProduto_Ref", QStringLiteral("Pesquisar Produto"));
    grade->addWidget(btnEditProduto_Ref, 0, 2);
    edtItemProduto_Desc = new QLineEdit(pagina);
    edtItemProduto_Desc->setObjectName(QString::fromLatin1(nome(itens_.prefixo, "Produto_Desc")));
    edtItemProduto_Desc->setReadOnly(true);
    grade->addWidget(edtItemProduto_Desc, 0, 3);
    edtItemQuantidade = CampoTexto(grade, 0, 4, nome(itens_.prefixo, itens_.campoQuantidade.toLatin1().constData()).constData(),
                                   itens_.rotuloQuantidade, false, 110);
    grade->setColumnStretch(3, 1);
    btnProdInserir = BotaoAcao(pagina, "btnProdInserir", QStringLiteral("Inserir"), "#16A085");
    btnProdExcluir = BotaoAcao(pagina, "btnProdExcluir", QStringLiteral("Excluir"), "#C0392B");
    editor->addWidget(btnProdInserir);
    editor->addWidget(btnProdExcluir);
    coluna->addLayout(editor);

    auto* cabecalhoAux = new QWidget(pagina);
    cabecalhoAux->setObjectName(QStringLiteral("pnlCabecalhoAux"));
    cabecalhoAux->setFixedHeight(25);
    cabecalhoAux->setAttribute(Qt::WA_StyledBackground);
    cabecalhoAux->setStyleSheet(QStringLiteral("#pnlCabecalhoAux { background: #EEEEEE; }"));
    coluna->addWidget(cabecalhoAux);
    lvwItens = new TListView(pagina);
    lvwItens->setObjectName(QStringLiteral("lvw") + itens_.prefixo);
    lvwItens->setObjetosAparencia(lvwListagem->objetosAparencia());
    lvwItens->setMinimumHeight(160);
    coluna->addWidget(lvwItens, 1);
    tbcDados->addTab(pagina, QStringLiteral("Dados"));

    Dataset& t = dmItens_->memTable(1);
    dmItens_->DefinirCampoMemTable(itens_.tabela, t);
    t.open();
    bdsPadraoAux->setDataSet(&t);
    definirGridPadrao(itens_.tabela, lvwItens, bdsPadraoAux, cabecalhoAux, false, false, false, false);

    BuscaVinculada b;
    b.mensagem = QStringLiteral("Produto");
    b.edtCodigo = edtProduto_Ref;
    b.criar = [](QWidget* dono) -> TfrmGridPadrao* { return TfrmListaApoio::Produtos(dono); };
    b.campos = {{QStringLiteral("referencia"), QStringLiteral("Produto_Ref")},
                {QStringLiteral("descricao"), QStringLiteral("Produto_Desc")}};
    buscaProduto_ = &LigarBusca(std::move(b), btnEditProdutoP_Ref);

    cmdPadrao()->Atribuir(edtItemProduto_Ref, TcmdPadrao::Evento::Exit, [this](QWidget*) {
        if ((isEmInsersao || isEmEdicao) && !edtItemProduto_Ref->text().trimmed().isEmpty())
            PesquisarProdutoItem(false);
    });
    connect(btnEditProduto_Ref, &QPushButton::clicked, this, [this] {
        if (isEmInsersao || isEmEdicao)
            PesquisarProdutoItem(true);
    });
    connect(btnProdInserir, &QPushButton::clicked, this, [this] { btnProdInserirClick(); });
    connect(btnProdExcluir, &QPushButton::clicked, this, [this] { btnProdExcluirClick(); });
}

TfrmCadastroItens::~TfrmCadastroItens() {
    SoltarModulo();
    bdsPadraoAux->setDataSet(nullptr);
}

void TfrmCadastroItens::CamposProduto(std::vector<std::pair<QString, QString>> campos) {
    buscaProduto_->campos = std::move(campos);
}

Dataset& TfrmCadastroItens::Itens() const { return dmItens_->memTable(1); }

void TfrmCadastroItens::ConfigurarModoEdicao(bool SomenteVisualizar) {
    for (QWidget* w : {static_cast<QWidget*>(btnProdInserir), static_cast<QWidget*>(btnProdExcluir),
                       static_cast<QWidget*>(edtItemProduto_Ref), static_cast<QWidget*>(edtItemQuantidade),
                       static_cast<QWidget*>(btnEditProduto_Ref)})
        w->setEnabled(!SomenteVisualizar);
}

void TfrmCadastroItens::VincularTabelas() {
    TfrmCadastro::VincularTabelas();
    VincularCamposEdicao(itens_.tabela, itens_.prefixo, bdsPadraoAux);
    // A money share leaves through the binding's own exit (which formats and
    // writes it); the totals follow it.
    const bool moeda = cmdPadrao()->TemHandler(edtItemQuantidade, TcmdPadrao::Evento::Exit);
    cmdPadrao()->Atribuir(edtItemQuantidade, TcmdPadrao::Evento::Exit, [this, moeda](QWidget* w) {
        if (moeda)
            TcmdPadrao::edtCurrencyExit(w);
        ItensAlterados();
    });
}

void TfrmCadastroItens::Preparar(bool Inserir, bool, bool) {
    CarregarItens(Inserir ? std::string("0") : ReferenciaAtual());
    ItensAlterados();
}

void TfrmCadastroItens::CarregarItens(const std::string& referencia) {
    dmItens_->Buscar(itens_.filtro + (referencia.empty() ? std::string("0") : referencia) + "&");
    Dataset& t = Itens();
    if (!t.isActive()) {
        dmItens_->DefinirCampoMemTable(itens_.tabela, t);
        t.open();
    }
    if (!t.isEmpty()) {
        t.first();
        t.edit();
    }
}

bool TfrmCadastroItens::PesquisarProduto(bool Mostrar) { return CarregarVinculo(*buscaProduto_, Mostrar); }

bool TfrmCadastroItens::PesquisarProdutoItem(bool Mostrar) {
    if (!produtosItem_)
        produtosItem_ = TfrmListaApoio::Produtos(this);
    const bool achou = produtosItem_->CarregarGridPadrao(!Mostrar, Mostrar, QStringLiteral("referencia"),
                                                        QStringLiteral("referencia"),
                                                        edtItemProduto_Ref->text().trimmed(),
                                                        QStringLiteral("Produto"), true);
    Dataset& t = Itens();
    Dataset* escolhido = produtosItem_->TabelaPrincipal();
    if (!achou || escolhido == nullptr || escolhido->isEmpty()) {
        if (!Mostrar && !t.isEmpty()) {
            if (!editandoCadastroItens(t))
                t.edit();
            t.fieldByName("Produto_Ref").clear();
            t.fieldByName("Produto_Desc").clear();
        }
        return false;
    }
    const std::int64_t produto = escolhido->fieldByName("referencia").asInteger();
    PostarItem();
    // A product already on the list is edited there, not added twice.
    bool posto = false;
    for (t.first(); !t.eof(); t.next())
        if (t.fieldByName("Produto_Ref").asInteger() == produto) {
            posto = true;
            break;
        }
    if (!posto) {
        if (!t.isEmpty())
            t.last();
        if (t.isEmpty() || t.fieldByName("Produto_Ref").asInteger() > 0)
            t.append();
    }
    if (!editandoCadastroItens(t))
        t.edit();
    t.fieldByName("Status").setString("Ativo");
    t.fieldByName("Produto_Ref").setInteger(produto);
    t.fieldByName("Produto_Desc").setString(escolhido->fieldByName("descricao").asString());
    if (auto c = t.findField("Custo"); c && escolhido->findField("custo"))
        c->setDouble(escolhido->fieldByName("custo").asCurrency().toDouble());
    if (auto v = t.findField("Venda"); v && escolhido->findField("venda"))
        v->setDouble(escolhido->fieldByName("venda").asCurrency().toDouble());
    t.post();
    t.edit();
    ItensAlterados();
    return true;
}

void TfrmCadastroItens::btnProdInserirClick() {
    btnProdInserir->setEnabled(false);
    try {
        PesquisarProdutoItem(true);
    } catch (const std::exception&) {
    }
    btnProdInserir->setEnabled(true);
    edtItemQuantidade->setFocus();
}

void TfrmCadastroItens::btnProdExcluirClick() {
    Dataset& t = Itens();
    if (t.isEmpty())
        return;
    if (TExibirMensagem::Exibir(NomeJanela().toStdString(), "Confirma#Deseja realmente excluir este registro ?") != 6)
        return;
    const std::int64_t ref = t.fieldByName("Referencia").asInteger();
    // A saved line goes on the server at once; it leaves the screen even when that fails.
    if (ref > 0)
        dmItens_->Excluir(std::to_string(ref));
    if (t.state() == DatasetState::Insert)
        t.cancel();
    else if (!t.isEmpty())
        t.deleteRecord();
    ItensAlterados();
}

void TfrmCadastroItens::PostarItem() {
    ConfirmarEdicaoPendente();
    Dataset& t = Itens();
    if (editandoCadastroItens(t))
        t.post();
}

void TfrmCadastroItens::ParaCadaItem(const std::function<void(Dataset&)>& f) {
    PostarItem();
    Dataset& t = Itens();
    for (t.first(); !t.eof(); t.next())
        f(t);
}

} // namespace qv
