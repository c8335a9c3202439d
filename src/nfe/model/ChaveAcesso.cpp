#include "nfe/model/ChaveAcesso.h"

#include "platform/Text.h"

#include <sys/random.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <system_error>

namespace qv::nfe {
namespace {

std::uint64_t aleatorio64() {
    std::uint64_t v = 0;
    auto* p = reinterpret_cast<unsigned char*>(&v);
    std::size_t lidos = 0;
    while (lidos < sizeof v) {
        const ssize_t n = getrandom(p + lidos, sizeof v - lidos, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        lidos += static_cast<std::size_t>(n);
    }
    return v;
}

// Uniform in [0, limite) by rejection, without modulo bias.
std::uint64_t uniforme(std::uint64_t limite) {
    const std::uint64_t teto = UINT64_MAX - UINT64_MAX % limite;
    for (;;) {
        const std::uint64_t v = aleatorio64();
        if (v < teto)
            return v % limite;
    }
}

// Decimal digits padded with zeros to the width; a longer value keeps its first digits.
std::string campo(long long valor, std::size_t largura) {
    std::string s = std::to_string(valor);
    if (s.size() > largura)
        return s.substr(0, largura);
    return std::string(largura - s.size(), '0') + s;
}

std::string campoTexto(std::string s, std::size_t largura) {
    if (s.size() > largura)
        return s.substr(0, largura);
    return std::string(largura - s.size(), '0') + s;
}

int numeroChaveAcesso(std::string_view s) {
    if (!TextoNumerico(s))
        return 0;
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() ? v : 0;
}

long long potencia10(int n) {
    long long p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

bool CodigoNumericoPermitido(int codigo, int numeroEvitar, int digitos) {
    if (codigo == numeroEvitar)
        return false;
    if (digitos != 7 && digitos != 8)
        return true;
    const std::string s = campo(codigo, static_cast<std::size_t>(digitos));
    bool repetido = true;
    bool crescente = true;
    for (std::size_t i = 1; i < s.size(); ++i) {
        repetido = repetido && s[i] == s[0];
        crescente = crescente && s[i] == static_cast<char>('0' + (s[i - 1] - '0' + 1) % 10);
    }
    return !repetido && !crescente;
}

int SortearCodigoNumerico(int numeroEvitar, int digitos) {
    if (digitos < 1)
        digitos = 1;
    if (digitos > 9)
        digitos = 9;
    const auto limite = static_cast<std::uint64_t>(potencia10(digitos) - 1);
    for (;;) {
        const int codigo = static_cast<int>(uniforme(limite));
        if (CodigoNumericoPermitido(codigo, numeroEvitar, digitos))
            return codigo;
    }
}

std::string MontarChaveAcesso(int cUF, DateTime dataEmissao, std::string_view CNPJCPF, int serie,
                              int numeroNota, int tpEmis, int codigoNumerico, int modelo, int digitoSite) {
    if (codigoNumerico == 0 || codigoNumerico == -1)
        codigoNumerico = SortearCodigoNumerico(numeroNota, 8);
    else if (codigoNumerico < -1)
        codigoNumerico = 0;
    const DateParts p = dataEmissao.parts();
    std::string chave = campo(cUF, 2) + campo(p.year % 100, 2) + campo(p.month, 2) +
                        campoTexto(text::digitsOnly(CNPJCPF), 14) + campo(modelo, 2) + campo(serie, 3) +
                        campo(numeroNota, 9) + campo(tpEmis, 1);
    if (digitoSite >= 0 && digitoSite <= 9)
        chave += campo(digitoSite, 1) + campo(codigoNumerico, 7);
    else
        chave += campo(codigoNumerico, 8);
    int digito = 0;
    CalcularDigitoChave(digito, chave);
    return chave + static_cast<char>('0' + digito);
}

std::string FormatarChaveEmGrupos(std::string_view chave) {
    const std::string d = text::digitsOnly(chave);
    std::string r;
    for (std::size_t i = 0; i < d.size(); i += 4) {
        if (!r.empty())
            r += ' ';
        r += d.substr(i, 4);
    }
    return r;
}

std::string FormatarNumeroNota(std::string_view numeroNota) {
    std::string s = text::trim(numeroNota);
    s = s.size() > 9 ? s.substr(0, 9) : std::string(9 - s.size(), '0') + s;
    return s.substr(0, 3) + "." + s.substr(3, 3) + "." + s.substr(6, 3);
}

int ExtrairUFChave(std::string_view chave) {
    return numeroChaveAcesso(text::digitsOnly(chave).substr(0, 2));
}

int ExtrairCodigoNumericoChave(std::string_view chave) {
    const std::string d = text::digitsOnly(chave);
    const std::string modelo = ModeloDaChave(d);
    if (modelo == "59")
        return numeroChaveAcesso(text::copy(d, 38, 6));
    if (modelo == "62" || modelo == "66" || modelo == "99")
        return numeroChaveAcesso(text::copy(d, 37, 7));
    return numeroChaveAcesso(text::copy(d, 36, 8));
}

int ExtrairDigitoChave(std::string_view chave) {
    const std::string d = text::digitsOnly(chave);
    return d.empty() ? 0 : d.back() - '0';
}

} // namespace qv::nfe
