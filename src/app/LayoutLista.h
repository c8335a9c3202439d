#pragma once

#include "data/catalog/DefCampo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

enum class AlinhamentoObjeto { Inicio, Fim };

// One appearance object of the item layout after the layout ran.
struct ObjetoItem {
    std::string Nome; // "T01", "ImagemAuxiliar", "CheckItem", ...
    bool Visivel = false;
    int X = 0, Y = 0, Largura = 0, Altura = 0;
    AlinhamentoObjeto Alinhamento = AlinhamentoObjeto::Inicio;
    std::string Campo; // NomeNaClasse shown in it (text objects)
    std::string TipoCampo;
    int FonteTamanho = -1;
    std::uint32_t FonteCor = 0xFF000000;
    bool FonteNegrito = false, FonteItalico = false, FonteSublinhado = false, FonteRiscado = false;
};

// A header label, or the "Seleção" box that marks every item.
struct RotuloCabecalho {
    std::string Texto;
    int X = 0, Y = 0;
    bool CaixaSelecao = false;
    int Largura = 0; // room up to the next column's label
};

// A text column connected to its field.
struct ColunaConectada {
    std::string ObjetoTexto; // "T01" ...
    std::string Campo;       // NomeNaClasse
    std::string TipoCampo;
};

struct LayoutLista {
    int AlturaItem = 30;
    std::vector<ObjetoItem> Objetos; // same order as the design's objects
    std::vector<RotuloCabecalho> Cabecalho;
    std::vector<ColunaConectada> Colunas;
    int AlturaMinimaCabecalho = 0; // 55 when a second-line column has a header panel
    int LarguraLista = 0;          // the list's width after widening
    bool TemColunaCheck = false;   // a CheckItem field was placed
    bool Excedido = false;         // more fields than objects: walk stopped
};

// Name of the k-th text object (1-based): T01 ... T09, T10, T11 ...
std::string nomeObjetoTexto(int k);

// Lays out the objects of a list item for the fields of one table, in the
// fields' order. `objetos` are the item layout's object names in design
// order; `linhas` is the catalog's line count; `larguraAtual` the list's
// width before the layout; `comCabecalho` whether a header panel is given.
LayoutLista calcularLayoutLista(const std::vector<DefCampo>& campos, int linhas,
                                const std::vector<std::string>& objetos, int larguraAtual, bool comCabecalho);

// The objects of the main list of the list-and-edit form.
std::vector<std::string> objetosListagemPadrao();

} // namespace qv
