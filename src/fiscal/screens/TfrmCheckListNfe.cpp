#include "fiscal/screens/TfrmCheckListNfe.h"

#include "app/ServicosTela.h"
#include "data/common/FuncoesApoio.h"
#include "fiscal/bridge/AcoesNotaFiscal.h"
#include "fiscal/bridge/TDmRegistroFiscal.h"
#include "platform/Clock.h"
#include "records/screens/TextoTela.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qv {

namespace {

const char* const kAzul = "#0000FF";
const char* const kVerde = "#008000";
const char* const kVermelho = "#FF0000";

void colorir(QLabel* l, const char* cor) {
    l->setStyleSheet(QStringLiteral("color:%1; font-size:14px; font-weight:bold;").arg(QLatin1String(cor)));
}

QString agora() { return qs(currentClock().now().format("hh:nn:ss")); }

} // namespace

TfrmCheckListNfe::TfrmCheckListNfe(QWidget* dono) : QDialog(dono), DmRegistroFiscal(std::make_unique<TDmRegistroFiscal>()) {
    setObjectName(QStringLiteral("frmCheckListNfe"));
    setWindowTitle(QStringLiteral("Check List Nfe"));
    resize(760, 520);
    ConexaoInternet = [] { return TFuncoesApoio::TesteCominucacao().AcessoOk; };
    auto* l = new QVBoxLayout(this);
    auto* passos = new QGridLayout;
    auto rotulo = [this](const char* nome, const char* texto) {
        auto* r = new QLabel(QString::fromUtf8(texto), this);
        r->setObjectName(QLatin1String(nome));
        return r;
    };
    Label1 = rotulo("Label1", "Conexão com Internet");
    Label2 = rotulo("Label2", "Instalação do Certificado");
    Label3 = rotulo("Label3", "Conexão com a SEFAZ");
    Label4 = rotulo("Label4", "Cadastro da Empresa na SEFAZ");
    int i = 0;
    for (QLabel* r : {Label1, Label2, Label3, Label4}) {
        auto* n = new QLabel(QStringLiteral("%1.").arg(i + 1), this);
        passos->addWidget(n, i, 0);
        passos->addWidget(r, i, 1);
        ++i;
    }
    passos->setColumnStretch(1, 1);
    l->addLayout(passos);
    Label7 = rotulo("Label7", "...");
    Label7->setStyleSheet(QStringLiteral("color:#555;"));
    l->addWidget(Label7);
    ListView1 = new QTableWidget(0, 2, this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHorizontalHeaderLabels({QStringLiteral("Procedimento"), QStringLiteral("Resultado")});
    ListView1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ListView1->verticalHeader()->setVisible(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setColumnWidth(0, 230);
    l->addWidget(ListView1, 1);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    CornerButton2 = new QPushButton(QStringLiteral("Fechar"), this);
    CornerButton2->setObjectName(QStringLiteral("CornerButton2"));
    CornerButton1 = new QPushButton(QString::fromUtf8("Iniciar Verificação"), this);
    CornerButton1->setObjectName(QStringLiteral("CornerButton1"));
    b->addWidget(CornerButton2);
    b->addWidget(CornerButton1);
    l->addLayout(b);
    connect(CornerButton1, &QPushButton::clicked, this, [this] { CornerButton1Click(); });
    connect(CornerButton2, &QPushButton::clicked, this, &QDialog::accept);
    Limpar();
}

TfrmCheckListNfe::~TfrmCheckListNfe() = default;

void TfrmCheckListNfe::Open() {
    Limpar();
    servicosTela().ExecutarModal(this);
}

int TfrmCheckListNfe::Linhas() const { return ListView1->rowCount(); }

void TfrmCheckListNfe::Limpar() {
    Label1->setText(QString::fromUtf8("Conexão com Internet"));
    Label2->setText(QString::fromUtf8("Instalação do Certificado"));
    Label3->setText(QString::fromUtf8("Conexão com a SEFAZ"));
    Label4->setText(QString::fromUtf8("Cadastro da Empresa na SEFAZ"));
    for (QLabel* r : {Label1, Label2, Label3, Label4})
        colorir(r, kAzul);
    ListView1->setRowCount(0);
    Label7->setText(QStringLiteral("..."));
}

void TfrmCheckListNfe::BloquearTela() {
    CornerButton1->setEnabled(false);
    CornerButton2->setEnabled(false);
    ListView1->setEnabled(false);
}

void TfrmCheckListNfe::LiberarTela() {
    CornerButton1->setEnabled(true);
    CornerButton2->setEnabled(true);
    ListView1->setEnabled(true);
}

void TfrmCheckListNfe::AdicionaLog(const QString& Procedimento, const QString& Resultado) {
    const int linha = ListView1->rowCount();
    ListView1->insertRow(linha);
    const bool falhou = Procedimento.startsWith(QLatin1Char('*'));
    auto* t1 = new QTableWidgetItem(Procedimento);
    auto* t2 = new QTableWidgetItem(falhou ? Resultado : agora() + QStringLiteral(" - ") + Resultado);
    const QColor cor(falhou ? kVermelho : kVerde);
    t1->setForeground(cor);
    t2->setForeground(cor);
    ListView1->setItem(linha, 0, t1);
    ListView1->setItem(linha, 1, t2);
}

void TfrmCheckListNfe::falha(const QString& rotulo, const QString& resumo, const std::string& detalhe) {
    AdicionaLog(QStringLiteral("*") + rotulo, resumo);
    for (const auto& linha : LinhasDetalhe(detalhe))
        AdicionaLog(QStringLiteral("*"), qs(linha));
}

bool TfrmCheckListNfe::VerificarConexaoInternet() {
    if (ConexaoInternet && ConexaoInternet()) {
        AdicionaLog(Label1->text(), QStringLiteral("Internet conectada."));
        return true;
    }
    AdicionaLog(QStringLiteral("*") + Label1->text(), QString::fromUtf8("Internet não conectada."));
    return false;
}

bool TfrmCheckListNfe::VerificarCertificado() {
    const std::string r = DmRegistroFiscal->VerificarCertificado();
    if (CertificadoVerificado(r)) {
        AdicionaLog(Label2->text(), qs(r));
        return true;
    }
    falha(Label2->text(), QString::fromUtf8("Erro na validação do certificado."), r);
    return false;
}

bool TfrmCheckListNfe::VerificarConexaoSEFAZ() {
    const std::string r = DmRegistroFiscal->VerificarConexaoSEFAZ("55");
    if (ConexaoSefazVerificada(r)) {
        AdicionaLog(Label3->text(), qs(r));
        return true;
    }
    falha(Label3->text(), QString::fromUtf8("Não foi possível conectar na SEFAZ"), r);
    return false;
}

bool TfrmCheckListNfe::VerificarCadastro() {
    const std::string r = DmRegistroFiscal->VerificarCadastroSEFAZ("55");
    if (CadastroSefazVerificado(r)) {
        AdicionaLog(Label4->text(), qs(r));
        return true;
    }
    falha(Label4->text(), QString::fromUtf8("Não foi possível conectar na SEFAZ"), r);
    return false;
}

void TfrmCheckListNfe::passo(QLabel* rotulo, const QString& progresso, bool (TfrmCheckListNfe::*verificar)()) {
    Label7->setText(progresso);
    QApplication::processEvents();
    const auto inicio = currentClock().now();
    bool ok = false;
    try {
        ok = (this->*verificar)();
    } catch (const std::exception&) {
        ok = false;
    }
    const auto decorrido = currentClock().now().milliseconds() - inicio.milliseconds();
    colorir(rotulo, ok ? kVerde : kVermelho);
    rotulo->setText(rotulo->text() + QStringLiteral(" - ") + qs(TempoDecorrido(decorrido)));
}

void TfrmCheckListNfe::CornerButton1Click() {
    Limpar();
    BloquearTela();
    Label7->setText(QString::fromUtf8("Iniciando Verificação..."));
    passo(Label1, QString::fromUtf8("Verificando Conexão com Internet..."), &TfrmCheckListNfe::VerificarConexaoInternet);
    passo(Label2, QString::fromUtf8("Verificando Instalação do Certificado..."), &TfrmCheckListNfe::VerificarCertificado);
    passo(Label3, QString::fromUtf8("Verificando Conexão com a SEFAZ..."), &TfrmCheckListNfe::VerificarConexaoSEFAZ);
    passo(Label4, QString::fromUtf8("Verificando Cadastro da Empresa na SEFAZ..."), &TfrmCheckListNfe::VerificarCadastro);
    Label7->setText(QString::fromUtf8("Verificação Concluída"));
    LiberarTela();
}

} // namespace qv
