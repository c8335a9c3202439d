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
    // The registrations of accounts, payment, freight and the small tables.
    {"Banco", "Descrição", "String", "descricao", 1},
    {"Banco", "Referência", "Integer", "id", 1},
    {"TipoDocumento", "Descrição", "String", "descricao", 1},
    {"TipoDocumento", "Referência", "Integer", "id", 1},
    {"GrupoFechamento", "Descrição", "String", "descricao", 1},
    {"GrupoFechamento", "Referência", "Integer", "id", 1},
    {"PlanoContas", "Descrição", "String", "descricao", 1},
    {"PlanoContas", "Referência", "Integer", "id", 1},
    {"PlanoContasContabil", "Descrição", "String", "descricao", 1},
    {"PlanoContasContabil", "Referência", "Integer", "id", 1},
    {"FreteTipo", "Descrição", "String", "descricao", 1},
    {"FreteTipo", "Referência", "Integer", "id", 1},
    {"TipoCliente", "Descrição", "String", "descricao", 1},
    {"TipoCliente", "Referência", "Integer", "id", 1},
    {"Intermediador", "Descrição", "String", "descricao", 1},
    {"Intermediador", "Referência", "Integer", "id", 1},
    {"Rota", "Descrição", "String", "descricao", 1},
    {"Rota", "Referência", "Integer", "id", 1},
    {"Cfop_SerieModelo", "Descrição", "String", "descricao", 1},
    {"Cfop_SerieModelo", "Referência", "Integer", "id", 1},
    {"Vendedor", "Nome", "String", "nome", 1},
    {"Vendedor", "Referência", "Integer", "id", 1},
    {"Carrinho", "CPF/CNPJ", "String", "cpf_CNPJ", 1},
    {"Carrinho", "Descrição", "String", "descricao", 1},
    {"ListaCompra", "Produto", "Integer", "produto_Ref", 1},
    {"ListaCompra", "Referência", "Integer", "id", 1},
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
        store.insert(*filtro, doc.dump(), 0, 0, now);
    }
}

} // namespace qv::backend
