#pragma once

// The checked rows of the record list without a screen: the running credit,
// debit and balance, the references checked, and what the execute/recover
// and closing buttons offer for the clicked row and the checked set.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Currency.h"

namespace qv {

// What the analysis reads from one list row.
struct LinhaSelecao {
    std::int32_t Referencia = 0;
    std::string TipoRegistro;
    std::string ModeloRegistro;
    std::string Executado;
    std::string Empresa_Razao;
    std::string Origem;
    Currency ValorTotal;
    bool marcada = false;
};

// A command button as the hook leaves it.
struct BotaoSelecao {
    std::string caption;
    std::string cor; // "#RRGGBB"
    bool visivel = true;
};

class SelecaoRegistros {
public:
    // One row checked ('+') or unchecked (any other sign).
    void AtualizarTotaisSelecao(char sinal, std::string_view tipoRegistro, Currency valor);
    // Every row of the page checked at once, or all unchecked.
    void MarcarTodos(bool marcados, std::span<const LinhaSelecao> linhas);
    // The sums over the rows checked now (a bound list reports a change
    // without saying which row).
    void SomarMarcadas(std::span<const LinhaSelecao> linhas);
    // After an executed payment or closing, and on a new search.
    void Zerar();

    // The selection hook: the buttons for `item` (the clicked row, or none)
    // and the analysis of the checked rows among `linhas`.
    void Analisar(std::span<const LinhaSelecao> linhas, const LinhaSelecao* item);

    Currency SomaCredito() const { return credito_; }
    Currency SomaDebito() const { return debito_; }
    // "%.2f" of credit, debit and balance (credit less debit).
    std::string TextoCredito() const;
    std::string TextoDebito() const;
    std::string TextoSaldo() const;
    // The "only this page" notice while anything is checked on a paged list.
    bool AvisoPagina(bool paginado) const { return paginado && !ListaRegistrosSelecionados.empty(); }

    std::vector<std::string> ListaRegistrosSelecionados;
    bool EmpresaDiferente = false;
    bool PermiteFechamento = false;
    std::string OrigemTransferencia; // checked closings, ", " between
    BotaoSelecao ExecutarRecuperar{"Executar Pgto", "#16A085", true};
    BotaoSelecao FechamentoConta{"Fechamento de Conta", "#2980B9", true};

private:
    Currency credito_;
    Currency debito_;
};

// A closing record is one of origin "TRANSFERENCIA", in any case.
bool OrigemFechamento(std::string_view origem);

} // namespace qv
