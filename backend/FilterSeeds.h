#pragma once

#include <string_view>

namespace qv::backend {

class BackendService;
class CompanyStore;

// What every company starts with: the screens that carry rights
// (PermissaoFormulario) and the search-bar definitions of every list
// (Filtro). Adds only what the company lacks, so it also completes a company
// made by an older version; returns how many rows it added.
int seedCompany(BackendService& service, CompanyStore& store);

// One seeded screen: its permission name and the title the rights list shows.
struct SeededScreen {
    const char* nome;
    const char* titulo;
};
// One seeded search field of a list.
struct SeededFilter {
    const char* tabela;
    const char* descricao;
    const char* tipo;
    const char* filtroServidor;
    int numeroFiltro;
    const char* campoTabela; // the member the back end compares
    const char* texto1 = "";
    const char* texto2 = "";
    const char* filtro1 = "";
    const char* filtro2 = "";
    const char* padraoFiltro = "";
};

} // namespace qv::backend
