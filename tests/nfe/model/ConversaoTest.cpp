/*
 * Checks the code tables shared by the fiscal documents, in both directions. The readers take a
 * code and set a flag; on an unknown code they still return a member, so the value means nothing
 * without the flag. The writers give an empty string for members that have no code. Several tables
 * are not symmetric, because members share a code or read from a different one than they write,
 * and those cases are listed separately from the plain ones. Descriptions, ICMS group identifiers,
 * event names and distributed schema names follow the same tables and are checked by value.
 */
#include "nfe/model/Conversao.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace qv::nfe;

namespace {

// Holds the expected member as its ordinal so that one type serves every enumeration. Reordering
// an enumeration therefore breaks these rows even if its codes stay correct.
struct Leitura {
    std::string codigo;
    int esperado; // ordinal
    bool ok;
};

// The enumeration must be named in the call because it cannot be deduced from the other arguments;
// the converter type is deduced.
template <typename E, typename F> void conferirLeituras(F conversor, std::initializer_list<Leitura> casos) {
    for (const auto& c : casos) {
        // Starts as the opposite of the expected flag, so a converter that forgets to write it
        // fails the row.
        bool ok = !c.ok;
        const E r = conversor(ok, c.codigo);
        // The brackets make empty codes and stray blanks visible in the failure message.
        EXPECT_EQ(static_cast<int>(r), c.esperado) << "codigo [" << c.codigo << "]";
        EXPECT_EQ(ok, c.ok) << "codigo [" << c.codigo << "]";
    }
}

} // namespace

TEST(Conversao, ReadingIgnoresCaseTrimsNothingAndFallsBackToTheFirstEntry) {
    // The code " 1" is refused because blanks are not trimmed, and the fallback is ordinal 0.
    conferirLeituras<TfisTipoAmbiente>(StrToTipoAmbiente,
                                       {{"2", 1, true}, {"3", 0, false}, {" 1", 0, false}, {"", 0, false}});
    // The empty code is accepted as ordinal 2, the normal regime, which is also the fallback for
    // "4". Only the flag separates an absent code from a wrong one.
    conferirLeituras<TfisCRT>(StrToCRT, {{"", 2, true}, {"4", 2, false}, {"1", 0, true}, {"3", 2, true}});
    // The first table entry is not always the first member.
    conferirLeituras<TfisIndicadorTotal>(StrToIndicadorTotal, {{"x", 1, false}, {"1", 0, true}});
    conferirLeituras<TfisRegTribISSQN>(StrToRegTribISSQN, {{"x", 6, false}, {"6", 5, true}});
    // Ordinals do not follow the codes: "99" is 3 while "55" is 13, so a code cannot be computed
    // from its ordinal.
    conferirLeituras<TfisCstIpi>(StrToCstIpi, {{"", 0, false}, {"99", 3, true}, {"55", 13, true}});
    conferirLeituras<TfisOrigemMercadoria>(StrToOrigemMercadoria, {{"", 10, true}, {"8", 8, true}});
    conferirLeituras<TfisISSQNcSitTrib>(StrToISSQNcSitTrib, {{"r", 2, true}, {"X", 0, false}});
    // The codes have gaps: "13" does not exist in this table, although "16" and "90" do.
    conferirLeituras<TfisMotivoDesoneracaoICMS>(StrToMotivoDesoneracaoICMS,
                                                {{"13", 0, false}, {"16", 12, true}, {"90", 13, true}});
    conferirLeituras<TfisIndicadorPagamento>(StrToIndicadorPagamento, {{"", 3, true}, {"7", 0, false}});
    conferirLeituras<TfisFormaPagamento>(StrToFormaPagamento, {{"17", 12, true}, {"06", 0, false}});
    conferirLeituras<TfisCstPis>(StrToCstPis, {{"99", 32, true}, {"10", 0, false}});
    conferirLeituras<TtpIntegra>(StrTotpIntegra, {{"", 0, true}, {"2", 2, true}});
    // The leading zero is part of the code, so "6" is not read as "06".
    conferirLeituras<TpcteModal>(StrToModal, {{"06", 5, true}, {"6", 0, false}});
}

TEST(Conversao, WritingGivesTheLaterCodeAndEmptyForMembersWithoutOne) {
    EXPECT_EQ(CRTToStr(TfisCRT::crtRegimeNormal), "3");
    EXPECT_EQ(TipoEmissaoToStr(TfisTipoEmissao::teOffLine), "9");
    EXPECT_EQ(MotivoDesoneracaoICMSToStr(TfisMotivoDesoneracaoICMS::mdiOlimpiadaRio2016), "16");
    EXPECT_EQ(OrigemMercadoriaToStr(TfisOrigemMercadoria::oeVazio), "");
    EXPECT_EQ(IndicadorPagamentoToStr(TfisIndicadorPagamento::ipNenhum), "");
    EXPECT_EQ(BandeiraCartaoToStr(TfisBandeiraCartao::bcTicket), "27");
    EXPECT_EQ(BandeiraCartaoToStr(TfisBandeiraCartao::bcOutros), "99");
    EXPECT_EQ(RegTribISSQNToStr(TfisRegTribISSQN::RTISSNenhum), "0");
    EXPECT_EQ(CSOSNIcmsToStr(TfisCSOSNIcms::csosn900), "900");
    EXPECT_EQ(CstCofinsToStr(TfisCstCofins::cof49), "49");
    EXPECT_EQ(TipoViaTranspToStr(TfisTipoViaTransp::tvPorReboque), "13");
    EXPECT_EQ(UnidMedToStr(TUnidMed::uMMBTU), "05");
}

