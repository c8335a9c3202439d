#pragma once

#include "printing/report/CupsPrinter.h"
#include "printing/report/PreparedReport.h"

#include <filesystem>
#include <functional>
#include <string>

namespace qv::report {

// How a preview window opens.
struct ViewerOptions {
    enum class Zoom { Default, WholePage, PageWidth, ManyPages };
    Zoom zoom = Zoom::Default;
    bool captions = false; // texts beside the button icons
    bool minimizeButton = true, maximizeButton = true;
    std::string title;
};

// What the preview's buttons do: print (after the print dialog when the
// report asks for it) and save a PDF.
struct ViewerActions {
    std::function<void()> print;
    std::function<void(const std::filesystem::path&)> savePdf;
    std::string pdfName; // suggested file name
};

// The program's report preview and print dialog. The report engine has no
// screens of its own: a program with screens installs its viewer at start;
// without one a report prints straight to the printer.
class ReportViewer {
public:
    virtual ~ReportViewer() = default;
    // Modal: returns when the preview closes.
    virtual void show(const PreparedReport& report, const ViewerOptions& options,
                      const ViewerActions& actions) = 0;
    // The print dialog: may change the printer and the copies; false cancels.
    virtual bool choosePrinter(PrintJob& job) = 0;
};

// Not owned; null removes it.
void setDefaultReportViewer(ReportViewer* viewer);
ReportViewer* defaultReportViewer();

} // namespace qv::report
