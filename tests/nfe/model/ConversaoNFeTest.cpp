/*
 * Checks the NF-e conversions between enumerations and their text codes, layouts, schemas and
 * printed descriptions. Unknown codes are handled in three ways, and each has its tests: the
 * strict readers raise EQvException naming the type and the value, the descriptions return a "not
 * defined" text, and the event parsers return teNaoMapeado with a flag. StrToTpEvento picks its
 * parser by document name from a registry that RegistrarParserTpEvento fills, so the order of the
 * calls in the last test matters.
 */
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/Conversao.h"
#include "nfe/model/QvException.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace qv::nfe;

namespace {

// Turns the exception into its text so that a single comparison checks both that it was raised and
// what it says. If nothing is raised, the returned sentence matches no expected message.
// Exceptions of other types pass through and fail the test.
std::string mensagemDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const EQvException& e) {
        return e.what();
    }
    return "(nenhuma exceção)";
}

// Ignores the code and gives an answer the real parser would not give for "110111", so the result
// shows which of the two was called.
TfisTpEvento parserQueSempreDaCCe(bool& ok, std::string_view) {
    ok = true;
    return TfisTpEvento::teCCe;
}

} // namespace

TEST(ConversaoNFe, ExactMatchOrRaiseWithTheTypeName) {
    bool ok = false;
    EXPECT_EQ(StrToModeloDF(ok, "65"), TfisModeloDF::moNFCe);
    EXPECT_TRUE(ok);
    // The blank after 65 is neither trimmed nor tolerated, and the message repeats it as received.
    EXPECT_EQ(mensagemDe([] {
                  bool o;
                  StrToModeloDF(o, "65 ");
              }),
              "Valor string inválido para TfisModeloDF: 65 ");
    // The empty code is a valid entry here and reads as ieNenhum, whereas StrToAutorizacao below
    // raises on it.
    EXPECT_EQ(StrToIndEscala(ok, ""), TfisIndEscala::ieNenhum);
    // Case matters in these readers: ieRelevante is written as "S", and a small "s" raises.
    EXPECT_EQ(mensagemDe([] {
                  bool o;
                  StrToIndEscala(o, "s");
              }),
              "Valor string inválido para TfisIndEscala: s");
    EXPECT_EQ(StrToLayOut(ok, "RecepcaoEvento"), TLayOut::LayNFeCCe);
    EXPECT_EQ(StrTotpAto(ok, "15"), TtpAto::taConvenioICMS);
    EXPECT_EQ(StrToTipoOperacao(ok, "0"), TfisTipoOperacao::toOutros);
    EXPECT_EQ(StrToModalidadeFrete(ok, "9"), TfisModalidadeFrete::mfSemFrete);
    EXPECT_EQ(StrToindIntermed(ok, ""), TindIntermed::iiSemOperacao);

    // The call is wrapped in a function so that mensagemDe can run it inside its try block. The
    // flag inside is given no value because only the exception is checked.
    struct Caso {
        std::function<void()> f;
        const char* mensagem;
    };
    const Caso casos[] = {
        {[] {
             bool o;
             StrToLayOut(o, "nfeautorizacao");
         },
         "Valor string inválido para TLayOut: nfeautorizacao"},
        {[] {
             bool o;
             StrToFinalidadeNFe(o, "5");
         },
         "Valor string inválido para TfisFinalidadeNFe: 5"},
        {[] {
             bool o;
             StrToTipoOperacao(o, "4");
         },
         "Valor string inválido para TfisTipoOperacao: 4"},
        {[] {
             bool o;
             StrToCondicaoVeiculo(o, "0");
         },
         "Valor string inválido para TfisCondicaoVeiculo: 0"},
        {[] {
             bool o;
             StrToTipoArma(o, "2");
         },
         "Valor string inválido para TfisTipoArma: 2"},
        {[] {
             bool o;
             StrToModalidadeFrete(o, "5");
         },
         "Valor string inválido para TfisModalidadeFrete: 5"},
        {[] {
             bool o;
             StrToAutorizacao(o, "");
         },
         "Valor string inválido para TAutorizacao: "},
        {[] {
             bool o;
             StrToindIntermed(o, "2");
         },
         "Valor string inválido para TindIntermed: 2"},
        {[] {
             bool o;
             StrTotpAto(o, "8");
         },
         "Valor string inválido para TtpAto: 8"},
        {[] {
             bool o;
             StrToindImport(o, "2");
         },
         "Valor string inválido para TindImport: 2"},
        {[] {
             bool o;
             StrTomotRedAdRem(o, "2");
         },
         "Valor string inválido para TmotRedAdRem: 2"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(mensagemDe(c.f), c.mensagem);
}

TEST(ConversaoNFe, VersionsModelsAndServiceNames) {
    bool ok = false;
    EXPECT_EQ(DblToVersaoDF(ok, 4), TfisVersaoDF::ve400);
    EXPECT_TRUE(ok);
    EXPECT_EQ(DblToVersaoDF(ok, 3.10), TfisVersaoDF::ve310);
    EXPECT_EQ(mensagemDe([] {
                  bool o;
                  // The message writes the number with a decimal comma, while VersaoDFToStr uses a
                  // point.
                  DblToVersaoDF(o, 4.01);
              }),
              "Valor string inválido para TfisVersaoDF: 4,01");
    EXPECT_EQ(VersaoDFToStr(TfisVersaoDF::ve310), "3.10");
    EXPECT_DOUBLE_EQ(VersaoDFToDbl(TfisVersaoDF::ve310), 3.10);
    EXPECT_EQ(ModeloDFToPrefixo(TfisModeloDF::moNFe), "NFe");
    EXPECT_EQ(ModeloDFToPrefixo(TfisModeloDF::moNFCe), "NFCe");
    EXPECT_EQ(ModeloDFToStr(TfisModeloDF::moNFCe), "65");
    EXPECT_EQ(VersaoQrCodeToStr(TfisVersaoQrCode::veqr200), "2");
    // Two layouts share this service name: writing LayNFeEventoAN gives "RecepcaoEvento", but
    // reading that name gives LayNFeCCe. Going through the text therefore does not keep the
    // layout.
    EXPECT_EQ(LayOutToStr(TLayOut::LayNFeEventoAN), "RecepcaoEvento");
    EXPECT_EQ(LayOutToStr(TLayOut::LayURLConsultaNFCe), "URL-ConsultaNFCe");
    EXPECT_EQ(LayOutToSchema(TLayOut::LayNfeAutorizacao), TSchemaNFe::schNfe);
    // A layout that has no schema is answered with schErro rather than an exception.
    EXPECT_EQ(LayOutToSchema(TLayOut::LayNFeURLQRCode), TSchemaNFe::schErro);
    EXPECT_EQ(LayOutToSchema(TLayOut::LayNfeRetAutorizacao), TSchemaNFe::schretEnviNFe);
    EXPECT_EQ(SchemaNFeToStr(TSchemaNFe::schErro), "Erro");
    EXPECT_EQ(SchemaNFeToStr(TSchemaNFe::schconsReciNFe), "consReciNFe");
    // A schema that is not an event gives an empty string; the event schemas give "e" followed by
    // the event code, such as 110111 for a cancellation.
    EXPECT_EQ(SchemaEventoToStr(TSchemaNFe::schNfe), "");
    EXPECT_EQ(SchemaEventoToStr(TSchemaNFe::schcancNFe), "e110111");
    EXPECT_EQ(SchemaEventoToStr(TSchemaNFe::schAtorInteressadoNFe), "e110150");
    EXPECT_EQ(IndEscalaToStr(TfisIndEscala::ieRelevante), "S");
    EXPECT_EQ(tpAtoToStr(TtpAto::taTermoAcordo), "08");
}

TEST(ConversaoNFe, DanfeDescriptions) {
    // The wording for code 0 depends on the layout version: EMITENTE in 3.10, REMETENTE in 4.00.
    EXPECT_EQ(ModalidadeFreteToDescricao(TfisModalidadeFrete::mfContaEmitente, TfisVersaoDF::ve310),
              "0 - EMITENTE");
    EXPECT_EQ(ModalidadeFreteToDescricao(TfisModalidadeFrete::mfContaEmitente, TfisVersaoDF::ve400),
              "0 - REMETENTE");
    EXPECT_EQ(ModalidadeFreteToDescricao(TfisModalidadeFrete::mfSemFrete, TfisVersaoDF::ve200),
              "9 - SEM FRETE");
    // An unknown code is joined to the fallback text without a separator, while known codes get a
    // dash. The exact text is part of what is checked.
    EXPECT_EQ(VeiculoRestricaoToDescricao(5), "5NÃO DEFINIDO");
    EXPECT_EQ(VeiculoRestricaoToDescricao(1), "1-ALIENAÇÃO FIDUCIÁRIA");
    EXPECT_EQ(VeiculoCorDENATRANToDescricao("99"), "99NÃO DEFINIDA");
    EXPECT_EQ(VeiculoCorDENATRANToDescricao("07"), "07-GRENÁ");
    // Case matters here too, and this fallback leaves out the code, unlike the other descriptions.
    EXPECT_EQ(VeiculoVINToDescricao("r"), "NÃO DEFINIDA");
    EXPECT_EQ(VeiculoVINToDescricao("R"), "R-REMARCADO");
    EXPECT_EQ(VeiculoEspecieToDescricao(8), "8NÃO DEFINIDA");
    EXPECT_EQ(VeiculoTipoToDescricao(26), "26-MOTOR-CASA");
    // A one-digit code is padded to two before the lookup, so "2" is found as "02".
    EXPECT_EQ(VeiculoCombustivelToDescricao("2"), "02-GASOLINA");
    EXPECT_EQ(VeiculoCombustivelToDescricao("XX"), "XXNÃO DEFINIDO");
    EXPECT_EQ(VeiculoCondicaoToDescricao(TfisCondicaoVeiculo::cvSemiAcabado), "3-SEMI-ACABADO");
    EXPECT_EQ(VeiculoTipoOperacaoToDescricao(TfisTipoOperacao::toOutros), "0-OUTROS");
    EXPECT_EQ(ArmaTipoToDescricao(TfisTipoArma::taUsoRestrito), "1-USO RESTRITO");
}

TEST(ConversaoNFe, EventCodeParserAndRegistry) {
    bool ok = false;
    EXPECT_EQ(StrToTpEventoNFe(ok, "110111"), TfisTpEvento::teCancelamento);
    EXPECT_TRUE(ok);
    EXPECT_EQ(StrToTpEventoNFe(ok, "110112"), TfisTpEvento::teCancSubst);
    EXPECT_EQ(StrToTpEventoNFe(ok, "999999"), TfisTpEvento::teNaoMapeado);
    EXPECT_FALSE(ok);
    // teNaoMapeado has a code of its own, so the same result comes with true here and with false
    // for 999999. Only the flag tells them apart.
    EXPECT_EQ(StrToTpEventoNFe(ok, "-99999"), TfisTpEvento::teNaoMapeado);
    EXPECT_TRUE(ok);

    ok = false;
    EXPECT_EQ(StrToTpEvento(ok, "210200", "nfe"), TfisTpEvento::teManifDestConfirmacao);
    EXPECT_TRUE(ok);
    ok = false;
    // No parser is registered for this name, so nobody writes the flag and it keeps the value the
    // caller gave it. It is tried with both values, and callers must set it beforehand.
    EXPECT_EQ(StrToTpEvento(ok, "110111", "MDFe"), TfisTpEvento::teNaoMapeado);
    EXPECT_FALSE(ok); // untouched
    ok = true;
    EXPECT_EQ(StrToTpEvento(ok, "110111", "MDFe"), TfisTpEvento::teNaoMapeado);
    EXPECT_TRUE(ok);

    RegistrarParserTpEvento(&parserQueSempreDaCCe, "NFE"); // the first registration stays
    // Getting teCancelamento and not teCCe shows that the second registration under this name was
    // ignored, although its letter case differed.
    EXPECT_EQ(StrToTpEvento(ok, "110111", "NFe"), TfisTpEvento::teCancelamento);
    // The name is free until now, so this registration takes effect and is found as "CTe". It
    // belongs to no object and stays for later tests in the same process.
    RegistrarParserTpEvento(&parserQueSempreDaCCe, "cte");
    EXPECT_EQ(StrToTpEvento(ok, "110111", "CTe"), TfisTpEvento::teCCe);
}
