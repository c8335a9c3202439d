#include "nfe/transmission/regras/RegrasContexto.h"

// After the items: the interstate check, the totals against the sums of the
// counted items, and the payments.
namespace qv::nfe::regras {

namespace {

using TCRegrasTotais = TContexto;
constexpr std::int64_t Tolerancia = 90; // 0.009

const TICMSTot& tot(const TCRegrasTotais& c) { return c.n.Total.ICMSTot; }
bool nfe55(const TCRegrasTotais& c) { return c.n.Ide.modelo != 65; }
bool v400RegrasTotais(const TCRegrasTotais& c) { return c.versao >= 4.0 - 1e-9; }

// The document total the items add up to.
Currency totalEsperado(const TCRegrasTotais& c) {
    const auto& s = c.somas;
    Currency v = s.vProd + s.vFrete + s.vSeg + s.vOutro + s.vII + s.vIPI + c.n.Total.ISSQNtot.vServ + s.vPISST +
                 s.vCOFINSST;
    if (!s.faturamentoDireto)
        v += s.vST + s.vFCPST + s.vIPIDevol;
    return v - (s.vDesc + s.vICMSDeson);
}

const TRegra AposItens[] = {
    {772, TLaco::Nenhum,
     [](const TCRegrasTotais& c) {
         const auto& uf = c.n.Emit.EnderEmit.UF;
         return !c.somas.ufConsDiferente && c.n.Ide.idDest == TfisDestinoOperacao::doInterestadual &&
                c.n.Dest.EnderDest.UF == uf && digitos(c.n.Dest.CNPJCPF) != digitos(c.n.Emit.CNPJCPF) &&
                c.n.Entrega.UF == uf;
     },
     "772-Rejeição: Operação Interestadual e UF de destino igual à UF do emitente"},
};

const TRegra Totais[] = {
    {531, TLaco::Nenhum, [](const TCRegrasTotais& c) { return difere(c.somas.vBC, tot(c).vBC); },
     "531-Rejeição: Total da BC ICMS difere do somatório dos itens"},
    {532, TLaco::Nenhum, [](const TCRegrasTotais& c) { return difere(c.somas.vICMS, tot(c).vICMS); },
     "532-Rejeição: Total do ICMS difere do somatório dos itens"},
    {795, TLaco::Nenhum, [](const TCRegrasTotais& c) { return difere(c.somas.vICMSDeson, tot(c).vICMSDeson); },
     "795-Rejeição: Total do ICMS desonerado difere do somatório dos itens"},
    {533, TLaco::Nenhum, [](const TCRegrasTotais& c) { return difere(c.somas.vBCST, tot(c).vBCST); },
     "533-Rejeição: Total da BC ICMS-ST difere do somatório dos itens"},
    {534, TLaco::Nenhum, [](const TCRegrasTotais& c) { return difere(c.somas.vST, tot(c).vST); },
     "534-Rejeição: Total do ICMS-ST difere do somatório dos itens"},
    {564, TLaco::Nenhum, [](const TCRegrasTotais& c) { return difere(c.somas.vProd, tot(c).vProd, Tolerancia); },
     "564-Rejeição: Total do Produto / Serviço difere do somatório dos itens"},
    {535, TLaco::Nenhum, [](const TCRegrasTotais& c) { return difere(c.somas.vFrete, tot(c).vFrete); },
     "535-Rejeição: Total do Frete difere do somatório dos itens"},
    {536, TLaco::Nenhum, [](const TCRegrasTotais& c) { return difere(c.somas.vSeg, tot(c).vSeg); },
     "536-Rejeição: Total do Seguro difere do somatório dos itens"},
    {537, TLaco::Nenhum, [](const TCRegrasTotais& c) { return difere(c.somas.vDesc, tot(c).vDesc); },
     "537-Rejeição: Total do Desconto difere do somatório dos itens"},
    {601, TLaco::Nenhum, [](const TCRegrasTotais& c) { return difere(c.somas.vII, tot(c).vII); },
     "601-Rejeição: Total do II difere do somatório dos itens"},
    {538, TLaco::Nenhum, [](const TCRegrasTotais& c) { return difere(c.somas.vIPI, tot(c).vIPI); },
     "538-Rejeição: Total do IPI difere do somatório dos itens"},
    {602, TLaco::Nenhum, [](const TCRegrasTotais& c) { return difere(c.somas.vPIS, tot(c).vPIS); },
     "602-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ICMS"},
    {603, TLaco::Nenhum, [](const TCRegrasTotais& c) { return difere(c.somas.vCOFINS, tot(c).vCOFINS); },
     "603-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ICMS"},
    {604, TLaco::Nenhum, [](const TCRegrasTotais& c) { return difere(c.somas.vOutro, tot(c).vOutro); },
     "604-Rejeição: Total do vOutro difere do somatório dos itens"},
    {608, TLaco::Nenhum, [](const TCRegrasTotais& c) { return difere(c.somas.vPISServ, c.n.Total.ISSQNtot.vPIS); },
     "608-Rejeição: Total do PIS difere do somatório dos itens sujeitos ao ISSQN"},
    {609, TLaco::Nenhum, [](const TCRegrasTotais& c) { return difere(c.somas.vCOFINSServ, c.n.Total.ISSQNtot.vCOFINS); },
     "609-Rejeição: Total da COFINS difere do somatório dos itens sujeitos ao ISSQN"},
    {861, TLaco::Nenhum, [](const TCRegrasTotais& c) { return difere(c.somas.vFCP, tot(c).vFCP); },
     "861-Rejeição: Total do FCP difere do somatório dos itens"},
    {862, TLaco::Nenhum, [](const TCRegrasTotais& c) { return nfe55(c) && difere(c.somas.vFCPST, tot(c).vFCPST); },
     "862-Rejeição: Total do FCP ST difere do somatório dos itens"},
    {859, TLaco::Nenhum, [](const TCRegrasTotais& c) { return nfe55(c) && difere(c.somas.vFCPSTRet, tot(c).vFCPSTRet); },
     "859-Rejeição: Total do FCP retido anteriormente por Substituição Tributária difere do somatório dos itens"},
    {863, TLaco::Nenhum, [](const TCRegrasTotais& c) { return nfe55(c) && difere(c.somas.vIPIDevol, tot(c).vIPIDevol); },
     "863-Rejeição: Total do IPI devolvido difere do somatório dos itens"},
    {610, TLaco::Nenhum,
     [](const TCRegrasTotais& c) {
         if (c.somas.importacao)
             return false;
         const Currency v = totalEsperado(c);
         return difere(v, tot(c).vNF, Tolerancia) && difere(v + c.somas.vICMSDeson, tot(c).vNF, Tolerancia);
     },
     "610-Rejeição: Total da NF difere do somatório dos Valores compõe o valor Total da NF."},
    {685, TLaco::Nenhum, [](const TCRegrasTotais& c) { return difere(c.somas.vTotTrib, tot(c).vTotTrib); },
     "685-Rejeição: Total do Valor Aproximado dos Tributos difere do somatório dos itens"},
};

bool normalOuComplementarRegrasTotais(const TCRegrasTotais& c) {
    return c.n.Ide.finNFe == TfisFinalidadeNFe::fnNormal || c.n.Ide.finNFe == TfisFinalidadeNFe::fnComplementar;
}
bool troco(const TCRegrasTotais& c) { return v400RegrasTotais(c) && normalOuComplementarRegrasTotais(c); }

const TRegra Pagamentos[] = {
    {767, TLaco::Nenhum, [](const TCRegrasTotais& c) { return !nfe55(c) && !v400RegrasTotais(c) && c.somaPag != tot(c).vNF; },
     "767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal"},
    {899, TLaco::Nenhum,
     [](const TCRegrasTotais& c) {
         if (nfe55(c) || !troco(c))
             return false;
         for (const auto& p : c.n.pag)
             if (p.tPag == TfisFormaPagamento::fpSemPagamento)
                 return true;
         return false;
     },
     "899-Rejeição: Informado incorretamente o campo meio de pagamento"},
    {865, TLaco::Nenhum, [](const TCRegrasTotais& c) { return !nfe55(c) && troco(c) && tot(c).vNF > c.somaPag; },
     "865-Rejeição: Total dos pagamentos menor que o total da nota"},
    {866, TLaco::Nenhum,
     [](const TCRegrasTotais& c) { return troco(c) && c.n.pag.vTroco.isZero() && c.somaPag > tot(c).vNF; },
     "866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total da nota"},
    {869, TLaco::Nenhum,
     [](const TCRegrasTotais& c) {
         return troco(c) && c.n.pag.vTroco > Currency() && tot(c).vNF != c.somaPag - c.n.pag.vTroco;
     },
     "869-Rejeição: Valor do troco incorreto"},
    {871, TLaco::Pagamento,
     [](const TCRegrasTotais& c) {
         return v400RegrasTotais(c) && c.n.Ide.finNFe == TfisFinalidadeNFe::fnDevolucao &&
                c.n.pag[c.i].tPag != TfisFormaPagamento::fpSemPagamento;
     },
     "871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento"},
};

} // namespace

std::span<const TRegra> RegrasAposItens() { return AposItens; }
std::span<const TRegra> RegrasTotais() { return Totais; }
std::span<const TRegra> RegrasPagamento() { return Pagamentos; }

} // namespace qv::nfe::regras
