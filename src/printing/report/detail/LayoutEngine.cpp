#include "printing/report/detail/LayoutEngine.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "printing/report/NumberFormat.h"
#include "printing/report/ReportError.h"
#include "printing/report/Symbols.h"
#include "printing/report/TextMeasure.h"

namespace qv::report::detail {

using namespace qv::text;

namespace {

constexpr double mm = pointsPerMm;
constexpr double eps = 0.01;

[[noreturn]] void dataError(const std::string& message) { throw ReportError(ReportError::Kind::Data, message); }

void moveItem(DrawItem& item, double dx, double dy) {
    std::visit(
        [dx, dy](auto& i) {
            using TLayoutEngine = std::decay_t<decltype(i)>;
            if constexpr (std::is_same_v<TLayoutEngine, LineItem>) {
                i.x1 += dx;
                i.x2 += dx;
                i.y1 += dy;
                i.y2 += dy;
            } else if constexpr (std::is_same_v<TLayoutEngine, BoxesItem>) {
                for (auto& b : i.boxes) {
                    b.x += dx;
                    b.y += dy;
                }
            } else {
                i.x += dx;
                i.y += dy;
            }
        },
        item);
}

void shiftItem(DrawItem& item, double dy) { moveItem(item, 0, dy); }

bool sameKey(const FieldValue& a, const FieldValue& b) {
    if (a == b) return true;
    return toText(fromField(a)) == toText(fromField(b));
}

} // namespace

const CompiledTemplate::Memo& CompiledTemplate::memo(const ReportObject& object) {
    auto it = memos_.find(&object);
    if (it == memos_.end()) {
        it = memos_.emplace(&object, Memo{parseMemoText(object.text)}).first;
    }
    return it->second;
}

const Expression& CompiledTemplate::expression(const std::string& text) {
    auto it = expressions_.find(text);
    if (it == expressions_.end()) {
        it = expressions_.emplace(text, Expression::parse(text)).first;
    }
    return it->second;
}

bool CompiledTemplate::readsTotalPages(const ReportTemplate& tpl) {
    // Cheap and safe: a second pass costs time, never correctness.
    for (const auto& page : tpl.pages) {
        std::vector<const Band*> stack;
        for (const auto& b : page.bands) stack.push_back(&b);
        while (!stack.empty()) {
            const Band* b = stack.back();
            stack.pop_back();
            for (const auto& o : b->objects) {
                if (icontains(o.text, "TotalPages") || icontains(o.expression, "TotalPages")) return true;
            }
            for (const auto* list : {&b->child, &b->header, &b->footer, &b->details}) {
                for (const auto& c : *list) stack.push_back(&c);
            }
            for (const auto& g : b->groups) {
                for (const auto& c : g.header) stack.push_back(&c);
                for (const auto& c : g.footer) stack.push_back(&c);
            }
        }
    }
    return false;
}

LayoutEngine::LayoutEngine(const LayoutInput& input) : in_(input) {
    for (const auto& [name, ds] : input.datasets) slots_.push_back({name, ds, -1});
}

PreparedReport LayoutEngine::run() {
    for (const auto& page : in_.tpl->pages) runPage(page);
    return std::move(out_);
}

// ---- evaluation ----------------------------------------------------------

int LayoutEngine::slotOf(const std::string& dataset) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (iequals(slots_[i].name, dataset)) return static_cast<int>(i);
    }
    dataError("Conjunto de dados \"" + dataset + "\" não encontrado no relatório.");
}

FieldRef LayoutEngine::resolveField(std::string_view dataset, std::string_view field) {
    const int slot = slotOf(std::string(dataset));
    const int index = slots_[static_cast<std::size_t>(slot)].dataset->fieldIndex(field);
    if (index < 0) {
        dataError("Campo \"" + std::string(field) + "\" não existe em \"" + std::string(dataset) + "\".");
    }
    return {slot, index};
}

Value LayoutEngine::fieldValue(const FieldRef& ref) {
    const Slot& s = slots_[static_cast<std::size_t>(ref.dataset)];
    if (s.row < 0 || s.row >= s.dataset->recordCount()) {
        // Outside a data band a dataset reads at its first row, as a
        // title or summary expects.
        if (s.dataset->recordCount() == 0) return {};
        return fromField(s.dataset->valueAt(0, ref.field));
    }
    return fromField(s.dataset->valueAt(s.row, ref.field));
}

