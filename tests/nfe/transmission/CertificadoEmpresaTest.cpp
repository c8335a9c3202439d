#include "data/classes/entidades/TClassMinhaEmpresa.h"
#include "data/modules/TDmMinhaEmpresa.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "platform/Base64.h"
#include "tests/data/connection/ServidorTeste.h"
#include "tests/nfe/transmission/NFeFixture.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

// Files under `pasta` changed since `desde` whose bytes hold `segredo`.
std::vector<fs::path> copias(const fs::path& pasta, fs::file_time_type desde, const std::string& segredo) {
    std::vector<fs::path> achadas;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(pasta, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec || !it->is_regular_file(ec) || it->last_write_time(ec) < desde || it->file_size(ec) > (4u << 20))
            continue;
        if (lerArquivo(it->path()).find(segredo) != std::string::npos)
            achadas.push_back(it->path());
    }
    return achadas;
}

class CertificadoEmpresaTest : public ServidorTeste {};

// Points the temporary folder at a private one for one test, so files other
// tests write at the same time are not taken for ours.
class ScopedTempFolder {
public:
    ScopedTempFolder() {
        if (const char* v = std::getenv("TMPDIR"))
            antigo_ = v;
        ::setenv("TMPDIR", dir_.path().c_str(), 1);
    }
    ~ScopedTempFolder() {
        if (antigo_)
            ::setenv("TMPDIR", antigo_->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    const fs::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
    std::optional<std::string> antigo_;
};

TEST_F(CertificadoEmpresaTest, OwnCompanyPfxSignsFromMemoryAndLeavesNoCopy) {
    ScopedUserFolder pasta;
    const std::string pfx = lerArquivo(TestPki::get().empresaPfx); // the test PKI lives outside the private folder
    ScopedTempFolder temporarios;
    const auto inicio = fs::file_time_type::clock::now() - std::chrono::seconds(1);
    {
        TDmMinhaEmpresa dm;
        TClassMinhaEmpresa o;
        o.RazaoSocial = "LOJA DA ANA LTDA";
        o.CnpjCpf = "12345678000195";
        o.certificado_PFX = true;
        o.arquivo_PFX = "empresa.pfx";
        o.senha_PFX = TestPki::get().senha;
        o.repositorio_PFX = base64::encode(pfx);
        ASSERT_TRUE(dm.Incluir(o));
    }

    TDmMinhaEmpresa dm;
    ASSERT_TRUE(dm.Buscar());
    ASSERT_EQ(dm.CertificadoPFX(), pfx);

    TDFeSSL ssl;
    ssl.setSSLCryptLib(cryOpenSSL);
    ssl.setSSLXmlSignLib(xsLibXml2);
    ssl.setDadosPFX(dm.CertificadoPFX());
    ssl.setSenha(dm.SenhaPFX());
    const std::string assinado = ssl.Assinar(nfeFixture(1), "NFe", "infNFe");
    std::string erro;
    EXPECT_TRUE(ssl.VerificarAssinatura(assinado, erro, "infNFe")) << erro;
    EXPECT_EQ(ssl.CertCNPJ(), "12345678000195");

    // Neither in the user's folder nor among the temporary files.
    EXPECT_TRUE(copias(pasta.path(), inicio, pfx).empty());
    for (const auto& p : copias(temporarios.path(), inicio, pfx.substr(0, 256)))
        EXPECT_EQ(p.string().rfind(dir.path().string(), 0), 0u) << p << ": only the stand-in's own database may hold it";
    for (const auto& e : transporte->enviadas())
        EXPECT_EQ(e.caminho.find(TestPki::get().senha), std::string::npos);
    EXPECT_TRUE(ambiente->textos().empty());
}

TEST_F(CertificadoEmpresaTest, PicturesAreWrittenApartAndNeverTravelWithTheRecord) {
    TDmMinhaEmpresa dm;
    TClassMinhaEmpresa o;
    o.RazaoSocial = "LOJA DA ANA LTDA";
    ASSERT_TRUE(dm.Incluir(o));
    ASSERT_TRUE(dm.Buscar());
    o.Referencia = dm.memTable(1).fieldByName("Referencia").asInteger();
    // A module that never read the row does not know what is stored: all
    // five pictures go, each on its own, before the record.
    {
        TDmMinhaEmpresa semLeitura;
        TClassMinhaEmpresa c = o;
        c.Banner1 = base64::encode("PNGDATA");
        transporte->limpar();
        ASSERT_TRUE(semLeitura.Alterar(c));
        EXPECT_TRUE(c.Banner1.empty());
        const auto enviadas = transporte->enviadas();
        ASSERT_EQ(enviadas.size(), 6u);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(enviadas[i].caminho, "MinhaEmpresaImagem");
        EXPECT_EQ(enviadas[5].caminho, "MinhaEmpresa");
        EXPECT_EQ(enviadas[5].corpo.find(base64::encode("PNGDATA")), std::string::npos);
    }
    // After a read, only the picture that changed is written.
    ASSERT_TRUE(dm.Buscar());
    o.Banner1 = base64::encode("PNGDATA");
    o.Logotipo = base64::encode("JPEGDATA");
    transporte->limpar();
    ASSERT_TRUE(dm.Alterar(o));
    EXPECT_TRUE(o.Logotipo.empty());
    const auto enviadas = transporte->enviadas();
    ASSERT_EQ(enviadas.size(), 2u);
    EXPECT_EQ(enviadas[0].caminho, "MinhaEmpresaImagem");
    EXPECT_NE(enviadas[0].corpo.find(base64::encode("JPEGDATA")), std::string::npos);
    EXPECT_EQ(enviadas[1].caminho, "MinhaEmpresa");
    EXPECT_EQ(enviadas[1].corpo.find(base64::encode("JPEGDATA")), std::string::npos);
    ASSERT_TRUE(dm.Buscar());
    EXPECT_EQ(dm.memTable(1).fieldByName("Logotipo").asBytes(), "JPEGDATA");
    EXPECT_EQ(dm.memTable(1).fieldByName("Banner1").asBytes(), "PNGDATA");

    // A picture refused stops the sequence: the record is not sent.
    o.Referencia = 999999;
    transporte->limpar();
    EXPECT_FALSE(dm.Alterar(o));
    ASSERT_FALSE(transporte->enviadas().empty());
    for (const auto& e : transporte->enviadas())
        EXPECT_EQ(e.caminho, "MinhaEmpresaImagem") << "the record must not be sent";
}

} // namespace
} // namespace qv::test
