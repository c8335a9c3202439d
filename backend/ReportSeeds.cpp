#include "backend/ReportSeeds.h"

#include "backend/BackendService.h"
#include "backend/JsonValues.h"
#include "backend/Storage.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <map>
#include <set>

namespace qv::backend {
namespace {

struct SeededReport {
    const char* arquivo;
    const char* descricao;
    const char* subSessao;
    const char* tabelasFiltro;
};

// Listings over the registrations the chooser can filter; the third names
// three tables, of which the chooser uses two.
constexpr SeededReport kRelatorios[] = {
    {"relListagemBanco", "Listagem de Bancos", "Cadastros", "Banco B"},
    {"relListagemUsuario", "Listagem de Usuários", "Cadastros", "Usuario U"},
    {"relDepartamentoVendedor", "Departamentos e Vendedores", "Gestão", "Departamento D&Vendedor V&Banco B"},
    {"relProdutoSituacao", "Produtos por Situação", "Preços e Estoque", "Produto P"},
    {"relTipoDocumento", "Tipos de Documento", "Finanças", "TipoDocumento T"},
};

struct SeededReportFilter {
    const char* relatorio; // the report's file name
    const char* tabela;
    const char* descricao;
    const char* tipo;
    int numeroFiltro;
    const char* campoTabela;
    const char* texto1 = "";
    const char* texto2 = "";
    const char* filtro1 = "";
    const char* filtro2 = "";
    const char* padraoFiltro = "";
};

// The product report's own filters; the other reports use the lists'.
const SeededReportFilter kFiltrosRelatorio[] = {
    {"relProdutoSituacao", "Produto", "Descrição", "String", 1, "descricao"},
    {"relProdutoSituacao", "Produto", "Referência", "Integer", 1, "referencia"},
    {"relProdutoSituacao", "Produto", "Data Cadastro", "DateTime", 1, "dataCadastro"},
    {"relProdutoSituacao", "Produto", "Situação", "Radio", 2, "status", "Ativo", "Inativo", "Ativo", "Inativo", "Ativo"},
    {"relProdutoSituacao", "Produto", "Tipo", "Combo", 2, "tipoProduto", "Produto", "Serviço", "P", "S"},
};

std::vector<Json> liveDocuments(CompanyStore& store, const EntityDescriptor& entity)
{
    EntityQuery q;
    q.excludeDeleted = true;
    std::vector<Json> docs;
    for (const auto& row : store.query(entity, q)) {
        Json d = Json::parse(row.document, nullptr, false);
        d["referencia"] = row.referencia;
        docs.push_back(std::move(d));
    }
    return docs;
}

std::string textOf(const Json& doc, std::string_view member)
{
    const Json* v = findMember(doc, member);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

} // namespace

int seedReports(BackendService& service, CompanyStore& store)
{
    int added = 0;
    std::map<std::string, std::int64_t> referencias; // by file name
    const DateTime now = service.now();
    if (const EntityDescriptor* rel = service.registry().byTable("Relatorio")) {
        for (const Json& d : liveDocuments(store, *rel))
            referencias[textOf(d, "arqRelatorio")] = memberInt(d, "referencia");
        for (const SeededReport& r : kRelatorios) {
            if (referencias.count(r.arquivo))
                continue;
            Json doc = {{"status", "Ativo"},
                        {"subSessao", r.subSessao},
                        {"descricao", r.descricao},
                        {"arqRelatorio", r.arquivo},
                        {"posicao", ""},
                        {"tabelasFiltro", r.tabelasFiltro},
                        {"sessao", "Relatorio"},
                        {"versaoIni", 0},
                        {"versaoFin", 0},
                        {"personalizado", false},
                        {"dataCadastro", isoDateTime(now)},
                        {"ultimaAlteracao", isoDateTime(now)}};
            referencias[r.arquivo] = store.insert(*rel, documentFrom(*rel, doc).dump(), 0, {}, now).referencia;
            ++added;
        }
    }
    if (const EntityDescriptor* filtro = service.registry().byTable("Filtro")) {
        std::set<std::string> have;
        for (const Json& d : liveDocuments(store, *filtro))
            have.insert(std::to_string(memberInt(d, "relatorio_Ref")) + "\n" + text::asciiLower(textOf(d, "tabela")) +
                        "\n" + textOf(d, "descricao"));
        for (const SeededReportFilter& s : kFiltrosRelatorio) {
            const std::int64_t relatorio = referencias.count(s.relatorio) ? referencias[s.relatorio] : 0;
            if (relatorio <= 0 || have.count(std::to_string(relatorio) + "\n" + text::asciiLower(s.tabela) + "\n" + s.descricao))
                continue;
            Json doc = {{"tabela", s.tabela},         {"descricao", s.descricao},
                        {"tipo", s.tipo},             {"filtroServidor", ""},
                        {"texto1", s.texto1},         {"texto2", s.texto2},
                        {"filtro1", s.filtro1},       {"filtro2", s.filtro2},
                        {"numeroFiltro", s.numeroFiltro}, {"funcao", ""},
                        {"campoTabela", s.campoTabela}, {"funcaoOpcoes", ""},
                        {"padraoFiltro", s.padraoFiltro}, {"relatorio_Ref", relatorio}};
            store.insert(*filtro, doc.dump(), 0, {}, now);
            ++added;
        }
    }
    return added;
}

} // namespace qv::backend
