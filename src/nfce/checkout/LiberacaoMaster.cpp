#include "nfce/checkout/LiberacaoMaster.h"

#include "data/common/ExibirMensagem.h"
#include "data/common/FuncoesApoio.h"
#include "platform/Text.h"

namespace qv {

bool FonteUsuariosLiberacao::SenhaConfere(const UsuarioLiberacao& u, std::string_view, std::string_view senha) {
    return !u.Senha.empty() && text::upper(TFuncoesApoio::MD5String(senha)) == text::upper(u.Senha);
}

bool LiberacaoMaster::VerificarUsuarioMaster(std::string_view refUsuario, TeclasCheckout& teclas) {
    const auto u = usuarios_.PorReferencia(refUsuario);
    if (u && OperadorLibera(u->operador_NFCe))
        return true;
    senha_.clear();
    painel_ = true;
    teclas.isMensagemAtiva = true;
    return false;
}

LiberacaoMaster::Resultado LiberacaoMaster::ValidarLiberacaoMaster(std::string_view login, std::string_view senha,
                                                                   TeclasCheckout& teclas) {
    const std::string s = text::trim(senha);
    if (s.empty())
        return Resultado::SemSenha;
    const auto u = usuarios_.PorLogin(text::trim(login));
    if (u && OperadorLibera(u->operador_NFCe) && usuarios_.SenhaConfere(*u, text::trim(login), s)) {
        painel_ = false;
        return Resultado::Liberada;
    }
    TExibirMensagem::Exibir("uFrmNFCe", "Alerta#Usuário ou senha inválidos");
    teclas.isMensagemAtiva = true;
    senha_.clear();
    return Resultado::Invalida;
}

RespostaTecla LiberacaoMaster::ExecutarLiberacaoMaster(bool isFinalizado, TeclasCheckout& teclas) {
    const std::string tipo = text::trim(TipoLiberacaoMaster);
    RespostaTecla r;
    if (tipo == "DescontoAcrescimoItem")
        r.acao = AcaoCheckout::PainelDescontoAcrescimoItem;
    else if (tipo == "DescontoAcrescimoTotal")
        r.acao = AcaoCheckout::PainelDescontoAcrescimoTotal;
    else if (tipo == "SangriaSuprimento")
        r.acao = AcaoCheckout::PainelSangriaSuprimento;
    else if (tipo == "CancelarItem")
        r.acao = AcaoCheckout::ListaCancelarItem;
    else if (tipo == "CancelarNFCe" && isFinalizado)
        r = {AcaoCheckout::Alerta, {},
             "Alerta#Cancelamentos somente são permitidos durante a venda ou da última NFCe emitida antes de fechar o "
             "sistema.\rEnvie a finalização novamente para poder cancelar."};
    else if (tipo == "CancelarNFCe")
        r.acao = AcaoCheckout::PainelCancelarNFCe;
    else if (tipo == "AdministracaoTEF")
        r.acao = AcaoCheckout::AdministracaoTEF;
    else if (tipo == "Configuracao")
        r.acao = AcaoCheckout::AbrirConfiguracao;
    teclas.isMensagemAtiva = true;
    return r;
}

AcaoCheckout LiberacaoMaster::AbortarLiberacao() {
    painel_ = false;
    return text::trim(TipoLiberacaoMaster) == "Configuracao" ? AcaoCheckout::MostrarAbaCaixa
                                                             : AcaoCheckout::VoltarVenda;
}

} // namespace qv
