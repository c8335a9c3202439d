#include "backend/TlsMaterial.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace qv::backend {
namespace {

struct KeyFree { void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); } };
struct CertFree { void operator()(X509* c) const { X509_free(c); } };
struct FileClose { void operator()(FILE* f) const { std::fclose(f); } };
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;
using CertPtr = std::unique_ptr<X509, CertFree>;
using FilePtr = std::unique_ptr<FILE, FileClose>;

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("TLS material: " + what); }

KeyPtr newKey()
{
    KeyPtr key(EVP_EC_gen("P-256"));
    if (!key)
        fail("key generation failed");
    return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        fail("extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

CertPtr newCertificate(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey, long days,
                       const std::string& altNames = {})
{
    CertPtr cert(X509_new());
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    serial[0] &= 0x7F;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * 86400L);
    X509_set_pubkey(cert.get(), key);
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Quorvel"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                               0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (!issuer) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), signer, NID_subject_alt_name, altNames.c_str());
        addExtension(cert.get(), signer, NID_authority_key_identifier, "keyid");
    }
    if (X509_sign(cert.get(), issuerKey, EVP_sha256()) == 0)
        fail("signing failed");
    return cert;
}

FilePtr openForWrite(const std::filesystem::path& file, bool secret)
{
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, secret ? 0600 : 0644);
    if (fd < 0)
        fail("cannot write " + file.string());
    if (secret)
        ::fchmod(fd, 0600);
    FilePtr f(::fdopen(fd, "w"));
    if (!f)
        fail("cannot write " + file.string());
    return f;
}

void writeKey(const std::filesystem::path& file, EVP_PKEY* key)
{
    auto f = openForWrite(file, true);
    if (PEM_write_PrivateKey(f.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        fail("cannot write key");
}

void writeCert(const std::filesystem::path& file, X509* cert)
{
    auto f = openForWrite(file, false);
    if (PEM_write_X509(f.get(), cert) != 1)
        fail("cannot write certificate");
}

} // namespace

CompanyCertificate issueTestCompanyCertificate(const std::filesystem::path& caFile, const std::string& cnpj,
                                               const std::string& companyName)
{
    if (cnpj.size() != 14 || cnpj.find_first_not_of("0123456789") != std::string::npos)
        fail("CNPJ inválido para o certificado de teste");
    // RSA: the XML signature of the fiscal documents is RSA-SHA1.
    KeyPtr caKey(EVP_RSA_gen(2048));
    KeyPtr key(EVP_RSA_gen(2048));
    if (!caKey || !key)
        fail("key generation failed");
    auto ca = newCertificate(caKey.get(), "AC de Teste Quorvel (sem valor fiscal)", nullptr, caKey.get(), 3650);
    CertPtr cert(X509_new());
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 2);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -86400L);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3L * 365 * 86400L);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    const std::string cn = companyName + ":" + cnpj;
    const std::pair<const char*, std::string> entries[] = {
        {"C", "BR"}, {"O", "ICP-Brasil (teste)"}, {"OU", "Certificado PJ A1 de teste"}, {"CN", cn}};
    for (const auto& [field, value] : entries)
        X509_NAME_add_entry_by_txt(name, field, MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(value.c_str()),
                                   -1, -1, 0);
    X509_set_issuer_name(cert.get(), X509_get_subject_name(ca.get()));
    addExtension(cert.get(), ca.get(), NID_basic_constraints, "CA:FALSE");
    addExtension(cert.get(), ca.get(), NID_key_usage, "critical,digitalSignature,nonRepudiation,keyEncipherment");
    addExtension(cert.get(), ca.get(), NID_ext_key_usage, "clientAuth");
    addExtension(cert.get(), ca.get(), NID_subject_alt_name, ("otherName:2.16.76.1.3.3;OCTETSTRING:" + cnpj).c_str());
    if (X509_sign(cert.get(), caKey.get(), EVP_sha256()) == 0)
        fail("signing failed");

    CompanyCertificate r;
    unsigned char random[9];
    RAND_bytes(random, sizeof random);
    static const char* const hex = "0123456789abcdef";
    for (unsigned char b : random)
        r.password += {hex[b >> 4], hex[b & 15]};
    STACK_OF(X509)* chain = sk_X509_new_null();
    sk_X509_push(chain, ca.get());
    PKCS12* p12 = PKCS12_create(r.password.c_str(), "empresa", key.get(), cert.get(), chain, 0, 0, 0, 0, 0);
    sk_X509_free(chain);
    if (!p12)
        fail("pkcs12");
    unsigned char* der = nullptr;
    const int n = i2d_PKCS12(p12, &der);
    PKCS12_free(p12);
    if (n <= 0)
        fail("pkcs12");
    r.pfx.assign(reinterpret_cast<const char*>(der), static_cast<std::size_t>(n));
    OPENSSL_free(der);
    if (!caFile.parent_path().empty())
        std::filesystem::create_directories(caFile.parent_path());
    writeCert(caFile, ca.get());
    return r;
}

TlsFiles ensureTlsMaterial(const std::filesystem::path& folder, const std::vector<std::string>& names)
{
    std::filesystem::create_directories(folder);
    TlsFiles files{folder / "ca.pem", folder / "servidor.pem", folder / "servidor.key"};
    // The names go into the extension's text form: nothing but plain ones.
    std::string altNames;
    for (const auto& n : names) {
        unsigned char ip[16];
        bool isIp = ::inet_pton(AF_INET, n.c_str(), ip) == 1 || ::inet_pton(AF_INET6, n.c_str(), ip) == 1;
        if (n.empty() || n.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-:*") !=
                             std::string::npos)
            fail("nome inválido para o certificado do servidor: " + n);
        altNames += (altNames.empty() ? "" : ",") + std::string(isIp ? "IP:" : "DNS:") + n;
    }
    if (altNames.empty())
        fail("nenhum nome para o certificado do servidor");
    auto namesFile = folder / "nomes.txt";
    std::string madeFor;
    if (std::ifstream in(namesFile); in)
        std::getline(in, madeFor);
    else
        madeFor = "DNS:localhost,IP:127.0.0.1,IP:::1"; // made before the names were kept
    if (std::filesystem::exists(files.caCertificate) && std::filesystem::exists(files.serverCertificate) &&
        std::filesystem::exists(files.serverKey) && madeFor == altNames)
        return files;

    auto caKey = newKey();
    auto ca = newCertificate(caKey.get(), "Quorvel CA local", nullptr, caKey.get(), 3650);
    auto serverKey = newKey();
    auto server = newCertificate(serverKey.get(), names.empty() ? "localhost" : names.front().c_str(), ca.get(),
                                 caKey.get(), 825, altNames);
    // The CA key is not kept: a new server certificate means a new CA.
    writeKey(files.serverKey, serverKey.get());
    writeCert(files.serverCertificate, server.get());
    writeCert(files.caCertificate, ca.get());
    std::ofstream(namesFile) << altNames << "\n";
    return files;
}

} // namespace qv::backend
