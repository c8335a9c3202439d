/*
 * Converts event types and distributed-document schemas to and from text, and keeps the
 * process-wide list of event-code parsers. Writing an event needs only its ordinal, which indexes
 * two parallel tables, one of codes and one of folder names. Reading needs the document kind as
 * well, because codes repeat between kinds, so StrToTpEvento picks a registered parser by kind
 * name and hands the code over. The parser list is shared by all threads and is read and changed
 * under its lock.
 */
#include "nfe/model/Conversao.h"

#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/TabelaCodigos.h"

#include <array>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace qv::nfe {
namespace {

// Indexed by the ordinal of TfisTpEvento, so a new member needs its code at the same position here
// and its name in nomesTpEvento. Codes may repeat: "110112" stands at index 7, where the name is
// "Encerramento", and at index 53, "CancelamentoPorSubstituicao".
constexpr std::array<std::string_view, 74> codigosTpEvento = {
    "-99999", "110110", "110111", "210200", "210210", "210220", "210240", "110112", "110113", "110114",
    "110160", "310620", "510620", "110140", "610600", "610501", "610550", "610601", "610611", "990900",
    "111500", "111501", "111502", "111503", "411500", "411501", "411502", "411503", "610500", "990910",
    "000000", "610610", "610110", "110170", "310610", "110115", "310611", "610614", "610510", "610514",
    "610554", "610615", "790700", "240130", "240131", "240140", "240150", "240160", "240170", "440130",
    "440140", "440150", "440160", "110112", "110116", "110180", "110181", "110115", "240140", "240150",
    "240170", "110116", "110117", "310112", "110130", "110131", "110150", "610130", "610131", "110117",
    "110118", "610111", "110190", "110191",
};

// Blank entries hold their position too; removing one would move the following names to the wrong
// events.
constexpr std::array<std::string_view, 74> nomesTpEvento = {
    "NaoMapeado",
    "CCe",
    "Cancelamento",
    "ManifDestConfirmacao",
    "ManifDestCiencia",
    "ManifDestDesconhecimento",
    "ManifDestOperNaoRealizada",
    "Encerramento",
    "EPEC",
    "InclusaoCondutor",
    "MultiModal",
    "RegistroPassagem",
    "RegistroPassagemBRId",
    "EPECNFe",
    "RegistroCTe",
    "RegistroPassagemNFeCancelado",
    "RegistroPassagemNFeRFID",
    "CTeCancelado",
    "MDFeCancelado",
    "VistoriaSuframa",
    "PedProrrog1",
    "PedProrrog2",
    "CanPedProrrog1",
    "CanPedProrrog2",
    "EventoFiscoPP1",
    "EventoFiscoPP2",
    "EventoFiscoCPP1",
    "EventoFiscoCPP2",
    "RegistroPassagemNFe",
    "ConfInternalizacao",
    "CTeAutorizado",
    "MDFeAutorizado",
    "PrestDesacordo",
    "GTV",
    "MDFeAutorizado2",
    "NaoEmbarque",
    "MDFeCancelado2",
    "MDFeAutorizadoComCTe",
    "RegPasNfeProMDFe",
    "RegPasNfeProMDFeCte",
    "RegPasAutMDFeComCte",
    "CancelamentoMDFeAutComCTe",
    "AverbacaoExportacao",
    "AutCteComplementar",
    "CancCteComplementar",
    "CTeSubstituicao",
    "CTeAnulacao",
    "LiberacaoEPEC",
    "LiberacaoPrazoCanc",
    "AutorizadoRedespacho",
    "AutorizadoRedespIntermed",
    "AutorizadoSubcontratacao",
    "AutorizadoServMultimodal",
    "CancelamentoPorSubstituicao",
    "AlteracaoPoltrona",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "ExcessoBagagem",
    "EncerramentoFisco",
    "ComprEntregaNFe",
    "CancComprEntregaNFe",
    "AtorInteressadoNFe",
    "ComprEntregaCTe",
    "CancComprEntregaCTe",
    "",
    "",
    "CancPrestDesacordo",
    "InsucessoEntregaCTe",
    "CancInsucessoEntregaCTe",
};

// StrToSchemaDFe casts the index found here straight to TSchemaDFe, so the order must be that of
// the enumeration.
constexpr std::array<std::string_view, 15> nomesSchemaDFe = {
    "schresNFe",         "schresEvento", "schprocNFe",       "schprocEventoNFe", "schresCTe",
    "schprocCTe",        "schprocCTeOS", "schprocEventoCTe", "schresMDFe",       "schprocMDFe",
    "schprocEventoMDFe", "schresBPe",    "schprocBPe",       "schprocEventoBPe", "schprocGTVe",
};

struct TStrToTpEventoDFe {
    TStrToTpEvento StrToTpEventoMethod;
    std::string NomeDFe;
};

// Written at start-up and read afterwards; the lock keeps a late registration
// from racing with readers.
struct Registro {
    std::mutex trava;
    // The NF-e parser is there from construction, with no registration call. Its key is in
    // capitals because names are upper-cased before an exact comparison.
    std::vector<TStrToTpEventoDFe> parsers{{&StrToTpEventoNFe, "NFE"}};
};

// The local static is built on the first call, so a registration made while other static objects
// are still being initialised already finds the list ready.
Registro& ParsersTpEvento() {
    static Registro registro;
    return registro;
}

} // namespace

