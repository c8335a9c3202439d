#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "platform/DateTime.h"

namespace qv {

// One line of the item panel, with the columns of a record item the panel
// reads and writes. Quantities keep three decimals, line totals two.
struct LinhaItem {
    std::int32_t ItemSequencial = 0;
    std::int32_t Produto_Ref = 0;
    std::string Produto_Desc;
    std::string Unidade;
    Currency Quantidade;
    Currency ValorUnitario;
    Currency DescontoItem;
    Currency AcressimoItem;
    Currency ValorTotal;
    // Written by the record editor when it saves; zeroed on loading.
    Currency Desconto;
    Currency Rateio_Frete;
    Currency Rateio_Despesa;
    std::int32_t KitProdutoItem_Ref = 0;
    std::int32_t Comanda_Ref = 0;
    std::string Serie;
    DateTime DataFabricacao;
    DateTime DataValidade;
    DateTime DataEngarrafamento;
    std::string NumeroPedido;
    std::string NumeroItemPedido;
    std::string Obs;

    // No product and no amounts: a line appended and not typed on.
    bool Vazia() const;
};

struct KitProduto {
    std::int32_t Referencia = 0;
    std::string Descricao;
    Currency ValorTotal;
};

struct ItemKitProduto {
    std::int32_t Referencia = 0;
    std::int32_t Produto_Ref = 0;
    Currency Quantidade;
    Currency VendaTotal;
};

struct LinhaComanda {
    std::int32_t Referencia = 0;
    std::int32_t Produto_Ref = 0;
    Currency Quantidade;
};

struct DadosSerie {
    DateTime DataFabricacao;
    DateTime DataValidade;
};

// What the item panel reads from the back end besides the products: the
// record's lines, kits, order pads and serial data. Every read that fails
// answers as "nothing found".
class FonteItens {
public:
    virtual ~FonteItens() = default;
    // The lines of a record (or a budget); nullopt when the read failed.
    virtual std::optional<std::vector<LinhaItem>> BuscarLinhas(std::int32_t registroRef) = 0;
    virtual std::optional<KitProduto> BuscarKit(std::int32_t kitRef) { (void)kitRef; return std::nullopt; }
    virtual std::vector<ItemKitProduto> BuscarItensKit(std::int32_t kitRef) { (void)kitRef; return {}; }
    // The kit screen's list "Kit Produto": the kit picked, or none.
    virtual std::optional<std::int32_t> EscolherKit() { return std::nullopt; }
    virtual std::vector<LinhaComanda> BuscarComanda(std::int32_t numeroComanda) {
        (void)numeroComanda;
        return {};
    }
    virtual std::optional<DadosSerie> BuscarSerie(std::int32_t produtoRef, const std::string& serie) {
        (void)produtoRef;
        (void)serie;
        return std::nullopt;
    }
    // Shows the serial stock screen "Estoque Produto" for the product.
    virtual void ConsultarEstoqueSerie(std::int32_t produtoRef) { (void)produtoRef; }
};

} // namespace qv
