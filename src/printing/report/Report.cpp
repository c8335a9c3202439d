#include "printing/report/Report.h"

#include "platform/Clock.h"
#include "platform/Text.h"
#include "printing/report/ReportError.h"
#include "printing/report/detail/LayoutEngine.h"

#include <stdexcept>

namespace qv::report {

using namespace qv::text;

void PreparedReport::append(PreparedReport&& other) {
    for (auto& p : other.pages) pages.push_back(std::move(p));
    for (auto& w : other.warnings) warnings.push_back(std::move(w));
}

Report::Report(ReportTemplate tpl) : template_(std::move(tpl)) {}
Report::~Report() = default;
Report::Report(Report&&) noexcept = default;
Report& Report::operator=(Report&&) noexcept = default;

void Report::setDataset(std::string_view name, const Dataset* dataset) {
    for (auto it = datasets_.begin(); it != datasets_.end(); ++it) {
        if (iequals(it->first, name)) {
            if (dataset) it->second = dataset;
            else datasets_.erase(it);
            return;
        }
    }
    if (dataset) datasets_.emplace_back(std::string(name), dataset);
}

void Report::clearDatasets() { datasets_.clear(); }

void Report::setVariable(std::string_view name, Value value) {
    for (auto& [n, v] : variables_) {
        if (iequals(n, name)) {
            v = std::move(value);
            return;
        }
    }
    variables_.emplace_back(std::string(name), std::move(value));
}

bool Report::setVisible(std::string_view name, bool visible) {
    if (ReportObject* o = template_.findObject(name)) {
        o->visible = visible;
        return true;
    }
    if (Band* b = template_.findBand(name)) {
        b->visible = visible;
        return true;
    }
    return false;
}

bool Report::setText(std::string_view memoName, std::string text) {
    ReportObject* o = template_.findObject(memoName);
    if (!o || o->kind != ObjectKind::Memo) return false;
    o->text = std::move(text);
    return true;
}

bool Report::setPicture(std::string_view pictureName, std::string imageBytes) {
    ReportObject* o = template_.findObject(pictureName);
    if (!o || o->kind != ObjectKind::Picture) return false;
    o->imageData = std::move(imageBytes);
    return true;
}

bool Report::setQrCode(std::string_view objectName, std::string text) {
    ReportObject* o = template_.findObject(objectName);
    if (!o) return false;
    o->kind = ObjectKind::QRCode;
    // A literal: quoted for the expression language.
    o->expression = "'" + replaceAll(text, "'", "''") + "'";
    return true;
}

PreparedReport Report::prepare() {
    detail::CompiledTemplate compiled;
    detail::LayoutInput input;
    input.tpl = &template_;
    input.compiled = &compiled;
    input.datasets = datasets_;
    input.variables = variables_;
    input.printDate = printDate_ ? *printDate_ : SystemClock().now();
    try {
        PreparedReport first = detail::LayoutEngine(input).run();
        if (!compiled.readsTotalPages(template_)) return first;
        // Second pass, now that the page count is known.
        input.totalPages = static_cast<int>(first.pages.size());
        return detail::LayoutEngine(input).run();
    } catch (const std::overflow_error&) {
        // A total or a number format past the money range.
        throw ReportError(ReportError::Kind::Expression, "Valor fora do limite no relatório");
    }
}

} // namespace qv::report
