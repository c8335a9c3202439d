#pragma once

#include "platform/IniFile.h"

#include <functional>
#include <string>
#include <vector>

namespace qv {

// The service-address text loaded once into an in-memory INI, and its
// lookups: a key in one section, and the full lookup that follows `Usar`
// redirections and picks the version. Errors raise EQvDFeException naming
// the resource.
class TServicosDFe {
public:
    // Gives the version of the schema file found for a service (0: none).
    using VersaoSchema = std::function<double(double versaoPedida)>;

    bool Carregado() const { return carregado_; }
    void Carregar(const std::vector<std::string>& linhas);
    void Descarregar() { carregado_ = false; }

    std::string ResourceName = "QvNFeServicos";

    // One section: URL of the service at the highest version not above
    // Versao (Versao becomes that version, 0 when only the bare key is there).
    void LerServicoChaveDeParams(const std::string& NomeSessao, const std::string& NomeServico,
                                 double& Versao, std::string& URL) const;

    // The full lookup: section ModeloDFe_UF_(P|H), `Usar` redirections,
    // the WSDL and SoapAction auxiliary sections, then the schema's version.
    void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF, bool homologacao,
                            const std::string& NomeServico, double& Versao, std::string& URL,
                            std::string& Servico, std::string& SoapAction,
                            const VersaoSchema& versaoSchema = {}) const;

    const IniFile& Ini() const { return ini_; }

private:
    IniFile ini_;
    bool carregado_ = false;
};

} // namespace qv
