#pragma once

#include <memory>

#include "records/panels/FonteItens.h"
#include "records/panels/FonteProdutos.h"
#include "records/panels/PainelItens.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelParcelas.h"

namespace qv {

class TDmProduto;
class TDmTabelaProduto;
class TDmTabelaProduto_Item;

// The company settings the item panel reads: the scale, the stock blocking
// (from the login state) and "LiberarCasasValorUnitario" (read now).
ConfiguracaoItens ConfiguracaoItensEmpresa();

// The pick list's cache refresh through the data modules: products (change
// stamp "dataa"), price tables and their items ("ultalteracao"), one after
// another in the background; the next starts when the previous succeeded.
class AtualizadorProdutosBackEnd final : public AtualizadorProdutos {
public:
    AtualizadorProdutosBackEnd();
    ~AtualizadorProdutosBackEnd() override;
    void Atualizar(std::function<void(bool ok)> fim) override;
    bool AtualizarAgora() override;

private:
    std::unique_ptr<TDmProduto> produto_;
    std::unique_ptr<TDmTabelaProduto> tabela_;
    std::unique_ptr<TDmTabelaProduto_Item> itens_;
};

// A record's lines, kits, order pads and serial data from the back end.
class FonteItensBackEnd final : public FonteItens {
public:
    std::optional<std::vector<LinhaItem>> BuscarLinhas(std::int32_t registroRef) override;
    std::optional<KitProduto> BuscarKit(std::int32_t kitRef) override;
    std::vector<ItemKitProduto> BuscarItensKit(std::int32_t kitRef) override;
    std::vector<LinhaComanda> BuscarComanda(std::int32_t numeroComanda) override;
    std::optional<DadosSerie> BuscarSerie(std::int32_t produtoRef, const std::string& serie) override;
};

class Dataset;

// The installment rows of an open record table, or of a budget's: a budget
// names its kind and model "TipoOrcamento"/"ModeloOrcamento" and has no tax
// apportionment.
std::vector<LinhaParcela> LinhasParcela(Dataset& d, bool orcamento);

// A record's installment rows read and the whole record saved.
class FonteParcelasBackEnd final : public FonteParcelas {
public:
    std::optional<std::vector<LinhaParcela>> BuscarParcelas(std::int32_t parcelaRef) override;
    std::optional<std::int32_t> Incluir(TClassRegistroCompleto& registro) override;
    bool Alterar(TClassRegistroCompleto& registro) override;
};

// The party's addresses and the freight of a region.
class FonteComplementoBackEnd final : public FonteComplemento {
public:
    std::vector<EnderecoEmpresa> EnderecosEmpresa(std::int32_t empresaRef) override;
    std::optional<Currency> ConsultaFrete(const std::string& cidade, const std::string& bairro,
                                          const std::string& freteTipo) override;
};

// A sale-kind record's three panels over the back end, the item panel's
// pick list over the company's local product cache.
struct PaineisRegistro {
    std::shared_ptr<PainelItens> itens;
    std::shared_ptr<PainelParcelas> parcelas;
    std::shared_ptr<PainelComplemento> complemento;
};
PaineisRegistro CriarPaineisRegistro();

} // namespace qv
