#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Currency.h"

class QWidget;

namespace qv {

// The selected party as the editors read it.
struct EmpresaEscolhida {
    std::int32_t referencia = 0;
    std::string Status;
    std::int32_t TabelaProduto_Ref = 0;
    std::int32_t Vendedor_Ref = 0;
    Currency LimiteCredito;
};

// The party page of the record and budget editors: a company list hosted in
// the page, reset, looked up by reference and read at its selected row.
class PainelEmpresaEditor {
public:
    virtual ~PainelEmpresaEditor() = default;
    // The widget moved into the page.
    virtual QWidget* Layout() = 0;
    // The list that takes the keys (Enter advances the wizard).
    virtual QWidget* Lista() = 0;
    // Reset and search again.
    virtual void Zerar() = 0;
    virtual void SetVisualizar(bool visualizar) = 0;
    // The list shows the one company of that reference; false when not found.
    virtual bool Carregar(std::int32_t referencia) = 0;
    // The row under the list's selection; none when nothing is selected.
    virtual std::optional<EmpresaEscolhida> Atual() = 0;
};

// The company list of the registrations, in consultation mode.
std::unique_ptr<PainelEmpresaEditor> CriarPainelEmpresa(QWidget* dono);

} // namespace qv
