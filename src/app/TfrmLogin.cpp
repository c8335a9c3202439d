#include "app/TfrmLogin.h"

#include "app/TCmdLogin.h"
#include "app/TLoading.h"
#include "data/common/ExibirMensagem.h"
#include "data/common/FuncoesApoio.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {
namespace {
QFrame* caixa(QWidget* pai, QWidget* conteudo) {
    auto* f = new QFrame(pai);
    f->setObjectName("caixaLogin");
    auto* l = new QVBoxLayout(f);
    l->setContentsMargins(8, 4, 8, 4);
    l->addWidget(conteudo);
    return f;
}
} // namespace

TfrmLogin::TfrmLogin(QWidget* parent) : QWidget(parent) {
    setObjectName("frmLogin");
    setWindowTitle("Login");
    setFixedSize(464, 295);
    // The white captions are the login's own: a message shown over it keeps
    // dark text on its light background.
    setStyleSheet("#frmLogin{background:#2c3e50;} QLabel{color:white;} QMessageBox QLabel{color:#2c3e50;} "
                  "#Panel1,#Panel2,#Panel3{background:white;border-radius:4px;} "
                  "QPushButton{background:#1abc9c;color:white;border:none;border-radius:3px;padding:8px;"
                  "font-size:14px;} QComboBox,QLineEdit{border:none;font-size:14px;}");

    auto* titulo = new QLabel("Quorvel", this);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet("font-size:26px;font-weight:bold;");

    cbxLogin = new QComboBox;
    cbxLogin->setObjectName("cbxLogin");
    cbxLogin->setEditable(true);
    cbxLogin->lineEdit()->setPlaceholderText(kPlaceholderLogin);
    cbxLogin->lineEdit()->installEventFilter(this);
    Panel1 = caixa(this, cbxLogin);

    edtSenha = new QLineEdit;
    edtSenha->setObjectName("edtSenha");
    edtSenha->setEchoMode(QLineEdit::Password);
    edtSenha->setPlaceholderText("Digite aqui sua senha");
    auto* mostrar = edtSenha->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                        QLineEdit::TrailingPosition);
    connect(mostrar, &QAction::triggered, this, [this] {
        edtSenha->setEchoMode(edtSenha->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
    });
    edtSenha->installEventFilter(this);
    Panel2 = caixa(this, edtSenha);

    cbxCnpjCpf = new QComboBox;
    cbxCnpjCpf->setObjectName("cbxCnpjCpf");
    cbxCnpjCpf->setToolTip("Cnpj ou Cpf");
    cbxCnpjCpf->setPlaceholderText("Cnpj ou Cpf");
    Panel3 = caixa(this, cbxCnpjCpf);
    Panel3->hide();

    lblErro = new QLabel(this);
    lblErro->setStyleSheet("color:#ff5b5b;");
    lblErro->hide();

    lblbtnLogar = new QPushButton("Entrar", this);
    lvlbtnSair = new QPushButton("Sair", this);
    Panel1->setObjectName("Panel1");
    Panel2->setObjectName("Panel2");
    Panel3->setObjectName("Panel3");
    lblErro->setObjectName("lblErro");
    lblbtnLogar->setObjectName("lblbtnLogar");
    lvlbtnSair->setObjectName("lvlbtnSair");
    lvlbtnSair->setStyleSheet("background:#7f8c8d;");
    auto* ajuda = new QLabel("<a href='#' style='color:#1abc9c'>Clique aqui</a> em caso de problemas com o acesso",
                             this);
    ajuda->setObjectName("Label1");
    Label1 = ajuda;
    connect(ajuda, &QLabel::linkActivated, this, [this] { Label1Click(); });

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(40, 16, 40, 12);
    l->addWidget(titulo);
    l->addWidget(Panel1);
    l->addWidget(Panel2);
    l->addWidget(Panel3);
    l->addWidget(lblErro);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(lblbtnLogar);
    botoes->addWidget(lvlbtnSair);
    l->addLayout(botoes);
    l->addWidget(ajuda);

    connect(lblbtnLogar, &QPushButton::clicked, this, &TfrmLogin::btnLogarClick);
    connect(lvlbtnSair, &QPushButton::clicked, this, &TfrmLogin::btnSairClick);
    connect(cbxLogin, &QComboBox::editTextChanged, lblErro, &QLabel::hide);
    connect(edtSenha, &QLineEdit::returnPressed, this, [this] {
        if (!edtSenha->text().isEmpty())
            btnLogarClick();
    });
    cmdLogin_ = std::make_unique<TCmdLogin>();
}

TfrmLogin::~TfrmLogin() = default;

