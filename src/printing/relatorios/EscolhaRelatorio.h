#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/classes/entidades/TClassEmitirRelatorio.h"

namespace qv {

class Dataset;

// The report chooser's rules, without a screen: sections and favourites,
// the tables a definition filters on, the filter definitions of a panel and
// the conditions a request carries.

// One report definition as the chooser lists it.
struct DefinicaoRelatorio {
    std::int32_t Referencia = 0;
    std::string Descricao;
    std::string SubSessao;
    std::string TabelasFiltro;
    bool Personalizado = false;
    bool Favorito = false;
};
std::vector<DefinicaoRelatorio> LerDefinicoesRelatorio(Dataset& tabela);

// Favourites live in the per-user Configuracao.ini.
extern const char* const kSecaoFavoritos; // "RELATORIO FAVORITO"
bool RelatorioFavorito(std::int32_t referencia);
void GravarRelatorioFavorito(std::int32_t referencia, bool favorito);
bool HaFavoritoMarcado();
void GravarMarcado(bool algum);

// "Todos", "Favoritos", then each sub-section in order of first appearance.
std::vector<std::string> ItensSessao(const std::vector<DefinicaoRelatorio>& defs);
// The list: favourites read from the INI (MARCADO written back), sorted by
// description, only references above 0, only favourites when asked.
std::vector<DefinicaoRelatorio> ItensLista(std::vector<DefinicaoRelatorio> defs, bool soFavoritos);
// A section's name as the definitions request carries it ("ç" "!*", "á" "!,").
std::string SessaoNoPedido(std::string_view texto);
// The "sessao=…&" part of the definitions request for the box's item.
std::string FiltroSessao(int indice, std::string_view texto);

// One item of TabelasFiltro: the table and the alias prefix ("P." or "").
struct TabelaFiltro {
    std::string texto;
    std::string tabela;
    std::string prefixo;
};
// The first two non-blank items; further ones are not used.
std::vector<TabelaFiltro> TabelasDoFiltro(std::string_view TabelasFiltro);

// The id of the produced file to download.
std::int32_t IdArquivoRelatorio(std::int32_t referencia, bool csv, bool personalizado);

// One filter definition of a report table.
struct DefinicaoFiltro {
    std::string Descricao;
    int NumeroFiltro = 0;
    std::string campoTabela;
    std::string tabela;
    std::string Tipo;
    std::string Texto1, Texto2;
    std::string Filtro1, Filtro2;
    std::string PadraoFiltro;
    std::string Funcao;
    std::string FuncaoOpcoes;
};
std::vector<DefinicaoFiltro> LerDefinicoesFiltro(Dataset& tabela);
// A single row with an empty lookup table: the panel has no filters.
bool PainelSemFiltros(const std::vector<DefinicaoFiltro>& defs);
// The descriptions of filter 1 (with a field) or of filter 2.
std::vector<std::string> CamposDoFiltro(const std::vector<DefinicaoFiltro>& defs, int filtro);
// The definition named by a chooser's text (case ignored, prefix match).
const DefinicaoFiltro* LocalizarDefinicao(const std::vector<DefinicaoFiltro>& defs, std::string_view texto);

// What the user set in one filter's fields.
struct ValorFiltro {
    enum class Campo { Nenhum, Texto, Datas, Radio, Combo };
    Campo campo = Campo::Nenhum;
    std::string texto;        // text edit or the combo's selected text
    bool primeiro = true;     // the first radio button
    std::string inicio, fim;  // dates as yyyy-mm-dd
};
// The condition of one filter; none for a text left blank.
std::optional<TClassEmitirRelatorioFiltroTabela> CondicaoFiltro(const DefinicaoFiltro& def,
                                                                const TabelaFiltro& tabela,
                                                                const ValorFiltro& valor);

} // namespace qv
