/*
 * Turns the vehicle, weapon and freight codes of an NF-e item into the Portuguese texts printed on
 * the DANFE. Two kinds of table feed it: numeric codes go through a search of code and text pairs,
 * while enumerations index an array by ordinal. The two also differ on a miss. A searched code
 * comes back with a "not defined" text after it, whereas an ordinal beyond its array gives an
 * empty string. Callers therefore get no exception for an unlisted value.
 */
#include "nfe/model/ConversaoNFe.h"

#include <array>
#include <cstddef>

namespace qv::nfe {
namespace {

// Pairs a numeric code with its full printed text, number included. The view points at a string
// literal, so it stays valid for the whole run.
struct Descricao {
    int codigo;
    std::string_view texto;
};

// Linear search that returns the address of the text inside the table. The tables have static
// storage, so the pointer outlives the call. The first equal code wins, so a duplicate added
// further down would never be found.
template <std::size_t N> const std::string_view* procurar(int codigo, const Descricao (&tabela)[N]) {
    for (const auto& d : tabela)
        if (d.codigo == codigo)
            return &d.texto;
    // Null tells a miss apart from a found text; callers must test it before dereferencing.
    return nullptr;
}

// Looks a text up by enumerator ordinal. The bound check matters because an enum with a byte
// behind it can hold values outside its members: 255 against a table of 3 gives an empty string
// instead of a read past the end.
template <std::size_t N>
std::string porOrdinalConversaoNFeDescricao(std::size_t i, const std::array<std::string_view, N>& textos) {
    return i < N ? std::string(textos[i]) : std::string();
}

// Codes jump from 4 to 9, which is why this is searched by code and not indexed: 9 sits at
// position 5.
constexpr Descricao restricoes[] = {{0, "0-NÃO HÁ"},
                                    {1, "1-ALIENAÇÃO FIDUCIÁRIA"},
                                    {2, "2-RESERVA DE DOMICÍLIO"},
                                    {3, "3-RESERVA DE DOMÍNIO"},
                                    {4, "4-PENHOR DE VEÍCULOS"},
                                    {9, "9-OUTRAS"}};

// Has no entry for 0, and the colour lookup relies on that: text that is not a number reads as 0
// and must miss.
constexpr Descricao cores[] = {
    {1, "01-AMARELO"}, {2, "02-AZUL"},    {3, "03-BEGE"},      {4, "04-BRANCA"},
    {5, "05-CINZA"},   {6, "06-DOURADA"}, {7, "07-GRENÁ"},     {8, "08-LARANJA"},
    {9, "09-MARROM"},  {10, "10-PRATA"},  {11, "11-PRETA"},    {12, "12-ROSA"},
    {13, "13-ROXA"},   {14, "14-VERDE"},  {15, "15-VERMELHA"}, {16, "16-FANTASIA"}};

constexpr Descricao especies[] = {{1, "01-PASSAGEIRO"}, {2, "02-CARGA"},  {3, "03-MISTO"},
                                  {4, "04-CORRIDA"},    {5, "05-TRAÇÃO"}, {6, "06-ESPECIAL"},
                                  {7, "07-COLEÇÃO"}};

constexpr Descricao tipos[] = {{1, "01-BICICLETA"},
                               {2, "02-CICLOMOTOR"},
                               {3, "03-MOTONETA"},
                               {4, "04-MOTOCICLETA"},
                               {5, "05-TRICICLO"},
                               {6, "06-AUTOMÓVEL"},
                               {7, "07-MICROONIBUS"},
                               {8, "08-ONIBUS"},
                               {9, "09-BONDE"},
                               {10, "10-REBOQUE"},
                               {11, "11-SEMI-REBOQUE"},
                               {12, "12-CHARRETE"},
                               {13, "13-CAMIONETA"},
                               {14, "14-CAMINHÃO"},
                               {15, "15-CARROÇA"},
                               {16, "16-CARRO DE MÃO"},
                               {17, "17-CAMINHÃO TRATOR"},
                               {18, "18-TRATOR DE RODAS"},
                               {19, "19-TRATOR DE ESTEIRAS"},
                               {20, "20-TRATOR MISTO"},
                               {21, "21-QUADRICICLO"},
                               {22, "22-CHASSI/PLATAFORMA"},
                               {23, "23-CAMINHONETE"},
                               {24, "24-SIDE-CAR"},
                               {25, "25-UTILITÁRIO"},
                               {26, "26-MOTOR-CASA"}};

// Like the colours, it starts at 1, so that a fuel code that cannot be read as a number finds
// nothing.
constexpr Descricao combustiveis[] = {{1, "01-ÁLCOOL"},
                                      {2, "02-GASOLINA"},
                                      {3, "03-DIESEL"},
                                      {4, "04-GASOGÊNIO"},
                                      {5, "05-GÁS METANO"},
                                      {6, "06-ELETRICO/F INTERNA"},
                                      {7, "07-ELETRICO/F EXTERNA"},
                                      {8, "08-GASOLINA/GNC"},
                                      {9, "09-ÁLCOOL/GNC"},
                                      {10, "10-DIESEL / GNC"},
                                      {11, "11-VIDE CAMPO OBSERVAÇÃO"},
                                      {12, "12-ÁLCOOL/GNV"},
                                      {13, "13-GASOLINA/GNV"},
                                      {14, "14-DIESEL/GNV"},
                                      {15, "15-GÁS NATURAL VEICULAR"},
                                      {16, "16-ÁLCOOL/GASOLINA"},
                                      {17, "17-GASOLINA/ÁLCOOL/GNV"},
                                      {18, "18-GASOLINA/ELÉTRICO"}};

// From here on position is the key: each text must stand at the ordinal of its enumerator, so
// reordering either side changes what is printed.
constexpr std::array<std::string_view, 3> condicoes = {"1-ACABADO", "2-INACABADO", "3-SEMI-ACABADO"};
// The leading digit is not the index: "0-OUTROS" is last, at ordinal 3.
constexpr std::array<std::string_view, 4> operacoes = {"1-VENDA CONCESSIONÁRIA", "2-FAT. DIRETO CONS. FINAL",
                                                       "3-VENDA DIRETA", "0-OUTROS"};
constexpr std::array<std::string_view, 2> armas = {"0-USO PERMITIDO", "1-USO RESTRITO"};
constexpr std::array<std::string_view, 6> fretesAntes400 = {
    "0 - EMITENTE", "1 - DEST/REM", "2 - TERCEIROS", "3 - PROP/REMT", "4 - PROP/DEST", "9 - SEM FRETE"};
constexpr std::array<std::string_view, 6> fretes400 = {"0 - REMETENTE", "1 - DESTINATARIO", "2 - TERCEIROS",
                                                       "3 - PROP/REMT", "4 - PROP/DEST",    "9 - SEM FRETE"};

} // namespace

std::string VeiculoRestricaoToDescricao(int tpRest) {
    if (auto d = procurar(tpRest, restricoes))
        return std::string(*d);
    // The code goes straight before the text with no separator: 5 gives "5NÃO DEFINIDO".
    return std::to_string(tpRest) + "NÃO DEFINIDO";
}

std::string VeiculoCorDENATRANToDescricao(std::string_view cCorDENATRAN) {
    // Comparing as integers makes "4" and "04" both find "04-BRANCA".
    if (auto d = procurar(TextoParaInteiro(cCorDENATRAN), cores))
        return std::string(*d);
    // Keeps the text as received, not the parsed number: "XX" reads as 0, misses, and gives "XXNÃO
    // DEFINIDA".
    return std::string(cCorDENATRAN) + "NÃO DEFINIDA";
}

std::string VeiculoCondicaoToDescricao(TfisCondicaoVeiculo valor) {
    return porOrdinalConversaoNFeDescricao(static_cast<std::size_t>(valor), condicoes);
}

// Matches exactly one upper-case letter, so "r" falls through to the last return. That fallback,
// unlike those of the coded lookups, does not echo the input.
std::string VeiculoVINToDescricao(std::string_view VIN) {
    if (VIN == "R")
        return "R-REMARCADO";
    if (VIN == "N")
        return "N-NORMAL";
    return "NÃO DEFINIDA";
}

std::string VeiculoEspecieToDescricao(int espVeic) {
    if (auto d = procurar(espVeic, especies))
        return std::string(*d);
    return std::to_string(espVeic) + "NÃO DEFINIDA";
}

std::string VeiculoTipoToDescricao(int tpVeic) {
    if (auto d = procurar(tpVeic, tipos))
        return std::string(*d);
    return std::to_string(tpVeic) + "NÃO DEFINIDO";
}

// Same path as the colour: parse, search, and on a miss print the original text, so "99" gives
// "99NÃO DEFINIDO".
std::string VeiculoCombustivelToDescricao(std::string_view tpComb) {
    if (auto d = procurar(TextoParaInteiro(tpComb), combustiveis))
        return std::string(*d);
    return std::string(tpComb) + "NÃO DEFINIDO";
}

std::string VeiculoTipoOperacaoToDescricao(TfisTipoOperacao valor) {
    return porOrdinalConversaoNFeDescricao(static_cast<std::size_t>(valor), operacoes);
}

std::string ArmaTipoToDescricao(TfisTipoArma valor) {
    return porOrdinalConversaoNFeDescricao(static_cast<std::size_t>(valor), armas);
}

std::string ModalidadeFreteToDescricao(TfisModalidadeFrete valor, TfisVersaoDF versao) {
    const auto i = static_cast<std::size_t>(valor);
    // The layout version picks the wording: ordinal 0 prints "0 - EMITENTE" up to 3.10 and "0 -
    // REMETENTE" in 4.00. With no default label, a version added to the enumeration gets an empty
    // text until it has a case here.
    switch (versao) {
    case TfisVersaoDF::ve200:
    case TfisVersaoDF::ve300:
    case TfisVersaoDF::ve310:
        return porOrdinalConversaoNFeDescricao(i, fretesAntes400);
    case TfisVersaoDF::ve400:
        return porOrdinalConversaoNFeDescricao(i, fretes400);
    }
    return {};
}

} // namespace qv::nfe