Value LayoutEngine::variable(std::string_view name) {
    if (iequals(name, "Page") || iequals(name, "Page#")) return static_cast<std::int64_t>(pageNumber_);
    if (iequals(name, "TotalPages") || iequals(name, "TotalPages#")) {
        return static_cast<std::int64_t>(in_.totalPages > 0 ? in_.totalPages : pageNumber_);
    }
    if (iequals(name, "Line") || iequals(name, "Line#")) {
        return static_cast<std::int64_t>(lines_.empty() ? 0 : lines_.back());
    }
    if (iequals(name, "Date")) return in_.printDate.datePart();
    if (iequals(name, "Time")) return in_.printDate.format("hh:nn:ss");
    if (iequals(name, "Now")) return in_.printDate;
    for (const auto& [n, v] : in_.variables) {
        if (iequals(n, name)) return v;
    }
    for (const auto& [n, text] : in_.tpl->variables) {
        if (iequals(n, name)) return in_.compiled->expression(text).evaluate(*this);
    }
    throw ReportError(ReportError::Kind::Expression, "Variável desconhecida: " + std::string(name) + ".");
}

Value LayoutEngine::aggregate(AggregateKind kind, const Expression* expression, std::string_view band) {
    const Scope* scope = nullptr;
    Scope pageScope;
    for (auto it = scopes_.rbegin(); it != scopes_.rend() && !scope; ++it) {
        if (band.empty() || (it->band && iequals(it->band->name, band))) scope = &*it;
    }
    if (!scope) {
        // Page footers and titles: the rows of the first data band printed on this page.
        for (const auto& [b, rows] : pageRows_) {
            if ((band.empty() && b == firstMaster_) || iequals(b->name, band)) {
                pageScope = {b, b->dataset.empty() ? -1 : slotOf(b->dataset), rows};
                scope = &pageScope;
                break;
            }
        }
    }
    if (!scope) return std::int64_t{0}; // no rows in reach: nothing to add up
    if (kind == AggregateKind::Count) return static_cast<std::int64_t>(scope->rows.size());
    Slot* slot = scope->slot >= 0 ? &slots_[static_cast<std::size_t>(scope->slot)] : nullptr;
    const int saved = slot ? slot->row : -1;
    Value acc = std::int64_t{0};
    bool first = true;
    for (int row : scope->rows) {
        if (slot) slot->row = row;
        Value v = expression->evaluate(*this);
        if (std::holds_alternative<std::string>(v)) v = toCurrency(v);
        if (isNull(v)) v = std::int64_t{0};
        if (kind == AggregateKind::Sum || kind == AggregateKind::Avg) {
            acc = addValues(acc, v);
        } else if (first || (kind == AggregateKind::Min ? compareValues(v, acc) < 0 : compareValues(v, acc) > 0)) {
            acc = v;
        }
        first = false;
    }
    if (slot) slot->row = saved;
    if (kind == AggregateKind::Avg) {
        if (scope->rows.empty()) return std::int64_t{0};
        return Currency::mulDivHalfEven(toCurrency(acc), 1, static_cast<std::int64_t>(scope->rows.size()));
    }
    return acc;
}

bool LayoutEngine::visible(bool flag, const std::string& condition) {
    if (!flag) return false;
    if (condition.empty()) return true;
    return toBool(in_.compiled->expression(condition).evaluate(*this));
}

void LayoutEngine::warn(std::string message) {
    if (std::find(out_.warnings.begin(), out_.warnings.end(), message) == out_.warnings.end()) {
        out_.warnings.push_back(std::move(message));
    }
}

// ---- page flow -----------------------------------------------------------

