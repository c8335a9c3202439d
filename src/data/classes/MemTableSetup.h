#pragma once

#include <string>
#include <vector>

namespace qv {

class Dataset;

// One catalog field as the table building needs it.
struct CatalogFieldSpec {
    std::string nomeNaClasse; // dataset field name once its first letter is lower-cased
    std::string tipoCampo;    // one of the catalog's type names
    int tamanhoDado = 0;
};

struct FieldBuildResult {
    bool ok = false;
    // Texts for the message dialog, without a kind prefix (internal messages).
    std::vector<std::string> messages;
};

extern const char* const MsgDefinicaoTabelaEmBranco;

// Adds one field per catalog field, in catalog order: "Integer" → Integer,
// "String" → Text of `tamanhoDado`, "DateTime", "Currency", "Double",
// "Memo", "Boolean" and "CheckItem" → Boolean, "Blob"; "ImagemAuxiliar" gets
// no field. Another type name is reported and skipped. An empty list gives
// false with the "blank definition" message.
FieldBuildResult definirCampos(const std::vector<CatalogFieldSpec>& campos, Dataset& table);

// Builds the fields of `table` from catalog table `tabela` (see
// definirCampos). Table id 0 gives false at once. The original also formed a
// per-module field identifier from the slot and a suffix; names alone are
// unique here, so neither is needed.
FieldBuildResult DefinirCampoMemTable(int tabela, Dataset& table);

// After every read: a table with rows gets its blob fields decoded; an empty
// one gets one blank row in insert state, so bound screens find a current row.
void AjusteTabelaBuscar(Dataset& table);
// Decodes the Base64 text of every blob field; false when any value fails.
bool AjusteCamposBlob(Dataset& table);

} // namespace qv
