#include "records/editors/ExecucaoEstoque.h"

#include <utility>

namespace qv {
namespace {

DialogoExecucaoEstoque& receita() {
    static DialogoExecucaoEstoque d;
    return d;
}

DialogoExecucaoEstoque& desmembramento() {
    static DialogoExecucaoEstoque d;
    return d;
}

} // namespace

void DefinirDialogoReceita(DialogoExecucaoEstoque dialogo) { receita() = std::move(dialogo); }
void DefinirDialogoDesmembramento(DialogoExecucaoEstoque dialogo) { desmembramento() = std::move(dialogo); }
const DialogoExecucaoEstoque& DialogoReceita() { return receita(); }
const DialogoExecucaoEstoque& DialogoDesmembramento() { return desmembramento(); }

} // namespace qv
