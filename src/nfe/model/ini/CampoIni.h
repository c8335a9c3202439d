#pragma once

#include "nfe/model/Enumerados.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/IniFile.h"

#include <charconv>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// The value encodings of the NF-e INI text and the row type of its group
// tables. A row names the keys it reads (the first present one wins), the key
// it writes, how the value is encoded and where it lives in the group.
namespace qv::nfe::ini {

// Lenient decimal: "." and "," both separate decimals, all but the last
// separator are dropped; nullopt for a blank text or no number.
std::optional<double> LerDecimal(std::string_view texto);
// Shortest general form (15 significant digits), decimal comma.
std::string EscreverDecimal(double valor);
std::string EscreverValor(Currency valor);
// "0" or blank: zero. Day, month, year separated by "/", "-" or ".", an
// optional time after a blank. Raises EQvException on any other text.
DateTime LerData(std::string_view texto);
std::string EscreverData(DateTime d);
std::string EscreverDataHora(DateTime d);
// Raises EQvException when the text is no integer.
int InteiroEstrito(std::string_view texto);
std::string Tres(int n);
std::string Dois(int n);

// One section of the text being read or written.
class Secao {
public:
    Secao(IniFile& ini, std::string nome) : ini_(ini), nome_(std::move(nome)) {}
    const std::string& nome() const { return nome_; }
    bool existe() const { return ini_.sectionExists(nome_); }
    std::optional<std::string> valor(std::string_view chave) const { return ini_.find(nome_, chave); }
    // The first key of the chain that is present.
    std::optional<std::string> primeiro(const std::vector<std::string>& chaves) const;
    // The first present and non-empty value of the chain, else empty.
    std::string naoVazio(const std::vector<std::string>& chaves) const;
    // A line break inside a value would end the line and could open a section
    // of its own on reading: it is written as a blank.
    void escrever(std::string_view chave, std::string_view valor);

private:
    IniFile& ini_;
    std::string nome_;
};

// The first name when a section of that name exists, else the other.
inline std::string Escolher(const IniFile& ini, const std::string& primeiro, const std::string& outro) {
    return ini.sectionExists(primeiro) ? primeiro : outro;
}
// The first present key of the chain holds a non-empty value.
inline bool Preenchido(const Secao& s, const std::vector<std::string>& chaves) {
    return !s.primeiro(chaves).value_or("").empty();
}

template <class G> struct Campo {
    std::function<void(const Secao&, G&)> ler;              // empty: not read
    std::function<void(Secao&, const G&)> escrever;         // empty: not written
};
template <class G> using Tabela = std::vector<Campo<G>>;

template <class G> void LerTabela(const Tabela<G>& t, const Secao& s, G& g) {
    for (const auto& c : t)
        if (c.ler)
            c.ler(s, g);
}
template <class G> void EscreverTabela(const Tabela<G>& t, Secao& s, const G& g) {
    for (const auto& c : t)
        if (c.escrever)
            c.escrever(s, g);
}

// Row options: the written key ("" for a row the writer skips, nullopt for the
// first read key), a row the reader skips, a field kept when every key is
// absent or empty.
struct Opcoes {
    std::optional<std::string> escrita;
    bool naoLer = false;
    bool manterSeVazio = false;
};
inline Opcoes escritaComo(std::string k) { return Opcoes{std::move(k), false, false}; }
inline Opcoes naoEscrita() { return Opcoes{std::string(), false, false}; }
inline Opcoes naoLida() { return Opcoes{std::nullopt, true, false}; }
inline Opcoes mantida() { return Opcoes{std::nullopt, false, true}; }

template <class E>
inline constexpr bool TemAusente = std::is_same_v<E, TfisDeterminacaoBaseIcmsST> ||
                                   std::is_same_v<E, TfisMotivoDesoneracaoICMS> ||
                                   std::is_same_v<E, TfisBandeiraCartao>;

// A row written only when the group satisfies `quando`.
template <class G> Campo<G> Se(Campo<G> c, std::function<bool(const G&)> quando) {
    if (c.escrever)
        c.escrever = [e = c.escrever, quando](Secao& s, const G& g) {
            if (quando(g))
                e(s, g);
        };
    return c;
}

namespace detalhe {
// A row's accessor as a plain function of the group when it is a lambda
// without captures (QV_INI_F): every row's lambda is a type of its own, and
// the row templates instantiated per lambda made each table file take 30 to
// 50 seconds to compile; per group and field type they are shared.
template <class G, class A> auto acessoDe(A acesso) {
    using R = decltype(acesso(std::declval<G&>()));
    if constexpr (std::is_convertible_v<A, R (*)(G&)>)
        return static_cast<R (*)(G&)>(acesso);
    else
        return acesso;
}
// The field of a group being written; the accessor only names the field, so
// reaching it through a const group is safe.
template <class G, class A> decltype(auto) campoDe(const A& acesso, const G& g) {
    if constexpr (std::is_invocable_v<const A&, const G&>)
        return acesso(g);
    else
        return std::as_const(acesso(const_cast<G&>(g)));
}

template <class G, class A> auto montar(std::vector<std::string> chaves, A acesso, Opcoes op, auto lerValor,
                                       auto escreverValor) {
    Campo<G> c;
    const std::string escrita = op.escrita ? *op.escrita : chaves.front();
    if (!op.naoLer)
        c.ler = [chaves, acesso, lerValor](const Secao& s, G& g) { lerValor(s, chaves, acesso(g), g); };
    if (!escrita.empty())
        c.escrever = [escrita, acesso, escreverValor](Secao& s, const G& g) { s.escrever(escrita, escreverValor(campoDe(acesso, g))); };
    return c;
}
} // namespace detalhe

// Default of a field read from the group itself (uTrib takes the uCom just read).
template <class G, class T> using PadraoDe = std::function<T(const G&)>;

template <class G, class A>
Campo<G> TextoDe(std::vector<std::string> chaves, A acesso, std::string padrao, Opcoes op,
                 PadraoDe<G, std::string> padraoDe) {
    const bool manter = op.manterSeVazio;
    return detalhe::montar<G>(
        std::move(chaves), acesso, op,
        [padrao, manter, padraoDe](const Secao& s, const std::vector<std::string>& ks, std::string& campo, const G& g) {
            if (manter) {
                std::string v = s.naoVazio(ks);
                if (!v.empty())
                    campo = v;
                return;
            }
            auto v = s.primeiro(ks);
            campo = v ? *v : (padraoDe ? padraoDe(g) : padrao);
        },
        [](const std::string& v) { return v; });
}

// Integers fall back along the chain when present but not an integer.
template <class G, class A> Campo<G> InteiroDe(std::vector<std::string> chaves, A acesso, int padrao, Opcoes op) {
    return detalhe::montar<G>(
        std::move(chaves), acesso, op,
        [padrao](const Secao& s, const std::vector<std::string>& ks, int& campo, const G&) {
            int r = padrao;
            for (auto it = ks.rbegin(); it != ks.rend(); ++it) {
                auto v = s.valor(*it);
                if (!v)
                    continue;
                int n = 0;
                const char* b = v->data();
                auto [p, ec] = std::from_chars(b, b + v->size(), n);
                if (ec == std::errc() && p == b + v->size())
                    r = n;
            }
            campo = r;
        },
        [](int v) { return std::to_string(v); });
}

template <class G, class A>
Campo<G> ValorDe(std::vector<std::string> chaves, A acesso, Opcoes op, PadraoDe<G, Currency> padraoDe) {
    return detalhe::montar<G>(
        std::move(chaves), acesso, op,
        [padraoDe](const Secao& s, const std::vector<std::string>& ks, Currency& campo, const G& g) {
            const Currency padrao = padraoDe ? padraoDe(g) : Currency();
            auto v = s.primeiro(ks);
            auto d = v ? LerDecimal(*v) : std::nullopt;
            campo = d ? Currency::fromDoubleHalfEven(*d) : padrao;
        },
        [](Currency v) { return EscreverValor(v); });
}

template <class G, class A>
Campo<G> DecimalDe(std::vector<std::string> chaves, A acesso, Opcoes op, PadraoDe<G, double> padraoDe) {
    return detalhe::montar<G>(
        std::move(chaves), acesso, op,
        [padraoDe](const Secao& s, const std::vector<std::string>& ks, double& campo, const G& g) {
            const double padrao = padraoDe ? padraoDe(g) : 0.0;
            auto v = s.primeiro(ks);
            auto d = v ? LerDecimal(*v) : std::nullopt;
            campo = d ? *d : padrao;
        },
        [](double v) { return EscreverDecimal(v); });
}

template <class G, class A> Campo<G> DataDe(std::vector<std::string> chaves, A acesso, bool comHora, Opcoes op) {
    return detalhe::montar<G>(
        std::move(chaves), acesso, op,
        [](const Secao& s, const std::vector<std::string>& ks, DateTime& campo, const G&) {
            auto v = s.primeiro(ks);
            campo = v ? LerData(*v) : DateTime();
        },
        [comHora](DateTime d) { return comHora ? EscreverDataHora(d) : EscreverData(d); });
}

// A layout code through the model's converters; `padrao` is the code used
// when every key is absent (nullopt: the field is left as it was).
template <class G, class A, class E>
Campo<G> CodigoDe(std::vector<std::string> chaves, A acesso, E (*strTo)(bool&, std::string_view),
                  std::string (*toStr)(E), std::optional<std::string> padrao, Opcoes op) {
    return detalhe::montar<G>(
        std::move(chaves), acesso, op,
        [strTo, padrao](const Secao& s, const std::vector<std::string>& ks, E& campo, const G&) {
            auto v = s.primeiro(ks);
            if (!v && !padrao)
                return; // no usable default: the field keeps its value
            bool ok = true;
            const std::string texto = v ? *v : *padrao;
            campo = strTo(ok, texto);
            // The model's "no code" value, so an absent tag stays absent.
            if (!ok && texto.empty() && TemAusente<E>)
                campo = ValorAusente<E>();
        },
        [toStr](E v) { return toStr(v); });
}

// The rows: each names its keys, where the field lives and how its value is encoded.
template <class G, class A>
Campo<G> Texto(std::vector<std::string> chaves, A acesso, std::string padrao = {}, Opcoes op = {},
               PadraoDe<G, std::string> padraoDe = {}) {
    return TextoDe<G>(std::move(chaves), detalhe::acessoDe<G>(acesso), std::move(padrao), std::move(op),
                      std::move(padraoDe));
}
template <class G, class A>
Campo<G> Inteiro(std::vector<std::string> chaves, A acesso, int padrao = 0, Opcoes op = {}) {
    return InteiroDe<G>(std::move(chaves), detalhe::acessoDe<G>(acesso), padrao, std::move(op));
}
template <class G, class A>
Campo<G> Valor(std::vector<std::string> chaves, A acesso, Opcoes op = {}, PadraoDe<G, Currency> padraoDe = {}) {
    return ValorDe<G>(std::move(chaves), detalhe::acessoDe<G>(acesso), std::move(op), std::move(padraoDe));
}
template <class G, class A>
Campo<G> Decimal(std::vector<std::string> chaves, A acesso, Opcoes op = {}, PadraoDe<G, double> padraoDe = {}) {
    return DecimalDe<G>(std::move(chaves), detalhe::acessoDe<G>(acesso), std::move(op), std::move(padraoDe));
}
template <class G, class A> Campo<G> Data(std::vector<std::string> chaves, A acesso, bool comHora, Opcoes op = {}) {
    return DataDe<G>(std::move(chaves), detalhe::acessoDe<G>(acesso), comHora, std::move(op));
}
template <class G, class A, class E>
Campo<G> Codigo(std::vector<std::string> chaves, A acesso, E (*strTo)(bool&, std::string_view),
                std::string (*toStr)(E), std::optional<std::string> padrao, Opcoes op = {}) {
    return CodigoDe<G>(std::move(chaves), detalhe::acessoDe<G>(acesso), strTo, toStr, std::move(padrao),
                       std::move(op));
}

} // namespace qv::nfe::ini

// Field accessor of a table row: F(EnderEmit.xLgr).
#define QV_INI_F(caminho) [](auto& g) -> auto& { return g.caminho; }
