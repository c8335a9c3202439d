#pragma once

#include <cstdint>
#include <memory>

#include "records/money/TotaisRegistro.h"

namespace qv {

class HostTotais;
class PainelComplemento;
class PainelItens;
class PainelParcelas;
class TClassRegistroCompleto;

// What one computation of the totals found.
struct ResultadoTotais {
    ComposicaoTotal composicao;
    Currency impostos;
    Currency total;
    bool mudou = false; // the total shown changed
};

// The editors' totals over their panels, without a screen: the goods value
// from the lines (or the complement's value when there are no items), the
// complement's amounts, the NF tax difference, and the shown total kept as
// state, since whether the installments are split again depends on it.
class TotaisEditor {
public:
    TotaisEditor(PainelItens& itens, PainelParcelas& parcelas, PainelComplemento& complemento)
        : itens_(itens), parcelas_(parcelas), complemento_(complemento) {}

    bool paginaItens = true;
    // The NF page's total while it prices the record; 0 otherwise.
    Currency totalNotaFiscal;

    ResultadoTotais Calcular(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor);
    // The next computation counts as a change (a record just opened).
    void Esquecer() { esquecido_ = true; }
    Currency TotalExibido() const { return total_; }
    Currency SubTotalExibido() const { return subTotal_; }

private:
    PainelItens& itens_;
    PainelParcelas& parcelas_;
    PainelComplemento& complemento_;
    Currency total_;
    Currency subTotal_;
    bool esquecido_ = true;
};

// Ties an editor's three panels to their host and to each other (the
// complement and the installments read each other's values) and gives the
// totals over them.
std::unique_ptr<TotaisEditor> LigarPaineis(HostTotais* host, PainelItens& itens, PainelParcelas& parcelas,
                                           PainelComplemento& complemento, std::int32_t refUsuario);

// The whole record as the editor sends it: the item lines, then the
// installment rows with the complement's values and the party.
std::unique_ptr<TClassRegistroCompleto> MontarRegistroCompleto(const PainelItens& itens, PainelParcelas& parcelas,
                                                              std::int32_t empresaRef);

} // namespace qv
