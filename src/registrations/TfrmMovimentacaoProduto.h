#pragma once

#include "app/TfrmPadrao.h"

#include <array>
#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;

namespace qv {

class TDmProduto;
class TListView;

// The latest sales, purchases, returns and transfers of one product, each
// on its tab with its total quantity. Nothing is edited.
class TfrmMovimentacaoProduto : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmMovimentacaoProduto(QWidget* owner);
    ~TfrmMovimentacaoProduto() override;

    // Reads the six lists of the product, then shows the dialog.
    void Open(std::int32_t vIdProduto);
    // The reads of Open without the dialog; stops at the first failure.
    void Carregar(std::int32_t vIdProduto);
    // The option button `i` (0 sales … 5 incoming transfers) and its tab.
    void Selecionar(int i);

    std::array<TListView*, 6> listas{};
    std::array<QLabel*, 6> totais{};
    std::array<QPushButton*, 6> opcoes{};
    QTabWidget* tbcMovimento = nullptr;

private:
    std::unique_ptr<TDmProduto> DmProduto;
    std::int32_t vId = 0;
};

} // namespace qv
