#include "nfce/checkout/RegrasCheckout.h"

#include "platform/Text.h"
#include "records/panels/TextoNumero.h"

#include <algorithm>

namespace qv {

namespace {

const Currency kUm = Currency::fromUnits(1);
const Currency kCentavo = Currency::fromRaw(100);

std::string substituir(std::string_view modelo, const std::string& valor) {
    std::string r(modelo);
    if (const auto p = r.find("<S1>"); p != std::string::npos)
        r.replace(p, 4, valor);
    return r;
}

std::string direita12(const std::string& t) { return t.size() >= 12 ? t : std::string(12 - t.size(), ' ') + t; }

} // namespace

bool CaractereDaEntrada(char32_t c) {
    return (c >= U'0' && c <= U'9') || c == U'*' || c == U',' || c == U'k' || c == U'i' || c == U't' ||
           c == U'K' || c == U'I' || c == U'T';
}

bool IniciaVenda(char32_t c) { return CaractereDaEntrada(c) || c == U'+' || c == U'-'; }

Currency QuantidadeDaEntrada(std::string_view entrada) {
    const auto estrela = entrada.find('*');
    if (estrela == std::string_view::npos)
        return kUm;
    const auto q = LerQuantidadeEntrada(entrada.substr(0, estrela));
    return q && *q > Currency() ? *q : kUm;
}

std::string CodigoDaEntrada(std::string_view entrada) {
    const auto estrela = entrada.find('*');
    return std::string(estrela == std::string_view::npos ? entrada : entrada.substr(estrela + 1));
}

std::string TextoQuantidade(Currency kg) {
    std::string t = kg.roundHalfAwayFromZero(3).toCommaString(3);
    while (!t.empty() && t.back() == '0')
        t.pop_back();
    if (!t.empty() && t.back() == ',')
        t.pop_back();
    return t;
}

std::string ReescreverEntradaBalanca(std::string_view entrada, std::string_view peso) {
    const Currency w = LerNumeroDigitado(peso).value_or(Currency());
    const auto estrela = entrada.find('*');
    if (estrela == std::string_view::npos)
        return w > Currency() ? std::string(peso) + "*" + std::string(entrada) : std::string(entrada);
    if (!w.isZero())
        return std::string(peso) + std::string(entrada.substr(estrela));
    const std::string resto = text::trim(std::string(entrada.substr(estrela)));
    return resto == "*" ? std::string() : resto.substr(1);
}

std::optional<std::string> LeituraBalanca::Ler(Currency kg, std::string_view entrada) {
    RETORNO_BALANCA.clear();
    if (kg > Currency())
        RETORNO_BALANCA = TextoQuantidade(kg);
    else if (kg.isZero() && !ANT_RETORNO_BALANCA.empty() && ANT_RETORNO_BALANCA != "0")
        RETORNO_BALANCA = "0";
    if (RETORNO_BALANCA.empty() || RETORNO_BALANCA == ANT_RETORNO_BALANCA)
        return std::nullopt;
    ANT_RETORNO_BALANCA = RETORNO_BALANCA;
    return ReescreverEntradaBalanca(entrada, RETORNO_BALANCA);
}

bool CpfInformado(std::string_view cpf) {
    return std::any_of(cpf.begin(), cpf.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool MostrarPainelCPF(std::string_view cpf, std::string_view nome, bool isCPFAbortado) {
    if (CpfInformado(cpf) && !text::trim(std::string(nome)).empty())
        return false;
    return !isCPFAbortado;
}

void PainelAjuste::Alternar() {
    if (tipo == TipoAjuste::Desconto) {
        tipo = TipoAjuste::Acrescimo;
        info = "Pressione \"-\" para alterar para Desconto.";
    } else {
        tipo = TipoAjuste::Desconto;
        info = "Pressione \"-\" para alterar para Acréscimo.";
    }
}

Ajuste AjusteItem(TipoAjuste tipo, Currency valor, Currency total, Currency descontoTotal, Currency valorItem) {
    Ajuste a;
    if (tipo == TipoAjuste::Desconto) {
        // The bound of the sale, and the line keeps at least a cent: a
        // discount above the item's own value would leave a negative line
        // that SEFAZ refuses.
        const Currency maximo = std::min(total - descontoTotal, valorItem - kCentavo);
        if (maximo < valor) {
            a.alerta = substituir(msg::DescontoMaior, maximo.toCommaString(2));
            return a;
        }
    }
    if (!(valor > Currency()))
        return a;
    a.aplicar = true;
    a.fita = std::string(tipo == TipoAjuste::Desconto ? "Desconto Item R$ : " : "Acrescimo Item R$ : ") +
             valor.toDisplayString(2);
    return a;
}

Ajuste AjusteTotal(TipoAjuste tipo, Currency valor, Currency total, Currency descontoTotal) {
    Ajuste a;
    if (tipo == TipoAjuste::Desconto) {
        const Currency maximo = total - descontoTotal;
        if (!(valor < maximo)) {
            a.alerta = substituir(msg::DescontoMaior, maximo.toCommaString(2));
            return a;
        }
    }
    if (!(valor > Currency()))
        return a;
    a.aplicar = true;
    a.fita = std::string(tipo == TipoAjuste::Desconto ? "Desconto Total R$ : " : "Acrescimo Total R$ : ") +
             valor.toDisplayString(2);
    return a;
}

std::string LinhaFitaPagamento(std::string_view descricao, Currency valor) {
    return std::string(descricao) + "   R$ " + direita12(valor.toCommaString(2));
}

std::string LinhaFitaTroco(Currency troco) { return "Troco R$ " + direita12(troco.toCommaString(2)); }

} // namespace qv
