#pragma once

#include "operations/screens/TfrmExecutarEstoque.h"

#include "operations/ExecucaoReceita.h"

namespace qv {

// "Executar Receita": batches of a recipe become a transfer that takes the
// ingredients out of stock and puts the yield in; the finished product's
// unit cost is written once the transfer is stored.
class TfrmExecutarReceita : public TfrmExecutarEstoque {
    Q_OBJECT
public:
    TfrmExecutarReceita(QWidget* owner, ModoCriacao modo);

    std::optional<ExecucaoEstoque> Resultado() override;
    // The quantity typed for the current line: that line is costed again.
    void edtReceitaItemQuantidadeExit();
    // Writes the finished product's unit cost (nothing without cost or yield).
    void AtualizarCusto();

    const ExecucaoReceita& Modelo() const { return modelo_; }

    QLineEdit* edtRendimento = nullptr;
    QLineEdit* edtProdutoPSerie = nullptr;
    QLineEdit* edtProdutoPDataValidade = nullptr;
    QLineEdit* edtObs = nullptr;
    QLineEdit* edtReceitaItemQuantidade = nullptr;

protected:
    TfrmGridPadrao* CriarListaDefinicoes() override;
    void DefinicaoEscolhida(Dataset& receita) override;
    void Limpar() override;
    void RecalcularQuantidades() override;
    void ProdutoInserido(Dataset& produto) override;
    void LinhaExcluida(int linha) override;
    void MostrarItens() override;

private:
    ExecucaoReceita modelo_;
};

} // namespace qv
