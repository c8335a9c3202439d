#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/Currency.h"
#include "platform/DateTime.h"

// Fixed-width records of the banks' CNAB files. Positions are numbered as
// the banks' manuals number them: from 1, first and last inclusive.
namespace qv::cnab {

// A value that does not fit its field, or a file that does not follow the
// layout: the message says which and where, in words for the user.
struct Recusa : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Text as the banks take it: ASCII upper case, accents dropped ("Ç" gives
// "C"), anything else outside letters, digits and common punctuation a space.
std::string textoArquivo(std::string_view utf8);

// One record being written, spaces until a field is set.
class Registro {
public:
    explicit Registro(std::size_t tamanho) : linha_(tamanho, ' ') {}

    // Left-aligned, cut to the field, spaces after.
    void alfa(int de, int ate, std::string_view texto);
    // Right-aligned digits, zeros before; a longer value is refused with
    // `oQue` named, never cut.
    void numero(int de, int ate, std::string_view digitos, std::string_view oQue);
    void numero(int de, int ate, std::int64_t n, std::string_view oQue);
    // A money value in cents (two implied decimals).
    void valor(int de, int ate, Currency c, std::string_view oQue);
    // DDMMAAAA or DDMMAA; a zero date is zeros.
    void data(int de, int ate, DateTime d);
    void zeros(int de, int ate);

    const std::string& texto() const { return linha_; }

private:
    void por(int de, int ate, const std::string& campo);
    std::string linha_;
};

// Reading one line of a bank's file; `numeroLinha` names it in messages.
class Leitura {
public:
    Leitura(std::string_view linha, int numeroLinha) : linha_(linha), numero_(numeroLinha) {}

    std::string_view campo(int de, int ate) const;
    std::string texto(int de, int ate) const; // trimmed
    std::int64_t numero(int de, int ate, std::string_view oQue) const;
    Currency valor(int de, int ate, std::string_view oQue) const;
    // DDMMAAAA or DDMMAA (years 00-79 are 2000-2079); zeros give a zero date.
    DateTime data(int de, int ate, std::string_view oQue) const;
    int linha() const { return numero_; }

private:
    [[noreturn]] void recusar(int de, int ate, std::string_view oQue) const;
    std::string_view linha_;
    int numero_;
};

} // namespace qv::cnab
