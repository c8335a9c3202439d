#pragma once

#include <filesystem>
#include <string>

namespace qv::nfce {

// The substitute of a pending NFC-e (the offline document the sale was
// re-issued as) is kept with the pending file: a file of its own beside it,
// "<pending key>-substituta.txt" holding the substitute's key, written
// (atomically) before the pending file enters its folder and removed after
// the pending file leaves it. The back end keeps the same pair with the
// sale's header (TRegistrosNFCe::AtualizarChaveSubstituta).
// Whether `substituta` can be the offline re-issue of `pendente`: another
// key of the same emitter, model and series, issued offline (tpEmis 9).
bool PodeSubstituir(const std::string& pendente, const std::string& substituta);

void GravarSubstituta(const std::filesystem::path& pasta, const std::string& chavePendente,
                      const std::string& chaveSubstituta);
// The substitute's key kept beside the pending file; empty when none is.
std::string LerSubstituta(const std::filesystem::path& pasta, const std::string& chavePendente);
void RemoverSubstituta(const std::filesystem::path& pasta, const std::string& chavePendente);
// Moves the pending file into `pasta` with its substitute's file (written
// first when `chaveSubstituta` is given, else moved along when there is one).
void MoverPendente(const std::filesystem::path& arquivo, const std::filesystem::path& pasta,
                   const std::string& chaveSubstituta = {});

} // namespace qv::nfce