std::string TpEventoToStr(TfisTpEvento valor) {
    return BuscarCodigoPorIndice(valor, std::span(codigosTpEvento));
}

std::string TpEventoToNome(TfisTpEvento valor) {
    return BuscarCodigoPorIndice(valor, std::span(nomesTpEvento));
}

TSchemaDFe StrToSchemaDFe(std::string_view schema) {
    // Without an underscore find gives npos and substr keeps the whole text. "resNFe_v1.01.xsd" is
    // cut to "resNFe", becomes "schresNFe" below and matches index 0.
    std::string nome(schema.substr(0, schema.find('_')));
    if (!text::startsWith(nome, "sch"))
        nome = "sch" + nome;
    for (std::size_t i = 0; i < nomesSchemaDFe.size(); ++i)
        if (text::iequals(nome, nomesSchemaDFe[i]))
            return static_cast<TSchemaDFe>(i);
    // The message quotes the cut and prefixed name, not the text that was passed in.
    throw std::runtime_error("\"" + nome + "\" não é um valor TSchemaDFe válido.");
}

void RegistrarParserTpEvento(TStrToTpEvento parser, std::string_view nomeDFe) {
    auto& r = ParsersTpEvento();
    const std::string nome = text::asciiUpper(nomeDFe);
    // The search and the insertion share one lock, so two threads registering the same kind cannot
    // both add it. The first parser stays, which also means the built-in NF-e one cannot be
    // replaced.
    std::lock_guard lock(r.trava);
    for (const auto& e : r.parsers)
        if (e.NomeDFe == nome)
            return;
    r.parsers.push_back({parser, nome});
}

TfisTpEvento StrToTpEvento(bool& ok, std::string_view codigo, std::string_view nomeDFe) {
    auto& r = ParsersTpEvento();
    const std::string nome = text::asciiUpper(nomeDFe);
    TStrToTpEvento parser = nullptr;
    {
        // Only the pointer is copied under the lock; the parser runs after its release. The mutex
        // is not recursive, so a parser that came back to this registry would otherwise block
        // itself.
        std::lock_guard lock(r.trava);
        for (const auto& e : r.parsers)
            if (e.NomeDFe == nome)
                parser = e.StrToTpEventoMethod;
    }
    return parser ? parser(ok, codigo) : TfisTpEvento::teNaoMapeado;
}

} // namespace qv::nfe
