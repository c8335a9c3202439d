#include "registrations/TFrmAtualizaPreco.h"

#include "app/LayoutLista.h"
#include "app/ServicosTela.h"
#include "app/TBindSource.h"
#include "app/TLoading.h"
#include "app/TListView.h"
#include "data/classes/entidades/TClassDepartamento.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmTabelasProduto.h"
#include "platform/dataset/Dataset.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {
namespace {

// The objects of a list row, as the main lists have them.
QStringList objetosLista() {
    QStringList nomes;
    for (const std::string& n : objetosListagemPadrao())
        nomes << QString::fromStdString(n);
    return nomes;
}

constexpr int kAtualizaPreco = 70;
constexpr const char* kUnidadeAtualizaPreco = "uFrmAtualizaPreco";

QLineEdit* campoAtualizaPreco(QWidget* pai, const char* nome, bool leitura) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    e->setReadOnly(leitura);
    e->setMaximumWidth(leitura && std::string_view(nome) == "edtDescricao" ? 16777215 : 160);
    return e;
}

} // namespace

TFrmAtualizaPreco::TFrmAtualizaPreco(QWidget* owner)
    : TfrmPadrao(owner, ModoCriacao::CreateSemLinkDireto), DmAtualizaPreco(std::make_unique<TDmAtualizaPreco>()) {
    setWindowTitle(QString::fromUtf8("Atualiza Preço"));
    setWindowFlag(Qt::Dialog);
    resize(980, 560);
    auto* raiz = static_cast<QVBoxLayout*>(lytPrincipal->layout());
    auto* titulo = new QLabel(QString::fromUtf8("Atualizar Preço"), lytPrincipal);
    QFont f = titulo->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    titulo->setFont(f);
    raiz->addWidget(titulo);
    auto* cab = new QWidget(lytPrincipal);
    cab->setObjectName(QStringLiteral("pnlCabecalhoAtualizaPreco"));
    cab->setFixedHeight(25);
    cab->setAttribute(Qt::WA_StyledBackground);
    cab->setStyleSheet(QStringLiteral("background: #EEEEEE;"));
    lvwAtualizaPreco = new TListView(lytPrincipal);
    lvwAtualizaPreco->setObjectName(QStringLiteral("lvwAtualizaPreco"));
    lvwAtualizaPreco->setObjetosAparencia(objetosLista());
    raiz->addWidget(cab);
    raiz->addWidget(lvwAtualizaPreco, 1);

    auto* edicao = new QWidget(lytPrincipal);
    auto* form = new QFormLayout(edicao);
    edtDescricao = campoAtualizaPreco(edicao, "edtDescricao", true);
    edtTabelaProduto = campoAtualizaPreco(edicao, "edtTabelaProduto", true);
    edtPrecoAtual = campoAtualizaPreco(edicao, "edtPrecoAtual", true);
    edtPrecoSugerido = campoAtualizaPreco(edicao, "edtPrecoSugerido", true);
    edtPrecoNovo = campoAtualizaPreco(edicao, "edtPrecoNovo", false);
    form->addRow(QString::fromUtf8("Descrição"), edtDescricao);
    form->addRow(QStringLiteral("Tabela Produto"), edtTabelaProduto);
    form->addRow(QString::fromUtf8("Preço Atual"), edtPrecoAtual);
    form->addRow(QString::fromUtf8("Preço Sugerido"), edtPrecoSugerido);
    form->addRow(QString::fromUtf8("Preço Novo"), edtPrecoNovo);
    raiz->addWidget(edicao);
    lblMensagem = new QLabel(lytPrincipal);
    lblMensagem->setObjectName(QStringLiteral("lblMensagem"));
    lblMensagem->setStyleSheet(QStringLiteral("color: #C0392B; font-weight: bold;"));
    raiz->addWidget(lblMensagem);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    btnGravar = new QPushButton(QStringLiteral("Atualizar"), lytPrincipal);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), lytPrincipal);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnCancelar);
    raiz->addLayout(botoes);

    Dataset& t = DmAtualizaPreco->memTable(1);
    DmAtualizaPreco->DefinirCampoMemTable(kAtualizaPreco, t);
    t.open();
    bdsPadrao->setDataSet(&t);
    definirGridPadrao(kAtualizaPreco, lvwAtualizaPreco, bdsPadrao, cab, false, false, false, false);
    VincularCamposEdicao(kAtualizaPreco, QString(), bdsPadrao);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });
}

TFrmAtualizaPreco::~TFrmAtualizaPreco() {
    DesligarTabelas();
}

Dataset& TFrmAtualizaPreco::Linhas() const {
    return DmAtualizaPreco->memTable(1);
}

void TFrmAtualizaPreco::Carregar(std::int32_t Registro_Ref) {
    lblMensagem->clear();
    Dataset& t = Linhas();
    if (!DmAtualizaPreco->Buscar("parcelaref=" + std::to_string(Registro_Ref) + "&"))
        t.emptyDataset();
    bool mudou = false;
    for (t.first(); !t.eof(); t.next())
        if (auto f = t.findField("atualizacaoCusto"); f && !f->isNull() && f->asDouble() != 0)
            mudou = true;
    t.first();
    if (!mudou)
        lblMensagem->setText(QString::fromUtf8("Todos os produtos já estão com os preços atualizados."));
    if (!t.isEmpty())
        t.edit();
}

void TFrmAtualizaPreco::Open(std::int32_t Registro_Ref) {
    Carregar(Registro_Ref);
    servicosTela().ExecutarModal(this);
}

void TFrmAtualizaPreco::btnGravarClick() {
    VerificarComunicacao();
    // One press: the prices are sent once.
    btnGravar->setEnabled(false);
    if (TExibirMensagem::Exibir(kUnidadeAtualizaPreco, "Confirma#Confirma a alteração dos preços?") != 6)
        return;
    GravarPrecos();
    close();
}

void TFrmAtualizaPreco::btnCancelarClick() {
    TLoading::Show(this, QStringLiteral("Aguarde..."));
    GravarUltimoCusto();
    TLoading::Hide();
    close();
}

void TFrmAtualizaPreco::GravarPrecos() {
    TLoading::Show(this, QStringLiteral("Gravando..."));
    ConfirmarEdicaoPendente();
    Dataset& t = Linhas();
    if (t.state() == DatasetState::Edit || t.state() == DatasetState::Insert)
        t.post();
    for (t.first(); !t.eof(); t.next()) {
        TClassAtualizaPreco o;
        CarregarObjeto(o, kAtualizaPreco, bdsPadrao);
        // A row that fails is left as it was; the others go on.
        DmAtualizaPreco->Alterar(o);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    TLoading::Hide();
}

void TFrmAtualizaPreco::GravarUltimoCusto() {
    Dataset& t = Linhas();
    if (t.state() == DatasetState::Edit || t.state() == DatasetState::Insert)
        t.post();
    for (t.first(); !t.eof(); t.next()) {
        TClassAtualizaPreco o;
        CarregarObjeto(o, kAtualizaPreco, bdsPadrao);
        DmAtualizaPreco->AlterarUltimoCusto(o);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

} // namespace qv