void LayoutEngine::runPage(const Page& page) {
    page_ = &page;
    pageHeader_ = pageFooter_ = firstMaster_ = nullptr;
    const Band* title = nullptr;
    const Band* summary = nullptr;
    for (const auto& b : page.bands) {
        switch (b.kind) {
        case BandKind::PageHeader: pageHeader_ = &b; break;
        case BandKind::PageFooter: pageFooter_ = &b; break;
        case BandKind::ReportTitle: title = &b; break;
        case BandKind::ReportSummary: summary = &b; break;
        case BandKind::MasterData:
            if (!firstMaster_) firstMaster_ = &b;
            break;
        default: break;
        }
    }
    startPage();
    if (title) printBand(*title);
    for (const auto& b : page.bands) {
        if (b.kind == BandKind::MasterData) printDataBand(b);
    }
    if (summary) {
        if (firstMaster_) {
            const int slot = firstMaster_->dataset.empty() ? -1 : slotOf(firstMaster_->dataset);
            scopes_.push_back({firstMaster_, slot, rowsOf(*firstMaster_, slot)});
        }
        printBand(*summary);
        if (firstMaster_) scopes_.pop_back();
    }
    finishPage();
}

void LayoutEngine::startPage() {
    PreparedPage p;
    p.width = page_->paperWidth() * mm;
    p.height = page_->endless ? 0 : page_->paperHeight() * mm;
    out_.pages.push_back(std::move(p));
    ++pageNumber_;
    pageColumn_ = 0;
    pageOpen_ = true;
    pageRows_.clear();
    y_ = page_->margins.top * mm;
    const double footer = footerOnThisPage() ? pageFooter_->height * mm : 0;
    contentBottom_ = page_->endless ? std::numeric_limits<double>::infinity()
                                    : (page_->paperHeight() - page_->margins.bottom) * mm - footer;
    if (pageHeader_ && (pageNumber_ > 1 ? pageHeader_->printOnOtherPages : pageHeader_->printOnFirstPage)) {
        printBand(*pageHeader_, true);
    }
    for (const Band* h : reprintHeaders_) printBand(*h, true);
    bodyTop_ = y_;
}

bool LayoutEngine::footerOnThisPage() const {
    if (!pageFooter_ || !pageFooter_->visible) return false;
    return pageNumber_ > 1 ? pageFooter_->printOnOtherPages : pageFooter_->printOnFirstPage;
}

void LayoutEngine::finishPage() {
    if (!pageOpen_) return;
    if (footerOnThisPage()) {
        if (!page_->endless) y_ = (page_->paperHeight() - page_->margins.bottom) * mm - pageFooter_->height * mm;
        printBand(*pageFooter_, true);
    }
    if (page_->endless) out_.pages.back().height = y_ + page_->margins.bottom * mm;
    pageOpen_ = false;
}

void LayoutEngine::newPage() {
    finishPage();
    startPage();
}

void LayoutEngine::nextColumnOrPage() {
    if (pageColumn_ + 1 < page_->columns) {
        ++pageColumn_;
        y_ = bodyTop_;
        return;
    }
    newPage();
}

double LayoutEngine::columnX() const {
    const double usable = page_->paperWidth() - page_->margins.left - page_->margins.right;
    const double width = (usable - page_->columnGap * (page_->columns - 1)) / page_->columns;
    return (page_->margins.left + pageColumn_ * (width + page_->columnGap)) * mm;
}

void LayoutEngine::printBand(const Band& band, bool fixedPlace) {
    if (!visible(band.visible, band.visibleIf)) return;
    if (band.startNewPage && !fixedPlace && y_ > bodyTop_ + eps) newPage();
    Content c = buildContent(band, fixedPlace ? page_->margins.left * mm : columnX());
    if (fixedPlace) {
        emit(c, y_);
        y_ += c.height;
    } else {
        place(std::move(c), band.allowSplit);
    }
    for (const auto& child : band.child) printBand(child, fixedPlace);
}

