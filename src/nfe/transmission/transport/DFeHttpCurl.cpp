#include "nfe/transmission/transport/DFeHttpCurl.h"

#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "nfe/transmission/ssl/OpenSSLLoader.h"
#include "platform/Text.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <atomic>
#include <mutex>

namespace qv {

namespace {

struct EasyFreeDFeHttpCurl {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiFree {
    void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};
struct ListFreeDFeHttpCurl {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
struct ChainFree {
    void operator()(STACK_OF(X509) * s) const { sk_X509_pop_free(s, X509_free); }
};

void iniciarCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string erroOpenSSL() {
    const unsigned long e = ERR_get_error();
    ERR_clear_error();
    if (e == 0)
        return {};
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    return buf;
}

size_t escreverCorpo(char* p, size_t size, size_t n, void* user) {
    static_cast<std::string*>(user)->append(p, size * n);
    return size * n;
}

size_t escreverCabecalho(char* p, size_t size, size_t n, void* user) {
    std::string linha = text::trim(std::string(p, size * n));
    auto& lista = *static_cast<std::vector<std::string>*>(user);
    if (linha.rfind("HTTP/", 0) == 0)
        lista.clear(); // a new response (after 100 Continue) starts over
    else if (!linha.empty())
        lista.push_back(std::move(linha));
    return size * n;
}

// Failures that happen before any byte of the request left, whatever was sent.
bool antesDoEnvio(CURLcode code) {
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return true;
    default:
        return false;
    }
}

// A request whose headers went out may have been received, even when the
// body was not acknowledged: such a failure is a possible delivery.
bool talvezEntregue(CURL* c, CURLcode code) {
    if (antesDoEnvio(code))
        return false;
    long enviado = 0;
    curl_easy_getinfo(c, CURLINFO_REQUEST_SIZE, &enviado);
    return enviado > 0;
}

} // namespace

struct TDFeHttpCurl::Impl {
    std::atomic<bool> abortado{false};
    std::mutex multiLock;
    CURLM* multi = nullptr;
    std::string lastError;
    std::unique_ptr<X509, CertFree> cert;
    std::unique_ptr<EVP_PKEY, KeyFree> key;
    std::unique_ptr<STACK_OF(X509), ChainFree> chain;

