#pragma once

#include "nfe/transmission/ssl/DFeSSLCryptClass.h"
#include "nfe/transmission/ssl/DFeSSLHttpClass.h"
#include "nfe/transmission/ssl/SSLTypes.h"
#include "nfe/transmission/ssl/SenhaMascarada.h"
#include "nfe/transmission/xml/DFeSSLXmlSignClass.h"

#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qv {

// Hook that may sign in place of the back end: when it changes ConteudoXML,
// that text is the signed result.
using TDFeSSLAntesDeAssinar =
    std::function<void(std::string& ConteudoXML, const std::string& docElement, const std::string& infElement,
                       const std::string& SignatureNode, const std::string& SelectionNamespaces,
                       const std::string& IdSignature)>;

// The one object through which the fiscal stack signs, validates, digests and
// loads the company certificate. It forwards to three exchangeable back ends.
class TDFeSSL {
public:
    TDFeSSL();
    ~TDFeSSL();
    TDFeSSL(const TDFeSSL&) = delete;
    TDFeSSL& operator=(const TDFeSSL&) = delete;

    void Clear();

    // Back ends. On this platform the Windows values select the OpenSSL and
    // libxml2 back ends; the property keeps the value that was set.
    TSSLCryptLib SSLCryptLib() const { return sslCryptLib_; }
    void setSSLCryptLib(TSSLCryptLib v);
    TSSLHttpLib SSLHttpLib() const { return sslHttpLib_; }
    void setSSLHttpLib(TSSLHttpLib v);
    TSSLXmlSignLib SSLXmlSignLib() const { return sslXmlSignLib_; }
    void setSSLXmlSignLib(TSSLXmlSignLib v);
    TDFeSSLCryptClass& SSLCryptClass() { return *crypt_; }
    TDFeSSLHttpClass& SSLHttpClass() { return *http_; }
    TDFeSSLXmlSignClass& SSLXmlSignClass() { return *xmlSign_; }
    // Replaces the transport (the network transports install themselves here).
    void setSSLHttpClass(std::unique_ptr<TDFeSSLHttpClass> http);

    TSSLType SSLType() const { return sslType_; }
    void setSSLType(TSSLType v) { sslType_ = v; }
    TSSLDgst SSLDgst() const { return sslDgst_; }
    void setSSLDgst(TSSLDgst v) { sslDgst_ = v; }
    TSSLStoreLocation StoreLocation() const { return storeLocation_; }
    void setStoreLocation(TSSLStoreLocation v) { storeLocation_ = v; }
    const std::string& StoreName() const { return storeName_; }
    void setStoreName(std::string v) { storeName_ = std::move(v); }

    // Certificate sources; a non-empty value clears the others (ArquivoPFX
    // may stay beside URLPFX as its cache) and unloads the certificate.
    const std::string& ArquivoPFX() const { return arquivoPFX_; }
    void setArquivoPFX(const std::string& v);
    const std::string& DadosPFX() const { return dadosPFX_; }
    void setDadosPFX(const std::string& v);
    const std::string& URLPFX() const { return urlPFX_; }
    void setURLPFX(const std::string& v);
    const std::string& NumeroSerie() const { return numeroSerie_; }
    void setNumeroSerie(const std::string& v);
    std::string Senha() const { return senha_.get(); }
    void setSenha(const std::string& v);

    const std::string& ProxyHost() const { return proxyHost_; }
    void setProxyHost(std::string v) { proxyHost_ = std::move(v); }
    const std::string& ProxyPort() const { return proxyPort_; }
    void setProxyPort(std::string v) { proxyPort_ = std::move(v); }
    const std::string& ProxyUser() const { return proxyUser_; }
    void setProxyUser(std::string v) { proxyUser_ = std::move(v); }
    const std::string& ProxyPass() const { return proxyPass_; }
    void setProxyPass(std::string v) { proxyPass_ = std::move(v); }
    int TimeOut() const { return timeOut_; }
    void setTimeOut(int ms) { timeOut_ = ms; }
    bool TimeOutPorThread() const { return timeOutPorThread_; }
    void setTimeOutPorThread(bool v) { timeOutPorThread_ = v; }
    const std::string& NameSpaceURI() const { return nameSpaceURI_; }
    void setNameSpaceURI(std::string v) { nameSpaceURI_ = std::move(v); }
    bool UseCertificateHTTP() const { return useCertificateHTTP_; }
    void setUseCertificateHTTP(bool v) { useCertificateHTTP_ = v; }
    TDFeSSLAntesDeAssinar AntesDeAssinar;

