#include "fiscal/tax/ValorImpostos.h"

#include "fiscal/tax/CalculoImpostos.h"
#include "fiscal/tax/NotaFiscalBuilder.h"

namespace qv {

Result<TotaisNotaFiscal> ConfigurarValorImpostos(TNotaFiscalClass& nf, std::vector<NotaFiscalItemRow>& rows,
                                                 const TabelasFiscais& tabelas, const PartilhaContexto& partilha,
                                                 const std::optional<ServicoIcms>& servico) {
    const bool calcular = nf.Modelo != "SS";
    TNotaFiscalClass trabalho = nf;
    std::vector<NotaFiscalItemRow> linhas = rows;
    MontarItensNotaFiscal(trabalho, linhas, tabelas, calcular);
    if (calcular) {
        if (auto r = CalcularDadosFiscais(trabalho); !r) {
            return r.error();
        }
    } else if (servico) {
        trabalho.Valor_Total_NF = servico->ValorTotalRegistro;
    }
    TotaisNotaFiscal totais = CarregarTotais(trabalho, calcular ? std::nullopt : servico);
    CarregarTotaisItens(trabalho, linhas);
    CalcularPartilhaICMS(linhas, partilha);
    nf = std::move(trabalho);
    rows = std::move(linhas);
    return totais;
}

} // namespace qv
