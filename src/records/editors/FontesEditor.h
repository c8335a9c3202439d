#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "records/panels/FonteItens.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelParcelas.h"

namespace qv {

class TClassOrcamentoCompleto;
class TClassRegistroCompleto;

// The complement's five lists (salespeople, accounts, banks, freight types,
// carriers) read from the back end; a list that cannot be read stays empty.
void CarregarListasComplemento(PainelComplemento& complemento);
// The payment types ("status=ativo" when `somenteAtivos`), as the
// installment panel takes them; empty when the read failed.
std::vector<TipoDocumentoLocal> LerTiposDocumento(bool somenteAtivos);

// A budget's installment rows and its lines, as the twins of the record
// panels read them, and its whole save (the panels fill a record object,
// which becomes the budget object).
class FonteParcelasOrcamentoBackEnd final : public FonteParcelas {
public:
    std::optional<std::vector<LinhaParcela>> BuscarParcelas(std::int32_t parcelaRef) override;
    std::optional<std::int32_t> Incluir(TClassRegistroCompleto& registro) override;
    bool Alterar(TClassRegistroCompleto& registro) override;
};

class FonteItensOrcamentoBackEnd final : public FonteItens {
public:
    std::optional<std::vector<LinhaItem>> BuscarLinhas(std::int32_t orcamentoRef) override;
    std::optional<KitProduto> BuscarKit(std::int32_t) override { return std::nullopt; }
    std::vector<ItemKitProduto> BuscarItensKit(std::int32_t) override { return {}; }
    std::vector<LinhaComanda> BuscarComanda(std::int32_t) override { return {}; }
    std::optional<DadosSerie> BuscarSerie(std::int32_t, const std::string&) override { return std::nullopt; }
};

// The record object the panels filled, as a budget: rows become budget rows
// (direction into TipoOrcamento, model into ModeloOrcamento), lines budget lines.
void OrcamentoDoRegistro(const TClassRegistroCompleto& registro, TClassOrcamentoCompleto& orcamento);

} // namespace qv

namespace qv {
// A live boleto linked to the record: one whose cancellation remittance is 0,
// or negative while its charge remittance is positive. An error reads as none.
bool PossuiBoletoVinculado(std::int32_t registroRef);
} // namespace qv
