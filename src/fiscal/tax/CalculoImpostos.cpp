/*
 * Works out the taxes of each item of a fiscal note in one pass and adds them up into the note's
 * totals. CalcularDadosFiscais turns the note's texts into flags, runs calcularItem on each item
 * with one shared Somas, and writes the totals after the last item. Order matters inside an item:
 * IPI comes before the ICMS base that may include it, FCP before the FCP ST that deducts it, and
 * ICMS before the PIS/COFINS base, which loses it on outgoing notes.
 */
#include "fiscal/tax/CalculoImpostos.h"

#include "fiscal/tax/ExactValue.h"
#include "platform/Text.h"

#include <stdexcept>

namespace qv {

namespace {

using E = ExactValue;

E ex(Currency c) { return E::of(c); }

bool positivo(Currency c) { return c > Currency(); }
bool positivo(const E& e) { return e.sign() > 0; }

// Takes the two characters after the origin digit: "090" and the longer "0900" both give "90", so
// one comparison serves both code lengths.
std::string cstMeio(const std::string& cst) { return cst.size() > 1 ? cst.substr(1, 2) : std::string(); }

// consumidorFinal and consumidorNormal are not opposites: a consumer type other than "1" or "0"
// leaves both false.
struct Flags {
    bool saida;
    bool simplesEmitente;
    bool simplesDestinatario;
    bool consumidorFinal;
    bool consumidorNormal;
};

// Sums stay exact across items and become currency only when the note's totals are written.
// `produtos` is net of discounts; `extras` gathers what the note total adds to it.
struct Somas {
    E base, icms, pis, cofins, baseSt, st, baseFcpSt, fcpSt, produtos, descontos, extras, ipi, baseIpi;
};

// Step 6: the IPI of the item, from its unit value or its rate over V.
void calcularIpi(TItensNotaFiscalClass& item, const Flags& f, Currency v) {
    if (positivo(item.IPI_Por_Unidade) && f.saida) {
        item.Valor_IPI = (ex(item.IPI_Por_Unidade) * ex(item.Quantidade)).toCurrency();
        // The text has no digits, so aliquotaIpiDoTexto finds no rate in it; the amount came from
        // the unit value and has no base.
        item.IPI = "*";
        item.Valor_Base_IPI = Currency();
        return;
    }
    // An IPI text of "6,5" on a V of 200.00 gives 13.00.
    item.Valor_IPI = ex(v).percent(aliquotaIpiDoTexto(item.IPI)).r2();
    item.Valor_Base_IPI = v;
}

void calcularItem(TItensNotaFiscalClass& item, const Flags& f, const TNotaFiscalClass& nf, Somas& s) {
    // Cleared before the quantity test, so an item with no quantity loses its old FCP amounts; its
    // other fields stay as they were and it adds nothing to the sums.
    item.Valor_Base_FCP = item.Valor_FCP = item.Valor_Base_FCP_ST = item.Valor_FCP_ST = Currency();
    if (item.Quantidade.isZero()) {
        return;
    }
    const Currency outros = item.Rateamento_Despesas_Acessorias + item.Valor_II + item.Despesas_Aduaneiras +
                            item.Valor_IOF + item.Rateamento_Seguro;
    const Currency v = (ex(item.Valor_Unitario) * ex(item.Quantidade) - ex(item.Desconto)).r2();
    const E vE = ex(v);

    // Base reduction factor; 0 % and 100 % leave the base whole.
    const E reduzido = (E::ofUnits(100) - ex(item.Reducao_Base)) * vE / E::ofUnits(100);
    // A reduction of 30 on a V of 200.00 gives 140 / 200 = 0.7. The test on V keeps a zero V from
    // turning the factor into 0.
    const E fator = (positivo(v) && !reduzido.isZero()) ? reduzido / vE : E::ofUnits(1);

    const bool semPisCofins = item.PIS.isZero() && item.COFINS.isZero();
    E basePisCofins = semPisCofins ? E()
                                   : ex(v + item.Rateamento_Despesas_Acessorias + item.Rateamento_Frete +
                                        item.Rateamento_Seguro);
    item.Valor_ICMS = Currency();
    E icmsItem;

    // Cases where freight stays out of the ICMS base. The direction comes from the note's
    // operation, while the import branch below goes by the item's own.
    const bool semFrete = (f.saida && f.simplesEmitente && cstMeio(item.CST) != "90") ||
                          (!f.saida && f.simplesDestinatario && !text::startsWith(nf.Operacao, "3"));
    const bool importacao = text::startsWith(item.Operacao, "3");
    E baseIcms;
    if (importacao) {
        E p = positivo(item.ICMS) ? ex(v + outros) : vE;
        calcularIpi(item, f, v);
        const E c = basePisCofins.percent(item.PIS) + basePisCofins.percent(item.COFINS);
        s.extras += c;
        p += c;
        // The ICMS is part of its own base, so the base is divided by what is left after the rate:
        // at 18 %, 820.00 / 0.82 = 1000.00, whose 18 % is the missing 180.00.
        const E porDentro = E::ofUnits(1) - ex(item.ICMS) / E::ofUnits(100);
        basePisCofins = c / porDentro * fator;
        p = p * fator / porDentro;
        baseIcms = p;
        if (positivo(baseIcms)) {
            // Freight is grossed up like the rest but not reduced by the factor, so it joins only
            // after the factor has been applied.
            const Currency b = (ex(item.Rateamento_Frete) / porDentro + baseIcms).r2();
            s.base += ex(b);
            baseIcms = ex(b);
        }
    } else {
        const E p = positivo(item.ICMS) ? vE : E();
        calcularIpi(item, f, v);
        baseIcms = p * fator;
        // A final consumer's IPI enters the ICMS base in full, after the reduction; calcularIpi
        // must already have run.
        if (f.saida && f.consumidorFinal && positivo(baseIcms)) {
            baseIcms = ex((baseIcms + ex(item.Valor_IPI)).r2());
        }
        if (semFrete) {
            baseIcms = ex(baseIcms.r2());
            s.base += baseIcms;
        } else if (positivo(baseIcms)) {
            baseIcms = ex((baseIcms + ex(item.Rateamento_Frete)).r2());
            s.base += baseIcms;
        }
    }
    item.Valor_Base_ICMS = baseIcms.toCurrency();

    if (positivo(item.FCP)) {
        item.Valor_Base_FCP = item.Valor_Base_ICMS;
        item.Valor_FCP = baseIcms.percent(item.FCP).r2();
    }

    item.Valor_ICMS = baseIcms.percent(item.ICMS).r2();
    s.icms += ex(item.Valor_ICMS);
    icmsItem += ex(item.Valor_ICMS);
    // Deferral takes a share of the rounded ICMS: 33.33 % of 180.00 is 59.99, leaving 120.01. The
    // item, the sum and icmsItem must move together, because icmsItem feeds PIS/COFINS and import
    // totals below.
    if (positivo(item.Diferimento_ICMS)) {
        const Currency diferido = icmsItem.percent(item.Diferimento_ICMS).r2();
        item.Valor_ICMS -= diferido;
        s.icms -= ex(diferido);
        icmsItem -= ex(diferido);
    }

    // The field comes in as a percentage and goes out as an amount, V less the ICMS base. Steps
    // below must use fator, not this field.
    item.Reducao_Base = (vE - baseIcms).toCurrency();

    // Substitution: the first case that applies.
    item.Valor_Base_ICMS_ST = item.Valor_ICMS_ST = Currency();
    const bool paraConsumidorFinal = f.saida && f.consumidorFinal;
    // ICMS at the item's own rate, recomputed for each substitution case and deducted there; it
    // does not use Valor_ICMS, which deferral may have lowered.
    auto icmsProprio = [&](const E& valor) { return valor.percent(item.ICMS).r2(); };
    bool substituicao = true;
    // Suggested price: 10 units at 15.00 give a base of 150.00; at 18 % that is 27.00, less 18.00
    // of own ICMS on 100.00, so 9.00.
    if (positivo(item.PrecoSugerido)) {
        item.Valor_Base_ICMS_ST = (ex(item.Quantidade) * ex(item.PrecoSugerido)).r2();
        const Currency proprio = icmsProprio(ex(paraConsumidorFinal ? v + outros + item.Valor_IPI : v + outros));
        item.Valor_ICMS_ST = ex(item.Valor_Base_ICMS_ST).percent(item.ICMS_ST).r2() - proprio;
    } else if (positivo(item.MVA) || (positivo(item.ICMS_ST) && item.Valor_Base_ICMS_ST_Pauta.isZero())) {
        E t = vE;
        if (f.saida && f.consumidorNormal) {
            t += ex(item.Valor_IPI);
        }
        t += ex(t.percent(item.MVA).r2());
        item.Valor_Base_ICMS_ST = (t * fator).r2();
        if (positivo(item.ICMS_ST)) {
            const Currency proprio =
                icmsProprio(ex(paraConsumidorFinal ? v + item.Valor_IPI : v) * fator);
            item.Valor_ICMS_ST = (ex(ex(item.Valor_Base_ICMS_ST).percent(item.ICMS_ST).r2()) - ex(proprio) -
                                  ex(item.Rateamento_Frete).percent(nf.ICMS_Frete))
                                     .r2();
        }
    } else if (!item.Valor_ICMS_ST_Pauta.isZero()) {
        // Fixed amounts per unit: both base and tax are multiplied by the quantity, and no rate or
        // own ICMS enters.
        item.Valor_Base_ICMS_ST = (ex(item.Quantidade) * ex(item.Valor_Base_ICMS_ST_Pauta)).r2();
        item.Valor_ICMS_ST = (ex(item.Quantidade) * ex(item.Valor_ICMS_ST_Pauta)).r2();
    } else if (!item.Valor_Base_ICMS_ST_Pauta.isZero()) {
        item.Valor_Base_ICMS_ST = (ex(item.Quantidade) * ex(item.Valor_Base_ICMS_ST_Pauta)).r2();
        const Currency proprio = icmsProprio(ex(paraConsumidorFinal ? v + outros + item.Valor_IPI : v + outros));
        item.Valor_ICMS_ST = ex(item.Valor_Base_ICMS_ST).percent(item.ICMS_ST).r2() - proprio;
    } else {
        substituicao = false;
    }
    if (substituicao) {
        // Own ICMS can exceed the ST computed; the tax then stops at zero, but its base still
        // counts in the totals.
        if (item.Valor_ICMS_ST < Currency()) {
            item.Valor_ICMS_ST = Currency();
        }
        s.baseSt += ex(item.Valor_Base_ICMS_ST);
        s.st += ex(item.Valor_ICMS_ST);
        if (positivo(item.FCP_ST)) {
            item.Valor_Base_FCP_ST = item.Valor_Base_ICMS_ST;
            item.Valor_FCP_ST = (ex(item.Valor_Base_FCP_ST).percent(item.FCP_ST) - ex(item.Valor_FCP)).r2();
            s.baseFcpSt += ex(item.Valor_Base_FCP_ST);
            s.fcpSt += ex(item.Valor_FCP_ST);
        }
    }

    if (f.saida) {
        // Outgoing notes take the ICMS left after deferral out of the PIS/COFINS base, which never
        // drops below zero.
        basePisCofins -= icmsItem;
        if (basePisCofins.sign() < 0) {
            basePisCofins = E();
        }
    }
    s.pis += ex(basePisCofins.percent(item.PIS).r2());
    s.cofins += ex(basePisCofins.percent(item.COFINS).r2());
    item.Valor_Base_PIS_COFINS = basePisCofins.toCurrency();

    s.produtos += vE;
    s.descontos += ex(item.Desconto);
    s.extras += ex(item.Valor_IPI + item.Valor_ICMS_ST + item.Valor_FCP_ST + item.Rateamento_Despesas_Acessorias +
                   item.Rateamento_Frete + item.Rateamento_Seguro);
    s.ipi += ex(item.Valor_IPI);
    if (positivo(item.Valor_IPI)) {
        s.baseIpi += ex(item.Valor_Base_IPI);
    }
    if (importacao) {
        s.extras += icmsItem;
    }

    // Must stay last: the steps above still need the ICMS rate and value. Here they are cleared on
    // the item and taken back out of the sums, while ST and PIS/COFINS keep their results.
    if (f.simplesEmitente && cstMeio(item.CST) != "90") {
        s.base -= baseIcms;
        s.icms -= ex(item.Valor_ICMS);
        item.Valor_Base_ICMS = item.ICMS = item.Valor_ICMS = Currency();
    }
}

} // namespace

// Drops everything but digits and separators, so "6,5%" is parsed as "6.5".
Currency aliquotaIpiDoTexto(const std::string& texto) {
    std::string numero;
    for (char c : texto) {
        if (c >= '0' && c <= '9') {
            numero += c;
        } else if (c == ',' || c == '.') {
            numero += '.';
        }
    }
    return Currency::parsePoint(numero).value_or(Currency());
}

std::string textoAliquotaIpi(Currency aliquota) {
    std::string t = aliquota.toCommaString(4);
    // The comma stops this loop, so "10,0000" shrinks to "10," and then "10" without losing the
    // zero of the whole part.
    while (!t.empty() && t.back() == '0') {
        t.pop_back();
    }
    if (!t.empty() && t.back() == ',') {
        t.pop_back();
    }
    return t;
}

Result<void> CalcularDadosFiscais(TNotaFiscalClass& nf) {
    Flags f{};
    // Any operation not starting with 1, 2 or 3 counts as outgoing, an empty one included.
    f.saida = !(text::startsWith(nf.Operacao, "1") || text::startsWith(nf.Operacao, "2") ||
                text::startsWith(nf.Operacao, "3"));
    f.simplesEmitente = text::upper(nf.Simples_Nacional_Emitente) == "SIM";
    f.simplesDestinatario = text::upper(nf.Simples_Nacional_Destinatario) == "SIM";
    f.consumidorFinal = nf.Tipo_Consumidor == "1";
    f.consumidorNormal = nf.Tipo_Consumidor == "0";
    Somas s;
    try {
        for (TItensNotaFiscalClass& item : nf.Itens) {
            calcularItem(item, f, nf, s);
        }
    } catch (const std::overflow_error&) {
        // Items already computed keep their new fields, while the note's totals have not been
        // touched.
        return Error{0, "Erro#Valores da nota fiscal fora do limite do cálculo de impostos."};
    }
    nf.Valor_Total_Base_ICMS = s.base.toCurrency();
    nf.Valor_Total_do_ICMS = s.icms.toCurrency();
    nf.Valor_Total_PIS = s.pis.toCurrency();
    nf.Valor_Total_COFINS = s.cofins.toCurrency();
    nf.Valor_Total_Base_ICMS_ST = s.baseSt.toCurrency();
    nf.Valor_Total_ICMS_ST = s.st.toCurrency();
    nf.Valor_Total_Base_FCP_ST = s.baseFcpSt.toCurrency();
    nf.Valor_Total_FCP_ST = s.fcpSt.toCurrency();
    // Gross value: 190.00 net plus a 10.00 discount shows 200.00, whereas the note total below
    // uses the net 190.00.
    nf.Valor_Total_Produtos = (s.produtos + s.descontos).toCurrency();
    nf.Valor_Total_NF = (s.extras + s.produtos).toCurrency();
    nf.Valor_Total_IPI = s.ipi.toCurrency();
    nf.Valor_Total_Base_IPI = s.baseIpi.toCurrency();
    return {};
}

} // namespace qv
