#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/ssl/DFeOpenSSL.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "nfe/transmission/ssl/ValidadeCertificado.h"
#include "nfe/transmission/util/Codificacao.h"
#include "platform/Base64.h"
#include "platform/Text.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <functional>

namespace qv {
namespace {

using test::TestPki;

std::string x509(const std::string& args)
{
    return text::trim(test::executar("openssl x509 -noout -in " + TestPki::get().empresaPem.string() + " " + args));
}

std::string depoisDoIgual(const std::string& linha) { return linha.substr(linha.find('=') + 1); }

// "Mar  5 10:15:00 2025 GMT" as a local wall-clock date-time.
DateTime dataOpenSSL(const std::string& texto)
{
    std::tm tm{};
    strptime(texto.c_str(), "%b %d %H:%M:%S %Y GMT", &tm);
    const std::time_t utc = timegm(&tm);
    std::tm local{};
    localtime_r(&utc, &local);
    return *DateTime::fromParts({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                 local.tm_sec, 0});
}

class CertificadoTest : public ::testing::Test {
protected:
    void carregar(const std::filesystem::path& pfx, const std::string& senha = TestPki::get().senha)
    {
        ssl.setSSLCryptLib(cryOpenSSL);
        ssl.setArquivoPFX(pfx.string());
        ssl.setSenha(senha);
        ssl.CarregarCertificado();
    }

    std::string erro(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const EQvDFeException& e) {
            return e.what();
        }
        return "(nenhum erro)";
    }

