#include <cstdio>

#include "data/classes/DataObjectJson.h"
#include "data/classes/ObjectList.h"
#include "data/classes/TClassBase.h"
#include "platform/dataset/JsonDate.h"
#include "platform/dataset/NumberText.h"

namespace qv {

namespace {

void indent(std::string& out, int level) {
    out.append(static_cast<std::size_t>(level) * 4, ' ');
}

void writeString(std::string& out, std::string_view s) {
    out += '"';
    for (const char c : s) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void writeObject(std::string& out, const TClassBase& object, int level);

void writeList(std::string& out, const ObjectListBase& list, int level) {
    out += "{\n";
    indent(out, level + 1);
    out += "\"ownsObjects\": true,\n";
    indent(out, level + 1);
    out += "\"listHelper\": ";
    if (list.count() == 0) {
        out += "[]";
    } else {
        out += "[\n";
        for (std::size_t i = 0; i < list.count(); ++i) {
            if (i > 0) {
                out += ",\n";
            }
            indent(out, level + 2);
            writeObject(out, list.item(i), level + 2);
        }
        out += '\n';
        indent(out, level + 1);
        out += ']';
    }
    out += '\n';
    indent(out, level);
    out += '}';
}

void writeValue(std::string& out, const PropertyInfo& p, const TClassBase& o, int level) {
    switch (p.kind) {
    case PropertyKind::Text:
        writeString(out, p.value<std::string>(o));
        break;
    case PropertyKind::Integer:
        out += std::to_string(p.value<std::int32_t>(o));
        break;
    case PropertyKind::Int64:
        out += std::to_string(p.value<std::int64_t>(o));
        break;
    case PropertyKind::Currency:
        out += shortestDecimal(p.value<Currency>(o));
        break;
    case PropertyKind::Double:
        out += shortestDecimal(p.value<double>(o));
        break;
    case PropertyKind::Boolean:
        out += p.value<bool>(o) ? "true" : "false";
        break;
    case PropertyKind::DateTime:
        writeString(out, toJsonDate(p.value<DateTime>(o)));
        break;
    case PropertyKind::Enumeration: {
        const int v = p.getEnum(o);
        if (v >= 0 && static_cast<std::size_t>(v) < p.enumNames.size()) {
            writeString(out, p.enumNames[static_cast<std::size_t>(v)]);
        } else {
            writeString(out, std::to_string(v));
        }
        break;
    }
    case PropertyKind::Object: {
        const TClassBase* nested = p.getObject(o);
        if (nested == nullptr) {
            out += "null";
        } else {
            writeObject(out, *nested, level);
        }
        break;
    }
    case PropertyKind::List: {
        const ObjectListBase& list = p.list(const_cast<TClassBase&>(o));
        if (!list.isCreated()) {
            out += "null";
        } else {
            writeList(out, list, level);
        }
        break;
    }
    }
}

void writeObject(std::string& out, const TClassBase& object, int level) {
    const auto& properties = object.descriptor().properties;
    if (properties.empty()) {
        out += "{}";
        return;
    }
    out += "{\n";
    bool firstMember = true;
    for (const PropertyInfo& p : properties) {
        if (!firstMember) {
            out += ",\n";
        }
        firstMember = false;
        indent(out, level + 1);
        writeString(out, p.member);
        out += ": ";
        writeValue(out, p, object, level + 1);
    }
    out += '\n';
    indent(out, level);
    out += '}';
}

} // namespace

std::string toJson(const TClassBase& object) {
    std::string out;
    out.reserve(1024);
    writeObject(out, object, 0);
    return out;
}

} // namespace qv
