#include "data/connection/TRESTClient.h"

#include "data/connection/ResourcePathEncoding.h"

namespace qv {

TRESTClient::TRESTClient(std::shared_ptr<HttpTransport> transporte, std::string baseURL, FonteCredencial credencial,
                         bool umaVez)
    : transporte_(std::move(transporte)), baseURL_(std::move(baseURL)), credencial_(std::move(credencial)),
      umaVez_(umaVez) {}

RespostaRest TRESTClient::Executar(std::string_view metodo, std::string_view recurso) const {
    return enviar(metodo, recurso, nullptr);
}

RespostaRest TRESTClient::Executar(std::string_view metodo, std::string_view recurso,
                                   const std::string& corpoJson) const {
    return enviar(metodo, recurso, &corpoJson);
}

RespostaRest TRESTClient::enviar(std::string_view metodo, std::string_view recurso, const std::string* corpo) const {
    HttpRequest request;
    request.method = std::string(metodo);
    request.url = baseURL_ + encodeResourcePath(recurso);
    if (credencial_) {
        Credencial c = credencial_();
        request.usuario = std::move(c.usuario);
        request.senha = std::move(c.senha);
    }
    request.headers = {"Accept: application/json;q=0.9,text/plain;q=0.9,text/html", "Accept-Charset: UTF-8"};
    if (corpo) {
        request.hasBody = true;
        request.body = *corpo;
        request.headers.emplace_back("Content-Type: application/json; charset=UTF-8");
    }
    HttpReply reply = transporte_->send(request);

    RespostaRest resposta;
    if (!reply.transportOk) {
        resposta.erroTransporte = true;
        resposta.mensagemErro = reply.transportError;
        return resposta;
    }
    resposta.status = reply.status;
    resposta.texto = std::move(reply.body);
    if (umaVez_ && !resposta.status2xx()) {
        resposta.erroTransporte = true;
        resposta.mensagemErro = "HTTP " + std::to_string(resposta.status);
    }
    return resposta;
}

} // namespace qv
