#include "fiscal/screens/TfrmExportarXML.h"

#include "app/ServicosTela.h"
#include "data/common/ExibirMensagem.h"
#include "fiscal/bridge/TDmRegistroFiscal.h"
#include "platform/Clock.h"
#include "records/screens/TextoTela.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace qv {

namespace {

constexpr const char* kUnidadeExportarXML = "uFrmExportarXML";

int mostrarExportarXML(std::string_view m, const std::vector<std::string>& v = {}) { return TExibirMensagem::Exibir(kUnidadeExportarXML, m, v); }

DateTime dia(const QDate& d) { return DateTime::fromDate(d.year(), d.month(), d.day()).value_or(DateTime()); }

QDate hoje() {
    const auto p = currentClock().now().parts();
    return QDate(p.year, p.month, p.day);
}

} // namespace

TfrmExportarXML::TfrmExportarXML(QWidget* dono) : QDialog(dono), DmRegistroFiscal(std::make_unique<TDmRegistroFiscal>()) {
    setObjectName(QStringLiteral("frmExportarXML"));
    setWindowTitle(QStringLiteral("Exportar XML"));
    auto* l = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    cbxTipoExportacao = new QComboBox(this);
    cbxTipoExportacao->setObjectName(QStringLiteral("cbxTipoExportacao"));
    cbxTipoExportacao->addItems({QStringLiteral("NF atual"), QString::fromUtf8("Por Período")});
    cbxModeloNf = new QComboBox(this);
    cbxModeloNf->setObjectName(QStringLiteral("cbxModeloNf"));
    cbxModeloNf->addItems({QStringLiteral("Todos"), QStringLiteral("55"), QStringLiteral("65")});
    edtDataInicial = new QDateEdit(hoje(), this);
    edtDataInicial->setObjectName(QStringLiteral("edtDataInicial"));
    edtDataFinal = new QDateEdit(hoje(), this);
    edtDataFinal->setObjectName(QStringLiteral("edtDataFinal"));
    for (QDateEdit* d : {edtDataInicial, edtDataFinal}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    cbxDanfe = new QCheckBox(QStringLiteral("Exportar Danfe em PDF"), this);
    cbxDanfe->setObjectName(QStringLiteral("cbxDanfe"));
    f->addRow(QString::fromUtf8("Tipo de Exportação"), cbxTipoExportacao);
    f->addRow(QStringLiteral("Modelo"), cbxModeloNf);
    f->addRow(QStringLiteral("Data Inicial"), edtDataInicial);
    f->addRow(QStringLiteral("Data Final"), edtDataFinal);
    f->addRow(QString(), cbxDanfe);
    l->addLayout(f);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    lblProgresso = new QLabel(this);
    lblProgresso->setObjectName(QStringLiteral("lblProgresso"));
    ProgressBar1->setVisible(false);
    lblProgresso->setVisible(false);
    l->addWidget(ProgressBar1);
    l->addWidget(lblProgresso);
    auto* b = new QHBoxLayout;
    b->addStretch(1);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnExportar = new QPushButton(QStringLiteral("Exportar"), this);
    btnExportar->setObjectName(QStringLiteral("btnExportar"));
    b->addWidget(btnCancelar);
    b->addWidget(btnExportar);
    l->addLayout(b);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnExportar, &QPushButton::clicked, this, [this] { btnExportarClick(); });
    connect(cbxTipoExportacao, &QComboBox::currentIndexChanged, this, [this] { cbxTipoExportacaoChange(); });
    connect(cbxModeloNf, &QComboBox::currentIndexChanged, this, [this] { cbxTipoExportacaoChange(); });
    cbxTipoExportacaoChange();
    setMinimumWidth(420);
}

TfrmExportarXML::~TfrmExportarXML() = default;

