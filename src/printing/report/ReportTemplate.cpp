#include "printing/report/ReportTemplate.h"

#include <fstream>
#include <initializer_list>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Text.h"
#include "printing/report/ReportError.h"

namespace qv::report {

using namespace qv::text;

namespace {

using nlohmann::json;

[[noreturn]] void failReportTemplate(const std::string& message) {
    throw ReportError(ReportError::Kind::Template, "Modelo de relatório inválido: " + message);
}

// Unknown keys are typing mistakes of the template's author: say so.
void checkKeys(const json& j, std::initializer_list<std::string_view> allowed, const std::string& where) {
    if (!j.is_object()) {
        failReportTemplate(where + " deve ser um objeto");
    }
    for (const auto& [key, value] : j.items()) {
        bool known = false;
        for (auto a : allowed) {
            known = known || key == a;
        }
        if (!known) {
            failReportTemplate("chave \"" + key + "\" desconhecida em " + where);
        }
    }
}

template <typename T>
void get(const json& j, const char* key, T& out, const std::string& where) {
    auto it = j.find(key);
    if (it == j.end()) {
        return;
    }
    try {
        out = it->get<T>();
    } catch (const json::exception&) {
        failReportTemplate("valor de \"" + std::string(key) + "\" inválido em " + where);
    }
}

std::uint32_t parseColor(const json& j, const std::string& where) {
    if (j.is_number_unsigned()) {
        return j.get<std::uint32_t>();
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() == 7 && s[0] == '#') {
            try {
                return static_cast<std::uint32_t>(std::stoul(s.substr(1), nullptr, 16));
            } catch (const std::exception&) {
            }
        }
    }
    failReportTemplate("cor inválida em " + where + " (use \"#RRGGBB\")");
}

std::string fontFamily(const std::string& name, const std::string& where) {
    // One fixed family keeps layouts the same on every machine.
    static const std::pair<const char*, const char*> families[] = {
        {"liberation sans", "Liberation Sans"}, {"sans", "Liberation Sans"},
        {"arial", "Liberation Sans"},           {"helvetica", "Liberation Sans"},
        {"liberation serif", "Liberation Serif"}, {"serif", "Liberation Serif"},
        {"times new roman", "Liberation Serif"},  {"liberation mono", "Liberation Mono"},
        {"mono", "Liberation Mono"},              {"courier new", "Liberation Mono"},
    };
    const std::string lower = asciiLower(trim(name));
    for (const auto& [alias, family] : families) {
        if (lower == alias) {
            return family;
        }
    }
    failReportTemplate("fonte \"" + name + "\" não suportada em " + where);
}

Font parseFont(const json& j, Font font, const std::string& where) {
    checkKeys(j, {"family", "size", "bold", "italic", "underline"}, where);
    std::string family = font.family;
    get(j, "family", family, where);
    font.family = fontFamily(family, where);
    get(j, "size", font.size, where);
    get(j, "bold", font.bold, where);
    get(j, "italic", font.italic, where);
    get(j, "underline", font.underline, where);
    if (font.size <= 0) {
        failReportTemplate("tamanho de fonte inválido em " + where);
    }
    return font;
}

Frame parseFrame(const json& j, const std::string& where) {
    Frame f;
    auto sides = [&](const json& s) {
        if (s.is_string() && s.get<std::string>() == "all") {
            f.left = f.top = f.right = f.bottom = true;
            return;
        }
        if (!s.is_array()) {
            failReportTemplate("moldura inválida em " + where);
        }
        for (const auto& side : s) {
            const std::string v = side.is_string() ? side.get<std::string>() : "";
            if (v == "left") f.left = true;
            else if (v == "top") f.top = true;
            else if (v == "right") f.right = true;
            else if (v == "bottom") f.bottom = true;
            else failReportTemplate("lado de moldura \"" + v + "\" inválido em " + where);
        }
    };
    if (j.is_object()) {
        checkKeys(j, {"sides", "width"}, where + ".frame");
        sides(j.value("sides", json("all")));
        get(j, "width", f.width, where);
    } else {
        sides(j);
    }
    return f;
}

template <typename E, std::size_t N>
E parseEnum(const json& j, const std::pair<const char*, E> (&table)[N], const char* what, const std::string& where) {
    const std::string v = j.is_string() ? j.get<std::string>() : "";
    for (const auto& [name, value] : table) {
        if (iequals(v, name)) {
            return value;
        }
    }
    failReportTemplate(std::string(what) + " \"" + v + "\" inválido em " + where);
}

constexpr std::pair<const char*, ObjectKind> objectKinds[] = {
    {"Memo", ObjectKind::Memo},       {"Picture", ObjectKind::Picture}, {"Barcode", ObjectKind::Barcode},
    {"QRCode", ObjectKind::QRCode},   {"Line", ObjectKind::Line},       {"Rect", ObjectKind::Rect},
};
constexpr std::pair<const char*, BarcodeKind> barcodeKinds[] = {
    {"Code128", BarcodeKind::Code128}, {"Code128C", BarcodeKind::Code128C}, {"Code39", BarcodeKind::Code39},
    {"EAN13", BarcodeKind::EAN13},     {"UPCE", BarcodeKind::UPCE},         {"I2of5", BarcodeKind::Interleaved2of5},
};
constexpr std::pair<const char*, HAlign> hAligns[] = {
    {"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}, {"justify", HAlign::Justify}};
constexpr std::pair<const char*, VAlign> vAligns[] = {
    {"top", VAlign::Top}, {"center", VAlign::Center}, {"bottom", VAlign::Bottom}};
constexpr std::pair<const char*, BandKind> bandKinds[] = {
    {"ReportTitle", BandKind::ReportTitle}, {"PageHeader", BandKind::PageHeader},
    {"PageFooter", BandKind::PageFooter},   {"ReportSummary", BandKind::ReportSummary},
    {"MasterData", BandKind::MasterData},   {"DetailData", BandKind::DetailData},
    {"Header", BandKind::Header},           {"Footer", BandKind::Footer},
    {"GroupHeader", BandKind::GroupHeader}, {"GroupFooter", BandKind::GroupFooter},
    {"Child", BandKind::Child},
};
constexpr std::pair<const char*, FieldType> fieldTypes[] = {
    {"Integer", FieldType::Integer},   {"Text", FieldType::Text},     {"DateTime", FieldType::DateTime},
    {"Currency", FieldType::Currency}, {"Double", FieldType::Double}, {"Memo", FieldType::Memo},
    {"Boolean", FieldType::Boolean},   {"Blob", FieldType::Blob},
};

ReportObject parseObject(const json& j, const std::string& parent) {
    ReportObject o;
    std::string where = parent + ".objects";
    get(j, "name", o.name, where);
    if (!o.name.empty()) {
        where = "\"" + o.name + "\"";
    }
    checkKeys(j,
              {"type", "name", "left", "top", "width", "height", "visible", "visibleIf", "text", "html", "wordWrap",
               "stretch", "align", "valign", "font", "color", "fill", "frame", "padding", "numberFormat",
               "dateFormat", "file", "keepAspect", "kind", "expression", "showText", "level", "quietZone",
               "lineWidth", "overlay"},
              where);
    o.kind = parseEnum(j.value("type", json("")), objectKinds, "tipo de objeto", where);
    get(j, "left", o.left, where);
    get(j, "top", o.top, where);
    get(j, "width", o.width, where);
    get(j, "height", o.height, where);
    get(j, "visible", o.visible, where);
    get(j, "visibleIf", o.visibleIf, where);
    get(j, "text", o.text, where);
    get(j, "html", o.html, where);
    get(j, "wordWrap", o.wordWrap, where);
    get(j, "stretch", o.stretch, where);
    get(j, "overlay", o.overlay, where);
    if (j.contains("align")) o.align = parseEnum(j["align"], hAligns, "alinhamento", where);
    if (j.contains("valign")) o.valign = parseEnum(j["valign"], vAligns, "alinhamento vertical", where);
    if (j.contains("font")) o.font = parseFont(j["font"], o.font, where + ".font");
    if (j.contains("color")) o.color = parseColor(j["color"], where);
    if (j.contains("fill")) o.fill = parseColor(j["fill"], where);
    if (j.contains("frame")) o.frame = parseFrame(j["frame"], where);
    get(j, "padding", o.padding, where);
    get(j, "numberFormat", o.numberFormat, where);
    get(j, "dateFormat", o.dateFormat, where);
    get(j, "file", o.file, where);
    get(j, "keepAspect", o.keepAspect, where);
    if (j.contains("kind")) o.barcode = parseEnum(j["kind"], barcodeKinds, "tipo de código de barras", where);
    get(j, "expression", o.expression, where);
    get(j, "showText", o.showText, where);
    std::string level(1, o.qrLevel);
    get(j, "level", level, where);
    if (level.size() != 1 || std::string_view("LMQH").find(level[0]) == std::string_view::npos) {
        failReportTemplate("nível de correção do QR \"" + level + "\" inválido em " + where + " (L, M, Q ou H)");
    }
    o.qrLevel = level[0];
    get(j, "quietZone", o.quietZone, where);
    get(j, "lineWidth", o.lineWidth, where);
    if ((o.width < 0 || o.height < 0) && o.kind != ObjectKind::Line) {
        failReportTemplate("tamanho negativo em " + where);
    }
    return o;
}

Band parseBand(const json& j, const std::string& parent, std::optional<BandKind> forced = std::nullopt);

void parseOptionalBand(const json& j, const char* key, std::vector<Band>& out, const std::string& where,
                       BandKind kind) {
    auto it = j.find(key);
    if (it != j.end()) {
        out.push_back(parseBand(*it, where + "." + key, kind));
    }
}

Band parseBand(const json& j, const std::string& parent, std::optional<BandKind> forced) {
    Band b;
    std::string where = parent;
    get(j, "name", b.name, where);
    if (!b.name.empty()) {
        where = "\"" + b.name + "\"";
    }
    checkKeys(j,
              {"type", "name", "height", "visible", "visibleIf", "allowSplit", "startNewPage", "objects", "child",
               "printOnFirstPage", "printOnOtherPages", "dataset", "rowCount", "printIfEmpty", "masterFields", "columns", "columnWidth",
               "columnGap", "header", "reprintHeader", "footer", "groups", "details"},
              where);
    if (forced) {
        b.kind = *forced;
        if (j.contains("type") && parseEnum(j["type"], bandKinds, "tipo de banda", where) != *forced) {
            failReportTemplate("tipo de banda não confere em " + where);
        }
    } else {
        b.kind = parseEnum(j.value("type", json("")), bandKinds, "tipo de banda", where);
    }
    get(j, "height", b.height, where);
    get(j, "visible", b.visible, where);
    get(j, "visibleIf", b.visibleIf, where);
    get(j, "allowSplit", b.allowSplit, where);
    get(j, "startNewPage", b.startNewPage, where);
    get(j, "printOnFirstPage", b.printOnFirstPage, where);
    get(j, "printOnOtherPages", b.printOnOtherPages, where);
    get(j, "dataset", b.dataset, where);
    get(j, "rowCount", b.rowCount, where);
    get(j, "printIfEmpty", b.printIfEmpty, where);
    get(j, "columns", b.columns, where);
    get(j, "columnWidth", b.columnWidth, where);
    get(j, "columnGap", b.columnGap, where);
    get(j, "reprintHeader", b.reprintHeader, where);
    if (b.columns < 1) {
        failReportTemplate("número de colunas inválido em " + where);
    }
    if (auto it = j.find("objects"); it != j.end()) {
        if (!it->is_array()) failReportTemplate("\"objects\" deve ser uma lista em " + where);
        for (const auto& o : *it) b.objects.push_back(parseObject(o, where));
    }
    parseOptionalBand(j, "child", b.child, where, BandKind::Child);
    parseOptionalBand(j, "header", b.header, where, BandKind::Header);
    parseOptionalBand(j, "footer", b.footer, where, BandKind::Footer);
    if (auto it = j.find("groups"); it != j.end()) {
        for (const auto& g : *it) {
            checkKeys(g, {"condition", "header", "footer"}, where + ".groups");
            Band::Group group;
            get(g, "condition", group.condition, where);
            if (trim(group.condition).empty()) failReportTemplate("grupo sem condição em " + where);
            parseOptionalBand(g, "header", group.header, where, BandKind::GroupHeader);
            parseOptionalBand(g, "footer", group.footer, where, BandKind::GroupFooter);
            b.groups.push_back(std::move(group));
        }
    }
    if (auto it = j.find("details"); it != j.end()) {
        for (const auto& d : *it) b.details.push_back(parseBand(d, where + ".details", BandKind::DetailData));
    }
    const bool data = b.kind == BandKind::MasterData || b.kind == BandKind::DetailData;
    if (!data && (!b.dataset.empty() || !b.groups.empty() || !b.details.empty() || !b.header.empty() ||
                  !b.footer.empty() || b.columns != 1)) {
        failReportTemplate("só bandas de dados têm conjunto de dados, grupos, detalhes, cabeçalho, rodapé ou colunas (" + where +
             ")");
    }
    return b;
}

} // namespace

namespace {

// Detail bands carry masterFields at any depth; they are pulled out of the
// JSON before the band is parsed and put back on the parsed bands by path.
void readMasterFields(json& j, Band& band);

void readBandTree(json& j, Band& band) {
    if (auto it = j.find("details"); it != j.end() && it->is_array()) {
        for (std::size_t i = 0; i < it->size() && i < band.details.size(); ++i) {
            readMasterFields((*it)[i], band.details[i]);
        }
    }
}

void readMasterFields(json& j, Band& band) {
    if (auto it = j.find("masterFields"); it != j.end()) {
        if (!it->is_object()) failReportTemplate("\"masterFields\" deve ser um objeto em \"" + band.name + "\"");
        for (const auto& [detail, master] : it->items()) {
            if (!master.is_string()) failReportTemplate("\"masterFields\" inválido em \"" + band.name + "\"");
            band.masterFields.emplace_back(detail, master.get<std::string>());
        }
    }
    readBandTree(j, band);
}

void stripMasterFields(json& j) {
    if (!j.is_object()) return;
    j.erase("masterFields");
    if (auto it = j.find("details"); it != j.end() && it->is_array()) {
        for (auto& d : *it) stripMasterFields(d);
    }
}

} // namespace

ReportTemplate ReportTemplate::fromJson(std::string_view text) {
    json root;
    if (trimmedView(text).substr(0, 1) == "<") {
        failReportTemplate("o texto é XML (um modelo do FastReport?); os modelos do Quorvel são JSON");
    }
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {
        failReportTemplate(std::string("JSON ilegível: ") + e.what());
    }
    checkKeys(root, {"name", "pages", "variables", "datasets"}, "o modelo");
    ReportTemplate t;
    get(root, "name", t.name, "o modelo");
    auto pagesIt = root.find("pages");
    if (pagesIt == root.end() || !pagesIt->is_array() || pagesIt->empty()) {
        failReportTemplate("o modelo não tem páginas");
    }
    for (const auto& pj : *pagesIt) {
        Page p;
        std::string where = "página";
        get(pj, "name", p.name, where);
        where = "página \"" + p.name + "\"";
        checkKeys(pj, {"name", "width", "height", "orientation", "endless", "margins", "columns", "columnGap", "bands"},
                  where);
        get(pj, "columns", p.columns, where);
        get(pj, "columnGap", p.columnGap, where);
        if (p.columns < 1) failReportTemplate("número de colunas inválido em " + where);
        get(pj, "width", p.width, where);
        get(pj, "height", p.height, where);
        std::string orientation = "portrait";
        get(pj, "orientation", orientation, where);
        if (orientation != "portrait" && orientation != "landscape") failReportTemplate("orientação inválida em " + where);
        p.landscape = orientation == "landscape";
        get(pj, "endless", p.endless, where);
        if (auto m = pj.find("margins"); m != pj.end()) {
            checkKeys(*m, {"left", "top", "right", "bottom"}, where + ".margins");
            get(*m, "left", p.margins.left, where);
            get(*m, "top", p.margins.top, where);
            get(*m, "right", p.margins.right, where);
            get(*m, "bottom", p.margins.bottom, where);
        }
        if (p.width <= 0 || (p.height <= 0 && !p.endless)) failReportTemplate("tamanho de papel inválido em " + where);
        if (auto b = pj.find("bands"); b != pj.end()) {
            for (const auto& bj : *b) {
                json stripped = bj;
                stripMasterFields(stripped);
                Band band = parseBand(stripped, where);
                json original = bj;
                readBandTree(original, band);
                p.bands.push_back(std::move(band));
            }
        }
        t.pages.push_back(std::move(p));
    }
    if (auto it = root.find("variables"); it != root.end()) {
        for (const auto& [name, value] : it->items()) {
            if (!value.is_string()) failReportTemplate("variável \"" + name + "\" deve ser uma expressão em texto");
            t.variables.emplace_back(name, value.get<std::string>());
        }
    }
    if (auto it = root.find("datasets"); it != root.end()) {
        for (const auto& [name, fields] : it->items()) {
            DatasetSchema schema{name, {}};
            for (const auto& [fieldName, type] : fields.items()) {
                FieldDef def;
                def.name = fieldName;
                def.type = parseEnum(type, fieldTypes, "tipo de campo", "\"" + name + "\"");
                schema.fields.push_back(def);
            }
            t.datasets.push_back(std::move(schema));
        }
    }
    return t;
}

ReportTemplate ReportTemplate::fromFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw ReportError(ReportError::Kind::TemplateMissing,
                          "Arquivo de modelo \"" + path.string() + "\" não encontrado.");
    }
    std::ostringstream text;
    text << in.rdbuf();
    ReportTemplate t = fromJson(text.str());
    t.folder = path.parent_path();
    return t;
}

