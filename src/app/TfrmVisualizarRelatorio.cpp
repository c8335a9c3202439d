#include "app/TfrmVisualizarRelatorio.h"

#include "app/PaginasPdf.h"
#include "app/ReportPreview.h"
#include "app/ServicosTela.h"
#include "platform/MessageService.h"
#include "printing/report/CupsPrinter.h"
#include "ui_TfrmEscolherImpressora.h"
#include "ui_TfrmVisualizarRelatorio.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <exception>
#include <filesystem>
#include <fstream>

namespace qv {

namespace {

// A failure of the printer or of the disk is told to the user; the preview stays open.
template <class F> void avisandoErro(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        messageService().show(DialogKind::Error, e.what());
    }
}

} // namespace

TfrmVisualizarRelatorio::TfrmVisualizarRelatorio(const report::PreparedReport& relatorio,
                                                 const report::ViewerOptions& opcoes, report::ViewerActions acoes,
                                                 QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::TfrmVisualizarRelatorio>()), acoes_(std::move(acoes)) {
    ui_->setupUi(this);
    preview_ = new ReportPreview(this);
    preview_->setObjectName(QStringLiteral("Preview"));
    ui_->lytPrincipal->addWidget(preview_);
    if (!opcoes.title.empty())
        setWindowTitle(QString::fromStdString(opcoes.title));
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (opcoes.minimizeButton)
        flags |= Qt::WindowMinimizeButtonHint;
    if (opcoes.maximizeButton)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    preview_->setReport(relatorio);
    paginaInteira_ = opcoes.zoom == report::ViewerOptions::Zoom::WholePage ||
                     opcoes.zoom == report::ViewerOptions::Zoom::ManyPages;
    connect(preview_, &ReportPreview::printRequested, this, &TfrmVisualizarRelatorio::ImprimirClick);
    connect(preview_, &ReportPreview::savePdfRequested, this, &TfrmVisualizarRelatorio::SalvarPdfClick);
}

TfrmVisualizarRelatorio::~TfrmVisualizarRelatorio() = default;

void TfrmVisualizarRelatorio::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The zoom fits the page to the window once its layout has its size.
    QTimer::singleShot(0, this, [this] {
        preview_->setZoomMode(paginaInteira_ ? ReportPreview::Zoom::WholePage : ReportPreview::Zoom::PageWidth);
    });
}

void TfrmVisualizarRelatorio::ImprimirClick() {
    if (acoes_.print)
        avisandoErro(acoes_.print);
}

void TfrmVisualizarRelatorio::SalvarPdfClick() {
    if (!acoes_.savePdf)
        return;
    const QString arquivo = servicosTela().SalvarArquivo(this, QStringLiteral("Salvar PDF"),
                                                         QString::fromStdString(acoes_.pdfName),
                                                         QStringLiteral("Documentos PDF (*.pdf)"));
    if (arquivo.isEmpty())
        return;
    avisandoErro([&] { acoes_.savePdf(arquivo.toStdString()); });
}

TfrmEscolherImpressora::TfrmEscolherImpressora(const std::vector<std::string>& impressoras,
                                               const report::PrintJob& job, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmEscolherImpressora>()), job_(job) {
    ui->setupUi(this);
    for (const auto& nome : impressoras)
        ui->cbxImpressora->addItem(QString::fromStdString(nome));
    const int atual = ui->cbxImpressora->findText(QString::fromStdString(job.printer));
    if (atual >= 0)
        ui->cbxImpressora->setCurrentIndex(atual);
    ui->spnCopias->setValue(job.copies);
    const bool vazia = impressoras.empty();
    ui->lblAviso->setText(vazia ? QStringLiteral("Nenhuma impressora encontrada no serviço de impressão (CUPS).")
                                : QString());
    ui->lblAviso->setVisible(vazia);
    ui->botoes->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Imprimir"));
    ui->botoes->button(QDialogButtonBox::Ok)->setEnabled(!vazia);
    ui->botoes->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    connect(ui->botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

TfrmEscolherImpressora::~TfrmEscolherImpressora() = default;

report::PrintJob TfrmEscolherImpressora::Trabalho() const {
    report::PrintJob j = job_;
    j.printer = ui->cbxImpressora->currentText().toStdString();
    j.copies = ui->spnCopias->value();
    return j;
}

void VisualizadorRelatorioQt::show(const report::PreparedReport& relatorio, const report::ViewerOptions& opcoes,
                                   const report::ViewerActions& acoes) {
    TfrmVisualizarRelatorio janela(relatorio, opcoes, acoes, servicosTela().JanelaPrincipal());
    servicosTela().ExecutarModal(&janela);
}

bool VisualizadorRelatorioQt::choosePrinter(report::PrintJob& job) {
    TfrmEscolherImpressora janela(report::listPrinters(job.server), job, servicosTela().JanelaPrincipal());
    servicosTela().ExecutarModal(&janela);
    if (janela.result() != QDialog::Accepted)
        return false;
    job = janela.Trabalho();
    return true;
}

bool VisualizarPdf(const std::string& arquivo, const std::string& titulo) {
    const auto paginas = PaginasPdf::DoArquivo(arquivo);
    if (paginas->paginas() == 0) {
        messageService().show(DialogKind::Warning, "O arquivo recebido não é um PDF que se possa mostrar.");
        return false;
    }
    report::ViewerActions acoes;
    acoes.pdfName = std::filesystem::path(arquivo).filename().string();
    acoes.print = [paginas, titulo] {
        report::PrintJob job;
        job.title = titulo.empty() ? job.title : titulo;
        VisualizadorRelatorioQt escolha;
        if (escolha.choosePrinter(job))
            report::printPdf(paginas->conteudo(), job);
    };
    acoes.savePdf = [paginas](const std::filesystem::path& destino) {
        std::ofstream out(destino, std::ios::binary | std::ios::trunc);
        out << paginas->conteudo();
        out.close();
        if (!out)
            throw std::runtime_error("Não foi possível gravar " + destino.string() + ".");
    };
    report::ViewerOptions opcoes;
    opcoes.title = titulo;
    TfrmVisualizarRelatorio janela({}, opcoes, acoes, servicosTela().JanelaPrincipal());
    janela.Preview()->setPages({paginas->paginas(), [paginas](int p) { return paginas->tamanho(p); },
                                [paginas](int p, double dpi) { return paginas->imagem(p, dpi); }});
    servicosTela().ExecutarModal(&janela);
    return true;
}

} // namespace qv
