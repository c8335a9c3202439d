#include "data/catalog/DefCampo.h"

#include <algorithm>

#include "platform/Text.h"

namespace qv {

std::string DefCampo::nomeDataset() const {
    std::string out = NomeNaClasse;
    if (!out.empty() && out[0] >= 'A' && out[0] <= 'Z') {
        out[0] = static_cast<char>(out[0] - 'A' + 'a');
    }
    return out;
}

DefFont catalogFont(CatalogFont font) {
    switch (font) {
    case CatalogFont::Default:
        break;
    case CatalogFont::Blue:
        return DefFont{-1, DefFont::Blue, 0};
    case CatalogFont::Red:
        return DefFont{-1, DefFont::Red, 0};
    case CatalogFont::GreenBold:
        return DefFont{-1, DefFont::Green, FontStyleBold};
    case CatalogFont::GreenBold18:
        return DefFont{18, DefFont::Green, FontStyleBold};
    }
    return DefFont{};
}

DefCampo NovoCampo(const CatalogFieldRow& row, std::string_view edicao) {
    DefCampo c;
    c.NomeCampo = std::string(row.nomeCampo);
    c.Tipo = row.tipo;
    c.TipoCampo = std::string(catalogFieldTypeName(row.tipo));
    c.ValorInicial = std::string(row.valorInicial);
    c.TamanhoDado = row.tamanho;
    // The width grows to the header actually passed in: an empty header adds
    // nothing even though the name is shown in its place.
    const int headerLength = static_cast<int>(text::length(row.cabecalho));
    c.TamanhoCampo = std::max({row.tamanho, headerLength, 10});
    c.Cabecalho = row.cabecalho.empty() ? c.NomeCampo : std::string(row.cabecalho);
    c.NomeNaClasse = row.nomeNaClasse.empty() ? c.NomeCampo : std::string(row.nomeNaClasse);
    c.CampoVirtual = row.declaracao == FieldDeclaration::Virtual;
    c.DFont = catalogFont(row.fonte);
    switch (row.lista) {
    case ListPlacement::Line1:
        c.ApresentaGrid = true;
        c.PrimeiraLinhaGrid = true;
        break;
    case ListPlacement::Line2:
        c.ApresentaGrid = true;
        c.PrimeiraLinhaGrid = false;
        break;
    case ListPlacement::Hidden:
        c.ApresentaGrid = false;
        c.PrimeiraLinhaGrid = true;
        break;
    case ListPlacement::HiddenLine2:
        c.ApresentaGrid = false;
        c.PrimeiraLinhaGrid = false;
        break;
    case ListPlacement::Line1NotInHV:
        c.ApresentaGrid = edicao != "HV";
        c.PrimeiraLinhaGrid = true;
        break;
    }
    return c;
}

} // namespace qv
