#include "records/rules/SelecaoRegistros.h"

#include "platform/Text.h"

namespace qv {
namespace {

// "%.2f" as a Brazilian desktop prints it: two decimals after a comma, no thousands mark.
std::string duasCasas(Currency v) { return v.toCommaString(2); }

bool executado(std::string_view e) { return text::asciiUpper(text::trim(e)) == "SIM"; }

BotaoSelecao botaoLinha(const LinhaSelecao& item) {
    return text::trim(item.Executado) == "Sim" ? BotaoSelecao{"Recuperar Pgto", "#E67E22", true}
                                               : BotaoSelecao{"Executar Pgto", "#16A085", true};
}

} // namespace

bool OrigemFechamento(std::string_view origem) { return text::asciiUpper(text::trim(origem)) == "TRANSFERENCIA"; }

void SelecaoRegistros::AtualizarTotaisSelecao(char sinal, std::string_view tipo, Currency valor) {
    const std::string t = text::trim(tipo);
    Currency* soma = t == "C" ? &credito_ : t == "D" ? &debito_ : nullptr;
    if (soma == nullptr)
        return;
    if (sinal == '+')
        *soma += valor;
    else
        *soma -= valor;
    // The references follow the check marks, not the sums: rows worth
    // nothing (transfers, losses) stay checked.
}

void SelecaoRegistros::MarcarTodos(bool marcados, std::span<const LinhaSelecao> linhas) {
    credito_ = Currency();
    debito_ = Currency();
    if (marcados)
        for (const LinhaSelecao& l : linhas)
            AtualizarTotaisSelecao('+', l.TipoRegistro, l.ValorTotal);
}

void SelecaoRegistros::SomarMarcadas(std::span<const LinhaSelecao> linhas) {
    credito_ = Currency();
    debito_ = Currency();
    for (const LinhaSelecao& l : linhas)
        if (l.marcada)
            AtualizarTotaisSelecao('+', l.TipoRegistro, l.ValorTotal);
}

void SelecaoRegistros::Zerar() {
    credito_ = Currency();
    debito_ = Currency();
    ListaRegistrosSelecionados.clear();
    EmpresaDiferente = false;
    PermiteFechamento = false;
    OrigemTransferencia.clear();
}

void SelecaoRegistros::Analisar(std::span<const LinhaSelecao> linhas, const LinhaSelecao* item) {
    ExecutarRecuperar.visivel = true;
    if (item)
        FechamentoConta = OrigemFechamento(item->Origem) ? BotaoSelecao{"Rec. Fechamento de Conta", "#E67E22", true}
                                                         : BotaoSelecao{"Fechamento de Conta", "#2980B9", true};
    bool algumaMarcada = false;
    for (const LinhaSelecao& l : linhas)
        algumaMarcada = algumaMarcada || l.marcada;
    if (item && !algumaMarcada) {
        ListaRegistrosSelecionados.clear();
        EmpresaDiferente = false;
        PermiteFechamento = false;
        OrigemTransferencia.clear();
        ExecutarRecuperar = botaoLinha(*item);
        return;
    }
    EmpresaDiferente = false;
    OrigemTransferencia.clear();
    ListaRegistrosSelecionados.clear();
    bool credito = false, debito = false, algumExecutado = false, todosItens = true;
    std::string ultimaEmpresa;
    for (const LinhaSelecao& l : linhas) {
        if (!l.marcada)
            continue;
        const std::string tipo = text::trim(l.TipoRegistro);
        credito = credito || tipo == "C";
        debito = debito || tipo == "D";
        algumExecutado = algumExecutado || executado(l.Executado);
        const std::string empresa = text::trim(l.Empresa_Razao);
        if (!empresa.empty() && !ultimaEmpresa.empty() && empresa != ultimaEmpresa)
            EmpresaDiferente = true;
        else if (!empresa.empty())
            ultimaEmpresa = empresa;
        if (l.Referencia > 0)
            ListaRegistrosSelecionados.push_back(std::to_string(l.Referencia));
        todosItens = todosItens && text::asciiUpper(text::trim(l.ModeloRegistro)) == "IT";
        if (OrigemFechamento(l.Origem))
            OrigemTransferencia += (OrigemTransferencia.empty() ? "" : ", ") + std::to_string(l.Referencia);
    }
    const bool multiplo = (credito != debito) && !algumExecutado;
    if (multiplo)
        ExecutarRecuperar = {"Executar Pgto Multiplo", "#E67E22", true};
    else
        ExecutarRecuperar.visivel = false;
    PermiteFechamento = multiplo && !EmpresaDiferente && todosItens && credito && OrigemTransferencia.empty();
    if (ListaRegistrosSelecionados.empty() && item)
        ExecutarRecuperar = botaoLinha(*item);
}

std::string SelecaoRegistros::TextoCredito() const { return duasCasas(credito_); }
std::string SelecaoRegistros::TextoDebito() const { return duasCasas(debito_); }
std::string SelecaoRegistros::TextoSaldo() const { return duasCasas(credito_ - debito_); }

} // namespace qv
