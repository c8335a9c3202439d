#pragma once

// A one-message-at-a-time SMTP server over implicit TLS on loopback, for the
// e-mail tests. Its certificate (for 127.0.0.1) is made at start-up.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qv::test {

class SmtpSink {
public:
    SmtpSink();
    ~SmtpSink();

    int porta() const;
    const std::filesystem::path& caPem() const;

    struct Mensagem {
        std::string de;
        std::vector<std::string> para;
        std::string autenticacao; // the decoded AUTH PLAIN answer
        std::string dados;        // everything after DATA, dot-unstuffed
    };
    // Messages received so far (waits up to 5 s for the first when none).
    std::vector<Mensagem> recebidas();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Quoted-printable text back to its bytes.
std::string semQP(const std::string& s);
// The decoded body of the MIME attachment called nome, empty when there is none.
std::string anexo(const std::string& dados, const std::string& nome);

} // namespace qv::test
