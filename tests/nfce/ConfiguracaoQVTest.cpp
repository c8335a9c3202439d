// The component set-up from the own company and the check list's services
// against the SEFAZ stand-in.

#include "nfce/ConfiguracaoQV.h"
#include "nfce/VerificacaoNFCe.h"

#include "nfe/model/NFe.h"
#include "nfe/transmission/component/NotaFiscal.h"
#include "nfe/transmission/component/NotasFiscais.h"
#include "records/model/TClassRegistroCompleto.h"

#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/config/Configuracoes.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "tests/nfce/VendaTeste.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/standins/sefaz/SefazStandIn.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>

namespace qv::nfce {
namespace {

using namespace teste;

TEST(ConfiguracaoQV, EnvironmentIsProductionOnlyForAFirstLetterP) {
    const struct {
        const char* ambiente;
        bool producao;
    } casos[] = {{"P", true}, {"p", true}, {"Producao", true}, {"H", false}, {"", false}, {"h", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ambiente);
        TQvNFe qv;
        TDadosMinhaEmpresa e = empresa();
        e.ambiente_NFCe = c.ambiente;
        ConfigurarQV(qv, e, {});
        EXPECT_EQ(qv.Configuracoes().WebServices().Ambiente,
                  c.producao ? conf::TfisTipoAmbiente::taProducao : conf::TfisTipoAmbiente::taHomologacao);
    }
}

TEST(ConfiguracaoQV, CompanyRowAndEngineSettingsReachTheComponent) {
    test::TempDir dir;
    TQvNFe qv;
    TDadosMinhaEmpresa e = empresa();
    e.Uf = "mt";
    const TConfiguracaoNFCe c = configuracao(dir.path());
    ConfigurarQV(qv, e, c);

    auto& cfg = qv.Configuracoes();
    EXPECT_EQ(cfg.Geral().ModeloDF(), conf::TfisModeloDF::moNFCe);
    EXPECT_EQ(cfg.Geral().VersaoDF, conf::TfisVersaoDF::ve400);
    EXPECT_EQ(cfg.Geral().VersaoQRCode, conf::TfisVersaoQrCode::veqr200);
    EXPECT_EQ(cfg.Geral().FormaEmissao(), conf::TfisTipoEmissao::teNormal);
    EXPECT_EQ(cfg.Geral().IdCSC(), "000001"); // trimmed, then written as the layout wants
    EXPECT_EQ(cfg.Geral().CSC(), CSC);
    EXPECT_TRUE(cfg.Geral().AtualizarXMLCancelado);
    EXPECT_FALSE(cfg.Geral().Salvar);
    EXPECT_EQ(cfg.Geral().FormatoAlerta(), "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    // The Windows choices stand for our OpenSSL, libcurl and libxml2 back ends.
    EXPECT_EQ(cfg.Geral().SSLLib(), libWinCrypt);
    EXPECT_EQ(qv.SSL().SSLCryptLib(), cryWinCrypt);
    EXPECT_EQ(qv.SSL().SSLHttpLib(), httpWinHttp);
    EXPECT_EQ(qv.SSL().SSLXmlSignLib(), xsLibXml2);
    EXPECT_EQ(qv.SSL().SSLType(), LT_TLSv1_2);
    EXPECT_EQ(cfg.WebServices().UF(), "MT");
    EXPECT_FALSE(cfg.WebServices().Salvar);
    EXPECT_FALSE(cfg.WebServices().Visualizar);
    EXPECT_FALSE(cfg.Arquivos().Salvar);
    EXPECT_TRUE(cfg.Arquivos().SepararPorMes());
    EXPECT_EQ(cfg.Certificados().ArquivoPFX(), c.ArquivoPFX);
    EXPECT_EQ(cfg.Certificados().Senha(), c.SenhaPFX);
    EXPECT_TRUE(cfg.Certificados().URLPFX().empty());
    EXPECT_EQ(cfg.RespTec().IdCSRT, 0);
    EXPECT_EQ(cfg.Arquivos().PathNFe, c.PastaNFe);
    EXPECT_EQ(cfg.Arquivos().IniServicos(), c.IniServicos);
    EXPECT_EQ(cfg.Arquivos().PathSchemas().rfind(c.DirSchema, 0), 0u);

    // A second set-up drops the certificate the component had loaded.
    qv.SSL().CarregarCertificado();
    ASSERT_TRUE(qv.SSL().CertificadoLido());
    ConfigurarQV(qv, e, c);
    EXPECT_FALSE(qv.SSL().CertificadoLido());
}

class VerificacaoNFCeTest : public ::testing::Test {
public:
    TVerificacaoNFCe verificacao(TDadosMinhaEmpresa e = empresa()) {
        TConfiguracaoNFCe c = configuracao(dir.path(), sefaz.textoServicos());
        c.ArquivoCA = sefaz.caServidorPem().string();
        if (!arquivoPFX.empty())
            c.ArquivoPFX = arquivoPFX;
        return TVerificacaoNFCe(std::move(e), c);
    }

    test::SefazStandIn sefaz{test::TestPki::get().caPem};
    test::TempDir dir;
    std::string arquivoPFX;
};

TEST_F(VerificacaoNFCeTest, ChecksAnswerTheAuthoritysCodeAndReason) {
    EXPECT_EQ(verificacao().VerificarConexaoSEFAZ(), "107 : Serviço em Operação");
    EXPECT_EQ(sefaz.recebidas().back().caminho, "/ws/NFeStatusServico4");

    sefaz.falhar("NFeStatusServico4", test::FalhaSefaz::ForaServico108);
    EXPECT_EQ(verificacao().VerificarConexaoSEFAZ(),
              "108 : Serviço Paralisado Momentaneamente (curto prazo)");
    sefaz.limparFalhas();

    // The CNPJ is stored with its mask; the register is asked by its digits.
    EXPECT_EQ(verificacao().VerificarCadastroSEFAZ().substr(0, 6), "111 : ");
    const auto pedido = sefaz.recebidas().back();
    EXPECT_TRUE(pedido.schemaValido) << pedido.erroSchema;
    EXPECT_NE(pedido.mensagem.find("<UF>SP</UF><CNPJ>12345678000195</CNPJ>"), std::string::npos)
        << pedido.mensagem;

    TDadosMinhaEmpresa outra = empresa();
    outra.CnpjCpf = "11.222.333/0001-81";
    EXPECT_EQ(verificacao(outra).VerificarCadastroSEFAZ().substr(0, 6), "259 : ");

    EXPECT_EQ(verificacao().VerificarCertificado(), "Certificado instalado corretamente.");
}

TEST_F(VerificacaoNFCeTest, FailuresBecomeTheTextAndNeverRaise) {
    arquivoPFX = (dir.path() / "nao-existe.pfx").string();
    TVerificacaoNFCe semCertificado = verificacao();
    std::string texto;
    ASSERT_NO_THROW(texto = semCertificado.VerificarCertificado());
    EXPECT_FALSE(texto.empty());
    EXPECT_NE(texto, "Erro ao ler o certificado.");
    EXPECT_NE(texto, "Certificado instalado corretamente.");
    EXPECT_NE(texto.find("nao-existe.pfx"), std::string::npos) << texto;

    // No service answering: the transport's message, not a code.
    TConfiguracaoNFCe c =
        configuracao(dir.path(), "[NFCe_SP_H]\r\nNfeStatusServico_4.00=https://127.0.0.1:1/ws\r\n");
    TVerificacaoNFCe semServico(empresa(), c);
    ASSERT_NO_THROW(texto = semServico.VerificarConexaoSEFAZ());
    EXPECT_FALSE(texto.empty());
    EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(texto[0]))) << texto;
}

} // namespace
} // namespace qv::nfce

