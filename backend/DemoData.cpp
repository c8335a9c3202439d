#include "backend/DemoData.h"

#include "backend/BackendService.h"
#include "backend/JsonValues.h"
#include "backend/Storage.h"

#include <nlohmann/json.hpp>

namespace qv::backend {
namespace {

bool hasRows(CompanyStore& store, const EntityDescriptor& entity)
{
    EntityQuery q;
    q.excludeDeleted = true;
    q.pageSize = 1;
    q.page = 1;
    return !store.query(entity, q).empty();
}

std::int64_t add(CompanyStore& store, const EntityDescriptor& entity, Json doc, DateTime now)
{
    doc["dataCadastro"] = isoDateTime(now);
    doc["ultimaAlteracao"] = isoDateTime(now);
    return store.insert(entity, documentFrom(entity, doc).dump(), 0, {}, now).referencia;
}

} // namespace

int seedDemoData(BackendService& service, CompanyStore& store)
{
    const auto& r = service.registry();
    const EntityDescriptor* empresa = r.byTable("empresa");
    const EntityDescriptor* produto = r.byTable("produto");
    const EntityDescriptor* tipo = r.byTable("tipodocumento");
    const EntityDescriptor* banco = r.byTable("banco");
    if (!empresa || !produto || !tipo || !banco)
        return 0;
    // Only a demo company nobody has filled yet.
    if (hasRows(store, *empresa) || hasRows(store, *produto))
        return 0;
    const DateTime now = service.now();
    int added = 0;
    const std::int64_t caixa = add(store, *banco, {{"descricao", "Caixa da Loja"}, {"status", "Ativo"}}, now);
    ++added;
    const char* const tipos[] = {"01 - Dinheiro", "03 - Cartão de Crédito", "15 - Boleto Bancário"};
    for (const char* d : tipos) {
        add(store, *tipo, {{"descricao", d}, {"status", "Ativo"}, {"banco_Ref", caixa}}, now);
        ++added;
    }
    struct Parte {
        const char* razao;
        const char* fantasia;
        double limite;
    };
    const Parte partes[] = {
        {"Maria Aparecida Souza", "Maria", 0},
        {"Mercearia Boa Vista Ltda", "Mercearia Boa Vista", 5000},
        {"João Carlos Pereira", "João", 300},
    };
    for (const Parte& p : partes) {
        add(store, *empresa,
            {{"razaoSocial", p.razao}, {"nomeFantasia", p.fantasia}, {"status", "Ativo"}, {"limiteCredito", p.limite}},
            now);
        ++added;
    }
    struct Item {
        const char* descricao;
        const char* unidade;
        double venda;
        double custo;
    };
    const Item itens[] = {
        {"Arroz Tipo 1 5kg", "UN", 25.90, 19.80},     {"Feijão Carioca 1kg", "UN", 8.49, 6.10},
        {"Óleo de Soja 900ml", "UN", 7.35, 5.40},     {"Café Torrado e Moído 500g", "UN", 18.90, 13.20},
        {"Açúcar Cristal 2kg", "UN", 9.99, 7.05},     {"Leite Integral 1L", "UN", 5.49, 4.10},
        {"Farinha de Trigo 1kg", "UN", 6.29, 4.35},   {"Macarrão Espaguete 500g", "UN", 4.79, 3.10},
    };
    for (const Item& i : itens) {
        add(store, *produto,
            {{"descricao", i.descricao}, {"unidade", i.unidade}, {"venda", i.venda}, {"custo", i.custo},
             {"status", "Ativo"}},
            now);
        ++added;
    }
    return added;
}

} // namespace qv::backend
