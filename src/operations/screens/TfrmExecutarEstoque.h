#pragma once

#include <vector>

#include "app/TfrmPadrao.h"
#include "operations/ExecucaoReceita.h"
#include "records/editors/ExecucaoEstoque.h"

#include <QPointer>

#include <memory>
#include <optional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qv {

class Dataset;
class TDmEntidade;
class TfrmGridPadrao;

struct DefExecucao {
    QString titulo;          // "Executar Receita"
    QString definicao;       // "Receita": edtReceita_Ref, edtReceita_Desc
    int tabelaItens = 0;     // catalog table of the run's lines
    QString prefixoItens;    // "ReceitaItem"
    QString rotuloQuantidade; // of edtProdutoP_Quant
};

// The modal run of a recipe or dismembering definition: pick the definition,
// type the quantities, see the lines and totals, "Executar" or "Cancelar".
// The lines and totals come from the run's model; the labels only show them.
class TfrmExecutarEstoque : public TfrmPadrao {
    Q_OBJECT
public:
    TfrmExecutarEstoque(QWidget* owner, ModoCriacao modo, DefExecucao def, std::unique_ptr<TDmEntidade> dm);
    ~TfrmExecutarEstoque() override;

    void FormCreate() override;
    // Shows the dialog modally; the caller reads it afterwards.
    void Open();
    // What the record list turns into a transfer; none unless confirmed.
    virtual std::optional<ExecucaoEstoque> Resultado() = 0;

    bool Executar = false;

    QLineEdit* edtDefinicao_Ref = nullptr;
    QLineEdit* edtDefinicao_Desc = nullptr;
    QPushButton* btnEditDefinicao_Ref = nullptr;
    QLineEdit* edtProdutoP_Ref = nullptr;
    QLineEdit* edtProdutoP_Desc = nullptr;
    QLineEdit* edtProdutoP_Quant = nullptr;
    QLabel* lblTotalCusto = nullptr;
    QLabel* lblTotalVenda = nullptr;
    QLabel* lblRentabilidade = nullptr;
    QPushButton* btnRecalcular = nullptr;
    QPushButton* btnProdInserir = nullptr;
    QPushButton* btnProdExcluir = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;
    TListView* lvwItens = nullptr;

    void btnGravarClick();
    void btnCancelarClick();
    void btnProdInserirClick();
    void btnProdExcluirClick();
    void btnRecalcularClick();
    // The definition lookup: the pick list shown, or the typed code.
    void CarregarDefinicao(bool Mostrar);

    Dataset& memItem() const;
    // The list's cursor; out of the header so it needs no Dataset definition.
    int IndiceItem() const;
    // The model's line under the list's cursor, or none.
    template <class Linha> Linha* LinhaAtual(std::vector<Linha>& linhas) const {
        const int i = IndiceItem();
        return i >= 0 && i < static_cast<int>(linhas.size()) ? &linhas[static_cast<std::size_t>(i)] : nullptr;
    }
    template <class Linha> static void ApagarLinha(std::vector<Linha>& linhas, int linha) {
        if (linha >= 0 && linha < static_cast<int>(linhas.size()))
            linhas.erase(linhas.begin() + linha);
    }

protected:
    QGridLayout* Campos() const { return campos_; }
    QHBoxLayout* EditorLinha() const { return editorLinha_; }
    TDmEntidade& Modulo() const { return *dm_; }
    // The definition's pick list, made once.
    virtual TfrmGridPadrao* CriarListaDefinicoes() = 0;
    // The picked definition (its row in the pick list); lines read here.
    virtual void DefinicaoEscolhida(Dataset& definicao) = 0;
    virtual void Limpar() = 0;
    virtual void RecalcularQuantidades() = 0;
    virtual void ProdutoInserido(Dataset& produto) = 0;
    virtual void LinhaExcluida(int linha) = 0;
    // Before "Executar" closes the dialog.
    virtual void Confirmado() {}
    // Writes the model's lines into memItem and the totals into the labels.
    virtual void MostrarItens() = 0;
    void MostrarTotais(const TotaisExecucao& t);
    Currency Valor(QLineEdit* e) const;

private:
    DefExecucao def_;
    std::unique_ptr<TDmEntidade> dm_;
    QGridLayout* campos_ = nullptr;
    QHBoxLayout* editorLinha_ = nullptr;
    QPointer<TfrmGridPadrao> definicoes_;
    QPointer<TfrmGridPadrao> produtos_;
    bool ocupado_ = false;
};

// The quantity typed in a line editor, or 0.
Currency QuantidadeDigitada(const QLineEdit* e);

} // namespace qv
