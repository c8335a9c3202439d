#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "nfce/checkout/TeclasCheckout.h"

namespace qv {

// The user row the release reads.
struct UsuarioLiberacao {
    std::string operador_NFCe;
    std::string Senha; // MD5 digest of the password
};

class FonteUsuariosLiberacao {
public:
    virtual ~FonteUsuariosLiberacao() = default;
    virtual std::optional<UsuarioLiberacao> PorReferencia(std::string_view referencia) = 0;
    virtual std::optional<UsuarioLiberacao> PorLogin(std::string_view login) = 0;
    // Whether the typed password is the login's: by default its MD5 against
    // the row's digest. A back end that keeps the digests to itself checks
    // the pair instead.
    virtual bool SenhaConfere(const UsuarioLiberacao& u, std::string_view login, std::string_view senha);
};

// The supervisor release that guards discounts, cash movements,
// cancellations, TEF administration and the station settings.
class LiberacaoMaster {
public:
    explicit LiberacaoMaster(FonteUsuariosLiberacao& usuarios) : usuarios_(usuarios) {}

    // The function waiting for the release ("DescontoAcrescimoItem", …).
    std::string TipoLiberacaoMaster;
    bool PainelVisivel() const { return painel_; }
    const std::string& Senha() const { return senha_; }

    // True when the logged-in user may release (the function runs at once);
    // otherwise the release panel opens with an empty password and the key
    // that asked is swallowed.
    bool VerificarUsuarioMaster(std::string_view refUsuario, TeclasCheckout& teclas);

    enum class Resultado { SemSenha, Invalida, Liberada };
    // The login and password typed in the panel. A wrong pair shows
    // "Alerta#Usuário ou senha inválidos" and empties the password.
    Resultado ValidarLiberacaoMaster(std::string_view login, std::string_view senha, TeclasCheckout& teclas);
    // What the released function opens; the confirming Enter is swallowed.
    RespostaTecla ExecutarLiberacaoMaster(bool isFinalizado, TeclasCheckout& teclas);
    // Abort: back to the sale, or to the cash tab for the station settings.
    AcaoCheckout AbortarLiberacao();

private:
    FonteUsuariosLiberacao& usuarios_;
    bool painel_ = false;
    std::string senha_;
};

} // namespace qv
