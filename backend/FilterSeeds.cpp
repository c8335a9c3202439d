#include "backend/FilterSeeds.h"

#include "backend/BackendService.h"
#include "backend/FiscalSeeds.h"
#include "backend/JsonValues.h"
#include "backend/ReportSeeds.h"
#include "backend/Storage.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <set>

namespace qv::backend {
namespace {

// Every screen the programs put rights on: the side menu's entries with a
// permission name (the menu's caption as title) and the registrations the
// settings page opens.
constexpr SeededScreen kTelas[] = {
    {"Registro", "Registros"},
    {"Orcamento", "Orçamentos"},
    {"Produto", "Produtos"},
    {"Departamento", "Departamentos"},
    {"Empresa", "Empresas"},
    {"NotaFiscal", "Nota Fiscal"},
    {"Banco", "Bancos"},
    {"Vendedor", "Vendedor"},
    {"Transportadora", "Transportadora"},
    {"Usuario", "Usuários"},
    {"MinhaEmpresa", "Minha Empresa"},
    {"Configuracao", "Configurações"},
    // The auxiliary registrations of the settings page.
    {"TipoDocumento", "Tipos de Documento"},
    {"GrupoFechamento", "Grupos de Fechamento"},
    {"PlanoContas", "Plano de Contas"},
    {"PlanoContasContabil", "Plano de Contas Contábil"},
    {"FreteTipo", "Tipos de Frete"},
    {"TipoCliente", "Tipos de Empresa"},
    {"Intermediador", "Intermediadores"},
    {"Rota", "Rotas"},
    {"Cfop_SerieModelo", "Séries por CFOP"},
    {"ListaCompra", "Lista de Compras"},
    {"ProdutoSerie", "Estoque Série Produto"},
    {"Carrinho", "Carrinho"},
    // The fiscal registrations.
    {"Tributacao", "Tributação"},
    {"Cfop", "CFOP"},
    {"Ncm", "Ncm"},
    {"Cest", "Cest"},
    {"NaturezaReceita", "Natureza Receita"},
};

// Bar 1 holds the main searches (numeroFiltro 1), bar 2 the narrowing ones.
// "String" finds the text anywhere in the member, without regard to case;
// "Integer", "Radio", "Combo" and "Tabela" compare whole values; "DateTime"
// names the first and the last day ("inicio;fim").
const SeededFilter kFiltros[] = {
    {"Departamento", "Descrição", "String", "descricao", 1, "descricao"},
    {"Departamento", "Referência", "Integer", "id", 1, "referencia"},
    {"Departamento", "Departamento Pai", "String", "departamentoPai", 2, "departamentoPai"},
    {"Usuario", "Nome", "String", "nome", 1, "nome"},
    // Not "login": the programs read a user by its whole login with that name.
    {"Usuario", "Email", "String", "email", 1, "login"},
    {"Usuario", "Referência", "Integer", "id", 1, "referencia"},
    {"Usuario", "Data Cadastro", "DateTime", "dataCadastroI;dataCadastroF", 1, "dataCadastro"},
    {"Usuario", "Situação", "Combo", "status", 2, "status", "Ativo", "Inativo", "Ativo", "Inativo"},
    // The registrations of accounts, payment, freight and the small tables.
    {"Banco", "Descrição", "String", "descricao", 1, "descricao"},
    {"Banco", "Referência", "Integer", "id", 1, "referencia"},
    {"TipoDocumento", "Descrição", "String", "descricao", 1, "descricao"},
    {"TipoDocumento", "Referência", "Integer", "id", 1, "referencia"},
    {"GrupoFechamento", "Descrição", "String", "descricao", 1, "descricao"},
    {"GrupoFechamento", "Referência", "Integer", "id", 1, "referencia"},
    {"PlanoContas", "Descrição", "String", "descricao", 1, "descricao"},
    {"PlanoContas", "Referência", "Integer", "id", 1, "referencia"},
    {"PlanoContasContabil", "Descrição", "String", "descricao", 1, "descricao"},
    {"PlanoContasContabil", "Referência", "Integer", "id", 1, "referencia"},
    {"FreteTipo", "Descrição", "String", "descricao", 1, "descricao"},
    {"FreteTipo", "Referência", "Integer", "id", 1, "referencia"},
    {"TipoCliente", "Descrição", "String", "descricao", 1, "descricao"},
    {"TipoCliente", "Referência", "Integer", "id", 1, "referencia"},
    {"Intermediador", "Descrição", "String", "descricao", 1, "descricao"},
    {"Intermediador", "Referência", "Integer", "id", 1, "referencia"},
    {"Rota", "Descrição", "String", "descricao", 1, "descricao"},
    {"Rota", "Referência", "Integer", "id", 1, "referencia"},
    {"Cfop_SerieModelo", "Descrição", "String", "descricao", 1, "descricao"},
    {"Cfop_SerieModelo", "Referência", "Integer", "id", 1, "referencia"},
    {"Vendedor", "Nome", "String", "nome", 1, "nome"},
    {"Vendedor", "Referência", "Integer", "id", 1, "referencia"},
    {"Carrinho", "CPF/CNPJ", "String", "cpf_CNPJ", 1, "cpf_CNPJ"},
    {"Carrinho", "Descrição", "String", "descricao", 1, "descricao"},
    {"ListaCompra", "Produto", "Integer", "produto_Ref", 1, "produto_Ref"},
    {"ListaCompra", "Referência", "Integer", "id", 1, "referencia"},
    // Records and budgets: by party, description, reference and dates.
    {"Registro", "Razão Social", "String", "razaoempresa", 1, "empresa_Razao"},
    {"Registro", "Descrição", "String", "descricao", 1, "descricao"},
    {"Registro", "Referência", "Integer", "id", 1, "referencia"},
    {"Registro", "Data Cadastro", "DateTime", "dataCadastroI;dataCadastroF", 1, "dataCadastro"},
    {"Registro", "Vencimento", "DateTime", "datavenci;datavencf", 1, "vencimento"},
    {"Registro", "Executado", "Combo", "executado", 2, "executado", "Sim", "Não", "Sim", "Não"},
    {"Orcamento", "Razão Social", "String", "razaoempresa", 1, "empresa_Razao"},
    {"Orcamento", "Descrição", "String", "descricao", 1, "descricao"},
    {"Orcamento", "Referência", "Integer", "id", 1, "referencia"},
    {"Orcamento", "Data Cadastro", "DateTime", "dataCadastroI;dataCadastroF", 1, "dataCadastro"},
    // The fiscal registrations and their read-only tables.
    {"Tributacao", "Descrição", "String", "descricao", 1, "descricao"},
    {"Tributacao", "Referência", "Integer", "id", 1, "referencia"},
    {"Cfop", "Código", "String", "codigo", 1, "codigo"},
    {"Cfop", "Descrição", "String", "descricao", 1, "descricao"},
    {"Cfop", "Referência", "Integer", "id", 1, "referencia"},
    {"Ncm", "Ncm", "String", "ncm", 1, "codigo"},
    {"Ncm", "Descrição", "String", "descricao", 1, "descricao"},
    {"Cest", "Cest", "String", "cest", 1, "codigo"},
    {"Cest", "Ncm", "String", "ncm", 1, "ncm"},
    {"Cest", "Descrição", "String", "descricao", 1, "descricao"},
    {"NaturezaReceita", "Código", "String", "codigo", 1, "codigo"},
    {"NaturezaReceita", "CST", "String", "cst", 1, "cst"},
    {"NaturezaReceita", "Descrição", "String", "descricao", 1, "descricao"},
    {"Produto", "Descrição", "String", "descricao", 1, "descricao"},
    {"Produto", "Código Barras", "String", "codigobarras", 1, "codigoBarras"},
    {"Produto", "Referência", "Integer", "id", 1, "referencia"},
    // The serial stock list opens on the serials of one product.
    {"ProdutoSerie", "Produto", "Integer", "produto", 1, "produto_Ref"},
    // Parties, carriers and the municipality list.
    // The list opens in the order the parties were registered.
    {"Empresa", "Referência", "Integer", "id", 1, "referencia"},
    {"Empresa", "Razão Social", "String", "razao", 1, "razaoSocial"},
    {"Empresa", "Nome Fantasia", "String", "nome", 1, "nomeFantasia"},
    {"Empresa", "CNPJ", "String", "cnpjbusca", 1, "cnpj"},
    {"Empresa", "CPF", "String", "cpfbusca", 1, "cpf"},
    {"Empresa", "Tipo", "String", "tipo", 2, "tipo"},
    {"Empresa", "Situação", "Combo", "status", 2, "status", "Ativo", "Inativo", "Ativo", "Inativo"},
    {"Transportadora", "Razão Social", "String", "razao", 1, "razaoSocial"},
    {"Transportadora", "Referência", "Integer", "id", 1, "referencia"},
    {"Municipio", "Código", "Integer", "id", 1, "referencia"},
    {"Municipio", "Nome", "String", "nomeMunicipio", 1, "nomeMunicipio"},
};

std::string textOf(const Json& doc, std::string_view member)
{
    const Json* v = findMember(doc, member);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

std::vector<Json> liveDocuments(CompanyStore& store, const EntityDescriptor& entity)
{
    EntityQuery q;
    q.excludeDeleted = true;
    std::vector<Json> docs;
    for (const auto& row : store.query(entity, q))
        docs.push_back(Json::parse(row.document, nullptr, false));
    return docs;
}

} // namespace

int seedCompany(BackendService& service, CompanyStore& store)
{
    int added = 0;
    const DateTime now = service.now();
    if (const EntityDescriptor* telas = service.registry().byResource("PermissaoFormulario")) {
        std::set<std::string> have;
        for (const Json& doc : liveDocuments(store, *telas))
            have.insert(text::asciiLower(textOf(doc, "nome")));
        for (const SeededScreen& t : kTelas) {
            if (have.count(text::asciiLower(t.nome)))
                continue;
            Json doc = {{"nome", t.nome}, {"titulo", t.titulo}, {"ultimaAlteracao", isoDateTime(now)}};
            store.insert(*telas, documentFrom(*telas, doc).dump(), 0, {}, now);
            ++added;
        }
    }
    if (const EntityDescriptor* filtro = service.registry().byTable("Filtro")) {
        std::set<std::string> have;
        for (const Json& doc : liveDocuments(store, *filtro))
            if (memberInt(doc, "relatorio_Ref") <= 0) // a report's own filter is not a list's
                have.insert(text::asciiLower(textOf(doc, "tabela")) + "\n" + textOf(doc, "descricao"));
        for (const SeededFilter& s : kFiltros) {
            if (have.count(text::asciiLower(s.tabela) + "\n" + s.descricao))
                continue;
            Json doc = {{"tabela", s.tabela},         {"descricao", s.descricao},
                        {"tipo", s.tipo},             {"filtroServidor", s.filtroServidor},
                        {"texto1", s.texto1},         {"texto2", s.texto2},
                        {"filtro1", s.filtro1},       {"filtro2", s.filtro2},
                        {"numeroFiltro", s.numeroFiltro}, {"funcao", ""},
                        {"campoTabela", s.campoTabela}, {"funcaoOpcoes", ""},
                        {"padraoFiltro", s.padraoFiltro}};
            store.insert(*filtro, doc.dump(), 0, {}, now);
            ++added;
        }
    }
    added += seedFiscalTables(service, store);
    return added + seedReports(service, store);
}

} // namespace qv::backend
