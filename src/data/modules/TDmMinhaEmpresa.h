#pragma once

#include <array>
#include <optional>
#include <string>

#include "data/modules/TDmEntidade.h"

namespace qv {

class TClassMinhaEmpresa;

// The client's own company (one row per client database): the issuer of
// its documents. The pictures are written one by one before the record.
class TDmMinhaEmpresa : public TDmEntidade {
public:
    TDmMinhaEmpresa();

    using TDmEntidade::Excluir;
    bool Buscar(const std::string& Filtro = {}, Callback FuncaoSucessoBusca = {}, Callback FuncaoErroBusca = {});
    bool Incluir(TClassMinhaEmpresa& OMinhaEmpresa);
    // The pictures that changed since the row was read, then the record
    // only when all of them were taken; when a picture or the record is
    // refused, the pictures already written get their read bytes back, so a
    // failed save leaves the pictures and the record as they were. Without
    // a row read first, all five are written. The object's picture fields
    // are empty afterwards either way.
    bool Alterar(TClassMinhaEmpresa& OMinhaEmpresa);
    bool ExtrairCertificado();
    // Asks the back end to send a test message with the stored e-mail settings.
    bool EnviarEmailTesteQV(const std::string& Email);

    // The certificate of the row read, kept in memory only: the PFX's bytes
    // (empty without one) and its password. Neither is ever logged or
    // written to disk by this module.
    std::string CertificadoPFX();
    std::string SenhaPFX();

private:
    using Imagens = std::array<std::string, 5>; // as the record carries them (Base64)
    void lembrarImagens();
    bool gravarImagem(std::int32_t referencia, int i, const std::string& imagem);
    std::optional<Imagens> imagensGravadas_;
};

namespace msg {
inline constexpr const char* ErroExtrairCertificado = "Erro ao Extrair Certificado NFCe. <S1>";
} // namespace msg

} // namespace qv
