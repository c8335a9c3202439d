#include "fiscal/tax/PartilhaIcms.h"

#include "fiscal/tax/ExactValue.h"
#include "platform/Text.h"

namespace qv {

namespace {

constexpr const char* SulSudeste = ";PR;SC;RS;MG;RJ;SP;";
constexpr const char* NorteNordesteCentroOesteES = ";RO;AC;AM;RR;PA;AP;TO;MA;PI;CE;RN;PB;PE;AL;SE;BA;ES;MS;MT;GO;DF;";
constexpr const char* TodosEstados =
    ";RO;AC;AM;RR;PA;AP;TO;MA;PI;CE;RN;PB;PE;AL;SE;BA;MG;ES;RJ;SP;PR;SC;RS;MS;MT;GO;DF;";
constexpr const char* CstsSemPartilha = ";40;41;103;300;400;";
constexpr const char* CfopsSemPartilha1 = ";6.552;6.922;6.929;";
constexpr const char* CfopsSemPartilha2 =
    ";6.414;6.415;6.501;6.502;6.504;6.505;6.554;6.657;6.663;6.666;6.901;6.904;6.905;6.908;6.910;6.911;6.912;6.914;"
    "6.915;6.917;6.920;6.923;6.924;6.934;";
constexpr const char* AnpComPartilha = ";820101001;820101010;810102001;810102004;810102002;810102003;810101002;"
                                       "810101001;810101003;220101003;220101004;220101002;220101001;220101005;"
                                       "220101006;560101001;";
constexpr const char* CfopsCombustivel =
    ";1651;1652;1653;1658;1659;1660;1661;1662;1663;1664;2651;2652;2653;2658;2659;2660;2661;2662;2663;2664;3651;3652;"
    "3653;5651;5652;5653;5654;5655;5656;5657;5658;5659;5660;5661;5662;5663;5664;5665;5666;5667;6651;6652;6653;6654;"
    "6655;6656;6657;6658;6659;6660;6661;6662;6663;6664;6665;6666;6667;7651;7654;7667;";

bool naLista(const char* lista, const std::string& valor) {
    return text::contains(lista, ";" + valor + ";");
}

void limpar(NotaFiscalItemRow& r) {
    r.BC_UF_DESTINO = r.FCP_UF_DESTINO = r.ICMS_UF_DESTINO = r.ICMS_INTERESTADUAL = r.PERCENTUAL_PARTILHA =
        r.VALOR_FCP_UF_DESTINO = r.VALOR_ICMS_UF_DESTINO = r.VALOR_ICMS_UF_REMETENTE = Currency();
    r.isICMSPartilhaItem = "Não";
}

Currency percentR2(Currency rate, const ExactValue& base) { return base.percent(rate).r2(); }

Currency naoNegativo(Currency v) { return v < Currency() ? Currency() : v; }

} // namespace

bool isPartilhaICMS(const NotaFiscalItemRow& row, const PartilhaContexto& ctx) {
    if (naLista(CstsSemPartilha, text::trim(text::copy(row.Cst_Icms, 2, 3)))) {
        return false;
    }
    const std::string cfop = text::trim(text::left(row.Operacao, 5));
    if (naLista(CfopsSemPartilha1, cfop) || naLista(CfopsSemPartilha2, cfop)) {
        return false;
    }
    const std::string anp = text::trim(row.codigo_ANP);
    if (!anp.empty() && !naLista(AnpComPartilha, anp) &&
        naLista(CfopsCombustivel, text::digitsOnly(text::left(row.Operacao, 5)))) {
        return false;
    }
    if (text::startsWith(row.Operacao, "5")) {
        return false;
    }
    if (!text::digitsOnly(ctx.inscEstadualCliente).empty() ||
        text::upper(text::trim(ctx.inscEstadualCliente)) == "ISENTO") {
        return false;
    }
    return ctx.tipoConsumidor != "0";
}

void CalcularPartilhaICMS(std::vector<NotaFiscalItemRow>& rows, const PartilhaContexto& ctx) {
    const std::string uf = text::upper(ctx.ufEmitente);
    const std::string destino = text::upper(ctx.estadoDestinatario);
    const bool aplica = ctx.tipoConsumidor == "1" && destino != uf && ctx.presencaConsumidor != "1" &&
                        ctx.presencaConsumidor != "5" && ctx.tipoNotaFiscal == "Venda";
    if (!aplica) {
        for (NotaFiscalItemRow& r : rows) {
            limpar(r);
        }
        return;
    }
    const bool simples = text::left(text::upper(text::trim(ctx.regimeEmitente)), 7) == "SIMPLES";
    // The own and destination states as the lists spell them (exact text).
    const std::string ufEmitente = ctx.ufEmitente;
    const std::string ufDestino = ctx.estadoDestinatario;
    Currency interestadual;  // kept from one item to the next
    for (NotaFiscalItemRow& r : rows) {
        r.PERCENTUAL_PARTILHA = Currency::fromUnits(100);
        if (naLista(SulSudeste, ufEmitente) && naLista(NorteNordesteCentroOesteES, ufDestino)) {
            interestadual = Currency::fromUnits(7);
        }
        if (naLista(NorteNordesteCentroOesteES, ufEmitente) && naLista(TodosEstados, ufDestino)) {
            interestadual = Currency::fromUnits(12);
        }
        if (naLista(SulSudeste, ufEmitente) && naLista(SulSudeste, ufDestino)) {
            interestadual = Currency::fromUnits(12);
        }
        const char origem = r.Cst_Icms.empty() ? ' ' : r.Cst_Icms[0];
        r.ICMS_INTERESTADUAL =
            (origem == '1' || origem == '2' || origem == '3' || origem == '8') ? Currency::fromUnits(4) : interestadual;

        const ExactValue g = simples ? ExactValue::of(r.Quantidade) * ExactValue::of(r.ValorUnitario) -
                                           ExactValue::of(r.Desconto)
                                     : ExactValue::of(r.BaseCalculo_ICMS);
        r.BC_UF_DESTINO = percentR2(r.PERCENTUAL_PARTILHA, g);
        r.FCP_UF_DESTINO = r.FCPESTADO;
        r.ICMS_UF_DESTINO = r.ICMSESTADO.isZero() ? r.Icms - r.FCP_UF_DESTINO : r.ICMSESTADO;
        r.VALOR_FCP_UF_DESTINO = percentR2(r.FCP_UF_DESTINO, g);
        const ExactValue bc = ExactValue::of(r.BC_UF_DESTINO);
        r.VALOR_ICMS_UF_DESTINO =
            naoNegativo(percentR2(r.ICMS_UF_DESTINO, bc) - percentR2(r.ICMS_INTERESTADUAL, bc));
        const Currency diferenca = naoNegativo(percentR2(r.ICMS_UF_DESTINO, g) - percentR2(r.ICMS_INTERESTADUAL, g));
        r.VALOR_ICMS_UF_REMETENTE = simples ? Currency() : naoNegativo(diferenca - r.VALOR_ICMS_UF_DESTINO);
        r.BC_UF_DESTINO = g.toCurrency();
        r.isICMSPartilhaItem = "Sim";
        if (!isPartilhaICMS(r, ctx)) {
            limpar(r);
        }
    }
}

} // namespace qv
