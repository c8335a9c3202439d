#pragma once

#include "nfe/model/writer/CampoNFe.h"

// Fields of imposto other than ICMS: IPI, II, PIS/PISST, COFINS/COFINSST,
// ISSQN, ICMSUFDest, impostoDevol and obsItem.
namespace qv::nfe::campos {

namespace imposto {
using namespace formato;
inline constexpr Campo vTotTrib = V("vTotTrib", "M02", 0, "Valor Aproximado Total de Tributos");
} // namespace imposto

namespace ipi {
using namespace formato;
inline constexpr Campo clEnq =
    texto("clEnq", "O02", 1, 5, 0, "Classe de enquadramento do IPI para Cigarros e Bebidas");
inline constexpr Campo CNPJProd =
    texto("CNPJProd", "O03", 14, 14, 0, "CNPJ do produtor da mercadoria, quando diferente do emitente");
inline constexpr Campo cSelo = texto("cSelo", "O04", 1, 60, 0, "Código do selo");
inline constexpr Campo qSelo = inteiro("qSelo", "O05", 1, 12, 0, "Quantidade de selo de controle");
inline constexpr Campo cEnq = texto("cEnq", "O06", 3, 3, 1, "Código de Enquadramento Legal do IPI");
inline constexpr Campo CST = texto("CST", "O09", 2, 2, 1, "Código da situação tributária ");
inline constexpr Campo vBC = V("vBC", "O10", 1, "Valor da BC do ICMS");
inline constexpr Campo pIPI = P("pIPI", "O13", 1, "Alíquota do IPI");
inline constexpr Campo qUnid = Q16(
    "qUnid", "O11", 1,
    "Quantidade total na unidade padrão para tributação (somente para os produtos tributados por unidade)");
inline constexpr Campo vUnid = Q("vUnid", "O12", 1, "Valor por Unidade Tributável");
inline constexpr Campo vIPI = V("vIPI", "O14", 1, "Valor do Imposto sobre Produtos Industrializados");
} // namespace ipi

namespace ii {
using namespace formato;
inline constexpr Campo vBC = V("vBC", "P02", 1, "Valor da BC do ICMS");
inline constexpr Campo vDespAdu = V("vDespAdu", "P03", 1, "Valor das despesas aduaneiras");
inline constexpr Campo vII = V("vII", "P04", 1, "Valor do Imposto de Importação");
inline constexpr Campo vIOF = V("vIOF", "P04", 1, "Valor do Imposto sobre operações Financeiras");
} // namespace ii

// PIS and COFINS share one shape; the tables differ in IDs and texts.
struct CamposContribuicao {
    const char* grupo;   // PIS / COFINS
    const char* idGrupo; // Q01 / S01
    const char* aliq;    // PISAliq / COFINSAliq
    const char* idAliq;
    const char* qtde;
    const char* idQtde;
    const char* nt;
    const char* idNT;
    const char* outr;
    const char* idOutr;
    Campo CST, vBC, pAliq, vValor, qBCProd, vAliqProd;
    const char* msgConjunto;
    const char* descOutr;
    // Substitution group.
    const char* grupoST;
    const char* idST;
    Campo vBCST, pAliqST, qBCProdST, vAliqProdST, vValorST, indSoma;
    const char* descST;
};

inline constexpr CamposContribuicao pis{
    "PIS",
    "Q01",
    "PISAliq",
    "Q02",
    "PISQtde",
    "Q03",
    "PISNT",
    "Q04",
    "PISOutr",
    "Q05",
    formato::texto("CST", "Q06", 2, 2, 1, "Código da situação tributária "),
    formato::V("vBC", "Q07", 1, "Valor da BC do ICMS"),
    formato::P("pPIS", "Q08", 1, "Alíquota do PIS (em percentual)"),
    formato::V("vPIS", "Q09", 1, "Valor do PIS"),
    formato::Q16("qBCProd", "Q10", 1, "BC da CIDE"),
    formato::Q("vAliqProd", "Q11", 1, "Valor da alíquota (em reais)"),
    "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>",
    "Grupo PIS outras operações",
    "PISST",
    "R01",
    formato::V("vBC", "R02", 1, "Valor da BC do ICMS"),
    formato::P("pPIS", "R03", 1, "Alíquota do PIS (em percentual)"),
    formato::Q16("qBCProd", "R04", 1, "BC da CIDE"),
    formato::Q("vAliqProd", "R05", 1, "Valor da alíquota (em reais)"),
    formato::V("vPIS", "R06", 1, "Valor do PIS"),
    formato::texto("indSomaPISST", "R07", 1, 1, 1,
                   "Indica se o valor do PIS ST compõe o valor total da NF-e"),
    "Grupo PIS outras operações"};

inline constexpr CamposContribuicao cofins{
    "COFINS",
    "S01",
    "COFINSAliq",
    "S02",
    "COFINSQtde",
    "S03",
    "COFINSNT",
    "S04",
    "COFINSOutr",
    "S05",
    formato::texto("CST", "S06", 2, 2, 1, "Código da situação tributária "),
    formato::V("vBC", "S07", 1, "Valor da BC do ICMS"),
    formato::P("pCOFINS", "S08", 1, "Alíquota da COFINS (em percentual)"),
    formato::V("vCOFINS", "S11", 1, "Valor do COFINS"),
    formato::Q16("qBCProd", "S09", 1, "BC da CIDE"),
    formato::Q("vAliqProd", "S10", 1, "Valor da alíquota (em reais)"),
    "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e <vAliqProd>",
    "Grupo PIS outras operações",
    "COFINSST",
    "T01",
    formato::V("vBC", "T02", 1, "Valor da BC do ICMS"),
    formato::P("pCOFINS", "T03", 1, "Alíquota da COFINS (em percentual)"),
    formato::Q16("qBCProd", "T04", 1, "BC da CIDE"),
    formato::Q("vAliqProd", "T05", 1, "Valor da alíquota (em reais)"),
    formato::V("vCOFINS", "T06", 1, "Valor do COFINS"),
    formato::texto("indSomaCOFINSST", "T07", 1, 1, 1,
                   "Indica se o valor da COFINS ST compõe o valor total da NF-e"),
    "Grupo de COFINS Substituição Tributária"};

namespace issqn {
using namespace formato;
inline constexpr Campo vBC = V("vBC", "U02", 1, "Valor da Base de Cálculo do ISSQN");
inline constexpr Campo vAliq = P("vAliq", "U03", 1, "Alíquota");
inline constexpr Campo vISSQN = V("vISSQN", "U04", 1, "Valor do Imposto sobre Serviço de Qualquer Natureza");
inline constexpr Campo cMunFG = inteiro("cMunFG", "U05", 7, 7, 1, "Código do Município FG");
inline constexpr Campo cListServ = texto("cListServ", "U06", 5, 5, 1, "Lista Prestação de Serviços");
inline constexpr Campo cSitTrib = texto("cSitTrib", "U07", 1, 1, 1, "Código de Tributação do ISSQN");
inline constexpr Campo vDeducao = V("vDeducao", "U07", 0, "Valor da Dedução");
inline constexpr Campo vOutro = V("vOutro", "U08", 0, "Valor Outras Deduções");
inline constexpr Campo vDescIncond = V("vDescIncond", "U09", 0, "Valor Desconto Incondicionado");
inline constexpr Campo vDescCond = V("vDescCond", "U10", 0, "Valor Desconto Condicionado");
inline constexpr Campo vISSRet = V("vISSRet", "U12", 0, "Valor Retenção ISS");
inline constexpr Campo indISS = texto("indISS", "U13", 1, 1, 1, "Indicador da Exigibilidade do ISS");
inline constexpr Campo cServico = texto("cServico", "U14", 1, 20, 0, "Código do Serviço");
inline constexpr Campo cMun = inteiro("cMun", "U15", 1, 7, 0, "Código IBGE do município");
inline constexpr Campo cPais = inteiro("cPais", "U16", 1, 4, 0, "Código do País");
inline constexpr Campo nProcesso = texto("nProcesso", "U17", 1, 30, 0, "Número do Processo");
inline constexpr Campo indIncentivo = texto("indIncentivo", "U18", 1, 1, 1, "Indicador de Incentivo Fiscal");
} // namespace issqn

namespace icmsUFDest {
using namespace formato;
inline constexpr Campo vBCUFDest = V("vBCUFDest", "NA03", 1, "Valor da BC do ICMS na UF do destinatário");
inline constexpr Campo vBCFCPUFDest =
    V("vBCFCPUFDest", "NA04", 1, "Valor da BC do ICMS na UF do destinatário");
inline constexpr Campo pFCPUFDest =
    P("pFCPUFDest", "NA05", 1, "Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza");
inline constexpr Campo pICMSUFDest = P("pICMSUFDest", "NA07", 1, "Alíquota interna da UF do destinatário");
inline constexpr Campo pICMSInter = V5("pICMSInter", "NA09", 1, "Alíquota interestadual das UF envolvidas");
inline constexpr Campo pICMSInterPart =
    P("pICMSInterPart", "NA11", 1, "Percentual provisório de partilha entre os Estados");
inline constexpr Campo vFCPUFDest =
    V("vFCPUFDest", "NA13", 1, "Valor do ICMS realtivo ao Fundo de Combate à Pobreza");
inline constexpr Campo vICMSUFDest =
    V("vICMSUFDest", "NA15", 1, "Valor do ICMS de partilha para a UF do destinatário");
inline constexpr Campo vICMSUFRemet =
    V("vICMSUFRemet", "NA17", 1, "Valor do ICMS de partilha para a UF do remetente");
} // namespace icmsUFDest

namespace devol {
using namespace formato;
inline constexpr Campo pDevol = V5("pDevol", "U51", 1, "Percentual da Mercadoria Devolvida");
inline constexpr Campo vIPIDevol = V("vIPIDevol", "U61", 1, "Valor do IPI Devolvido");
} // namespace devol

} // namespace qv::nfe::campos
