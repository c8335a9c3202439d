#include "backend/EntityDescriptor.h"

#include "data/catalog/CatalogFieldType.h"
#include "data/catalog/DefBancoDados.h"

namespace qv::backend {
namespace {

// Resource names of the entity modules that differ from their table's name.
const std::pair<const char*, int> kResourceTables[] = {
    {"Configuracao", 5},      {"Cliente", 7},           {"Endereco", 8},
    {"ProdutoSerie", 61},     {"CfopSMN", 4},           {"Veiculo", 25},
    {"OrcamentoItem", 108},   {"ReceitaItem", 37},      {"DesmembramentoItem", 35},
    {"Vendas", 78},           {"VendasLog", 79},        {"NotaFiscalRefProdCli", 14},
    {"PermissaoUsuario", 15}, {"ProdutoImagens", 45},   {"dashboard", 85},
    {"GerarRelatorio", 81},
    // Master/detail writes delete their master; summaries read the master's table.
    {"ClienteCompleto", 7},   {"TransportadoraCompleto", 24}, {"OrcamentoCompleto", 107},
    {"ReceitaCompleto", 36},  {"DesmembramentoCompleto", 34}, {"ClienteResumo", 7},
    {"ProdutoResumo", 17},    {"ProdutoRef", 17},              {"CartaCorrecaoStatus", 68},
};

EntityDescriptor fromCatalog(const DefTabela& table)
{
    EntityDescriptor e;
    e.tableId = table.DefDbTabela;
    e.table = std::string(table.NomeTabela);
    for (const auto& campo : DefBancoDados(table.DefDbTabela).ListaCampos()) {
        auto type = parseCatalogFieldType(campo.TipoCampo);
        if (!type || !hasStoredColumn(*type))
            continue;
        e.fields.push_back({campo.nomeDataset(), fieldTypeFromName(campo.TipoCampo), campo.TamanhoDado});
    }
    return e;
}

} // namespace

EntityRegistry builtinEntities()
{
    EntityRegistry registry;
    for (const auto& table : DefBancoDados::ListaTabelas())
        registry.add(fromCatalog(table));
    for (const auto& [resource, id] : kResourceTables)
        if (const auto* t = DefBancoDados::tabela(id))
            registry.alias(resource, t->NomeTabela);

    // The search-bar definitions (the fields of the screens' filter table)
    // and their option lists live on the server only.
    registry.add({0, "Filtro", {{"referencia", FieldType::Integer, 0}, {"tabela", FieldType::String, 50},
                                {"descricao", FieldType::String, 100}, {"tipo", FieldType::String, 20},
                                {"filtroServidor", FieldType::String, 200}, {"texto1", FieldType::String, 10},
                                {"texto2", FieldType::String, 10}, {"filtro1", FieldType::String, 10},
                                {"filtro2", FieldType::String, 10}, {"numeroFiltro", FieldType::Integer, 0},
                                {"funcao", FieldType::String, 50}, {"campoTabela", FieldType::String, 30},
                                {"funcaoOpcoes", FieldType::String, 50}, {"padraoFiltro", FieldType::String, 50},
                                // set on the filters that only one report uses
                                {"relatorio_Ref", FieldType::Integer, 0}}});
    // The NF-e other companies issued to this one, whole, as the national
    // distribution delivered them; read by key, written only by the fiscal service.
    registry.add({0, "RepositorioXMLEntrada", {{"referencia", FieldType::Integer, 0},
                                               {"dataCadastro", FieldType::DateTime, 0},
                                               {"chave", FieldType::String, 50},
                                               {"nsu", FieldType::String, 20},
                                               {"xml", FieldType::Memo, 0}}});
    registry.add({0, "OpcaoFiltro", {{"referencia", FieldType::Integer, 0}, {"funcao", FieldType::String, 50},
                                     {"restricao", FieldType::String, 100}, {"opcao", FieldType::String, 50}}});
    return registry;
}

} // namespace qv::backend
