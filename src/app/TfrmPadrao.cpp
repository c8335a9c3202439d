#include "app/TfrmPadrao.h"

#include "app/ChecagemDocumento.h"
#include "app/Controles.h"
#include "app/ServicosTela.h"
#include "app/TBindSource.h"
#include "app/TListView.h"
#include "data/common/ExibirMensagem.h"
#include "data/common/FuncoesApoio.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QTextEdit>
#include <QVBoxLayout>

namespace qv {
namespace {

QPixmap desenharCheck(bool marcado) {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x55, 0x55, 0x55), 1.5));
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(2, 2, 16, 16), 3, 3);
    if (marcado) {
        p.setPen(QPen(QColor::fromRgba(TfrmPadrao::kCorDestaque), 2.5));
        p.drawPolyline(QPolygonF({QPointF(5, 10), QPointF(9, 14), QPointF(15, 6)}));
    }
    return pm;
}

void preOrdem(QWidget* w, QList<QWidget*>& out) {
    for (QObject* o : w->children()) {
        // A lookup form the screen owns is a window of its own, not one of its controls.
        if (auto* c = qobject_cast<QWidget*>(o); c && !c->isWindow()) {
            out << c;
            preOrdem(c, out);
        }
    }
}

bool tipoExato(const QWidget* w, const QMetaObject& mo) {
    return w->metaObject() == &mo;
}

} // namespace

TfrmPadrao::TfrmPadrao(QWidget* owner, ModoCriacao modo)
    : QWidget(owner, Qt::Window), cmdPadrao_(std::make_unique<TcmdPadrao>(this)), modo_(modo) {
    // The controller and its pictures come before the design.
    cmdPadrao_->SetarFuncaoBmpCheck([this] { return BmpCheckSim(); }, [this] { return BmpCheckNao(); });
    cmdPadrao_->SetForcarSoConsulta(modo == ModoCriacao::CreateConsulta ||
                                    modo == ModoCriacao::CreateSemLinkDiretoConsulta);
    cmdPadrao_->SetLinkDireto(modo == ModoCriacao::Create || modo == ModoCriacao::CreateConsulta);

    setWindowTitle(QStringLiteral("Pendaro"));
    resize(1008, 674);
    imgCheckSim_ = desenharCheck(true);
    imgCheckNao_ = desenharCheck(false);
    bdlPadrao_ = new QObject(this);
    TBindSource** fontes[] = {&bdsPadrao, &bdsPadraoAux, &bdsPadraoA, &bdsPadraoB, &bdsPadraoC, &bdsPadraoD};
    const char* nomes[] = {"bdsPadrao",  "bdsPadraoAux", "bdsPadraoA",
                           "bdsPadraoB", "bdsPadraoC",   "bdsPadraoD"};
    for (int i = 0; i < 6; ++i) {
        *fontes[i] = new TBindSource(this);
        (*fontes[i])->setObjectName(QLatin1String(nomes[i]));
    }
    bdlPadrao_->setObjectName(QStringLiteral("bdlPadrao"));

    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    lytMensagem = new QWidget(this);
    lytMensagem->setObjectName(QStringLiteral("lytMensagem"));
    raiz->addWidget(lytMensagem);
    auto* lm = new QVBoxLayout(lytMensagem);
    lm->setContentsMargins(0, 0, 0, 0);
    pnlForm = new QFrame(lytMensagem);
    pnlForm->setObjectName(QStringLiteral("pnlForm"));
    lm->addWidget(pnlForm);
    auto* lp = new QVBoxLayout(pnlForm);
    lp->setContentsMargins(0, 0, 0, 0);
    lytPrincipal = new QWidget(pnlForm);
    lytPrincipal->setObjectName(QStringLiteral("lytPrincipal"));
    lytPrincipal->setAttribute(Qt::WA_StyledBackground);
    lp->addWidget(lytPrincipal);
    layoutPrincipal_ = new QVBoxLayout(lytPrincipal);
    layoutPrincipal_->setContentsMargins(5, 0, 5, 0);
    layoutPrincipal_->setSpacing(5);

    rtgFrmPadraoTitulo = new QFrame(lytPrincipal);
    rtgFrmPadraoTitulo->setObjectName(QStringLiteral("rtgFrmPadraoTitulo"));
    rtgFrmPadraoTitulo->setFixedHeight(28);
    rtgFrmPadraoTitulo->setStyleSheet(QStringLiteral(
        "#rtgFrmPadraoTitulo { background: white; border: 1px solid #8B0000; border-radius: 5px; }"));
    layoutPrincipal_->addSpacing(5);
    layoutPrincipal_->addWidget(rtgFrmPadraoTitulo);
    auto* lt = new QHBoxLayout(rtgFrmPadraoTitulo);
    lt->setContentsMargins(10, 0, 0, 0);
    lblFrmPadraoTitulo = new QLabel(rtgFrmPadraoTitulo);
    lblFrmPadraoTitulo->setObjectName(QStringLiteral("lblFrmPadraoTitulo"));
    QFont f = lblFrmPadraoTitulo->font();
    f.setPointSize(20);
    lblFrmPadraoTitulo->setFont(f);
    lblFrmPadraoTitulo->setStyleSheet(
        QStringLiteral("color: #8B0000; border: none; background: transparent;"));
    lt->addWidget(lblFrmPadraoTitulo);
    rtgFrmPadraoTitulo->hide();
}