    static CURLcode configurarContexto(CURL*, void* sslctx, void* user) {
        auto* self = static_cast<Impl*>(user);
        auto* ctx = static_cast<SSL_CTX*>(sslctx);
        if (SSL_CTX_use_certificate(ctx, self->cert.get()) != 1 ||
            SSL_CTX_use_PrivateKey(ctx, self->key.get()) != 1)
            return CURLE_SSL_CERTPROBLEM;
        if (self->chain)
            for (int i = 0; i < sk_X509_num(self->chain.get()); ++i)
                SSL_CTX_add1_chain_cert(ctx, sk_X509_value(self->chain.get(), i));
        return CURLE_OK;
    }
};

TDFeHttpCurl::TDFeHttpCurl(TDFeSSL& ssl) : TDFeSSLHttpClass(ssl), d_(std::make_unique<Impl>()) {
    iniciarCurl();
}

TDFeHttpCurl::~TDFeHttpCurl() = default;

void TDFeHttpCurl::ConfigurarConexao() {
    TDFeSSLHttpClass::ConfigurarConexao();
    HeaderResp.clear();
    d_->lastError.clear();
    d_->cert.reset();
    d_->key.reset();
    d_->chain.reset();
    if (!ssl_.UseCertificateHTTP())
        return;
    const std::string pfx = ssl_.SSLCryptClass().CertPFXData();
    if (pfx.empty())
        return;
    openssl::carregarBibliotecas();
    const auto* p = reinterpret_cast<const unsigned char*>(pfx.data());
    PKCS12* p12 = d2i_PKCS12(nullptr, &p, static_cast<long>(pfx.size()));
    X509* cert = nullptr;
    EVP_PKEY* key = nullptr;
    STACK_OF(X509)* chain = nullptr;
    const std::string senha = ssl_.Senha();
    const bool ok = p12 && PKCS12_parse(p12, senha.c_str(), &key, &cert, &chain) == 1 && cert && key;
    PKCS12_free(p12);
    d_->cert.reset(cert);
    d_->key.reset(key);
    d_->chain.reset(chain);
    if (!ok) {
        d_->lastError = "Falha ajustando certificado na Conexão. " + erroOpenSSL();
        throw EQvDFeException(d_->lastError);
    }
}

std::string TDFeHttpCurl::LastErrorDesc() const {
    return d_->lastError;
}

void TDFeHttpCurl::Abortar() {
    d_->abortado = true;
    std::lock_guard<std::mutex> g(d_->multiLock);
    if (d_->multi)
        curl_multi_wakeup(d_->multi);
}

void TDFeHttpCurl::Execute() {
    TDFeSSLHttpClass::Execute();

    std::unique_ptr<CURL, EasyFreeDFeHttpCurl> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiFree> multi(curl_multi_init());
    if (!easy || !multi)
        throw EQvDFeException("Falha abrindo Sessão HTTP.");
    CURL* c = easy.get();
    char errbuf[CURL_ERROR_SIZE] = {};

    std::unique_ptr<curl_slist, ListFreeDFeHttpCurl> headers;
    auto add = [&headers](const std::string& line) {
        headers.reset(curl_slist_append(headers.release(), line.c_str()));
    };
    for (const auto& h : HeaderReq)
        add(h);
    if (!MimeType.empty())
        add("Content-Type: " + MimeType);
    add("Accept-Charset: utf-8");
    if (!SoapAction.empty())
        add("SOAPAction: \"" + text::replaceAll(SoapAction, "\"", "\"\"") + "\"");
    add("Expect:");

    curl_easy_setopt(c, CURLOPT_URL, URL.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    if (Method == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, DataReq.data());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(DataReq.size()));
    } else if (Method == "GET" || Method.empty()) {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, Method.c_str());
        if (!DataReq.empty()) {
            curl_easy_setopt(c, CURLOPT_POSTFIELDS, DataReq.data());
            curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(DataReq.size()));
        }
    }
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(c, CURLOPT_USERAGENT, UserAgent);
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, escreverCorpo);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &DataResp);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, escreverCabecalho);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &HeaderResp);

    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_SSLVERSION,
                     ssl_.SSLType() == LT_TLSv1_3 ? CURL_SSLVERSION_TLSv1_3 : CURL_SSLVERSION_TLSv1_2);
    if (!ArquivoCA.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ArquivoCA.c_str());
    if (d_->cert) {
        curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &Impl::configurarContexto);
        curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, d_.get());
    }

    const std::string proxyHost = text::trim(ssl_.ProxyHost());
    if (!proxyHost.empty()) {
        curl_easy_setopt(c, CURLOPT_PROXY, proxyHost.c_str());
        const int porta = std::atoi(ssl_.ProxyPort().c_str());
        if (porta > 0)
            curl_easy_setopt(c, CURLOPT_PROXYPORT, static_cast<long>(porta));
        const std::string user = text::trim(ssl_.ProxyUser());
        if (!user.empty()) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, user.c_str());
            const std::string pass = text::trim(ssl_.ProxyPass());
            if (!pass.empty())
                curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, pass.c_str());
        }
    } else {
        curl_easy_setopt(c, CURLOPT_PROXY, ""); // the environment's proxy is not ours
    }
    if (ssl_.TimeOut() > 0) {
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(ssl_.TimeOut()));
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ssl_.TimeOut()));
    } else {
        // No time-out configured: the usual platform limits (60 s to connect,
        // 30 s without data), never an endless wait.
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, 60000L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 30L);
    }

    curl_multi_add_handle(multi.get(), c);
    {
        std::lock_guard<std::mutex> g(d_->multiLock);
        d_->multi = multi.get();
    }
    CURLcode code = CURLE_OK;
    int running = 1;
    while (running && !d_->abortado) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            break;
        if (running)
            curl_multi_poll(multi.get(), nullptr, 0, 200, nullptr);
    }
    int restantes = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &restantes))
        if (msg->msg == CURLMSG_DONE)
            code = msg->data.result;
    if (d_->abortado && running)
        code = CURLE_ABORTED_BY_CALLBACK;
    {
        std::lock_guard<std::mutex> g(d_->multiLock);
        d_->multi = nullptr;
    }
    curl_multi_remove_handle(multi.get(), c);

    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    HTTPResultCode = static_cast<int>(status);
    InternalErrorCode = static_cast<int>(code);
    // A server that answered got the request, whatever its status says; a
    // failure after the request left may have been received too.
    EntregaPossivel = code == CURLE_OK ? status > 0 : talvezEntregue(c, code);
    if (code != CURLE_OK) {
        const std::string detalhe = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(code));
        d_->lastError = "Erro: " + std::to_string(static_cast<int>(code)) + " - " + detalhe;
        throw EQvDFeException(d_->lastError);
    }
}

void instalarTransporteCurl(TDFeSSL& ssl, const std::string& arquivoCA) {
    auto t = std::make_unique<TDFeHttpCurl>(ssl);
    t->ArquivoCA = arquivoCA;
    ssl.setSSLHttpClass(std::move(t));
}

} // namespace qv
