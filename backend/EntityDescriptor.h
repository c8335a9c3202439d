#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv::backend {

// The catalog's field types, as the server stores and answers them.
enum class FieldType { Integer, String, DateTime, Currency, Double, Memo, Boolean, CheckItem, Blob, ImagemAuxiliar };

// "Integer", "String", … as the catalog spells them; String for an unknown name.
FieldType fieldTypeFromName(std::string_view name);

struct FieldDescriptor {
    std::string name; // the reply member: NomeNaClasse with a lower-case first letter
    FieldType type = FieldType::String;
    int size = 0;
};

// What the generic store needs to know of one table.
struct EntityDescriptor {
    int tableId = 0;
    std::string table; // storage name, the catalog's table name
    std::vector<FieldDescriptor> fields;

    // Case-insensitive lookup by member name.
    const FieldDescriptor* field(std::string_view name) const;
};

// Descriptors by resource name (case-insensitive). Several resources may
// share one table (a read resource and its write resource).
class EntityRegistry {
public:
    // Registers the table under its own name and the given resource names.
    void add(EntityDescriptor descriptor, const std::vector<std::string>& resources = {});
    void alias(std::string_view resource, std::string_view table);
    const EntityDescriptor* byResource(std::string_view resource) const;
    const EntityDescriptor* byTable(std::string_view table) const;
    std::size_t size() const { return tables_.size(); }

private:
    std::map<std::string, std::shared_ptr<const EntityDescriptor>> tables_;    // lower-case table name
    std::map<std::string, std::shared_ptr<const EntityDescriptor>> resources_; // lower-case resource
};

// Every table of the shared catalog, plus the server's own filter tables,
// under their table names and the resource names the programs use.
EntityRegistry builtinEntities();

} // namespace qv::backend
