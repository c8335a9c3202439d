#include "printing/report/ReportViewer.h"

#include <atomic>

namespace qv::report {

namespace {
std::atomic<ReportViewer*> viewer{nullptr};
}

void setDefaultReportViewer(ReportViewer* v) {
    viewer.store(v);
}

ReportViewer* defaultReportViewer() {
    return viewer.load();
}

} // namespace qv::report
