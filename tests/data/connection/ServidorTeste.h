#pragma once

#include "backend/BackendService.h"
#include "backend/HttpServer.h"
#include "backend/RequestLog.h"
#include "backend/TlsMaterial.h"
#include "tests/data/connection/AmbienteTeste.h"
#include "tests/data/connection/TransportesTeste.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace qv::test {

// The login state of one logged-in user, to publish as the current one.
struct Sessao {
    std::string login;
    std::string token;
    int refCliente = 0;
    int referenciaLogin = 0;
    int usuarioRef = 0;
    std::string tokenEquipamento; // the station's device token
    void publicar() const;
};

// A stand-in back end on loopback ports (test mode, its own test CA), one
// company whose administrator is "ana@loja.com.br" / "segredo1", and a
// TDmPrincipal that reaches it over HTTPS through a recording transport.
class ServidorTeste : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The Token query with the typed password, then the user row. A station
    // presents the device token it was given before (empty: a new station).
    Sessao entrar(const std::string& login, const std::string& senha,
                  const std::string& tokenEquipamento = {});
    // A second user of the company, created by the administrator.
    void criarUsuario(const Sessao& admin, const std::string& login, const std::string& senha);
    // Inserts products without the client, straight into the service.
    void inserirProdutos(const Sessao& s, int quantidade);
    // Stops the back end and starts it again on the same data folder (new
    // ports), then logs the administrator in again.
    void reiniciarServidor();
    // What a crash test's children need to log in as `s` with `senha`: the
    // four hosts, the service credential, the back end's CA (JSON text).
    std::string conexaoParaFilhos(const Sessao& s, const std::string& senha) const;
    // Arms a fault of the control resource ({"modo":…,"vezes":…,"recurso":…}).
    void armar(const std::string& faultJson);

    void ligarServidor();
    void conectar();

    TempDir dir;
    std::unique_ptr<backend::BackendService> service;
    std::unique_ptr<backend::RequestLog> log;
    std::unique_ptr<backend::HttpServer> server;
    backend::TlsFiles tls;
    std::shared_ptr<TransporteGravador> transporte;
    std::shared_ptr<TDmPrincipal> principal;
    std::unique_ptr<AmbienteDados> ambiente;
    Sessao ana;
};

} // namespace qv::test
