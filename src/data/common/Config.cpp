#include "data/common/Config.h"

#include "data/common/FuncoesAdicionais.h"
#include "data/common/FuncoesApoio.h"
#include "data/common/ReferenciasLocais.h"

#include <mutex>

namespace qv {

namespace {

// Readers copy the pointer under a short lock and then read without one;
// writers hold a second lock for their whole read-modify-write, so changes
// are never lost and readers never wait for a change being built.
struct Slot {
    std::mutex pointerMutex;
    std::mutex writerMutex;
    std::shared_ptr<const TConfig> current = std::make_shared<const TConfig>();
};

Slot& slot() {
    static Slot s;
    return s;
}

void store(std::shared_ptr<const TConfig> next) {
    std::lock_guard lock(slot().pointerMutex);
    slot().current = std::move(next);
}

} // namespace

std::shared_ptr<const TConfig> config() {
    std::lock_guard lock(slot().pointerMutex);
    return slot().current;
}

void publishConfig(TConfig state) {
    std::lock_guard lock(slot().writerMutex);
    store(std::make_shared<const TConfig>(std::move(state)));
}

std::shared_ptr<const TConfig> updateConfig(const std::function<void(TConfig&)>& change) {
    std::lock_guard lock(slot().writerMutex);
    TConfig copy = *config();
    change(copy);
    auto next = std::make_shared<const TConfig>(std::move(copy));
    store(next);
    return next;
}

std::int32_t nextReferenciaLocal() {
    return updateConfig([](TConfig& c) {
               if (c.ReferenciaLocal <= 0 || c.ReferenciaLocal + 1 >= c.ReferenciaLocalFim) {
                   constexpr std::int32_t Bloco = 1000;
                   if (auto bloco = ReservarReferenciasLocais(Bloco)) {
                       c.ReferenciaLocal = bloco->first - 1;
                       c.ReferenciaLocalFim = bloco->second;
                   } else {
                       // Nothing kept on this station: counted in memory only.
                       c.ReferenciaLocalFim = c.ReferenciaLocal + 1 + Bloco;
                   }
               }
               ++c.ReferenciaLocal;
           })
        ->ReferenciaLocal;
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
