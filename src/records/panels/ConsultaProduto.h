#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "records/panels/CallbacksPainel.h"
#include "records/panels/FonteProdutos.h"

namespace qv {

// The product pick list without its screen: the company's products from the
// local cache under the host's mode, narrowed as the operator types, the
// product a code names, and its price under the record's price table.
class ConsultaProduto {
public:
    ConsultaProduto(std::shared_ptr<FonteProdutos> fonte, std::shared_ptr<AtualizadorProdutos> atualizador = {});

    // The company setting "PrioridadeCodigoProduto" ("CB": bar code first).
    std::string PrioridadeCodigoProduto;

    // Sets the mode and, when 0 or more, the price table; refreshes the cache
    // and reopens the list when the refresh succeeds (a failed one leaves the
    // list as it was, without a message). Without an updater it reopens at once.
    void BuscarTabelaProduto(std::int32_t TabelaProduto_Ref, bool IsSaida, bool isPDV);
    // Reads the cache again and shows every product of the mode.
    void Reabrir();
    // Narrows the list to the products of the mode whose description or bar
    // code contains the text (any case); a blank text shows them all.
    void FiltroProduto(std::string_view texto);
    // Makes the product with that code current; false (current row kept) when none has it.
    bool LocalizaProduto(std::string_view CodigoProduto, bool ForcarConsultaReferencia);
    // The current product's price under the current price table; 0 without a current product.
    Currency BuscarPreco() const;
    // The price of any product under the current price table.
    Currency PrecoProduto(const ProdutoLocal& produto) const;
    void AdicionarProdutoEditVenda(int Item, bool ForcarConsultaReferencia);
    void RepasseFuncaoAdicionaProduto(TProcAdicionaProdutoEditVenda f) { adiciona_ = std::move(f); }
    void RepasseFuncaoAdicionaTexto(TProcAdicionaTextoVenda f) { texto_ = std::move(f); }

    // The text of the search field (emptied by reopening and by a code lookup).
    const std::string& TextoBusca() const { return busca_; }
    // The products listed, in description order.
    std::size_t Quantidade() const { return visiveis_.size(); }
    const ProdutoLocal& Produto(std::size_t linha) const { return *visiveis_.at(linha); }
    // The current row of the list, -1 when none.
    int LinhaAtual() const { return atual_; }
    void SetLinhaAtual(int linha);
    // The current product; null when the list is empty.
    const ProdutoLocal* ProdutoAtual() const;
    // Any product of the mode by its code (the list's filter does not count).
    const ProdutoLocal* ProdutoPorReferencia(std::int32_t referencia) const;

    bool IsSaida() const { return isSaida_; }
    bool IsPDV() const { return isPDV_; }
    std::int32_t TabelaProduto() const { return tabela_; }
    // The price table in use as text ("vTabelaProduto_Ref").
    void SetTabelaProdutoTexto(std::string_view ref);
    bool Atualizando() const { return atualizando_; }
    // Called after every change of the list, for the screen.
    std::function<void()> AoMudar;

private:
    bool doModo(const ProdutoLocal& p) const;
    void aplicarModo();
    void indexar(std::uint32_t linha, const std::string& texto);
    void notificar();

    std::shared_ptr<FonteProdutos> fonte_;
    std::shared_ptr<AtualizadorProdutos> atualizador_;
    std::shared_ptr<bool> vivo_ = std::make_shared<bool>(true);
    DadosProdutos dados_;
    // The products of the mode, and upper-cased texts for the narrowing.
    std::vector<const ProdutoLocal*> modo_;
    std::vector<std::string> descricaoMaiuscula_, barrasMaiuscula_;
    // Rows of modo_ (ascending) holding each three-byte sequence of their
    // upper-cased description or bar code: a narrowing reads only the rows
    // that hold every sequence of the text typed.
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> trigramas_;
    // Positions in modo_ by bar code and by code.
    std::unordered_map<std::string, std::uint32_t> porBarras_;
    std::unordered_map<std::int32_t, std::uint32_t> porReferencia_;
    // Active price-table items by (table, product): the first one wins.
    std::unordered_map<std::uint64_t, Currency> precoItem_;
    std::vector<const ProdutoLocal*> visiveis_;
    int atual_ = -1;
    std::string busca_;
    bool isSaida_ = true;
    bool isPDV_ = false;
    bool atualizando_ = false;
    std::int32_t tabela_ = 0;
    TProcAdicionaProdutoEditVenda adiciona_;
    TProcAdicionaTextoVenda texto_;
};

} // namespace qv
