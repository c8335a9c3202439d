#include "data/common/Config.h"

#include "data/common/FuncoesAdicionais.h"
#include "data/common/FuncoesApoio.h"

#include <atomic>
#include <mutex>

namespace qv {

namespace {

// Readers load the pointer without a lock; writers serialise on the mutex so
// that read-modify-write changes are never lost.
std::atomic<std::shared_ptr<const TConfig>>& slot() {
    static std::atomic<std::shared_ptr<const TConfig>> current{std::make_shared<const TConfig>()};
    return current;
}

std::mutex& writerMutex() {
    static std::mutex m;
    return m;
}

} // namespace

std::shared_ptr<const TConfig> config() { return slot().load(std::memory_order_acquire); }

void publishConfig(TConfig state) {
    std::lock_guard lock(writerMutex());
    slot().store(std::make_shared<const TConfig>(std::move(state)), std::memory_order_release);
}

std::shared_ptr<const TConfig> updateConfig(const std::function<void(TConfig&)>& change) {
    std::lock_guard lock(writerMutex());
    TConfig copy = *slot().load(std::memory_order_acquire);
    change(copy);
    auto next = std::make_shared<const TConfig>(std::move(copy));
    slot().store(next, std::memory_order_release);
    return next;
}

std::int32_t nextReferenciaLocal() {
    return updateConfig([](TConfig& c) { ++c.ReferenciaLocal; })->ReferenciaLocal;
}

void applyCompanySettings(TConfig& state, const std::function<std::string(std::string_view key)>& setting) {
    const TFuncoesAdicionais conversions;
    state.formaCampo = conversions.STR_INT(setting("FormaCampo"));
    state.TipoBalanca = setting("TipoBalanca");
    state.CasasEtiqueta = setting("CasasEtiqueta");
    state.TipoImpressaoPDV = setting("TipoImpressaoPDV");
    state.TipoImpressaoDesktop = setting("TipoImpressaoDesktop");
    state.TipoImpressaoOrcamento = setting("TipoImpressaoOrcamento");
    state.PrioridadeCodigoProduto = setting("PrioridadeCodigoProduto");
    state.OrigemIntegracaoBaseProduto = setting("OrigemIntegracaoBaseProduto");
    state.OrigemIntegracaoBaseEmpresa = setting("OrigemIntegracaoBaseEmpresa");
    state.PermitirProdutoSemDadosFiscais = setting("PermitirProdutoSemDadosFiscais");
    state.BloquearVendaEstoqueNegativo = setting("BloquearVendaEstoqueNegativo");
    state.TipoMercadoriaPadraoNF = TFuncoesApoio::TratarStringForcada(setting("TipoMercadoriaPadraoNF"), 2);
    state.NaoPreencherFormaPagamentoOBS = setting("NaoPreencherFormaPagamentoOBS") == "S";
    state.EtiquetaMargemSuperior = setting("EtiquetaMargemSuperior");
    state.EtiquetaMargemEsquerda = setting("EtiquetaMargemEsquerda");
    state.TipoEtiqueta = setting("TipoEtiqueta");
    state.ExibirPrecoSugerido = setting("ExibirPrecoSugerido") == "S";
}

} // namespace qv
