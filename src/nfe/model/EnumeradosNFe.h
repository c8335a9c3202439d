#pragma once

#include <cstdint>

// Enumerations used only by the NF-e and the NFC-e.
namespace qv::nfe {

enum class TfisVersaoDF : std::uint8_t { ve200, ve300, ve310, ve400 };
enum class TfisModeloDF : std::uint8_t { moNFe, moNFCe };
enum class TfisFinalidadeNFe : std::uint8_t { fnNormal, fnComplementar, fnAjuste, fnDevolucao };
enum class TfisVersaoQrCode : std::uint8_t { veqr000, veqr100, veqr200 };

// One member per SEFAZ service or address.
enum class TLayOut : std::uint8_t {
    LayNfeRecepcao,
    LayNfeRetRecepcao,
    LayNfeCancelamento,
    LayNfeInutilizacao,
    LayNfeConsulta,
    LayNfeStatusServico,
    LayNfeCadastro,
    LayNFeCCe,
    LayNFeEvento,
    LayNFeEventoAN,
    LayNFeConsNFeDest,
    LayNFeDownloadNFe,
    LayNfeAutorizacao,
    LayNfeRetAutorizacao,
    LayAdministrarCSCNFCe,
    LayDistDFeInt,
    LayNFCeEPEC,
    LayNFeURLQRCode,
    LayURLConsultaNFe,
    LayURLConsultaNFCe
};

// Schema families.
enum class TSchemaNFe : std::uint8_t {
    schErro,
    schNfe,
    schcancNFe,
    schInutNFe,
    schEnvCCe,
    schEnvEventoCancNFe,
    schEnvConfRecebto,
    schEnvEPEC,
    schconsReciNFe,
    schconsSitNFe,
    schconsStatServ,
    schconsCad,
    schenvEvento,
    schconsNFeDest,
    schdownloadNFe,
    schretEnviNFe,
    schadmCscNFCe,
    schdistDFeInt,
    scheventoEPEC,
    schCancSubst,
    schPedProrrog1,
    schPedProrrog2,
    schCanPedProrrog1,
    schCanPedProrrog2,
    schManifDestConfirmacao,
    schManifDestCiencia,
    schManifDestDesconhecimento,
    schManifDestOperNaoRealizada,
    schCompEntrega,
    schCancCompEntrega,
    schAtorInteressadoNFe
};

enum class TfisTipoOperacao : std::uint8_t {
    toVendaConcessionaria,
    toFaturamentoDireto,
    toVendaDireta,
    toOutros
};
enum class TfisCondicaoVeiculo : std::uint8_t { cvAcabado, cvInacabado, cvSemiAcabado };
enum class TfisTipoArma : std::uint8_t { taUsoPermitido, taUsoRestrito };
enum class TfisIndEscala : std::uint8_t { ieRelevante, ieNaoRelevante, ieNenhum };
enum class TfisModalidadeFrete : std::uint8_t {
    mfContaEmitente,
    mfContaDestinatario,
    mfContaTerceiros,
    mfProprioRemetente,
    mfProprioDestinatario,
    mfSemFrete
};
enum class TAutorizacao : std::uint8_t { taNaoPermite, taPermite };
enum class TindIntermed : std::uint8_t {
    iiSemOperacao,
    iiOperacaoSemIntermediador,
    iiOperacaoComIntermediador
};
enum class TtpAto : std::uint8_t {
    taNenhum,
    taTermoAcordo,
    taRegimeEspecial,
    taAutorizacaoEspecifica,
    taAjusteSNIEF,
    taConvenioICMS
};
enum class TindImport : std::uint8_t { iiNacional, iiImportado };
enum class TmotRedAdRem : std::uint8_t { motTranspColetivo, motOutros };

enum class TStatusQvNFe : std::uint8_t {
    stIdle,
    stNFeStatusServico,
    stNFeRecepcao,
    stNFeRetRecepcao,
    stNFeConsulta,
    stNFeCancelamento,
    stNFeInutilizacao,
    stNFeRecibo,
    stNFeCadastro,
    stNFeEmail,
    stNFeCCe,
    stNFeEvento,
    stConsNFeDest,
    stDownloadNFe,
    stAdmCSCNFCe,
    stDistDFeInt,
    stEnvioWebService
};
enum class TfisInformacoesDePagamento : std::uint8_t { eipNunca, eipAdicionais, eipQuadro };

} // namespace qv::nfe
