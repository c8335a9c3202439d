/*
 * Turns enumeration members and state codes into the texts people read. The three description
 * converters share one helper that uses the member's ordinal as index into a constant table, so
 * each table must keep the order of its enumeration. The state lookup searches pairs of code and
 * abbreviation instead, because its codes have gaps. An unknown value gives the empty text, and
 * nothing is kept between calls.
 */
#include "nfe/model/Conversao.h"

#include <array>
#include <cstddef>

namespace qv::nfe {
namespace {

// A negative value cast to size_t becomes a huge index, so the single comparison with N catches
// both ends of the range before the table is read.
template <std::size_t N>
std::string porOrdinal(std::size_t i, const std::array<std::string_view, N>& textos) {
    return i < N ? std::string(textos[i]) : std::string();
}

constexpr std::array<std::string_view, 6> descIndicadorProcesso = {
    "SEFAZ", "JUSTIÇA FEDERAL", "JUSTIÇA ESTADUAL", "SECEX / RFB", "CONFAZ", "OUTROS"};

// Position is the only link to the member: a text inserted in the middle shifts the later ones to
// the wrong members. A list shorter than the declared size still compiles and leaves blank texts
// at the end.
constexpr std::array<std::string_view, 18> descFormaPagamento = {"Dinheiro",
                                                                 "Cheque",
                                                                 "Cartão de Crédito",
                                                                 "Cartão de Débito",
                                                                 "Crédito Loja",
                                                                 "Vale Alimentação",
                                                                 "Vale Refeição",
                                                                 "Vale Presente",
                                                                 "Vale Combustível",
                                                                 "Duplicata Mercantil",
                                                                 "Boleto Bancário",
                                                                 "Deposito Bancário",
                                                                 "Pagamento Instantâneo (PIX)",
                                                                 "Transferência Bancária",
                                                                 "Programa Fidelidade",
                                                                 "Sem Pagamento",
                                                                 "Regime Especial NFF",
                                                                 "Outro"};

constexpr std::array<std::string_view, 28> descBandeira = {
    "Visa",        "MasterCard", "AmericanExpress", "Sorocred",   "Diners Club", "Elo",    "Hipercard",
    "Aura",        "Cabal",      "Alelo",           "BanesCard",  "CalCard",     "Credz",  "Discover",
    "GoodCard",    "GreenCard",  "Hiper",           "JcB",        "Mais",        "MaxVan", "Policard",
    "RedeCompras", "Sodexo",     "ValeCard",        "Verocheque", "VR",          "Ticket", "Outros"};

struct UF {
    int codigo;
    std::string_view sigla;
};
// Searched by code from the start, so the order of the rows is free. The codes are unique, hence
// the first match is the only one.
constexpr UF estados[] = {
    {12, "AC"}, {27, "AL"}, {16, "AP"}, {13, "AM"}, {29, "BA"}, {23, "CE"}, {53, "DF"},
    {32, "ES"}, {52, "GO"}, {21, "MA"}, {51, "MT"}, {50, "MS"}, {31, "MG"}, {15, "PA"},
    {25, "PB"}, {41, "PR"}, {26, "PE"}, {22, "PI"}, {33, "RJ"}, {24, "RN"}, {43, "RS"},
    {11, "RO"}, {14, "RR"}, {42, "SC"}, {35, "SP"}, {28, "SE"}, {17, "TO"},
};

} // namespace

std::string IndicadorProcessoToDescricao(TfisIndicadorProcesso valor) {
    return porOrdinal(static_cast<std::size_t>(valor), descIndicadorProcesso);
}

// A blank but non-empty xPag, such as one space, still replaces the table text; only a zero-length
// one falls through to the lookup.
std::string FormaPagamentoToDescricao(TfisFormaPagamento valor, std::string_view xPag) {
    if (valor == TfisFormaPagamento::fpOutro && !xPag.empty())
        return std::string(xPag);
    return porOrdinal(static_cast<std::size_t>(valor), descFormaPagamento);
}

std::string BandeiraCartaoToDescricao(TfisBandeiraCartao valor) {
    return porOrdinal(static_cast<std::size_t>(valor), descBandeira);
}

// For example 35 stops at the row of "SP", while 99 matches no row and falls out of the loop.
std::string CodigoUFToUF(int codigo) {
    for (const auto& e : estados)
        if (e.codigo == codigo)
            return std::string(e.sigla);
    return {};
}

} // namespace qv::nfe
