/*
 * Converts the NF-e enumerations to and from their codes, and links layouts to schemas and schemas
 * to event file stems. Most pairs rest on two helpers over tables in member order: one indexes by
 * ordinal, the other searches the text and turns the position back into a member. Unlike the
 * table-driven readers of Conversao.h, these readers raise EQvException for an unlisted text. The
 * event-code reader is the exception and reports through ok, as the parser registry expects. All
 * tables are constant, so calls do not affect each other.
 */
#include "nfe/model/ConversaoNFe.h"

#include "nfe/model/QvException.h"
#include "nfe/model/TabelaCodigos.h"

#include <array>
#include <charconv>
#include <cstddef>

namespace qv::nfe {
namespace {

// The tables hold no member keys, so the pairing is purely by position and each table must follow
// the declaration order of E.
template <typename E, std::size_t N>
std::string codigo(E valor, const std::array<std::string_view, N>& tabela) {
    return BuscarCodigoPorIndice(valor, std::span(tabela));
}

// The comparison is exact: letter case and spaces count, and the first of equal texts wins.
// Failure is signalled by the exception alone, since ok is set to true beforehand and stays so
// even when the function throws. The tipo argument serves only the message.
template <typename E, std::size_t N>
E exato(bool& ok, std::string_view texto, const std::array<std::string_view, N>& tabela,
        std::string_view tipo) {
    ok = true;
    for (std::size_t i = 0; i < N; ++i)
        if (texto == tabela[i])
            return static_cast<E>(i);
    throw EQvException("Valor string inválido para " + std::string(tipo) + ": " + std::string(texto));
}

// Runs parallel to numVersaoDF: a new version needs an entry at the same index in both, or its
// text and its number would disagree.
constexpr std::array<std::string_view, 4> codVersaoDF = {"2.00", "3.00", "3.10", "4.00"};
constexpr std::array<double, 4> numVersaoDF = {2.00, 3.00, 3.10, 4.00};
constexpr std::array<std::string_view, 2> codModeloDF = {"55", "65"};
constexpr std::array<std::string_view, 4> codFinalidade = {"1", "2", "3", "4"};
// Each code equals its own index, which VersaoQrCodeToDbl relies on when it turns the ordinal into
// a number without this table.
constexpr std::array<std::string_view, 3> codVersaoQrCode = {"0", "1", "2"};
// "RecepcaoEvento" stands at indexes 7, 8 and 9, so three layouts write the same text, and reading
// it back gives the member at 7.
constexpr std::array<std::string_view, 20> codLayOut = {
    "NfeRecepcao",          "NfeRetRecepcao",    "NfeCancelamento",     "NfeInutilizacao",
    "NfeConsultaProtocolo", "NfeStatusServico",  "NfeConsultaCadastro", "RecepcaoEvento",
    "RecepcaoEvento",       "RecepcaoEvento",    "NfeConsultaDest",     "NfeDownloadNF",
    "NfeAutorizacao",       "NfeRetAutorizacao", "AdministrarCSCNFCe",  "NFeDistribuicaoDFe",
    "EventoEPEC",           "URL-QRCode",        "URL-ConsultaNFe",     "URL-ConsultaNFCe"};

using L = TSchemaNFe;
// Entry by entry the schema of the layout at the same index in codLayOut. The last three layouts
// are URLs without a schema and therefore map to schErro.
constexpr std::array<TSchemaNFe, 20> schemaDoLayOut = {
    L::schNfe,          L::schconsReciNFe, L::schcancNFe,   L::schInutNFe,    L::schconsSitNFe,
    L::schconsStatServ, L::schconsCad,     L::schenvEvento, L::schenvEvento,  L::schenvEvento,
    L::schconsNFeDest,  L::schdownloadNFe, L::schNfe,       L::schretEnviNFe, L::schadmCscNFCe,
    L::schdistDFeInt,   L::scheventoEPEC,  L::schErro,      L::schErro,       L::schErro};

// In the order of TSchemaNFe. Each name must keep its three-letter "sch" prefix, because
// SchemaNFeToStr cuts exactly three characters.
constexpr std::array<std::string_view, 31> nomesSchemaNFe = {"schErro",
                                                             "schNfe",
                                                             "schcancNFe",
                                                             "schInutNFe",
                                                             "schEnvCCe",
                                                             "schEnvEventoCancNFe",
                                                             "schEnvConfRecebto",
                                                             "schEnvEPEC",
                                                             "schconsReciNFe",
                                                             "schconsSitNFe",
                                                             "schconsStatServ",
                                                             "schconsCad",
                                                             "schenvEvento",
                                                             "schconsNFeDest",
                                                             "schdownloadNFe",
                                                             "schretEnviNFe",
                                                             "schadmCscNFCe",
                                                             "schdistDFeInt",
                                                             "scheventoEPEC",
                                                             "schCancSubst",
                                                             "schPedProrrog1",
                                                             "schPedProrrog2",
                                                             "schCanPedProrrog1",
                                                             "schCanPedProrrog2",
                                                             "schManifDestConfirmacao",
                                                             "schManifDestCiencia",
                                                             "schManifDestDesconhecimento",
                                                             "schManifDestOperNaoRealizada",
                                                             "schCompEntrega",
                                                             "schCancCompEntrega",
                                                             "schAtorInteressadoNFe"};

struct SchemaEvento {
    TSchemaNFe schema;
    std::string_view stem;
};
// Searched by schema, so the order is free and schemas without an event of their own are simply
// absent. The stem is "e" followed by the event code: schcancNFe has "e110111", and "110111" is
// the code of teCancelamento in tabTpEventoNFe.
constexpr SchemaEvento schemasEvento[] = {
    {L::schcancNFe, "e110111"},
    {L::schEnvCCe, "e110110"},
    {L::schEnvEPEC, "e110140"},
    {L::schCancSubst, "e110112"},
    {L::schPedProrrog1, "e111500"},
    {L::schPedProrrog2, "e111501"},
    {L::schCanPedProrrog1, "e111502"},
    {L::schCanPedProrrog2, "e111503"},
    {L::schManifDestConfirmacao, "e210200"},
    {L::schManifDestCiencia, "e210210"},
    {L::schManifDestDesconhecimento, "e210220"},
    {L::schManifDestOperNaoRealizada, "e210240"},
    {L::schCompEntrega, "e110130"},
    {L::schCancCompEntrega, "e110131"},
    {L::schAtorInteressadoNFe, "e110150"},
};

// The code is not the ordinal: "0" stands last, so it belongs to the member at index 3.
constexpr std::array<std::string_view, 4> codTipoOperacao = {"1", "2", "3", "0"};
constexpr std::array<std::string_view, 3> codCondicaoVeiculo = {"1", "2", "3"};
constexpr std::array<std::string_view, 2> codTipoArma = {"0", "1"};
constexpr std::array<std::string_view, 3> codIndEscala = {"S", "N", ""};
// The codes jump from "4" to "9", so the last member has index 5 but code "9"; casting the number
// instead of searching the table would go wrong there.
constexpr std::array<std::string_view, 6> codModalidadeFrete = {"0", "1", "2", "3", "4", "9"};
constexpr std::array<std::string_view, 2> codAutorizacao = {"0", "1"};
constexpr std::array<std::string_view, 3> codIndIntermed = {"", "0", "1"};
// The leading zero is part of the code: "08" is found, while "8" matches nothing and raises.
constexpr std::array<std::string_view, 6> codTpAto = {"", "08", "10", "12", "14", "15"};
constexpr std::array<std::string_view, 2> codIndImport = {"0", "1"};
constexpr std::array<std::string_view, 2> codMotRedAdRem = {"1", "9"};

using T = TfisTpEvento;
// Only the events the NF-e parser knows, with each code listed once, which settles codes that
// other kinds also use: "110112" is teCancSubst here. teNaoMapeado must stay first, as the first
// row is the result for an unlisted code.
constexpr CodigoEnumerado<T> tabTpEventoNFe[] = {
    {T::teNaoMapeado, "-99999"},
    {T::teCCe, "110110"},
    {T::teCancelamento, "110111"},
    {T::teCancSubst, "110112"},
    {T::teEPECNFe, "110140"},
    {T::tePedProrrog1, "111500"},
    {T::tePedProrrog2, "111501"},
    {T::teCanPedProrrog1, "111502"},
    {T::teCanPedProrrog2, "111503"},
    {T::teManifDestConfirmacao, "210200"},
    {T::teManifDestCiencia, "210210"},
    {T::teManifDestDesconhecimento, "210220"},
    {T::teManifDestOperNaoRealizada, "210240"},
    {T::teRegistroCTe, "610600"},
    {T::teMDFeAutorizadoComCTe, "610614"},
    {T::teAverbacaoExportacao, "790700"},
    {T::teVistoriaSuframa, "990900"},
    {T::teConfInternalizacao, "990910"},
    {T::teComprEntrega, "110180"},
    {T::teRegPasAutMDFeComCte, "610554"},
    {T::teRegPasNfeProMDFe, "610510"},
    {T::teCancelamentoMDFeAutComCTe, "610615"},
    {T::teMDFeAutorizado, "610610"},
    {T::teComprEntregaNFe, "110130"},
    {T::teCancComprEntregaNFe, "110131"},
    {T::teAtorInteressadoNFe, "110150"},
    {T::teComprEntregaCTe, "610130"},
    {T::teCancComprEntregaCTe, "610131"},
    {T::teCTeCancelado, "610601"},
};

} // namespace

std::string VersaoDFToStr(TfisVersaoDF valor) {
    return codigo(valor, codVersaoDF);
}

// An ordinal outside the table gives 0.0, which is no listed version, so a caller can tell it from
// a real one.
double VersaoDFToDbl(TfisVersaoDF valor) {
    const auto i = static_cast<std::size_t>(valor);
    return i < numVersaoDF.size() ? numVersaoDF[i] : 0.0;
}

// The match is by exact equality of doubles, with no tolerance. The literal 3.10 matches, but a
// float 3.1f widened to double is slightly smaller and is refused, although the message would then
// show it rounded as "3,10".
TfisVersaoDF DblToVersaoDF(bool& ok, double valor) {
    ok = true;
    for (std::size_t i = 0; i < numVersaoDF.size(); ++i)
        if (valor == numVersaoDF[i])
            return static_cast<TfisVersaoDF>(i);
    // The number is shown as messages show numbers: two decimals, decimal comma.
    char buf[64];
    // to_chars ignores the locale, so the separator is a point that the loop below can replace:
    // 5.0 becomes "5.00" and then "5,00".
    auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::fixed, 2);
    std::string numero(buf, r.ptr);
    for (auto& c : numero)
        if (c == '.')
            c = ',';
    throw EQvException("Valor string inválido para TfisVersaoDF: " + numero);
}

