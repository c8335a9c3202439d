#include "nfe/transmission/transport/DFeEnvio.h"

#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "nfe/transmission/transport/DFeSendThread.h"

#include <cstdio>

namespace qv {

std::string EnviarPeloTransporte(TDFeSSLHttpClass& http, const std::string& ConteudoXML,
                                 const std::string& AURL, const std::string& ASoapAction,
                                 const std::string& AMimeType, const std::string& AAuthorizationHeader,
                                 bool AValidateReturnCode) {
    http.DataReq.clear();
    const std::string metodo = ConteudoXML.empty() ? "GET" : "POST";
    http.DataReq = ConteudoXML;
    http.HeaderReq.clear();
    if (!AAuthorizationHeader.empty())
        TDFeSSLHttpClass::addHeader(http.HeaderReq, "Authorization", AAuthorizationHeader);
    http.SoapAction = ASoapAction;
    http.MimeType = AMimeType;
    try {
        http.HTTPMethod(metodo, AURL);
        const int status = http.HTTPResultCode;
        // An answer outside 200..202 (an HTTP 500, a redirection) carries no
        // outcome, but the server got the request: a possible delivery.
        if (AValidateReturnCode && (status < 200 || status > 202)) {
            if (status > 0)
                http.EntregaPossivel = true;
            throw EQvDFeException("status");
        }
        return http.DataResp;
    } catch (const std::exception&) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "Erro Interno: %d\r\nErro HTTP: %d\r\nURL: ", http.InternalErrorCode,
                      http.HTTPResultCode);
        const std::string texto = buf + AURL + "\r\n" + http.LastErrorDesc() + "\r\n" + http.DataResp;
        if (http.EntregaPossivel)
            throw EQvDFeEntregaIncerta(texto);
        throw EQvDFeException(texto);
    }
}

std::string EnviarPelaFachada(TDFeSSL& ssl, const std::string& ConteudoXML, const std::string& AURL,
                              const std::string& ASoapAction, const std::string& AMimeType,
                              const std::string& AAuthorizationHeader, bool AValidateReturnCode) {
    if (ssl.UseCertificateHTTP())
        ssl.CarregarCertificadoSeNecessario();
    const std::string mime = AMimeType.empty() ? std::string(MimeTypePadrao) : AMimeType;

    if (!ssl.TimeOutPorThread()) {
        std::lock_guard<std::mutex> envio(ssl.sendLock());
        return EnviarPeloTransporte(ssl.SSLHttpClass(), ConteudoXML, AURL, ASoapAction, mime,
                                    AAuthorizationHeader, AValidateReturnCode);
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(ssl.TimeOut() / 1000);
    std::string resposta, erro;
    bool entregaPossivel = false;
    {
        TDFeSendThread envio(ssl, ConteudoXML, AURL, ASoapAction, mime);
        envio.esperarAte(deadline);
        // What the thread had at the deadline; whatever it reports after the abort is not used.
        resposta = envio.Response();
        erro = envio.ExceptMessage();
        entregaPossivel = envio.EntregaPossivel();
    }
    if (!erro.empty()) {
        if (entregaPossivel)
            throw EQvDFeEntregaIncerta("Erro na thread de envio: " + erro);
        throw EQvDFeException("Erro na thread de envio: " + erro);
    }
    // Past the deadline nothing tells whether the request arrived.
    if (resposta.empty())
        throw EQvDFeEntregaIncerta("Timeout - Não foi possível obter a resposta do servidor");
    return resposta;
}

} // namespace qv