bool ReportTemplate::propertyIsPath(std::string_view property) {
    return asciiUpper(right(trim(property), 4)) == ".FR3";
}

ReportTemplate ReportTemplate::fromProperty(std::string_view property) {
    const std::string value = trim(property);
    if (value.empty()) {
        throw ReportError(ReportError::Kind::TemplateNotAssigned, "Modelo de relatório não assinalado.");
    }
    if (!propertyIsPath(value)) {
        return fromJson(value);
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(value, ec)) {
        throw ReportError(ReportError::Kind::TemplateMissing, "Arquivo de modelo \"" + value + "\" não encontrado.");
    }
    return fromFile(value);
}

namespace {

template <typename F>
Band* walkBands(std::vector<Band>& bands, const F& match) {
    for (auto& b : bands) {
        if (match(b)) return &b;
        for (auto* list : {&b.child, &b.header, &b.footer, &b.details}) {
            if (Band* found = walkBands(*list, match)) return found;
        }
        for (auto& g : b.groups) {
            if (Band* found = walkBands(g.header, match)) return found;
            if (Band* found = walkBands(g.footer, match)) return found;
        }
    }
    return nullptr;
}

} // namespace

ReportObject* ReportTemplate::findObject(std::string_view wanted) {
    ReportObject* result = nullptr;
    for (auto& p : pages) {
        walkBands(p.bands, [&](Band& b) {
            for (auto& o : b.objects) {
                if (iequals(o.name, wanted)) {
                    result = &o;
                    return true;
                }
            }
            return false;
        });
        if (result) break;
    }
    return result;
}

std::vector<ReportObject*> ReportTemplate::objects() {
    std::vector<ReportObject*> all;
    for (auto& p : pages) {
        walkBands(p.bands, [&](Band& b) {
            for (auto& o : b.objects) all.push_back(&o);
            return false;
        });
    }
    return all;
}

Band* ReportTemplate::findBand(std::string_view wanted) {
    for (auto& p : pages) {
        if (Band* b = walkBands(p.bands, [&](Band& band) { return iequals(band.name, wanted); })) return b;
    }
    return nullptr;
}

Page* ReportTemplate::findPage(std::string_view wanted) {
    for (auto& p : pages) {
        if (iequals(p.name, wanted)) return &p;
    }
    return nullptr;
}

const DatasetSchema* ReportTemplate::findSchema(std::string_view wanted) const {
    for (const auto& s : datasets) {
        if (iequals(s.name, wanted)) return &s;
    }
    return nullptr;
}

} // namespace qv::report
