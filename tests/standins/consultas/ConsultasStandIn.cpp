#include "tests/standins/consultas/ConsultasStandIn.h"

#include "backend/TlsMaterial.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace qv::test {

struct ConsultasStandIn::Impl {
    backend::TlsFiles tls;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread listener;
    int porta = 0;
    mutable std::mutex m;
    std::map<std::string, std::string> ceps, cnpjs;
    std::chrono::milliseconds espera{0};
    int status = 0;
    std::vector<RequisicaoConsulta> log;

    void responder(const httplib::Request& req, httplib::Response& res, bool cep) {
        std::chrono::milliseconds e;
        int s;
        std::string corpo;
        bool achou = false;
        {
            std::lock_guard g(m);
            log.push_back({req.path, req.get_header_value("User-Agent"), req.get_header_value("Accept")});
            e = espera;
            s = status;
            const std::string codigo = req.matches[1];
            const auto& tabela = cep ? ceps : cnpjs;
            if (auto it = tabela.find(codigo); it != tabela.end()) {
                corpo = it->second;
                achou = true;
            }
        }
        if (e.count() > 0)
            std::this_thread::sleep_for(e);
        if (!achou) {
            // The CEP service answers an unknown code with 200 and an error
            // flag; the registry with 404.
            if (cep) {
                corpo = R"({"erro": true})";
            } else {
                corpo = R"({"message": "CNPJ não encontrado"})";
                s = s == 0 ? 404 : s;
            }
        }
        res.status = s == 0 ? 200 : s;
        res.set_content(corpo, "application/json; charset=utf-8");
    }
};

ConsultasStandIn::ConsultasStandIn(const std::filesystem::path& pasta, int porta) : d_(std::make_unique<Impl>()) {
    d_->tls = backend::ensureTlsMaterial(pasta, {"127.0.0.1", "localhost"});
    d_->server = std::make_unique<httplib::SSLServer>(d_->tls.serverCertificate.c_str(), d_->tls.serverKey.c_str());
    if (!d_->server->is_valid())
        throw std::runtime_error("stand-in das consultas: servidor TLS");
    d_->server->Get(R"(/ws/([0-9]{8})/json/?)",
                    [this](const httplib::Request& q, httplib::Response& r) { d_->responder(q, r, true); });
    d_->server->Get(R"(/api/cnpj/v1/([0-9]{14}))",
                    [this](const httplib::Request& q, httplib::Response& r) { d_->responder(q, r, false); });
    if (porta > 0) {
        if (!d_->server->bind_to_port("127.0.0.1", porta))
            throw std::runtime_error("stand-in das consultas: porta " + std::to_string(porta) + " em uso");
        d_->porta = porta;
    } else {
        d_->porta = d_->server->bind_to_any_port("127.0.0.1");
    }
    d_->listener = std::thread([this] { d_->server->listen_after_bind(); });
    while (!d_->server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ConsultasStandIn::~ConsultasStandIn() {
    d_->server->stop();
    if (d_->listener.joinable())
        d_->listener.join();
}

std::string ConsultasStandIn::host() const {
    return "127.0.0.1:" + std::to_string(d_->porta);
}

const std::filesystem::path& ConsultasStandIn::caPem() const {
    return d_->tls.caCertificate;
}

void ConsultasStandIn::cep(const std::string& digitos, std::string json) {
    std::lock_guard g(d_->m);
    d_->ceps[digitos] = std::move(json);
}

void ConsultasStandIn::cnpj(const std::string& digitos, std::string json) {
    std::lock_guard g(d_->m);
    d_->cnpjs[digitos] = std::move(json);
}

void ConsultasStandIn::atraso(std::chrono::milliseconds espera) {
    std::lock_guard g(d_->m);
    d_->espera = espera;
}

void ConsultasStandIn::status(int s) {
    std::lock_guard g(d_->m);
    d_->status = s;
}

void ConsultasStandIn::carregar(const std::filesystem::path& arquivo) {
    std::ifstream in(arquivo);
    const auto j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object())
        throw std::runtime_error("stand-in das consultas: " + arquivo.string() + " não é um objeto JSON");
    for (const char* tabela : {"cep", "cnpj"})
        if (auto it = j.find(tabela); it != j.end() && it->is_object())
            for (auto e = it->begin(); e != it->end(); ++e)
                (std::string(tabela) == "cep" ? d_->ceps : d_->cnpjs)[e.key()] = e.value().dump();
}

std::vector<RequisicaoConsulta> ConsultasStandIn::recebidas() const {
    std::lock_guard g(d_->m);
    return d_->log;
}

void ConsultasStandIn::esperar() {
    if (d_->listener.joinable())
        d_->listener.join();
}

} // namespace qv::test
