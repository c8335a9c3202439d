/*
 * Gives the fiscal document code one common set of enumerations, each stored in a single byte. The
 * types are scoped, so prefixes such as ti, ip or ta can recur in unrelated enumerations without
 * clashing. An ordinal is a position in the declaration and often differs from the code written in
 * the XML, so going from one to the other is a converter's job, not a cast's. Enumerations mark
 * "no value" in different ways: a member placed first, a member placed last, or the byte 255
 * produced by the helper at the end.
 */
#pragma once

#include <cstdint>

// The enumerations shared by every fiscal document (NF-e, NFC-e, their events,
// DF-e distribution answers, CT-e). Ordinals follow the declaration order and
// are part of the vocabulary: fields and option files store them.
namespace qv::nfe {

enum class TDetFormato : std::uint8_t { tdetInteger, tdetMascara };
// The decimal kinds are not contiguous: tcDe2 is 5 and tcDe10 is 12, but tcDe1 is 22 and there is
// no tcDe9. Neither a range test nor arithmetic on the ordinal gives the number of places.
enum class TfisTipoCampo : std::uint8_t {
    tcStr,
    tcInt,
    tcDat,
    tcDatHor,
    tcEsp,
    tcDe2,
    tcDe3,
    tcDe4,
    tcDe5,
    tcDe6,
    tcDe7,
    tcDe8,
    tcDe10,
    tcHor,
    tcDatCFe,
    tcHorCFe,
    tcDatVcto,
    tcDatHorCFe,
    tcBoolStr,
    tcStrOrig,
    tcNumStr,
    tcInt64,
    tcDe1,
    tcDatBol
};
enum class TfisFormatoGravacao : std::uint8_t { fgXML, fgTXT };
enum class TfisTagAssinatura : std::uint8_t {
    taSempre,
    taNunca,
    taSomenteSeAssinada,
    taSomenteParaNaoAssinada
};
enum class TfisPercentualTributos : std::uint8_t { ptValorProdutos, ptValorNF, ptPersonalizado };
enum class TPosRecibo : std::uint8_t { prCabecalho, prRodape, prEsquerda };
enum class TPosReciboLayout : std::uint8_t { prlPadrao, prlBarra };
// "Always" is ordinal 0 and "never" is 1 here, the reverse of TForcarGeracaoTag, where never is 0
// and always is 3. Stored ordinals cannot be carried from one to the other.
enum class TfisImprimeDescAcrescItem : std::uint8_t { idaiSempre, idaiNunca, idaiComValor };
enum class TfisTamanhoPapel : std::uint8_t { tpA4, tpA4_2vias, tpA5 };
// Yes is ordinal 0 and no is 1, so a cast to bool gives the opposite of the meaning. TIndicador
// and TfisindIncentivo follow the same order, while TfisConsumidorFinal starts with no.
enum class TfisindISSRet : std::uint8_t { iirSim, iirNao };
enum class TImprimirUnidQtdeValor : std::uint8_t { iuComercial, iuTributavel, iuComercialETributavel };
// The two middle members depend on the environment, so a decision based on this type also needs
// the TfisTipoAmbiente in use.
enum class TForcarGeracaoTag : std::uint8_t {
    fgtNunca,
    fgtSomenteProducao,
    fgtSomenteHomologacao,
    fgtSempre
};
// Production is ordinal 0, so a value-initialised field means production, not "unset". Set it
// explicitly before use.
enum class TfisTipoAmbiente : std::uint8_t { taProducao, taHomologacao };
enum class TfisTipoEmissao : std::uint8_t {
    teNormal,
    teContingencia,
    teSCAN,
    teDPEC,
    teFSDA,
    teSVCAN,
    teSVCRS,
    teSVCSP,
    teOffLine
};
// These ordinals coincide with the NF-e print format codes, 0 for no DANFE through 5 for the
// electronic message. Inserting a member in the middle would end that match.
enum class TfisTipoImpressao : std::uint8_t {
    tiSemGeracao,
    tiRetrato,
    tiPaisagem,
    tiSimplificado,
    tiNFCe,
    tiMsgEletronica
};
enum class TfisProcessoEmissao : std::uint8_t {
    peAplicativoContribuinte,
    peAvulsaFisco,
    peAvulsaContribuinte,
    peContribuinteAplicativoFisco
};
// The "none" member is last, at 3, so a zeroed field reads as ipVista and absence has to be
// assigned.
enum class TfisIndicadorPagamento : std::uint8_t { ipVista, ipPrazo, ipOutras, ipNenhum };
enum class TfisTipoNFe : std::uint8_t { tnEntrada, tnSaida };
enum class TfisDestinoOperacao : std::uint8_t { doInterna, doInterestadual, doExterior };
enum class TfisConsumidorFinal : std::uint8_t { cfNao, cfConsumidorFinal };
// Ordinals 0 to 5 equal the NF-e presence codes, but pcOutros is ordinal 6 while its code is 9.
enum class TfisPresencaComprador : std::uint8_t {
    pcNao,
    pcPresencial,
    pcInternet,
    pcTeleatendimento,
    pcEntregaDomicilio,
    pcPresencialForaEstabelecimento,
    pcOutros
};
enum class TfisECFModRef : std::uint8_t { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };
enum class TfisCRT : std::uint8_t { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal };
// The NF-e codes are 1, 2 and 9 against ordinals 0, 1 and 2, so not even a constant offset
// converts them.
enum class TfisindIEDest : std::uint8_t { inContribuinte, inIsento, inNaoContribuinte };
// Runs against the NF-e indicator, which writes 1 for an item that counts in the total and 0 for
// one that does not: itSomaTotalNFe is ordinal 0.
enum class TfisIndicadorTotal : std::uint8_t { itSomaTotalNFe, itNaoSomaTotalNFe };
enum class TIndicador : std::uint8_t { tiSim, tiNao };
// Ordinals 0 to 8 equal the origin digit of the NF-e. The last two members, 9 and 10, have no such
// origin behind them; oeVazio stands for an empty field.
enum class TfisOrigemMercadoria : std::uint8_t {
    oeNacional,
    oeEstrangeiraImportacaoDireta,
    oeEstrangeiraAdquiridaBrasil,
    oeNacionalConteudoImportacaoSuperior40,
    oeNacionalProcessosBasicos,
    oeNacionalConteudoImportacaoInferiorIgual40,
    oeEstrangeiraImportacaoDiretaSemSimilar,
    oeEstrangeiraAdquiridaBrasilSemSimilar,
    oeNacionalConteudoImportacaoSuperior70,
    oeReservadoParaUsoFuturo,
    oeVazio
};
// The empty member comes first, so a zeroed field means no CSOSN. TfisCSTIcms does not work that
// way: its ordinal 0 is cst00.
enum class TfisCSOSNIcms : std::uint8_t {
    csosnVazio,
    csosn101,
    csosn102,
    csosn103,
    csosn201,
    csosn202,
    csosn203,
    csosn300,
    csosn400,
    csosn500,
    csosn900
};
// Has its own "none" member, dbiNenhum, unlike the ST counterpart below, which needs the 255 value
// for that.
enum class TfisDeterminacaoBaseIcms : std::uint8_t {
    dbiMargemValorAgregado,
    dbiPauta,
    dbiPrecoTabelado,
    dbiValorOperacao,
    dbiNenhum
};
// Named members take 0 to 6. A switch over them does not cover the absent value, which needs a
// branch of its own.
enum class TfisDeterminacaoBaseIcmsST : std::uint8_t {
    dbisPrecoTabelado,
    dbisListaNegativa,
    dbisListaPositiva,
    dbisListaNeutra,
    dbisMargemValorAgregado,
    dbisPauta,
    dbisValordaOperacao
};
// mdiOutros sits at 8 with further reasons after it up to 13, so it cannot serve as an end marker.
enum class TfisMotivoDesoneracaoICMS : std::uint8_t {
    mdiTaxi,
    mdiDeficienteFisico,
    mdiProdutorAgropecuario,
    mdiFrotistaLocadora,
    mdiDiplomaticoConsular,
    mdiAmazoniaLivreComercio,
    mdiSuframa,
    mdiVendaOrgaosPublicos,
    mdiOutros,
    mdiDeficienteCondutor,
    mdiDeficienteNaoCondutor,
    mdiOrgaoFomento,
    mdiOlimpiadaRio2016,
    mdiSolicitadoFisco
};
// Not in numeric order: the four situations of the taxed IPI group (00, 49, 50, 99) come first at
// 0 to 3, then the untaxed ones. ipi01 is therefore ordinal 4.
enum class TfisCstIpi : std::uint8_t {
    ipi00,
    ipi49,
    ipi50,
    ipi99,
    ipi01,
    ipi02,
    ipi03,
    ipi04,
    ipi05,
    ipi51,
    ipi52,
    ipi53,
    ipi54,
    ipi55
};
// Follows the order of the codes but skips their gaps: pis09 is ordinal 8, pis49 is 9 and pis60 is
// 17.
enum class TfisCstPis : std::uint8_t {
    pis01,
    pis02,
    pis03,
    pis04,
    pis05,
    pis06,
    pis07,
    pis08,
    pis09,
    pis49,
    pis50,
    pis51,
    pis52,
    pis53,
    pis54,
    pis55,
    pis56,
    pis60,
    pis61,
    pis62,
    pis63,
    pis64,
    pis65,
    pis66,
    pis67,
    pis70,
    pis71,
    pis72,
    pis73,
    pis74,
    pis75,
    pis98,
    pis99
};
// Runs parallel to TfisCstPis, member for member, so equal ordinals carry the same two digits. A
// code added to one must go to the same place in the other to keep this.
enum class TfisCstCofins : std::uint8_t {
    cof01,
    cof02,
    cof03,
    cof04,
    cof05,
    cof06,
    cof07,
    cof08,
    cof09,
    cof49,
    cof50,
    cof51,
    cof52,
    cof53,
    cof54,
    cof55,
    cof56,
    cof60,
    cof61,
    cof62,
    cof63,
    cof64,
    cof65,
    cof66,
    cof67,
    cof70,
    cof71,
    cof72,
    cof73,
    cof74,
    cof75,
    cof98,
    cof99
};
// Three states: "none" at 0 is distinct from an explicit "does not count" at 1, so a test against
// zero asks whether the indicator is present, not whether it is positive.
enum class TIndSomaPISST : std::uint8_t { ispNenhum, ispPISSTNaoCompoe, ispPISSTCompoe };
enum class TIndSomaCOFINSST : std::uint8_t { iscNenhum, iscCOFINSSTNaoCompoe, iscCOFINSSTCompoe };
enum class TfisISSQNcSitTrib : std::uint8_t {
    ISSQNcSitTribVazio,
    ISSQNcSitTribNORMAL,
    ISSQNcSitTribRETIDA,
    ISSQNcSitTribSUBSTITUTA,
    ISSQNcSitTribISENTA
};
enum class TfisindISS : std::uint8_t {
    iiExigivel,
    iiNaoIncidencia,
    iiIsencao,
    iiExportacao,
    iiImunidade,
    iiExigSuspDecisaoJudicial,
    iiExigSuspProcessoAdm
};
enum class TfisindIncentivo : std::uint8_t { iiSim, iiNao };
// The "none" member closes the list at 6; a zeroed field reads as RTISSMicroempresaMunicipal.
enum class TfisRegTribISSQN : std::uint8_t {
    RTISSMicroempresaMunicipal,
    RTISSEstimativa,
    RTISSSociedadeProfissionais,
    RTISSCooperativa,
    RTISSMEI,
    RTISSMEEPP,
    RTISSNenhum
};
enum class TfisTipoViaTransp : std::uint8_t {
    tvMaritima,
    tvFluvial,
    tvLacustre,
    tvAerea,
    tvPostal,
    tvFerroviaria,
    tvRodoviaria,
    tvConduto,
    tvMeiosProprios,
    tvEntradaSaidaFicta,
    tvCourier,
    tvEmMaos,
    tvPorReboque
};
enum class TfisTipoIntermedio : std::uint8_t { tiContaPropria, tiContaOrdem, tiEncomenda };
// Shares the ip prefix with TfisIndicadorPagamento. ipOutros belongs here and ipOutras there, one
// letter apart, but scoping turns a mix-up into a compile error.
enum class TfisIndicadorProcesso : std::uint8_t {
    ipSEFAZ,
    ipJusticaFederal,
    ipJusticaEstadual,
    ipSecexRFB,
    ipCONFAZ,
    ipOutros
};
// The payment codes of the NF-e have gaps that the ordinals do not: fpCreditoLoja is 4 for code
// 05, yet the next member, fpValeAlimentacao, is 5 for code 10.
enum class TfisFormaPagamento : std::uint8_t {
    fpDinheiro,
    fpCheque,
    fpCartaoCredito,
    fpCartaoDebito,
    fpCreditoLoja,
    fpValeAlimentacao,
    fpValeRefeicao,
    fpValePresente,
    fpValeCombustivel,
    fpDuplicataMercantil,
    fpBoletoBancario,
    fpDepositoBancario,
    fpPagamentoInstantaneo,
    fpTransfBancario,
    fpProgramaFidelidade,
    fpSemPagamento,
    fpRegimeEspecial,
    fpOutro
};
// Named members run from 0 for bcVisa to 27 for bcOutros. A brand that is "other" and a brand not
// given are different values, the second being 255.
enum class TfisBandeiraCartao : std::uint8_t {
    bcVisa,
    bcMasterCard,
    bcAmericanExpress,
    bcSorocred,
    bcDinersClub,
    bcElo,
    bcHipercard,
    bcAura,
    bcCabal,
    bcAlelo,
    bcBanesCard,
    bcCalCard,
    bcCredz,
    bcDiscover,
    bcGoodCard,
    bcGreenCard,
    bcHiper,
    bcJcB,
    bcMais,
    bcMaxVan,
    bcPolicard,
    bcRedeCompras,
    bcSodexo,
    bcValeCard,
    bcVerocheque,
    bcVR,
    bcTicket,
    bcOutros
};
// "Not informed" is ordinal 0, so here a zeroed field does mean absent.
enum class TtpIntegra : std::uint8_t { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };
enum class TfisTipoAutor : std::uint8_t {
    taEmpresaEmitente,
    taEmpresaDestinataria,
    taEmpresa,
    taFisco,
    taRFB,
    taOutros
};
enum class TfisIndOperacao : std::uint8_t { ioConsultaCSC, ioNovoCSC, ioRevogaCSC };
enum class TSituacaoDFe : std::uint8_t { snAutorizado, snDenegado, snCancelado, snEncerrado };
enum class TpcteModal : std::uint8_t {
    mdRodoviario,
    mdAereo,
    mdAquaviario,
    mdFerroviario,
    mdDutoviario,
    mdMultimodal
};
enum class TpcteTipoRodado : std::uint8_t {
    trNaoAplicavel,
    trTruck,
    trToco,
    trCavaloMecanico,
    trVAN,
    trUtilitario,
    trOutros
};
enum class TpcteTipoCarroceria : std::uint8_t {
    tcNaoAplicavel,
    tcAberta,
    tcFechada,
    tcGraneleira,
    tcPortaContainer,
    tcSider
};
enum class TpcteModeloNF : std::uint8_t { moNF011AAvulsa, moNFProdutor };
enum class TfisUnidTransp : std::uint8_t {
    utRodoTracao,
    utRodoReboque,
    utNavio,
    utBalsa,
    utAeronave,
    utVagao,
    utOutros
};
enum class TfisUnidCarga : std::uint8_t { ucContainer, ucULD, ucPallet, ucOutros };
enum class TpcteProp : std::uint8_t { tpTACAgregado, tpTACIndependente, tpOutros };
enum class TUnidMed : std::uint8_t { uM3, uKG, uTON, uUNIDADE, uLITROS, uMMBTU };
enum class TTipoNavegacao : std::uint8_t { tnInterior, tnCabotagem };
// Members are not sorted by code: cst02 is 21 and cst01 is 25, after the special cases. cstVazio
// is 17, in the middle, so absence must be compared by name and never by position or range.
enum class TfisCSTIcms : std::uint8_t {
    cst00,
    cst10,
    cst20,
    cst30,
    cst40,
    cst41,
    cst45,
    cst50,
    cst51,
    cst60,
    cst70,
    cst80,
    cst81,
    cst90,
    cstPart10,
    cstPart90,
    cstRep41,
    cstVazio,
    cstICMSOutraUF,
    cstICMSSN,
    cstRep60,
    cst02,
    cst15,
    cst53,
    cst61,
    cst01,
    cst12,
    cst13,
    cst14,
    cst21,
    cst72,
    cst73,
    cst74
};
// Mixes the events of several document types, with near-equal names for distinct members: teEPEC
// is 8 and teEPECNFe is 13, and delivery receipts have separate plain, NFe and CTe members.
// Ordinal 0 means unrecognised, and StrToTpEventoNFe returns it together with ok false, so handle
// it before acting on an event.
enum class TfisTpEvento : std::uint8_t {
    teNaoMapeado,
    teCCe,
    teCancelamento,
    teManifDestConfirmacao,
    teManifDestCiencia,
    teManifDestDesconhecimento,
    teManifDestOperNaoRealizada,
    teEncerramento,
    teEPEC,
    teInclusaoCondutor,
    teMultiModal,
    teRegistroPassagem,
    teRegistroPassagemBRId,
    teEPECNFe,
    teRegistroCTe,
    teRegistroPassagemNFeCancelado,
    teRegistroPassagemNFeRFID,
    teCTeCancelado,
    teMDFeCancelado,
    teVistoriaSuframa,
    tePedProrrog1,
    tePedProrrog2,
    teCanPedProrrog1,
    teCanPedProrrog2,
    teEventoFiscoPP1,
    teEventoFiscoPP2,
    teEventoFiscoCPP1,
    teEventoFiscoCPP2,
    teRegistroPassagemNFe,
    teConfInternalizacao,
    teCTeAutorizado,
    teMDFeAutorizado,
    tePrestDesacordo,
    teGTV,
    teMDFeAutorizado2,
    teNaoEmbarque,
    teMDFeCancelado2,
    teMDFeAutorizadoComCTe,
    teRegPasNfeProMDFe,
    teRegPasNfeProMDFeCte,
    teRegPasAutMDFeComCte,
    teCancelamentoMDFeAutComCTe,
    teAverbacaoExportacao,
    teAutCteComplementar,
    teCancCteComplementar,
    teCTeSubstituicao,
    teCTeAnulacao,
    teLiberacaoEPEC,
    teLiberacaoPrazoCanc,
    teAutorizadoRedespacho,
    teautorizadoRedespIntermed,
    teAutorizadoSubcontratacao,
    teautorizadoServMultimodal,
    teCancSubst,
    teAlteracaoPoltrona,
    teComprEntrega,
    teCancComprEntrega,
    teInclusaoDFe,
    teAutorizadoSubstituicao,
    teAutorizadoAjuste,
    teLiberacaoPrazoCancelado,
    tePagamentoOperacao,
    teExcessoBagagem,
    teEncerramentoFisco,
    teComprEntregaNFe,
    teCancComprEntregaNFe,
    teAtorInteressadoNFe,
    teComprEntregaCTe,
    teCancComprEntregaCTe,
    teConfirmaServMDFe,
    teAlteracaoPagtoServMDFe,
    teCancPrestDesacordo,
    teInsucessoEntregaCTe,
    teCancInsucessoEntregaCTe
};
// In the names, res marks a summary and proc a full document with its protocol, as in the
// distribution schemas resNFe and procNFe. The two carry different content, so readers must branch
// on the member before looking for fields.
enum class TSchemaDFe : std::uint8_t {
    schresNFe,
    schresEvento,
    schprocNFe,
    schprocEventoNFe,
    schresCTe,
    schprocCTe,
    schprocCTeOS,
    schprocEventoCTe,
    schresMDFe,
    schprocMDFe,
    schprocEventoMDFe,
    schresBPe,
    schprocBPe,
    schprocEventoBPe,
    schprocGTVe
};

// TfisDeterminacaoBaseIcmsST, TfisMotivoDesoneracaoICMS and TfisBandeiraCartao
// also hold 255, the absent value (no code), outside their named members.
template <typename E> constexpr E ValorAusente() {
    // The fixed byte type behind these enumerations makes 255 a valid value although no member has
    // it; it is also the largest that fits. Compare with this before indexing a table by ordinal.
    // The template accepts other types too, but there the value carries no agreed meaning.
    return static_cast<E>(255);
}

} // namespace qv::nfe
