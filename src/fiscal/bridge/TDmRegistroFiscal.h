#pragma once

#include "data/base/TDmBase.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace qv {

class TQvNFe;

// The fiscal service of the back end, as the management program asks it:
// every operation on a record's NF-e is one GET; the back end does the
// SEFAZ work and keeps the outcome (NF header, NF-e log, XML repository).
// The operations return true when the back end accepted the request; a
// refusal has already been shown by the data layer. The DANFE is printed
// here from the XML the back end stored.
class TDmRegistroFiscal : public TDmBase {
public:
    TDmRegistroFiscal();
    ~TDmRegistroFiscal() override;

    bool EnviarNotaFiscalQV(std::int32_t AID);
    bool CancelarNotaFiscalQV(std::int32_t AID, const std::string& vMotivo);
    bool InutilizarNotaFiscalQV(std::int32_t AID, const std::string& vMotivo);
    bool InutilizarNotaFiscalQVLista(std::int32_t vIdi, std::int32_t vIdf, const std::string& VSerie,
                                     const std::string& VModelo, const std::string& vMotivo);
    bool EnviarEmailNFeQV(std::int32_t AID);
    // Sends the stored correction letter (its reference) as an event of its note.
    bool EnviarCartaCorrecaoQV(std::int32_t AID);
    // The recipient's manifestation; the type is the screen's item text.
    bool EnviarNFeManifestacao(const std::string& vChave, const std::string& vTipoManifestacao,
                               const std::string& vJustificativa);
    // The documents addressed to the company, fetched onto the back end.
    bool BuscarNFeManifestacaoChave(const std::string& vChave);
    bool BuscarNFeManifestacaoNSU(const std::string& vNSU);
    // The stored XML of a received document ("chave=" + key), or empty.
    std::string BuscarXMLManifestacaoDestinatario(const std::string& Filtro);
    // The readiness checks' texts (empty when the read failed).
    std::string VerificarCertificado();
    std::string VerificarConexaoSEFAZ(const std::string& vModelo);
    std::string VerificarCadastroSEFAZ(const std::string& vModelo);
    // The text of the back end's last answer (its "OK|Msg:" prefix and quotes removed).
    std::string UltimaResposta() const;

    // The reason as it travels: cleaned of accents and unsafe characters,
    // then "/" as "!@" and "&" as "!~" (the connection percent-encodes the rest).
    static std::string MotivoNoCaminho(const std::string& motivo);
    static std::string ValorNoCaminho(const std::string& valor);

    // The module's component holding the record's stored note (cancelled:
    // with its cancellation event), or nothing.
    TQvNFe* CarregarXMLNotaFiscalQV(std::int32_t VReferencia);
    // Writes the DANFE PDF of the record's note into `ForcarDiretorio`
    // (empty: the user's "NFCe/Arquivos/PDF" folder); the file, or nothing
    // when no stored note could be printed.
    std::optional<std::filesystem::path> GerarPDFNotaFiscalQVNovo(std::int32_t AID,
                                                                  const std::string& ForcarDiretorio = {});

private:
    bool pedir(const std::string& caminho, bool refazer = true);
    std::string resultado(const std::string& recurso);
    std::string repositorio(std::int32_t notaFiscalRef, const char* tipo);
    std::unique_ptr<TQvNFe> QvNFe1;
    bool cancelada_ = false;
};

} // namespace qv
