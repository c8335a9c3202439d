#include "backend/TaxRuleView.h"

#include "backend/BackendService.h"
#include "backend/JsonValues.h"
#include "backend/Storage.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <map>

namespace qv::backend {
namespace {

// The item members the header row takes from its state item.
const char* const kColunasItem[] = {
    "estado", "cst_Icms", "icms", "aliquota_Icms_Interna", "mva", "icms_St", "fcp", "fcp_St",
    "aliquotaAproveitamento", "cst_ICMS_Nao_Contribuinte", "icms_Nao_Contribuinte", "base_ST_Pauta",
    "valor_ST_Pauta", "reducaoBase", "aliquota_Fcp_Interna", "cBenef", "cBenef_Nao_Contribuinte", "diferimento",
};

std::string texto(const Json& d, const char* membro) {
    const Json* v = findMember(d, membro);
    return v && v->is_string() ? v->get<std::string>() : std::string();
}

std::string ufDaEmpresa(BackendService& service, CompanyStore& store) {
    const EntityDescriptor* e = service.registry().byTable("minhaempresa");
    if (e == nullptr)
        return {};
    EntityQuery q;
    q.excludeDeleted = true;
    for (const auto& r : store.query(*e, q))
        return text::upper(text::trim(texto(Json::parse(r.document, nullptr, false), "uf")));
    return {};
}

} // namespace

void applyTaxRuleView(BackendService& service, const Call& call, std::vector<StoredRow>& rows) {
    const EntityDescriptor* itens = service.registry().byTable("Tributacao_Item");
    if (itens == nullptr || rows.empty())
        return;
    auto& store = service.stores().open(call.principal.session.refCliente);
    auto pedido = call.path.filters.get("uf");
    if (pedido && text::trim(*pedido).empty())
        pedido.reset();
    const std::string uf = pedido ? text::upper(text::trim(*pedido)) : ufDaEmpresa(service, store);

    EntityQuery q;
    q.excludeDeleted = true;
    // Per rule: the item of the state asked for and the basic item.
    std::map<std::int64_t, Json> doEstado, basico;
    for (const auto& r : store.query(*itens, q)) {
        Json d = Json::parse(r.document, nullptr, false);
        const std::int64_t regra = memberInt(d, "tributacao_Ref");
        const bool doUf = !uf.empty() && text::upper(text::trim(texto(d, "estado"))) == uf;
        const bool ehBasico = text::trim(texto(d, "status")) == "Inativo";
        // An active item of the state wins over the basic item of the same state.
        if (doUf && (!doEstado.count(regra) || !ehBasico))
            doEstado[regra] = d;
        if (ehBasico && !basico.count(regra))
            basico[regra] = std::move(d);
    }
    std::vector<StoredRow> saida;
    for (auto& row : rows) {
        const Json* item = nullptr;
        if (auto it = doEstado.find(row.referencia); it != doEstado.end())
            item = &it->second;
        else if (!pedido)
            if (auto b = basico.find(row.referencia); b != basico.end())
                item = &b->second;
        if (item == nullptr) {
            if (!pedido)
                saida.push_back(std::move(row));
            continue;
        }
        Json d = Json::parse(row.document, nullptr, false);
        for (const char* c : kColunasItem) {
            const Json* v = findMember(*item, c);
            if (v == nullptr)
                continue;
            std::string nome = c;
            for (const auto& [k, _] : d.items())
                if (text::iequals(k, c))
                    nome = k;
            d[nome] = *v;
        }
        row.document = d.dump();
        saida.push_back(std::move(row));
    }
    rows = std::move(saida);
}

} // namespace qv::backend
