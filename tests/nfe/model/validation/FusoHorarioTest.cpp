#include "nfe/model/validation/Estados.h"
#include "nfe/model/validation/FusoHorario.h"

#include <gtest/gtest.h>

namespace qv::nfe {
namespace {

TEST(FusoHorario, OffsetPorEstado)
{
    struct Caso {
        const char* uf;
        int minutos;
        const char* texto;
    };
    for (const Caso& c : {Caso{"AC", -300, "-05:00"}, Caso{"AM", -240, "-04:00"}, Caso{"RR", -240, "-04:00"},
                          Caso{"RO", -240, "-04:00"}, Caso{"MT", -240, "-04:00"}, Caso{"MS", -240, "-04:00"},
                          Caso{"SP", -180, "-03:00"}, Caso{"EX", -180, "-03:00"}, Caso{"", -180, "-03:00"}}) {
        EXPECT_EQ(OffsetUTCEstado(c.uf), c.minutos) << c.uf;
        EXPECT_EQ(OffsetDaUF(c.uf), c.texto) << c.uf;
    }
    EXPECT_EQ(FormatarOffsetUTC(330), "+05:30");
    EXPECT_EQ(FormatarOffsetUTC(0), "+00:00");
}

TEST(Estados, CodigoESigla)
{
    EXPECT_EQ(codigoEstado("SP"), 35);
    EXPECT_EQ(codigoEstado("sp"), 0);
    EXPECT_EQ(UFDoCodigo(12), "AC");
    EXPECT_EQ(UFDoCodigo(17), "TO");
    EXPECT_EQ(UFDoCodigo(91), "DF");
    EXPECT_EQ(UFDoCodigo(0), "DF");
}

} // namespace
} // namespace qv::nfe
