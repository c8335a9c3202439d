#include "data/catalog/DefCampo.h"

#include <algorithm>
#include <utility>
#include <vector>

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

std::string LegendaCampo(std::string_view nome) {
    // Words of the name: "NomeVendedor" → Nome, Vendedor; "operador_NFCe" →
    // operador, NFCe (a run of capitals stays one word).
    std::vector<std::string> palavras;
    std::string atual;
    auto fechar = [&] {
        if (!atual.empty())
            palavras.push_back(atual);
        atual.clear();
    };
    for (std::size_t i = 0; i < nome.size(); ++i) {
        const char c = nome[i];
        if (c == '_' || c == ' ') {
            fechar();
            continue;
        }
        const bool maiuscula = c >= 'A' && c <= 'Z';
        const bool anteriorMinuscula = !atual.empty() && atual.back() >= 'a' && atual.back() <= 'z';
        if (maiuscula && anteriorMinuscula)
            fechar();
        atual += c;
    }
    fechar();
    static const std::pair<const char*, const char*> acentos[] = {
        {"referencia", "Referência"}, {"descricao", "Descrição"}, {"codigo", "Código"},  {"numero", "Número"},
        {"situacao", "Situação"},     {"ultima", "Última"},       {"alteracao", "Alteração"}, {"razao", "Razão"},
        {"endereco", "Endereço"},     {"preco", "Preço"},         {"operacao", "Operação"}, {"municipio", "Município"},
        {"usuario", "Usuário"},       {"inscricao", "Inscrição"}, {"emissao", "Emissão"},   {"observacao", "Observação"},
        {"permissao", "Permissão"},   {"titulo", "Título"},       {"padrao", "Padrão"},
        {"serie", "Série"},           {"fabricacao", "Fabricação"},
    };
    bool codigoDe = false;
    if (palavras.size() > 1 && palavras.back() == "Ref") {
        palavras.pop_back(); // "VendedorRef": the seller's code
        codigoDe = true;
    }
    std::string out = codigoDe ? "Cód." : "";
    for (std::string p : palavras) {
        const std::string minuscula = text::asciiLower(p);
        for (const auto& [sem, com] : acentos)
            if (minuscula == sem)
                p = com;
        if (p.size() > 1 && p[1] >= 'a' && p[1] <= 'z' && p[0] >= 'a' && p[0] <= 'z')
            p[0] = static_cast<char>(p[0] - 'a' + 'A');
        out += (out.empty() ? "" : " ") + p;
    }
    return out;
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
