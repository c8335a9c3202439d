#include "nfe/transmission/webservices/DFeWebService.h"

#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/transport/DFeEnvio.h"
#include "nfe/transmission/webservices/DFeWebServiceOwner.h"
#include "nfe/transmission/webservices/EntidadesXml.h"
#include "platform/Clock.h"
#include "platform/Text.h"

namespace qv {

namespace {

bool declaraUtf8(const std::string& texto) {
    const std::string inicio = text::lower(texto.substr(0, 50));
    const auto enc = inicio.find("encoding");
    return enc != std::string::npos && inicio.find("utf-8", enc) != std::string::npos;
}

bool assinado(const std::string& texto) {
    return text::lower(texto).find("<signature") != std::string::npos;
}

} // namespace

TDFeWebService::TDFeWebService(TDFeWebServiceOwner& owner)
    : FPDFeOwner(owner), FPConfiguracoes(owner.Configuracoes()), FPSoapVersion("soap12"),
      FPSoapEnvelopeAtributtes("xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                               "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                               "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\""),
      FPHeaderElement("nfeCabecMsg"), FPBodyElement("nfeDadosMsg") {
    TDFeWebService::Clear();
}

void TDFeWebService::Clear() {
    FPDadosMsg.clear();
    FPRetornoWS.clear();
    FPRetWS.clear();
    FPMsg.clear();
    FPEntregaIncerta = false;
}

void TDFeWebService::FazerLog(const std::string& Msg, bool Exibir) {
    if (Msg.empty())
        return;
    const bool tratado = FPDFeOwner.FazerLog(Msg);
    if (!tratado && Exibir && FPConfiguracoes.WebServices().Visualizar && FPDFeOwner.OnVisualizar)
        FPDFeOwner.OnVisualizar(Msg);
}

void TDFeWebService::GerarException(const std::string& Msg, const std::exception* E) {
    FPDFeOwner.GerarException(Msg, E);
}

void TDFeWebService::AssinarConteudoXML(const std::string& ConteudoXML, const std::string& docElement,
                                        const std::string& infElement, const std::string& MsgErro,
                                        const std::string& SignatureNode, const std::string& SelectionNamespaces,
                                        const std::string& IdSignature) {
    try {
        FPDadosMsg =
            FPDFeOwner.SSL().Assinar(ConteudoXML, docElement, infElement, SignatureNode, SelectionNamespaces, IdSignature);
    } catch (const std::exception& e) {
        GerarException(MsgErro + (MsgErro.empty() ? "" : "\r\n") + e.what());
    }
}

void TDFeWebService::PrepararServico() {
    Clear();
    DefinirURL();
    if (FPURL.empty())
        GerarException("URL não definida para: " + ClassName());
    DefinirServicoEAction();
    if (FPServico.empty())
        GerarException("Servico não definido para: " + ClassName());
    if (FPSoapAction.empty())
        GerarException("SoapAction não definido para: " + ClassName());
    if (FPSoapAction == "*")
        FPSoapAction.clear();
}

void TDFeWebService::DefinirServicoEAction() {
    GerarException("DefinirServicoEAction não implementado para: " + ClassName());
}
void TDFeWebService::DefinirURL() {
    GerarException("DefinirURL não implementado para: " + ClassName());
}
void TDFeWebService::DefinirDadosMsg() {
    GerarException("DefinirDadosMsg não implementado para: " + ClassName());
}

bool TDFeWebService::TratarResposta() {
    GerarException("TratarResposta não implementado para: " + ClassName());
    return false;
}

std::string TDFeWebService::GerarVersaoDadosSoap() {
    GerarException("GerarVersaoDadosSoap não implementado para: " + ClassName());
    return {};
}

std::string TDFeWebService::MontarCabecalhoSoap() {
    return GerarVersaoDadosSoap() + MontarUFSoap();
}

std::string TDFeWebService::MontarUFSoap() {
    return "<cUF>" + std::to_string(FPConfiguracoes.WebServices().UFCodigo()) + "</cUF>";
}

std::string TDFeWebService::ObterURLWsdl() {
    return FPDFeOwner.GetNameSpaceURI() + "/wsdl/";
}

std::string TDFeWebService::MontarPrefixoArquivo() {
    return currentClock().now().format("yyyymmddhhnnss");
}

void TDFeWebService::MontarEnvelopeSoap() {
    const std::string& V = FPSoapVersion;
    std::string e = "<" + V + ":Envelope " + FPSoapEnvelopeAtributtes + ">";
    if (!FPHeaderElement.empty())
        e += "<" + V + ":Header><" + FPHeaderElement + " xmlns=\"" + FPServico + "\">" +
             MontarCabecalhoSoap() + "</" + FPHeaderElement + "></" + V + ":Header>";
    e += "<" + V + ":Body><" + FPBodyElement + " xmlns=\"" + FPServico + "\">" + FPDadosMsg + "</" +
         FPBodyElement + "></" + V + ":Body>";
    e += "</" + V + ":Envelope>";
    FPEnvelopeSoap = std::move(e);
}

void TDFeWebService::GravarEnvio() {
    if (FPArqEnv.empty())
        return;
    const std::string prefixo = MontarPrefixoArquivo();
    const std::string pasta = FPConfiguracoes.Arquivos().PathSalvar();
    if (FPConfiguracoes.Geral().Salvar)
        FPDFeOwner.Gravar(prefixo + "-" + FPArqEnv + ".xml", FPDadosMsg, pasta, assinado(FPDadosMsg));
    if (FPConfiguracoes.WebServices().Salvar)
        FPDFeOwner.Gravar(prefixo + "-" + FPArqEnv + "-soap.xml", FPEnvelopeSoap, pasta,
                          assinado(FPEnvelopeSoap));
}

void TDFeWebService::GravarResposta() {
    if (FPArqResp.empty())
        return;
    const std::string prefixo = MontarPrefixoArquivo();
    const std::string pasta = FPConfiguracoes.Arquivos().PathSalvar();
    if (FPConfiguracoes.Geral().Salvar)
        FPDFeOwner.Gravar(prefixo + "-" + FPArqResp + ".xml", FPRetWS, pasta, true);
    if (FPConfiguracoes.WebServices().Salvar)
        FPDFeOwner.Gravar(prefixo + "-" + FPArqResp + "-soap.xml", FPRetornoWS, pasta, true);
}

void TDFeWebService::TransmitirDados() {
    FPRetWS.clear();
    FPRetornoWS.clear();
    TDFeSSL& ssl = FPDFeOwner.SSL();
    const auto& cert = FPConfiguracoes.Certificados();
    const bool temCertificado =
        !cert.NumeroSerie().empty() || !cert.DadosPFX().empty() || !cert.ArquivoPFX().empty();
    if (temCertificado && cert.VerificarValidade) {
        const DateTime vencimento = ssl.CertDataVenc();
        if (vencimento < currentClock().now())
            throw EQvDFeException("Data de Validade do Certificado já expirou: " +
                                  vencimento.format("dd/mm/yyyy"));
    }
    if ((FPMimeType.empty() || text::lower(FPMimeType).find("xml") != std::string::npos) &&
        !FPEnvelopeSoap.empty() && !assinado(FPEnvelopeSoap) && !declaraUtf8(FPEnvelopeSoap))
        FPEnvelopeSoap = DeclaracaoXml + FPEnvelopeSoap;

    bool retentar = false;
    do {
        retentar = false;
        bool tratado = false;
        FPRetWS.clear();
        FPRetornoWS.clear();
        int http = 0;
        int interno = 0;
        try {
            if (FPDFeOwner.OnTransmit) {
                FPDFeOwner.OnTransmit(FPEnvelopeSoap, FPURL, FPSoapAction, FPMimeType, FPRetornoWS, http,
                                      interno);
                if (interno != 0)
                    throw EQvDFeException("Erro ao Transmitir");
            } else {
                FPDFeOwner.GarantirTransporte();
                try {
                    FPRetornoWS = EnviarPelaFachada(ssl, FPEnvelopeSoap, FPURL, FPSoapAction, FPMimeType,
                                                    FPAuthorizationHeader, FPValidateReturnCode);
                } catch (...) {
                    http = ssl.HTTPResultCode();
                    interno = ssl.InternalErrorCode();
                    throw;
                }
            }
        } catch (const std::exception&) {
            if (FPDFeOwner.OnTransmitError)
                FPDFeOwner.OnTransmitError(http, interno, FPURL, FPEnvelopeSoap, FPSoapAction, retentar,
                                           tratado);
            if (!retentar && !tratado)
                throw;
            FPRetornoWS.clear();
        }
    } while (retentar);
}

void TDFeWebService::VerificarRespostaVazia() {
    if (!FPRetWS.empty())
        return;
    std::string msg = "Erro ao obter resposta do webservice.";
    if (!FPRetornoWS.empty())
        msg += "\r\n" + FPRetornoWS;
    throw EQvDFeException(msg);
}

std::string TDFeWebService::RetWSDecodificado() const {
    return DecodificarEntidades(FPRetWS);
}

std::string TDFeWebService::SepararResposta(const std::vector<std::string>& elementos) {
    FPRetWS = SepararDados(FPRetornoWS, elementos);
    VerificarRespostaVazia();
    return RetWSDecodificado();
}

std::string TDFeWebService::SepararDados(const std::string& resposta,
                                         const std::vector<std::string>& elementos) {
    const std::string lower = text::lower(resposta);
    for (const auto& nome : elementos) {
        const std::string n = text::lower(nome);
        // A start tag "<n" or "<prefix:n" followed by a blank, ">" or "/".
        for (std::size_t pos = lower.find('<'); pos != std::string::npos; pos = lower.find('<', pos + 1)) {
            std::size_t ini = pos + 1;
            if (ini < lower.size() && (lower[ini] == '/' || lower[ini] == '?' || lower[ini] == '!'))
                continue;
            std::size_t fimNome = lower.find_first_of(" \t\r\n/>", ini);
            if (fimNome == std::string::npos)
                break;
            std::string qname = lower.substr(ini, fimNome - ini);
            const auto dois = qname.find(':');
            const std::string local = dois == std::string::npos ? qname : qname.substr(dois + 1);
            if (local != n)
                continue;
            const auto abre = lower.find('>', fimNome);
            if (abre == std::string::npos)
                break;
            if (lower[abre - 1] == '/')
                return {}; // an empty element
            const auto fecha = lower.find("</" + qname, abre);
            if (fecha == std::string::npos)
                break;
            return text::trim(resposta.substr(abre + 1, fecha - abre - 1));
        }
    }
    return {};
}

bool TDFeWebService::Executar() {
    FazerLog("Inicio " + ClassName(), false);
    PrepararServico();

    struct Encerrar {
        TDFeWebService& ws;
        ~Encerrar() {
            try {
                ws.EncerrarServico();
            } catch (...) {
            }
        }
    } encerrar{*this};

    DefinirDadosMsg();
    MontarEnvelopeSoap();
    GravarEnvio();

    bool resultado = false;
    std::exception_ptr erro;
    try {
        try {
            TransmitirDados();
            resultado = TratarResposta();
        } catch (...) {
            erro = std::current_exception();
        }
        FazerLog(MontarMsgLog(), true);
        GravarResposta();
    } catch (...) {
        if (!erro)
            erro = std::current_exception();
    }
    if (erro) {
        try {
            std::rethrow_exception(erro);
        } catch (const EQvDFeEntregaIncerta& e) {
            FPEntregaIncerta = true;
            GerarException(MontarMsgErro(e), &e);
        } catch (const std::exception& e) {
            GerarException(MontarMsgErro(e), &e);
        }
        return false;
    }
    return resultado;
}

// ---------------------------------------------------------------------------

TNFeWebService::TNFeWebService(TDFeWebServiceOwner& owner) : TDFeWebService(owner) {
    TNFeWebService::Clear();
}

void TNFeWebService::Clear() {
    TDFeWebService::Clear();
    FPStatus = nfe::TStatusQvNFe::stIdle;
    FPDFeOwner.SSL().setUseCertificateHTTP(true);
}

void TNFeWebService::PrepararServico() {
    TDFeWebService::PrepararServico();
    FOldSSLType = FPDFeOwner.SSL().SSLType();
    FOldHeaderElement = FPHeaderElement;
    if (FPConfiguracoes.Geral().VersaoDF == conf::TfisVersaoDF::ve400)
        FPHeaderElement.clear();
    FPDFeOwner.SetStatus(FPStatus);
}

void TNFeWebService::DefinirURL() {
    double versao = 0;
    FPVersaoServico.clear();
    FPURL.clear();
    FPServico.clear();
    FPSoapAction.clear();
    FPDFeOwner.LerServicoDeParams(FPLayout, versao, FPURL, FPServico, FPSoapAction);
    FPVersaoServico = VersaoParaTexto(versao);
}

void TNFeWebService::EncerrarServico() {
    FPDFeOwner.SSL().setSSLType(FOldSSLType);
    FPHeaderElement = FOldHeaderElement;
    FPDFeOwner.SetStatus(nfe::TStatusQvNFe::stIdle);
}

std::string TNFeWebService::GerarVersaoDadosSoap() {
    if (FPVersaoServico.empty())
        FPVersaoServico = FPDFeOwner.LerVersaoDeParams(FPLayout);
    return "<versaoDados>" + FPVersaoServico + "</versaoDados>";
}

} // namespace qv