std::string ModeloDFToStr(TfisModeloDF valor) {
    return codigo(valor, codModeloDF);
}
TfisModeloDF StrToModeloDF(bool& ok, std::string_view c) {
    return exato<TfisModeloDF>(ok, c, codModeloDF, "TfisModeloDF");
}
// Every value other than moNFCe gives "NFe", one outside the enumeration included.
std::string ModeloDFToPrefixo(TfisModeloDF valor) {
    return valor == TfisModeloDF::moNFCe ? "NFCe" : "NFe";
}

std::string FinalidadeNFeToStr(TfisFinalidadeNFe valor) {
    return codigo(valor, codFinalidade);
}
TfisFinalidadeNFe StrToFinalidadeNFe(bool& ok, std::string_view c) {
    return exato<TfisFinalidadeNFe>(ok, c, codFinalidade, "TfisFinalidadeNFe");
}

std::string VersaoQrCodeToStr(TfisVersaoQrCode valor) {
    return codigo(valor, codVersaoQrCode);
}
// No bounds check and no table: the result is the ordinal itself, so the member at index 2 gives
// 2.0. A member added with a code different from its position would break this.
double VersaoQrCodeToDbl(TfisVersaoQrCode valor) {
    return static_cast<double>(static_cast<int>(valor));
}