TfrmPadrao::~TfrmPadrao() = default;

void TfrmPadrao::DesligarTabelas() {
    for (TBindSource* b : {bdsPadrao, bdsPadraoAux, bdsPadraoA, bdsPadraoB, bdsPadraoC, bdsPadraoD}) {
        if (b != nullptr)
            b->setDataSet(nullptr);
    }
}

QString TfrmPadrao::NomeJanela() const {
    QString n = QString::fromLatin1(metaObject()->className());
    const int i = n.lastIndexOf(QLatin1String("::"));
    return i >= 0 ? n.mid(i + 2) : n;
}

void TfrmPadrao::FormCreate() {
    cmdPadrao_->Iniciar(bdsPadrao, bdlPadrao_, NomeJanela());
    rtgFrmPadraoTitulo->hide();
}

void TfrmPadrao::ConfigurarModoEdicao(bool) {
    TExibirMensagem::Exibir(kUnidade,
                            "ConfigurarModoEdicao não implementado em " + NomeJanela().toStdString());
}

void TfrmPadrao::VincularTabelas() {
    TExibirMensagem::Exibir(kUnidade, "VincularTabelas não implementado em " + NomeJanela().toStdString());
}

void TfrmPadrao::btnVisualizaClick(QObject*) {
    TExibirMensagem::Exibir(kUnidade, "btnVisualizaClick não implementado em " + NomeJanela().toStdString());
}

void TfrmPadrao::btnAlterarClick(QObject*) {
    TExibirMensagem::Exibir(kUnidade, "btnAlterarClick não implementado em " + NomeJanela().toStdString());
}

void TfrmPadrao::btnExcluirClick(QObject*) {
    TExibirMensagem::Exibir(kUnidade, "btnExcluirClick não implementado em " + NomeJanela().toStdString());
}

void TfrmPadrao::ItemListagemPreenchido(TListView*, TListViewItem*, const QString&) {}

void TfrmPadrao::ItemListagemSelecionado(TListView*, TListViewItem*, const QString&) {}

void TfrmPadrao::PreencherFiltroCombo(TDmBase* Dm, const QString& FuncaoOpcoes, QComboBox* cbx) {
    cmdPadrao()->PreencherCbxFiltro(Dm, FuncaoOpcoes, cbx);
}

Currency TfrmPadrao::CalculoValorTotal(bool, bool, bool) {
    TExibirMensagem::Exibir(kUnidade, "CalculoValorTotal não implementado em " + NomeJanela().toStdString());
    return Currency{};
}

QRect AjusteTamanhoJanela(const QRect& principal, const QSize& form) {
    int w = form.width();
    int h = form.height();
    if (h > principal.height() - 50) {
        h = principal.height() - 50;
        w = principal.width() - 200;
    }
    // Integer division truncating toward zero, as C++ does.
    const int left = principal.left() + (principal.width() - w) / 2;
    const int top = principal.top() + (principal.height() - h) / 2;
    return {left, top, w, h};
}

void TfrmPadrao::AjusteTamanhoJanela() {
    QWidget* principal = servicosTela().JanelaPrincipal();
    if (principal == nullptr || principal == this)
        return;
    setGeometry(qv::AjusteTamanhoJanela(principal->geometry(), size()));
}

void TfrmPadrao::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (!e->spontaneous())
        AjusteTamanhoJanela();
}

void TfrmPadrao::ExibirTitulo(const QString& titulo) {
    lblFrmPadraoTitulo->setText(titulo);
    rtgFrmPadraoTitulo->show();
}

void TfrmPadrao::VerificarComunicacao() {
    const TTesteAcesso teste = TFuncoesApoio::TesteCominucacao();
    if (!teste.AcessoOk) {
        TExibirMensagem::Exibir(kUnidade, "Erro#Opa!! não consigo acessar a internet. : <S1>",
                                {teste.Menssagem});
    }
}

QList<QWidget*> TfrmPadrao::Componentes() const {
    QList<QWidget*> out;
    preOrdem(const_cast<TfrmPadrao*>(this), out);
    if (!isAncestorOf(lytPrincipal)) {
        out << lytPrincipal;
        preOrdem(lytPrincipal, out);
    }
    return out;
}

