#include "operations/screens/TfrmCadastrarComanda.h"

#include "app/TBindSource.h"
#include "app/TLoading.h"
#include "app/TListView.h"
#include "data/classes/entidades/TClassOrcamento.h"
#include "data/common/BrazilianNumber.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/local/BaseLocal.h"
#include "data/modules/DmDocumentosComerciais.h"
#include "operations/screens/CamposTela.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "records/panels/ConsultaProduto.h"
#include "records/panels/FontesBackEnd.h"
#include "records/panels/ProdutosCacheLocal.h"
#include "records/panels/TextoNumero.h"
#include "records/screens/TfrmRegistroProdutoConsulta.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qv {
namespace {

constexpr int kCadastrarComanda = 58;
constexpr int kComanda = 57;
constexpr const char* kUnidadeTelaCadastrarComanda = "uFrmCadastrarComanda";

int exibirCadastrarComanda(std::string_view m, std::initializer_list<std::string> v = {}) {
    return TExibirMensagem::Exibir(kUnidadeTelaCadastrarComanda, m, v);
}

std::shared_ptr<ConsultaProduto> consultaPadrao() {
    return std::make_shared<ConsultaProduto>(
        std::make_shared<ProdutosCacheLocal>(BaseLocal::Arquivo(config()->RefCliente)),
        std::make_shared<AtualizadorProdutosBackEnd>());
}

bool editando(const Dataset& t) { return t.state() == DatasetState::Edit || t.state() == DatasetState::Insert; }

} // namespace

TfrmCadastrarComanda::TfrmCadastrarComanda(QWidget* owner, ModoCriacao modo)
    : TfrmCadastrarComanda(owner, modo, consultaPadrao()) {}

