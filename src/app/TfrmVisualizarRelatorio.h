#pragma once

#include "printing/report/ReportViewer.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmVisualizarRelatorio;
class TfrmEscolherImpressora;
} // namespace Ui

namespace qv {

class ReportPreview;

// The report preview window: the pages with their buttons; printing and
// saving are the report's own actions.
class TfrmVisualizarRelatorio : public QDialog {
    Q_OBJECT
public:
    TfrmVisualizarRelatorio(const report::PreparedReport& relatorio, const report::ViewerOptions& opcoes,
                            report::ViewerActions acoes, QWidget* parent = nullptr);
    ~TfrmVisualizarRelatorio() override;

    ReportPreview* Preview() const { return preview_; }
    void ImprimirClick();
    void SalvarPdfClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmVisualizarRelatorio> ui_;
    ReportPreview* preview_;
    bool paginaInteira_ = false;
    report::ViewerActions acoes_;
};

// Printer and copies before printing; the queues come from CUPS.
class TfrmEscolherImpressora : public QDialog {
    Q_OBJECT
public:
    TfrmEscolherImpressora(const std::vector<std::string>& impressoras, const report::PrintJob& job,
                           QWidget* parent = nullptr);
    ~TfrmEscolherImpressora() override;
    // The job with the choices made.
    report::PrintJob Trabalho() const;

private:
    std::unique_ptr<Ui::TfrmEscolherImpressora> ui;
    report::PrintJob job_;
};

// The program's report viewer, on these two windows.
class VisualizadorRelatorioQt : public report::ReportViewer {
public:
    void show(const report::PreparedReport& relatorio, const report::ViewerOptions& opcoes,
              const report::ViewerActions& acoes) override;
    bool choosePrinter(report::PrintJob& job) override;
};

// A PDF file (a report the service produced) in the preview window: its
// pages, zoom, printing through CUPS after the printer choice, and saving a
// copy. False, with a message, when the file is no PDF.
bool VisualizarPdf(const std::string& arquivo, const std::string& titulo);

} // namespace qv