QWidget* TfrmPadrao::Componente(const QString& nome) const {
    for (QWidget* w : Componentes()) {
        if (w->objectName().compare(nome, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

void TfrmPadrao::HabilitarCamposEdicao(bool SomenteVisualizar) {
    for (QWidget* w : Componentes()) {
        const QString nome = w->objectName().toUpper();
        if (qobject_cast<TDateEdit*>(w)) {
            w->setEnabled(nome.contains(QLatin1String("DATACADASTRO")) ? false : !SomenteVisualizar);
        } else if (qobject_cast<QLineEdit*>(w)) {
            if (qobject_cast<QComboBox*>(w->parentWidget()))
                continue; // the combo's own editor
            w->setEnabled(nome.contains(QLatin1String("REFERENCIA")) ? false : !SomenteVisualizar);
        } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable()) {
            w->setEnabled(!SomenteVisualizar);
        } else if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
                   qobject_cast<QCheckBox*>(w)) {
            w->setEnabled(!SomenteVisualizar);
        }
    }
}

QString TfrmPadrao::TratarStringFiltro(const QString& texto) {
    QString t = texto;
    t.replace(QLatin1String("/"), QLatin1String("!@"));
    t.replace(QLatin1String("&"), QLatin1String("!~"));
    return t;
}

namespace {

const char* kPreenchido = "Alerta#Campo \"<S1>\" é obrigatório e deve ser preenchido.";
const char* kSelecionado = "Alerta#Campo \"<S1>\" é obrigatório e deve ser selecionado.";
const QString kCampoObrigatorio = QStringLiteral("Campo Obrigatório");

bool falhar(QWidget* w, const char* msg) {
    TExibirMensagem::Exibir("uFrmPadrao", msg, {Hint(w).toStdString()});
    w->setFocus();
    return false;
}

} // namespace

bool TfrmPadrao::ValidaCamposTag() {
    for (QWidget* w : Componentes()) {
        if (Tag(w) != 1)
            continue;
        if (tipoExato(w, QLineEdit::staticMetaObject)) {
            auto* e = static_cast<QLineEdit*>(w);
            if (e->text().trimmed().isEmpty()) {
                e->setPlaceholderText(kCampoObrigatorio);
                return falhar(w, kPreenchido);
            }
        } else if (tipoExato(w, QComboBox::staticMetaObject) && static_cast<QComboBox*>(w)->isEditable()) {
            auto* c = static_cast<QComboBox*>(w);
            if (c->currentText().trimmed().isEmpty()) {
                c->lineEdit()->setPlaceholderText(kCampoObrigatorio);
                return falhar(w, kSelecionado);
            }
        } else if (tipoExato(w, QComboBox::staticMetaObject)) {
            // A list-only combo is filled by choosing an item.
            if (w->isEnabled() && static_cast<QComboBox*>(w)->currentIndex() < 0)
                return falhar(w, kSelecionado);
        } else if (tipoExato(w, QPlainTextEdit::staticMetaObject)) {
            if (static_cast<QPlainTextEdit*>(w)->toPlainText().trimmed().isEmpty())
                return falhar(w, kPreenchido);
        } else if (tipoExato(w, TDateEdit::staticMetaObject)) {
            if (static_cast<TDateEdit*>(w)->displayText() == TDateEdit::textoVazio())
                return falhar(w, kPreenchido);
        }
    }
    return true;
}

bool TfrmPadrao::ValidaCamposTagComp(QWidget* Componente) {
    if (Componente == nullptr)
        return true;
    for (QWidget* w : Componentes()) {
        if (w->parentWidget() != Componente)
            continue;
        if (tipoExato(w, QLineEdit::staticMetaObject)) {
            auto* e = static_cast<QLineEdit*>(w);
            if (Tag(w) == 1 && e->text().trimmed().isEmpty()) {
                e->setPlaceholderText(kCampoObrigatorio);
                return falhar(w, kPreenchido);
            }
            if (!e->text().isEmpty() && !ValidaDocumentoPorHint(Hint(w), e->text()))
                return false;
        } else if (tipoExato(w, QComboBox::staticMetaObject)) {
            auto* c = static_cast<QComboBox*>(w);
            if (Tag(w) == 1 && c->currentIndex() == -1)
                return falhar(w, kSelecionado);
        } else if (tipoExato(w, QPlainTextEdit::staticMetaObject)) {
            if (Tag(w) == 1 && static_cast<QPlainTextEdit*>(w)->toPlainText().trimmed().isEmpty()) {
                return falhar(w, kPreenchido);
            }
        }
    }
    return true;
}

void TfrmPadrao::ConfirmarEdicaoPendente() {
    QWidget* foco = QApplication::focusWidget();
    if (foco == nullptr)
        return;
    if (auto* c = qobject_cast<QComboBox*>(foco->parentWidget()); c && foco == c->lineEdit())
        foco = c;
    if (!Componentes().contains(foco))
        return;
    cmdPadrao_->ConfirmarEdicao(foco);
}

QPixmap TfrmPadrao::BmpCheckSim() const {
    return imgCheckSim_;
}

QPixmap TfrmPadrao::BmpCheckNao() const {
    return imgCheckNao_;
}

void TfrmPadrao::PermissaoAcesso(const QString& NomeTabela, QTabWidget* tbc, int DefDBTabela, int DmTabela,
                                 const QString& ResourceBusca, bool OpcaoVisualizar, bool OpcaoEditar,
                                 bool OpcaoExcluir, bool ForcarTabControl) {
    cmdPadrao_->PermissaoAcesso(NomeTabela, tbc, DefDBTabela, DmTabela, ResourceBusca, OpcaoVisualizar,
                                OpcaoEditar, OpcaoExcluir, ForcarTabControl);
}

} // namespace qv