namespace qv::nfce {
namespace {

using namespace teste;

TEST_F(VerificacaoNFCeTest, AStateTheProgramDoesNotCarryIsToldHowToGiveItsAddresses) {
    TDadosMinhaEmpresa ba = empresa("BA");
    TConfiguracaoNFCe c = configuracao(dir.path(), "");
    c.IniServicos.clear(); // the built-in addresses
    TVerificacaoNFCe v(ba, c);
    const std::string texto = v.VerificarConexaoSEFAZ();
    EXPECT_EQ(texto.rfind("Os endereços da SEFAZ para a NFC-e de BA em homologação não vêm com o programa", 0), 0u)
        << texto;
    EXPECT_NE(texto.find("Informe em \"Arquivo de serviços da SEFAZ (IniServicos)\" da Configuração NFCe"),
              std::string::npos);
    EXPECT_TRUE(sefaz.recebidas().empty());
}

TEST_F(VerificacaoNFCeTest, ContingencyIsOnUnlessTheServiceAnswers107AndAnNFeGoesToItsSvc) {
    TConfiguracaoNFCe c = configuracao(dir.path(), sefaz.textoServicos());
    c.ArquivoCA = sefaz.caServidorPem().string();
    {
        TQvNFe qv;
        ConfigurarQV(qv, empresa(), c);
        EXPECT_FALSE(ContigenciaAtiva(qv));
        sefaz.falhar("NFeStatusServico4", test::FalhaSefaz::ForaServico108);
        EXPECT_TRUE(ContigenciaAtiva(qv));
        sefaz.limparFalhas();
        sefaz.falhar("NFeStatusServico4", test::FalhaSefaz::XmlMalformado);
        EXPECT_TRUE(ContigenciaAtiva(qv)); // no answer read: contingency, never an exception
        sefaz.limparFalhas();
    }

    struct Caso {
        const char* uf;
        bool fora;
        nfe::TfisTipoEmissao tpEmis;
    };
    const Caso casos[] = {{"SP", false, nfe::TfisTipoEmissao::teNormal},
                          {"SP", true, nfe::TfisTipoEmissao::teSVCAN},
                          {"CE", true, nfe::TfisTipoEmissao::teSVCRS}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.uf) + (caso.fora ? " fora" : ""));
        if (caso.fora)
            sefaz.falhar("NFeStatusServico4", test::FalhaSefaz::ForaServico108);
        TClassRegistroCompleto r = venda();
        r.ListaRNotaFiscal[0].Modelo = "55";
        int erros = 0;
        TParametrosMontagem p = parametros();
        auto qv = CarregarNotaFiscalQV(r, empresa(caso.uf), c, p,
                                       [&](int, int, const std::string&, const std::string&, const std::string&,
                                           bool&, bool&) { ++erros; });
        ASSERT_TRUE(qv);
        ASSERT_EQ(qv->NotasFiscais().Count(), 1);
        const auto& ide = qv->NotasFiscais().Items(0).NFe().Ide;
        EXPECT_EQ(ide.tpEmis, caso.tpEmis);
        if (caso.fora) {
            EXPECT_EQ(ide.dhCont, p.Agora);
            EXPECT_EQ(ide.xJust, "Entrada em contingencia por fata de acesso ao servidor da sefaz");
        }
        EXPECT_TRUE(static_cast<bool>(qv->OnTransmitError));
        sefaz.limparFalhas();
    }
}

} // namespace
} // namespace qv::nfce