    TDFeSSL ssl;
};

TEST_F(CertificadoTest, DataEqualsWhatOpensslPrints)
{
    carregar(TestPki::get().empresaPfx);
    const TDadosCertificado& d = ssl.DadosCertificado();
    EXPECT_EQ(d.NumeroSerie(), depoisDoIgual(x509("-serial")));
    EXPECT_EQ(d.ThumbPrint(), text::replaceAll(depoisDoIgual(x509("-fingerprint -sha1")), ":", ""));
    EXPECT_EQ(d.SubjectName(), depoisDoIgual(x509("-subject -nameopt sep_comma_plus_space,utf8")));
    EXPECT_EQ(d.IssuerName(), depoisDoIgual(x509("-issuer -nameopt sep_comma_plus_space,utf8")));
    EXPECT_EQ(d.DataVenc(), dataOpenSSL(depoisDoIgual(x509("-enddate"))));
    EXPECT_EQ(d.DataInicioValidade(), dataOpenSSL(depoisDoIgual(x509("-startdate"))));
    const std::string der = test::executar("openssl x509 -outform DER -in " + TestPki::get().empresaPem.string());
    EXPECT_EQ(d.DERBase64(), base64::encode(der));

    EXPECT_EQ(d.RazaoSocial(), "EMPRESA TESTE LTDA");
    EXPECT_EQ(d.CNPJ(), "12345678000195");
    EXPECT_EQ(d.Certificadora(), "AC TESTE QUORVEL");
    EXPECT_EQ(d.Tipo(), tpcA1);
    EXPECT_EQ(ssl.CertCNPJ(), "12345678000195");
    EXPECT_TRUE(ssl.CertificadoLido());
}

TEST_F(CertificadoTest, DocumentNumberFromTheIcpBrasilOtherNames)
{
    carregar(TestPki::get().sanPfx);
    EXPECT_EQ(ssl.CertRazaoSocial(), "EMPRESA SAN LTDA");
    EXPECT_EQ(ssl.CertCNPJ(), "12345678000195");
    carregar(TestPki::get().ecpfPfx);
    EXPECT_EQ(ssl.CertCNPJ(), "11144477735"); // the CPF after the birth date
}

TEST_F(CertificadoTest, LegacyPfxLoads)
{
    // The fixture really is RC2-40, as old issuers made them.
    const std::string info = test::executar("openssl pkcs12 -info -noout -legacy -passin pass:" + TestPki::get().senha +
                                            " -in " + TestPki::get().legacyPfx.string() + " 2>&1");
    ASSERT_NE(info.find("RC2"), std::string::npos) << info;
    carregar(TestPki::get().legacyPfx);
    EXPECT_EQ(ssl.CertCNPJ(), "12345678000195");
}

TEST_F(CertificadoTest, LoadingErrors)
{
    const std::string senhaErrada = erro([&] { carregar(TestPki::get().empresaPfx, "errada"); });
    EXPECT_TRUE(senhaErrada.starts_with(
        "Erro ao ler informações do Certificado.\r\nProvavelmente a senha está errada\r\nError: "))
        << senhaErrada;
    EXPECT_FALSE(ssl.CertificadoLido());

    EXPECT_EQ(erro([&] { carregar("/nada/cert.pfx"); }), "Arquivo: /nada/cert.pfx não encontrado");

    TDFeSSL vazio;
    vazio.setSSLCryptLib(cryOpenSSL);
    EXPECT_EQ(erro([&] { vazio.CarregarCertificado(); }),
              "DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !");
    vazio.setNumeroSerie(" 1a 2b ");
    EXPECT_EQ(vazio.NumeroSerie(), "1A2B");
    EXPECT_EQ(erro([&] { vazio.CarregarCertificado(); }),
              "\"CarregarCertificadoDeNumeroSerie\" não suportado em: TDFeOpenSSL");
    EXPECT_EQ(erro([&] { vazio.SelecionarCertificado(); }), "\"SelecionarCertificado\" não suportado em: TDFeOpenSSL");
    EXPECT_EQ(erro([&] { vazio.LerCertificadosStore(); }), "\"LerCertificadosStore\" não suportado em: TDFeOpenSSL");

    TDFeSSL semBackEnd;
    semBackEnd.setDadosPFX(test::lerArquivo(TestPki::get().empresaPfx));
    EXPECT_EQ(erro([&] { semBackEnd.CarregarCertificado(); }),
              "\"CarregarCertificadoDeDadosPFX\" não implementado em: TDFeSSLCryptClass");
}

TEST_F(CertificadoTest, ExpiredCertificateIsRefusedBeforeUse)
{
    carregar(TestPki::get().vencidoPfx);
    const std::string msg = erro([&] { VerificarValidadeCertificado(ssl); });
    EXPECT_EQ(msg, "Data de Validade do Certificado já expirou: " + ssl.CertDataVenc().format("dd/mm/yyyy"));
    carregar(TestPki::get().empresaPfx);
    EXPECT_EQ(erro([&] { VerificarValidadeCertificado(ssl); }), "(nenhum erro)");
}

TEST_F(CertificadoTest, CompanyCnpjCheck)
{
    carregar(TestPki::get().empresaPfx);
    EXPECT_EQ(erro([&] { ssl.ValidarCNPJCertificado("12.345.678/0002-76"); }), "(nenhum erro)"); // a branch
    EXPECT_EQ(erro([&] { ssl.ValidarCNPJCertificado("11222333000181"); }),
              "O CNPJ do Documento é diferente do CNPJ do Certificado Digital");
    EXPECT_EQ(erro([&] { ssl.ValidarCNPJCertificado("12345678000100"); }), "Erro CNPJ Documento: CNPJ inválido.");

    TDFeSSL semCert; // a person's document is not checked, nothing is loaded
    EXPECT_EQ(erro([&] { semCert.ValidarCNPJCertificado("11144477735"); }), "(nenhum erro)");
}

TEST_F(CertificadoTest, SourcesAndPasswordUnloadOnlyOnChange)
{
    carregar(TestPki::get().empresaPfx);
    ssl.setSSLCryptLib(cryOpenSSL);
    ssl.setSenha(TestPki::get().senha);
    EXPECT_TRUE(ssl.CertificadoLido());
    ssl.setSenha("outra");
    EXPECT_FALSE(ssl.CertificadoLido());
    EXPECT_EQ(ssl.Senha(), "outra");

    ssl.setDadosPFX("bytes");
    EXPECT_EQ(ssl.ArquivoPFX(), "");
    ssl.setURLPFX("https://exemplo/cert.pfx");
    ssl.setArquivoPFX("/tmp/cache.pfx");
    EXPECT_EQ(ssl.URLPFX(), "https://exemplo/cert.pfx"); // the file caches the download
    EXPECT_EQ(ssl.DadosPFX(), "");
}

TEST_F(CertificadoTest, WindowsBackEndsMapToOpenSSLAndLibXml2)
{
    ssl.setSSLCryptLib(cryWinCrypt);
    EXPECT_EQ(ssl.SSLCryptLib(), cryWinCrypt);
    EXPECT_EQ(ssl.SSLCryptClass().ClassName(), "TDFeOpenSSL");
    ssl.setSSLXmlSignLib(xsMsXml);
    EXPECT_EQ(ssl.SSLXmlSignClass().ClassName(), "TDFeSSLXmlSignLibXml2");
    EXPECT_EQ(erro([&] { ssl.setSSLCryptLib(cryCapicom); }), "Suporte a libCapicom não disponível");
    EXPECT_EQ(ssl.SSLCryptLib(), cryWinCrypt);
    EXPECT_EQ(erro([&] { ssl.setSSLXmlSignLib(xsXmlSec); }), "Suporte a xsXmlSec não disponível");
}

TEST_F(CertificadoTest, DigestsAndSignatures)
{
    ssl.setSSLCryptLib(cryOpenSSL);
    EXPECT_EQ(ssl.CalcHash(std::string("abc"), dgstSHA1, outHexa), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(ssl.CalcHash(std::string("abc"), dgstSHA1, outBase64), "qZk+NkcGgWq6PiVxeFDCbJzQ2J0=");
    EXPECT_EQ(ssl.CalcHash(std::string("abc"), dgstSHA256, outHexa),
              "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD");
    EXPECT_EQ(erro([&] { ssl.CalcHash(std::string(), dgstSHA1); }), "Stream vazio");
    EXPECT_EQ(erro([&] { ssl.CalcHash(static_cast<std::istream*>(nullptr), dgstSHA1); }), "Stream inválido");
    EXPECT_EQ(erro([&] { ssl.ValidarHash(std::string("abc"), dgstSHA1, ""); }), "Hash vazio");
    EXPECT_TRUE(ssl.ValidarHash(std::string("abc"), dgstSHA1, ssl.CalcHash(std::string("abc"), dgstSHA1, outBinary)));
    EXPECT_TRUE(erro([&] { ssl.CalcHash(std::string("abc"), dgstSHA); }).starts_with("Erro ao carregar Digest: sha\r\n"));

    // HMAC-SHA256 of RFC 4231 test case 2.
    EXPECT_EQ(codificacao::hexUpper(ssl.CalcHMAC("what do ya want for nothing?", "Jefe", dgstSHA256)),
              "5BDCC146BF60754E6A042426089575C75A003F089D2739839DEC58B964EC3843");

    carregar(TestPki::get().empresaPfx);
    const std::string assinatura = ssl.CalcHash(std::string("dados"), dgstSHA256, outBinary, true);
    EXPECT_EQ(assinatura.size(), 256u);
    EXPECT_TRUE(ssl.ValidarHash(std::string("dados"), dgstSHA256, assinatura, true));
    EXPECT_FALSE(ssl.ValidarHash(std::string("dadoz"), dgstSHA256, assinatura, true));

    // The same signature as the openssl command line makes with the same key.
    const std::string key = test::executar("openssl pkcs12 -in " + TestPki::get().empresaPfx.string() +
                                           " -nocerts -nodes -passin pass:" + TestPki::get().senha + " 2>/dev/null");
    test::TempDir tmp;
    const auto keyFile = tmp.path() / "chave-oraculo.pem";
    { std::ofstream(keyFile) << key; }
    const std::string cli = test::executar("printf dados | openssl dgst -sha256 -sign " + keyFile.string());
    EXPECT_EQ(cli, assinatura);
}

TEST_F(CertificadoTest, PemHelpers)
{
    const std::string pem = test::lerArquivo(TestPki::get().empresaPem);
    EXPECT_TRUE(IsPEM(pem));
    EXPECT_FALSE(IsPEM("END BEGIN"));
    const std::string der = test::executar("openssl x509 -outform DER -in " + TestPki::get().empresaPem.string());
    EXPECT_EQ(ConvertPEMToDER(pem), der);
    EXPECT_EQ(ConvertPEMToDER("-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\nDEK-Info: x\n\nQUJD\n"
                              "-----END RSA PRIVATE KEY-----\n"),
              "ABC");
}

} // namespace
} // namespace qv