void TfrmExportarXML::cbxTipoExportacaoChange() {
    const bool periodo = cbxTipoExportacao->currentIndex() == 1;
    for (QWidget* w : {static_cast<QWidget*>(edtDataInicial), static_cast<QWidget*>(edtDataFinal),
                       static_cast<QWidget*>(cbxModeloNf)})
        w->setEnabled(periodo);
}

void TfrmExportarXML::btnExportarClick() {
    for (QWidget* w : {static_cast<QWidget*>(btnExportar), static_cast<QWidget*>(btnCancelar),
                       static_cast<QWidget*>(cbxDanfe), static_cast<QWidget*>(cbxTipoExportacao),
                       static_cast<QWidget*>(edtDataInicial), static_cast<QWidget*>(edtDataFinal),
                       static_cast<QWidget*>(cbxModeloNf)})
        w->setEnabled(false);
    try {
        if (cbxTipoExportacao->currentIndex() == 1)
            ExportarPeriodo(cbxDanfe->isChecked());
        else
            ExportarNFAtual(cbxDanfe->isChecked());
    } catch (const std::exception& e) {
        mostrarExportarXML("Erro#<S1>", {e.what()});
    }
    for (QWidget* w : {static_cast<QWidget*>(btnExportar), static_cast<QWidget*>(btnCancelar),
                       static_cast<QWidget*>(cbxDanfe), static_cast<QWidget*>(cbxTipoExportacao)})
        w->setEnabled(true);
}

void TfrmExportarXML::concluir(const ResultadoExportacao& r) {
    mostrarExportarXML("Aviso#Exportação concluída");
    // No empty files: a note the server holds no XML for is named instead.
    if (r.semXml > 0)
        mostrarExportarXML("Alerta#<S1> nota(s) sem XML guardado no servidor não foram exportadas.", {std::to_string(r.semXml)});
}

void TfrmExportarXML::ExportarNFAtual(bool danfe) {
    const bool cancelada = notaAtual_.status == "Cancelada";
    if (notaAtual_.chave.empty() || (notaAtual_.status != "Emitida" && !cancelada)) {
        mostrarExportarXML("Alerta#A NF não foi emitida pelo sistema ou já foi Cancelada/Inutilizada. Exportação de XML abortada.");
        return;
    }
    const QString arquivo = servicosTela().SalvarArquivo(
        this, QStringLiteral("Exportar XML"), qs(notaAtual_.chave + (cancelada ? "-Canc.xml" : ".xml")),
        QStringLiteral("*.xml"));
    if (arquivo.isEmpty())
        return;
    const std::filesystem::path destino = arquivo.toStdString();
    ResultadoExportacao r;
    ExportarNota(*DmRegistroFiscal, notaAtual_, destino.parent_path(), danfe, r, destino);
    concluir(r);
}

void TfrmExportarXML::ExportarPeriodo(bool danfe) {
    const QString arquivo = servicosTela().SalvarArquivo(this, QStringLiteral("Exportar XML"),
                                                         QStringLiteral("Arquivos.xml"), QStringLiteral("*.xml"));
    if (arquivo.isEmpty())
        return;
    const std::filesystem::path pasta = std::filesystem::path(arquivo.toStdString()).parent_path();
    const QString modelo = cbxModeloNf->currentIndex() > 0 ? cbxModeloNf->currentText() : QString();
    ProgressBar1->setVisible(true);
    lblProgresso->setVisible(true);
    const ResultadoExportacao r = qv::ExportarPeriodo(
        *DmRegistroFiscal, pasta, danfe, dia(edtDataInicial->date()), dia(edtDataFinal->date()), modelo.toStdString(),
        [this](int feitos, int total) {
            ProgressBar1->setMaximum(total);
            ProgressBar1->setValue(feitos);
            lblProgresso->setText(QString::number(feitos) + QStringLiteral(" de ") + QString::number(total));
            QApplication::processEvents();
        });
    concluir(r);
    ProgressBar1->setVisible(false);
    lblProgresso->setVisible(false);
}

} // namespace qv
