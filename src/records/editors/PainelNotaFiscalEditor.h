#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Currency.h"

class QWidget;

namespace qv {

class PainelComplemento;
class PainelParcelas;
class TClassRegistroCompleto;

// The NF page of the record editor, as the editor drives it: configured from
// the record when the wizard reaches it, read for its total and its returned
// NF, asked to append its NF header to the record being saved.
class PainelNotaFiscalEditor {
public:
    virtual ~PainelNotaFiscalEditor() = default;
    virtual QWidget* Layout() = 0;
    virtual void Zerar() = 0;
    virtual void SetVisualizar(bool visualizar) = 0;
    virtual void ConfigurarNotaFiscal(const std::string& tipoRegistro, const std::string& modeloRegistro,
                                      const std::string& modeloNF, const std::string& serie) = 0;
    virtual void ConfigurarEmpresa(std::int32_t empresaRef, std::int32_t transportadoraRef) = 0;
    virtual void ConfigurarTributacaoProduto() = 0;
    virtual void ConfigurarValorImpostos() = 0;
    // NF models the back end issues (55 and 65).
    virtual bool isNFEmitir() const = 0;
    virtual void PreencherRegistroNotaFiscal(TClassRegistroCompleto& registro) = 0;
    // The NF total (`lblTValorTotal`); 0 while not priced.
    virtual Currency TotalNotaFiscal() const = 0;
    // The returned-NF field (`edtDevolucao_Ref`): shown for returns, with the number typed.
    virtual bool DevolucaoVisivel() const = 0;
    virtual std::int32_t DevolucaoRef() const = 0;
    // Whether the page can issue at all; a page that cannot says why on itself.
    virtual bool Disponivel() const = 0;
    // After the editor saved the record of reference `registroRef`: a page
    // whose isNFEmitir holds has the back end issue its document.
    virtual void AposGravar(std::int32_t registroRef) { (void)registroRef; }
    // The host's installment and complement panels: reaching the page names
    // the payment in the record's observation.
    void RepasseFrmParcela(PainelParcelas* parcelas) { fRegistroParcela = parcelas; }
    void RepasseFrmComplemento(PainelComplemento* complemento) { FfrmComplemento = complemento; }
    // The page's own "Emitir NF" button runs the editor's save.
    std::function<void()> EmitirNF;
    // The record as the editor's panels hold it now, without an NF header;
    // the page taxes this copy to show the items and totals.
    std::function<std::unique_ptr<TClassRegistroCompleto>()> MontarRegistro;

protected:
    PainelParcelas* fRegistroParcela = nullptr;
    PainelComplemento* FfrmComplemento = nullptr;
};

// What makes the NF page; the fiscal screens install theirs. Without one the
// page says that issuing from here is not available yet.
using FabricaPainelNotaFiscal = std::function<std::unique_ptr<PainelNotaFiscalEditor>(QWidget* dono)>;
void InstalarPainelNotaFiscal(FabricaPainelNotaFiscal fabrica);
std::unique_ptr<PainelNotaFiscalEditor> CriarPainelNotaFiscal(QWidget* dono);

} // namespace qv