std::string LayOutToStr(TLayOut valor) {
    return codigo(valor, codLayOut);
}
TLayOut StrToLayOut(bool& ok, std::string_view c) {
    return exato<TLayOut>(ok, c, codLayOut, "TLayOut");
}

// schErro answers both an ordinal outside the table and the URL layouts, so the result does not
// tell these cases apart.
TSchemaNFe LayOutToSchema(TLayOut valor) {
    const auto i = static_cast<std::size_t>(valor);
    return i < schemaDoLayOut.size() ? schemaDoLayOut[i] : TSchemaNFe::schErro;
}

std::string SchemaNFeToStr(TSchemaNFe valor) {
    const std::string nome = codigo(valor, nomesSchemaNFe);
    // The length test covers the empty text that comes back for an unknown value, since substr(3)
    // raises std::out_of_range on a text shorter than three characters. "schEnvCCe" gives
    // "EnvCCe".
    return nome.size() > 3 ? nome.substr(3) : std::string();
}

// A schema without a row, such as schNfe, gives the empty text, so callers must be ready for an
// empty stem.
std::string SchemaEventoToStr(TSchemaNFe valor) {
    for (const auto& e : schemasEvento)
        if (e.schema == valor)
            return std::string(e.stem);
    return {};
}

std::string TipoOperacaoToStr(TfisTipoOperacao v) {
    return codigo(v, codTipoOperacao);
}
// "0" is found at index 3 and gives the last member, not the first.
TfisTipoOperacao StrToTipoOperacao(bool& ok, std::string_view c) {
    return exato<TfisTipoOperacao>(ok, c, codTipoOperacao, "TfisTipoOperacao");
}
std::string CondicaoVeiculoToStr(TfisCondicaoVeiculo v) {
    return codigo(v, codCondicaoVeiculo);
}
TfisCondicaoVeiculo StrToCondicaoVeiculo(bool& ok, std::string_view c) {
    return exato<TfisCondicaoVeiculo>(ok, c, codCondicaoVeiculo, "TfisCondicaoVeiculo");
}
std::string TipoArmaToStr(TfisTipoArma v) {
    return codigo(v, codTipoArma);
}
TfisTipoArma StrToTipoArma(bool& ok, std::string_view c) {
    return exato<TfisTipoArma>(ok, c, codTipoArma, "TfisTipoArma");
}
std::string IndEscalaToStr(TfisIndEscala v) {
    return codigo(v, codIndEscala);
}
TfisIndEscala StrToIndEscala(bool& ok, std::string_view c) {
    return exato<TfisIndEscala>(ok, c, codIndEscala, "TfisIndEscala");
}
std::string ModalidadeFreteToStr(TfisModalidadeFrete v) {
    return codigo(v, codModalidadeFrete);
}
// "9" gives the member at index 5, while "5" is not in the table and raises.
TfisModalidadeFrete StrToModalidadeFrete(bool& ok, std::string_view c) {
    return exato<TfisModalidadeFrete>(ok, c, codModalidadeFrete, "TfisModalidadeFrete");
}
std::string AutorizacaoToStr(TAutorizacao v) {
    return codigo(v, codAutorizacao);
}
TAutorizacao StrToAutorizacao(bool& ok, std::string_view c) {
    return exato<TAutorizacao>(ok, c, codAutorizacao, "TAutorizacao");
}
std::string indIntermedToStr(TindIntermed v) {
    return codigo(v, codIndIntermed);
}
TindIntermed StrToindIntermed(bool& ok, std::string_view c) {
    return exato<TindIntermed>(ok, c, codIndIntermed, "TindIntermed");
}
std::string tpAtoToStr(TtpAto v) {
    return codigo(v, codTpAto);
}
TtpAto StrTotpAto(bool& ok, std::string_view c) {
    return exato<TtpAto>(ok, c, codTpAto, "TtpAto");
}
std::string indImportToStr(TindImport v) {
    return codigo(v, codIndImport);
}
TindImport StrToindImport(bool& ok, std::string_view c) {
    return exato<TindImport>(ok, c, codIndImport, "TindImport");
}
std::string motRedAdRemToStr(TmotRedAdRem v) {
    return codigo(v, codMotRedAdRem);
}
// Only "1" and "9" are accepted, giving the members at index 0 and 1.
TmotRedAdRem StrTomotRedAdRem(bool& ok, std::string_view c) {
    return exato<TmotRedAdRem>(ok, c, codMotRedAdRem, "TmotRedAdRem");
}

