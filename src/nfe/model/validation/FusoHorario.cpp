#include "nfe/model/validation/FusoHorario.h"

#include <cstdio>
#include <cstdlib>

namespace qv::nfe {

namespace {

struct Fuso {
    std::string_view uf;
    int minutos;
};

constexpr Fuso Fusos[] = {
    {"AC", -300}, {"AM", -240}, {"MT", -240}, {"MS", -240}, {"RO", -240}, {"RR", -240},
};

} // namespace

int OffsetUTCEstado(std::string_view uf)
{
    for (const auto& f : Fusos)
        if (uf == f.uf)
            return f.minutos;
    return -180;
}

std::string FormatarOffsetUTC(int minutos)
{
    const int m = std::abs(minutos);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", minutos < 0 ? '-' : '+', m / 60, m % 60);
    return buf;
}

std::string OffsetDaUF(std::string_view uf) { return FormatarOffsetUTC(OffsetUTCEstado(uf)); }

} // namespace qv::nfe