void LayoutEngine::place(Content c, bool split) {
    // Content moves with the flow into another column.
    auto follow = [this](Content& content, double fromX) {
        const double dx = columnX() - fromX;
        if (dx == 0) return;
        for (auto& p : content.pieces) {
            moveItem(p.item, dx, 0);
            if (p.box) p.box->x += dx;
        }
    };
    while (y_ + c.height > contentBottom_ + eps) {
        const bool fresh = y_ <= bodyTop_ + eps;
        if (!split && !fresh) {
            const double x = columnX();
            nextColumnOrPage();
            follow(c, x);
            continue;
        }
        // Taller than a whole page, or allowed to break: cut at the page end.
        Content rest = cut(c, contentBottom_ - y_);
        if (c.pieces.empty() && !fresh) {
            c = std::move(rest);
            const double x = columnX();
            nextColumnOrPage();
            follow(c, x);
            continue;
        }
        emit(c, y_);
        if (c.pieces.empty()) {
            // Nothing fits even on a fresh page (an object taller than the
            // page): print it as it is rather than loop.
            emit(rest, y_);
            y_ += rest.height;
            return;
        }
        const double x = columnX();
        nextColumnOrPage();
        c = std::move(rest);
        follow(c, x);
    }
    emit(c, y_);
    y_ += c.height;
}

LayoutEngine::Content LayoutEngine::cut(Content& c, double at) {
    Content rest;
    std::vector<Piece> here;
    for (auto& p : c.pieces) {
        if (p.overlay || p.top + p.height <= at + eps) {
            here.push_back(std::move(p));
            continue;
        }
        if (p.top >= at - eps || !p.text || p.lineBottoms.empty()) {
            // Below the cut, or not divisible: whole on the next page.
            Piece moved = std::move(p);
            const double dy = moved.top >= at - eps ? -at : -moved.top;
            moved.top += dy;
            shiftItem(moved.item, dy);
            if (moved.box) moved.box->y += dy;
            rest.pieces.push_back(std::move(moved));
            continue;
        }
        auto& text = std::get<TextItem>(p.item);
        const double room = at - p.top - 2 * p.padding;
        double consumed = text.skip;
        for (double bottom : p.lineBottoms) {
            if (bottom <= text.skip + eps) continue;
            if (bottom - text.skip <= room + eps) consumed = bottom;
            else break;
        }
        if (consumed <= text.skip + eps) {
            Piece moved = std::move(p);
            const double dy = -moved.top;
            moved.top = 0;
            shiftItem(moved.item, dy);
            if (moved.box) moved.box->y += dy;
            rest.pieces.push_back(std::move(moved));
            continue;
        }
        Piece first = p;
        auto& ft = std::get<TextItem>(first.item);
        first.height = at - p.top;
        ft.height = consumed - text.skip;
        if (first.box) first.box->height = first.height;
        Piece second = std::move(p);
        auto& st = std::get<TextItem>(second.item);
        const double remaining = second.textHeight - consumed;
        st.skip = consumed;
        st.y = second.padding;
        st.height = remaining;
        second.top = 0;
        second.height = remaining + 2 * second.padding;
        if (second.box) {
            second.box->y = 0;
            second.box->height = second.height;
        }
        here.push_back(std::move(first));
        rest.pieces.push_back(std::move(second));
    }
    c.pieces = std::move(here);
    c.height = 0;
    for (const auto& p : c.pieces) c.height = std::max(c.height, p.top + p.height);
    for (const auto& p : rest.pieces) rest.height = std::max(rest.height, p.top + p.height);
    return rest;
}

void LayoutEngine::emit(const Content& c, double y) {
    auto& items = out_.pages.back().items;
    for (const auto& p : c.pieces) {
        if (p.box) {
            RectItem r = *p.box;
            r.y += y;
            items.emplace_back(std::move(r));
        }
        DrawItem item = p.item;
        shiftItem(item, y);
        items.push_back(std::move(item));
    }
}

// ---- data bands ----------------------------------------------------------

