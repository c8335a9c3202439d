#include "records/rules/RegrasPagamento.h"

#include "platform/Text.h"
#include "records/money/ArredondamentoRegistro.h"

namespace qv {

void CalcularValorExecucao(ValoresExecucao& e, bool algumMarcado, Currency valorLinha, Currency freteLinha,
                           Currency despesaLinha) {
    if (!algumMarcado) {
        const Currency extras = freteLinha + despesaLinha;
        if (e.Valor > valorLinha + extras)
            e.Valor = valorLinha + extras;
        if (e.Valor <= extras)
            e.Valor = extras + UmCentavo;
    }
    e.ValorTotal = e.Valor + e.Juros - e.Desconto;
}

std::string ValidarExecRecup(std::string_view notaFiscalStatus, std::int32_t devolucaoRef) {
    if (text::trim(notaFiscalStatus) == "Cancelada")
        return "Alerta#Registros vinculados a uma nota fiscal cancelada não podem ser executados.";
    if (devolucaoRef > 0)
        return "Alerta#Registros do tipo devolução não podem ser executados.";
    return {};
}

RecusaExecucao ValidarExecucaoPagamento(const ValoresExecucao& e) {
    // Days, not instants: a row registered this morning is paid today.
    if (e.DataCadastro.datePart() > e.Pagamento.datePart())
        return {"Alerta#Data de Pagamento menor que Data de Cadastro não permitido.", "Pagamento"};
    if (e.Juros > e.ValorTotal)
        return {"Alerta#Valor de pagamento menor que juros não permitido.", "ValorTotal"};
    if (e.ValorTotal > e.Valor + e.Juros - e.Desconto)
        return {"Alerta#Valor de pagamento maior que total do registro não permitido.", "ValorTotal"};
    return {};
}

std::string ValidarAberturaFechamento(std::size_t marcadas, bool permite, std::string_view origem) {
    if (marcadas < 2)
        return "Alerta#Função Inativa!\rSó é possível utilizar a função quando tiver vários registros selecionados.";
    if (!permite && !text::trim(origem).empty())
        return "Alerta#Não é possível fazer o fechamento quando tiver registros selecionados que já são de origem de "
               "fechamento.\rRegistro(s) com origem em fechamento: " +
               std::string(origem);
    if (!permite)
        return "Alerta#Função Inativa!\rSó é possível utilizar a função quando tiver registros selecionados da mesma "
               "empresa, sem nota fiscal, pagamento em aberto e que seja registro de venda.";
    return {};
}

std::string ValidarExecucaoFechamento(const ValoresExecucao& e) {
    if (e.DataCadastro.datePart() > e.Vencimento.datePart())
        return "Alerta#Data de Vencimento menor que Data de Cadastro não permitido.";
    return {};
}

std::string ValidarRecuperacaoFechamento(std::int32_t nfRef, std::string_view nfStatus, std::string_view executado) {
    if (nfRef > 0 && text::asciiUpper(text::trim(nfStatus)) != "CANCELADA")
        return "Alerta#Fechamento de Conta possui Nota Fiscal e não pode ser recuperado.";
    if (text::trim(executado) == "Sim")
        return "Alerta#Fechamento de Conta está executado e não pode ser recuperado.";
    return {};
}

std::string TextoFreteDespesa(Currency frete, Currency despesa) {
    return "Frete + Despesas : R$ " + (frete + despesa).toDisplayString(2);
}

} // namespace qv