bool TfrmLogin::eventFilter(QObject* o, QEvent* e) {
    if (o == cbxLogin->lineEdit()) {
        if (e->type() == QEvent::FocusOut)
            cbxLogin->setEditText(cbxLogin->currentText().trimmed().toLower());
        if (e->type() == QEvent::KeyPress) {
            lblErro->hide();
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !cbxLogin->currentText().isEmpty()) {
                edtSenha->setFocus();
                return true;
            }
        }
    } else if (o == edtSenha && e->type() == QEvent::KeyPress) {
        lblErro->hide();
    }
    return QWidget::eventFilter(o, e);
}

void TfrmLogin::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape)
        return btnSairClick();
    QWidget::keyPressEvent(e);
}

void TfrmLogin::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (mostrado_)
        return;
    mostrado_ = true;
    Panel3->hide();
    cbxLogin->setFocus();
    cbxLogin->clear();
    for (const auto& login : TFuncoesApoio::BuscarArquivoLMIni())
        if (!login.empty())
            cbxLogin->addItem(QString::fromStdString(login));
    if (cbxLogin->count() > 0)
        cbxLogin->setCurrentIndex(0);
    if (cbxLogin->count() > 1)
        edtSenha->setFocus();
    if (!cmdLogin_->DataServidor() && AoSair)
        QTimer::singleShot(0, this, [this] { AoSair(); });
}

void TfrmLogin::btnLogarClick() {
    // Leaving the login box lower-cases it; a click on "Entrar" must see the same text.
    cbxLogin->setEditText(cbxLogin->currentText().trimmed().toLower());
    lista_ = std::make_unique<std::vector<std::string>>();
    // A choice pass hands on the companies of the first pass.
    passoEscolha_ = cmdLogin_->SelecionarCnpjCpf;
    if (passoEscolha_)
        for (int k = 0; k < cbxCnpjCpf->count(); ++k)
            lista_->push_back(cbxCnpjCpf->itemText(k).toStdString());
    const std::string escolhido = cbxCnpjCpf->count() > 0 ? cbxCnpjCpf->currentText().toStdString() : "";
    TLoading::Show(this, "Aguarde...");
    cmdLogin_->VerificaAcessoSistema(
        cbxLogin->currentText().toStdString(), edtSenha->text().toStdString(), [this] { FuncaoErroLogin(); },
        [this] { FuncaoSucessoLogin(); }, escolhido, *lista_);
}

void TfrmLogin::FuncaoErroLogin() {
    TLoading::Hide();
    lista_.reset();
}

void TfrmLogin::FuncaoSucessoLogin() {
    TLoading::Hide();
    const QString antes = cbxCnpjCpf->currentText();
    QStringList empresas;
    for (const auto& e : *lista_)
        empresas << QString::fromStdString(e);
    lista_.reset();
    cbxCnpjCpf->clear();
    cbxCnpjCpf->addItems(empresas);
    const int i = cbxCnpjCpf->findText(antes);
    cbxCnpjCpf->setCurrentIndex(passoEscolha_ && i >= 0 ? i : 0);
    QApplication::processEvents();
    if (cmdLogin_->SelecionarCnpjCpf) {
        TExibirMensagem::Exibir("uFrmLogin", msg::SelecioneCnpjCpf);
        lblErro->setText("Selecione o CNPJ/CPF e clique em Logar");
        lblErro->show();
        Panel1->hide();
        Panel2->hide();
        Panel3->show();
        return;
    }
    TFuncoesApoio::GravaArquivoLMIni(cbxLogin->currentText().toStdString());
    QStringList itens;
    for (int k = 0; k < cbxCnpjCpf->count(); ++k)
        itens << cbxCnpjCpf->itemText(k);
    const bool primeiro = !cmdLogin_->isAberto;
    hide();
    if (AoEntrar)
        AoEntrar(itens, cbxCnpjCpf->currentIndex(), primeiro);
}

void TfrmLogin::btnSairClick() {
    if (AoSair)
        AoSair();
    else
        QApplication::quit();
}

void TfrmLogin::TrocarEmpresa(const QStringList& empresas, int selecionada) {
    cbxCnpjCpf->clear();
    cbxCnpjCpf->addItems(empresas);
    cbxCnpjCpf->setCurrentIndex(selecionada);
    cmdLogin_->SelecionarCnpjCpf = true;
    cmdLogin_->isAberto = true;
    btnLogarClick();
}

} // namespace qv

namespace qv {

void TfrmLogin::Label1Click() {
    if (AbrirSuporte) {
        AbrirSuporte();
        return;
    }
    TExibirMensagem::Exibir("uFrmLogin", "Aviso#O atendimento do suporte ainda não está disponível nesta versão.");
}

} // namespace qv
