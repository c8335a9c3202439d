#pragma once

#include "nfe/model/writer/CampoNFe.h"

// The ICMS field catalogue: layout ID, format and alert description of every
// field of the ICMS sub-groups. Fields are mandatory here; the group writer
// makes them optional where its table says so.
namespace qv::nfe::campos::icms {

using namespace formato;

inline constexpr Campo orig = C1("orig", "N11", 1, "Origem da mercadoria");
inline constexpr Campo CST = C2("CST", "N12", 1, "Código da situação tributária ");
inline constexpr Campo CSOSN = C3("CSOSN", "N12a", 1, "Código de Situação da Operação – Simples Nacional");
inline constexpr Campo modBC = C1("modBC", "N13", 1, "Modalidade de determinação da BC do ICMS");
inline constexpr Campo pRedBC = P("pRedBC", "N14", 1, "Percentual da Redução de BC");
inline constexpr Campo vBC = V("vBC", "N15", 1, "Valor da BC do ICMS");
inline constexpr Campo pICMS = P("pICMS", "N16", 1, "Alíquota do imposto");
inline constexpr Campo vICMSOp = V("vICMSOp", "N16a", 1, "Valor do ICMS");
inline constexpr Campo pDif = P("pDif", "N16b", 1, "Percentual do diferimento");
inline constexpr Campo vICMSDif = V("vICMSDif", "N16c", 1, "Valor do ICMS");
inline constexpr Campo vICMS = V("vICMS", "N17", 1, "Valor do ICMS");
inline constexpr Campo vBCFCP = V("vBCFCP", "N17a", 1, "Valor da Base de Cálculo do FCP");
inline constexpr Campo pFCP =
    P("pFCP", "N17b", 1, "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
inline constexpr Campo vFCP =
    V("vFCP", "N17c", 1, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
inline constexpr Campo pFCPDif =
    P("pFCPDif", "N17d", 1, "Percentual do diferimento do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
inline constexpr Campo vFCPDif =
    V("vFCPDif", "N17e", 1, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP) diferido");
inline constexpr Campo vFCPEfet =
    V("vFCPEfet", "N17f", 1, "Valor efetivo do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
inline constexpr Campo modBCST = C1("modBCST", "N18", 1, "Modalidade de determinação da BC do ICMS ST");
inline constexpr Campo pMVAST = P("pMVAST", "N19", 1, "Percentual da margem de valor Adicionado do ICMS ST");
inline constexpr Campo pRedBCST = P("pRedBCST", "N20", 1, "Percentual da Redução de BC do ICMS ST");
inline constexpr Campo vBCST = V("vBCST", "N21", 1, "Valor da BC do ICMS ST");
inline constexpr Campo pICMSST = P("pICMSST", "N22", 1, "Alíquota do imposto do ICMS ST");
inline constexpr Campo vICMSST = V("vICMSST", "N23", 1, "Valor do ICMS Substituição Tributaria");
inline constexpr Campo vBCFCPST =
    V("vBCFCPST", "N23a", 1, "Valor da Base de Cálculo do FCP por Substituição Tributária");
inline constexpr Campo pFCPST =
    P("pFCPST", "N23b", 1, "Percentual do FCP retido por Substituição Tributária");
inline constexpr Campo vFCPST = V("vFCPST", "N23d", 1, "Valor do FCP retido por Substituição Tributária");
inline constexpr Campo UFST = C2("UFST", "N24", 1, "UF para qual é devido o ICMS ST");
inline constexpr Campo pBCOp = P("pBCOp", "N25", 1, "Percentual da BC operação própria");
inline constexpr Campo vBCSTRet = V("vBCSTRet", "N26", 1, "Valor da BC do ICMS ST Retido");
inline constexpr Campo pST = P("pST", "N26a", 1, "Alíquota suportada pelo Consumidor Final");
inline constexpr Campo vICMSSubstituto = V("vICMSSubstituto", "N26b", 1, "Valor do ICMS Substituto");
inline constexpr Campo vICMSSTRet = V("vICMSSTRet", "N27", 1, "Valor do ICMS Substituição Tributaria Retido");
inline constexpr Campo vBCFCPSTRet =
    V("vBCFCPSTRet", "N27a", 1, "Valor da Base de Cálculo do FCP por Substituição Tributária");
inline constexpr Campo pFCPSTRet =
    P("pFCPSTRet", "N27b", 1, "Percentual do FCP retido anteriormente por Substituição Tributária");
inline constexpr Campo vFCPSTRet =
    V("vFCPSTRet", "N27d", 1, "Valor do FCP retido por Substituição Tributária");
inline constexpr Campo vICMSDeson = V("vICMSDeson", "N27a", 1, "Valor do ICMS Desoneração");
inline constexpr Campo motDesICMS = M("motDesICMS", "N28", 1, "Motivo da desoneração do ICMS");
inline constexpr Campo indDeduzDeson = C1("indDeduzDeson", "N28b", 1, "");
inline constexpr Campo pCredSN =
    P("pCredSN", "N29", 1, "Alíquota aplicável de cálculo do crédito (Simples Nacional).");
inline constexpr Campo vCredICMSSN =
    V("vCredICMSSN", "N30", 1,
      "Valor crédito do ICMS que pode ser aproveitado nos termos do art. 23 da LC 123 (Simples Nacional)");
inline constexpr Campo vBCSTDest = V("vBCSTDest", "N31", 1, "BC do ICMS ST da UF de destino");
inline constexpr Campo vICMSSTDest = V("vICMSSTDest", "N32", 1, "BC do ICMS ST da UF de destino");
inline constexpr Campo vICMSSTDeson = V("vICMSSTDeson", "N33a", 1, "Valor do ICMS- ST desonerado");
inline constexpr Campo motDesICMSST = M("motDesICMSST", "N33b", 1, "Motivo da desoneração do ICMS- ST");
inline constexpr Campo pRedBCEfet =
    P("pRedBCEfet", "N34", 1, "Percentual de redução da base de cálculo efetiva");
inline constexpr Campo vBCEfet = V("vBCEfet", "N35", 1, "Valor da base de cálculo efetiva");
inline constexpr Campo pICMSEfet = P("pICMSEfet", "N36", 1, "Alíquota do ICMS efetiva");
inline constexpr Campo vICMSEfet = V("vICMSEfet", "N37", 1, "Valor do ICMS efetivo");

// Monophasic fuel groups.
inline constexpr Campo qBCMono = Q("qBCMono", "N15", 0, "Quantidade tributada");
inline constexpr Campo adRemICMS = Q5("adRemICMS", "N15", 1, "Alíquota ad rem do imposto");
inline constexpr Campo vICMSMono = V("vICMSMono", "N17", 1, "Valor do ICMS próprio");
inline constexpr Campo qBCMonoReten = Q("qBCMonoReten", "N15", 0, "Quantidade tributada sujeita a retenção");
inline constexpr Campo adRemICMSReten =
    Q5("adRemICMSReten", "N15", 1, "Alíquota ad rem do imposto com retenção ");
inline constexpr Campo vICMSMonoReten = V("vICMSMonoReten", "N17", 1, "Valor do ICMS com retenção");
inline constexpr Campo pRedAdRem =
    V5("pRedAdRem", "N17", 1, "Percentual de redução do valor da alíquota adrem do ICMS");
inline constexpr Campo motRedAdRem = C1("motRedAdRem", "N33b", 1, "Motivo da redução do adrem");
inline constexpr Campo vICMSMonoOp = V("vICMSMonoOp", "N17", 0, "Valor do ICMS da operação");
inline constexpr Campo pDifMono = Q("pDif", "N17", 0, "Percentual do diferimento");
inline constexpr Campo vICMSMonoDif = V("vICMSMonoDif", "N17", 0, "Valor do ICMS diferido");
inline constexpr Campo qBCMonoRet = Q("qBCMonoRet", "N15", 0, "Quantidade tributada retida anteriormente");
inline constexpr Campo adRemICMSRet =
    Q5("adRemICMSRet", "N15", 1, "Alíquota ad rem do imposto retido anteriormente");
inline constexpr Campo vICMSMonoRet = V("vICMSMonoRet", "N17", 1, "Valor do ICMS retido anteriormente");

} // namespace qv::nfe::campos::icms
