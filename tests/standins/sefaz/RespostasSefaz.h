#pragma once

// The services the SEFAZ stand-in answers, each with its request schema and
// its reply in the official form.

#include <functional>
#include <string>
#include <vector>

namespace qv::test {

struct ServicoSefaz {
    std::string nomeWsdl; // path and WSDL name: "NFeStatusServico4"
    std::string chave;    // key of the services text: "NfeStatusServico"
    std::string schema;   // request schema file
    // The reply message; cStat other than 0 forces that code.
    std::function<std::string(const std::string& mensagem, int cStat)> responder;
};

const std::vector<ServicoSefaz>& servicosSefaz();
const ServicoSefaz* servicoSefaz(const std::string& nomeWsdl);

// SOAP 1.2 answer; with an empty result name the body holds the content alone.
std::string envelopeResposta(const std::string& nomeResultado, const std::string& nomeWsdl,
                             const std::string& conteudo);

// Text of an element of a request message (first occurrence), empty when none.
std::string valorTag(const std::string& xml, const std::string& tag);

// Now at the -03:00 offset, "YYYY-MM-DDThh:mm:ss-03:00".
std::string agoraSefaz();

} // namespace qv::test
