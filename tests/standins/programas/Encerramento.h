#pragma once

// The stand-in programs run until SIGINT or SIGTERM (the script that started
// them ends them so).

#include <csignal>
#include <ctime>

namespace qv::standin {

class Encerramento {
public:
    Encerramento() {
        sigemptyset(&sinais_);
        sigaddset(&sinais_, SIGINT);
        sigaddset(&sinais_, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &sinais_, nullptr); // before any thread starts
    }
    // True when a stop signal came within `ms`.
    bool esperar(int ms) {
        timespec t{ms / 1000, (ms % 1000) * 1000000L};
        return sigtimedwait(&sinais_, nullptr, &t) > 0;
    }

private:
    sigset_t sinais_;
};

} // namespace qv::standin
