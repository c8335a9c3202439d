#pragma once

#include "nfe/model/writer/CampoNFe.h"

// Fields of infIntermed, infAdic, exporta, compra, cana and infRespTec.
namespace qv::nfe::campos::adicionais {

using namespace formato;
using T = TfisTipoCampo;

inline constexpr Campo intermedCNPJ = texto("CNPJ", "YB02", 14, 14, 1, "CNPJ do Intermediador da Transação");
inline constexpr Campo idCadIntTran =
    texto("idCadIntTran", "YB03", 2, 60, 1,
          "Nome do usuário ou identificação do perfil do vendedor no site do intermediador");
inline constexpr Campo infAdFisco =
    texto("infAdFisco", "Z02", 1, 2000, 0, "Informações adicionais de interesse do Fisco");
inline constexpr Campo infCpl =
    texto("infCpl", "Z03", 1, 5000, 0, "Informações complementares de interesse do Contribuinte");
inline constexpr Campo obsContTexto = texto("xTexto", "Z06", 1, 60, 1, "Conteúdo do Campo");
inline constexpr Campo obsFiscoTexto = texto("xTexto", "Z09", 1, 60, 1, "Conteúdo do Campo");
inline constexpr Campo nProc =
    texto("nProc", "Z11", 1, 60, 1, "Identificador do processo ou ato concessório");
inline constexpr Campo indProc = texto("indProc", "Z12", 1, 1, 1, "Indicador da origem do processo");
inline constexpr Campo tpAto = texto("tpAto", "Z13", 2, 2, 0, "Tipo do Ato Concessório");
inline constexpr Campo UFEmbarq =
    texto("UFEmbarq", "ZA02", 2, 2, 1, "Sigla da UF onde ocorrerá o embarque dos produtos");
inline constexpr Campo xLocEmbarq =
    texto("xLocEmbarq", "ZA03", 1, 60, 1, "Local onde ocorrerá o embarque dos produtos");
inline constexpr Campo UFSaidaPais =
    texto("UFSaidaPais", "ZA02", 2, 2, 1, "Sigla da UF onde ocorrerá o embarque dos produtos");
inline constexpr Campo xLocExporta =
    texto("xLocExporta", "ZA03", 1, 60, 1, "Local onde ocorrerá o embarque dos produtos");
inline constexpr Campo xLocDespacho = texto("xLocDespacho", "ZA04", 1, 60, 0, "Local de Despacho");
inline constexpr Campo xNEmp = texto("xNEmp", "ZB02", 1, 22, 0, "Nota de Empenho");
inline constexpr Campo xPed = texto("xPed", "ZB03", 1, 60, 0, "Pedido");
inline constexpr Campo xCont = texto("xCont", "ZB04", 1, 60, 0, "Contrato");
inline constexpr Campo safra = texto("safra", "ZC02", 4, 9, 0, "Identificação da safra");
inline constexpr Campo ref = texto("ref", "ZC03", 4, 9, 0, "Mês e ano de referência");
inline constexpr Campo qtde{"qtde", "ZC06", T::tcDe10, 11, 21, 1, "Quantidade"};
inline constexpr Campo qTotMes{"qTotMes", "ZC07", T::tcDe10, 1, 21, 1, "Quantidade Total do Mês"};
inline constexpr Campo qTotAnt{"qTotAnt", "ZC08", T::tcDe10, 1, 21, 1, "Quantidade Total Anterior"};
inline constexpr Campo qTotGer{"qTotGer", "ZC09", T::tcDe10, 1, 21, 1, "Quantidade Total Geral"};
inline constexpr Campo xDed = texto("xDed", "ZC11", 1, 60, 1, "Descrição da Dedução");
inline constexpr Campo vDed = V("vDed", "ZC12", 1, "Valor da Dedução");
inline constexpr Campo vFor = V("vFor", "ZC13", 1, "Valor dos Fornecimentos");
inline constexpr Campo vTotDed = V("vTotDed", "ZC14", 1, "Valor Total da Dedução");
inline constexpr Campo vLiqFor = V("vLiqFor", "ZC15", 1, "Valor Líquido dos Fornecimentos");
inline constexpr Campo xContato = texto("xContato", "#083", 2, 60, 1, "Nome da pessoa a ser contatada");
inline constexpr Campo email = texto("email", "#084", 6, 60, 1, "Endereço de E-mail");
inline constexpr Campo fone = texto("fone", "#085", 7, 12, 1, "Telefone");
inline constexpr Campo idCSRT =
    inteiro("idCSRT", "#086", 2, 2, 1, "Identificador do código de segurança do responsável técnico");
inline constexpr Campo hashCSRT =
    texto("hashCSRT", "#087", 28, 28, 1, "Hash do token do código de segurança do responsável técnico");

} // namespace qv::nfe::campos::adicionais
