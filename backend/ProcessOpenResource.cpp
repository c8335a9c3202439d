#include "backend/EntityActions.h"
#include "backend/JsonValues.h"
#include "backend/Resources.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

namespace qv::backend::resources {

// Processo/novoProcesso=S opens an empty process row for a job the client
// then names in its request (a report); any other read is the plain table's.
Reply processRead(BackendService& service, Call& call) {
    const auto& processo = tableOf(service, "Processo");
    auto novo = call.path.filters.get("novoprocesso");
    if (!novo || !text::iequals(text::trim(*novo), "S"))
        return entity(service, call, processo);
    Json doc = {{"descricao", ""}, {"conteudo", ""}, {"percentual", 0}};
    auto& store = storeOf(service, call);
    const std::int64_t ref = store.insert(processo, doc.dump(), 0, retryOwner(call), service.now()).referencia;
    return Reply::data(Json::array({replyRow(processo, ref, doc)}).dump());
}

} // namespace qv::backend::resources
