#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace qv::backend {

// The files of the server's TLS identity.
struct TlsFiles {
    std::filesystem::path caCertificate;     // what clients trust
    std::filesystem::path serverCertificate; // chain sent by the server
    std::filesystem::path serverKey;         // 0600
};

// Makes a local CA and a server certificate for `names` (host names and IP
// addresses) in `folder` when they are not there yet, or when they were made
// for other names; keys are written 0600. Existing files are kept otherwise,
// so clients keep trusting the same CA.
TlsFiles ensureTlsMaterial(const std::filesystem::path& folder,
                           const std::vector<std::string>& names = {"localhost", "127.0.0.1", "::1"});

// A company's A1 certificate for test environments only: an RSA key, the
// subject "RAZAO:CNPJ" with the CNPJ also in the ICP-Brasil otherName, issued
// by a fresh test CA written to `caFile` (the trust anchor a SEFAZ stand-in
// asks client certificates to chain to). The PKCS#12 comes back in memory.
struct CompanyCertificate {
    std::string pfx;      // DER bytes
    std::string password; // drawn at random
};
CompanyCertificate issueTestCompanyCertificate(const std::filesystem::path& caFile, const std::string& cnpj,
                                               const std::string& companyName);

} // namespace qv::backend
