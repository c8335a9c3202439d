#include "backend/FilterSeeds.h"

#include "backend/BackendService.h"
#include "backend/Storage.h"

#include <nlohmann/json.hpp>

namespace qv::backend {
namespace {

struct Semente {
    const char* tabela;
    const char* descricao;
    const char* tipo;
    const char* filtroServidor;
    int numeroFiltro;
};

// Bar 1 holds the main searches (numeroFiltro 1), bar 2 the narrowing ones.
constexpr Semente kSementes[] = {
    {"Departamento", "Descrição", "String", "descricao", 1},
    {"Departamento", "Referência", "Integer", "id", 1},
    {"Departamento", "Departamento Pai", "String", "departamentoPai", 2},
};

} // namespace

void seedFilterDefinitions(BackendService& service, CompanyStore& store)
{
    const EntityDescriptor* filtro = service.registry().byTable("Filtro");
    if (!filtro)
        return;
    const DateTime now = service.now();
    for (const Semente& s : kSementes) {
        nlohmann::json doc = {{"tabela", s.tabela},       {"descricao", s.descricao},
                              {"tipo", s.tipo},           {"filtroServidor", s.filtroServidor},
                              {"texto1", ""},             {"texto2", ""},
                              {"filtro1", ""},            {"filtro2", ""},
                              {"numeroFiltro", s.numeroFiltro}, {"funcao", ""},
                              {"campoTabela", ""},        {"funcaoOpcoes", ""},
                              {"padraoFiltro", ""}};
        store.insert(*filtro, doc.dump(), 0, {}, now);
    }
}

} // namespace qv::backend
