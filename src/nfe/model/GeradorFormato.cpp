#include "nfe/model/GeradorFormato.h"

#include "nfe/model/Auxiliar.h"
#include "platform/Text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace qv::nfe::detail {
namespace {

using TGeradorFormato = TfisTipoCampo;

double arredondarParaPar(double d) {
    const double piso = std::floor(d);
    const double resto = d - piso;
    if (resto > 0.5 || (resto == 0.5 && std::fmod(piso, 2.0) != 0.0))
        return piso + 1;
    return piso;
}

std::optional<std::int64_t> inteiro(const TGeradorValor& valor, std::int64_t minimo, std::int64_t maximo) {
    struct Visitante {
        std::optional<double> operator()(std::monostate) const { return std::nullopt; }
        // Text and 64-bit values are handled before the visit.
        std::optional<double> operator()(const std::string&) const { return std::nullopt; }
        std::optional<double> operator()(std::string_view) const { return std::nullopt; }
        std::optional<double> operator()(std::int32_t i) const { return i; }
        std::optional<double> operator()(std::int64_t) const { return std::nullopt; }
        std::optional<double> operator()(double d) const {
            if (!std::isfinite(d))
                return std::nullopt;
            return arredondarParaPar(d);
        }
        std::optional<double> operator()(Currency c) const {
            return static_cast<double>(c.roundHalfEven(0).raw() / Currency::Scale);
        }
        std::optional<double> operator()(DateTime d) const {
            return static_cast<double>(d.milliseconds() / DateTime::MsPerDay);
        }
        std::optional<double> operator()(bool b) const { return b ? 1 : 0; }
    };
    if (const auto* i = std::get_if<std::int64_t>(&valor.variante()))
        return *i >= minimo && *i <= maximo ? std::optional<std::int64_t>(*i) : std::nullopt;
    if (const auto s = valor.textoDireto()) {
        const std::string_view t = text::trimmedView(*s);
        std::int64_t v = 0;
        const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
        if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || v < minimo || v > maximo)
            return std::nullopt;
        return v;
    }
    const auto d = std::visit(Visitante{}, valor.variante());
    if (!d || *d < static_cast<double>(minimo) || *d > static_cast<double>(maximo))
        return std::nullopt;
    return static_cast<std::int64_t>(*d);
}

// A decimal value: amounts stay exact, everything else is a double.
struct Numero {
    bool ehCurrency = false;
    Currency c;
    double d = 0;
    bool zero() const { return ehCurrency ? c.isZero() : d == 0; }
};

std::optional<Numero> numeroGeradorFormato(const TGeradorValor& valor) {
    const auto& v = valor.variante();
    Numero n;
    if (const auto* c = std::get_if<Currency>(&v)) {
        n.ehCurrency = true;
        n.c = *c;
        return n;
    }
    if (const auto* i = std::get_if<std::int32_t>(&v)) {
        n.ehCurrency = true;
        n.c = Currency::fromUnits(*i);
        return n;
    }
    if (const auto* i = std::get_if<std::int64_t>(&v)) {
        n.d = static_cast<double>(*i);
        return n;
    }
    if (const auto* d = std::get_if<double>(&v)) {
        if (!std::isfinite(*d))
            return std::nullopt;
        n.d = *d;
        return n;
    }
    if (const auto s = valor.textoDireto()) {
        const std::string_view t = text::trimmedView(*s);
        const auto r = std::from_chars(t.data(), t.data() + t.size(), n.d, std::chars_format::fixed);
        if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(n.d))
            return std::nullopt;
        return n;
    }
    if (const auto* dt = std::get_if<DateTime>(&v)) {
        n.d = dt->toDays();
        return n;
    }
    if (const auto* b = std::get_if<bool>(&v)) {
        n.ehCurrency = true;
        n.c = Currency::fromUnits(*b ? 1 : 0);
        return n;
    }
    return std::nullopt;
}

// Numbers are formatted straight into the field's buffer: this runs for
// every amount of every item.
template <typename I> void acrescentarInteiro(std::string& b, I v) {
    char t[24];
    const auto r = std::to_chars(t, t + sizeof t, v);
    b.append(t, r.ptr);
}

