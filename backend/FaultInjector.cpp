#include "backend/FaultInjector.h"

#include "platform/Text.h"

namespace qv::backend {

void FaultInjector::arm(Fault fault)
{
    std::lock_guard lock(mutex_);
    faults_.push_back(std::move(fault));
}

void FaultInjector::clear()
{
    std::lock_guard lock(mutex_);
    faults_.clear();
}

std::optional<FaultInjector::Mode> FaultInjector::modeFromName(std::string_view name)
{
    static const std::pair<std::string_view, Mode> names[] = {
        {"status500", Mode::Status500},         {"desconectar", Mode::Drop}, {"atraso", Mode::Delay},
        {"sendoAlterado", Mode::SendoAlterado}, {"erro", Mode::ErrorObject},
        {"perderResposta", Mode::DropAfterWork},
    };
    for (const auto& [n, m] : names)
        if (text::iequals(n, name))
            return m;
    return std::nullopt;
}

std::optional<Reply> FaultInjector::take(ServiceKind kind, std::string_view method, std::string_view resource)
{
    std::lock_guard lock(mutex_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (!it->service.empty() && !text::iequals(it->service, serviceKindName(kind)))
            continue;
        if (!it->method.empty() && !text::iequals(it->method, method))
            continue;
        if (!it->resourcePrefix.empty() &&
            !text::iequals(resource.substr(0, it->resourcePrefix.size()), it->resourcePrefix))
            continue;
        if (it->skip > 0) {
            --it->skip;
            continue;
        }
        Reply r;
        switch (it->mode) {
        case Mode::Status500:
            r = Reply::refusal(method, 500, "Falha simulada do servidor");
            break;
        case Mode::Drop:
            r.dropConnection = true;
            break;
        case Mode::DropAfterWork:
            r.dropConnection = true;
            r.afterWork = true;
            break;
        case Mode::Delay:
            r.delayMs = it->delayMs;
            break;
        case Mode::SendoAlterado:
            r = Reply::lockRefused();
            break;
        case Mode::ErrorObject:
            r = Reply::writeRefusal(200, "Falha simulada");
            break;
        }
        if (--it->times <= 0)
            faults_.erase(it);
        return r;
    }
    return std::nullopt;
}

} // namespace qv::backend
