#pragma once

#include "nfe/model/writer/CampoNFe.h"

// Fields of det, prod and the product's sub-groups.
namespace qv::nfe::campos {

using T = TfisTipoCampo;

namespace prod {
inline constexpr Campo cProd{"cProd", "I02", T::tcStr, 1, 60, 1, "Código do produto ou serviço"};
inline constexpr Campo cEAN{"cEAN", "I03", T::tcStr, 0, 14, 1, "Código de Barra do Item"};
inline constexpr Campo cBarra{
    "cBarra", "I03a", T::tcStr, 3, 30, 0, "Código de Barras próprio ou de terceiros"};
inline constexpr Campo xProd{"xProd", "I04", T::tcStr, 1, 120, 1, "Descrição do Produto ou Serviço"};
inline constexpr Campo NCM{"NCM", "I05", T::tcStr, 2, 8, 1, "Código NCM"};
inline constexpr Campo NVE{"NVE", "I05a", T::tcStr, 6, 6, 0, "Nomenclatura de Valor Aduaneiro e Estatística"};
inline constexpr Campo CESTAntigo{
    "CEST", "I05w", T::tcStr, 7, 7, 0, "Código Identificador da Substitução Tributária"};
inline constexpr Campo CEST{
    "CEST", "I05c", T::tcStr, 7, 7, 1, "Código Identificador da Substitução Tributária"};
inline constexpr Campo indEscala{"indEscala", "I05d", T::tcStr, 1, 1, 0, "Indicador de Escala de Produção"};
inline constexpr Campo CNPJFab{"CNPJFab", "I05e", T::tcStr, 14, 14, 0, "CNPJ do Fabricante da Mercadoria"};
inline constexpr Campo cBenef{
    "cBenef", "I05f", T::tcStr, 8, 10, 0, "Código de Benefício Fiscal na UF aplicado ao item"};
inline constexpr Campo EXTIPI{"EXTIPI", "I06", T::tcStr, 2, 3, 0, "EX_TIPI"};
inline constexpr Campo CFOP{"CFOP", "I08", T::tcEsp, 4, 4, 1, "CFOP"};
inline constexpr Campo uCom{"uCom", "I09", T::tcStr, 1, 6, 1, "Unidade Comercial"};
inline constexpr Campo qCom{"qCom", "I10", T::tcDe4, 0, 15, 1, "Quantidade Comercial"};
inline constexpr Campo vUnCom{
    "vUnCom", "I10a", T::tcDe10, 0, 21, 1, "Valor Unitário de Comercialização", AjusteCampo::Unitario};
inline constexpr Campo vProd{
    "vProd", "I11", T::tcDe2, 0, 15, 1, "Valor Total Bruto dos Produtos ou Serviços"};
inline constexpr Campo cEANTrib{"cEANTrib", "I12", T::tcStr, 0, 14, 1, "Código de Barra do Item Tributação"};
inline constexpr Campo cBarraTrib{
    "cBarraTrib", "I12a", T::tcStr, 3, 30, 0, "Código de Barras próprio ou de terceiros (Tributação)"};
inline constexpr Campo uTrib{"uTrib", "I13", T::tcStr, 1, 6, 1, "Unidade Tributável"};
inline constexpr Campo qTrib{"qTrib", "I14", T::tcDe4, 0, 15, 1, "Quantidade Tributável"};
inline constexpr Campo vUnTrib{
    "vUnTrib", "I14a", T::tcDe10, 0, 21, 1, "Valor unitário de Tributação", AjusteCampo::Unitario};
inline constexpr Campo vFrete{"vFrete", "I15", T::tcDe2, 0, 15, 0, "Valor Total do Frete"};
inline constexpr Campo vSeg{"vSeg", "I16", T::tcDe2, 0, 15, 0, "Valor Total do Seguro"};
inline constexpr Campo vDesc{"vDesc", "I17", T::tcDe2, 0, 15, 0, "Valor do desconto"};
inline constexpr Campo vOutro{"vOutro", "I17a", T::tcDe2, 0, 15, 0, "Outras Despesas Acessórias"};
inline constexpr Campo indTot{"indTot", "I17b", T::tcStr, 1, 1, 1, "Indicador de soma no total da NFe"};
inline constexpr Campo xPed{"xPed", "I30", T::tcStr, 1, 15, 0, "Pedido"};
inline constexpr Campo nItemPed{
    "nItemPed", "I31", T::tcStr, 1, 6, 0, "Item do Pedido de Compra da DI – adição"};
inline constexpr Campo nFCI{"nFCI", "I70", T::tcStr, 36, 36, 0, "Número de Controle da FCI"};
inline constexpr Campo nRECOPI{"nRECOPI", "L109", T::tcStr, 20, 20, 0, "Número do RECOPI"};
inline constexpr Campo infAdProd{
    "infAdProd", "V01", T::tcStr, 1, 500, 0, "Informações adicionais do Produto"};
} // namespace prod

namespace di {
inline constexpr Campo nDI{"nDI", "I19", T::tcStr, 1, 15, 1, "Numero do Documento de Importação DI/DSI/DA"};
inline constexpr Campo dDI{"dDI", "I20", T::tcDat, 10, 10, 1, "Data de registro da DI/DSI/DA"};
inline constexpr Campo xLocDesemb{"xLocDesemb", "I21", T::tcStr, 1, 60, 1, "Local de Desembaraço"};
inline constexpr Campo UFDesemb{
    "UFDesemb", "I22", T::tcStr, 2, 2, 1, "Sigla da UF onde ocorreu o Desembaraço Aduaneiro"};
inline constexpr Campo dDesemb{"dDesemb", "I23", T::tcDat, 10, 10, 1, "Data do Desembaraço Aduaneiro"};
inline constexpr Campo tpViaTransp{
    "tpViaTransp", "I23a", T::tcStr, 1, 2, 1, "Via de Transporte Internacional"};
inline constexpr Campo vAFRMM{"vAFRMM", "I23b", T::tcDe2, 0, 15, 0, "Valor da AFRMM"};
inline constexpr Campo tpIntermedio{"tpIntermedio", "I23c", T::tcStr, 1, 1, 1, "Forma de Importação"};
inline constexpr Campo UFTerceiro{"UFTerceiro", "I23e", T::tcStr, 2, 2, 0, "Sigla da UF"};
inline constexpr Campo cExportador{"cExportador", "I24", T::tcStr, 1, 60, 1, "Código do exportador"};
inline constexpr Campo nAdicao{"nAdicao", "I26", T::tcInt, 1, 3, 0, "Numero da Adição"};
inline constexpr Campo nSeqAdic{
    "nSeqAdic", "I27", T::tcInt, 1, 5, 1, "Numero seqüencial do item dentro da adição"};
inline constexpr Campo cFabricante{"cFabricante", "I28", T::tcStr, 1, 60, 1, "Fabricante"};
inline constexpr Campo vDescDI{
    "vDescDI", "I29", T::tcDe2, 0, 15, 0, "Valor do desconto do item da DI – adição"};
inline constexpr Campo nDraw{"nDraw", "I29a", T::tcStr, 1, 20, 0, "Número do Drawback"};
} // namespace di

namespace detExport {
inline constexpr Campo nDraw{"nDraw", "I51", T::tcStr, 1, 20, 0, "Número do Drawback"};
inline constexpr Campo nRE{"nRE", "I53", T::tcStr, 0, 12, 1, "Número do Registro de Exportação"};
inline constexpr Campo chNFe{"chNFe", "I54", T::tcEsp, 44, 44, 1, "Chave de acesso das NF-e referenciadas"};
inline constexpr Campo qExport{"qExport", "I55", T::tcDe4, 0, 15, 1, "Qtde Exportada"};
} // namespace detExport

namespace rastro {
inline constexpr Campo nLote{"nLote", "I81", T::tcStr, 1, 20, 1, "Número do Lote do medicamento"};
inline constexpr Campo qLote{
    "qLote", "I82", T::tcDe3, 0, 11, 1, "Quantidade de produto no Lote do medicamento"};
inline constexpr Campo dFab{"dFab", "I83", T::tcDat, 10, 10, 1, "Data de fabricação"};
inline constexpr Campo dVal{"dVal", "I84", T::tcDat, 10, 10, 1, "Data de validade"};
inline constexpr Campo cAgreg{"cAgreg", "I85", T::tcStr, 1, 20, 0, "Código de Agregação"};
} // namespace rastro

namespace veic {
inline constexpr Campo tpOp{"tpOp", "J02", T::tcStr, 1, 1, 1, "Tipo da operação"};
inline constexpr Campo chassi{"chassi", "J03", T::tcStr, 17, 17, 1, "Número do chassi"};
inline constexpr Campo cCor{"cCor", "J04", T::tcStr, 1, 4, 1, "Cor do Veículo"};
inline constexpr Campo xCor{"xCor", "J05", T::tcStr, 1, 40, 1, "Descrição da Cor"};
inline constexpr Campo pot{"pot", "J06", T::tcStr, 1, 4, 1, "Potência Motor"};
inline constexpr Campo CM3{"CM3", "J07", T::tcStr, 4, 4, 1, "Cilindradas"};
inline constexpr Campo cilin{"cilin", "J07", T::tcStr, 1, 4, 1, "Cilindradas"};
inline constexpr Campo pesoL{"pesoL", "J08", T::tcStr, 0, 9, 1, "Peso Líquido (em kg)"};
inline constexpr Campo pesoB{"pesoB", "J09", T::tcStr, 0, 9, 1, "Peso Bruto (em kg)"};
inline constexpr Campo nSerie{"nSerie", "J10", T::tcStr, 0, 9, 1, "Número de série"};
inline constexpr Campo tpComb{"tpComb", "J11", T::tcStr, 1, 2, 1, "Tipo de combustível"};
inline constexpr Campo nMotor{"nMotor", "J12", T::tcStr, 0, 21, 1, "Número de Motor"};
inline constexpr Campo CMKG{"CMKG", "J13", T::tcStr, 9, 9, 1, "Capacidade Máxima de Tração"};
inline constexpr Campo CMT{"CMT", "J13", T::tcStr, 1, 9, 1, "Capacidade Máxima de Tração"};
inline constexpr Campo dist{"dist", "J14", T::tcStr, 0, 4, 1, "Distância entre os eixos"};
inline constexpr Campo anoMod{"anoMod", "J16", T::tcInt, 0, 4, 1, "Ano do Modelo de Fabricação"};
inline constexpr Campo anoFab{"anoFab", "J17", T::tcInt, 0, 4, 1, "Ano de Fabricação"};
inline constexpr Campo tpPint{"tpPint", "J18", T::tcStr, 0, 1, 1, "Tipo de Pintura"};
inline constexpr Campo tpVeic{"tpVeic", "J19", T::tcInt, 0, 2, 1, "Tipo de Veículo"};
inline constexpr Campo espVeic{"espVeic", "J20", T::tcInt, 0, 1, 1, "Espécie de veículo"};
inline constexpr Campo VIN{"VIN", "J21", T::tcStr, 0, 1, 1, "Condição do VIN"};
inline constexpr Campo condVeic{"condVeic", "J22", T::tcStr, 0, 1, 1, "Condições do Veículo"};
inline constexpr Campo cMod{"cMod", "J23", T::tcStr, 0, 6, 1, "Modelo do Veículo"};
inline constexpr Campo cCorDENATRAN{"cCorDENATRAN", "J24", T::tcStr, 0, 2, 1, "Código da Cor DENATRAN"};
inline constexpr Campo lota{"lota", "J25", T::tcInt, 1, 3, 1, "Indicador de lotação"};
inline constexpr Campo tpRest{"tpRest", "J26", T::tcInt, 1, 1, 1, "Restrição"};
} // namespace veic

namespace med {
inline constexpr Campo cProdANVISA{"cProdANVISA", "K01a", T::tcStr, 6, 13, 1, "Código de Produto da ANVISA"};
inline constexpr Campo xMotivoIsencao{
    "xMotivoIsencao", "K01b", T::tcStr, 1, 255, 0, "Código de Produto da ANVISA"};
inline constexpr Campo nLote{"nLote", "K02", T::tcStr, 1, 20, 1, "Número do Lote do medicamento"};
inline constexpr Campo qLote{
    "qLote", "K03", T::tcDe3, 0, 11, 1, "Quantidade de produto no Lote do medicamento"};
inline constexpr Campo dFab{"dFab", "K04", T::tcDat, 10, 10, 1, "Data de fabricação"};
inline constexpr Campo dVal{"dVal", "K05", T::tcDat, 10, 10, 1, "Data de validade"};
inline constexpr Campo vPMC{"vPMC", "K06", T::tcDe2, 0, 15, 1, "Preço Máximo ao Consumidor"};
} // namespace med

namespace arma {
inline constexpr Campo tpArma{"tpArma", "L02", T::tcStr, 1, 1, 1, "Indicador do tipo de arma de fogo"};
inline constexpr Campo nSerie{"nSerie", "L03", T::tcStr, 1, 15, 1, "Número de série"};
inline constexpr Campo nCano{"nCano", "L04", T::tcStr, 1, 15, 1, "Numero de série do cano"};
inline constexpr Campo descr{"descr", "L05", T::tcStr, 1, 256, 1, "Descrição completa"};
} // namespace arma

namespace comb {
inline constexpr Campo cProdANP{"cProdANP", "L102", T::tcInt, 9, 9, 1, "Código do produto ANP"};
inline constexpr Campo pMixGN{"pMixGN", "L102a", T::tcDe4, 0, 6, 0, "Percentual de Gás Natural"};
inline constexpr Campo descANP{"descANP", "LA03", T::tcStr, 2, 95, 1, "Descrição do produto conforme ANP"};
inline constexpr Campo pGLP{
    "pGLP", "LA03a", T::tcDe4, 1, 7, 1, "Percentual do GLP derivado do petróleo no produto GLP"};
inline constexpr Campo pGNn{
    "pGNn", "LA03b", T::tcDe4, 1, 7, 1, "Percentual de Gás Natural Nacional – GLGNn para o produto GLP"};
inline constexpr Campo pGNi{
    "pGNi", "LA03c", T::tcDe4, 1, 7, 1, "Percentual de Gás Natural Importado – GLGNi para o produto GLP"};
inline constexpr Campo vPart{"vPart", "LA03d", T::tcDe2, 1, 15, 1, "Valor de partida"};
inline constexpr Campo CODIF{
    "CODIF", "L103", T::tcEsp, 0, 21, 1, "Código de autorização / registro do CODIF"};
inline constexpr Campo qTemp{
    "qTemp", "L104", T::tcDe4, 1, 16, 1, "Quantidade de combustível faturada à temperatura ambiente."};
inline constexpr Campo UFCons{"UFCons", "L120", T::tcStr, 2, 2, 1, "Sigla da UF de consumo"};
inline constexpr Campo pBio{
    "pBio", "LA17", T::tcDe4, 1, 7, 0, "Percentual do índice de mistura do Biodiesel"};
inline constexpr Campo qBCProd{"qBCProd", "L106", T::tcDe4, 1, 16, 1, "BC da CIDE"};
inline constexpr Campo vAliqProd{"vAliqProd", "L107", T::tcDe4, 1, 15, 1, "Valor da alíquota (em reais)"};
inline constexpr Campo vCIDE{"vCIDE", "L108", T::tcDe2, 1, 15, 1, "Valor da CIDE"};
inline constexpr Campo nBico{"nBico", "LA12", T::tcInt, 1, 3, 1, "Número de identificação do bico"};
inline constexpr Campo nBomba{"nBomba", "LA13", T::tcInt, 1, 3, 0, "Número de identificação da bomba"};
inline constexpr Campo nTanque{"nTanque", "LA14", T::tcInt, 1, 3, 1, "Número de identificação do tanque"};
inline constexpr Campo vEncIni{
    "vEncIni", "LA15", T::tcDe3, 1, 15, 1, "Valor do Encerrante no início do abastecimento"};
inline constexpr Campo vEncFin{
    "vEncFin", "LA16", T::tcDe3, 1, 15, 1, "Valor do Encerrante no final do abastecimento"};
inline constexpr Campo indImport{"indImport", "LA19", T::tcStr, 1, 1, 1, "indicador de importação"};
inline constexpr Campo cUFOrig{"cUFOrig", "LA20", T::tcInt, 2, 2, 1, "Código IBGE da UF"};
inline constexpr Campo pOrig{"pOrig", "LA21", T::tcDe4, 1, 7, 1, "Percentual originário para a UF"};
inline constexpr Campo vBCICMS{"vBCICMS", "L110", T::tcDe2, 1, 15, 1, "BC do ICMS"};
inline constexpr Campo vICMS{"vICMS", "L111", T::tcDe2, 1, 15, 1, "Valor do ICMS"};
inline constexpr Campo vBCICMSST{"vBCICMSST", "L112", T::tcDe2, 1, 15, 1, "BC do ICMS ST retido"};
inline constexpr Campo vICMSST{
    "vICMSST", "L113", T::tcDe2, 1, 15, 1, "Valor do ICMS Substituição Tributaria"};
inline constexpr Campo vBCICMSSTDest{
    "vBCICMSSTDest", "L115", T::tcDe2, 1, 15, 1, "BC do ICMS ST da UF de destino"};
inline constexpr Campo vICMSSTDest{
    "vICMSSTDest", "L116", T::tcDe2, 1, 15, 1, "Valor do ICMS Substituição Tributaria da UF de Destino"};
inline constexpr Campo vBCICMSSTCons{
    "vBCICMSSTCons", "L118", T::tcDe2, 1, 15, 1, "Valor do ICMS ST da UF de consumo"};
inline constexpr Campo vICMSSTCons{
    "vICMSSTCons", "L119", T::tcDe2, 1, 15, 1, "Valor do ICMS Substituição Tributaria da UF de Consumo"};
} // namespace comb

} // namespace qv::nfe::campos
