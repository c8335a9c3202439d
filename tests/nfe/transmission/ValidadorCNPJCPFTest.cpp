#include "nfe/transmission/util/ValidadorCNPJCPF.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(ValidadorCNPJCPF, CheckDigits)
{
    struct Caso {
        const char* nome;
        bool esperado;
        bool obtido;
    };
    const Caso casos[] = {
        {"CNPJ", true, ValidarCNPJ("11.222.333/0001-81")},
        {"CNPJ repetido", false, ValidarCNPJ("11111111111111")},
        {"CPF", true, ValidarCPF("111.444.777-35")},
        {"CPF errado", false, ValidarCPF("11144477736")},
        {"CNPJ ou CPF", true, ValidarCNPJouCPF("11144477735")},
    };
    for (const auto& c : casos)
        EXPECT_EQ(c.obtido, c.esperado) << c.nome;
}

} // namespace
} // namespace qv
