#pragma once

#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace qv {

// One line of the transfer a recipe or dismembering run becomes. A positive
// quantity leaves stock, a negative one enters it.
struct LinhaExecucaoEstoque {
    std::int32_t Produto_Ref = 0;
    std::string Produto_Desc;
    Currency Quantidade;
    std::string Serie;
    DateTime DataValidade;
};

// What a confirmed run hands the record list: the product made or split
// (first, when there is one), the other lines, the record's description
// and observation, and the cost writes, made once the transfer is stored.
struct ExecucaoEstoque {
    bool TemProdutoPrincipal = false;
    std::vector<LinhaExecucaoEstoque> Linhas;
    std::string Descricao;
    std::string Obs;
    std::function<void()> DepoisGravar;
};

// The dialogs live with the counter's screens; the record list asks them
// through these hooks. A dialog closed without "Executar" gives none.
using DialogoExecucaoEstoque = std::function<std::optional<ExecucaoEstoque>(QWidget* dono)>;

void DefinirDialogoReceita(DialogoExecucaoEstoque dialogo);
void DefinirDialogoDesmembramento(DialogoExecucaoEstoque dialogo);
const DialogoExecucaoEstoque& DialogoReceita();
const DialogoExecucaoEstoque& DialogoDesmembramento();

} // namespace qv
