#include "nfe/transmission/ssl/DFeOpenSSL.h"

#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "nfe/transmission/ssl/OpenSSLLoader.h"
#include "nfe/transmission/util/Codificacao.h"
#include "platform/Base64.h"
#include "platform/Clock.h"
#include "platform/Text.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <ctime>
#include <sstream>

namespace qv {

namespace {

struct BioFree { void operator()(BIO* b) const { BIO_free_all(b); } };
struct Pkcs12Free { void operator()(PKCS12* p) const { PKCS12_free(p); } };
struct X509Free { void operator()(X509* x) const { X509_free(x); } };
struct PkeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct MdCtxFree { void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); } };
struct GenNamesFree { void operator()(GENERAL_NAMES* g) const { GENERAL_NAMES_free(g); } };
struct StackX509Free { void operator()(STACK_OF(X509)* s) const { sk_X509_pop_free(s, X509_free); } };

using BioPtr = std::unique_ptr<BIO, BioFree>;
using X509Ptr = std::unique_ptr<X509, X509Free>;
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

const char* nomeOpenSSL(TSSLDgst d)
{
    switch (d) {
    case dgstMD2: return "md2";
    case dgstMD4: return "md4";
    case dgstMD5: return "md5";
    case dgstRMD160: return "rmd160";
    case dgstSHA: return "sha";
    case dgstSHA1: return "sha1";
    case dgstSHA256: return "sha256";
    case dgstSHA512: return "sha512";
    }
    return "";
}

std::string nomeX500(X509_NAME* name)
{
    BioPtr bio(BIO_new(BIO_s_mem()));
    X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_SEP_CPLUS_SPC | ASN1_STRFLGS_UTF8_CONVERT | ASN1_STRFLGS_ESC_CTRL);
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(len));
}

// ASN.1 time (UTC) as a local wall-clock date-time.
DateTime horaLocal(const ASN1_TIME* t)
{
    std::tm tm{};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        return {};
    return localTimeFromUnixSeconds(timegm(&tm));
}

// Content of an ICP-Brasil other name (an OCTET STRING or any string type).
std::string valorOtherName(const ASN1_TYPE* v)
{
    if (!v)
        return {};
    switch (v->type) {
    case V_ASN1_OCTET_STRING:
    case V_ASN1_UTF8STRING:
    case V_ASN1_PRINTABLESTRING:
    case V_ASN1_IA5STRING:
    case V_ASN1_T61STRING:
    case V_ASN1_VISIBLESTRING: {
        const ASN1_STRING* s = v->value.asn1_string;
        return std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                           static_cast<std::size_t>(ASN1_STRING_length(s)));
    }
    default: return {};
    }
}

std::string otherName(X509* cert, const char* oid)
{
    std::unique_ptr<GENERAL_NAMES, GenNamesFree> names(
        static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr)));
    if (!names)
        return {};
    for (int i = 0; i < sk_GENERAL_NAME_num(names.get()); ++i) {
        const GENERAL_NAME* gn = sk_GENERAL_NAME_value(names.get(), i);
        if (gn->type != GEN_OTHERNAME)
            continue;
        char buf[80];
        OBJ_obj2txt(buf, sizeof buf, gn->d.otherName->type_id, 1);
        if (std::string_view(buf) == oid)
            return text::trim(valorOtherName(gn->d.otherName->value));
    }
    return {};
}

std::string cnpjDasExtensoes(X509* cert)
{
    std::string v = otherName(cert, "2.16.76.1.3.3");
    if (!v.empty())
        return text::copy(v, 1, 14);
    v = otherName(cert, "2.16.76.1.3.1");
    if (!v.empty())
        return text::copy(v, 9, 11);
    return {};
}

} // namespace

struct TDFeOpenSSL::Impl {
    PkeyPtr key;
    X509Ptr cert;
    std::string version;
};

TDFeOpenSSL::TDFeOpenSSL(TDFeSSL& ssl) : TDFeSSLCryptClass(ssl), d_(std::make_unique<Impl>()) {}

