#pragma once

#include <QWidget>

#include <memory>

#include "records/panels/ConsultaProduto.h"

namespace Ui {
class TfrmRegistroProdutoConsulta;
}

namespace qv {

class ModeloTabelaPainel;

// The product pick list: a thin screen over ConsultaProduto.
class TfrmRegistroProdutoConsulta final : public QWidget {
    Q_OBJECT
public:
    explicit TfrmRegistroProdutoConsulta(std::shared_ptr<ConsultaProduto> consulta, QWidget* parent = nullptr);
    ~TfrmRegistroProdutoConsulta() override;

    void FocoEmSearch();
    QWidget* campoBusca() const;
    QWidget* grade() const;
    ConsultaProduto& Consulta() { return *consulta_; }
    // The rows and the cursor again from the model.
    void atualizarTela();

private:
    void lblAdicionarProdutoClick();
    void lblCancelarProdutoClick();
    void imgProdutoAtualizaClick();

    std::unique_ptr<Ui::TfrmRegistroProdutoConsulta> ui_;
    std::shared_ptr<ConsultaProduto> consulta_;
    ModeloTabelaPainel* modelo_ = nullptr;
    bool ocupado_ = false;
};

} // namespace qv
