#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qv {

// The program's updater without screens: where a new installer comes from,
// where it is kept, how it is downloaded and checked, and what starts it.
// Nothing downloaded is started unless its detached signature (the
// installer's address followed by ".sig", an RSA or EC signature over
// SHA-256) verifies with the public key the settings name.
class AtualizacaoPrograma {
public:
    struct Progresso {
        std::atomic<std::int64_t> total{0};
        std::atomic<std::int64_t> recebidos{0};
        std::atomic<bool> cancelar{false};
    };

    // Settings file section "ATUALIZACAO": "ENDERECO QV", "ENDERECO VX",
    // "ENDERECO" (every other edition), "CHAVE PUBLICA" (PEM file), "CA"
    // (roots to trust besides the system's), "TEMPO LIMITE" (seconds).
    static std::string EnderecoInstalador(const std::string& edicao);
    static std::filesystem::path ChavePublica();

    // The last segment of the address as a plain file name; empty when it
    // is none (a folder, a parent, hidden, or not an installer).
    static std::string NomeArquivo(const std::string& url);
    // A Debian package or an archive.
    static bool TipoAceito(const std::string& nome);
    // The user's own download folder (0700, owned by the user, nobody else
    // may write in it); raises std::runtime_error when it is not so.
    static std::filesystem::path PastaDownload();

    // Downloads `url` over HTTPS into `destino` (0600); on any failure the
    // partial file is removed and the reason returned; empty on success.
    static std::string Baixar(const std::string& url, const std::filesystem::path& destino, Progresso& p,
                              std::chrono::seconds limite);
    // The signature `assinatura` of `arquivo` under the PEM public key `chave`.
    static bool AssinaturaConfere(const std::filesystem::path& arquivo, const std::string& assinatura,
                                  const std::filesystem::path& chave);
    // What starts an installer: the package installer for a Debian package,
    // the desktop's opener for an archive.
    static std::vector<std::string> ComandoInstalador(const std::filesystem::path& arquivo);
    // Starts a command without a shell; false when it could not start.
    static bool Iniciar(const std::vector<std::string>& comando);

    // "0,000 MBs": the byte count over 1024², three decimals, decimal comma.
    static std::string Megabytes(std::int64_t bytes);
};

} // namespace qv
