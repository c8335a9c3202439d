#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Currency.h"

namespace qv {

// A product row of the local cache, with the columns the panels read.
struct ProdutoLocal {
    std::int32_t referencia = 0;
    std::string Descricao;
    std::string codigoBarras;
    std::string Unidade;
    std::string Status;
    std::string TipoProduto;
    Currency Venda;
    Currency Custo;
    Currency PrecoPromocao;
    Currency Estoque;
};

struct TabelaPrecoLocal {
    std::int32_t Referencia = 0;
    std::string Status;
    std::string TipoTabelaProduto;
    double Multiplicador = 0.0;
};

struct ItemTabelaPrecoLocal {
    std::string Status;
    std::int32_t TabelaProduto_Ref = 0;
    std::int32_t Produto_Ref = 0;
    Currency Venda;
};

struct DadosProdutos {
    std::vector<ProdutoLocal> produtos;
    std::vector<TabelaPrecoLocal> tabelas;
    std::vector<ItemTabelaPrecoLocal> itensTabela;
};

// Where the pick list reads its products: the local cache file.
class FonteProdutos {
public:
    virtual ~FonteProdutos() = default;
    // Every row not deleted on the server; empty tables when there are none.
    virtual DadosProdutos Carregar() = 0;
};

// Refreshes the local cache from the back end (products, price tables,
// their items, one after another) and tells, on the main thread, whether
// the whole chain succeeded.
class AtualizadorProdutos {
public:
    virtual ~AtualizadorProdutos() = default;
    virtual void Atualizar(std::function<void(bool ok)> fim) = 0;
    // The same refresh at once, for a code the cache does not hold (a product
    // registered since the last refresh); false when it failed or cannot wait.
    virtual bool AtualizarAgora() { return false; }
};

} // namespace qv
