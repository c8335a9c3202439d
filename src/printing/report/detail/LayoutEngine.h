#pragma once

// Internal to the report engine: one preparation pass over a template.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/DateTime.h"
#include "printing/report/Expression.h"
#include "printing/report/PreparedReport.h"
#include "printing/report/ReportTemplate.h"

namespace qv {
class Dataset;
}

namespace qv::report::detail {

// Parsed texts and conditions of a template, kept across both passes.
class CompiledTemplate {
public:
    struct Memo {
        std::vector<TextPart> parts;
    };
    const Memo& memo(const ReportObject& object);
    const Expression& expression(const std::string& text);
    bool readsTotalPages(const ReportTemplate& tpl);

private:
    std::unordered_map<const ReportObject*, Memo> memos_;
    std::unordered_map<std::string, Expression> expressions_;
};

struct LayoutInput {
    const ReportTemplate* tpl = nullptr;
    CompiledTemplate* compiled = nullptr;
    std::vector<std::pair<std::string, const Dataset*>> datasets;
    std::vector<std::pair<std::string, Value>> variables;
    DateTime printDate;
    int totalPages = 0; // 0 on the first pass
};

class LayoutEngine final : public EvalContext {
public:
    explicit LayoutEngine(const LayoutInput& input);
    PreparedReport run();

    FieldRef resolveField(std::string_view dataset, std::string_view field) override;
    Value fieldValue(const FieldRef& ref) override;
    Value variable(std::string_view name) override;
    Value aggregate(AggregateKind kind, const Expression* expression, std::string_view band) override;

private:
    struct Slot {
        std::string name;
        const Dataset* dataset = nullptr;
        int row = -1;
    };
    struct Scope {
        const Band* band = nullptr;
        int slot = -1;
        std::vector<int> rows;
    };
    struct Piece {
        DrawItem item;
        double top = 0, height = 0; // from the band's top, points
        bool text = false;
        double padding = 0;
        double textHeight = 0;
        std::vector<double> lineBottoms;
        std::optional<RectItem> box; // frame and fill of a memo, cut with it
        double grow = 0;             // a stretched memo: how much it grew
        double declaredBottom = 0;   // and where it ended before
        bool overlay = false;        // takes no room in its band
    };
    struct Content {
        std::vector<Piece> pieces;
        double height = 0;
    };

    void runPage(const Page& page);
    void startPage();
    void finishPage();
    bool footerOnThisPage() const;
    void newPage();
    void nextColumnOrPage();
    double columnX() const;
    double bodyTop() const { return bodyTop_; }

    void printBand(const Band& band, bool fixedPlace = false);
    void place(Content content, bool split);
    void emit(const Content& content, double y);
    Content cut(Content& content, double at);
    void printDataBand(const Band& band);
    void printRowInColumns(const Band& band, int& column, double& rowHeight);
    void flushColumns(int& column, double& rowHeight);

    Content buildContent(const Band& band, double x);
    void addObject(Content& content, const ReportObject& object, double x);
    std::string memoText(const ReportObject& object);
    bool visible(bool flag, const std::string& condition);
    std::vector<int> rowsOf(const Band& band, int slot);
    int slotOf(const std::string& dataset);
    std::shared_ptr<const std::string> picture(const ReportObject& object);
    void warn(std::string message);

    const LayoutInput& in_;
    std::vector<Slot> slots_;
    PreparedReport out_;
    const Page* page_ = nullptr;
    const Band* pageHeader_ = nullptr;
    const Band* pageFooter_ = nullptr;
    const Band* firstMaster_ = nullptr;
    std::vector<const Band*> reprintHeaders_;
    std::vector<Scope> scopes_;
    std::map<const Band*, std::vector<int>> pageRows_;
    std::vector<int> lines_;
    double y_ = 0;
    double bodyTop_ = 0;
    double contentBottom_ = 0;
    int pageNumber_ = 0;
    int pageColumn_ = 0;
    bool pageOpen_ = false;
    std::map<std::string, std::shared_ptr<const std::string>> pictures_;
};

} // namespace qv::report::detail
