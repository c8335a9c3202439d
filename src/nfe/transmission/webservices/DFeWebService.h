#pragma once

#include "nfe/model/EnumeradosNFe.h"
#include "nfe/transmission/ssl/SSLTypes.h"

#include <exception>
#include <string>
#include <vector>

namespace qv {

class TDFeWebServiceOwner;
class TConfiguracoesNFe;

// The line end of the services' log messages.
inline constexpr const char* CRLF = "\r\n";
inline constexpr const char* DeclaracaoXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// One SEFAZ call: Executar runs the steps in a fixed order (prepare and pick
// the address, build the message, wrap it in SOAP 1.2, save it, transmit,
// read the answer, log, save the answer, restore). Services override hooks.
class TDFeWebService {
public:
    explicit TDFeWebService(TDFeWebServiceOwner& owner);
    virtual ~TDFeWebService() = default;
    TDFeWebService(const TDFeWebService&) = delete;
    TDFeWebService& operator=(const TDFeWebService&) = delete;

    virtual void Clear();
    virtual bool Executar();
    virtual std::string ClassName() const { return "TDFeWebService"; }

    void FazerLog(const std::string& Msg, bool Exibir);
    void GerarException(const std::string& Msg, const std::exception* E = nullptr);

    const std::string& SoapVersion() const { return FPSoapVersion; }
    const std::string& SoapEnvelopeAtributtes() const { return FPSoapEnvelopeAtributtes; }
    const std::string& HeaderElement() const { return FPHeaderElement; }
    const std::string& BodyElement() const { return FPBodyElement; }
    const std::string& Servico() const { return FPServico; }
    const std::string& SoapAction() const { return FPSoapAction; }
    const std::string& MimeType() const { return FPMimeType; }
    const std::string& AuthorizationHeader() const { return FPAuthorizationHeader; }
    const std::string& URL() const { return FPURL; }
    const std::string& VersaoServico() const { return FPVersaoServico; }
    const std::string& DadosMsg() const { return FPDadosMsg; }
    const std::string& EnvelopeSoap() const { return FPEnvelopeSoap; }
    const std::string& RetornoWS() const { return FPRetornoWS; }
    const std::string& RetWS() const { return FPRetWS; }
    const std::string& Msg() const { return FPMsg; }
    const std::string& ArqEnv() const { return FPArqEnv; }
    const std::string& ArqResp() const { return FPArqResp; }
    bool ValidateReturnCode() const { return FPValidateReturnCode; }
    // The last call failed after its request may have reached SEFAZ: its
    // outcome is unknown and must be queried.
    bool EntregaIncerta() const { return FPEntregaIncerta; }

    // The content of the first of the result elements found in the answer
    // (names compared without case, any prefix), trimmed.
    static std::string SepararDados(const std::string& resposta, const std::vector<std::string>& elementos);

protected:
    virtual void PrepararServico();
    virtual void DefinirServicoEAction();
    virtual void DefinirURL();
    virtual void DefinirDadosMsg();
    virtual void MontarEnvelopeSoap();
    virtual void GravarEnvio();
    virtual void TransmitirDados();
    virtual bool TratarResposta();
    virtual void GravarResposta();
    virtual void EncerrarServico() {}
    void VerificarRespostaVazia();
    virtual std::string ObterURLWsdl();
    // Signs a request message with the facade's certificate into FPDadosMsg;
    // a signing failure goes to GerarException as MsgErro, a line break and
    // the signer's message.
    virtual void AssinarConteudoXML(const std::string& ConteudoXML, const std::string& docElement,
                                    const std::string& infElement, const std::string& MsgErro = {},
                                    const std::string& SignatureNode = {},
                                    const std::string& SelectionNamespaces = {},
                                    const std::string& IdSignature = {});
    virtual std::string MontarMsgLog() { return {}; }
    virtual std::string MontarMsgErro(const std::exception&) { return {}; }
    virtual std::string MontarCabecalhoSoap();
    virtual std::string GerarVersaoDadosSoap();
    virtual std::string MontarUFSoap();
    virtual std::string MontarPrefixoArquivo();
    // The answer text decoded for the readers.
    std::string RetWSDecodificado() const;
    // Takes the first of the result elements out of the answer into FPRetWS
    // (none is an error) and returns it decoded for the readers.
    std::string SepararResposta(const std::vector<std::string>& elementos);

    TDFeWebServiceOwner& FPDFeOwner;
    TConfiguracoesNFe& FPConfiguracoes;

    std::string FPSoapVersion, FPSoapEnvelopeAtributtes, FPHeaderElement, FPBodyElement;
    std::string FPDadosMsg, FPEnvelopeSoap, FPRetornoWS, FPRetWS, FPMsg;
    std::string FPURL, FPVersaoServico, FPArqEnv, FPArqResp;
    std::string FPServico, FPSoapAction, FPMimeType, FPAuthorizationHeader;
    bool FPValidateReturnCode = true;
    bool FPEntregaIncerta = false;
};

// The NF-e and NFC-e services: address by layout, status while running,
// no SOAP header with layout 4.00.
class TNFeWebService : public TDFeWebService {
public:
    explicit TNFeWebService(TDFeWebServiceOwner& owner);

    void Clear() override;
    std::string ClassName() const override { return "TNFeWebService"; }

    nfe::TStatusQvNFe Status() const { return FPStatus; }
    nfe::TLayOut Layout() const { return FPLayout; }

protected:
    void PrepararServico() override;
    void DefinirURL() override;
    void EncerrarServico() override;
    std::string GerarVersaoDadosSoap() override;

    TSSLType FOldSSLType = LT_TLSv1_2;
    std::string FOldHeaderElement;
    nfe::TStatusQvNFe FPStatus = nfe::TStatusQvNFe::stIdle;
    nfe::TLayOut FPLayout = nfe::TLayOut::LayNfeStatusServico;
};

} // namespace qv
