#include <gtest/gtest.h>

#include <map>

#include "data/common/FuncoesApoio.h"
#include "nfce/checkout/LiberacaoMaster.h"
#include "platform/MessageService.h"

namespace qv {
namespace {

struct Usuarios final : FonteUsuariosLiberacao {
    std::map<std::string, UsuarioLiberacao, std::less<>> porRef, porLogin;
    std::optional<UsuarioLiberacao> PorReferencia(std::string_view r) override {
        auto it = porRef.find(r);
        return it == porRef.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<UsuarioLiberacao> PorLogin(std::string_view l) override {
        auto it = porLogin.find(l);
        return it == porLogin.end() ? std::nullopt : std::optional(it->second);
    }
};

struct Mensagens {
    std::shared_ptr<ScriptedMessageService> s = std::make_shared<ScriptedMessageService>();
    Mensagens() { setMessageService(s); }
    ~Mensagens() { setMessageService(nullptr); }
};

TEST(LiberacaoMaster, WhoNeedsAReleaseAndHowOneIsGiven) {
    Mensagens msg;
    Usuarios u;
    u.porRef["7"] = {"supervisor", ""};
    u.porRef["8"] = {"OPERADOR", ""};
    u.porLogin["chefe"] = {"MASTER", TFuncoesApoio::MD5String("s3nha")};
    u.porLogin["caixa"] = {"OPERADOR", TFuncoesApoio::MD5String("s3nha")};
    TeclasCheckout teclas;
    LiberacaoMaster l(u);

    // A supervisor stored in lower case needs no release.
    EXPECT_TRUE(l.VerificarUsuarioMaster("7", teclas));
    EXPECT_FALSE(l.PainelVisivel());
    EXPECT_FALSE(teclas.isMensagemAtiva);
    // An operator gets the panel, and the key that asked is swallowed.
    EXPECT_FALSE(l.VerificarUsuarioMaster("8", teclas));
    EXPECT_TRUE(l.PainelVisivel());
    EXPECT_TRUE(teclas.isMensagemAtiva);
    EXPECT_FALSE(l.VerificarUsuarioMaster("99", teclas));

    teclas.isMensagemAtiva = false;
    EXPECT_EQ(l.ValidarLiberacaoMaster("chefe", "  ", teclas), LiberacaoMaster::Resultado::SemSenha);
    EXPECT_TRUE(msg.s->texts().empty());
    EXPECT_EQ(l.ValidarLiberacaoMaster("chefe", "errada", teclas), LiberacaoMaster::Resultado::Invalida);
    EXPECT_EQ(l.ValidarLiberacaoMaster("caixa", "s3nha", teclas), LiberacaoMaster::Resultado::Invalida);
    EXPECT_EQ(l.ValidarLiberacaoMaster("ninguem", "s3nha", teclas), LiberacaoMaster::Resultado::Invalida);
    EXPECT_EQ(msg.s->texts(), (std::vector<std::string>(3, "Usuário ou senha inválidos")));
    EXPECT_TRUE(teclas.isMensagemAtiva);
    EXPECT_EQ(l.Senha(), "");
    EXPECT_TRUE(l.PainelVisivel());
    EXPECT_EQ(l.ValidarLiberacaoMaster(" chefe ", " s3nha ", teclas), LiberacaoMaster::Resultado::Liberada);
    EXPECT_FALSE(l.PainelVisivel());
}

TEST(LiberacaoMaster, TheReleasedFunctionAndTheAbort) {
    Usuarios u;
    LiberacaoMaster l(u);
    const struct {
        const char* tipo;
        bool finalizado;
        AcaoCheckout acao;
    } casos[] = {
        {"DescontoAcrescimoItem", false, AcaoCheckout::PainelDescontoAcrescimoItem},
        {"DescontoAcrescimoTotal", false, AcaoCheckout::PainelDescontoAcrescimoTotal},
        {"SangriaSuprimento", false, AcaoCheckout::PainelSangriaSuprimento},
        {"CancelarItem", false, AcaoCheckout::ListaCancelarItem},
        {"CancelarNFCe", false, AcaoCheckout::PainelCancelarNFCe},
        {"CancelarNFCe", true, AcaoCheckout::Alerta},
        {" Configuracao ", false, AcaoCheckout::AbrirConfiguracao},
        {"AdministracaoTEF", false, AcaoCheckout::AdministracaoTEF},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        TeclasCheckout teclas;
        l.TipoLiberacaoMaster = c.tipo;
        EXPECT_EQ(l.ExecutarLiberacaoMaster(c.finalizado, teclas).acao, c.acao);
        // The Enter that confirmed does not act on the panel just opened.
        EXPECT_TRUE(teclas.isMensagemAtiva);
    }
    l.TipoLiberacaoMaster = "Configuracao";
    EXPECT_EQ(l.AbortarLiberacao(), AcaoCheckout::MostrarAbaCaixa);
    l.TipoLiberacaoMaster = "CancelarItem";
    EXPECT_EQ(l.AbortarLiberacao(), AcaoCheckout::VoltarVenda);
}

} // namespace
} // namespace qv
