#include "data/classes/DataObjectRow.h"

#include "data/classes/TClassBase.h"
#include "platform/dataset/Dataset.h"

namespace qv {

void copyObjectToRow(const TClassBase& object, Dataset& dataset) {
    for (const PropertyInfo& p : object.descriptor().properties) {
        auto field = dataset.findField(p.member);
        if (!field) {
            continue;
        }
        switch (p.kind) {
        case PropertyKind::Text:
            field->setString(p.value<std::string>(object));
            break;
        case PropertyKind::Integer:
            field->setInteger(p.value<std::int32_t>(object));
            break;
        case PropertyKind::Int64:
            field->setInteger(p.value<std::int64_t>(object));
            break;
        case PropertyKind::Currency:
            field->setCurrency(p.value<Currency>(object));
            break;
        case PropertyKind::Double:
            field->setDouble(p.value<double>(object));
            break;
        case PropertyKind::Boolean:
            field->setBoolean(p.value<bool>(object));
            break;
        case PropertyKind::DateTime:
            field->setDateTime(p.value<DateTime>(object));
            break;
        case PropertyKind::Enumeration: {
            const int v = p.getEnum(object);
            if (v >= 0 && static_cast<std::size_t>(v) < p.enumNames.size()) {
                field->setString(p.enumNames[static_cast<std::size_t>(v)]);
            }
            break;
        }
        case PropertyKind::Object:
        case PropertyKind::List:
            break;
        }
    }
}

void copyRowToObject(Dataset& dataset, TClassBase& object) {
    for (const PropertyInfo& p : object.descriptor().properties) {
        auto field = dataset.findField(p.member);
        if (!field) {
            continue;
        }
        switch (p.kind) {
        case PropertyKind::Text:
            p.value<std::string>(object) = field->asString();
            break;
        case PropertyKind::Integer:
            p.value<std::int32_t>(object) = field->asInteger();
            break;
        case PropertyKind::Int64:
            p.value<std::int64_t>(object) = field->asLargeInt();
            break;
        case PropertyKind::Currency:
            p.value<Currency>(object) = field->asCurrency();
            break;
        case PropertyKind::Double:
            p.value<double>(object) = field->asDouble();
            break;
        case PropertyKind::Boolean:
            p.value<bool>(object) = field->asBoolean();
            break;
        case PropertyKind::DateTime:
            p.value<DateTime>(object) = field->asDateTime();
            break;
        case PropertyKind::Enumeration: {
            const std::string name = field->asString();
            for (std::size_t i = 0; i < p.enumNames.size(); ++i) {
                if (p.enumNames[i] == name) {
                    p.setEnum(object, static_cast<int>(i));
                }
            }
            break;
        }
        case PropertyKind::Object:
        case PropertyKind::List:
            break;
        }
    }
}

} // namespace qv
