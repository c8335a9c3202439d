#include "printing/report/ReportRenderer.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

#include <cairo-pdf.h>
#include <cairo.h>

#include "printing/report/ReportError.h"
#include "printing/report/detail/ImageDecoder.h"
#include "printing/report/detail/PangoText.h"

namespace qv::report {

namespace {

struct CairoDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, CairoDeleter>;

[[noreturn]] void failReportRenderer(const std::string& message) { throw ReportError(ReportError::Kind::Output, message); }

void setColor(cairo_t* cr, std::uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
}

class PageDrawer {
public:
    explicit PageDrawer(cairo_t* cr) : cr_(cr), context_(detail::newContext()) {}

    void draw(const PreparedPage& page) {
        for (const auto& item : page.items) {
            std::visit([this](const auto& i) { drawItem(i); }, item);
        }
    }

private:
    void drawItem(const TextItem& t) {
        if (t.markup.empty()) return;
        cairo_save(cr_);
        cairo_rectangle(cr_, t.x, t.y, t.width, t.height);
        cairo_clip(cr_);
        pango_cairo_update_context(cr_, context_.get());
        auto layout = detail::makeLayout(context_.get(), t.markup, t.font, t.width, t.wrap, t.align);
        int w = 0, h = 0;
        pango_layout_get_size(layout.get(), &w, &h);
        const double textW = static_cast<double>(w) / PANGO_SCALE, textH = static_cast<double>(h) / PANGO_SCALE;
        double x = t.x;
        if (!t.wrap) {
            if (t.align == HAlign::Center) x += (t.width - textW) / 2;
            else if (t.align == HAlign::Right) x += t.width - textW;
        }
        double y = t.y - t.skip;
        if (t.skip == 0) {
            if (t.valign == VAlign::Center) y += (t.height - textH) / 2;
            else if (t.valign == VAlign::Bottom) y += t.height - textH;
        }
        setColor(cr_, t.color);
        if (t.skip == 0 && textH <= t.height + 0.01) {
            cairo_move_to(cr_, x, y);
            pango_cairo_show_layout(cr_, layout.get());
        } else {
            // Only the whole lines inside the box: a memo split across
            // pages shows each line on one page, and no hidden text is left
            // in the PDF.
            PangoLayoutIter* iter = pango_layout_get_iter(layout.get());
            do {
                PangoRectangle logical;
                pango_layout_iter_get_line_extents(iter, nullptr, &logical);
                const double top = static_cast<double>(logical.y) / PANGO_SCALE;
                const double bottom = top + static_cast<double>(logical.height) / PANGO_SCALE;
                if (top < t.skip - 0.01) continue;
                if (bottom - t.skip > t.height + 0.01) break;
                const double baseline = static_cast<double>(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
                cairo_move_to(cr_, x + static_cast<double>(logical.x) / PANGO_SCALE, y + baseline);
                pango_cairo_show_layout_line(cr_, pango_layout_iter_get_line_readonly(iter));
            } while (pango_layout_iter_next_line(iter));
            pango_layout_iter_free(iter);
        }
        cairo_restore(cr_);
    }

    void drawItem(const RectItem& r) {
        if (r.fill) {
            setColor(cr_, *r.fill);
            cairo_rectangle(cr_, r.x, r.y, r.width, r.height);
            cairo_fill(cr_);
        }
        if (!r.frame.any()) return;
        setColor(cr_, r.color);
        cairo_set_line_width(cr_, r.frame.width);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
        auto line = [&](double x1, double y1, double x2, double y2) {
            cairo_move_to(cr_, x1, y1);
            cairo_line_to(cr_, x2, y2);
        };
        if (r.frame.top) line(r.x, r.y, r.x + r.width, r.y);
        if (r.frame.bottom) line(r.x, r.y + r.height, r.x + r.width, r.y + r.height);
        if (r.frame.left) line(r.x, r.y, r.x, r.y + r.height);
        if (r.frame.right) line(r.x + r.width, r.y, r.x + r.width, r.y + r.height);
        cairo_stroke(cr_);
    }

    void drawItem(const LineItem& l) {
        setColor(cr_, l.color);
        cairo_set_line_width(cr_, l.width);
        cairo_move_to(cr_, l.x1, l.y1);
        cairo_line_to(cr_, l.x2, l.y2);
        cairo_stroke(cr_);
    }

    void drawItem(const ImageItem& i) {
        if (!i.bytes || i.width <= 0 || i.height <= 0) return;
        auto found = images_.find(i.bytes.get());
        if (found == images_.end()) {
            found = images_.emplace(i.bytes.get(), SurfacePtr(detail::decodeImage(*i.bytes))).first;
        }
        cairo_surface_t* image = found->second.get();
        if (!image) return;
        const double iw = cairo_image_surface_get_width(image), ih = cairo_image_surface_get_height(image);
        if (iw <= 0 || ih <= 0) return;
        double sx = i.width / iw, sy = i.height / ih;
        double x = i.x, y = i.y;
        if (i.keepAspect) {
            sx = sy = std::min(sx, sy);
            x += (i.width - iw * sx) / 2;
            y += (i.height - ih * sy) / 2;
        }
        cairo_save(cr_);
        cairo_translate(cr_, x, y);
        cairo_scale(cr_, sx, sy);
        cairo_set_source_surface(cr_, image, 0, 0);
        cairo_paint(cr_);
        cairo_restore(cr_);
    }

    void drawItem(const BoxesItem& b) {
        cairo_set_source_rgb(cr_, 0, 0, 0);
        for (const auto& box : b.boxes) cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
        cairo_fill(cr_);
    }

    cairo_t* cr_;
    detail::ContextPtr context_;
    std::map<const std::string*, SurfacePtr> images_;
};

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void checkSurface(cairo_surface_t* s, const char* what) {
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        failReportRenderer(std::string("Falha ao gerar ") + what + ": " + cairo_status_to_string(cairo_surface_status(s)));
    }
}

} // namespace

std::string renderPdf(const PreparedReport& report, const PdfInfo& info) {
    if (report.pages.empty()) failReportRenderer("Relatório sem páginas para exportar.");
    std::string out;
    const auto& first = report.pages.front();
    SurfacePtr surface(cairo_pdf_surface_create_for_stream(&appendToString, &out, first.width, first.height));
    checkSurface(surface.get(), "o PDF");
    auto meta = [&](cairo_pdf_metadata_t key, const std::string& value) {
        if (!value.empty()) cairo_pdf_surface_set_metadata(surface.get(), key, value.c_str());
    };
    meta(CAIRO_PDF_METADATA_TITLE, info.title);
    meta(CAIRO_PDF_METADATA_AUTHOR, info.author);
    meta(CAIRO_PDF_METADATA_SUBJECT, info.subject);
    meta(CAIRO_PDF_METADATA_KEYWORDS, info.keywords);
    meta(CAIRO_PDF_METADATA_CREATOR, info.creator);
    if (info.created) meta(CAIRO_PDF_METADATA_CREATE_DATE, info.created->format("yyyy-mm-dd\"T\"hh:nn:ss"));
    {
        CairoPtr cr(cairo_create(surface.get()));
        PageDrawer drawer(cr.get());
        for (const auto& page : report.pages) {
            cairo_pdf_surface_set_size(surface.get(), page.width, page.height);
            drawer.draw(page);
            cairo_show_page(cr.get());
        }
    }
    cairo_surface_finish(surface.get());
    checkSurface(surface.get(), "o PDF");
    return out;
}

void savePdf(const PreparedReport& report, const PdfInfo& info, const std::filesystem::path& path) {
    const std::string pdf = renderPdf(report, info);
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            failReportRenderer("Não foi possível gravar o PDF \"" + path.string() + "\".");
        }
    }
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        failReportRenderer("Não foi possível gravar o PDF \"" + path.string() + "\".");
    }
}