TEST(Conversao, AbsentValue255RoundTripsThroughTheEmptyCode) {
    bool ok = false;
    // An empty code reads as a value kept apart from the named members, and it counts as a
    // success. Writing that value gives the empty code again, so an absent field survives reading
    // and writing.
    EXPECT_EQ(StrToDeterminacaoBaseIcmsST(ok, ""), ValorAusente<TfisDeterminacaoBaseIcmsST>());
    EXPECT_TRUE(ok);
    EXPECT_EQ(DeterminacaoBaseIcmsSTToStr(ValorAusente<TfisDeterminacaoBaseIcmsST>()), "");
    // A wrong code falls back to a real member and not to the absent value, so the flag has to be
    // checked before the result is used.
    EXPECT_EQ(StrToDeterminacaoBaseIcmsST(ok, "9"), TfisDeterminacaoBaseIcmsST::dbisPrecoTabelado);
    EXPECT_FALSE(ok);
    EXPECT_EQ(StrToMotivoDesoneracaoICMS(ok, ""), ValorAusente<TfisMotivoDesoneracaoICMS>());
    EXPECT_TRUE(ok);
    EXPECT_EQ(MotivoDesoneracaoICMSToStr(ValorAusente<TfisMotivoDesoneracaoICMS>()), "");
    EXPECT_EQ(StrToBandeiraCartao(ok, ""), ValorAusente<TfisBandeiraCartao>());
    EXPECT_TRUE(ok);
    EXPECT_EQ(BandeiraCartaoToStr(ValorAusente<TfisBandeiraCartao>()), "");
    EXPECT_EQ(BandeiraCartaoToDescricao(ValorAusente<TfisBandeiraCartao>()), "");
    EXPECT_EQ(static_cast<int>(StrToBandeiraCartao(ok, "77")), 0);
    EXPECT_FALSE(ok);
}

TEST(Conversao, IcmsCstWritesBaseCodesAndReadsDistinctOnes) {
    // Several members write the same base code: the Part and Rep variants lose their suffix, and
    // cstICMSOutraUF becomes "90".
    EXPECT_EQ(CSTIcmsToStr(TfisCSTIcms::cstPart10), "10");
    EXPECT_EQ(CSTIcmsToStr(TfisCSTIcms::cstRep60), "60");
    EXPECT_EQ(CSTIcmsToStr(TfisCSTIcms::cstICMSOutraUF), "90");
    EXPECT_EQ(CSTIcmsToStr(TfisCSTIcms::cstICMSSN), "SN");
    // cst72 has no code in either direction: it writes an empty string, and reading "72" fails
    // below.
    EXPECT_EQ(CSTIcmsToStr(TfisCSTIcms::cst72), "");
    EXPECT_EQ(CSTIcmsToStr(TfisCSTIcms::cstVazio), "");
    // Reading needs the suffix or a code of its own to reach the variants. cstICMSOutraUF is read
    // from "91" but written as "90", which reads back as cst90, so writing and reading again can
    // change the member.
    conferirLeituras<TfisCSTIcms>(StrToCSTIcms,
                                  {
                                      {"10PART", static_cast<int>(TfisCSTIcms::cstPart10), true},
                                      {"90part", static_cast<int>(TfisCSTIcms::cstPart90), true},
                                      {"41Rep", static_cast<int>(TfisCSTIcms::cstRep41), true},
                                      {"60rep", static_cast<int>(TfisCSTIcms::cstRep60), true},
                                      {"90", static_cast<int>(TfisCSTIcms::cst90), true},
                                      {"91", static_cast<int>(TfisCSTIcms::cstICMSOutraUF), true},
                                      {"sn", static_cast<int>(TfisCSTIcms::cstICMSSN), true},
                                      {"", static_cast<int>(TfisCSTIcms::cstVazio), true},
                                      {"72", static_cast<int>(TfisCSTIcms::cstVazio), false},
                                      {"01", static_cast<int>(TfisCSTIcms::cstVazio), false},
                                  });
}