    // Certificate readers; each loads the certificate when needed.
    bool CertificadoLido() const;
    std::string CertNumeroSerie();
    DateTime CertDataVenc();
    std::string CertCertificadora();
    std::string CertIssuerName();
    std::string CertSubjectName();
    std::string CertRazaoSocial();
    std::string CertCNPJ();
    TSSLTipoCertificado CertTipo();
    TDadosCertificado& DadosCertificado() { return crypt_->DadosCertificado(); }
    TListaCertificados& ListaCertificados() { return crypt_->ListaCertificados(); }
    int HTTPResultCode() const { return http_->HTTPResultCode; }
    int InternalErrorCode() const { return http_->InternalErrorCode; }

    void CarregarCertificado();
    void CarregarCertificadoSeNecessario();
    void DescarregarCertificado();
    void LerCertificadosStore();
    std::string SelecionarCertificado();
    bool CarregarCertificadoPublico(const std::string& DadosX509Base64);
    // Raises when the document's company root differs from the certificate's.
    void ValidarCNPJCertificado(const std::string& CNPJDocumento);

    std::string Assinar(const std::string& ConteudoXML, const std::string& docElement, const std::string& infElement,
                        const std::string& SignatureNode = {}, const std::string& SelectionNamespaces = {},
                        const std::string& IdSignature = {}, const std::string& IdAttr = {},
                        const std::string& IdSignatureValue = {});
    bool Validar(const std::string& ConteudoXML, const std::string& ArqSchema, std::string& MsgErro);
    bool VerificarAssinatura(const std::string& ConteudoXML, std::string& MsgErro, const std::string& infElement = {},
                             const std::string& SignatureNode = {}, const std::string& SelectionNamespaces = {},
                             const std::string& IdSignature = {}, const std::string& IdAttr = {});

    std::string HTTPGet(const std::string& AURL);
    std::string HTTPPost(const std::string& ADataToSend, const std::string& AURL);
    void HTTPMethod(const std::string& AMethod, const std::string& AURL);

    std::string CalcHash(std::istream* AStream, TSSLDgst Digest, TSSLHashOutput ModoSaida = outHexa,
                         bool Assina = false);
    std::string CalcHash(const std::string& BinaryString, TSSLDgst Digest, TSSLHashOutput ModoSaida = outHexa,
                         bool Assina = false);
    std::string CalcHash(const std::vector<std::string>& AStringList, TSSLDgst Digest,
                         TSSLHashOutput ModoSaida = outHexa, bool Assina = false);
    std::string CalcHashArquivo(const std::string& NomeArquivo, TSSLDgst Digest, TSSLHashOutput ModoSaida = outHexa,
                                bool Assina = false);
    bool ValidarHash(std::istream* AStream, TSSLDgst Digest, const std::string& Hash, bool Assinado = false);
    bool ValidarHash(const std::string& SourceString, TSSLDgst Digest, const std::string& Hash, bool Assinado = false);
    bool ValidarHash(const std::vector<std::string>& AStringList, TSSLDgst Digest, const std::string& Hash,
                     bool Assinado = false);
    std::string CalcHMAC(const std::string& BinaryString, const std::string& AKey, TSSLDgst Digest);

    // The serialised send lock of the transports.
    std::mutex& sendLock() { return sendLock_; }

private:
    std::string hashBytes(std::string_view dados, TSSLDgst digest, TSSLHashOutput modo, bool assina);
    bool validarBytes(std::string_view dados, TSSLDgst digest, const std::string& hash, bool assinado);

    TSSLCryptLib sslCryptLib_ = cryNone;
    TSSLHttpLib sslHttpLib_ = httpNone;
    TSSLXmlSignLib sslXmlSignLib_ = xsNone;
    TSSLType sslType_ = LT_TLSv1_2;
    TSSLDgst sslDgst_ = dgstSHA1;
    TSSLStoreLocation storeLocation_ = slCurrentUser;
    std::string storeName_ = "My";
    std::string arquivoPFX_, dadosPFX_, urlPFX_, numeroSerie_;
    TSenhaMascarada senha_;
    std::string proxyHost_, proxyPort_, proxyUser_, proxyPass_;
    int timeOut_ = 5000;
    bool timeOutPorThread_ = false;
    std::string nameSpaceURI_;
    bool useCertificateHTTP_ = true;

    std::unique_ptr<TDFeSSLCryptClass> crypt_;
    std::unique_ptr<TDFeSSLHttpClass> http_;
    std::unique_ptr<TDFeSSLXmlSignClass> xmlSign_;
    std::mutex sendLock_;
};

} // namespace qv