namespace {

SurfacePtr rasterSurface(const PreparedReport& report, std::size_t index, double dpi) {
    if (index >= report.pages.size()) failReportRenderer("Página inexistente no relatório.");
    const auto& page = report.pages[index];
    const double scale = dpi / 72.0;
    const int w = std::max(1, static_cast<int>(std::lround(page.width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(page.height * scale)));
    SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    checkSurface(surface.get(), "a imagem da página");
    CairoPtr cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    cairo_scale(cr.get(), scale, scale);
    PageDrawer drawer(cr.get());
    drawer.draw(page);
    cairo_surface_flush(surface.get());
    return surface;
}

} // namespace

RasterPage renderRaster(const PreparedReport& report, std::size_t page, double dpi) {
    SurfacePtr surface = rasterSurface(report, page, dpi);
    RasterPage r;
    r.width = cairo_image_surface_get_width(surface.get());
    r.height = cairo_image_surface_get_height(surface.get());
    r.stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    r.pixels.assign(data, data + static_cast<std::size_t>(r.stride) * static_cast<std::size_t>(r.height));
    return r;
}

std::string renderPng(const PreparedReport& report, std::size_t page, double dpi) {
    SurfacePtr surface = rasterSurface(report, page, dpi);
    std::string out;
    if (cairo_surface_write_to_png_stream(surface.get(), &appendToString, &out) != CAIRO_STATUS_SUCCESS) {
        failReportRenderer("Falha ao gerar a imagem PNG da página.");
    }
    return out;
}

} // namespace qv::report