TEST(Conversao, IcmsGroupIdentifiers) {
    // The identifier is not the CST itself: cst00 belongs to group "02", and the variants have
    // groups with a letter, such as "10a".
    EXPECT_EQ(CSTIcmsToIDGrupo(TfisCSTIcms::cst00), "02");
    EXPECT_EQ(CSTIcmsToIDGrupo(TfisCSTIcms::cst50), "06");
    EXPECT_EQ(CSTIcmsToIDGrupo(TfisCSTIcms::cstPart90), "10a");
    EXPECT_EQ(CSTIcmsToIDGrupo(TfisCSTIcms::cstRep41), "10b");
    EXPECT_EQ(CSTIcmsToIDGrupo(TfisCSTIcms::cst61), "16");
    EXPECT_EQ(CSTIcmsToIDGrupo(TfisCSTIcms::cst45), "");
    EXPECT_EQ(CSTIcmsToIDGrupo(TfisCSTIcms::cstICMSSN), "");
    // Several CSOSN codes share one group: 400 goes under 102 and 203 under 202. The group name
    // and its identifier come from separate functions.
    EXPECT_EQ(CSOSNIcmsToGrupo(TfisCSOSNIcms::csosn400), "102");
    EXPECT_EQ(CSOSNIcmsToIDGrupo(TfisCSOSNIcms::csosn400), "10d");
    EXPECT_EQ(CSOSNIcmsToGrupo(TfisCSOSNIcms::csosn203), "202");
    EXPECT_EQ(CSOSNIcmsToIDGrupo(TfisCSOSNIcms::csosn900), "10h");
    EXPECT_EQ(CSOSNIcmsToGrupo(TfisCSOSNIcms::csosnVazio), "");
    EXPECT_EQ(CSOSNIcmsToIDGrupo(TfisCSOSNIcms::csosnVazio), "");
}

TEST(Conversao, Descriptions) {
    // The free text replaces the description only for fpOutro and only when it is not empty; for
    // cash it is ignored.
    EXPECT_EQ(FormaPagamentoToDescricao(TfisFormaPagamento::fpOutro, "Vale da casa"), "Vale da casa");
    EXPECT_EQ(FormaPagamentoToDescricao(TfisFormaPagamento::fpOutro, ""), "Outro");
    EXPECT_EQ(FormaPagamentoToDescricao(TfisFormaPagamento::fpDinheiro, "x"), "Dinheiro");
    EXPECT_EQ(FormaPagamentoToDescricao(TfisFormaPagamento::fpPagamentoInstantaneo, ""),
              "Pagamento Instantâneo (PIX)");
    EXPECT_EQ(BandeiraCartaoToDescricao(TfisBandeiraCartao::bcDinersClub), "Diners Club");
    EXPECT_EQ(BandeiraCartaoToDescricao(TfisBandeiraCartao::bcOutros), "Outros");
    EXPECT_EQ(IndicadorProcessoToDescricao(TfisIndicadorProcesso::ipSecexRFB), "SECEX / RFB");
    EXPECT_EQ(CodigoUFToUF(35), "SP");
    EXPECT_EQ(CodigoUFToUF(17), "TO");
    EXPECT_EQ(CodigoUFToUF(91), "");
    EXPECT_EQ(CodigoUFToUF(99), "");
}

TEST(Conversao, EventCodesAndNames) {
    // Two events share the code 110112, so the code alone does not identify the event.
    // StrToTpEventoNFe settles it for the NF-e by returning teCancSubst.
    EXPECT_EQ(TpEventoToStr(TfisTpEvento::teCancSubst), "110112");
    EXPECT_EQ(TpEventoToStr(TfisTpEvento::teEncerramento), "110112");
    EXPECT_EQ(TpEventoToStr(TfisTpEvento::teNaoMapeado), "-99999");
    EXPECT_EQ(TpEventoToStr(TfisTpEvento::teCancInsucessoEntregaCTe), "110191");
    EXPECT_EQ(TpEventoToStr(TfisTpEvento::teCTeAutorizado), "000000");
    // An event without a name of its own gives an empty string, so callers cannot count on having
    // text.
    EXPECT_EQ(TpEventoToNome(TfisTpEvento::teComprEntrega), "");
    EXPECT_EQ(TpEventoToNome(TfisTpEvento::teCancelamento), "Cancelamento");
    EXPECT_EQ(TpEventoToNome(TfisTpEvento::teCancSubst), "CancelamentoPorSubstituicao");
    EXPECT_EQ(TpEventoToNome(TfisTpEvento::teautorizadoServMultimodal), "AutorizadoServMultimodal");
}

TEST(Conversao, DistributedSchemaNames) {
    // The version suffix is dropped and the prefix "sch" is added before the lookup, which ignores
    // case: "procEventoNFe_v1.00.xsd" is found as schprocEventoNFe.
    EXPECT_EQ(StrToSchemaDFe("procEventoNFe_v1.00.xsd"), TSchemaDFe::schprocEventoNFe);
    EXPECT_EQ(StrToSchemaDFe("proceventonfe_v1.00.xsd"), TSchemaDFe::schprocEventoNFe);
    EXPECT_EQ(StrToSchemaDFe("resNFe"), TSchemaDFe::schresNFe);
    // The prefix is already there and is not added twice.
    EXPECT_EQ(StrToSchemaDFe("schprocGTVe_v1.xsd"), TSchemaDFe::schprocGTVe);
    try {
        // The message shows the name after that treatment, "schresXYZ", and not the file name
        // passed in. If nothing is raised, the FAIL below ends the test.
        StrToSchemaDFe("resXYZ_v1.00.xsd");
        FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "\"schresXYZ\" não é um valor TSchemaDFe válido.");
    }
}
