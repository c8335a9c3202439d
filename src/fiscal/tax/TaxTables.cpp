#include "fiscal/tax/TaxTables.h"

#include "platform/Text.h"

namespace qv {

const ProdutoFiscal* TabelasFiscais::produto(std::int64_t referencia) const {
    for (const ProdutoFiscal& p : produtos) {
        if (p.referencia == referencia) {
            return &p;
        }
    }
    return nullptr;
}

const TributacaoItem* TabelasFiscais::tributacao(std::int64_t referencia, const std::string& estado) const {
    for (const TributacaoItem& t : tributacoes) {
        if (t.referencia == referencia && t.Estado == estado) {
            return &t;
        }
    }
    return nullptr;
}

std::int64_t TabelasFiscais::tributacaoDoCfop(const std::string& codigoFiscal) const {
    const std::string codigo = text::trim(codigoFiscal);
    if (codigo.empty()) {
        return 0;
    }
    for (const CfopTributacao& c : cfops) {
        if (text::startsWith(c.codigo, codigo)) {
            return c.Tributacao_Ref;
        }
    }
    return 0;
}

} // namespace qv
