#include "nfe/model/GeradorFormato.h"

#include "nfe/model/Auxiliar.h"
#include "platform/Text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace qv::nfe::detail {
namespace {

using T = TfisTipoCampo;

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
    if (const auto* s = std::get_if<std::string>(&valor.variante())) {
        const std::string t = text::trim(*s);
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

std::optional<Numero> numero(const TGeradorValor& valor) {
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
    if (const auto* s = std::get_if<std::string>(&v)) {
        const std::string t = text::trim(*s);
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

std::string semSinalSeZero(std::string s) {
    if (!s.empty() && s.front() == '-' && s.find_first_of("123456789") == std::string::npos)
        s.erase(0, 1);
    return s;
}

std::string decimal(const Numero& n, int casas, const TGeradorOpcoes& opcoes) {
    if (opcoes.SuprimirDecimais) {
        if (n.ehCurrency && n.c.raw() % Currency::Scale == 0)
            return std::to_string(n.c.raw() / Currency::Scale);
        if (!n.ehCurrency && n.d == std::trunc(n.d) && std::fabs(n.d) < 1e18)
            return std::to_string(static_cast<std::int64_t>(n.d));
    }
    std::string s;
    if (n.ehCurrency) {
        s = n.c.toPointString(casas <= 4 ? casas : 4);
        if (casas > 4)
            s += std::string(static_cast<std::size_t>(casas - 4), '0');
    } else {
        char buf[400];
        const auto r = std::to_chars(buf, buf + sizeof buf, n.d, std::chars_format::fixed, casas);
        s.assign(buf, r.ptr);
    }
    s = semSinalSeZero(std::move(s));
    if (opcoes.DecimalChar != '.')
        for (auto& ch : s)
            if (ch == '.')
                ch = opcoes.DecimalChar;
    return s;
}

int casasDecimais(T tipo) {
    switch (tipo) {
    case T::tcDe1:
        return 1;
    case T::tcDe2:
        return 2;
    case T::tcDe3:
        return 3;
    case T::tcDe4:
        return 4;
    case T::tcDe5:
        return 5;
    case T::tcDe6:
        return 6;
    case T::tcDe8:
        return 8;
    case T::tcDe10:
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

std::string dois(int v) {
    return text::padLeft(std::to_string(v), 2, '0');
}
std::string quatro(int v) {
    return text::padLeft(std::to_string(v), 4, '0');
}

std::string padZeros(const std::string& s, int min) {
    return min > 0 ? text::padLeft(s, static_cast<std::size_t>(min), '0') : s;
}

} // namespace

CampoFormatado FormatarCampo(TfisTipoCampo tipo, const TGeradorValor& valor, int& min, int& max,
                             int ocorrencias, const TGeradorOpcoes& opcoes) {
    CampoFormatado f;
    switch (tipo) {
    case T::tcStr:
        f.conteudo = text::trim(valor.texto());
        f.vazio = f.conteudo.empty();
        break;
    case T::tcStrOrig:
        f.conteudo = valor.texto();
        f.vazio = f.conteudo.empty();
        break;
    case T::tcNumStr:
        f.conteudo = text::trim(valor.texto());
        f.vazio = f.conteudo.empty();
        if (!f.vazio)
            f.conteudo = padZeros(f.conteudo, min);
        break;
    case T::tcEsp:
        f.conteudo = text::trim(valor.texto());
        f.vazio = f.conteudo.empty();
        f.invalido = !TextoNumerico(f.conteudo);
        break;
    case T::tcInt:
    case T::tcInt64: {
        const auto i = tipo == T::tcInt ? inteiro(valor, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max())
                                        : inteiro(valor, std::numeric_limits<std::int64_t>::min(),
                                                  std::numeric_limits<std::int64_t>::max());
        f.conteudo = padZeros(std::to_string(i.value_or(0)), min);
        f.vazio = i.value_or(0) == 0 && ocorrencias == 0;
        break;
    }
    case T::tcDat:
    case T::tcDatCFe:
    case T::tcDatVcto:
    case T::tcDatHor:
    case T::tcDatHorCFe:
    case T::tcHor:
    case T::tcHorCFe: {
        const DateTime d = dataDe(valor);
        const DateParts p = d.parts();
        const std::string a = quatro(p.year), m = dois(p.month), di = dois(p.day);
        const std::string h = dois(p.hour), mi = dois(p.minute), s = dois(p.second);
        switch (tipo) {
        case T::tcDat:
            f.conteudo = a + "-" + m + "-" + di;
            break;
        case T::tcDatCFe:
            f.conteudo = a + m + di;
            break;
        case T::tcDatVcto:
            f.conteudo = di + "/" + m + "/" + a;
            break;
        case T::tcDatHor:
            f.conteudo = a + "-" + m + "-" + di + "T" + h + ":" + mi + ":" + s;
            break;
        case T::tcDatHorCFe:
            f.conteudo = a + m + di + h + mi + s;
            break;
        case T::tcHor:
            f.conteudo = h + ":" + mi + ":" + s;
            break;
        default:
            f.conteudo = h + mi + s;
            break;
        }
        const bool semHora = p.hour == 0 && p.minute == 0 && p.second == 0;
        f.vazio = (tipo == T::tcHor || tipo == T::tcHorCFe) ? semHora : d.datePart().isZero();
        if (f.vazio)
            f.conteudo.clear();
        break;
    }
    case T::tcBoolStr: {
        const auto& v = valor.variante();
        bool b = false;
        if (const auto* x = std::get_if<bool>(&v))
            b = *x;
        else if (const auto n = numero(valor))
            b = !n->zero();
        else if (const auto* s = std::get_if<std::string>(&v))
            b = text::iequals(text::trim(*s), "true");
        f.conteudo = b ? "true" : "false";
        break;
    }
    case T::tcDe1:
    case T::tcDe2:
    case T::tcDe3:
    case T::tcDe4:
    case T::tcDe5:
    case T::tcDe6:
    case T::tcDe8:
    case T::tcDe10: {
        if (!opcoes.SuprimirDecimais) {
            ++min;
            ++max;
        }
        const auto n = numero(valor);
        f.conteudo = n ? decimal(*n, casasDecimais(tipo), opcoes) : std::string("0.00");
        f.vazio = (!n || n->zero()) && ocorrencias == 0;
        f.conteudo = padZeros(f.conteudo, min);
        break;
    }
    case T::tcDe7:
    case T::tcDatBol:
        break; // no formatting rule
    }
    return f;
}

} // namespace qv::nfe::detail
