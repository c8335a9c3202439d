#include "registrations/TfrmFreteTipoCheckList.h"

#include "ui_TfrmFreteTipoCheckList.h"

#include "app/ServicosTela.h"
#include "data/modules/DmFrete.h"
#include "platform/Clock.h"
#include "platform/dataset/Dataset.h"
#include "registrations/RegrasCadastro.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTime>

namespace qv {
namespace {

void colorir(QLabel* l, unsigned argb) {
    l->setStyleSheet(QStringLiteral("color: #%1;").arg(argb & 0xFFFFFF, 6, 16, QLatin1Char('0')));
}

QString horaAgora() {
    return QString::fromStdString(currentClock().now().toBrazilianDateTime()).right(8);
}

} // namespace

TfrmFreteTipoCheckList::TfrmFreteTipoCheckList(QWidget* owner)
    : QWidget(owner, Qt::Dialog), ui(std::make_unique<Ui::TfrmFreteTipoCheckList>()) {
    ui->setupUi(this);
    setFixedSize(640, 480);
    ui->ListView1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ui->ListView1->header()->setStretchLastSection(true);
    connect(ui->CornerButton1, &QPushButton::clicked, this, [this] { CornerButton1Click(); });
    connect(ui->CornerButton2, &QPushButton::clicked, this, [this] { close(); });
}

TfrmFreteTipoCheckList::~TfrmFreteTipoCheckList() = default;

void TfrmFreteTipoCheckList::Open() {
    Limpar();
    servicosTela().ExecutarModal(this);
}

void TfrmFreteTipoCheckList::Limpar() {
    ui->Label1->setText(QStringLiteral("Bairros do Cadastro"));
    colorir(ui->Label1, kAzul);
    ui->ListView1->clear();
    ui->Label7->setText(QStringLiteral("..."));
}

void TfrmFreteTipoCheckList::BloquearTela() {
    for (QWidget* w : {static_cast<QWidget*>(ui->CornerButton1), static_cast<QWidget*>(ui->CornerButton2),
                       static_cast<QWidget*>(ui->ListView1)})
        w->setEnabled(false);
}

void TfrmFreteTipoCheckList::LiberarTela() {
    for (QWidget* w : {static_cast<QWidget*>(ui->CornerButton1), static_cast<QWidget*>(ui->CornerButton2),
                       static_cast<QWidget*>(ui->ListView1)})
        w->setEnabled(true);
}

void TfrmFreteTipoCheckList::AdicionaLog(const QString& procedimento, const QString& resultado) {
    const cadastro::LinhaCheckList l = cadastro::MontarLinhaCheckList(procedimento.toStdString(),
                                                                      resultado.toStdString(),
                                                                      horaAgora().toStdString());
    auto* item = new QTreeWidgetItem(ui->ListView1);
    item->setText(0, QString::fromStdString(l.procedimento));
    item->setText(1, QString::fromStdString(l.resultado));
    const QColor cor = QColor::fromRgba(l.problema ? kVermelho : kVerde);
    item->setForeground(0, cor);
    item->setForeground(1, cor);
}

bool TfrmFreteTipoCheckList::VerificarBairrosCadastro() {
    if (!DmFreteValor)
        DmFreteValor = std::make_unique<TDmFreteValor>();
    const QString titulo = ui->Label1->text();
    std::vector<std::string> descricoes;
    bool consultou = false;
    try {
        consultou = DmFreteValor->CheckListBairros();
        Dataset& t = DmFreteValor->memTable(1);
        for (t.first(); consultou && t.isActive() && !t.eof(); t.next())
            descricoes.push_back(t.fieldByName("descricao").asString());
    } catch (const std::exception&) {
        consultou = false;
    }
    const cadastro::VerificacaoBairros v =
        cadastro::VerificarBairros(consultou, descricoes, titulo.toStdString(), horaAgora().toStdString());
    for (const cadastro::LinhaCheckList& l : v.linhas) {
        // The lines come ready: the time is already in the result of a good one.
        auto* item = new QTreeWidgetItem(ui->ListView1);
        item->setText(0, QString::fromStdString(l.procedimento));
        item->setText(1, QString::fromStdString(l.resultado));
        const QColor cor = QColor::fromRgba(l.problema ? kVermelho : kVerde);
        item->setForeground(0, cor);
        item->setForeground(1, cor);
    }
    return v.aprovado;
}

void TfrmFreteTipoCheckList::CornerButton1Click() {
    Limpar();
    BloquearTela();
    ui->Label7->setText(QString::fromUtf8("Iniciando Verificação..."));
    QApplication::processEvents();
    ui->Label7->setText(QString::fromUtf8("Verificando Bairros do Cadastro..."));
    QApplication::processEvents();
    QElapsedTimer relogio;
    relogio.start();
    const bool ok = VerificarBairrosCadastro();
    colorir(ui->Label1, ok ? kVerde : kVermelho);
    ui->Label1->setText(ui->Label1->text() + " - " +
                        QTime(0, 0).addMSecs(static_cast<int>(relogio.elapsed())).toString(QStringLiteral("HH:mm:ss")));
    ui->Label7->setText(QString::fromUtf8("Verificação Concluída"));
    LiberarTela();
}

} // namespace qv
