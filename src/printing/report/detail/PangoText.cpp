#include "printing/report/detail/PangoText.h"

namespace qv::report::detail {

namespace {

PangoFontMap* threadFontMap() {
    // One font map per thread: pango font maps are not shared across threads.
    thread_local std::unique_ptr<PangoFontMap, GObjectDeleter> map(pango_cairo_font_map_new());
    return map.get();
}

} // namespace

ContextPtr newContext() {
    ContextPtr context(pango_font_map_create_context(threadFontMap()));
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(context.get(), options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(context.get(), 72.0);
    // One unit is a point: whole-unit glyph positions squeeze or widen the
    // gaps of small print ("COM AETIQUETA").
    pango_context_set_round_glyph_positions(context.get(), FALSE);
    return context;
}

PangoContext* measuringContext() {
    thread_local ContextPtr context = newContext();
    return context.get();
}

LayoutPtr makeLayout(PangoContext* context, const std::string& markup, const Font& font, double width, bool wrap,
                     HAlign align) {
    LayoutPtr layout(pango_layout_new(context));
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, font.family.c_str());
    pango_font_description_set_absolute_size(desc, font.size * PANGO_SCALE);
    pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout.get(), desc);
    pango_font_description_free(desc);
    if (wrap) {
        pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        switch (align) {
        case HAlign::Left: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_LEFT); break;
        case HAlign::Center: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_CENTER); break;
        case HAlign::Right: pango_layout_set_alignment(layout.get(), PANGO_ALIGN_RIGHT); break;
        case HAlign::Justify: pango_layout_set_justify(layout.get(), TRUE); break;
        }
    }
    std::string text = markup;
    if (font.underline) text = "<u>" + text + "</u>";
    if (!pango_parse_markup(text.c_str(), -1, 0, nullptr, nullptr, nullptr, nullptr)) {
        // Markup we built is always valid; this keeps a bad one readable.
        pango_layout_set_text(layout.get(), markup.c_str(), -1);
    } else {
        pango_layout_set_markup(layout.get(), text.c_str(), -1);
    }
    return layout;
}

} // namespace qv::report::detail
