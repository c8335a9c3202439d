#include "pos/FonteCaixa.h"

#include "operations/TDmFechamentoCaixa.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/model/TClassRegistroCaixa.h"

#include <exception>

namespace qv {

namespace {

class CaixaBackEnd final : public FonteCaixa {
public:
    std::optional<std::int32_t> PeriodoAberto(std::int32_t usuario, const std::string& serie) override {
        try {
            TDmFechamentoCaixa dm;
            if (!dm.Buscar(FiltroCaixaAberto(usuario, serie)) || !dm.VerificaCaixaAberto(usuario, serie))
                return std::nullopt;
            return dm.ReferenciaCaixa();
        } catch (const std::exception&) {
            return std::nullopt; // any failure counts as closed
        }
    }
    bool Abrir(std::int32_t usuario, const std::string& serie) override {
        return TDmFechamentoCaixa().AbrirCaixa(usuario, serie);
    }
    bool Fechar(std::int32_t usuario, const std::string& serie) override {
        return TDmFechamentoCaixa().FecharCaixa(usuario, serie);
    }
    std::optional<std::int32_t> IncluirMovimento(TClassRegistroCaixa& movimento) override {
        TDmRegistroCompleto dm;
        if (!dm.IncluirSangriaSuprimento(movimento) || movimento.Referencia <= 0)
            return std::nullopt;
        return movimento.Referencia;
    }
};

} // namespace

std::shared_ptr<FonteCaixa> FonteCaixa::BackEnd() { return std::make_shared<CaixaBackEnd>(); }

} // namespace qv