// The amount to 0..4 decimals, half away from zero (as Currency::toPointString).
void acrescentarValor(std::string& b, std::int64_t bruto, int casas) {
    std::int64_t unidade = 1;
    for (int k = casas; k < 4; ++k)
        unidade *= 10;
    std::int64_t q = bruto / unidade;
    const std::int64_t r = bruto % unidade;
    const std::int64_t resto = r < 0 ? -r : r;
    if (resto >= unidade - resto && resto != 0)
        q += bruto < 0 ? -1 : 1;
    const std::uint64_t mag = q < 0 ? 0 - static_cast<std::uint64_t>(q) : static_cast<std::uint64_t>(q);
    std::uint64_t div = 1;
    for (int k = 0; k < casas; ++k)
        div *= 10;
    if (q < 0)
        b += '-';
    acrescentarInteiro(b, mag / div);
    if (casas > 0) {
        b += '.';
        char t[24];
        const auto fim = std::to_chars(t, t + sizeof t, mag % div).ptr;
        b.append(static_cast<std::size_t>(casas) - static_cast<std::size_t>(fim - t), '0');
        b.append(t, fim);
    }
}

void decimal(std::string& b, const Numero& n, int casas, const TGeradorOpcoes& opcoes) {
    if (opcoes.SuprimirDecimais) {
        if (n.ehCurrency && n.c.raw() % Currency::Scale == 0) {
            acrescentarInteiro(b, n.c.raw() / Currency::Scale);
            return;
        }
        if (!n.ehCurrency && n.d == std::trunc(n.d) && std::fabs(n.d) < 1e18) {
            acrescentarInteiro(b, static_cast<std::int64_t>(n.d));
            return;
        }
    }
    const std::size_t inicio = b.size();
    if (n.ehCurrency) {
        acrescentarValor(b, n.c.raw(), casas <= 4 ? casas : 4);
        if (casas > 4)
            b.append(static_cast<std::size_t>(casas - 4), '0');
    } else {
        char buf[400];
        const auto r = std::to_chars(buf, buf + sizeof buf, n.d, std::chars_format::fixed, casas);
        b.append(buf, r.ptr);
    }
    // No sign on a value that rounds to zero.
    if (b.size() > inicio && b[inicio] == '-' && b.find_first_of("123456789", inicio) == std::string::npos)
        b.erase(inicio, 1);
    if (opcoes.DecimalChar != '.')
        for (std::size_t k = inicio; k < b.size(); ++k)
            if (b[k] == '.')
                b[k] = opcoes.DecimalChar;
}

int casasDecimais(TGeradorFormato tipo) {
    switch (tipo) {
    case TGeradorFormato::tcDe1:
        return 1;
    case TGeradorFormato::tcDe2:
        return 2;
    case TGeradorFormato::tcDe3:
        return 3;
    case TGeradorFormato::tcDe4:
        return 4;
    case TGeradorFormato::tcDe5:
        return 5;
    case TGeradorFormato::tcDe6:
        return 6;
    case TGeradorFormato::tcDe8:
        return 8;
    case TGeradorFormato::tcDe10:
        return 10;
    default:
        return -1;
    }
}

DateTime dataDe(const TGeradorValor& valor) {
    const auto& v = valor.variante();
    if (const auto* d = std::get_if<DateTime>(&v))
        return *d;
    if (const auto* d = std::get_if<double>(&v))
        return std::isfinite(*d) ? DateTime::fromDays(*d) : DateTime();
    if (const auto* i = std::get_if<std::int32_t>(&v))
        return DateTime::fromDays(*i);
    return DateTime();
}

// The number with zeros on the left up to `largura` characters.
void acrescentarComZeros(std::string& b, int v, std::size_t largura) {
    char t[16];
    const auto fim = std::to_chars(t, t + sizeof t, v).ptr;
    const auto n = static_cast<std::size_t>(fim - t);
    if (n < largura)
        b.append(largura - n, '0');
    b.append(t, fim);
}

// Zeros on the left of the buffer's text up to `min` characters.
void preencherZeros(std::string& b, int min) {
    if (min <= 0)
        return;
    const std::size_t n = text::length(b);
    if (n < static_cast<std::size_t>(min))
        b.insert(0, static_cast<std::size_t>(min) - n, '0');
}

} // namespace

