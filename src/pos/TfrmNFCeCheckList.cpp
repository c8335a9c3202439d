// The check list of the checkout: the four checks of the station before
// selling, run one after the other with their times and results.

#include "pos/TfrmNFCe.h"

#include "ui_TfrmNFCe.h"

#include "data/common/FuncoesApoio.h"
#include "nfce/VerificacaoNFCe.h"
#include "nfce/checkout/CheckListCheckout.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

QString qNFCeCheckList(const std::string& s) { return QString::fromStdString(s); }

const char* const kRotulos[] = {"lblFuncoesNFCeConexao", "lblFuncoesNFCeCertificado", "lblFuncoesNFCeSefaz",
                                "lblFuncoesNFCeCadastro"};

QString cor(int r, int g, int b) { return QStringLiteral("color:rgb(%1,%2,%3);font-size:16px;").arg(r).arg(g).arg(b); }

} // namespace

void TfrmNFCe::criarCheckList() {
    auto& u = *ui_;
    u.lbxCheckList->hide();
    // Wide enough for a detail line of 140 characters beside its step.
    u.rtgFuncoesNFCe->resize(1100, 560);
    auto* corpo = qobject_cast<QVBoxLayout*>(u.rtgFuncoesNFCe->layout());
    int pos = corpo->indexOf(u.lbxCheckList);
    auto* botao = new QPushButton(QStringLiteral("Iniciar Verificação"), u.rtgFuncoesNFCe);
    botao->setObjectName("btnCheckList");
    botao->setFocusPolicy(Qt::StrongFocus);
    corpo->insertWidget(pos++, botao);
    for (std::size_t i = 0; i < 4; ++i) {
        auto* l = new QLabel(QString::fromUtf8(CheckListCheckout::Titulos[i]), u.rtgFuncoesNFCe);
        l->setObjectName(kRotulos[i]);
        l->setStyleSheet(cor(0, 0, 255));
        corpo->insertWidget(pos++, l);
    }
    auto* status = new QLabel(QStringLiteral("..."), u.rtgFuncoesNFCe);
    status->setObjectName("lblFuncoesNFCeStatus");
    corpo->insertWidget(pos++, status);
    auto* lista = new QTreeWidget(u.rtgFuncoesNFCe);
    lista->setObjectName("lvwFuncoesNFCe");
    lista->setColumnCount(2);
    lista->setHeaderLabels({QStringLiteral("Procedimento"), QStringLiteral("Resultado")});
    lista->setRootIsDecorated(false);
    // A detail line is up to 140 characters: it wraps instead of being cut.
    lista->setWordWrap(true);
    lista->setTextElideMode(Qt::ElideNone);
    lista->setUniformRowHeights(false);
    lista->setFocusPolicy(Qt::NoFocus);
    lista->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    lista->header()->setStretchLastSection(true);
    lista->setStyleSheet("QTreeWidget{font-size:12px;border:1px solid #bdc3c7;}");
    corpo->insertWidget(pos++, lista, 1);
    connect(botao, &QPushButton::clicked, this, &TfrmNFCe::btnCheckListClick);
}

void TfrmNFCe::abrirCheckList() {
    mostrarPainel(ui_->rtgFuncoesNFCe, ui_->rtgFuncoesNFCe->findChild<QPushButton*>("btnCheckList"));
}

void TfrmNFCe::btnCheckListClick() {
    QWidget* painel = ui_->rtgFuncoesNFCe;
    auto* botao = painel->findChild<QPushButton*>("btnCheckList");
    auto* status = painel->findChild<QLabel*>("lblFuncoesNFCeStatus");
    auto* lista = painel->findChild<QTreeWidget*>("lvwFuncoesNFCe");
    QLabel* rotulos[4];
    for (std::size_t i = 0; i < 4; ++i) {
        rotulos[i] = painel->findChild<QLabel*>(kRotulos[i]);
        rotulos[i]->setText(QString::fromUtf8(CheckListCheckout::Titulos[i]));
        rotulos[i]->setStyleSheet(cor(0, 0, 255));
    }
    lista->clear();
    status->setText(QStringLiteral("..."));
    QApplication::processEvents();
    botao->setEnabled(false);

    CheckListCheckout c;
    c.aoStatus = [&](const std::string& t) {
        status->setText(qNFCeCheckList(t));
        QApplication::processEvents();
    };
    c.aoConcluirPasso = [&](CheckListCheckout::Passo p, bool ok, const std::string& rotulo) {
        rotulos[p]->setText(qNFCeCheckList(rotulo));
        rotulos[p]->setStyleSheet(ok ? cor(0, 128, 0) : cor(255, 0, 0));
    };
    c.aoAdicionarLinha = [&](const LinhaCheckList& l) {
        auto* item = new QTreeWidgetItem(lista, {qNFCeCheckList(l.Text1), qNFCeCheckList(l.Text2)});
        item->setToolTip(1, qNFCeCheckList(l.Text2));
        const QColor c = l.sucesso ? QColor(0, 128, 0) : QColor(255, 0, 0);
        item->setForeground(0, c);
        item->setForeground(1, c);
        QApplication::processEvents();
    };
    nfce::TVerificacaoNFCe verificacao(Empresa, ConfiguracaoNFCe);
    CheckListCheckout::Verificacoes v;
    v.internet = dep_.internetConectada ? dep_.internetConectada : [] { return TFuncoesApoio::IsConnected(); };
    v.certificado = [&] { return verificacao.VerificarCertificado(); };
    v.sefaz = [&] { return verificacao.VerificarConexaoSEFAZ(); };
    v.cadastro = [&] { return verificacao.VerificarCadastroSEFAZ(); };
    c.Executar(v);
    lista->doItemsLayout();
    botao->setEnabled(true);
    botao->setFocus();
}

} // namespace qv