std::vector<int> LayoutEngine::rowsOf(const Band& band, int slot) {
    std::vector<int> rows;
    if (slot < 0) {
        for (int i = 0; i < band.rowCount; ++i) rows.push_back(i);
        return rows;
    }
    const Dataset& ds = *slots_[static_cast<std::size_t>(slot)].dataset;
    // Detail rows: those whose link fields equal the master's current row.
    std::vector<std::pair<int, FieldValue>> links;
    for (const auto& [detailField, masterField] : band.masterFields) {
        const int di = ds.fieldIndex(detailField);
        if (di < 0) dataError("Campo \"" + detailField + "\" não existe em \"" + band.dataset + "\".");
        const auto dot = masterField.find('.');
        if (dot == std::string::npos) {
            dataError("Ligação \"" + masterField + "\" deve ser Conjunto.Campo em \"" + band.name + "\".");
        }
        const FieldRef ref = resolveField(masterField.substr(0, dot), masterField.substr(dot + 1));
        const Slot& master = slots_[static_cast<std::size_t>(ref.dataset)];
        FieldValue key;
        if (master.row >= 0 && master.row < master.dataset->recordCount()) {
            key = master.dataset->valueAt(master.row, ref.field);
        }
        links.emplace_back(di, key);
    }
    for (int r = 0; r < ds.recordCount(); ++r) {
        bool match = true;
        for (const auto& [field, key] : links) match = match && sameKey(ds.valueAt(r, field), key);
        if (match) rows.push_back(r);
    }
    return rows;
}

void LayoutEngine::flushColumns(int& column, double& rowHeight) {
    if (column > 0) y_ += rowHeight;
    column = 0;
    rowHeight = 0;
}

void LayoutEngine::printRowInColumns(const Band& band, int& column, double& rowHeight) {
    if (!visible(band.visible, band.visibleIf)) return;
    const double usable = page_->paperWidth() - page_->margins.left - page_->margins.right;
    const double width = (band.columnWidth > 0 ? band.columnWidth : usable / band.columns) * mm;
    if (column == 0 && y_ + band.height * mm > contentBottom_ + eps && y_ > bodyTop_ + eps) nextColumnOrPage();
    const double x = columnX() + column * (width + band.columnGap * mm);
    Content c = buildContent(band, x);
    emit(c, y_);
    rowHeight = std::max(rowHeight, c.height);
    if (++column >= band.columns) flushColumns(column, rowHeight);
}

void LayoutEngine::printDataBand(const Band& band) {
    const int slot = band.dataset.empty() ? -1 : slotOf(band.dataset);
    const std::vector<int> rows = rowsOf(band, slot);
    if (rows.empty() && !band.printIfEmpty) return;
    Slot* s = slot >= 0 ? &slots_[static_cast<std::size_t>(slot)] : nullptr;
    const int savedRow = s ? s->row : -1;
    auto setRow = [&](int r) {
        if (s) s->row = r;
    };

    const bool columns = band.columns > 1;
    int column = 0;
    double rowHeight = 0;
    if (!rows.empty()) setRow(rows.front());
    for (const auto& h : band.header) {
        printBand(h);
        if (band.reprintHeader) reprintHeaders_.push_back(&h);
    }
    const std::size_t levels = band.groups.size();
    std::vector<Value> keys(levels);
    std::vector<std::size_t> starts(levels, 0);
    auto closeGroups = [&](std::size_t from, std::size_t end) {
        // Footers from the innermost group out, on the group's last row.
        for (std::size_t g = levels; g-- > from;) {
            flushColumns(column, rowHeight);
            setRow(rows[end - 1]);
            scopes_.push_back({&band, slot, std::vector<int>(rows.begin() + static_cast<long>(starts[g]),
                                                            rows.begin() + static_cast<long>(end))});
            for (const auto& f : band.groups[g].footer) printBand(f);
            scopes_.pop_back();
        }
    };
    lines_.push_back(0);
    for (std::size_t k = 0; k < rows.size(); ++k) {
        setRow(rows[k]);
        lines_.back() = static_cast<int>(k) + 1;
        std::size_t changed = levels;
        std::vector<Value> now(levels);
        for (std::size_t g = 0; g < levels; ++g) {
            now[g] = in_.compiled->expression(band.groups[g].condition).evaluate(*this);
            if (changed == levels && (k == 0 || compareValues(now[g], keys[g]) != 0)) changed = g;
        }
        if (k > 0 && changed < levels) {
            closeGroups(changed, k);
            setRow(rows[k]);
        }
        for (std::size_t g = changed; g < levels; ++g) {
            keys[g] = now[g];
            starts[g] = k;
            flushColumns(column, rowHeight);
            for (const auto& h : band.groups[g].header) printBand(h);
        }
        if (columns) {
            printRowInColumns(band, column, rowHeight);
        } else {
            printBand(band);
        }
        pageRows_[&band].push_back(rows[k]);
        for (const auto& d : band.details) {
            flushColumns(column, rowHeight);
            printDataBand(d);
        }
    }
    if (!rows.empty()) closeGroups(0, rows.size());
    flushColumns(column, rowHeight);
    lines_.pop_back();
    if (band.reprintHeader) {
        for (std::size_t i = 0; i < band.header.size(); ++i) {
            if (!reprintHeaders_.empty()) reprintHeaders_.pop_back();
        }
    }
    if (!rows.empty()) setRow(rows.back());
    scopes_.push_back({&band, slot, rows});
    for (const auto& f : band.footer) printBand(f);
    scopes_.pop_back();
    setRow(savedRow);
}