TDFeOpenSSL::~TDFeOpenSSL() { TDFeOpenSSL::DescarregarCertificado(); }

std::string TDFeOpenSSL::GetOpenSSLErrorText()
{
    const unsigned long e = ERR_get_error();
    char text[1024] = {};
    ERR_error_string_n(e, text, sizeof text);
    ERR_clear_error();
    return "Error: " + std::to_string(e) + " - " + text;
}

void TDFeOpenSSL::CarregarCertificadoDeDadosPFX()
{
    if (!openssl::carregarBibliotecas())
        throw EQvDFeException("Erro ao carregar bibliotecas do OpenSSL");
    d_->key.reset();
    d_->cert.reset();
    ERR_clear_error();
    const std::string& pfx = ssl_.DadosPFX();
    BioPtr bio(BIO_new_mem_buf(pfx.data(), static_cast<int>(pfx.size())));
    std::unique_ptr<PKCS12, Pkcs12Free> p12(d2i_PKCS12_bio(bio.get(), nullptr));
    bool ok = false;
    if (p12) {
        EVP_PKEY* key = nullptr;
        X509* cert = nullptr;
        STACK_OF(X509)* ca = nullptr;
        const std::string senha = ssl_.Senha();
        ok = PKCS12_parse(p12.get(), senha.c_str(), &key, &cert, &ca) > 0 && cert;
        d_->key.reset(key);
        d_->cert.reset(cert);
        std::unique_ptr<STACK_OF(X509), StackX509Free> chain(ca);
    }
    if (!ok) {
        d_->key.reset();
        d_->cert.reset();
        throw EQvDFeException("Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada\r\n" +
                              GetOpenSSLErrorText());
    }
    preencherDados();
}

void TDFeOpenSSL::preencherDados()
{
    X509* cert = d_->cert.get();
    dados_.Clear();
    dados_.setTipo(tpcA1);

    const ASN1_INTEGER* serial = X509_get0_serialNumber(cert);
    dados_.setNumeroSerie(codificacao::hexUpper(std::string_view(
        reinterpret_cast<const char*>(ASN1_STRING_get0_data(serial)), static_cast<std::size_t>(ASN1_STRING_length(serial)))));

    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int mdLen = 0;
    X509_digest(cert, EVP_sha1(), md, &mdLen);
    dados_.setThumbPrint(codificacao::hexUpper(std::string_view(reinterpret_cast<const char*>(md), mdLen)));

    dados_.setSubjectName(nomeX500(X509_get_subject_name(cert)));
    if (dados_.CNPJ().empty())
        dados_.setCNPJ(cnpjDasExtensoes(cert));
    dados_.setIssuerName(nomeX500(X509_get_issuer_name(cert)));
    dados_.setDataVenc(horaLocal(X509_get0_notAfter(cert)));
    dados_.setDataInicioValidade(horaLocal(X509_get0_notBefore(cert)));

    unsigned char* der = nullptr;
    const int derLen = i2d_X509(cert, &der);
    if (derLen > 0) {
        dados_.setDERBase64(base64::encode(std::string_view(reinterpret_cast<const char*>(der),
                                                                       static_cast<std::size_t>(derLen))));
        OPENSSL_free(der);
    }
}

void TDFeOpenSSL::Clear()
{
    TDFeSSLCryptClass::Clear();
    d_->version.clear();
}

std::string TDFeOpenSSL::OpenSSLVersion()
{
    if (d_->version.empty())
        d_->version = OpenSSL_version(OPENSSL_VERSION);
    return d_->version;
}

bool TDFeOpenSSL::OpenSSLOldVersion() { return OpenSSL_version_num() < 0x10100000L; }

std::string TDFeOpenSSL::Versao()
{
    if (!openssl::carregarBibliotecas())
        return "Erro ao carregar bibliotecas do OpenSSL";
    return OpenSSLVersion();
}

