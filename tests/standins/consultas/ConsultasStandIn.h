#pragma once

// The public postal-code and company-registry services on loopback: HTTPS
// with a CA of its own, "/ws/<cep>/json" and "/api/cnpj/v1/<cnpj>" answered
// from the tables it is given, every request recorded.

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qv::test {

struct RequisicaoConsulta {
    std::string caminho;
    std::string userAgent;
    std::string accept;
};

class ConsultasStandIn {
public:
    // `pasta` keeps the CA and the server's key.
    explicit ConsultasStandIn(const std::filesystem::path& pasta, int porta = 0);
    ~ConsultasStandIn();
    ConsultasStandIn(const ConsultasStandIn&) = delete;
    ConsultasStandIn& operator=(const ConsultasStandIn&) = delete;

    // "127.0.0.1:<port>", the host setting of both services.
    std::string host() const;
    const std::filesystem::path& caPem() const;

    // The JSON body a CEP's eight digits (or a CNPJ's fourteen) are answered
    // with; a code without one gets the services' "not found" answers.
    void cep(const std::string& digitos, std::string json);
    void cnpj(const std::string& digitos, std::string json);
    // Every answer waits this long first (a service that does not answer in time).
    void atraso(std::chrono::milliseconds espera);
    // Every answer has this status (0: the normal ones).
    void status(int s);
    // Tables from a JSON file {"cep": {"01001000": {...}}, "cnpj": {...}}.
    void carregar(const std::filesystem::path& arquivo);

    std::vector<RequisicaoConsulta> recebidas() const;

    // Serves until the process ends (the stand-in program).
    void esperar();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace qv::test
