#include "operations/TotaisCartao.h"

namespace qv {

TotaisCartao SomarMarcados(const std::vector<LinhaCartao>& linhas) {
    TotaisCartao t;
    for (const auto& l : linhas)
        if (l.Marcado) {
            t.Valor += l.Valor;
            t.Taxa += l.TaxaCartao;
        }
    t.Receber = t.Valor - t.Taxa;
    return t;
}

} // namespace qv
