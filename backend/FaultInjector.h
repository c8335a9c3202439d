#pragma once
#include "backend/Reply.h"
#include "backend/ServerSettings.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace qv::backend {

// Test-only: makes the next replies fail in a chosen way. Armed through the
// control resource, which exists only when the server runs in test mode.
class FaultInjector {
public:
    // DropAfterWork does the request's work, then closes the connection
    // without its answer: a reply lost on the way back.
    enum class Mode { Status500, Drop, Delay, SendoAlterado, ErrorObject, DropAfterWork };

    struct Fault {
        Mode mode = Mode::Status500;
        int times = 1;
        int delayMs = 0;
        std::string resourcePrefix; // empty: any resource
        std::string service;        // empty: any service
        std::string method;         // empty: any method
        int skip = 0;               // matching requests let through first
    };

    void arm(Fault fault);
    void clear();
    // The fault that applies to this request, consumed by one use.
    std::optional<Reply> take(ServiceKind kind, std::string_view method, std::string_view resource);

    static std::optional<Mode> modeFromName(std::string_view name);

private:
    std::mutex mutex_;
    std::vector<Fault> faults_;
};

} // namespace qv::backend
