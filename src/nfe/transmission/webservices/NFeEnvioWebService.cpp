#include "nfe/transmission/webservices/NFeEnvioWebService.h"

#include <regex>

namespace qv {

TNFeEnvioWebService::TNFeEnvioWebService(TDFeWebServiceOwner& owner) : TNFeWebService(owner) {
    TNFeEnvioWebService::Clear();
}

void TNFeEnvioWebService::Clear() {
    TNFeWebService::Clear();
    FPStatus = nfe::TStatusQvNFe::stEnvioWebService;
    versao_.clear();
}

void TNFeEnvioWebService::DefinirURL() {
    FPURL = URLEnvio;
}

void TNFeEnvioWebService::DefinirServicoEAction() {
    FPServico = SoapActionEnvio;
    FPSoapAction = SoapActionEnvio;
}

void TNFeEnvioWebService::DefinirDadosMsg() {
    static const std::regex atributo(R"re(\sversao\s*=\s*["']([^"']*)["'])re");
    std::smatch m;
    versao_ = std::regex_search(XMLEnvio, m, atributo) ? m[1].str() : std::string();
    FPDadosMsg = XMLEnvio;
}

std::string TNFeEnvioWebService::GerarVersaoDadosSoap() {
    return "<versaoDados>" + versao_ + "</versaoDados>";
}

bool TNFeEnvioWebService::TratarResposta() {
    FPRetWS = SepararDados(FPRetornoWS, {"Body"});
    VerificarRespostaVazia();
    return true;
}

std::string TNFeEnvioWebService::MontarMsgErro(const std::exception&) {
    return "WebService: " + FPServico + "\r\n- Inativo ou Inoperante tente novamente.";
}

} // namespace qv
