#include "data/catalog/DefBancoDados.h"

#include <algorithm>
#include <vector>

#include "data/catalog/CatalogSecrets.h"
#include "data/catalog/CatalogTableGroups.h"
#include "data/catalog/TabelaIni.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

namespace qv {

namespace {

std::vector<DefTabela> collectTables() {
    std::vector<DefTabela> all;
    for (auto group : {catalog_tables::parties(), catalog_tables::products(), catalog_tables::records(),
                       catalog_tables::finance(), catalog_tables::system()}) {
        all.insert(all.end(), group.begin(), group.end());
    }
    std::sort(all.begin(), all.end(),
              [](const DefTabela& a, const DefTabela& b) { return a.DefDbTabela < b.DefDbTabela; });
    return all;
}

const std::vector<DefTabela>& registry() {
    static const std::vector<DefTabela> tables = collectTables();
    return tables;
}

} // namespace

DefBancoDados::DefBancoDados(int tabela, std::string_view janela, std::string_view edicao)
    : tabela_(tabela), janela_(janela) {
    declare(edicao);
    if (!janela_.empty()) {
        applyLayout(loadTabelaIni());
    }
}

DefBancoDados::DefBancoDados(int tabela, std::string_view janela, const IniFile& layout, std::string_view edicao)
    : tabela_(tabela), janela_(janela) {
    declare(edicao);
    if (!janela_.empty()) {
        applyLayout(layout);
    }
}

std::span<const DefTabela> DefBancoDados::ListaTabelas() {
    return registry();
}

const DefTabela* DefBancoDados::tabela(int id) {
    const auto& all = registry();
    auto it = std::lower_bound(all.begin(), all.end(), id,
                               [](const DefTabela& t, int v) { return t.DefDbTabela < v; });
    return (it != all.end() && it->DefDbTabela == id) ? &*it : nullptr;
}

const DefCampo* DefBancoDados::campo(std::string_view nomeCampo) const {
    for (const auto& c : campos_) {
        if (text::iequals(c.NomeCampo, nomeCampo)) {
            return &c;
        }
    }
    return nullptr;
}

void DefBancoDados::declare(std::string_view edicao) {
    const DefTabela* t = tabela(tabela_);
    if (t == nullptr) {
        return;
    }
    campos_.reserve(t->Campos.size());
    for (const auto& row : t->Campos) {
        DefCampo& c = campos_.emplace_back(NovoCampo(row, edicao));
        if (isCatalogSecret(tabela_, c.NomeCampo)) {
            c.Secret = true;
            c.ApresentaGrid = false;
        }
        // A second-line declaration makes the items two lines high even when
        // the field itself is not shown.
        if (!c.PrimeiraLinhaGrid) {
            linhas_ = 2;
        }
    }
}

void DefBancoDados::applyLayout(const IniFile& layout) {
    const std::string section = tabelaIniSection(janela_, tabela_);
    for (std::size_t i = 0; i < campos_.size(); ++i) {
        DefCampo& c = campos_[i];
        c.Posicao = tabelaIniValue(layout, section, c.NomeCampo);
        const int w = tabelaIniValue(layout, section, tabelaIniWidthKey(c.NomeCampo));
        c.TamanhoApresenta = w >= 1 ? w : std::min(c.TamanhoCampo, 30);
        if (c.Posicao == 0) {
            c.Posicao = static_cast<int>(i) + 1;
        }
    }
    std::stable_sort(campos_.begin(), campos_.end(),
                     [](const DefCampo& a, const DefCampo& b) { return a.Posicao < b.Posicao; });
}

} // namespace qv
