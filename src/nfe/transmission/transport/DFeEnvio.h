#pragma once

#include <string>

namespace qv {

class TDFeSSL;
class TDFeSSLHttpClass;

// The MIME type sent when the caller gives none.
inline constexpr const char* MimeTypePadrao = "application/soap+xml; charset=utf-8";

// One exchange on a transport: POST of the body (GET without one). A transport
// failure, or a status outside 200..202 when validated, raises one
// EQvDFeException with the internal and HTTP codes, the address, the
// transport's error text and the answer received; EQvDFeEntregaIncerta
// whenever the request may have reached the server (any HTTP answer, or a
// failure after sending).
std::string EnviarPeloTransporte(TDFeSSLHttpClass& http, const std::string& ConteudoXML,
                                 const std::string& AURL, const std::string& ASoapAction,
                                 const std::string& AMimeType, const std::string& AAuthorizationHeader,
                                 bool AValidateReturnCode);

// The facade's send: certificate loaded when presented, the send lock held
// around the exchange. With TimeOutPorThread the exchange runs on a send
// thread with a deadline of the whole seconds of TimeOut; past it the thread
// is aborted and joined, so it never outlives the call.
std::string EnviarPelaFachada(TDFeSSL& ssl, const std::string& ConteudoXML, const std::string& AURL,
                              const std::string& ASoapAction, const std::string& AMimeType = {},
                              const std::string& AAuthorizationHeader = {}, bool AValidateReturnCode = true);

} // namespace qv
