#include "nfe/model/validation/ValidadoresDFe.h"
#include "nfe/transmission/regras/RegrasContexto.h"
#include "nfe/transmission/util/ValidadorCNPJCPF.h"
#include "platform/Text.h"

#include <cmath>

// The rules of each item (their messages end with the item number) and the
// sums the totals are compared with.
namespace qv::nfe::regras {

namespace {

using TCRegrasItens = TContexto;
using CST = TfisCSTIcms;
using CSOSN = TfisCSOSNIcms;

constexpr int ANPGLP = 210203001;
constexpr std::string_view SemGTIN = "SEM GTIN";
__extension__ typedef __int128 I;

const TProd& prod(const TCRegrasItens& c) { return c.det->Prod; }
const TImposto& imposto(const TCRegrasItens& c) { return c.det->Imposto; }
bool nfce(const TCRegrasItens& c) { return c.n.Ide.modelo == 65; }
bool v400RegrasItens(const TCRegrasItens& c) { return c.versao >= 4.0 - 1e-9; }
bool normal(const TCRegrasItens& c) { return c.n.Ide.finNFe == TfisFinalidadeNFe::fnNormal; }
bool positivo(Currency v) { return v > Currency(); }
bool gtin(std::string_view g) { return preenchido(g) && g != SemGTIN; }
bool semGtin(std::string_view g) { return !preenchido(g) || g == SemGTIN; }

// A unit price (up to ten decimals) times a quantity against a value: the
// difference, rounded to 9 decimals, above 0.01.
bool produtoDifere(double unitario, Currency quantidade, Currency valor) {
    const I u = static_cast<I>(std::llround(unitario * 1e10));
    const I produto = u * quantidade.raw();                  // 1e-14
    const I alvo = static_cast<I>(valor.raw()) * 10'000'000'000; // 1e-14
    I d = produto - alvo;
    if (d < 0)
        d = -d;
    const I arredondado = (d + 50'000) / 100'000; // 1e-9
    return arredondado > 10'000'000;             // 0.01
}

// pICMS / 100 x vBC against vICMS with the same tolerance.
bool icmsDifere(const TICMS& i) {
    const I produto = static_cast<I>(i.pICMS.raw()) * i.vBC.raw();        // 1e-10 after / 100
    const I alvo = static_cast<I>(i.vICMS.raw()) * 1'000'000;            // 1e-10
    I d = produto - alvo;
    if (d < 0)
        d = -d;
    const I arredondado = (d + 5) / 10; // 1e-9
    return arredondado > 10'000'000;
}

bool cstEm(CST cst, std::initializer_list<CST> lista) {
    for (const CST x : lista)
        if (x == cst)
            return true;
    return false;
}

const TRastroCollectionItem& rastro(const TCRegrasItens& c) { return prod(c).rastro[c.i]; }
const TmedCollectionItem& medicamento(const TCRegrasItens& c) { return prod(c).med[c.i]; }

const TRegra Itens[] = {
    {777, TLaco::Nenhum, [](const TCRegrasItens& c) { return !servico(*c.det) && prod(c).NCM.size() < 8; },
     "777-Rejeição: Obrigatória a informação do NCM completo [nItem: "},
    {383, TLaco::Nenhum,
     [](const TCRegrasItens& c) {
         const auto s = imposto(c).ICMS.CSOSN;
         return nfce(c) && (s == CSOSN::csosn101 || s == CSOSN::csosn201 || s == CSOSN::csosn202 ||
                            s == CSOSN::csosn203);
     },
     "383-Rejeição: NFC-e Item com CSOSN indevido [nItem: "},
    {766, TLaco::Nenhum,
     [](const TCRegrasItens& c) {
         return nfce(c) && cstEm(imposto(c).ICMS.CST, {CST::cst10, CST::cst30, CST::cst50, CST::cst51, CST::cst70});
     },
     "766-Rejeição: NFC-e Item com CST indevido [nItem: "},
    {725, TLaco::Nenhum,
     [](const TCRegrasItens& c) {
         return nfce(c) && !text::contains("XXXX,5101,5102,5103,5104,5115,5405,5656,5667,5933,5949",
                                           digitos(prod(c).CFOP));
     },
     "725-Rejeição: NFC-e com CFOP inválido [nItem: "},
    {774, TLaco::Nenhum, [](const TCRegrasItens& c) { return nfce(c) && prod(c).IndTot == TfisIndicadorTotal::itNaoSomaTotalNFe; },
     "774-Rejeição: NFC-e com indicador de item não participante do total [nItem: "},
    {736, TLaco::Nenhum, [](const TCRegrasItens& c) { return nfce(c) && preenchido(prod(c).veicProd.chassi); },
     "736-Rejeição: NFC-e com grupo de Veículos novos [nItem: "},
    {737, TLaco::Nenhum, [](const TCRegrasItens& c) { return nfce(c) && !prod(c).med.Empty(); },
     "737-Rejeição: NFC-e com grupo de Medicamentos [nItem: "},
    {738, TLaco::Nenhum, [](const TCRegrasItens& c) { return nfce(c) && !prod(c).arma.Empty(); },
     "738-Rejeição: NFC-e com grupo de Armamentos [nItem: "},
    {348, TLaco::Nenhum, [](const TCRegrasItens& c) { return nfce(c) && preenchido(prod(c).nRECOPI); },
     "348-Rejeição: NFC-e com grupo RECOPI [nItem: "},
    {740, TLaco::Nenhum, [](const TCRegrasItens& c) { return nfce(c) && imposto(c).ICMS.CST == CST::cst51; },
     "740-Rejeição: NFC-e com CST 51-Diferimento [nItem: "},
    {741, TLaco::Nenhum,
     [](const TCRegrasItens& c) { return nfce(c) && cstEm(imposto(c).ICMS.CST, {CST::cstPart10, CST::cstPart90}); },
     "741-Rejeição: NFC-e com Partilha de ICMS entre UF [nItem: "},
    {742, TLaco::Nenhum,
     [](const TCRegrasItens& c) {
         const auto& i = imposto(c).IPI;
         return nfce(c) && (preenchido(i.cEnq) || !i.vBC.isZero() || !i.qUnid.isZero() || !i.vUnid.isZero() ||
                            !i.pIPI.isZero() || !i.vIPI.isZero());
     },
     "742-Rejeição: NFC-e com grupo do IPI [nItem: "},
    {743, TLaco::Nenhum,
     [](const TCRegrasItens& c) {
         const auto& i = imposto(c).II;
         return nfce(c) && (positivo(i.vBc) || positivo(i.vDespAdu) || positivo(i.vII) || positivo(i.vIOF) ||
                            text::startsWith(prod(c).CFOP, "3"));
     },
     "743-Rejeição: NFC-e com grupo do II [nItem: "},
    {746, TLaco::Nenhum,
     [](const TCRegrasItens& c) {
         const auto& i = imposto(c).PISST;
         return nfce(c) && (positivo(i.vBc) || positivo(i.pPis) || positivo(i.qBCProd) || positivo(i.vAliqProd) ||
                            positivo(i.vPIS));
     },
     "746-Rejeição: NFC-e com grupo do PIS-ST [nItem: "},
    {749, TLaco::Nenhum,
     [](const TCRegrasItens& c) {
         const auto& i = imposto(c).COFINSST;
         return nfce(c) && (positivo(i.vBC) || positivo(i.pCOFINS) || positivo(i.qBCProd) ||
                            positivo(i.vAliqProd) || positivo(i.vCOFINS));
     },
     "749-Rejeição: NFC-e com grupo da COFINS-ST [nItem: "},
    {856, TLaco::Nenhum,
     [](const TCRegrasItens& c) {
         return !nfce(c) && v400RegrasItens(c) && prod(c).comb.cProdANP == ANPGLP && !positivo(prod(c).comb.vPart);
     },
     "856-Rejeição: Campo valor de partida não preenchido para produto GLP [nItem: "},
    {629, TLaco::Nenhum, [](const TCRegrasItens& c) { return normal(c) && produtoDifere(prod(c).vUnCom, prod(c).qCom, prod(c).vProd); },
     "629-Rejeição: Valor do Produto difere do produto Valor Unitário de Comercialização e Quantidade Comercial "
     "[nItem: "},
    {630, TLaco::Nenhum,
     [](const TCRegrasItens& c) { return normal(c) && produtoDifere(prod(c).vUnTrib, prod(c).qTrib, prod(c).vProd); },
     "630-Rejeição: Valor do Produto difere do produto Valor Unitário de Tributação e Quantidade Tributável "
     "[nItem: "},
    {528, TLaco::Nenhum,
     [](const TCRegrasItens& c) {
         const auto& i = imposto(c).ICMS;
         return normal(c) && cstEm(i.CST, {CST::cst00, CST::cst10, CST::cst20, CST::cst70}) && icmsDifere(i);
     },
     "528-Rejeição: Valor do ICMS difere do produto BC e Alíquota [nItem: "},
    {625, TLaco::Nenhum,
     [](const TCRegrasItens& c) {
         return imposto(c).ICMS.motDesICMS == TfisMotivoDesoneracaoICMS::mdiSuframa && !preenchido(c.n.Dest.ISUF);
     },
     "625-Rejeição: Inscrição SUFRAMA deve ser informada na venda com isenção para ZFM [nItem: "},
    {530, TLaco::Nenhum,
     [](const TCRegrasItens& c) {
         const auto& i = imposto(c).ISSQN;
         return !preenchido(c.n.Emit.IM) && (positivo(i.vBC) || positivo(i.vAliq) || positivo(i.vISSQN) ||
                                             i.cMunFG >= 1 || preenchido(i.cListServ));
     },
     "530-Rejeição: Operação com tributação de ISSQN sem informar a Inscrição Municipal [nItem: "},
    {287, TLaco::Nenhum,
     [](const TCRegrasItens& c) {
         const int m = imposto(c).ISSQN.cMunFG;
         return m > 0 && !ValidarCodigoMunicipio(m);
     },
     "287-Rejeição: Código Município do FG - ISSQN: dígito inválido [nItem: "},
    {611, TLaco::Nenhum, [](const TCRegrasItens& c) { return v400RegrasItens(c) && gtin(prod(c).cEAN) && !ValidarGTIN(prod(c).cEAN); },
     "611-Rejeição: GTIN (cEAN) inválido [nItem: "},
    {882, TLaco::Nenhum,
     [](const TCRegrasItens& c) { return v400RegrasItens(c) && gtin(prod(c).cEAN) && !ValidarPrefixoGTIN(prod(c).cEAN); },
     "882-Rejeição: GTIN (cEAN) com prefixo inválido [nItem: "},
    {885, TLaco::Nenhum, [](const TCRegrasItens& c) { return v400RegrasItens(c) && gtin(prod(c).cEAN) && semGtin(prod(c).cEANTrib); },
     "885-Rejeição: GTIN informado, mas não informado o GTIN da unidade tributável [nItem: "},
    {612, TLaco::Nenhum,
     [](const TCRegrasItens& c) { return v400RegrasItens(c) && gtin(prod(c).cEANTrib) && !ValidarGTIN(prod(c).cEANTrib); },
     "612-Rejeição: GTIN da unidade tributável (cEANTrib) inválido [nItem: "},
    {884, TLaco::Nenhum,
     [](const TCRegrasItens& c) { return v400RegrasItens(c) && gtin(prod(c).cEANTrib) && !ValidarPrefixoGTIN(prod(c).cEANTrib); },
     "884-Rejeição: GTIN da unidade tributável (cEANTrib) com prefixo inválido [nItem: "},
    {886, TLaco::Nenhum, [](const TCRegrasItens& c) { return v400RegrasItens(c) && gtin(prod(c).cEANTrib) && semGtin(prod(c).cEAN); },
     "886-Rejeição: GTIN da unidade tributável informado, mas não informado o GTIN [nItem: "},
    {889, TLaco::Nenhum, [](const TCRegrasItens& c) { return v400RegrasItens(c) && !preenchido(prod(c).cEAN); },
     "889-Rejeição: Obrigatória a informação do GTIN para o produto [nItem: "},
    {879, TLaco::Nenhum,
     [](const TCRegrasItens& c) {
         return v400RegrasItens(c) && prod(c).indEscala == TfisIndEscala::ieNaoRelevante && !preenchido(prod(c).CNPJFab);
     },
     "879-Rejeição: Informado item Produzido em Escala NÃO Relevante e não informado CNPJ do Fabricante [nItem: "},
    {489, TLaco::Nenhum,
     [](const TCRegrasItens& c) { return v400RegrasItens(c) && preenchido(prod(c).CNPJFab) && !ValidarCNPJ(prod(c).CNPJFab); },
     "489-Rejeição: CNPJFab informado inválido (DV ou zeros) [nItem: "},
    {854, TLaco::Nenhum,
     [](const TCRegrasItens& c) {
         return v400RegrasItens(c) && prod(c).comb.cProdANP == ANPGLP && text::upper(prod(c).uTrib) != "KG";
     },
     "854-Rejeição: Unidade Tributável (tag:uTrib) incompatível com produto informado [nItem: "},
    {877, TLaco::Rastro, [](const TCRegrasItens& c) { return v400RegrasItens(c) && rastro(c).dFab > c.n.Ide.dEmi; },
     "877-Rejeição: Data de fabricação maior que a data de processamento [nItem: "},
    {870, TLaco::Rastro, [](const TCRegrasItens& c) { return v400RegrasItens(c) && rastro(c).dVal < rastro(c).dFab; },
     "870-Rejeição: Data de validade incompatível com data de fabricação [nItem: "},
    {873, TLaco::Medicamento,
     [](const TCRegrasItens& c) {
         const auto pres = c.n.Ide.indPres;
         const std::string cfop = digitos(prod(c).CFOP);
         static constexpr std::string_view Isentos[] = {"5922", "6922", "5118", "6118",
                                                         "5119", "6119", "5120", "6120"};
         for (const auto cf : Isentos)
             if (cfop == cf)
                 return false;
         return v400RegrasItens(c) && preenchido(medicamento(c).cProdANVISA) && prod(c).rastro.Empty() && normal(c) &&
                pres != TfisPresencaComprador::pcInternet && pres != TfisPresencaComprador::pcTeleatendimento &&
                c.n.Ide.tpNF == TfisTipoNFe::tnSaida;
     },
     "873-Rejeição: Operação com medicamentos e não informado os campos de rastreabilidade [nItem: "},
    {461, TLaco::Nenhum,
     [](const TCRegrasItens& c) {
         const auto& k = prod(c).comb;
         return v400RegrasItens(c) && k.cProdANP != ANPGLP && (positivo(k.pGLP) || positivo(k.pGNn) || positivo(k.pGNi));
     },
     "461-Rejeição: Informado campos de percentual de GLP e/ou GLGNn e/ou GLGNi para produto diferente de GLP "
     "[nItem: "},
    {855, TLaco::Nenhum,
     [](const TCRegrasItens& c) {
         const auto& k = prod(c).comb;
         return v400RegrasItens(c) && k.cProdANP == ANPGLP && k.pGLP + k.pGNn + k.pGNi != Currency::fromUnits(100);
     },
     "855-Rejeição: Somatório percentuais de GLP derivado do petróleo, GLGNn e GLGNi diferente de 100 [nItem: "},
};

} // namespace

std::span<const TRegra> RegrasItem() { return Itens; }

void SomarItem(const TNFe& n, const TDetCollectionItem& d, TSomasItens& s) {
    const auto& p = d.Prod;
    const auto& ufCons = p.comb.UFcons;
    if (preenchido(ufCons) && ufCons != n.Emit.EnderEmit.UF)
        s.ufConsDiferente = true;
    if (p.veicProd.tpOP == TfisTipoOperacao::toFaturamentoDireto)
        s.faturamentoDireto = true;
    if (text::startsWith(p.CFOP, "3"))
        s.importacao = true;
    if (p.IndTot != TfisIndicadorTotal::itSomaTotalNFe)
        return;
    const auto& i = d.Imposto;
    const bool serv = servico(d);
    s.vTotTrib += i.vTotTrib;
    s.vBC += i.ICMS.vBC;
    s.vICMS += i.ICMS.vICMS;
    s.vICMSDeson += i.ICMS.vICMSDeson;
    s.vBCST += i.ICMS.vBCST;
    s.vST += i.ICMS.vICMSST;
    s.vFrete += p.vFrete;
    s.vSeg += p.vSeg;
    s.vDesc += p.vDesc;
    s.vII += i.II.vII;
    s.vIPI += i.IPI.vIPI;
    (serv ? s.vPISServ : s.vPIS) += i.PIS.vPIS;
    (serv ? s.vCOFINSServ : s.vCOFINS) += i.COFINS.vCOFINS;
    if (i.PISST.indSomaPISST == TIndSomaPISST::ispPISSTCompoe)
        s.vPISST += i.PISST.vPIS;
    if (i.COFINSST.indSomaCOFINSST == TIndSomaCOFINSST::iscCOFINSSTCompoe)
        s.vCOFINSST += i.COFINSST.vCOFINS;
    s.vOutro += p.vOutro;
    s.vFCP += i.ICMS.vFCP;
    s.vFCPST += i.ICMS.vFCPST;
    s.vFCPSTRet += i.ICMS.vFCPSTRet;
    s.vIPIDevol += d.vIPIDevol;
    if (!serv || n.Ide.finNFe == TfisFinalidadeNFe::fnAjuste)
        s.vProd += p.vProd;
}

} // namespace qv::nfe::regras
