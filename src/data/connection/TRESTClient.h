#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/connection/HttpTransport.h"

namespace qv {

// The user name and password one request is sent with.
struct Credencial {
    std::string usuario;
    std::string senha;
};

// Outcome of one request as the data modules judge it.
struct RespostaRest {
    bool erroTransporte = false; // no usable HTTP answer
    std::string mensagemErro;    // the transport's text, for messages
    int status = 0;
    std::string texto;           // the reply body
    bool status2xx() const { return status >= 200 && status <= 299; }
};

// A REST client of one service: base address plus resource paths, basic
// authentication taken fresh for every request. Keeps no per-request state:
// any thread may call Executar while others do.
class TRESTClient {
public:
    using FonteCredencial = std::function<Credencial()>;

    // `umaVez`: a one-off client, for which every status outside 200-299
    // (500 included) is a transport failure.
    TRESTClient(std::shared_ptr<HttpTransport> transporte, std::string baseURL, FonteCredencial credencial,
                bool umaVez = false);

    const std::string& BaseURL() const { return baseURL_; }
    bool UmaVez() const { return umaVez_; }

    // `recurso` is appended to the base address and percent-encoded; a body
    // travels as UTF-8 JSON.
    RespostaRest Executar(std::string_view metodo, std::string_view recurso) const;
    RespostaRest Executar(std::string_view metodo, std::string_view recurso, const std::string& corpoJson) const;

private:
    RespostaRest enviar(std::string_view metodo, std::string_view recurso, const std::string* corpo) const;

    const std::shared_ptr<HttpTransport> transporte_;
    const std::string baseURL_;
    const FonteCredencial credencial_;
    const bool umaVez_;
};

} // namespace qv
