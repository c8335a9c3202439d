#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/catalog/DefCampo.h"
#include "data/catalog/DefTabela.h"

namespace qv {

class IniFile;

// The edition code of the management program.
inline constexpr std::string_view kEdicaoPadrao = "QV";

// The fields of one catalog table, built on demand and immutable afterwards.
// Without a window name the fields keep their declaration order with no
// presentation data; with one, the user's layout in Tabela.ini orders and
// sizes them.
class DefBancoDados {
public:
    // Reads userFolder()/"Tabela.ini" once when a window name is given.
    explicit DefBancoDados(int tabela, std::string_view janela = {}, std::string_view edicao = kEdicaoPadrao);
    // Takes the layout from a document already in memory.
    DefBancoDados(int tabela, std::string_view janela, const IniFile& layout,
                  std::string_view edicao = kEdicaoPadrao);

    int Tabela() const { return tabela_; }
    const std::string& Janela() const { return janela_; }
    // Empty for an id that is not registered.
    const std::vector<DefCampo>& ListaCampos() const& { return campos_; }
    // From a temporary the list is moved out, so `for (auto& c : DefBancoDados(id).ListaCampos())` is safe.
    std::vector<DefCampo> ListaCampos() && { return std::move(campos_); }
    // 1, or 2 when any field was declared for the second list line.
    int Linhas() const { return linhas_; }
    // Case-insensitive lookup by NomeCampo; null when absent.
    const DefCampo* campo(std::string_view nomeCampo) const;

    // Every registered table, ascending by id.
    static std::span<const DefTabela> ListaTabelas();
    // The registered table with this id, or null.
    static const DefTabela* tabela(int id);

private:
    void declare(std::string_view edicao);
    void applyLayout(const IniFile& layout);

    int tabela_ = 0;
    std::string janela_;
    std::vector<DefCampo> campos_;
    int linhas_ = 1;
};

} // namespace qv
