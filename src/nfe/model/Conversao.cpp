#include "nfe/model/Conversao.h"

#include "nfe/model/TabelaCodigos.h"

namespace qv::nfe {
namespace {

constexpr CodigoEnumerado<TfisTipoAmbiente> tabTipoAmbiente[] = {
    {TfisTipoAmbiente::taProducao, "1"},
    {TfisTipoAmbiente::taHomologacao, "2"},
};
constexpr CodigoEnumerado<TfisTipoEmissao> tabTipoEmissao[] = {
    {TfisTipoEmissao::teNormal, "1"},  {TfisTipoEmissao::teContingencia, "2"},
    {TfisTipoEmissao::teSCAN, "3"},    {TfisTipoEmissao::teDPEC, "4"},
    {TfisTipoEmissao::teFSDA, "5"},    {TfisTipoEmissao::teSVCAN, "6"},
    {TfisTipoEmissao::teSVCRS, "7"},   {TfisTipoEmissao::teSVCSP, "8"},
    {TfisTipoEmissao::teOffLine, "9"},
};
constexpr CodigoEnumerado<TfisTipoImpressao> tabTipoImpressao[] = {
    {TfisTipoImpressao::tiSemGeracao, "0"}, {TfisTipoImpressao::tiRetrato, "1"},
    {TfisTipoImpressao::tiPaisagem, "2"},   {TfisTipoImpressao::tiSimplificado, "3"},
    {TfisTipoImpressao::tiNFCe, "4"},       {TfisTipoImpressao::tiMsgEletronica, "5"},
};
constexpr CodigoEnumerado<TfisProcessoEmissao> tabProcessoEmissao[] = {
    {TfisProcessoEmissao::peAplicativoContribuinte, "0"},
    {TfisProcessoEmissao::peAvulsaFisco, "1"},
    {TfisProcessoEmissao::peAvulsaContribuinte, "2"},
    {TfisProcessoEmissao::peContribuinteAplicativoFisco, "3"},
};
constexpr CodigoEnumerado<TfisIndicadorPagamento> tabIndicadorPagamento[] = {
    {TfisIndicadorPagamento::ipVista, "0"},
    {TfisIndicadorPagamento::ipPrazo, "1"},
    {TfisIndicadorPagamento::ipOutras, "2"},
    {TfisIndicadorPagamento::ipNenhum, ""},
};
constexpr CodigoEnumerado<TfisTipoNFe> tabTipoNFe[] = {
    {TfisTipoNFe::tnEntrada, "0"},
    {TfisTipoNFe::tnSaida, "1"},
};
constexpr CodigoEnumerado<TfisDestinoOperacao> tabDestinoOperacao[] = {
    {TfisDestinoOperacao::doInterna, "1"},
    {TfisDestinoOperacao::doInterestadual, "2"},
    {TfisDestinoOperacao::doExterior, "3"},
};
constexpr CodigoEnumerado<TfisConsumidorFinal> tabConsumidorFinal[] = {
    {TfisConsumidorFinal::cfNao, "0"},
    {TfisConsumidorFinal::cfConsumidorFinal, "1"},
};
constexpr CodigoEnumerado<TfisPresencaComprador> tabPresencaComprador[] = {
    {TfisPresencaComprador::pcNao, "0"},
    {TfisPresencaComprador::pcPresencial, "1"},
    {TfisPresencaComprador::pcInternet, "2"},
    {TfisPresencaComprador::pcTeleatendimento, "3"},
    {TfisPresencaComprador::pcEntregaDomicilio, "4"},
    {TfisPresencaComprador::pcPresencialForaEstabelecimento, "5"},
    {TfisPresencaComprador::pcOutros, "9"},
};
constexpr CodigoEnumerado<TfisECFModRef> tabECFModRef[] = {
    {TfisECFModRef::ECFModRefVazio, ""},
    {TfisECFModRef::ECFModRef2B, "2B"},
    {TfisECFModRef::ECFModRef2C, "2C"},
    {TfisECFModRef::ECFModRef2D, "2D"},
};
constexpr CodigoEnumerado<TfisCRT> tabCRT[] = {
    {TfisCRT::crtRegimeNormal, ""},
    {TfisCRT::crtSimplesNacional, "1"},
    {TfisCRT::crtSimplesExcessoReceita, "2"},
    {TfisCRT::crtRegimeNormal, "3"},
};
constexpr CodigoEnumerado<TfisindIEDest> tabindIEDest[] = {
    {TfisindIEDest::inContribuinte, "1"},
    {TfisindIEDest::inIsento, "2"},
    {TfisindIEDest::inNaoContribuinte, "9"},
};
constexpr CodigoEnumerado<TfisIndicadorTotal> tabIndicadorTotal[] = {
    {TfisIndicadorTotal::itNaoSomaTotalNFe, "0"},
    {TfisIndicadorTotal::itSomaTotalNFe, "1"},
};
constexpr CodigoEnumerado<TIndicador> tabIndicador[] = {
    {TIndicador::tiSim, "1"},
    {TIndicador::tiNao, "0"},
};
constexpr CodigoEnumerado<TfisOrigemMercadoria> tabOrigemMercadoria[] = {
    {TfisOrigemMercadoria::oeNacional, "0"},
    {TfisOrigemMercadoria::oeEstrangeiraImportacaoDireta, "1"},
    {TfisOrigemMercadoria::oeEstrangeiraAdquiridaBrasil, "2"},
    {TfisOrigemMercadoria::oeNacionalConteudoImportacaoSuperior40, "3"},
    {TfisOrigemMercadoria::oeNacionalProcessosBasicos, "4"},
    {TfisOrigemMercadoria::oeNacionalConteudoImportacaoInferiorIgual40, "5"},
    {TfisOrigemMercadoria::oeEstrangeiraImportacaoDiretaSemSimilar, "6"},
    {TfisOrigemMercadoria::oeEstrangeiraAdquiridaBrasilSemSimilar, "7"},
    {TfisOrigemMercadoria::oeNacionalConteudoImportacaoSuperior70, "8"},
    {TfisOrigemMercadoria::oeReservadoParaUsoFuturo, "9"},
    {TfisOrigemMercadoria::oeVazio, ""},
};
constexpr CodigoEnumerado<TfisCSOSNIcms> tabCSOSNIcms[] = {
    {TfisCSOSNIcms::csosnVazio, ""},  {TfisCSOSNIcms::csosn101, "101"}, {TfisCSOSNIcms::csosn102, "102"},
    {TfisCSOSNIcms::csosn103, "103"}, {TfisCSOSNIcms::csosn201, "201"}, {TfisCSOSNIcms::csosn202, "202"},
    {TfisCSOSNIcms::csosn203, "203"}, {TfisCSOSNIcms::csosn300, "300"}, {TfisCSOSNIcms::csosn400, "400"},
    {TfisCSOSNIcms::csosn500, "500"}, {TfisCSOSNIcms::csosn900, "900"},
};
constexpr CodigoEnumerado<TfisDeterminacaoBaseIcms> tabDeterminacaoBaseIcms[] = {
    {TfisDeterminacaoBaseIcms::dbiMargemValorAgregado, "0"},
    {TfisDeterminacaoBaseIcms::dbiPauta, "1"},
    {TfisDeterminacaoBaseIcms::dbiPrecoTabelado, "2"},
    {TfisDeterminacaoBaseIcms::dbiValorOperacao, "3"},
    {TfisDeterminacaoBaseIcms::dbiNenhum, ""},
};
constexpr CodigoEnumerado<TfisDeterminacaoBaseIcmsST> tabDeterminacaoBaseIcmsST[] = {
    {TfisDeterminacaoBaseIcmsST::dbisPrecoTabelado, "0"},
    {TfisDeterminacaoBaseIcmsST::dbisListaNegativa, "1"},
    {TfisDeterminacaoBaseIcmsST::dbisListaPositiva, "2"},
    {TfisDeterminacaoBaseIcmsST::dbisListaNeutra, "3"},
    {TfisDeterminacaoBaseIcmsST::dbisMargemValorAgregado, "4"},
    {TfisDeterminacaoBaseIcmsST::dbisPauta, "5"},
    {TfisDeterminacaoBaseIcmsST::dbisValordaOperacao, "6"},
    {static_cast<TfisDeterminacaoBaseIcmsST>(255), ""},
};
constexpr CodigoEnumerado<TfisMotivoDesoneracaoICMS> tabMotivoDesoneracaoICMS[] = {
    {TfisMotivoDesoneracaoICMS::mdiTaxi, "1"},
    {TfisMotivoDesoneracaoICMS::mdiDeficienteFisico, "2"},
    {TfisMotivoDesoneracaoICMS::mdiProdutorAgropecuario, "3"},
    {TfisMotivoDesoneracaoICMS::mdiFrotistaLocadora, "4"},
    {TfisMotivoDesoneracaoICMS::mdiDiplomaticoConsular, "5"},
    {TfisMotivoDesoneracaoICMS::mdiAmazoniaLivreComercio, "6"},
    {TfisMotivoDesoneracaoICMS::mdiSuframa, "7"},
    {TfisMotivoDesoneracaoICMS::mdiVendaOrgaosPublicos, "8"},
    {TfisMotivoDesoneracaoICMS::mdiOutros, "9"},
    {TfisMotivoDesoneracaoICMS::mdiDeficienteCondutor, "10"},
    {TfisMotivoDesoneracaoICMS::mdiDeficienteNaoCondutor, "11"},
    {TfisMotivoDesoneracaoICMS::mdiOrgaoFomento, "12"},
    {TfisMotivoDesoneracaoICMS::mdiOlimpiadaRio2016, "16"},
    {TfisMotivoDesoneracaoICMS::mdiSolicitadoFisco, "90"},
    {static_cast<TfisMotivoDesoneracaoICMS>(255), ""},
};
constexpr CodigoEnumerado<TfisCstIpi> tabCstIpi[] = {
    {TfisCstIpi::ipi00, "00"}, {TfisCstIpi::ipi49, "49"}, {TfisCstIpi::ipi50, "50"},
    {TfisCstIpi::ipi99, "99"}, {TfisCstIpi::ipi01, "01"}, {TfisCstIpi::ipi02, "02"},
    {TfisCstIpi::ipi03, "03"}, {TfisCstIpi::ipi04, "04"}, {TfisCstIpi::ipi05, "05"},
    {TfisCstIpi::ipi51, "51"}, {TfisCstIpi::ipi52, "52"}, {TfisCstIpi::ipi53, "53"},
    {TfisCstIpi::ipi54, "54"}, {TfisCstIpi::ipi55, "55"},
};
constexpr CodigoEnumerado<TfisCstPis> tabCstPis[] = {
    {TfisCstPis::pis01, "01"}, {TfisCstPis::pis02, "02"}, {TfisCstPis::pis03, "03"},
    {TfisCstPis::pis04, "04"}, {TfisCstPis::pis05, "05"}, {TfisCstPis::pis06, "06"},
    {TfisCstPis::pis07, "07"}, {TfisCstPis::pis08, "08"}, {TfisCstPis::pis09, "09"},
    {TfisCstPis::pis49, "49"}, {TfisCstPis::pis50, "50"}, {TfisCstPis::pis51, "51"},
    {TfisCstPis::pis52, "52"}, {TfisCstPis::pis53, "53"}, {TfisCstPis::pis54, "54"},
    {TfisCstPis::pis55, "55"}, {TfisCstPis::pis56, "56"}, {TfisCstPis::pis60, "60"},
    {TfisCstPis::pis61, "61"}, {TfisCstPis::pis62, "62"}, {TfisCstPis::pis63, "63"},
    {TfisCstPis::pis64, "64"}, {TfisCstPis::pis65, "65"}, {TfisCstPis::pis66, "66"},
    {TfisCstPis::pis67, "67"}, {TfisCstPis::pis70, "70"}, {TfisCstPis::pis71, "71"},
    {TfisCstPis::pis72, "72"}, {TfisCstPis::pis73, "73"}, {TfisCstPis::pis74, "74"},
    {TfisCstPis::pis75, "75"}, {TfisCstPis::pis98, "98"}, {TfisCstPis::pis99, "99"},
};
constexpr CodigoEnumerado<TfisCstCofins> tabCstCofins[] = {
    {TfisCstCofins::cof01, "01"}, {TfisCstCofins::cof02, "02"}, {TfisCstCofins::cof03, "03"},
    {TfisCstCofins::cof04, "04"}, {TfisCstCofins::cof05, "05"}, {TfisCstCofins::cof06, "06"},
    {TfisCstCofins::cof07, "07"}, {TfisCstCofins::cof08, "08"}, {TfisCstCofins::cof09, "09"},
    {TfisCstCofins::cof49, "49"}, {TfisCstCofins::cof50, "50"}, {TfisCstCofins::cof51, "51"},
    {TfisCstCofins::cof52, "52"}, {TfisCstCofins::cof53, "53"}, {TfisCstCofins::cof54, "54"},
    {TfisCstCofins::cof55, "55"}, {TfisCstCofins::cof56, "56"}, {TfisCstCofins::cof60, "60"},
    {TfisCstCofins::cof61, "61"}, {TfisCstCofins::cof62, "62"}, {TfisCstCofins::cof63, "63"},
    {TfisCstCofins::cof64, "64"}, {TfisCstCofins::cof65, "65"}, {TfisCstCofins::cof66, "66"},
    {TfisCstCofins::cof67, "67"}, {TfisCstCofins::cof70, "70"}, {TfisCstCofins::cof71, "71"},
    {TfisCstCofins::cof72, "72"}, {TfisCstCofins::cof73, "73"}, {TfisCstCofins::cof74, "74"},
    {TfisCstCofins::cof75, "75"}, {TfisCstCofins::cof98, "98"}, {TfisCstCofins::cof99, "99"},
};
constexpr CodigoEnumerado<TIndSomaPISST> tabIndSomaPISST[] = {
    {TIndSomaPISST::ispNenhum, ""},
    {TIndSomaPISST::ispPISSTNaoCompoe, "0"},
    {TIndSomaPISST::ispPISSTCompoe, "1"},
};
constexpr CodigoEnumerado<TIndSomaCOFINSST> tabIndSomaCOFINSST[] = {
    {TIndSomaCOFINSST::iscNenhum, ""},
    {TIndSomaCOFINSST::iscCOFINSSTNaoCompoe, "0"},
    {TIndSomaCOFINSST::iscCOFINSSTCompoe, "1"},
};
constexpr CodigoEnumerado<TfisISSQNcSitTrib> tabISSQNcSitTrib[] = {
    {TfisISSQNcSitTrib::ISSQNcSitTribVazio, ""},   {TfisISSQNcSitTrib::ISSQNcSitTribNORMAL, "N"},
    {TfisISSQNcSitTrib::ISSQNcSitTribRETIDA, "R"}, {TfisISSQNcSitTrib::ISSQNcSitTribSUBSTITUTA, "S"},
    {TfisISSQNcSitTrib::ISSQNcSitTribISENTA, "I"},
};
constexpr CodigoEnumerado<TfisindISS> tabindISS[] = {
    {TfisindISS::iiExigivel, "1"},
    {TfisindISS::iiNaoIncidencia, "2"},
    {TfisindISS::iiIsencao, "3"},
    {TfisindISS::iiExportacao, "4"},
    {TfisindISS::iiImunidade, "5"},
    {TfisindISS::iiExigSuspDecisaoJudicial, "6"},
    {TfisindISS::iiExigSuspProcessoAdm, "7"},
};
constexpr CodigoEnumerado<TfisindIncentivo> tabindIncentivo[] = {
    {TfisindIncentivo::iiSim, "1"},
    {TfisindIncentivo::iiNao, "2"},
};
constexpr CodigoEnumerado<TfisRegTribISSQN> tabRegTribISSQN[] = {
    {TfisRegTribISSQN::RTISSNenhum, "0"},      {TfisRegTribISSQN::RTISSMicroempresaMunicipal, "1"},
    {TfisRegTribISSQN::RTISSEstimativa, "2"},  {TfisRegTribISSQN::RTISSSociedadeProfissionais, "3"},
    {TfisRegTribISSQN::RTISSCooperativa, "4"}, {TfisRegTribISSQN::RTISSMEI, "5"},
    {TfisRegTribISSQN::RTISSMEEPP, "6"},
};
constexpr CodigoEnumerado<TfisTipoViaTransp> tabTipoViaTransp[] = {
    {TfisTipoViaTransp::tvMaritima, "1"},      {TfisTipoViaTransp::tvFluvial, "2"},
    {TfisTipoViaTransp::tvLacustre, "3"},      {TfisTipoViaTransp::tvAerea, "4"},
    {TfisTipoViaTransp::tvPostal, "5"},        {TfisTipoViaTransp::tvFerroviaria, "6"},
    {TfisTipoViaTransp::tvRodoviaria, "7"},    {TfisTipoViaTransp::tvConduto, "8"},
    {TfisTipoViaTransp::tvMeiosProprios, "9"}, {TfisTipoViaTransp::tvEntradaSaidaFicta, "10"},
    {TfisTipoViaTransp::tvCourier, "11"},      {TfisTipoViaTransp::tvEmMaos, "12"},
    {TfisTipoViaTransp::tvPorReboque, "13"},
};
constexpr CodigoEnumerado<TfisTipoIntermedio> tabTipoIntermedio[] = {
    {TfisTipoIntermedio::tiContaPropria, "1"},
    {TfisTipoIntermedio::tiContaOrdem, "2"},
    {TfisTipoIntermedio::tiEncomenda, "3"},
};
constexpr CodigoEnumerado<TfisIndicadorProcesso> tabIndicadorProcesso[] = {
    {TfisIndicadorProcesso::ipSEFAZ, "0"},           {TfisIndicadorProcesso::ipJusticaFederal, "1"},
    {TfisIndicadorProcesso::ipJusticaEstadual, "2"}, {TfisIndicadorProcesso::ipSecexRFB, "3"},
    {TfisIndicadorProcesso::ipCONFAZ, "4"},          {TfisIndicadorProcesso::ipOutros, "9"},
};
constexpr CodigoEnumerado<TfisFormaPagamento> tabFormaPagamento[] = {
    {TfisFormaPagamento::fpDinheiro, "01"},
    {TfisFormaPagamento::fpCheque, "02"},
    {TfisFormaPagamento::fpCartaoCredito, "03"},
    {TfisFormaPagamento::fpCartaoDebito, "04"},
    {TfisFormaPagamento::fpCreditoLoja, "05"},
    {TfisFormaPagamento::fpValeAlimentacao, "10"},
    {TfisFormaPagamento::fpValeRefeicao, "11"},
    {TfisFormaPagamento::fpValePresente, "12"},
    {TfisFormaPagamento::fpValeCombustivel, "13"},
    {TfisFormaPagamento::fpDuplicataMercantil, "14"},
    {TfisFormaPagamento::fpBoletoBancario, "15"},
    {TfisFormaPagamento::fpDepositoBancario, "16"},
    {TfisFormaPagamento::fpPagamentoInstantaneo, "17"},
    {TfisFormaPagamento::fpTransfBancario, "18"},
    {TfisFormaPagamento::fpProgramaFidelidade, "19"},
    {TfisFormaPagamento::fpSemPagamento, "90"},
    {TfisFormaPagamento::fpRegimeEspecial, "98"},
    {TfisFormaPagamento::fpOutro, "99"},
};
constexpr CodigoEnumerado<TfisBandeiraCartao> tabBandeiraCartao[] = {
    {TfisBandeiraCartao::bcVisa, "01"},
    {TfisBandeiraCartao::bcMasterCard, "02"},
    {TfisBandeiraCartao::bcAmericanExpress, "03"},
    {TfisBandeiraCartao::bcSorocred, "04"},
    {TfisBandeiraCartao::bcDinersClub, "05"},
    {TfisBandeiraCartao::bcElo, "06"},
    {TfisBandeiraCartao::bcHipercard, "07"},
    {TfisBandeiraCartao::bcAura, "08"},
    {TfisBandeiraCartao::bcCabal, "09"},
    {TfisBandeiraCartao::bcAlelo, "10"},
    {TfisBandeiraCartao::bcBanesCard, "11"},
    {TfisBandeiraCartao::bcCalCard, "12"},
    {TfisBandeiraCartao::bcCredz, "13"},
    {TfisBandeiraCartao::bcDiscover, "14"},
    {TfisBandeiraCartao::bcGoodCard, "15"},
    {TfisBandeiraCartao::bcGreenCard, "16"},
    {TfisBandeiraCartao::bcHiper, "17"},
    {TfisBandeiraCartao::bcJcB, "18"},
    {TfisBandeiraCartao::bcMais, "19"},
    {TfisBandeiraCartao::bcMaxVan, "20"},
    {TfisBandeiraCartao::bcPolicard, "21"},
    {TfisBandeiraCartao::bcRedeCompras, "22"},
    {TfisBandeiraCartao::bcSodexo, "23"},
    {TfisBandeiraCartao::bcValeCard, "24"},
    {TfisBandeiraCartao::bcVerocheque, "25"},
    {TfisBandeiraCartao::bcVR, "26"},
    {TfisBandeiraCartao::bcTicket, "27"},
    {TfisBandeiraCartao::bcOutros, "99"},
    {static_cast<TfisBandeiraCartao>(255), ""},
};
constexpr CodigoEnumerado<TtpIntegra> tabtpIntegra[] = {
    {TtpIntegra::tiNaoInformado, ""},
    {TtpIntegra::tiPagIntegrado, "1"},
    {TtpIntegra::tiPagNaoIntegrado, "2"},
};
constexpr CodigoEnumerado<TfisTipoAutor> tabTipoAutor[] = {
    {TfisTipoAutor::taEmpresaEmitente, "1"},
    {TfisTipoAutor::taEmpresaDestinataria, "2"},
    {TfisTipoAutor::taEmpresa, "3"},
    {TfisTipoAutor::taFisco, "5"},
    {TfisTipoAutor::taRFB, "6"},
    {TfisTipoAutor::taOutros, "9"},
};
constexpr CodigoEnumerado<TfisIndOperacao> tabIndOperacao[] = {
    {TfisIndOperacao::ioConsultaCSC, "1"},
    {TfisIndOperacao::ioNovoCSC, "2"},
    {TfisIndOperacao::ioRevogaCSC, "3"},
};
constexpr CodigoEnumerado<TSituacaoDFe> tabSituacaoDFe[] = {
    {TSituacaoDFe::snAutorizado, "1"},
    {TSituacaoDFe::snDenegado, "2"},
    {TSituacaoDFe::snCancelado, "3"},
    {TSituacaoDFe::snEncerrado, "4"},
};
constexpr CodigoEnumerado<TpcteModal> tabModal[] = {
    {TpcteModal::mdRodoviario, "01"},  {TpcteModal::mdAereo, "02"},      {TpcteModal::mdAquaviario, "03"},
    {TpcteModal::mdFerroviario, "04"}, {TpcteModal::mdDutoviario, "05"}, {TpcteModal::mdMultimodal, "06"},
};
constexpr CodigoEnumerado<TpcteTipoRodado> tabTipoRodado[] = {
    {TpcteTipoRodado::trNaoAplicavel, "00"}, {TpcteTipoRodado::trTruck, "01"},
    {TpcteTipoRodado::trToco, "02"},         {TpcteTipoRodado::trCavaloMecanico, "03"},
    {TpcteTipoRodado::trVAN, "04"},          {TpcteTipoRodado::trUtilitario, "05"},
    {TpcteTipoRodado::trOutros, "06"},
};
constexpr CodigoEnumerado<TpcteTipoCarroceria> tabTipoCarroceria[] = {
    {TpcteTipoCarroceria::tcNaoAplicavel, "00"},   {TpcteTipoCarroceria::tcAberta, "01"},
    {TpcteTipoCarroceria::tcFechada, "02"},        {TpcteTipoCarroceria::tcGraneleira, "03"},
    {TpcteTipoCarroceria::tcPortaContainer, "04"}, {TpcteTipoCarroceria::tcSider, "05"},
};
constexpr CodigoEnumerado<TpcteModeloNF> tabModeloNF[] = {
    {TpcteModeloNF::moNF011AAvulsa, "01"},
    {TpcteModeloNF::moNFProdutor, "04"},
};
constexpr CodigoEnumerado<TfisUnidTransp> tabUnidTransp[] = {
    {TfisUnidTransp::utRodoTracao, "1"}, {TfisUnidTransp::utRodoReboque, "2"}, {TfisUnidTransp::utNavio, "3"},
    {TfisUnidTransp::utBalsa, "4"},      {TfisUnidTransp::utAeronave, "5"},    {TfisUnidTransp::utVagao, "6"},
    {TfisUnidTransp::utOutros, "7"},
};
constexpr CodigoEnumerado<TfisUnidCarga> tabUnidCarga[] = {
    {TfisUnidCarga::ucContainer, "1"},
    {TfisUnidCarga::ucULD, "2"},
    {TfisUnidCarga::ucPallet, "3"},
    {TfisUnidCarga::ucOutros, "4"},
};
constexpr CodigoEnumerado<TpcteProp> tabTipoProprietario[] = {
    {TpcteProp::tpTACAgregado, "0"},
    {TpcteProp::tpTACIndependente, "1"},
    {TpcteProp::tpOutros, "2"},
};
constexpr CodigoEnumerado<TUnidMed> tabUnidMed[] = {
    {TUnidMed::uM3, "00"},      {TUnidMed::uKG, "01"},     {TUnidMed::uTON, "02"},
    {TUnidMed::uUNIDADE, "03"}, {TUnidMed::uLITROS, "04"}, {TUnidMed::uMMBTU, "05"},
};
constexpr CodigoEnumerado<TTipoNavegacao> tabTipoNavegacao[] = {
    {TTipoNavegacao::tnInterior, "0"},
    {TTipoNavegacao::tnCabotagem, "1"},
};
} // namespace

std::string TipoAmbienteToStr(TfisTipoAmbiente valor) {
    return BuscarCodigoPorEnumerado<TfisTipoAmbiente>(valor, tabTipoAmbiente);
}
TfisTipoAmbiente StrToTipoAmbiente(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisTipoAmbiente>(ok, codigo, tabTipoAmbiente);
}
std::string TipoEmissaoToStr(TfisTipoEmissao valor) {
    return BuscarCodigoPorEnumerado<TfisTipoEmissao>(valor, tabTipoEmissao);
}
TfisTipoEmissao StrToTipoEmissao(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisTipoEmissao>(ok, codigo, tabTipoEmissao);
}
std::string TipoImpressaoToStr(TfisTipoImpressao valor) {
    return BuscarCodigoPorEnumerado<TfisTipoImpressao>(valor, tabTipoImpressao);
}
TfisTipoImpressao StrToTipoImpressao(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisTipoImpressao>(ok, codigo, tabTipoImpressao);
}
std::string ProcessoEmissaoToStr(TfisProcessoEmissao valor) {
    return BuscarCodigoPorEnumerado<TfisProcessoEmissao>(valor, tabProcessoEmissao);
}
TfisProcessoEmissao StrToProcessoEmissao(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisProcessoEmissao>(ok, codigo, tabProcessoEmissao);
}
std::string IndicadorPagamentoToStr(TfisIndicadorPagamento valor) {
    return BuscarCodigoPorEnumerado<TfisIndicadorPagamento>(valor, tabIndicadorPagamento);
}
TfisIndicadorPagamento StrToIndicadorPagamento(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisIndicadorPagamento>(ok, codigo, tabIndicadorPagamento);
}
std::string TipoNFeToStr(TfisTipoNFe valor) {
    return BuscarCodigoPorEnumerado<TfisTipoNFe>(valor, tabTipoNFe);
}
TfisTipoNFe StrToTipoNFe(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisTipoNFe>(ok, codigo, tabTipoNFe);
}
std::string DestinoOperacaoToStr(TfisDestinoOperacao valor) {
    return BuscarCodigoPorEnumerado<TfisDestinoOperacao>(valor, tabDestinoOperacao);
}
TfisDestinoOperacao StrToDestinoOperacao(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisDestinoOperacao>(ok, codigo, tabDestinoOperacao);
}
std::string ConsumidorFinalToStr(TfisConsumidorFinal valor) {
    return BuscarCodigoPorEnumerado<TfisConsumidorFinal>(valor, tabConsumidorFinal);
}
TfisConsumidorFinal StrToConsumidorFinal(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisConsumidorFinal>(ok, codigo, tabConsumidorFinal);
}
std::string PresencaCompradorToStr(TfisPresencaComprador valor) {
    return BuscarCodigoPorEnumerado<TfisPresencaComprador>(valor, tabPresencaComprador);
}
TfisPresencaComprador StrToPresencaComprador(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisPresencaComprador>(ok, codigo, tabPresencaComprador);
}
std::string ECFModRefToStr(TfisECFModRef valor) {
    return BuscarCodigoPorEnumerado<TfisECFModRef>(valor, tabECFModRef);
}
TfisECFModRef StrToECFModRef(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisECFModRef>(ok, codigo, tabECFModRef);
}
std::string CRTToStr(TfisCRT valor) {
    return BuscarCodigoPorEnumerado<TfisCRT>(valor, tabCRT);
}
TfisCRT StrToCRT(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisCRT>(ok, codigo, tabCRT);
}
std::string indIEDestToStr(TfisindIEDest valor) {
    return BuscarCodigoPorEnumerado<TfisindIEDest>(valor, tabindIEDest);
}
TfisindIEDest StrToindIEDest(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisindIEDest>(ok, codigo, tabindIEDest);
}
std::string IndicadorTotalToStr(TfisIndicadorTotal valor) {
    return BuscarCodigoPorEnumerado<TfisIndicadorTotal>(valor, tabIndicadorTotal);
}
TfisIndicadorTotal StrToIndicadorTotal(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisIndicadorTotal>(ok, codigo, tabIndicadorTotal);
}
std::string IndicadorToStr(TIndicador valor) {
    return BuscarCodigoPorEnumerado<TIndicador>(valor, tabIndicador);
}
TIndicador StrToIndicador(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TIndicador>(ok, codigo, tabIndicador);
}
std::string OrigemMercadoriaToStr(TfisOrigemMercadoria valor) {
    return BuscarCodigoPorEnumerado<TfisOrigemMercadoria>(valor, tabOrigemMercadoria);
}
TfisOrigemMercadoria StrToOrigemMercadoria(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisOrigemMercadoria>(ok, codigo, tabOrigemMercadoria);
}
std::string CSOSNIcmsToStr(TfisCSOSNIcms valor) {
    return BuscarCodigoPorEnumerado<TfisCSOSNIcms>(valor, tabCSOSNIcms);
}
TfisCSOSNIcms StrToCSOSNIcms(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisCSOSNIcms>(ok, codigo, tabCSOSNIcms);
}
std::string DeterminacaoBaseIcmsToStr(TfisDeterminacaoBaseIcms valor) {
    return BuscarCodigoPorEnumerado<TfisDeterminacaoBaseIcms>(valor, tabDeterminacaoBaseIcms);
}
TfisDeterminacaoBaseIcms StrToDeterminacaoBaseIcms(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisDeterminacaoBaseIcms>(ok, codigo, tabDeterminacaoBaseIcms);
}
std::string DeterminacaoBaseIcmsSTToStr(TfisDeterminacaoBaseIcmsST valor) {
    return BuscarCodigoPorEnumerado<TfisDeterminacaoBaseIcmsST>(valor, tabDeterminacaoBaseIcmsST);
}
TfisDeterminacaoBaseIcmsST StrToDeterminacaoBaseIcmsST(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisDeterminacaoBaseIcmsST>(ok, codigo, tabDeterminacaoBaseIcmsST);
}
std::string MotivoDesoneracaoICMSToStr(TfisMotivoDesoneracaoICMS valor) {
    return BuscarCodigoPorEnumerado<TfisMotivoDesoneracaoICMS>(valor, tabMotivoDesoneracaoICMS);
}
TfisMotivoDesoneracaoICMS StrToMotivoDesoneracaoICMS(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisMotivoDesoneracaoICMS>(ok, codigo, tabMotivoDesoneracaoICMS);
}
std::string CstIpiToStr(TfisCstIpi valor) {
    return BuscarCodigoPorEnumerado<TfisCstIpi>(valor, tabCstIpi);
}
TfisCstIpi StrToCstIpi(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisCstIpi>(ok, codigo, tabCstIpi);
}
std::string CstPisToStr(TfisCstPis valor) {
    return BuscarCodigoPorEnumerado<TfisCstPis>(valor, tabCstPis);
}
TfisCstPis StrToCstPis(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisCstPis>(ok, codigo, tabCstPis);
}
std::string CstCofinsToStr(TfisCstCofins valor) {
    return BuscarCodigoPorEnumerado<TfisCstCofins>(valor, tabCstCofins);
}
TfisCstCofins StrToCstCofins(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisCstCofins>(ok, codigo, tabCstCofins);
}
std::string IndSomaPISSTToStr(TIndSomaPISST valor) {
    return BuscarCodigoPorEnumerado<TIndSomaPISST>(valor, tabIndSomaPISST);
}
TIndSomaPISST StrToIndSomaPISST(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TIndSomaPISST>(ok, codigo, tabIndSomaPISST);
}
std::string IndSomaCOFINSSTToStr(TIndSomaCOFINSST valor) {
    return BuscarCodigoPorEnumerado<TIndSomaCOFINSST>(valor, tabIndSomaCOFINSST);
}
TIndSomaCOFINSST StrToIndSomaCOFINSST(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TIndSomaCOFINSST>(ok, codigo, tabIndSomaCOFINSST);
}
std::string ISSQNcSitTribToStr(TfisISSQNcSitTrib valor) {
    return BuscarCodigoPorEnumerado<TfisISSQNcSitTrib>(valor, tabISSQNcSitTrib);
}
TfisISSQNcSitTrib StrToISSQNcSitTrib(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisISSQNcSitTrib>(ok, codigo, tabISSQNcSitTrib);
}
std::string indISSToStr(TfisindISS valor) {
    return BuscarCodigoPorEnumerado<TfisindISS>(valor, tabindISS);
}
TfisindISS StrToindISS(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisindISS>(ok, codigo, tabindISS);
}
std::string indIncentivoToStr(TfisindIncentivo valor) {
    return BuscarCodigoPorEnumerado<TfisindIncentivo>(valor, tabindIncentivo);
}
TfisindIncentivo StrToindIncentivo(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisindIncentivo>(ok, codigo, tabindIncentivo);
}
std::string RegTribISSQNToStr(TfisRegTribISSQN valor) {
    return BuscarCodigoPorEnumerado<TfisRegTribISSQN>(valor, tabRegTribISSQN);
}
TfisRegTribISSQN StrToRegTribISSQN(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisRegTribISSQN>(ok, codigo, tabRegTribISSQN);
}
std::string TipoViaTranspToStr(TfisTipoViaTransp valor) {
    return BuscarCodigoPorEnumerado<TfisTipoViaTransp>(valor, tabTipoViaTransp);
}
TfisTipoViaTransp StrToTipoViaTransp(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisTipoViaTransp>(ok, codigo, tabTipoViaTransp);
}
std::string TipoIntermedioToStr(TfisTipoIntermedio valor) {
    return BuscarCodigoPorEnumerado<TfisTipoIntermedio>(valor, tabTipoIntermedio);
}
TfisTipoIntermedio StrToTipoIntermedio(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisTipoIntermedio>(ok, codigo, tabTipoIntermedio);
}
std::string IndicadorProcessoToStr(TfisIndicadorProcesso valor) {
    return BuscarCodigoPorEnumerado<TfisIndicadorProcesso>(valor, tabIndicadorProcesso);
}
TfisIndicadorProcesso StrToIndicadorProcesso(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisIndicadorProcesso>(ok, codigo, tabIndicadorProcesso);
}
std::string FormaPagamentoToStr(TfisFormaPagamento valor) {
    return BuscarCodigoPorEnumerado<TfisFormaPagamento>(valor, tabFormaPagamento);
}
TfisFormaPagamento StrToFormaPagamento(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisFormaPagamento>(ok, codigo, tabFormaPagamento);
}
std::string BandeiraCartaoToStr(TfisBandeiraCartao valor) {
    return BuscarCodigoPorEnumerado<TfisBandeiraCartao>(valor, tabBandeiraCartao);
}
TfisBandeiraCartao StrToBandeiraCartao(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisBandeiraCartao>(ok, codigo, tabBandeiraCartao);
}
std::string tpIntegraToStr(TtpIntegra valor) {
    return BuscarCodigoPorEnumerado<TtpIntegra>(valor, tabtpIntegra);
}
TtpIntegra StrTotpIntegra(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TtpIntegra>(ok, codigo, tabtpIntegra);
}
std::string TipoAutorToStr(TfisTipoAutor valor) {
    return BuscarCodigoPorEnumerado<TfisTipoAutor>(valor, tabTipoAutor);
}
TfisTipoAutor StrToTipoAutor(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisTipoAutor>(ok, codigo, tabTipoAutor);
}
std::string IndOperacaoToStr(TfisIndOperacao valor) {
    return BuscarCodigoPorEnumerado<TfisIndOperacao>(valor, tabIndOperacao);
}
TfisIndOperacao StrToIndOperacao(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisIndOperacao>(ok, codigo, tabIndOperacao);
}
TSituacaoDFe StrToSituacaoDFe(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TSituacaoDFe>(ok, codigo, tabSituacaoDFe);
}
std::string ModalToStr(TpcteModal valor) {
    return BuscarCodigoPorEnumerado<TpcteModal>(valor, tabModal);
}
TpcteModal StrToModal(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TpcteModal>(ok, codigo, tabModal);
}
std::string TipoRodadoToStr(TpcteTipoRodado valor) {
    return BuscarCodigoPorEnumerado<TpcteTipoRodado>(valor, tabTipoRodado);
}
TpcteTipoRodado StrToTipoRodado(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TpcteTipoRodado>(ok, codigo, tabTipoRodado);
}
std::string TipoCarroceriaToStr(TpcteTipoCarroceria valor) {
    return BuscarCodigoPorEnumerado<TpcteTipoCarroceria>(valor, tabTipoCarroceria);
}
TpcteTipoCarroceria StrToTipoCarroceria(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TpcteTipoCarroceria>(ok, codigo, tabTipoCarroceria);
}
std::string ModeloNFToStr(TpcteModeloNF valor) {
    return BuscarCodigoPorEnumerado<TpcteModeloNF>(valor, tabModeloNF);
}
TpcteModeloNF StrToModeloNF(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TpcteModeloNF>(ok, codigo, tabModeloNF);
}
std::string UnidTranspToStr(TfisUnidTransp valor) {
    return BuscarCodigoPorEnumerado<TfisUnidTransp>(valor, tabUnidTransp);
}
TfisUnidTransp StrToUnidTransp(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisUnidTransp>(ok, codigo, tabUnidTransp);
}
std::string UnidCargaToStr(TfisUnidCarga valor) {
    return BuscarCodigoPorEnumerado<TfisUnidCarga>(valor, tabUnidCarga);
}
TfisUnidCarga StrToUnidCarga(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TfisUnidCarga>(ok, codigo, tabUnidCarga);
}
std::string TipoProprietarioToStr(TpcteProp valor) {
    return BuscarCodigoPorEnumerado<TpcteProp>(valor, tabTipoProprietario);
}
TpcteProp StrToTipoProprietario(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TpcteProp>(ok, codigo, tabTipoProprietario);
}
std::string UnidMedToStr(TUnidMed valor) {
    return BuscarCodigoPorEnumerado<TUnidMed>(valor, tabUnidMed);
}
TUnidMed StrToUnidMed(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TUnidMed>(ok, codigo, tabUnidMed);
}
std::string TipoNavegacaoToStr(TTipoNavegacao valor) {
    return BuscarCodigoPorEnumerado<TTipoNavegacao>(valor, tabTipoNavegacao);
}
TTipoNavegacao StrToTipoNavegacao(bool& ok, std::string_view codigo) {
    return BuscarEnumeradoPorCodigo<TTipoNavegacao>(ok, codigo, tabTipoNavegacao);
}

} // namespace qv::nfe
