#pragma once

#include "nfe/model/writer/CampoNFe.h"

// Fields of total, transp, cobr and pag.
namespace qv::nfe::campos {

namespace icmsTot {
using namespace formato;
inline constexpr Campo vBC = V("vBC", "W03", 1, "Valor da BC do ICMS");
inline constexpr Campo vICMS = V("vICMS", "W04", 1, "Valor do ICMS");
inline constexpr Campo vICMSDeson = V("vICMSDeson", "W04a", 1, "Valor do ICMS Desoneração");
inline constexpr Campo vFCPUFDest = V("vFCPUFDest", "W04c", 0, "Valor do ICMS");
inline constexpr Campo vICMSUFDest = V("vICMSUFDest", "W04e", 0, "Valor do ICMS");
inline constexpr Campo vICMSUFRemet = V("vICMSUFRemet", "W04g", 0, "Valor do ICMS");
inline constexpr Campo vFCP =
    V("vFCP", "W04h", 1, "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
inline constexpr Campo vBCST = V("vBCST", "W05", 1, "Valor da BC do ICMS ST");
inline constexpr Campo vST = V("vST", "W06", 1, "Valor TOTAL Icms substituição Tributária");
inline constexpr Campo vFCPST = V("vFCPST", "W06a", 1, "Valor do FCP retido por Substituição Tributária");
inline constexpr Campo vFCPSTRet =
    V("vFCPSTRet", "W06b", 1, "Valor do FCP retido por Substituição Tributária");
inline constexpr Campo qBCMono = V("qBCMono", "W06b1", 0, "Quantidade tributada");
inline constexpr Campo vICMSMono = V("vICMSMono", "W06c", 0, "Valor do ICMS próprio");
inline constexpr Campo qBCMonoReten =
    V("qBCMonoReten", "W06c1", 0, "Quantidade tributada sujeita a retenção");
inline constexpr Campo vICMSMonoReten = V("vICMSMonoReten", "W06d", 0, "Valor do ICMS com retenção");
inline constexpr Campo qBCMonoRet = V("qBCMonoRet", "W06d1", 0, "Quantidade tributada retida anteriormente");
inline constexpr Campo vICMSMonoRet = V("vICMSMonoRet", "W06e", 0, "Valor do ICMS retido anteriormente");
inline constexpr Campo vProd = V("vProd", "W07", 1, "Valor Total Bruto dos Produtos ou Serviços");
inline constexpr Campo vFrete = V("vFrete", "W08", 1, "Valor Total do Frete");
inline constexpr Campo vSeg = V("vSeg", "W09", 1, "Valor Total do Seguro");
inline constexpr Campo vDesc = V("vDesc", "W10", 1, "Valor do desconto");
inline constexpr Campo vII = V("vII", "W11", 1, "Valor do Imposto de Importação");
inline constexpr Campo vIPI = V("vIPI", "W12", 1, "Valor do Imposto sobre Produtos Industrializados");
inline constexpr Campo vIPIDevol = V("vIPIDevol", "W12a", 1, "Valor do IPI Devolvido");
inline constexpr Campo vPIS = V("vPIS", "W13", 1, "Valor do PIS");
inline constexpr Campo vCOFINS = V("vCOFINS", "W14", 1, "Valor do COFINS");
inline constexpr Campo vOutro = V("vOutro", "W15", 1, "Outras Despesas Acessórias");
inline constexpr Campo vNF = V("vNF", "W16", 1, "Valor Total do DF-e");
inline constexpr Campo vTotTrib = V("vTotTrib", "W16a", 0, "Valor Aproximado Total de Tributos");
} // namespace icmsTot

namespace issqnTot {
using namespace formato;
inline constexpr Campo vServ =
    V("vServ", "W18", 0,
      "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço");
inline constexpr Campo vBC = V("vBC", "W19", 0, "Valor da BC do ICMS");
inline constexpr Campo vISS = V("vISS", "W20", 0, "Valor do Imposto sobre Serviço");
inline constexpr Campo vPIS = V("vPIS", "W21", 0, "Valor do PIS");
inline constexpr Campo vCOFINS = V("vCOFINS", "W22", 0, "Valor do COFINS");
inline constexpr Campo dCompet = data("dCompet", "W22a", 1, "Data da Prestação do Serviço");
inline constexpr Campo vDeducao = V("vDeducao", "W22b", 0, "Valor da Dedução");
inline constexpr Campo vOutro = V("vOutro", "W22c", 0, "Valor Outras Deduções");
inline constexpr Campo vDescIncond = V("vDescIncond", "W22d", 0, "Valor Desconto Incondicionado");
inline constexpr Campo vDescCond = V("vDescCond", "W22e", 0, "Valor Desconto Condicionado");
inline constexpr Campo vISSRet = V("vISSRet", "W22f", 0, "Valor Retenção ISS");
inline constexpr Campo cRegTrib =
    texto("cRegTrib", "W22g", 1, 1, 0, "Código do Regime Especial de Tributação");
} // namespace issqnTot

namespace retTrib {
using namespace formato;
inline constexpr Campo vRetPIS = V("vRetPIS", "W24", 0, "Valor Retido do PIS");
inline constexpr Campo vRetCOFINS = V("vRetCOFINS", "W25", 0, "Valor Retido do COFINS");
inline constexpr Campo vRetCSLL =
    V("vRetCSLL", "W26", 0, "Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO");
inline constexpr Campo vBCIRRF = V("vBCIRRF", "W27", 0, "Base de Cálculo do IRRF");
inline constexpr Campo vIRRF = V("vIRRF", "W28", 0, "Valor do Imposto de Renda Retido na Fonte");
inline constexpr Campo vBCRetPrev =
    V("vBCRetPrev", "W29", 0, "Base de Cálculo da Retenção da Previdência Social");
inline constexpr Campo vRetPrev = V("vRetPrev", "W30", 0, "Valor da Retenção da Previdência Social");
} // namespace retTrib

namespace transp {
using namespace formato;
inline constexpr Campo modFrete = texto("modFrete", "X02", 1, 1, 1, "Modalidade do Frete");
inline constexpr Campo xNome = texto("xNome", "X06", 1, 60, 0, "Razão social ou Nome");
inline constexpr Campo IE = texto("IE", "X07", 2, 14, 0, "Inscrição Estadual");
inline constexpr Campo xEnder = texto("xEnder", "X08", 1, 60, 0, "Endereço Completo");
inline constexpr Campo xMun = texto("xMun", "X09", 1, 60, 0, "Nome do município");
inline constexpr Campo UF = texto("UF", "X10", 1, 2, 0, "Sigla da UF");
inline constexpr Campo vServ =
    V("vServ", "X12", 1,
      "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do Serviço");
inline constexpr Campo vBCRet = V("vBCRet", "X13", 1, "BC da Retenção do ICMS");
inline constexpr Campo pICMSRet = V5("pICMSRet", "X14", 1, "Alíquota da Retenção");
inline constexpr Campo vICMSRet = V("vICMSRet", "X15", 1, "Valor do ICMS Retido");
inline constexpr Campo CFOP = {"CFOP", "X16", TfisTipoCampo::tcEsp, 4, 4, 1, "CFOP"};
inline constexpr Campo cMunFG = texto("cMunFG", "X17", 7, 7, 1, "Código do Município FG");
inline constexpr Campo placa = texto("placa", "X19", 6, 7, 1, "Placa do Veículo");
inline constexpr Campo UFVeic = texto("UF", "X20", 2, 2, 0, "Sigla da UF");
inline constexpr Campo RNTC =
    texto("RNTC", "X21", 1, 20, 0, "Registro Nacional de Transportador de Carga (ANTT)");
inline constexpr Campo vagao = texto("vagao", "X25a", 1, 20, 0, "Identificação do vagão");
inline constexpr Campo balsa = texto("balsa", "X25b", 1, 20, 0, "Identificação da balsa");
inline constexpr Campo qVol = inteiro("qVol", "X27", 1, 15, 1, "Quantidade de volumes transportados");
inline constexpr Campo esp = texto("esp", "X28", 1, 60, 0, "Espécie dos volumes transportados");
inline constexpr Campo marca = texto("marca", "X29", 1, 60, 0, "Marca dos volumes transportados");
inline constexpr Campo nVol = texto("nVol", "X30", 1, 60, 0, "Numeração dos volumes transportados");
inline constexpr Campo pesoL = D3("pesoL", "X31", 0, "Peso Líquido (em kg)");
inline constexpr Campo pesoB = D3("pesoB", "X32", 0, "Peso Bruto (em kg)");
inline constexpr Campo nLacre = texto("nLacre", "X34", 1, 60, 1, "Número dos Lacres");
} // namespace transp

namespace cobr {
using namespace formato;
inline constexpr Campo nFat = texto("nFat", "Y03", 1, 60, 0, "Número da fatura");
inline constexpr Campo vOrig = V("vOrig", "Y04", 0, "Valor Original da Fatura");
inline constexpr Campo vDesc = V("vDesc", "Y05", 0, "Valor do desconto");
inline constexpr Campo vLiq = V("vLiq", "Y06", 0, "Valor Líquido da Fatura");
inline constexpr Campo nDup = texto("nDup", "Y08", 1, 60, 0, "Número da duplicata");
inline constexpr Campo dVenc = data("dVenc", "Y09", 0, "Data de vencimento");
inline constexpr Campo vDup = V("vDup", "Y10", 1, "Valor da duplicata");
} // namespace cobr

namespace pag {
using namespace formato;
inline constexpr Campo indPag = texto("indPag", "YA01b", 1, 1, 0, "Indicador da forma de pagamento");
inline constexpr Campo tPag = texto("tPag", "YA02", 2, 2, 1, "Forma de Pagamento");
inline constexpr Campo xPag = texto("xPag", "YA02a", 2, 60, 0, "Descrição da forma de Pagamento");
inline constexpr Campo vPag = V("vPag", "YA03", 1, "Valor do Pagamento");
inline constexpr Campo dPag = data("dPag", "YA03a", 0, "Data de pagamento do Documento de Arrecadação");
inline constexpr Campo CNPJPag = texto("CNPJPag", "YA03c", 14, 14, 1, "CNPJ Transacional do Pagamento");
inline constexpr Campo UFPag =
    texto("UFPag", "YA03d", 2, 2, 1,
          "UF do CNPJ do estabelecimento onde o pagamento foi processado/transacionado/recebido");
inline constexpr Campo tpIntegra = texto("tpIntegra", "YA04a", 1, 1, 1, "Tipo de Integração para pagamento");
inline constexpr Campo CNPJ = texto("CNPJ", "YA05", 14, 14, 0, "CNPJ(MF)");
inline constexpr Campo tBand = texto("tBand", "YA06", 2, 2, 0, "Bandeira da Operadora de Cartão");
inline constexpr Campo cAut = texto("cAut", "YA07", 1, 128, 0, "Número da Autorização");
inline constexpr Campo CNPJReceb =
    texto("CNPJReceb", "YA07a", 14, 14, 0, "CNPJ do beneficiário do pagamento");
inline constexpr Campo idTermPag =
    texto("idTermPag", "YA07b", 0, 40, 0, "Identificador do terminal de pagamento");
inline constexpr Campo vTroco = V("vTroco", "YA09", 0, "Valor do Pagamento");
} // namespace pag

} // namespace qv::nfe::campos
