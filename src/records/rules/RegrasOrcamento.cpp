#include "records/rules/RegrasOrcamento.h"
#include "records/rules/RegrasRegistroCompleto.h"

#include "platform/Text.h"

namespace qv {

namespace {
bool podeSerZerado(std::string_view modelo) { return modelo == "TR" || modelo == "PD"; }
} // namespace

bool OrcamentoExecutado(std::string_view executado) {
    // The back end has also written "S" for an executed budget.
    const std::string e = text::asciiUpper(text::trim(executado));
    return e == "SIM" || e == "S";
}

std::string ValidarAlteracaoOrcamento(const LinhaOrcamentoRegras& l, bool isAlteracao) {
    std::string msg;
    if (!isAlteracao)
        return msg;
    if (OrcamentoExecutado(l.Executado))
        msg = "Orçamento Executado. Não pode ser alterado ou visualizado.";
    if (!text::trim(l.Executado).empty() && l.Valor.isZero() && !podeSerZerado(text::trim(l.ModeloOrcamento)))
        msg = "Orçamento com Valor Zerado. Não pode ser alterado ou visualizado.";
    return msg;
}

std::string ValidarExclusaoOrcamento(const LinhaOrcamentoRegras& l) {
    if (OrcamentoExecutado(l.Executado))
        return "Alerta#Orçamento não pode ser excluído, pois o mesmo esta executado.";
    if (l.Valor.isZero() && !podeSerZerado(text::trim(l.ModeloOrcamento)))
        return "Alerta#Orçamento não pode ser excluído, pois o mesmo esta zerado.";
    return {};
}

std::string ValidarGravacaoOrcamento(Currency total, Currency subTotal) {
    if (total <= Currency())
        return "Valor Zerado. Orcamento não pode ser gravado";
    if (subTotal <= Currency())
        return "Sub Total com valor zerado ou negativo. Orcamento não pode ser gravado.";
    return {};
}

std::string CampoConsultaServidorOrcamento(std::string_view campo, std::string_view tipo) {
    return CampoConsultaServidorCabecalho(campo, tipo, "tipoOrcamento");
}

std::string ValidarImpressaoOrcamento(const LinhaOrcamentoRegras& l) {
    if (l.NumeroParcela != 1)
        return "Alerta#Para imprimir deve selecionar a primeira parcela do Orçamento.";
    const std::string tipo = text::trim(l.TipoOrcamento);
    if (tipo == "DD" || tipo == "DC" || text::trim(l.ModeloOrcamento) == "DV")
        return "Alerta#Impressão está disponível somente para pedidos ou compras de mercadorias";
    return {};
}

RelatorioPadrao RelatorioOrcamento(std::string_view tipo) {
    if (text::asciiUpper(text::trim(tipo)) == "T")
        return {54, "Orcamento_Termico"};
    return {53, "Orcamento"};
}

} // namespace qv
