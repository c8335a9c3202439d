#include "nfe/transmission/services/ChaveContingencia.h"
#include "nfe/model/NFe.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using nfe::TfisTipoEmissao;
using nfe::TfisTipoNFe;

nfe::TNFe documento() {
    nfe::TNFe n;
    n.Ide.tpNF = TfisTipoNFe::tnSaida;
    n.Ide.tpEmis = TfisTipoEmissao::teContingencia;
    n.Ide.dEmi = *DateTime::fromDate(2024, 3, 5);
    n.Emit.EnderEmit.cMun = 3550308;
    n.Dest.CNPJCPF = "11144477735";
    n.Dest.EnderDest.cMun = 4106902;
    n.Dest.EnderDest.UF = "PR";
    n.Total.ICMSTot.vNF = *Currency::parsePoint("1234.56");
    n.Total.ICMSTot.vICMS = *Currency::parsePoint("10.00");
    return n;
}

std::string comDigito(const std::string& chave35) {
    bool ok = false;
    return chave35 + std::to_string(DigitoChaveContingencia(chave35, ok));
}

TEST(ChaveContingencia, FieldsInTheirPositions) {
    struct Caso {
        const char* nome;
        std::function<void(nfe::TNFe&)> mudar;
        std::string chave35;
    };
    const std::vector<Caso> casos = {
        {"outgoing", [](nfe::TNFe&) {},
         "41"
         "2"
         "00011144477735"
         "00000000123456"
         "1"
         "2"
         "05"},
        {"incoming takes the emitter's state", [](nfe::TNFe& n) { n.Ide.tpNF = TfisTipoNFe::tnEntrada; },
         "35"
         "2"
         "00011144477735"
         "00000000123456"
         "1"
         "2"
         "05"},
        {"export", [](nfe::TNFe& n) { n.Dest.EnderDest.UF = "EX"; },
         "99"
         "2"
         "00000000000000"
         "00000000123456"
         "1"
         "2"
         "05"},
        {"unidentified consumer", [](nfe::TNFe& n) { n.Dest.CNPJCPF.clear(); },
         "41"
         "2"
         "00000000000000"
         "00000000123456"
         "1"
         "2"
         "05"},
        {"normal emission", [](nfe::TNFe& n) { n.Ide.tpEmis = TfisTipoEmissao::teNormal; },
         "41"
         "0"
         "00011144477735"
         "00000000123456"
         "1"
         "2"
         "05"},
        {"offline emission", [](nfe::TNFe& n) { n.Ide.tpEmis = TfisTipoEmissao::teOffLine; },
         "41"
         "0"
         "00011144477735"
         "00000000123456"
         "1"
         "2"
         "05"},
        {"FS-DA with ST and no ICMS",
         [](nfe::TNFe& n) {
             n.Ide.tpEmis = TfisTipoEmissao::teFSDA;
             n.Total.ICMSTot.vICMS = Currency();
             n.Total.ICMSTot.vST = *Currency::parsePoint("1.00");
         },
         "41"
         "5"
         "00011144477735"
         "00000000123456"
         "2"
         "1"
         "05"},
        {"cents rounded half to even",
         [](nfe::TNFe& n) { n.Total.ICMSTot.vNF = *Currency::parsePoint("0.125"); },
         "41"
         "2"
         "00011144477735"
         "00000000000012"
         "1"
         "2"
         "05"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        nfe::TNFe n = documento();
        c.mudar(n);
        const std::string chave = GerarChaveContingencia(n);
        ASSERT_EQ(chave.size(), 36u);
        EXPECT_EQ(chave, comDigito(c.chave35));
    }
}

TEST(ChaveContingencia, CheckDigit) {
    bool ok = false;
    // Sum 4*1 = 4: remainder 4 gives 7.
    EXPECT_EQ(DigitoChaveContingencia("1" + std::string(34, '0'), ok), 7);
    EXPECT_TRUE(ok);
    // Remainders 0 and 1 give 0: 11 in the last position (weight 2) and 4*3 = 12.
    EXPECT_EQ(DigitoChaveContingencia(std::string(35, '0'), ok), 0);
    EXPECT_EQ(DigitoChaveContingencia("3" + std::string(34, '0'), ok), 0); // 12 mod 11 = 1
    EXPECT_EQ(DigitoChaveContingencia("123", ok), 0);
    EXPECT_FALSE(ok);
}

} // namespace
} // namespace qv
