#pragma once

#include <cstdint>

namespace qv {

// Bits of DefFont::Style.
enum FontStyle : unsigned {
    FontStyleBold = 1u << 0,
    FontStyleItalic = 1u << 1,
    FontStyleUnderline = 1u << 2,
    FontStyleStrikeOut = 1u << 3,
};

// Font of a list column's text.
struct DefFont {
    static constexpr std::uint32_t Black = 0xFF000000;
    static constexpr std::uint32_t Blue = 0xFF0000FF;
    static constexpr std::uint32_t Green = 0xFF008000;
    static constexpr std::uint32_t Red = 0xFFFF0000;

    int Size = -1;                 // below 1: keep the list's own size
    std::uint32_t Color = Black;   // ARGB
    unsigned Style = 0;            // FontStyle bits

    bool bold() const { return (Style & FontStyleBold) != 0; }
    friend bool operator==(const DefFont&, const DefFont&) = default;
};

} // namespace qv