TfrmCadastrarComanda::TfrmCadastrarComanda(QWidget* owner, ModoCriacao modo, std::shared_ptr<ConsultaProduto> consulta)
    : TfrmPadrao(owner, modo), dm_(std::make_unique<TDmComanda>()), consulta_(std::move(consulta)) {
    setWindowTitle(QStringLiteral("Cadastrar Comanda"));
    QWidget* corpo = lytPrincipal;
    auto* raiz = layoutPrincipal();
    tbcComanda = new QStackedWidget(corpo);
    tbcComanda->setObjectName(QStringLiteral("tbcComanda"));
    raiz->addWidget(tbcComanda, 1);

    tbiComanda = new QWidget(tbcComanda);
    tbiComanda->setObjectName(QStringLiteral("tbiComanda"));
    auto* c = new QVBoxLayout(tbiComanda);
    c->addStretch(1);
    auto* aviso = new QLabel(QString::fromUtf8("Digite o número da comanda e pressione ENTER"), tbiComanda);
    aviso->setObjectName(QStringLiteral("lblNumero_Comanda"));
    aviso->setAlignment(Qt::AlignCenter);
    QFont f = aviso->font();
    f.setPointSize(f.pointSize() + 4);
    aviso->setFont(f);
    c->addWidget(aviso);
    edtNumero_Comanda = new QLineEdit(tbiComanda);
    edtNumero_Comanda->setObjectName(QStringLiteral("edtNumero_Comanda"));
    edtNumero_Comanda->setMaximumWidth(220);
    edtNumero_Comanda->setAlignment(Qt::AlignCenter);
    edtNumero_Comanda->setFont(f);
    edtNumero_Comanda->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), edtNumero_Comanda));
    auto* centro = new QHBoxLayout;
    centro->addStretch(1);
    centro->addWidget(edtNumero_Comanda);
    centro->addStretch(1);
    c->addLayout(centro);
    c->addStretch(2);
    tbcComanda->addWidget(tbiComanda);

    tbiProdutos = new QWidget(tbcComanda);
    tbiProdutos->setObjectName(QStringLiteral("tbiProdutos"));
    auto* p = new QVBoxLayout(tbiProdutos);
    lblProdutoCabecalho = new QLabel(tbiProdutos);
    lblProdutoCabecalho->setObjectName(QStringLiteral("lblProdutoCabecalho"));
    lblProdutoCabecalho->setFont(f);
    p->addWidget(lblProdutoCabecalho);
    auto* g = new QGridLayout;
    edtProduto_Refx = CampoTexto(g, 0, 0, "edtProduto_Refx", QStringLiteral("Produto"), false, 140);
    edtProduto_Refx->setMaxLength(10);
    edtDescricao_Itemx = CampoTexto(g, 0, 2, "edtDescricao_Itemx", QString::fromUtf8("Descrição"));
    edtDescricao_Itemx->setReadOnly(true);
    edtQuantidadex = CampoTexto(g, 0, 4, "edtQuantidadex", QStringLiteral("Quantidade"), false, 110);
    edtQuantidadex->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), edtQuantidadex));
    g->setColumnStretch(3, 1);
    p->addLayout(g);
    auto* cab = new QWidget(tbiProdutos);
    cab->setObjectName(QStringLiteral("pnlCabecalhoComanda"));
    cab->setFixedHeight(25);
    cab->setAttribute(Qt::WA_StyledBackground);
    cab->setStyleSheet(QStringLiteral("#pnlCabecalhoComanda { background: #EEEEEE; }"));
    p->addWidget(cab);
    lvwComandaProduto = new TListView(tbiProdutos);
    lvwComandaProduto->setObjectName(QStringLiteral("lvwComandaProduto"));
    AparenciaPadrao(lvwComandaProduto);
    p->addWidget(lvwComandaProduto, 1);
    tbcComanda->addWidget(tbiProdutos);

    tbiConsultaProduto = new QWidget(tbcComanda);
    tbiConsultaProduto->setObjectName(QStringLiteral("tbiConsultaProduto"));
    auto* s = new QVBoxLayout(tbiConsultaProduto);
    s->setContentsMargins(0, 0, 0, 0);
    fProdutoConsulta = new TfrmRegistroProdutoConsulta(consulta_, tbiConsultaProduto);
    s->addWidget(fProdutoConsulta);
    tbcComanda->addWidget(tbiConsultaProduto);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnGravar = BotaoAcao(corpo, "btnGravar", QStringLiteral("Gravar"), "#16A085");
    btnCancelar = BotaoAcao(corpo, "btnCancelar", QStringLiteral("Cancelar"), "#7F8C8D");
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnCancelar);
    raiz->addLayout(botoes);

    for (QObject* o : {static_cast<QObject*>(edtNumero_Comanda), static_cast<QObject*>(edtProduto_Refx),
                       static_cast<QObject*>(edtQuantidadex), static_cast<QObject*>(fProdutoConsulta->grade()),
                       static_cast<QObject*>(fProdutoConsulta->campoBusca())})
        o->installEventFilter(this);
    cmdPadrao()->Atribuir(edtProduto_Refx, TcmdPadrao::Evento::Exit, [this](QWidget*) { LocalizarProdutoComanda(); });
    cmdPadrao()->Atribuir(edtQuantidadex, TcmdPadrao::Evento::Exit, [this](QWidget*) { IncluirItemComanda(); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
    (void)cab;
}

TfrmCadastrarComanda::~TfrmCadastrarComanda() { DesligarTabelas(); }

Dataset& TfrmCadastrarComanda::Linhas() const { return dm_->memTable(1); }

void TfrmCadastrarComanda::FormCreate() {
    TfrmPadrao::FormCreate();
    ExibirTitulo(QStringLiteral("Incluir Produtos Comanda"));
    PrecoVenda.clear();
    Dataset& t = Linhas();
    dm_->DefinirCampoMemTable(kCadastrarComanda, t);
    t.open();
    bdsPadrao->setDataSet(&t);
    definirGridPadrao(kCadastrarComanda, lvwComandaProduto, bdsPadrao,
                      findChild<QWidget*>(QStringLiteral("pnlCabecalhoComanda")), false, false, false, false);
    btnGravar->hide();
    consulta_->RepasseFuncaoAdicionaProduto([this](int item, bool flag) { ProdutoEscolhido(item, flag); });
    consulta_->BuscarTabelaProduto(0, true, true);
    tbcComanda->setCurrentWidget(tbiComanda);
    // Every time the main window hosts the entry it starts clean.
    lytPrincipal->installEventFilter(this);
}

bool TfrmCadastrarComanda::eventFilter(QObject* alvo, QEvent* e) {
    if (alvo == lytPrincipal && e->type() == QEvent::Show && !ocupado_)
        LimparComanda();
    if (e->type() != QEvent::KeyPress)
        return TfrmPadrao::eventFilter(alvo, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const int tecla = k->key();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    try {
        if (alvo == edtNumero_Comanda && enter) {
            // A pad needs its number: lines without one would replace each other.
            if (brazilian::parseInteger(edtNumero_Comanda->text().toStdString()).value_or(0) < 1) {
                exibirCadastrarComanda("Alerta#Informe o número da comanda.");
                return true;
            }
            tbcComanda->setCurrentWidget(tbiProdutos);
            edtProduto_Refx->setFocus();
            lblProdutoCabecalho->setText(QStringLiteral("Comanda ") + edtNumero_Comanda->text());
            btnGravar->show();
            return true;
        }
        if (alvo == edtProduto_Refx) {
            if (k->text() == QLatin1String("+")) {
                edtProduto_Refx->clear();
                tbcComanda->setCurrentWidget(tbiConsultaProduto);
                fProdutoConsulta->FocoEmSearch();
                return true;
            }
            if (enter) {
                edtQuantidadex->setFocus();
                return true;
            }
            const QString t = k->text();
            if (!t.isEmpty() && t.at(0).isPrint() && !t.at(0).isDigit())
                return true;
        }
        if (alvo == edtQuantidadex && enter) {
            edtProduto_Refx->setFocus(); // leaving the quantity adds the line
            return true;
        }
        if (alvo == fProdutoConsulta->grade() || alvo == fProdutoConsulta->campoBusca())
            return teclaConsultaProduto(alvo, tecla);
    } catch (const std::exception&) {
        return true;
    }
    return TfrmPadrao::eventFilter(alvo, e);
}

bool TfrmCadastrarComanda::teclaConsultaProduto(QObject* origem, int tecla) {
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        consulta_->AdicionarProdutoEditVenda(0, false);
        return true;
    }
    if (tecla == Qt::Key_Escape) {
        consulta_->AdicionarProdutoEditVenda(-1, false);
        return true;
    }
    if ((tecla == Qt::Key_Up || tecla == Qt::Key_Down) && origem != fProdutoConsulta->grade()) {
        const int linha = consulta_->LinhaAtual() + (tecla == Qt::Key_Up ? -1 : 1);
        if (linha >= 0 && linha < static_cast<int>(consulta_->Quantidade()))
            consulta_->SetLinhaAtual(linha);
        return true;
    }
    // Any other key narrows the list once the search edit has it.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (auto* e = qobject_cast<QLineEdit*>(fProdutoConsulta->campoBusca()))
                consulta_->FiltroProduto(e->text().toStdString());
        },
        Qt::QueuedConnection);
    return false;
}

