#pragma once
#include <filesystem>
#include <string>

namespace qv::backend {

// The files of the server's TLS identity.
struct TlsFiles {
    std::filesystem::path caCertificate;     // what clients trust
    std::filesystem::path serverCertificate; // chain sent by the server
    std::filesystem::path serverKey;         // 0600
};

// Makes a local test CA and a server certificate for "localhost" and
// 127.0.0.1 in `folder` when they are not there yet; keys are written 0600.
// Existing files are kept, so clients keep trusting the same CA.
TlsFiles ensureTlsMaterial(const std::filesystem::path& folder);

} // namespace qv::backend
