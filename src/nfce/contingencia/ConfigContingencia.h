#pragma once

#include "nfe/transmission/DFeException.h"

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

namespace qv::nfce {

class EDFeConfigException : public EQvDFeException {
public:
    using EQvDFeException::EQvDFeException;
};

// The offline contingency settings, kept in an INI file in the program
// folder (section "Contingencia"). Folder paths have no trailing separator.
class TConfigContigencia {
public:
    // A relative file name is resolved against `pastaPrograma`, never the
    // current directory. Reads nothing.
    explicit TConfigContigencia(std::string nomeArquivo, std::filesystem::path pastaPrograma = {});

    // Creates the file with the current values when missing, then reads it.
    void CarregarArquivo();
    // Rewrites the whole file (other sections are dropped), atomically.
    void SalvarArquivo();
    void CriarArquivo() { SalvarArquivo(); }
    // Copies every setting (not the file name) and saves.
    void Assign(const TConfigContigencia& outro);

    // The mode flag is changed and saved under one lock, so the checkout and
    // the worker never interleave their saves.
    bool OffLine() const;
    void DefinirOffLine(bool valor);
    // Inverts the flag and saves; returns the new value.
    bool InverterOffLine();

    std::filesystem::path Arquivo() const;
    // Where a signed NFC-e waits while its outcome is open ("EmEnvio" in the
    // program folder; not a setting).
    std::filesystem::path PathEmEnvio() const { return pastaPrograma_ / "EmEnvio"; }
    const std::filesystem::path& PastaPrograma() const { return pastaPrograma_; }

    int TempoTransmissaoOffLine = 180;
    std::string PathOffLine;
    std::string PathOffLineErro;
    std::string PathNFCePendentes;
    bool ContingenciaAutomatica = true;
    int TentatativaReenvio = 0;
    int TempoAtivarOnLine = 600;
    int HorasAviso = 12;
    int HorasBloqueio = 48;
    bool AvisoNFCeComErro = false;
    bool GravarLog = true;

    std::function<void(TConfigContigencia&)> OnGravarConfig;

private:
    void verificarArquivo() const;
    void salvarSemTrava();

    std::string nomeArquivo_;
    std::filesystem::path pastaPrograma_;
    bool offLine_ = false;
    mutable std::recursive_mutex trava_;
};

// A folder path with its trailing separator.
std::string ComBarra(const std::string& pasta);

} // namespace qv::nfce