void TfrmCadastrarComanda::ProdutoEscolhido(int Item, bool) {
    tbcComanda->setCurrentWidget(tbiProdutos);
    if (Item < 0) {
        edtProduto_Refx->setFocus();
        return;
    }
    const ProdutoLocal* p = consulta_->ProdutoAtual();
    if (p == nullptr)
        return;
    edtProduto_Refx->setText(QString::number(p->referencia));
    LocalizarProdutoComanda();
}

void TfrmCadastrarComanda::limparProduto() {
    edtProduto_Refx->clear();
    edtDescricao_Itemx->clear();
    edtQuantidadex->clear();
    PrecoVenda.clear();
}

void TfrmCadastrarComanda::LocalizarProdutoComanda() {
    const std::string codigo = text::trim(edtProduto_Refx->text().toStdString());
    if (codigo.empty())
        return;
    if (!consulta_->LocalizaProduto(codigo, false) || consulta_->ProdutoAtual() == nullptr) {
        exibirCadastrarComanda("Alerta#<S1> não Localizado. Verifique o valor digitado.", {"Produto"});
        limparProduto();
        edtProduto_Refx->setFocus();
        return;
    }
    const ProdutoLocal& p = *consulta_->ProdutoAtual();
    const Currency preco = consulta_->BuscarPreco();
    if (preco <= Currency()) {
        exibirCadastrarComanda("Alerta#Preço de Venda Zerado produto \"<S1>\". Verifique o cadastro do produto.", {p.Descricao});
        limparProduto();
        edtProduto_Refx->setFocus();
        return;
    }
    PrecoVenda = preco.toCommaString(2);
    edtProduto_Refx->setText(QString::number(p.referencia));
    edtDescricao_Itemx->setText(QString::fromStdString(p.Descricao));
    edtQuantidadex->setText(QStringLiteral("1"));
    edtQuantidadex->setFocus();
    edtQuantidadex->selectAll();
}

