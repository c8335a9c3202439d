#include "backend/EntityDescriptor.h"

#include "platform/Text.h"

namespace qv::backend {

FieldType fieldTypeFromName(std::string_view name)
{
    static const std::pair<std::string_view, FieldType> names[] = {
        {"Integer", FieldType::Integer},   {"String", FieldType::String},     {"DateTime", FieldType::DateTime},
        {"Currency", FieldType::Currency}, {"Double", FieldType::Double},     {"Memo", FieldType::Memo},
        {"Boolean", FieldType::Boolean},   {"CheckItem", FieldType::CheckItem}, {"Blob", FieldType::Blob},
        {"ImagemAuxiliar", FieldType::ImagemAuxiliar},
    };
    for (const auto& [n, t] : names)
        if (text::iequals(n, name))
            return t;
    return FieldType::String;
}

const FieldDescriptor* EntityDescriptor::field(std::string_view name) const
{
    for (const auto& f : fields)
        if (text::iequals(f.name, name))
            return &f;
    return nullptr;
}

void EntityRegistry::add(EntityDescriptor descriptor, const std::vector<std::string>& resources)
{
    auto shared = std::make_shared<const EntityDescriptor>(std::move(descriptor));
    tables_[text::asciiLower(shared->table)] = shared;
    resources_[text::asciiLower(shared->table)] = shared;
    for (const auto& r : resources)
        resources_[text::asciiLower(r)] = shared;
}

void EntityRegistry::alias(std::string_view resource, std::string_view table)
{
    if (auto it = tables_.find(text::asciiLower(table)); it != tables_.end())
        resources_[text::asciiLower(resource)] = it->second;
}

const EntityDescriptor* EntityRegistry::byResource(std::string_view resource) const
{
    auto it = resources_.find(text::asciiLower(resource));
    return it == resources_.end() ? nullptr : it->second.get();
}

const EntityDescriptor* EntityRegistry::byTable(std::string_view table) const
{
    auto it = tables_.find(text::asciiLower(table));
    return it == tables_.end() ? nullptr : it->second.get();
}

} // namespace qv::backend
