#pragma once

#include <QWidget>

#include <functional>
#include <memory>

#include "printing/report/PreparedReport.h"

class QImage;
class QLabel;
class QSizeF;
class QScrollArea;
class QToolButton;

namespace qv {

// Shows the pages of a prepared report: page by page, with zoom. Printing
// and saving are asked of the screen that owns the preview (it knows the
// printer settings and the PDF name); the preview only offers the buttons.
class ReportPreview : public QWidget {
    Q_OBJECT
public:
    enum class Zoom { Custom, PageWidth, WholePage };

    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    void setReport(report::PreparedReport report);
    // Pages made elsewhere (a PDF from the report service): their count,
    // size in points and a raster at a resolution.
    struct ReadyPages {
        int count = 0;
        std::function<QSizeF(int page)> size;
        std::function<QImage(int page, double dpi)> raster;
    };
    void setPages(ReadyPages pages);
    const report::PreparedReport& preparedReport() const { return *report_; }

    int pageCount() const;
    int currentPage() const { return page_; } // 0-based
    void showPage(int page);
    void setZoomMode(Zoom mode);
    void setScale(double scale); // 1 = 100 %
    double scale() const { return scale_; }
    QString pageText() const;

signals:
    void printRequested();
    void savePdfRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render();
    double fittedScale() const;

    std::unique_ptr<report::PreparedReport> report_;
    ReadyPages ready_;
    int page_ = 0;
    double scale_ = 1;
    Zoom zoom_ = Zoom::PageWidth;
    QScrollArea* area_;
    QLabel* image_;
    QLabel* pageLabel_;
    QToolButton* first_;
    QToolButton* previous_;
    QToolButton* next_;
    QToolButton* last_;
};

} // namespace qv
