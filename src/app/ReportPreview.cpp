#include "app/ReportPreview.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "printing/report/ReportRenderer.h"

namespace qv {

namespace {

QToolButton* button(QWidget* parent, const QString& text, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(name);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

ReportPreview::ReportPreview(QWidget* parent)
    : QWidget(parent), report_(std::make_unique<report::PreparedReport>()) {
    auto* bar = new QHBoxLayout;
    first_ = button(this, QStringLiteral("|<"), QStringLiteral("btnPrimeira"));
    previous_ = button(this, QStringLiteral("<"), QStringLiteral("btnAnterior"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("lblPagina"));
    pageLabel_->setMinimumWidth(110);
    pageLabel_->setAlignment(Qt::AlignCenter);
    next_ = button(this, QStringLiteral(">"), QStringLiteral("btnProxima"));
    last_ = button(this, QStringLiteral(">|"), QStringLiteral("btnUltima"));
    auto* zoomOut = button(this, QStringLiteral("-"), QStringLiteral("btnDiminuir"));
    auto* zoomIn = button(this, QStringLiteral("+"), QStringLiteral("btnAumentar"));
    auto* width = button(this, QStringLiteral("Largura da página"), QStringLiteral("btnLargura"));
    auto* whole = button(this, QStringLiteral("Página inteira"), QStringLiteral("btnPaginaInteira"));
    auto* print = button(this, QStringLiteral("Imprimir"), QStringLiteral("btnImprimir"));
    auto* save = button(this, QStringLiteral("Salvar PDF"), QStringLiteral("btnSalvarPdf"));
    for (QWidget* w : std::initializer_list<QWidget*>{first_, previous_, pageLabel_, next_, last_, zoomOut, zoomIn,
                                                      width, whole}) {
        bar->addWidget(w);
    }
    bar->addStretch();
    bar->addWidget(print);
    bar->addWidget(save);

    area_ = new QScrollArea(this);
    area_->setObjectName(QStringLiteral("scrPaginas"));
    area_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    area_->setBackgroundRole(QPalette::Dark);
    image_ = new QLabel;
    image_->setObjectName(QStringLiteral("imgPagina"));
    area_->setWidget(image_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(area_, 1);

    connect(first_, &QToolButton::clicked, this, [this] { showPage(0); });
    connect(previous_, &QToolButton::clicked, this, [this] { showPage(page_ - 1); });
    connect(next_, &QToolButton::clicked, this, [this] { showPage(page_ + 1); });
    connect(last_, &QToolButton::clicked, this, [this] { showPage(pageCount() - 1); });
    connect(zoomIn, &QToolButton::clicked, this, [this] { setScale(scale_ * 1.25); });
    connect(zoomOut, &QToolButton::clicked, this, [this] { setScale(scale_ / 1.25); });
    connect(width, &QToolButton::clicked, this, [this] { setZoomMode(Zoom::PageWidth); });
    connect(whole, &QToolButton::clicked, this, [this] { setZoomMode(Zoom::WholePage); });
    connect(print, &QToolButton::clicked, this, &ReportPreview::printRequested);
    connect(save, &QToolButton::clicked, this, &ReportPreview::savePdfRequested);
    render();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::setReport(report::PreparedReport report) {
    ready_ = {};
    *report_ = std::move(report);
    page_ = 0;
    render();
}

void ReportPreview::setPages(ReadyPages pages) {
    ready_ = std::move(pages);
    *report_ = {};
    page_ = 0;
    render();
}

int ReportPreview::pageCount() const {
    return ready_.count > 0 ? ready_.count : static_cast<int>(report_->pages.size());
}

void ReportPreview::showPage(int page) {
    if (pageCount() == 0) return;
    page_ = std::clamp(page, 0, pageCount() - 1);
    render();
    area_->verticalScrollBar()->setValue(0);
}

void ReportPreview::setZoomMode(Zoom mode) {
    zoom_ = mode;
    render();
}

void ReportPreview::setScale(double scale) {
    zoom_ = Zoom::Custom;
    scale_ = std::clamp(scale, 0.1, 8.0);
    render();
}

QString ReportPreview::pageText() const {
    if (pageCount() == 0) return QStringLiteral("Sem páginas");
    return QStringLiteral("Página %1 de %2").arg(page_ + 1).arg(pageCount());
}

void ReportPreview::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (zoom_ != Zoom::Custom) render();
}

double ReportPreview::fittedScale() const {
    QSizeF page;
    if (ready_.count > 0)
        page = ready_.size(page_);
    else
        page = {report_->pages[static_cast<std::size_t>(page_)].width, report_->pages[static_cast<std::size_t>(page_)].height};
    if (page.width() <= 0) return 1;
    // Pages are in points; the screen shows 96 pixels per inch at 100 %.
    const double pixelsPerPoint = 96.0 / 72.0;
    const double widthScale = (area_->viewport()->width() - 24) / (page.width() * pixelsPerPoint);
    if (zoom_ == Zoom::PageWidth || page.height() <= 0) return widthScale;
    const double heightScale = (area_->viewport()->height() - 24) / (page.height() * pixelsPerPoint);
    return std::min(widthScale, heightScale);
}

void ReportPreview::render() {
    const bool any = pageCount() > 0;
    pageLabel_->setText(pageText());
    first_->setEnabled(any && page_ > 0);
    previous_->setEnabled(any && page_ > 0);
    next_->setEnabled(any && page_ + 1 < pageCount());
    last_->setEnabled(any && page_ + 1 < pageCount());
    if (!any) {
        image_->clear();
        image_->resize(0, 0);
        return;
    }
    if (zoom_ != Zoom::Custom) scale_ = std::clamp(fittedScale(), 0.1, 8.0);
    const double dpi = 96.0 * scale_ * devicePixelRatioF();
    if (ready_.count > 0) {
        QPixmap pixmap = QPixmap::fromImage(ready_.raster(page_, dpi));
        pixmap.setDevicePixelRatio(devicePixelRatioF());
        image_->setPixmap(pixmap);
        image_->resize(pixmap.size() / devicePixelRatioF());
        return;
    }
    const report::RasterPage raster = report::renderRaster(*report_, static_cast<std::size_t>(page_), dpi);
    QImage img(raster.pixels.data(), raster.width, raster.height, raster.stride, QImage::Format_ARGB32_Premultiplied);
    QPixmap pixmap = QPixmap::fromImage(img.copy());
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    image_->setPixmap(pixmap);
    image_->resize(pixmap.size() / devicePixelRatioF());
}

} // namespace qv
