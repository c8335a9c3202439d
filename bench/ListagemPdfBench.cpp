// A 10 000-row A4 listing prepared and written as PDF by the report engine,
// against the reference: cairo and pango drawing the same text runs (the
// prepared pages' texts, fonts and positions) into a PDF, with no layout
// work. Report the ratio of the two from the same run.

#include <benchmark/benchmark.h>

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include "platform/dataset/Dataset.h"
#include "printing/report/Report.h"
#include "printing/report/ReportRenderer.h"
#include "tests/printing/report/SampleData.h"

#include <string>
#include <variant>

namespace {

using namespace qv;
using namespace qv::report;

constexpr int kDocumentos = 1250, kItens = 8; // 10 000 rows

ReportTemplate listagem() {
    return ReportTemplate::fromFile(std::string(QUORVEL_REPORT_TEMPLATES) + "/listagem.json");
}

cairo_status_t acrescentar(void* destino, const unsigned char* dados, unsigned int n) {
    static_cast<std::string*>(destino)->append(reinterpret_cast<const char*>(dados), n);
    return CAIRO_STATUS_SUCCESS;
}

std::string desenharTextos(const PreparedReport& r) {
    std::string pdf;
    const auto& primeira = r.pages.front();
    cairo_surface_t* s = cairo_pdf_surface_create_for_stream(acrescentar, &pdf, primeira.width, primeira.height);
    cairo_t* cr = cairo_create(s);
    for (const auto& page : r.pages) {
        for (const auto& item : page.items) {
            const auto* t = std::get_if<TextItem>(&item);
            if (!t)
                continue;
            PangoLayout* layout = pango_cairo_create_layout(cr);
            PangoFontDescription* fd = pango_font_description_from_string(t->font.family.c_str());
            pango_font_description_set_size(fd, static_cast<int>(t->font.size * PANGO_SCALE));
            if (t->font.bold)
                pango_font_description_set_weight(fd, PANGO_WEIGHT_BOLD);
            pango_layout_set_font_description(layout, fd);
            pango_layout_set_width(layout, static_cast<int>(t->width * PANGO_SCALE));
            pango_layout_set_markup(layout, t->markup.c_str(), -1);
            cairo_move_to(cr, t->x, t->y);
            pango_cairo_show_layout(cr, layout);
            pango_font_description_free(fd);
            g_object_unref(layout);
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(s);
    cairo_surface_destroy(s);
    return pdf;
}

void BM_ReferenciaCairoMesmosTextos(benchmark::State& state) {
    const ReportTemplate tpl = listagem();
    Dataset ds("frxDataSet_1");
    test::fillListing(ds, kDocumentos, kItens);
    Report report(tpl);
    report.setDataset("frxDataSet_1", &ds);
    const PreparedReport prepared = report.prepare();
    std::size_t textos = 0;
    for (const auto& p : prepared.pages)
        for (const auto& i : p.items)
            textos += std::holds_alternative<TextItem>(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(desenharTextos(prepared));
    state.counters["pages"] = static_cast<double>(prepared.pages.size());
    state.counters["texts"] = static_cast<double>(textos);
}
BENCHMARK(BM_ReferenciaCairoMesmosTextos)->Unit(benchmark::kMillisecond);

void BM_Listagem10000LinhasPdf(benchmark::State& state) {
    const ReportTemplate tpl = listagem();
    Dataset ds("frxDataSet_1");
    test::fillListing(ds, kDocumentos, kItens);
    std::size_t pages = 0;
    for (auto _ : state) {
        Report report(tpl);
        report.setDataset("frxDataSet_1", &ds);
        const PreparedReport prepared = report.prepare();
        pages = prepared.pages.size();
        benchmark::DoNotOptimize(renderPdf(prepared, {}));
    }
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_Listagem10000LinhasPdf)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
