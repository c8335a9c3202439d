#pragma once

// The services the SEFAZ stand-in answers, each with its request schema and
// its reply in the official form, kept per key in the stand-in's state.

#include "tests/standins/sefaz/EstadoSefaz.h"

#include <functional>
#include <string>
#include <vector>

namespace qv::test {

// One call as a service sees it.
struct ChamadaSefaz {
    const std::string& mensagem;
    int cStat = 0; // other than 0: answer that code
    bool assinado = false;
    bool assinaturaValida = false;
    PassoSefaz passo;
    EstadoSefaz& estado;
    std::string clienteCN; // subject CN of the caller's certificate ("NAME:CNPJ")
};

struct ServicoSefaz {
    std::string nomeWsdl; // path and WSDL name: "NFeStatusServico4"
    std::string chave;    // key of the services text: "NfeStatusServico"
    // Request schema file for a message; empty when the package has none.
    std::function<std::string(const std::string& mensagem)> schema;
    // The reply message.
    std::function<std::string(ChamadaSefaz& chamada)> responder;
    std::string versao = "4.00"; // version of its key in the services text
};

const std::vector<ServicoSefaz>& servicosSefaz();
const ServicoSefaz* servicoSefaz(const std::string& nomeWsdl);

// SOAP 1.2 answer; with an empty result name the body holds the content alone.
std::string envelopeResposta(const std::string& nomeResultado, const std::string& nomeWsdl,
                             const std::string& conteudo);

// Text of an element of a request message (first occurrence), empty when none.
std::string valorTag(const std::string& xml, const std::string& tag);
// The n-th element named tag with its tags (from 1), empty when none.
std::string elementoTag(const std::string& xml, const std::string& tag, int n = 1);

// Now at the -03:00 offset, "YYYY-MM-DDThh:mm:ss-03:00".
std::string agoraSefaz();

// The event, voiding and cadastre services (RespostasEventos.cpp).
std::string responderEvento(ChamadaSefaz& c);
std::string schemaEvento(const std::string& mensagem);
std::string responderInutilizacao(ChamadaSefaz& c);
std::string responderCadastro(ChamadaSefaz& c);

// The national DF-e distribution (RespostasDistribuicao.cpp).
std::string responderDistribuicao(ChamadaSefaz& c);
// The NFC-e security code administration (RespostasCsc.cpp).
std::string responderCsc(ChamadaSefaz& c);

inline constexpr const char* NFeNs = "http://www.portalfiscal.inf.br/nfe";
inline constexpr const char* VerAplic = "SP_NFE_PL009_V4";

} // namespace qv::test
