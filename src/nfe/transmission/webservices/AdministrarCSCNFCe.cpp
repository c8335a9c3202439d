#include "nfe/transmission/webservices/AdministrarCSCNFCe.h"

#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/config/Configuracoes.h"
#include "nfe/transmission/webservices/DFeWebServiceOwner.h"
#include "platform/Text.h"

namespace qv {

TAdministrarCSCNFCe::TAdministrarCSCNFCe(TDFeWebServiceOwner& owner) : TNFeWebService(owner) {
    TAdministrarCSCNFCe::Clear();
}

void TAdministrarCSCNFCe::Clear() {
    TNFeWebService::Clear();
    FPStatus = nfe::TStatusQvNFe::stAdmCSCNFCe;
    FPLayout = nfe::TLayOut::LayAdministrarCSCNFCe;
    FPArqEnv = "ped-csc";
    FPArqResp = "csc";
    retorno_ = TRetAdmCSCNFCe{};
}

void TAdministrarCSCNFCe::DefinirServicoEAction() {
    FPServico = ObterURLWsdl() + "CscNFCe";
    FPSoapAction = FPServico + "/admCscNFCe";
}

void TAdministrarCSCNFCe::DefinirDadosMsg() {
    TAdmCSCNFCe a;
    a.Versao = FPVersaoServico;
    a.tpAmb = FPConfiguracoes.WebServices().Ambiente;
    a.indOP = indOP;
    a.raizCNPJ = RaizCNPJ;
    a.idCsc = idCsc;
    a.codigoCsc = codigoCsc;
    // A request that breaks the layout is not sent: SEFAZ would only refuse it.
    if (!a.GerarXML())
        throw EQvNFeException("Falha na geração da mensagem de administração do CSC:\r\n" + a.Alertas);
    FPDadosMsg = a.XML;
}

bool TAdministrarCSCNFCe::TratarResposta() {
    const std::string corpo = SepararResposta({"cscNFCeResult", "nfeResultMsg"});
    retorno_ = TRetAdmCSCNFCe{};
    retorno_.XmlRetorno = corpo;
    retorno_.LerXml();
    FPMsg = retorno_.xMotivo;
    return retorno_.cStat >= 150 && retorno_.cStat <= 153;
}

std::string TAdministrarCSCNFCe::MontarMsgLog() {
    std::string s;
    s += "Versão Layout: " + retorno_.versao + " " + CRLF;
    s += "Ambiente: " + std::string(retorno_.tpAmb == nfe::TfisTipoAmbiente::taProducao ? "1" : "2") + " " + CRLF;
    s += "Status Código: " + std::to_string(retorno_.cStat) + " " + CRLF;
    s += "Status Descrição: " + retorno_.xMotivo + " " + CRLF;
    return s;
}

std::string TAdministrarCSCNFCe::MontarMsgErro(const std::exception&) {
    return std::string("WebService Administrar CSC da NFC-e:") + CRLF + "- Inativo ou Inoperante tente novamente.";
}

} // namespace qv
