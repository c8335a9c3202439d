#pragma once

// A SEFAZ stand-in on loopback: HTTPS that requires a client certificate of
// the test CA, SOAP 1.2 routed by service path ("/ws/" + service name),
// requests validated against the official schemas, answers in the official
// reply forms, every request logged, and scripted faults per service.

#include "tests/standins/sefaz/EstadoSefaz.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv::test {

enum class FalhaSefaz {
    Nenhuma,
    Atraso,        // answers normally after atrasoMs (past the client's time-out)
    Status500,     // HTTP 500 with corpo500 as body
    Vazio200,      // 200 with an empty body
    SemResultado,  // a SOAP answer without the result element
    XmlMalformado, // 200 with broken XML
    ForaServico108,
    ForaServico109,
    Redirecao, // 302 to the same address
};

struct RequisicaoSefaz {
    std::string caminho;
    std::string contentType;
    std::string soapAction;
    std::string userAgent;
    std::string corpo;     // the whole envelope as received
    std::string mensagem;  // content of the SOAP body element
    std::string clienteCN; // subject CN of the client certificate
    bool schemaValido = false;
    std::string erroSchema;
    bool assinado = false;         // the message carries a Signature
    bool assinaturaValida = false; // checked with xmlsec1 against the test CA
};

class SefazStandIn {
public:
    // clienteCaPem: the CA a client certificate must chain to.
    explicit SefazStandIn(const std::filesystem::path& clienteCaPem);
    ~SefazStandIn();
    SefazStandIn(const SefazStandIn&) = delete;
    SefazStandIn& operator=(const SefazStandIn&) = delete;

    int porta() const;
    // "https://127.0.0.1:<port>/ws/" + servico.
    std::string url(const std::string& servico) const;
    // PEM of the server's own CA, for the client's CA bundle.
    const std::filesystem::path& caServidorPem() const;
    // A services text with every NF-e and NFC-e section of the 27 states and
    // the virtual authorities pointing to this server.
    std::string textoServicos() const;

    void falhar(const std::string& servico, FalhaSefaz falha, int atrasoMs = 0, std::string corpo500 = {});
    void limparFalhas();
    // The next calls of a service, in order, each taking one step. A call
    // whose address carries "?acao=derrubar" (processed, then the connection
    // dropped unanswered) or "?acao=sem_protocolo" (104 without a protocol)
    // takes that step instead, so a client in another process scripts its
    // own calls through its services file.
    void programar(const std::string& servico, PassoSefaz passo);
    // Reads or changes what the stand-in remembers, under its lock.
    void comEstado(const std::function<void(EstadoSefaz&)>& f);
    std::vector<RequisicaoSefaz> recebidas() const;

    // xmlsec1 --verify of a signed message against the client CA.
    bool verificarAssinatura(const std::string& xml) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace qv::test
