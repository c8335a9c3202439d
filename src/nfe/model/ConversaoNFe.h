#pragma once

#include "nfe/model/Enumerados.h"
#include "nfe/model/EnumeradosNFe.h"

#include <string>
#include <string_view>

// Converters of the NF-e-only enumerations. Unlike the shared ones, code to
// member matches exactly (letter case counts, nothing trimmed), the first
// equal code wins, and an unknown text raises EQvException with
// "Valor string inválido para <type>: <text>"; ok is set true on entry.
namespace qv::nfe {

std::string VersaoDFToStr(TfisVersaoDF valor);
double VersaoDFToDbl(TfisVersaoDF valor);
// Exact floating-point equality with 2.00, 3.00, 3.10, 4.00.
TfisVersaoDF DblToVersaoDF(bool& ok, double valor);

std::string ModeloDFToStr(TfisModeloDF valor);
TfisModeloDF StrToModeloDF(bool& ok, std::string_view codigo);
// "NFCe" for moNFCe, "NFe" for any other value.
std::string ModeloDFToPrefixo(TfisModeloDF valor);

std::string FinalidadeNFeToStr(TfisFinalidadeNFe valor);
TfisFinalidadeNFe StrToFinalidadeNFe(bool& ok, std::string_view codigo);

std::string VersaoQrCodeToStr(TfisVersaoQrCode valor);
double VersaoQrCodeToDbl(TfisVersaoQrCode valor);

// Service key names of the service-address resource.
std::string LayOutToStr(TLayOut valor);
TLayOut StrToLayOut(bool& ok, std::string_view codigo);
// The schema family of the service's request message.
TSchemaNFe LayOutToSchema(TLayOut valor);
// The member name without its "sch" prefix: the schema file stem.
std::string SchemaNFeToStr(TSchemaNFe valor);
// "e" + event code for the event schemas; empty for the others.
std::string SchemaEventoToStr(TSchemaNFe valor);

std::string TipoOperacaoToStr(TfisTipoOperacao valor);
TfisTipoOperacao StrToTipoOperacao(bool& ok, std::string_view codigo);
std::string CondicaoVeiculoToStr(TfisCondicaoVeiculo valor);
TfisCondicaoVeiculo StrToCondicaoVeiculo(bool& ok, std::string_view codigo);
std::string TipoArmaToStr(TfisTipoArma valor);
TfisTipoArma StrToTipoArma(bool& ok, std::string_view codigo);
std::string IndEscalaToStr(TfisIndEscala valor);
TfisIndEscala StrToIndEscala(bool& ok, std::string_view codigo);
std::string ModalidadeFreteToStr(TfisModalidadeFrete valor);
TfisModalidadeFrete StrToModalidadeFrete(bool& ok, std::string_view codigo);
std::string AutorizacaoToStr(TAutorizacao valor);
TAutorizacao StrToAutorizacao(bool& ok, std::string_view codigo);
std::string indIntermedToStr(TindIntermed valor);
TindIntermed StrToindIntermed(bool& ok, std::string_view codigo);
std::string tpAtoToStr(TtpAto valor);
TtpAto StrTotpAto(bool& ok, std::string_view codigo);
std::string indImportToStr(TindImport valor);
TindImport StrToindImport(bool& ok, std::string_view codigo);
std::string motRedAdRemToStr(TmotRedAdRem valor);
TmotRedAdRem StrTomotRedAdRem(bool& ok, std::string_view codigo);

// Descriptions printed by the DANFE.
std::string VeiculoRestricaoToDescricao(int tpRest);
std::string VeiculoCorDENATRANToDescricao(std::string_view cCorDENATRAN);
std::string VeiculoCondicaoToDescricao(TfisCondicaoVeiculo valor);
std::string VeiculoVINToDescricao(std::string_view VIN);
std::string VeiculoEspecieToDescricao(int espVeic);
std::string VeiculoTipoToDescricao(int tpVeic);
std::string VeiculoCombustivelToDescricao(std::string_view tpComb);
std::string VeiculoTipoOperacaoToDescricao(TfisTipoOperacao valor);
std::string ArmaTipoToDescricao(TfisTipoArma valor);
std::string ModalidadeFreteToDescricao(TfisModalidadeFrete valor, TfisVersaoDF versao);

// NF-e event codes; never raises (teNaoMapeado with ok false when unlisted).
TfisTpEvento StrToTpEventoNFe(bool& ok, std::string_view codigo);

// The text read as a decimal integer; 0 when it is not one (the descriptions
// and the fuel description of a vehicle read their codes this way).
int TextoParaInteiro(std::string_view texto);

} // namespace qv::nfe
