#pragma once

// Crash tests' children are stations of their own: each start logs in
// again (a new session) against the stand-in back end of the parent, with
// the user folder that keeps the station's device token and references.

#include "data/connection/TDmPrincipal.h"
#include "tests/data/connection/AmbienteTeste.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace qv {
class TClassRegistroCompleto;
namespace test {
class SefazStandIn;
}
} // namespace qv

namespace qv::nfce::teste {

// What a parent tells its children about the back end and the login:
// "adm", "rel", "int", "cnf" hosts, "usuarioServico", "tokenServico",
// "caBackEnd", "login", "senha", "usuarioRef".
using ConexaoFilho = nlohmann::json;

// A start of the station whose user folder is `pastaUsuario`: logged in and
// published as the current login. Fails the test when the login is refused.
struct EstacaoFilho {
    std::shared_ptr<TDmPrincipal> principal;
    std::unique_ptr<test::AmbienteDados> dados;
};
void EntrarEstacao(const ConexaoFilho& c, const std::filesystem::path& pastaUsuario, EstacaoFilho& estacao);

std::string LerArquivoFilho(const std::filesystem::path& p);
void EscreverArquivoFilho(const std::filesystem::path& p, const std::string& texto);
// An integer environment variable (0 when unset).
int InteiroAmbiente(const char* nome);

// After a crash test: the back end's NFC-e headers against what SEFAZ holds.
// Every header must be authorised and recorded with its own number, every
// number below the next one the back end gives used exactly once (a
// document or a voiding), every document SEFAZ authorised recorded, and
// each sale (records whose description starts with "KILL-") saved once.
struct BalancoVendas {
    int numeros = 0, semDocumento = 0, usadosDuasVezes = 0, pulados = 0, naoRegistrados = 0,
        vendasRepetidas = 0;
    std::map<std::string, int> vendasPorDescricao;
    // The authorised sale of each description: its record rows' card NSUs.
    std::map<std::string, std::vector<std::string>> nsusPorDescricao;
};
// `sonda`: a sale to save once more, for the next number. Adds a test
// failure for each fault found.
BalancoVendas Balanco(test::SefazStandIn& sefaz, TClassRegistroCompleto& sonda, TDmPrincipal& principal,
                      int refCliente);

} // namespace qv::nfce::teste
