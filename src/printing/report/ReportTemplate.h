#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dataset/FieldType.h"

namespace qv::report {

// A report template as data. Lengths are millimetres, font sizes points.

enum class ObjectKind { Memo, Picture, Barcode, QRCode, Line, Rect };
enum class BarcodeKind { Code128, Code128C, Code39, EAN13, UPCE, Interleaved2of5 };
enum class HAlign { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

struct Font {
    std::string family = "Liberation Sans";
    double size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    double width = 0.2;
    bool any() const { return left || top || right || bottom; }
};

// Colours are 0xRRGGBB.
struct ReportObject {
    ObjectKind kind = ObjectKind::Memo;
    std::string name;
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
    std::string visibleIf; // expression; empty prints always
    // Drawn where it stands without making its band taller (a watermark
    // over the bands that follow).
    bool overlay = false;

    // Memo: text with [expression] parts; html takes <b>, <i>, <u>, <br>.
    std::string text;
    bool html = false;
    bool wordWrap = true;
    bool stretch = false; // grows with its text; objects below move down
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    Font font;
    std::uint32_t color = 0x000000;
    std::optional<std::uint32_t> fill;
    Frame frame;
    double padding = 0.5;
    std::string numberFormat; // FormatFloat pattern for numeric results
    std::string dateFormat;   // FormatDateTime pattern for date results

    // Picture: a PNG or JPEG file (relative to the template's folder) or bytes set by name.
    std::string file;
    std::string imageData;
    bool keepAspect = true;

    // Bar code and QR code: the expression gives the encoded text.
    BarcodeKind barcode = BarcodeKind::Code128;
    std::string expression;
    bool showText = true;
    char qrLevel = 'M';
    int quietZone = 1; // QR, in modules

    // Line: from (left, top) to (left + width, top + height).
    double lineWidth = 0.2;
};

enum class BandKind {
    ReportTitle,
    PageHeader,
    PageFooter,
    ReportSummary,
    MasterData,
    DetailData,
    Header,      // over a data band
    Footer,      // under a data band
    GroupHeader,
    GroupFooter,
    Child
};

struct Band {
    BandKind kind = BandKind::MasterData;
    std::string name;
    double height = 0;
    bool visible = true;
    std::string visibleIf;
    bool allowSplit = false;   // may break across pages (memos by whole lines)
    bool startNewPage = false;
    std::vector<ReportObject> objects;
    std::vector<Band> child; // at most one, printed right after this band

    // Page header and footer.
    bool printOnFirstPage = true;
    bool printOnOtherPages = true; // false: the first page only

    // Data bands: rows of `dataset`, or `rowCount` rows without one.
    std::string dataset;
    int rowCount = 0;
    bool printIfEmpty = false;
    // Detail bands: detail field = master field, per pair.
    std::vector<std::pair<std::string, std::string>> masterFields;
    // Labels: rows across `columns` columns, then down.
    int columns = 1;
    double columnWidth = 0;
    double columnGap = 0;
    std::vector<Band> header; // at most one
    bool reprintHeader = true; // on every new page while the band runs
    std::vector<Band> footer; // at most one
    struct Group {
        std::string condition;
        std::vector<Band> header; // at most one
        std::vector<Band> footer; // at most one
    };
    std::vector<Group> groups; // outermost first
    std::vector<Band> details;
};

struct Margins {
    double left = 10, top = 10, right = 10, bottom = 10;
};

struct Page {
    std::string name = "Page1";
    double width = 210;
    double height = 297;
    bool landscape = false; // swaps width and height
    bool endless = false;   // one page as tall as its content (receipt rolls)
    Margins margins;
    // Newspaper columns: the body runs down one column, then the next; page
    // header and footer span the page.
    int columns = 1;
    double columnGap = 0;
    std::vector<Band> bands;

    double paperWidth() const { return landscape ? height : width; }
    double paperHeight() const { return landscape ? width : height; }
};

// Field definitions a template declares for a dataset, so that JSON rows can
// be loaded with their types (the command-line tool, tests).
struct DatasetSchema {
    std::string name;
    std::vector<FieldDef> fields;
};

struct ReportTemplate {
    std::string name;
    std::vector<Page> pages;
    std::vector<std::pair<std::string, std::string>> variables; // name, expression
    std::vector<DatasetSchema> datasets;
    std::filesystem::path folder; // pictures are found relative to it

    // Throws ReportError (Kind::Template) naming what is wrong.
    static ReportTemplate fromJson(std::string_view text);
    // Throws ReportError (Kind::TemplateMissing) for a missing file.
    static ReportTemplate fromFile(const std::filesystem::path& path);
    // The rule of the template properties: a trimmed value ending in ".fr3"
    // (any case) is a file path, anything else is the template text itself;
    // an empty value throws Kind::TemplateNotAssigned.
    static ReportTemplate fromProperty(std::string_view property);
    static bool propertyIsPath(std::string_view property);

    ReportObject* findObject(std::string_view name);
    // Every object of every band, in template order (say, the pictures
    // whose names begin with "ImgQrCode").
    std::vector<ReportObject*> objects();
    Band* findBand(std::string_view name);
    Page* findPage(std::string_view name);
    const DatasetSchema* findSchema(std::string_view name) const;
};

} // namespace qv::report
