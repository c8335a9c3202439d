#pragma once

#include <cstddef>
#include <string>

namespace qv {

// The counters of the contingency the checkout shows beside its badge, from
// the last lists the worker reported; each text is empty below 1.
struct StatusContingencia {
    std::string TxtPendente, TxtOffline, TxtOfflineErro;

    void Pendentes(std::size_t n) { TxtPendente = texto("Pendente: ", n); }
    void OffLine(std::size_t n) { TxtOffline = texto("Offline: ", n); }
    void OffLineErro(std::size_t n) { TxtOfflineErro = texto("Offline erro: ", n); }
    // The label's text: the three joined in that order.
    std::string Texto() const { return TxtPendente + TxtOffline + TxtOfflineErro; }

private:
    static std::string texto(const char* rotulo, std::size_t n) {
        return n < 1 ? std::string() : rotulo + std::to_string(n) + "  ";
    }
};

} // namespace qv