// ---- band content --------------------------------------------------------

LayoutEngine::Content LayoutEngine::buildContent(const Band& band, double x) {
    Content c;
    for (const auto& o : band.objects) {
        if (visible(o.visible, o.visibleIf)) addObject(c, o, x);
    }
    // Objects below a memo that grew move down by its growth.
    struct Growth {
        double bottom, by;
    };
    std::vector<Growth> growths;
    for (const auto& p : c.pieces) {
        if (p.grow > eps) growths.push_back({p.declaredBottom, p.grow});
    }
    if (!growths.empty()) {
        for (auto& p : c.pieces) {
            double by = 0;
            for (const auto& g : growths) {
                if (p.top >= g.bottom - eps) by = std::max(by, g.by);
            }
            if (by > 0) {
                p.top += by;
                shiftItem(p.item, by);
                if (p.box) p.box->y += by;
            }
        }
    }
    c.height = band.height * mm;
    for (const auto& p : c.pieces) {
        if (!p.overlay) c.height = std::max(c.height, p.top + p.height);
    }
    return c;
}

std::string LayoutEngine::memoText(const ReportObject& o) {
    const auto& memo = in_.compiled->memo(o);
    std::string out;
    for (const auto& part : memo.parts) {
        if (!part.isExpression) {
            out += part.literal;
            continue;
        }
        const Value v = part.expression.evaluate(*this);
        if (!o.numberFormat.empty() && isNumber(v)) out += formatFloat(o.numberFormat, v);
        else if (!o.dateFormat.empty() && std::holds_alternative<DateTime>(v)) out += formatDateTime(o.dateFormat, v);
        else out += toText(v);
    }
    return out;
}

std::shared_ptr<const std::string> LayoutEngine::picture(const ReportObject& o) {
    if (!o.imageData.empty()) {
        auto& cached = pictures_["\x01" + o.name];
        if (!cached || *cached != o.imageData) cached = std::make_shared<const std::string>(o.imageData);
        return cached;
    }
    if (o.file.empty()) return nullptr;
    std::filesystem::path path(o.file);
    if (path.is_relative() && !in_.tpl->folder.empty()) path = in_.tpl->folder / path;
    auto& cached = pictures_[path.string()];
    if (!cached) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            warn("Imagem \"" + path.string() + "\" não encontrada.");
            return nullptr;
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string data = bytes.str();
        const bool png = data.size() > 8 && data.compare(0, 4, "\x89PNG") == 0;
        const bool jpeg = data.size() > 3 && data.compare(0, 2, "\xFF\xD8") == 0;
        if (!png && !jpeg) {
            warn("Imagem \"" + path.string() + "\" em formato não suportado (use PNG ou JPEG).");
            return nullptr;
        }
        cached = std::make_shared<const std::string>(data);
    }
    return cached;
}