CampoFormatado FormatarCampo(TfisTipoCampo tipo, const TGeradorValor& valor, int& min, int& max,
                             int ocorrencias, const TGeradorOpcoes& opcoes, std::string& buffer) {
    CampoFormatado f;
    buffer.clear();
    // Text values are used where they are; anything else is first written as text.
    auto texto = [&]() -> std::string_view {
        if (const auto s = valor.textoDireto())
            return *s;
        buffer = valor.texto();
        return buffer;
    };
    switch (tipo) {
    case TGeradorFormato::tcStr:
        f.conteudo = text::trimmedView(texto());
        f.vazio = f.conteudo.empty();
        break;
    case TGeradorFormato::tcStrOrig:
        f.conteudo = texto();
        f.vazio = f.conteudo.empty();
        break;
    case TGeradorFormato::tcNumStr:
        f.conteudo = text::trimmedView(texto());
        f.vazio = f.conteudo.empty();
        if (!f.vazio && min > 0 && text::length(f.conteudo) < static_cast<std::size_t>(min)) {
            std::string preenchido(f.conteudo);
            preencherZeros(preenchido, min);
            buffer = std::move(preenchido);
            f.conteudo = buffer;
        }
        break;
    case TGeradorFormato::tcEsp:
        f.conteudo = text::trimmedView(texto());
        f.vazio = f.conteudo.empty();
        f.invalido = !TextoNumerico(f.conteudo);
        break;
    case TGeradorFormato::tcInt:
    case TGeradorFormato::tcInt64: {
        const auto i = tipo == TGeradorFormato::tcInt ? inteiro(valor, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max())
                                        : inteiro(valor, std::numeric_limits<std::int64_t>::min(),
                                                  std::numeric_limits<std::int64_t>::max());
        acrescentarInteiro(buffer, i.value_or(0));
        preencherZeros(buffer, min);
        f.conteudo = buffer;
        f.vazio = i.value_or(0) == 0 && ocorrencias == 0;
        break;
    }
    case TGeradorFormato::tcDat:
    case TGeradorFormato::tcDatCFe:
    case TGeradorFormato::tcDatVcto:
    case TGeradorFormato::tcDatHor:
    case TGeradorFormato::tcDatHorCFe:
    case TGeradorFormato::tcHor:
    case TGeradorFormato::tcHorCFe: {
        const DateTime d = dataDe(valor);
        const DateParts p = d.parts();
        const bool semHora = p.hour == 0 && p.minute == 0 && p.second == 0;
        f.vazio = (tipo == TGeradorFormato::tcHor || tipo == TGeradorFormato::tcHorCFe) ? semHora : d.datePart().isZero();
        if (f.vazio)
            break;
        auto& b = buffer;
        const auto ano = [&] { acrescentarComZeros(b, p.year, 4); };
        const auto mes = [&] { acrescentarComZeros(b, p.month, 2); };
        const auto dia = [&] { acrescentarComZeros(b, p.day, 2); };
        const auto hora = [&](const char* sep) {
            acrescentarComZeros(b, p.hour, 2);
            b += sep;
            acrescentarComZeros(b, p.minute, 2);
            b += sep;
            acrescentarComZeros(b, p.second, 2);
        };
        switch (tipo) {
        case TGeradorFormato::tcDat:
            ano(), b += '-', mes(), b += '-', dia();
            break;
        case TGeradorFormato::tcDatCFe:
            ano(), mes(), dia();
            break;
        case TGeradorFormato::tcDatVcto:
            dia(), b += '/', mes(), b += '/', ano();
            break;
        case TGeradorFormato::tcDatHor:
            ano(), b += '-', mes(), b += '-', dia(), b += 'T', hora(":");
            break;
        case TGeradorFormato::tcDatHorCFe:
            ano(), mes(), dia(), hora("");
            break;
        case TGeradorFormato::tcHor:
            hora(":");
            break;
        default:
            hora("");
            break;
        }
        f.conteudo = buffer;
        break;
    }
    case TGeradorFormato::tcBoolStr: {
        const auto& v = valor.variante();
        bool b = false;
        if (const auto* x = std::get_if<bool>(&v))
            b = *x;
        else if (const auto n = numeroGeradorFormato(valor))
            b = !n->zero();
        else if (const auto s = valor.textoDireto())
            b = text::iequals(text::trimmedView(*s), "true");
        f.conteudo = b ? "true" : "false";
        break;
    }
    case TGeradorFormato::tcDe1:
    case TGeradorFormato::tcDe2:
    case TGeradorFormato::tcDe3:
    case TGeradorFormato::tcDe4:
    case TGeradorFormato::tcDe5:
    case TGeradorFormato::tcDe6:
    case TGeradorFormato::tcDe8:
    case TGeradorFormato::tcDe10: {
        if (!opcoes.SuprimirDecimais) {
            ++min;
            ++max;
        }
        const auto n = numeroGeradorFormato(valor);
        if (n)
            decimal(buffer, *n, casasDecimais(tipo), opcoes);
        else
            buffer = "0.00";
        f.vazio = (!n || n->zero()) && ocorrencias == 0;
        preencherZeros(buffer, min);
        f.conteudo = buffer;
        break;
    }
    case TGeradorFormato::tcDe7:
    case TGeradorFormato::tcDatBol:
        break; // no formatting rule
    }
    return f;
}

} // namespace qv::nfe::detail