namespace {

MdCtxPtr iniciarDigest(TSSLDgst digest)
{
    const char* nome = nomeOpenSSL(digest);
    ERR_clear_error();
    const EVP_MD* md = EVP_get_digestbyname(nome);
    MdCtxPtr ctx(EVP_MD_CTX_new());
    if (!md || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1)
        throw EQvDFeException(std::string("Erro ao carregar Digest: ") + nome + "\r\n" +
                              TDFeOpenSSL::GetOpenSSLErrorText());
    return ctx;
}

// A digest context that has read the data.
MdCtxPtr digestDosDados(std::string_view dados, TSSLDgst digest)
{
    MdCtxPtr ctx = iniciarDigest(digest);
    EVP_DigestUpdate(ctx.get(), dados.data(), dados.size());
    return ctx;
}

std::string resumoFinal(EVP_MD_CTX* ctx)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_DigestFinal_ex(ctx, md, &len);
    return std::string(reinterpret_cast<const char*>(md), len);
}

} // namespace

std::string TDFeOpenSSL::CalcHash(std::string_view dados, TSSLDgst digest, bool assina)
{
    if (assina && !d_->key)
        CarregarCertificado();
    openssl::carregarBibliotecas();
    MdCtxPtr ctx = digestDosDados(dados, digest);
    if (!assina)
        return resumoFinal(ctx.get());
    std::string sig(static_cast<std::size_t>(EVP_PKEY_get_size(d_->key.get())), '\0');
    unsigned int len = 0;
    if (EVP_SignFinal(ctx.get(), reinterpret_cast<unsigned char*>(sig.data()), &len, d_->key.get()) != 1)
        throw EQvDFeException("Erro ao assinar: " + GetOpenSSLErrorText());
    sig.resize(len);
    return sig;
}

bool TDFeOpenSSL::ValidarHash(std::string_view dados, TSSLDgst digest, std::string_view hash, bool assinado)
{
    if (assinado && !d_->cert)
        CarregarCertificado();
    openssl::carregarBibliotecas();
    MdCtxPtr ctx = digestDosDados(dados, digest);
    if (!assinado)
        return hash.find(resumoFinal(ctx.get())) != std::string_view::npos;
    PkeyPtr pub(X509_get_pubkey(d_->cert.get()));
    if (!pub)
        return false;
    const int r = EVP_VerifyFinal(ctx.get(), reinterpret_cast<const unsigned char*>(hash.data()),
                                  static_cast<unsigned int>(hash.size()), pub.get());
    ERR_clear_error();
    return r == 1;
}

void TDFeOpenSSL::DescarregarCertificado()
{
    d_->key.reset();
    d_->cert.reset();
    TDFeSSLCryptClass::DescarregarCertificado();
}

bool TDFeOpenSSL::CarregarCertificadoPublico(const std::string& dadosX509Base64)
{
    DescarregarCertificado();
    openssl::carregarBibliotecas();
    const std::string der = base64::decodeLeading(dadosX509Base64);
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    d_->cert.reset(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
    if (!d_->cert) {
        ERR_clear_error();
        return false;
    }
    preencherDados();
    return true;
}

bool IsPEM(const std::string& text)
{
    const auto b = text.find("BEGIN");
    return b != std::string::npos && text.find("END", b) != std::string::npos;
}

std::string ConvertPEMToDER(const std::string& pem)
{
    if (!IsPEM(pem))
        return {};
    std::istringstream in(pem);
    std::string line, gathered;
    bool inside = false;
    while (std::getline(in, line)) {
        const std::string up = text::asciiUpper(line);
        if (!inside) {
            inside = up.find("BEGIN CERTIFICATE") != std::string::npos || up.find("BEGIN RSA") != std::string::npos;
            continue;
        }
        if (up.find("END CERTIFICATE") != std::string::npos || up.find("END RSA") != std::string::npos)
            break;
        const std::string t = text::trim(line);
        if (t.empty())
            gathered.clear();
        else
            gathered += t;
    }
    return base64::decodeLeading(gathered);
}

} // namespace qv