void LayoutEngine::addObject(Content& c, const ReportObject& o, double x) {
    const double left = x + o.left * mm, top = o.top * mm, width = o.width * mm, height = o.height * mm;
    Piece piece;
    piece.top = top;
    piece.height = height;
    piece.overlay = o.overlay;
    switch (o.kind) {
    case ObjectKind::Memo: {
        TextItem t;
        t.markup = memoMarkup(memoText(o), o.html);
        t.font = o.font;
        t.align = o.align;
        t.valign = o.valign;
        t.wrap = o.wordWrap;
        t.color = o.color;
        const double pad = std::min(o.padding * mm, std::min(width, height) / 2);
        t.x = left + pad;
        t.y = top + pad;
        t.width = std::max(0.0, width - 2 * pad);
        t.height = std::max(0.0, height - 2 * pad);
        piece.text = true;
        piece.padding = pad;
        if (o.stretch && !t.markup.empty()) {
            const TextMetrics m = measureText(t.markup, t.font, t.width, t.wrap, t.align);
            piece.textHeight = m.height;
            piece.lineBottoms = m.lineBottoms;
            if (m.height > t.height) {
                t.height = m.height;
                piece.height = m.height + 2 * pad;
                piece.grow = piece.height - height;
                piece.declaredBottom = top + height;
            }
        }
        if (o.fill || o.frame.any()) {
            RectItem r;
            r.x = left;
            r.y = top;
            r.width = width;
            r.height = piece.height;
            r.fill = o.fill;
            r.frame = o.frame;
            r.frame.width = o.frame.width * mm;
            r.color = o.color;
            piece.box = r;
        }
        piece.item = std::move(t);
        break;
    }
    case ObjectKind::Rect: {
        RectItem r;
        r.x = left;
        r.y = top;
        r.width = width;
        r.height = height;
        r.fill = o.fill;
        r.frame = o.frame.any() ? o.frame : Frame{true, true, true, true, o.frame.width};
        r.frame.width = r.frame.width * mm;
        r.color = o.color;
        piece.item = r;
        break;
    }
    case ObjectKind::Line: {
        LineItem l;
        l.x1 = left;
        l.y1 = top;
        l.x2 = left + width;
        l.y2 = top + o.height * mm;
        l.width = o.lineWidth * mm;
        l.color = o.color;
        piece.item = l;
        piece.height = std::max(0.0, o.height * mm);
        break;
    }
    case ObjectKind::Picture: {
        auto png = picture(o);
        if (!png) return;
        ImageItem i;
        i.x = left;
        i.y = top;
        i.width = width;
        i.height = height;
        i.bytes = std::move(png);
        i.keepAspect = o.keepAspect;
        piece.item = std::move(i);
        break;
    }
    case ObjectKind::Barcode:
    case ObjectKind::QRCode: {
        std::string data = toText(in_.compiled->expression(o.expression).evaluate(*this));
        const bool qr = o.kind == ObjectKind::QRCode;
        if (!qr) data = trim(data);
        const SymbolShape shape = qr ? encodeQrCode(data, o.qrLevel, o.quietZone) : encodeBarcode(o.barcode, data);
        if (!shape.error.empty()) {
            warn((o.name.empty() ? std::string("Código") : o.name) + ": " + shape.error);
            if (data.empty()) return;
            // The text in place of a symbol that cannot be drawn.
            TextItem t;
            t.markup = memoMarkup(data, false);
            t.font = o.font;
            t.align = HAlign::Center;
            t.valign = VAlign::Center;
            t.x = left;
            t.y = top;
            t.width = width;
            t.height = height;
            piece.text = true;
            piece.item = std::move(t);
            break;
        }
        BoxesItem boxes;
        double bx = left, by = top, bw = width, bh = height;
        if (qr) {
            const double side = std::min(width, height);
            bx = left + (width - side) / 2;
            by = top + (height - side) / 2;
            bw = bh = side;
        } else if (o.showText) {
            bh = std::max(0.0, height - o.font.size * 1.25);
            TextItem t;
            t.markup = memoMarkup(shape.text, false);
            t.font = o.font;
            t.align = HAlign::Center;
            t.wrap = false;
            t.x = left;
            t.y = top + bh;
            t.width = width;
            t.height = height - bh;
            Piece label;
            label.top = top + bh;
            label.height = height - bh;
            label.text = true;
            label.item = std::move(t);
            c.pieces.push_back(std::move(label));
        }
        for (const auto& b : shape.boxes) {
            boxes.boxes.push_back({bx + b.x * bw, by + b.y * bh, b.width * bw, b.height * bh});
        }
        piece.item = std::move(boxes);
        break;
    }
    }
    c.pieces.push_back(std::move(piece));
}

} // namespace qv::report::detail
