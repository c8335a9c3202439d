#pragma once

#include <string>
#include <string_view>

#include "data/catalog/CatalogFieldRow.h"
#include "data/catalog/CatalogFieldType.h"
#include "data/catalog/DefFont.h"

namespace qv {

// One field of a built catalog table.
struct DefCampo {
    int Posicao = 0;              // 1-based display position; 0 without a window
    std::string Cabecalho;        // column header; never empty
    std::string NomeCampo;        // catalog name; key in Tabela.ini
    std::string TipoCampo;        // type name, e.g. "String"
    CatalogFieldType Tipo = CatalogFieldType::String;
    std::string ValorInicial;     // declared initial value ("now", "ativo"); carried only
    int TamanhoCampo = 0;         // nominal width in characters
    int TamanhoDado = 0;          // declared size: the length of a String field
    int TamanhoApresenta = 0;     // display width in character units; 0 without a window
    bool ApresentaGrid = false;   // shown as a list column
    bool PrimeiraLinhaGrid = true;
    std::string NomeNaClasse;     // name in data objects and edit-control names
    bool CampoVirtual = false;
    DefFont DFont;
    // Password, token or key: never a list column nor a local copy.
    bool Secret = false;

    int LinhaGrid() const { return PrimeiraLinhaGrid ? 1 : 2; }
    // NomeNaClasse with its first letter in lower case: the name of the
    // in-memory field, the local cache column and the JSON member.
    std::string nomeDataset() const;
};

// The field constructor: header fallback, widths and font from one declaration.
// `edicao` is the program's two-letter edition code.
DefCampo NovoCampo(const CatalogFieldRow& row, std::string_view edicao);
// The title a list shows for a column without a header of its own (whose
// Cabecalho is its field name), from that name:
// words split at capitals and "_", accents of the common words, "…Ref" as
// the code ("VendedorRef" → "Cód. Vendedor").
std::string LegendaCampo(std::string_view nome);

// The font a declaration names.
DefFont catalogFont(CatalogFont font);

} // namespace qv
