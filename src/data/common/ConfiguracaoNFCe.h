#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The station's own point-of-sale settings: sections "NFCE" and "OBS NFCE"
// of the per-user settings file.
struct ConfiguracaoNFCe {
    static constexpr const char* Secao = "NFCE";
    static constexpr const char* SecaoObs = "OBS NFCE";

    bool SolicitarCPF = false;
    std::string Serie;
    std::string ModeloBalanca;
    std::string PortaBalanca;
    bool BalancaAutomatica = true;
    bool IdentificarClienteInicio = false;
    bool Danfe57 = false;
    bool ImprimirDanfeDireto = false;
    bool GerarPdfCaixa = false;
    std::string ModeloTef;
    bool DigitarObs = false;
    // The TEF terminal identity of this station.
    std::string TefCodigoLoja = "00000000";
    std::string TefNumeroTerminal = "SE000001";
    std::string TefServidor = "127.0.0.1";
    std::vector<std::string> ObservacoesFixas;
    // A services file of SEFAZ addresses for a state the program does not
    // carry; empty: the addresses built into the program.
    std::string IniServicos;
    // The CA certificates (PEM) the SEFAZ servers chain to; ICP-Brasil's
    // are not in the system store. Empty: the system store.
    std::string ArquivoCA;

    static ConfiguracaoNFCe Carregar();
    // Key by key; raises std::runtime_error when the file cannot be written.
    void Gravar() const;

    bool SerieConfigurada() const;
    // Empty or "NENHUM" in any case: no TEF.
    bool TefAtivo() const;
};

// "S" after trimming, in any case.
bool chaveLigada(std::string_view valor);

// An observation line as an INI key name and back: "%", "=" and a leading
// ";" or "[" would change the file's meaning, so they travel escaped.
std::string obsParaChave(std::string_view linha);
std::string chaveParaObs(std::string_view chave);

} // namespace qv
