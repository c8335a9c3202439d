#pragma once

#include "nfe/model/writer/CampoNFe.h"

// Fields of ide, NFref, emit, enderEmit, avulsa, dest, enderDest and the
// places retirada/entrega (whose IDs are built from the letter F or G).
namespace qv::nfe::campos {

using T = TfisTipoCampo;

namespace ide {
inline constexpr Campo cUF{"cUF", "B02", T::tcInt, 2, 2, 1, "Código IBGE da UF"};
inline constexpr Campo cNF{"cNF", "B03", T::tcStr, 8, 8, 1, "Código do Documento Fiscal"};
inline constexpr Campo natOp{"natOp", "B04", T::tcStr, 1, 60, 1, "Descrição da Natureza da Operação"};
inline constexpr Campo indPag{"indPag", "B05", T::tcStr, 1, 1, 1, "Indicador da forma de pagamento"};
inline constexpr Campo mod{"mod", "B06", T::tcInt, 2, 2, 1, "Modelo do Documento Fiscal"};
inline constexpr Campo serie{"serie", "B07", T::tcInt, 1, 3, 1, "Série do Documento Fiscal"};
inline constexpr Campo nNF{"nNF", "B08", T::tcInt, 1, 9, 1, "Numero do Documento Fiscal"};
inline constexpr Campo dEmi{"dEmi", "B09", T::tcDat, 10, 10, 1, "Data de emissão"};
inline constexpr Campo dSaiEnt{
    "dSaiEnt", "B10", T::tcDat, 10, 10, 0, "Data de saída ou entrada da mercadoria/produto"};
inline constexpr Campo hSaiEnt{
    "hSaiEnt", "B10a", T::tcHor, 8, 8, 0, "Hora de saída ou entrada da mercadoria/produto"};
inline constexpr Campo dhEmi{"dhEmi", "B09", T::tcStr, 25, 25, 1, "Data de emissão"};
inline constexpr Campo dhSaiEnt{
    "dhSaiEnt", "B10", T::tcStr, 25, 25, 0, "Data de saída ou entrada da mercadoria/produto"};
inline constexpr Campo tpNF{"tpNF", "B11", T::tcStr, 1, 1, 1, "Tipo do Documento Fiscal"};
inline constexpr Campo idDest{"idDest", "B11a", T::tcStr, 1, 1, 1, "Destino da Operação"};
inline constexpr Campo cMunFG{"cMunFG", "B12", T::tcInt, 7, 7, 1, "Código do Município FG"};
inline constexpr Campo tpImp{"tpImp", "B21", T::tcStr, 1, 1, 1, "Formato de Impressão do Documento Auxiliar"};
inline constexpr Campo tpEmis{"tpEmis", "B22", T::tcStr, 1, 1, 1, "Tipo de Emissão"};
inline constexpr Campo cDV{"cDV", "B23", T::tcInt, 1, 1, 1, "Digito Verificador"};
inline constexpr Campo tpAmb{"tpAmb", "B24", T::tcStr, 1, 1, 1, "Identificação do Ambiente"};
inline constexpr Campo finNFe{"finNFe", "B25", T::tcStr, 1, 1, 1, "Finalidade de emissão da NFe"};
inline constexpr Campo indFinal{
    "indFinal", "B25a", T::tcStr, 1, 1, 1, "Indicador de Operação com Consumidor Final"};
inline constexpr Campo indPres{
    "indPres", "B25b", T::tcStr, 1, 1, 1, "Indicador de Presença do Consumidor Final"};
inline constexpr Campo indIntermed{
    "indIntermed", "B25b", T::tcStr, 1, 1, 0, "Indicador de Intermediador/marketplace"};
inline constexpr Campo procEmi{"procEmi", "B26", T::tcStr, 1, 1, 1, "Processo de emissão do DF-e"};
inline constexpr Campo verProc{"verProc", "B27", T::tcStr, 1, 20, 1, "Versão do processo de emissão"};
inline constexpr Campo dhCont{"dhCont", "B28", T::tcStr, 25, 25, 1, "Data e Hora da entrada em contingência"};
inline constexpr Campo xJust{"xJust", "B29", T::tcStr, 1, 256, 1, "Justificativa da entrada em contingência"};
} // namespace ide

namespace nfref {
inline constexpr Campo refNFe{"refNFe", "B13", T::tcEsp, 44, 44, 1, "Chave de acesso das NF-e referenciadas"};
inline constexpr Campo refNFeSig{
    "refNFeSig", "B13", T::tcEsp, 44, 44, 1, "Chave de acesso das NF-e referenciadas"};
inline constexpr Campo refNF_cUF{"cUF", "B15", T::tcInt, 2, 2, 1, "Código IBGE da UF"};
inline constexpr Campo refNF_AAMM{"AAMM", "B16", T::tcEsp, 4, 4, 1, "Ano e Mês"};
inline constexpr Campo refNF_mod{"mod", "B18", T::tcInt, 2, 2, 1, "Modelo do Documento Fiscal"};
inline constexpr Campo refNF_serie{"serie", "B19", T::tcInt, 1, 3, 1, "Série do Documento Fiscal"};
inline constexpr Campo refNF_nNF{"nNF", "B20", T::tcInt, 1, 9, 1, "Numero do Documento Fiscal"};
inline constexpr Campo refNFP_cUF{"cUF", "B20b", T::tcInt, 2, 2, 1, "Código IBGE da UF"};
inline constexpr Campo refNFP_AAMM{"AAMM", "B20c", T::tcEsp, 4, 4, 1, "Ano e Mês"};
inline constexpr Campo refNFP_IE{"IE", "B20f", T::tcStr, 1, 14, 1, "Inscrição Estadual"};
inline constexpr Campo refNFP_mod{"mod", "B20f", T::tcInt, 2, 2, 1, "Modelo do Documento Fiscal"};
inline constexpr Campo refNFP_serie{"serie", "B20g", T::tcInt, 1, 3, 1, "Série do Documento Fiscal"};
inline constexpr Campo refNFP_nNF{"nNF", "B20h", T::tcInt, 1, 9, 1, "Numero do Documento Fiscal"};
inline constexpr Campo refCTe{"refCTe", "B20i", T::tcEsp, 44, 44, 1, "Chave de acesso do CT-e referenciado"};
inline constexpr Campo refECF_mod{"mod", "B20k", T::tcStr, 2, 2, 1, "Modelo do Documento Fiscal"};
inline constexpr Campo refECF_nECF{"nECF", "B20l", T::tcInt, 3, 3, 1, "Número de ordem seqüencial do ECF"};
inline constexpr Campo refECF_nCOO{
    "nCOO", "B20m", T::tcInt, 6, 6, 1, "Número do Contador de Ordem de Operação - COO"};
} // namespace nfref

namespace emit {
inline constexpr Campo xNome{"xNome", "C03", T::tcStr, 2, 60, 1, "Razão social ou Nome"};
inline constexpr Campo xFant{"xFant", "C04", T::tcStr, 1, 60, 0, "Nome fantasia"};
inline constexpr Campo IE{"IE", "C17", T::tcStr, 0, 14, 1, "Inscrição Estadual"};
inline constexpr Campo IEST{"IEST", "C18", T::tcStr, 2, 14, 0, "Inscrição Estadual do Substituto tributário"};
inline constexpr Campo IM{"IM", "C19", T::tcStr, 1, 15, 0, "Inscrição Municipal"};
inline constexpr Campo CNAE{
    "CNAE", "C20", T::tcStr, 7, 7, 0, "Classificação Nacional de Atividades Econômicas"};
inline constexpr Campo CRT{"CRT", "C21", T::tcStr, 1, 1, 1, "Código de Regime Tributário"};
} // namespace emit

namespace enderEmit {
inline constexpr Campo xLgr{"xLgr", "C06", T::tcStr, 2, 60, 1, "Logradouro"};
inline constexpr Campo nro{"nro", "C07", T::tcStr, 1, 60, 1, "Número do Logradouro"};
inline constexpr Campo xCpl{"xCpl", "C08", T::tcStr, 1, 60, 0, "Complemento"};
inline constexpr Campo xBairro{"xBairro", "C09", T::tcStr, 2, 60, 1, "Bairro"};
inline constexpr Campo cMun{"cMun", "C10", T::tcInt, 1, 7, 1, "Código IBGE do município"};
inline constexpr Campo xMun{"xMun", "C11", T::tcStr, 2, 60, 1, "Nome do município"};
inline constexpr Campo UF{"UF", "C12", T::tcStr, 2, 2, 1, "Sigla da UF"};
inline constexpr Campo CEP{"CEP", "C13", T::tcInt, 8, 8, 1, "CEP"};
inline constexpr Campo cPais{"cPais", "C14", T::tcInt, 4, 4, 0, "Código do País"};
inline constexpr Campo xPais{"xPais", "C15", T::tcStr, 1, 60, 0, "Nome do País"};
inline constexpr Campo fone{"fone", "C16", T::tcStr, 6, 14, 0, "Telefone"};
} // namespace enderEmit

namespace avulsa {
inline constexpr Campo CNPJ{"CNPJ", "D02", T::tcStr, 14, 14, 1, "CNPJ(MF)"};
inline constexpr Campo xOrgao{"xOrgao", "D03", T::tcStr, 1, 60, 1, "Orgão emitente"};
inline constexpr Campo matr{"matr", "D04", T::tcStr, 1, 60, 1, "Matrícula do agente"};
inline constexpr Campo xAgente{"xAgente", "D05", T::tcStr, 1, 60, 1, "Nome do agente"};
inline constexpr Campo fone{"fone", "D06", T::tcStr, 6, 14, 0, "Telefone"};
inline constexpr Campo UF{"UF", "D07", T::tcStr, 2, 2, 1, "Sigla da UF"};
inline constexpr Campo nDAR{"nDAR", "D08", T::tcStr, 1, 60, 0, "Número do Documento Arrecadação de Receita"};
inline constexpr Campo dEmi{"dEmi", "D09", T::tcDat, 10, 10, 0, "Data de emissão"};
inline constexpr Campo vDAR{
    "vDAR", "D10", T::tcDe2, 1, 15, 0, "Valor total constante no Documento de arrecadação de Receita"};
inline constexpr Campo repEmi{"repEmi", "D11", T::tcStr, 1, 60, 1, "Repartição Fiscal emitente"};
inline constexpr Campo dPag{
    "dPag", "D12", T::tcDat, 10, 10, 0, "Data de pagamento do Documento de Arrecadação"};
} // namespace avulsa

namespace dest {
inline constexpr Campo idEstrangeiro{
    "idEstrangeiro", "E03a", T::tcStr, 0, 20, 1, "Documento de Identificação do Estrangeiro"};
inline constexpr Campo xNome{"xNome", "E04", T::tcStr, 2, 60, 1, "Razão social ou Nome"};
inline constexpr Campo indIEDest{"indIEDest", "E16a", T::tcStr, 1, 1, 1, "Indicador da IE do Destinatário"};
inline constexpr Campo IE{"IE", "E17", T::tcStr, 0, 14, 1, "Inscrição Estadual"};
inline constexpr Campo ISUF{"ISUF", "E18", T::tcStr, 8, 9, 0, "Inscrição na SUFRAMA"};
inline constexpr Campo IM{"IM", "E18a", T::tcStr, 1, 15, 0, "Inscrição Municipal"};
inline constexpr Campo email{"email", "E19", T::tcStr, 1, 60, 0, "Endereço de E-mail"};
} // namespace dest

namespace enderDest {
inline constexpr Campo xLgr{"xLgr", "E06", T::tcStr, 2, 60, 1, "Logradouro"};
inline constexpr Campo nro{"nro", "E07", T::tcStr, 1, 60, 1, "Número do Logradouro"};
inline constexpr Campo xCpl{"xCpl", "E08", T::tcStr, 1, 60, 0, "Complemento"};
inline constexpr Campo xBairro{"xBairro", "E09", T::tcStr, 1, 60, 1, "Bairro"};
inline constexpr Campo cMun{"cMun", "E10", T::tcInt, 1, 7, 1, "Código IBGE do município"};
inline constexpr Campo xMun{"xMun", "E11", T::tcStr, 2, 60, 1, "Nome do município"};
inline constexpr Campo UF{"UF", "E12", T::tcStr, 2, 2, 1, "Sigla da UF"};
inline constexpr Campo CEP{"CEP", "E13", T::tcInt, 8, 8, 0, "CEP"};
inline constexpr Campo cPais{"cPais", "E14", T::tcInt, 2, 4, 0, "Código do País"};
inline constexpr Campo xPais{"xPais", "E15", T::tcStr, 2, 60, 0, "Nome do País"};
inline constexpr Campo fone{"fone", "E16", T::tcStr, 6, 14, 0, "Telefone"};
} // namespace enderDest

// retirada/entrega: the ID is the letter followed by `numero`.
struct CampoLocal {
    const char* numero;
    Campo campo;
};
namespace local {
inline constexpr CampoLocal xNome{"02b", {"xNome", "", T::tcStr, 2, 60, 0, "Razão social ou Nome"}};
inline constexpr CampoLocal xLgr{"03", {"xLgr", "", T::tcStr, 2, 60, 1, "Logradouro"}};
inline constexpr CampoLocal nro{"04", {"nro", "", T::tcStr, 1, 60, 1, "Número do Logradouro"}};
inline constexpr CampoLocal xCpl{"05", {"xCpl", "", T::tcStr, 1, 60, 0, "Complemento"}};
inline constexpr CampoLocal xBairro{"06", {"xBairro", "", T::tcStr, 1, 60, 1, "Bairro"}};
inline constexpr CampoLocal cMun{"07", {"cMun", "", T::tcInt, 1, 7, 1, "Código IBGE do município"}};
inline constexpr CampoLocal xMun{"08", {"xMun", "", T::tcStr, 2, 60, 1, "Nome do município"}};
inline constexpr CampoLocal UF{"09", {"UF", "", T::tcStr, 2, 2, 1, "Sigla da UF"}};
inline constexpr CampoLocal CEP{"10", {"CEP", "", T::tcInt, 8, 8, 0, "CEP"}};
inline constexpr CampoLocal cPais{"11", {"cPais", "", T::tcInt, 2, 4, 0, "Código do País"}};
inline constexpr CampoLocal xPais{"12", {"xPais", "", T::tcStr, 2, 60, 0, "Nome do País"}};
inline constexpr CampoLocal fone{"13", {"fone", "", T::tcStr, 6, 14, 0, "Telefone"}};
inline constexpr CampoLocal email{"14", {"email", "", T::tcStr, 1, 60, 0, "Endereço de E-mail"}};
inline constexpr CampoLocal IE{"15", {"IE", "", T::tcStr, 2, 14, 0, "Inscrição Estadual"}};
} // namespace local

} // namespace qv::nfe::campos
