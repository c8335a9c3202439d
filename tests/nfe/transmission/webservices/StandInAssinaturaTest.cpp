#include "nfe/transmission/ssl/DFeSSL.h"
#include "tests/nfe/transmission/NFeFixture.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/standins/sefaz/SefazStandIn.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// The stand-in's own check of signed messages, for the services that send them.
TEST(SefazStandInAssinatura, AcceptsAGoodSignatureAndRefusesATamperedOne) {
    const auto& pki = test::TestPki::get();
    TDFeSSL ssl;
    ssl.setSSLCryptLib(cryOpenSSL);
    ssl.setSSLXmlSignLib(xsLibXml2);
    ssl.setArquivoPFX(pki.empresaPfx.string());
    ssl.setSenha(pki.senha);
    const std::string assinado = ssl.Assinar(test::nfeFixture(1), "NFe", "infNFe");
    test::SefazStandIn sefaz(pki.caPem);
    EXPECT_TRUE(sefaz.verificarAssinatura(assinado));
    std::string alterado = assinado;
    const auto p = alterado.find("<vNF>10.00</vNF>");
    ASSERT_NE(p, std::string::npos);
    alterado.replace(p, 16, "<vNF>90.00</vNF>");
    EXPECT_FALSE(sefaz.verificarAssinatura(alterado));
}

} // namespace
} // namespace qv