// Its address is the built-in entry of the parser registry, so the signature must stay that of
// TStrToTpEvento. An unlisted code does not raise: ok becomes false and teNaoMapeado is returned.
TfisTpEvento StrToTpEventoNFe(bool& ok, std::string_view c) {
    return BuscarEnumeradoPorCodigo<T>(ok, c, tabTpEventoNFe);
}

// Reads a whole text as a decimal int and gives 0 for whatever does not fit, so a caller cannot
// tell a bad text from a real "0". " +42" gives 42, "-7" gives -7, and "42 " gives 0 because of
// the space at the end.
int TextoParaInteiro(std::string_view texto) {
    // from_chars accepts neither leading blanks nor a plus sign, so both are removed first. Only
    // the space character is skipped; a leading tab makes the result 0.
    while (!texto.empty() && texto.front() == ' ')
        texto.remove_prefix(1);
    if (!texto.empty() && texto.front() == '+')
        texto.remove_prefix(1);
    int valor = 0;
    auto r = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    // The pointer test refuses texts with something left after the digits, such as "12a", which
    // from_chars alone would read as 12. The error code covers texts without digits and overflow:
    // "2147483648" gives 0 with a 32-bit int.
    if (r.ec != std::errc() || r.ptr != texto.data() + texto.size() || texto.empty())
        return 0;
    return valor;
}

} // namespace qv::nfe
