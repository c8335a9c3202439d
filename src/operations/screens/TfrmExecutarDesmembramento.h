#pragma once

#include "operations/screens/TfrmExecutarEstoque.h"

#include "operations/ExecucaoDesmembramento.h"

namespace qv {

// "Executar Desmembramento": a quantity of the parent product, less the
// discard, split into the items by their shares; a transfer takes the parent
// out of stock and puts the items in, then the items' costs are written.
class TfrmExecutarDesmembramento : public TfrmExecutarEstoque {
    Q_OBJECT
public:
    TfrmExecutarDesmembramento(QWidget* owner, ModoCriacao modo);

    std::optional<ExecucaoEstoque> Resultado() override;
    void edtDesmembramentoItemQuantidadeExit();
    void edtDesmembramentoItemPercentualExit();

    const ExecucaoDesmembramento& Modelo() const { return modelo_; }

    QLineEdit* edtDescarte = nullptr;
    QLineEdit* edtDesmembramentoItemPercentual = nullptr;
    QLineEdit* edtDesmembramentoItemQuantidade = nullptr;

protected:
    TfrmGridPadrao* CriarListaDefinicoes() override;
    void DefinicaoEscolhida(Dataset& definicao) override;
    void Limpar() override;
    void RecalcularQuantidades() override;
    void ProdutoInserido(Dataset& produto) override;
    void LinhaExcluida(int linha) override;
    void MostrarItens() override;

private:
    ExecucaoDesmembramento modelo_;
};

} // namespace qv
