#include "backend/JsonValues.h"
#include "backend/Resources.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

namespace qv::backend::resources {
namespace {

using Step = ProcessStep;

// Starts a job as a Processo row whose Percentual the runner advances. A job
// of the same kind still running for the company is answered again instead
// of starting a second one, so a retried request does not run it twice.
Reply startJob(BackendService& service, Call& call, const std::string& descricao, int steps, Step step,
               std::string conclusao)
{
    const EntityDescriptor* processo = service.registry().byTable("Processo");
    if (!processo)
        return Reply::readRefusal(500, "Tabela de processos ausente");
    std::int64_t company = call.principal.session.refCliente;
    auto& store = service.stores().open(company);

    EntityQuery running;
    running.excludeDeleted = true;
    running.conditions.push_back({"descricao", false, 0, descricao});
    for (const auto& row : store.query(*processo, running)) {
        auto doc = Json::parse(row.document);
        if (doc.value("percentual", 0) < 100)
            return Reply::data(Json::array({replyRow(*processo, row.referencia, doc)}).dump());
    }

    Json doc = {{"descricao", descricao}, {"conteudo", ""}, {"percentual", 0}};
    auto ref = store.insert(*processo, doc.dump(), 0, retryOwner(call), service.now()).referencia;
    runProcess(service, company, ref, steps, std::move(step), std::move(conclusao));
    return Reply::data(Json::array({replyRow(*processo, ref, doc)}).dump());
}

} // namespace

// Advances the Processo row `ref` of the company step by step; a step that
// throws ends it with "ERRO " and the reason.
void runProcess(BackendService& service, std::int64_t company, std::int64_t ref, int steps, ProcessStep step,
                std::string conclusao)
{
    const EntityDescriptor* processo = service.registry().byTable("Processo");
    int pace = service.settings().jobStepMs;
    service.jobs().submit([&service, processo, company, ref, steps, step, conclusao, pace](const JobRunner::Pause& pause) {
        auto& s = service.stores().open(company);
        for (int i = 0; i < steps; ++i) {
            if (!pause(pace))
                return;
            std::string conteudo;
            try {
                step(s, i);
            } catch (const std::exception& e) {
                s.update(*processo, ref, Json{{"conteudo", "ERRO " + std::string(e.what())}, {"percentual", 100}}.dump(),
                         service.now());
                return;
            }
            int pct = (i + 1) * 100 / steps;
            Json change = {{"percentual", pct}};
            if (pct == 100)
                change["conteudo"] = conclusao;
            s.update(*processo, ref, change.dump(), service.now());
        }
    });
}

// Brings the company's database up to the tables this server knows.
Reply startTableUpdate(BackendService& service, Call& call)
{
    return startJob(service, call, "Atualização de tabelas", 10, [&service](CompanyStore& store, int i) {
        EntityQuery none;
        none.id = 0;
        const char* names[] = {"produto", "usuario", "config", "Log", "Processo", "MaterialSuporte", "Filtro",
                               "OpcaoFiltro"};
        if (i < static_cast<int>(std::size(names)))
            if (const auto* e = service.registry().byTable(names[i]))
                store.query(*e, none);
    }, "Tabelas atualizadas");
}

Reply startStockRecalculation(BackendService& service, Call& call)
{
    return startJob(service, call, "Recálculo de estoque", 10, [](CompanyStore&, int) {}, "Estoque recalculado");
}

} // namespace qv::backend::resources
