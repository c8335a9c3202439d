#include "data/common/FuncoesApoio.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

struct ValidationCase {
    const char* text;
    bool valid;
};

TEST(Validacao, Cnpj) {
    const ValidationCase cases[] = {
        {"", true},
        {"   ", true},
        {"11.222.333/0001-81", true},
        {"11222333000181", true},
        {"11.444.777/0001-61", true},
        {"11.222.333/0001-80", false},
        {"11.222.333/0001-18", false},
        {"11.111.111/1111-11", false}, // equal digits, although consistent
        {"00000000000000", false},
        {"1122233300018", false},
        {"112223330001811", false},
        {"11.222.333/0001-8A", false},
        {"1A222333000181", false},
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TFuncoesApoio::ValidaCNPJ(c.text), c.valid);
    }
}

TEST(Validacao, Cpf) {
    const ValidationCase cases[] = {
        {"", true},
        {"   ", true},
        {"529.982.247-25", true},
        {"52998224725", true},
        {"111.444.777-35", true},
        {"529.982.247-24", false},
        {"529.982.247-52", false},
        {"111.111.111-11", false},
        {"99999999999", false},
        {"529.982.247/25", false}, // "/" is not removed: wrong length
        {"5299822472", false},
        {"5299822472A", false},
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TFuncoesApoio::ValidaCPF(c.text), c.valid);
    }
}

TEST(Validacao, Email) {
    const ValidationCase cases[] = {
        {"", true},
        {"   ", true},
        {"ana@loja.com.br", true},
        {"a@bc.com", true},
        {"@loja.com", false},
        {"ana@", false},
        {"ana@b.com", false}, // one character before the
                              // domain's first dot
        {"ana@loja", false},
        {"ana@lo@ja.com", true}, // a second "@" is not looked at
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TFuncoesApoio::ValidaEmail(c.text), c.valid);
    }
}

TEST(Validacao, Telefone) {
    const ValidationCase cases[] = {
        {"", true},           {"   ", true}, {"(11)3333-4444", true}, {"11933334444", true},
        {"3333-4444", false}, {"abc", true},
    };
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TFuncoesApoio::ValidaTelefone(c.text), c.valid);
    }
}

} // namespace
} // namespace qv
