#pragma once

#include "app/TfrmPadrao.h"

#include <cstdint>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class TDmAtualizaPreco;
class TListView;

// After a purchase: for each product whose cost changed and each price table
// holding it, the back end's suggested price; the user types the new prices
// and confirms them, or leaves and only the last cost is updated.
class TFrmAtualizaPreco : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TFrmAtualizaPreco(QWidget* owner);
    ~TFrmAtualizaPreco() override;

    // Reads the rows of the record `Registro_Ref`, then shows the dialog.
    void Open(std::int32_t Registro_Ref);
    // The read of Open without the dialog.
    void Carregar(std::int32_t Registro_Ref);
    void btnGravarClick();
    void btnCancelarClick();
    Dataset& Linhas() const;

    TListView* lvwAtualizaPreco = nullptr;
    QLabel* lblMensagem = nullptr;
    QLineEdit* edtDescricao = nullptr;
    QLineEdit* edtTabelaProduto = nullptr;
    QLineEdit* edtPrecoAtual = nullptr;
    QLineEdit* edtPrecoSugerido = nullptr;
    QLineEdit* edtPrecoNovo = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

private:
    void GravarPrecos();
    void GravarUltimoCusto();

    std::unique_ptr<TDmAtualizaPreco> DmAtualizaPreco;
};

} // namespace qv