void TfrmCadastrarComanda::IncluirItemComanda() {
    const Currency quantidade = LerNumeroDigitado(edtQuantidadex->text().toStdString()).value_or(Currency());
    if (quantidade > Currency() && !edtDescricao_Itemx->text().trimmed().isEmpty()) {
        Dataset& t = Linhas();
        if (editando(t))
            t.post();
        if (!t.isEmpty() && t.fieldByName("Numero_Comanda").asInteger() < 1)
            t.edit();
        else
            t.append();
        t.fieldByName("Numero_Comanda")
            .setInteger(brazilian::parseInteger(edtNumero_Comanda->text().toStdString()).value_or(0));
        t.fieldByName("Produto_Ref")
            .setInteger(brazilian::parseInteger(edtProduto_Refx->text().trimmed().toStdString()).value_or(0));
        t.fieldByName("Descricao_Item").setString(edtDescricao_Itemx->text().toStdString());
        t.fieldByName("Quantidade").setDouble(quantidade.roundHalfAwayFromZero(3).toDouble());
        t.fieldByName("Venda")
            .setCurrency(LerNumeroDigitado(PrecoVenda).value_or(Currency()).roundHalfAwayFromZero(2));
        t.fieldByName("Status_Item").setBoolean(true);
        t.post();
    }
    limparProduto();
    edtProduto_Refx->setFocus();
}

bool TfrmCadastrarComanda::GravarComanda() {
    Dataset& t = Linhas();
    if (editando(t))
        t.post();
    std::vector<int> gravadas;
    int falhas = 0;
    int i = 0;
    for (t.first(); !t.eof(); t.next(), ++i) {
        if (t.fieldByName("Produto_Ref").asInteger() <= 0)
            continue;
        TClassComanda c;
        CarregarObjeto(c, kComanda, bdsPadrao);
        try {
            const bool ok = c.Referencia <= 0 ? dm_->Incluir(c) : dm_->Alterar(c);
            if (ok)
                gravadas.push_back(i);
            else
                ++falhas;
        } catch (const std::exception&) {
            throw std::runtime_error("Erro ao incluir/alterar item {produto:" + std::to_string(c.Produto_Ref) + "}");
        }
    }
    // What the back end took leaves the list; a refused line stays to be saved again.
    for (auto it = gravadas.rbegin(); it != gravadas.rend(); ++it)
        if (t.moveTo(*it))
            t.deleteRecord();
    if (falhas > 0)
        exibirCadastrarComanda("Alerta#<S1> item(ns) da comanda não foram gravados e continuam na lista.", {std::to_string(falhas)});
    return falhas == 0;
}

void TfrmCadastrarComanda::btnGravarClick() {
    if (ocupado_)
        return;
    const Ocupado ocupado(ocupado_);
    // The line being typed is added before the save.
    if (QWidget* w = QApplication::focusWidget(); w && isAncestorOf(w))
        cmdPadrao()->ConfirmarEdicao(w);
    IncluirItemComanda();
    TLoading::Show(this, QStringLiteral("Gravando Comanda..."));
    bool ok = false;
    try {
        ok = GravarComanda();
    } catch (const std::exception& e) {
        TLoading::Hide();
        exibirCadastrarComanda("Alerta#<S1>", {e.what()});
        return;
    }
    TLoading::Hide();
    if (ok)
        LimparComanda();
}

void TfrmCadastrarComanda::btnCancelarClick() {
    if (ocupado_)
        return;
    LimparComanda();
}

void TfrmCadastrarComanda::LimparComanda() {
    edtNumero_Comanda->clear();
    limparProduto();
    Dataset& t = Linhas();
    if (editando(t))
        t.cancel();
    t.emptyDataset();
    lblProdutoCabecalho->clear();
    tbcComanda->setCurrentWidget(tbiComanda);
    btnGravar->hide();
    edtNumero_Comanda->setFocus();
}

} // namespace qv
