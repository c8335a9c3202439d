#pragma once

#include "nfe/model/Enumerados.h"

#include <cstdint>
#include <string_view>

// One field of the NF-e layout as the writer passes it to the generator:
// tag, layout ID, type, sizes, occurrence and the description shown in
// alerts. The tables of the writer are lists of these, one per group, so
// they read line by line against the layout.
namespace qv::nfe {

// How a field's type and maximum follow the layout version.
enum class AjusteCampo : std::uint8_t {
    Nenhum,
    Percentual, // tcDe4 with maximum 7 from 3.10, tcDe2 with maximum 5 before
    Unitario    // tcDe10 from 2.00, tcDe4 before
};

// Names are views of literals, so no call measures them again.
struct Campo {
    std::string_view tag;
    std::string_view id;
    TfisTipoCampo tipo;
    short min;
    short max;
    short ocorrencias; // 1 mandatory, 0 optional
    std::string_view descricao;
    AjusteCampo ajuste = AjusteCampo::Nenhum;

    // The same field with another occurrence, layout ID or description.
    constexpr Campo obrigatorio(bool sim = true) const {
        Campo c = *this;
        c.ocorrencias = sim ? 1 : 0;
        return c;
    }
    constexpr Campo opcional() const { return obrigatorio(false); }
    constexpr Campo comId(std::string_view outroId) const {
        Campo c = *this;
        c.id = outroId;
        return c;
    }
    constexpr Campo comDescricao(std::string_view outra) const {
        Campo c = *this;
        c.descricao = outra;
        return c;
    }
    constexpr Campo comTamanho(short novoMin, short novoMax) const {
        Campo c = *this;
        c.min = novoMin;
        c.max = novoMax;
        return c;
    }
    constexpr Campo comTipo(TfisTipoCampo outro) const {
        Campo c = *this;
        c.tipo = outro;
        c.ajuste = AjusteCampo::Nenhum;
        return c;
    }
};

// Short formats shared by the tax and totals tables.
namespace formato {
using T = TfisTipoCampo;
constexpr Campo texto(const char* tag, const char* id, short min, short max, short occ, const char* d) {
    return {tag, id, T::tcStr, min, max, occ, d};
}
constexpr Campo C1(const char* tag, const char* id, short occ, const char* d) {
    return texto(tag, id, 1, 1, occ, d);
}
constexpr Campo C2(const char* tag, const char* id, short occ, const char* d) {
    return texto(tag, id, 2, 2, occ, d);
}
constexpr Campo C3(const char* tag, const char* id, short occ, const char* d) {
    return texto(tag, id, 3, 3, occ, d);
}
constexpr Campo M(const char* tag, const char* id, short occ, const char* d) {
    return texto(tag, id, 1, 2, occ, d);
}
constexpr Campo V(const char* tag, const char* id, short occ, const char* d) {
    return {tag, id, T::tcDe2, 1, 15, occ, d};
}
constexpr Campo V5(const char* tag, const char* id, short occ, const char* d) {
    return {tag, id, T::tcDe2, 1, 5, occ, d};
}
constexpr Campo D3(const char* tag, const char* id, short occ, const char* d) {
    return {tag, id, T::tcDe3, 1, 15, occ, d};
}
constexpr Campo Q(const char* tag, const char* id, short occ, const char* d) {
    return {tag, id, T::tcDe4, 1, 15, occ, d};
}
constexpr Campo Q5(const char* tag, const char* id, short occ, const char* d) {
    return {tag, id, T::tcDe4, 1, 5, occ, d};
}
constexpr Campo Q16(const char* tag, const char* id, short occ, const char* d) {
    return {tag, id, T::tcDe4, 1, 16, occ, d};
}
constexpr Campo P(const char* tag, const char* id, short occ, const char* d) {
    return {tag, id, T::tcDe4, 1, 7, occ, d, AjusteCampo::Percentual};
}
constexpr Campo inteiro(const char* tag, const char* id, short min, short max, short occ, const char* d) {
    return {tag, id, T::tcInt, min, max, occ, d};
}
constexpr Campo data(const char* tag, const char* id, short occ, const char* d) {
    return {tag, id, T::tcDat, 10, 10, occ, d};
}
} // namespace formato

} // namespace qv::nfe
