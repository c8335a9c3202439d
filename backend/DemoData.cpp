#include "backend/DemoData.h"

#include "backend/BackendService.h"
#include "backend/JsonValues.h"
#include "backend/Storage.h"

#include <nlohmann/json.hpp>

#include <vector>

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
    if (!empresa || !produto)
        return 0;
    int added = 0;
    // The support screen's list of training material.
    if (const EntityDescriptor* material = r.byTable("MaterialSuporte"); material && !hasRows(store, *material)) {
        const char* linhas[][4] = {
            {"Primeiros passos", "Cadastro de produtos", "Como cadastrar um produto com seus dados fiscais.",
             "https://www.quorvel.com.br/treinamento/produtos"},
            {"Primeiros passos", "Registro de vendas", "Do pedido ao recebimento: vendas, parcelas e baixas.",
             "https://www.quorvel.com.br/treinamento/vendas"},
            {"Suporte", "Certificado digital", "Como enviar o certificado A1 da empresa em Minha Empresa.",
             "https://www.quorvel.com.br/suporte/certificado"},
        };
        for (const auto& l : linhas) {
            add(store, *material, {{"grupo", l[0]}, {"titulo", l[1]}, {"descricao", l[2]}, {"link", l[3]}}, service.now());
            ++added;
        }
    }
    // Only a demo company nobody has filled yet.
    if (hasRows(store, *empresa) || hasRows(store, *produto))
        return added;
    const DateTime now = service.now();
    // Payment types and products come with the point-of-sale demo.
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
    std::vector<std::int64_t> clientes;
    for (const Parte& p : partes) {
        clientes.push_back(add(store, *empresa,
                               {{"razaoSocial", p.razao}, {"nomeFantasia", p.fantasia}, {"status", "Ativo"},
                                {"tipo", "Cliente"}, {"limiteCredito", p.limite}},
                               now));
        ++added;
    }
    // A few records of this month, so the start page's dashboard has figures:
    // two sales (one paid at once, one in two installments), a receivable and
    // a payable still open.
    const EntityDescriptor* registro = r.byTable("registro");
    if (!registro)
        return added;
    struct Parcela {
        int dias; // due in
        double valor;
        bool pago;
    };
    struct Registro {
        const char* tipo;
        const char* modelo;
        std::size_t cliente;
        std::vector<Parcela> parcelas;
    };
    const Registro registros[] = {
        {"C", "IT", 0, {{0, 150, true}}},
        {"C", "IT", 1, {{2, 400, false}, {32, 400, false}}},
        {"C", "PR", 2, {{1, 250, false}}},
        {"D", "PR", 1, {{3, 600, false}}},
    };
    for (const Registro& g : registros) {
        std::int64_t grupo = 0;
        double total = 0;
        for (const Parcela& p : g.parcelas)
            total += p.valor;
        int numero = 0;
        for (const Parcela& p : g.parcelas) {
            Json d = {{"tipoRegistro", g.tipo},
                      {"modeloRegistro", g.modelo},
                      {"empresa_Ref", clientes[g.cliente]},
                      {"empresa_Razao", partes[g.cliente].razao},
                      {"numeroParcela", ++numero},
                      // Each installment row carries its own amount; the
                      // record's whole amount is the original value.
                      {"valor", p.valor},
                      {"valorTotal", p.valor},
                      {"valorOriginal", total},
                      {"executado", p.pago ? "Sim" : "Não"},
                      {"vencimento", isoDateTime(now.datePart().addDays(p.dias))},
                      {"parcela_Ref", grupo}};
            if (p.pago)
                d["pagamento"] = isoDateTime(now);
            const std::int64_t ref = add(store, *registro, d, now);
            // The installments of one record share the first one's reference.
            if (grupo == 0) {
                grupo = ref;
                store.update(*registro, ref, Json{{"parcela_Ref", grupo}}.dump(), now);
            }
            ++added;
        }
    }
    return added;
}

int seedDemoCustomerTypes(BackendService& service, CompanyStore& store)
{
    const EntityDescriptor* tipos = service.registry().byTable("tipocliente");
    // A party is saved under a type: without one the demo could not register any.
    if (!tipos || hasRows(store, *tipos))
        return 0;
    const DateTime now = service.now();
    int added = 0;
    for (const char* d : {"Cliente", "Fornecedor"}) {
        add(store, *tipos, {{"descricao", d}, {"status", "Ativo"}}, now);
        ++added;
    }
    return added;
}

int seedDemoIntegrations(BackendService& service, CompanyStore& store)
{
    const EntityDescriptor* integracao = service.registry().byTable("Integracao");
    const EntityDescriptor* dados = service.registry().byTable("IntegracaoDados");
    if (!integracao || !dados || hasRows(store, *integracao))
        return 0;
    const DateTime now = service.now();
    struct Plataforma {
        const char* nome;
        std::vector<std::pair<const char*, const char*>> valores; // Variavel, Valor
        std::vector<const char*> funcoes;
    };
    const Plataforma plataformas[] = {
        {"IFOOD", {{"ClientId", "demo-ifood"}, {"ClientSecret", "demo"}, {"MerchantId", "1001"}, {"TempoPreparo", "20"}},
         {"", "", "Lojas", "INTEIRO"}},
        {"TRAY", {{"Usuario", "demo-tray"}, {"Senha", "demo"}, {"Categoria", "Lanches"}, {"PrazoEnvio", "3"}},
         {"", "", "Categorias", "INTEIRO"}},
    };
    int added = 0;
    for (const Plataforma& p : plataformas) {
        const std::int64_t ref =
            store.insert(*integracao,
                         documentFrom(*integracao, {{"nome", p.nome}, {"tipo", "MarketPlace"}, {"status", "Ativo"}})
                             .dump(),
                         0, {}, now)
                .referencia;
        ++added;
        for (std::size_t i = 0; i < p.valores.size(); ++i) {
            store.insert(*dados,
                         documentFrom(*dados, {{"integracao_Ref", ref},
                                               {"variavel", p.valores[i].first},
                                               {"valor", p.valores[i].second},
                                               {"funcao", p.funcoes[i]},
                                               {"status", "Ativo"}})
                             .dump(),
                         0, {}, now);
            ++added;
        }
    }
    return added;
}

} // namespace qv::backend
