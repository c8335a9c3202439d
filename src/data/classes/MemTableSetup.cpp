#include "data/classes/MemTableSetup.h"

#include <optional>
#include <string_view>

#include "data/catalog/DefBancoDados.h"
#include "data/classes/ClassDescriptor.h"
#include "platform/Text.h"
#include "platform/dataset/BlobFields.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetError.h"

namespace qv {

const char* const MsgDefinicaoTabelaEmBranco =
    "Definição de Tabela desativada! Definição de banco da dados em branco. O Sistema será fechado!";

namespace {

struct TypeEntry {
    std::string_view catalogName;
    std::optional<FieldType> type; // nullopt: no table field
};

constexpr TypeEntry TypeTable[] = {
    {"Integer", FieldType::Integer},   {"String", FieldType::Text},       {"DateTime", FieldType::DateTime},
    {"Currency", FieldType::Currency}, {"Double", FieldType::Double},     {"Memo", FieldType::Memo},
    {"Boolean", FieldType::Boolean},   {"CheckItem", FieldType::Boolean}, {"Blob", FieldType::Blob},
    {"ImagemAuxiliar", std::nullopt},
};

} // namespace

FieldBuildResult definirCampos(const std::vector<CatalogFieldSpec>& campos, Dataset& table) {
    FieldBuildResult result;
    if (campos.empty()) {
        result.messages.emplace_back(MsgDefinicaoTabelaEmBranco);
        return result;
    }
    for (const CatalogFieldSpec& campo : campos) {
        const TypeEntry* entry = nullptr;
        for (const TypeEntry& e : TypeTable) {
            if (e.catalogName == campo.tipoCampo) {
                entry = &e;
            }
        }
        if (entry == nullptr) {
            result.messages.push_back("DefinirCampoMemTable em DmBase não definido : Tipo = " +
                                      campo.tipoCampo + "   Campo : " + campo.nomeNaClasse);
            continue;
        }
        if (!entry->type) {
            continue;
        }
        const std::string name = memberName(campo.nomeNaClasse);
        if (table.fieldIndex(name) >= 0) {
            continue; // already there (a table rebuilt with the same catalog)
        }
        table.addField(
            FieldDef{name, *entry->type, *entry->type == FieldType::Text ? campo.tamanhoDado : 0, {}});
    }
    result.ok = true;
    return result;
}

FieldBuildResult DefinirCampoMemTable(int tabela, Dataset& table) {
    if (tabela == 0) {
        return {};
    }
    std::vector<CatalogFieldSpec> campos;
    for (const DefCampo& campo : DefBancoDados(tabela).ListaCampos()) {
        campos.push_back({campo.NomeNaClasse, campo.TipoCampo, campo.TamanhoDado});
    }
    return definirCampos(campos, table);
}

void AjusteTabelaBuscar(Dataset& table) {
    table.open();
    if (table.isEmpty()) {
        table.insert();
    } else {
        AjusteCamposBlob(table);
    }
}

bool AjusteCamposBlob(Dataset& table) {
    return decodeBlobFields(table);
}

} // namespace qv
