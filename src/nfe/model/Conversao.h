#pragma once

#include "nfe/model/Enumerados.h"

#include <string>
#include <string_view>

// Converters of the shared enumerations. Member to code (…ToStr) gives the
// empty text for a value without code; code to member (StrTo…) never raises:
// it compares ignoring letter case, nothing trimmed, the later of two equal
// codes wins, and an unlisted text sets ok false and gives the member of the
// table's first entry. Description converters give the empty text for a value
// they do not list.
namespace qv::nfe {

std::string TipoAmbienteToStr(TfisTipoAmbiente valor);
TfisTipoAmbiente StrToTipoAmbiente(bool& ok, std::string_view codigo);
std::string TipoEmissaoToStr(TfisTipoEmissao valor);
TfisTipoEmissao StrToTipoEmissao(bool& ok, std::string_view codigo);
std::string TipoImpressaoToStr(TfisTipoImpressao valor);
TfisTipoImpressao StrToTipoImpressao(bool& ok, std::string_view codigo);
std::string ProcessoEmissaoToStr(TfisProcessoEmissao valor);
TfisProcessoEmissao StrToProcessoEmissao(bool& ok, std::string_view codigo);
std::string IndicadorPagamentoToStr(TfisIndicadorPagamento valor);
TfisIndicadorPagamento StrToIndicadorPagamento(bool& ok, std::string_view codigo);
std::string TipoNFeToStr(TfisTipoNFe valor);
TfisTipoNFe StrToTipoNFe(bool& ok, std::string_view codigo);
std::string DestinoOperacaoToStr(TfisDestinoOperacao valor);
TfisDestinoOperacao StrToDestinoOperacao(bool& ok, std::string_view codigo);
std::string ConsumidorFinalToStr(TfisConsumidorFinal valor);
TfisConsumidorFinal StrToConsumidorFinal(bool& ok, std::string_view codigo);
std::string PresencaCompradorToStr(TfisPresencaComprador valor);
TfisPresencaComprador StrToPresencaComprador(bool& ok, std::string_view codigo);
std::string ECFModRefToStr(TfisECFModRef valor);
TfisECFModRef StrToECFModRef(bool& ok, std::string_view codigo);
std::string CRTToStr(TfisCRT valor);
TfisCRT StrToCRT(bool& ok, std::string_view codigo);
std::string indIEDestToStr(TfisindIEDest valor);
TfisindIEDest StrToindIEDest(bool& ok, std::string_view codigo);
std::string IndicadorTotalToStr(TfisIndicadorTotal valor);
TfisIndicadorTotal StrToIndicadorTotal(bool& ok, std::string_view codigo);
std::string IndicadorToStr(TIndicador valor);
TIndicador StrToIndicador(bool& ok, std::string_view codigo);
std::string OrigemMercadoriaToStr(TfisOrigemMercadoria valor);
TfisOrigemMercadoria StrToOrigemMercadoria(bool& ok, std::string_view codigo);
std::string CSOSNIcmsToStr(TfisCSOSNIcms valor);
TfisCSOSNIcms StrToCSOSNIcms(bool& ok, std::string_view codigo);
std::string DeterminacaoBaseIcmsToStr(TfisDeterminacaoBaseIcms valor);
TfisDeterminacaoBaseIcms StrToDeterminacaoBaseIcms(bool& ok, std::string_view codigo);
std::string DeterminacaoBaseIcmsSTToStr(TfisDeterminacaoBaseIcmsST valor);
TfisDeterminacaoBaseIcmsST StrToDeterminacaoBaseIcmsST(bool& ok, std::string_view codigo);
std::string MotivoDesoneracaoICMSToStr(TfisMotivoDesoneracaoICMS valor);
TfisMotivoDesoneracaoICMS StrToMotivoDesoneracaoICMS(bool& ok, std::string_view codigo);
std::string CstIpiToStr(TfisCstIpi valor);
TfisCstIpi StrToCstIpi(bool& ok, std::string_view codigo);
std::string CstPisToStr(TfisCstPis valor);
TfisCstPis StrToCstPis(bool& ok, std::string_view codigo);
std::string CstCofinsToStr(TfisCstCofins valor);
TfisCstCofins StrToCstCofins(bool& ok, std::string_view codigo);
std::string IndSomaPISSTToStr(TIndSomaPISST valor);
TIndSomaPISST StrToIndSomaPISST(bool& ok, std::string_view codigo);
std::string IndSomaCOFINSSTToStr(TIndSomaCOFINSST valor);
TIndSomaCOFINSST StrToIndSomaCOFINSST(bool& ok, std::string_view codigo);
std::string ISSQNcSitTribToStr(TfisISSQNcSitTrib valor);
TfisISSQNcSitTrib StrToISSQNcSitTrib(bool& ok, std::string_view codigo);
std::string indISSToStr(TfisindISS valor);
TfisindISS StrToindISS(bool& ok, std::string_view codigo);
std::string indIncentivoToStr(TfisindIncentivo valor);
TfisindIncentivo StrToindIncentivo(bool& ok, std::string_view codigo);
std::string RegTribISSQNToStr(TfisRegTribISSQN valor);
TfisRegTribISSQN StrToRegTribISSQN(bool& ok, std::string_view codigo);
std::string TipoViaTranspToStr(TfisTipoViaTransp valor);
TfisTipoViaTransp StrToTipoViaTransp(bool& ok, std::string_view codigo);
std::string TipoIntermedioToStr(TfisTipoIntermedio valor);
TfisTipoIntermedio StrToTipoIntermedio(bool& ok, std::string_view codigo);
std::string IndicadorProcessoToStr(TfisIndicadorProcesso valor);
TfisIndicadorProcesso StrToIndicadorProcesso(bool& ok, std::string_view codigo);
std::string FormaPagamentoToStr(TfisFormaPagamento valor);
TfisFormaPagamento StrToFormaPagamento(bool& ok, std::string_view codigo);
std::string BandeiraCartaoToStr(TfisBandeiraCartao valor);
TfisBandeiraCartao StrToBandeiraCartao(bool& ok, std::string_view codigo);
std::string tpIntegraToStr(TtpIntegra valor);
TtpIntegra StrTotpIntegra(bool& ok, std::string_view codigo);
std::string TipoAutorToStr(TfisTipoAutor valor);
TfisTipoAutor StrToTipoAutor(bool& ok, std::string_view codigo);
std::string IndOperacaoToStr(TfisIndOperacao valor);
TfisIndOperacao StrToIndOperacao(bool& ok, std::string_view codigo);
TSituacaoDFe StrToSituacaoDFe(bool& ok, std::string_view codigo);
std::string ModalToStr(TpcteModal valor);
TpcteModal StrToModal(bool& ok, std::string_view codigo);
std::string TipoRodadoToStr(TpcteTipoRodado valor);
TpcteTipoRodado StrToTipoRodado(bool& ok, std::string_view codigo);
std::string TipoCarroceriaToStr(TpcteTipoCarroceria valor);
TpcteTipoCarroceria StrToTipoCarroceria(bool& ok, std::string_view codigo);
std::string ModeloNFToStr(TpcteModeloNF valor);
TpcteModeloNF StrToModeloNF(bool& ok, std::string_view codigo);
std::string UnidTranspToStr(TfisUnidTransp valor);
TfisUnidTransp StrToUnidTransp(bool& ok, std::string_view codigo);
std::string UnidCargaToStr(TfisUnidCarga valor);
TfisUnidCarga StrToUnidCarga(bool& ok, std::string_view codigo);
std::string TipoProprietarioToStr(TpcteProp valor);
TpcteProp StrToTipoProprietario(bool& ok, std::string_view codigo);
std::string UnidMedToStr(TUnidMed valor);
TUnidMed StrToUnidMed(bool& ok, std::string_view codigo);
std::string TipoNavegacaoToStr(TTipoNavegacao valor);
TTipoNavegacao StrToTipoNavegacao(bool& ok, std::string_view codigo);

// ICMS CST: the write and the read tables differ (the partilha and repasse
// members write their base CST, and read back only from "10part", "90part",
// "41rep", "60rep"; cstICMSOutraUF writes "90" and reads from "91").
std::string CSTIcmsToStr(TfisCSTIcms valor);
TfisCSTIcms StrToCSTIcms(bool& ok, std::string_view codigo);
// Suffixes of the layout IDs and names of the ICMS sub-groups.
std::string CSTIcmsToIDGrupo(TfisCSTIcms valor);
std::string CSOSNIcmsToIDGrupo(TfisCSOSNIcms valor);
std::string CSOSNIcmsToGrupo(TfisCSOSNIcms valor);

std::string IndicadorProcessoToDescricao(TfisIndicadorProcesso valor);
// For fpOutro with a non-empty xPag, xPag itself.
std::string FormaPagamentoToDescricao(TfisFormaPagamento valor, std::string_view xPag);
std::string BandeiraCartaoToDescricao(TfisBandeiraCartao valor);

// The two-letter state of an IBGE state code; empty for any other code.
std::string CodigoUFToUF(int codigo);

// The schema attribute of a distributed document ("resNFe_v1.01.xsd");
// raises std::runtime_error for a name that is no member.
TSchemaDFe StrToSchemaDFe(std::string_view schema);

// Event codes: one six-digit code per member, across every DF-e kind (so
// several codes repeat); the reverse goes through the parser of the kind.
std::string TpEventoToStr(TfisTpEvento valor);
// The short name used in the folders of stored event files.
std::string TpEventoToNome(TfisTpEvento valor);

// Event-code parsers by DF-e kind name. The NF-e parser is registered under
// "NFe" before first use; a second registration under an existing name
// (letter case ignored) is ignored.
using TStrToTpEvento = TfisTpEvento (*)(bool& ok, std::string_view codigo);
void RegistrarParserTpEvento(TStrToTpEvento parser, std::string_view nomeDFe);
// teNaoMapeado, ok untouched, when the kind has no parser.
TfisTpEvento StrToTpEvento(bool& ok, std::string_view codigo, std::string_view nomeDFe);

} // namespace qv::nfe
