#pragma once

#include "app/TfrmPadrao.h"

#include <memory>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace qv {

class ConsultaProduto;
class Dataset;
class TDmComanda;
class TfrmRegistroProdutoConsulta;

// "Cadastrar Comanda": the pad number, then product codes and quantities
// typed at the keyboard ("+" opens the product search), then "Gravar".
class TfrmCadastrarComanda : public TfrmPadrao {
    Q_OBJECT
public:
    TfrmCadastrarComanda(QWidget* owner, ModoCriacao modo);
    // With the product list it searches (tests give their own).
    TfrmCadastrarComanda(QWidget* owner, ModoCriacao modo, std::shared_ptr<ConsultaProduto> consulta);
    ~TfrmCadastrarComanda() override;

    void FormCreate() override;

    void LocalizarProdutoComanda();
    void IncluirItemComanda();
    // True when every line went to the back end.
    bool GravarComanda();
    void LimparComanda();
    void ProdutoEscolhido(int Item, bool Flag);
    void btnGravarClick();
    void btnCancelarClick();

    Dataset& Linhas() const;
    ConsultaProduto& Consulta() const { return *consulta_; }

    QStackedWidget* tbcComanda = nullptr;
    QWidget* tbiComanda = nullptr;
    QWidget* tbiProdutos = nullptr;
    QWidget* tbiConsultaProduto = nullptr;
    QLineEdit* edtNumero_Comanda = nullptr;
    QLineEdit* edtProduto_Refx = nullptr;
    QLineEdit* edtDescricao_Itemx = nullptr;
    QLineEdit* edtQuantidadex = nullptr;
    QLabel* lblProdutoCabecalho = nullptr;
    TListView* lvwComandaProduto = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;
    TfrmRegistroProdutoConsulta* fProdutoConsulta = nullptr;

    std::string PrecoVenda;

protected:
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void limparProduto();
    bool teclaConsultaProduto(QObject* origem, int tecla);

    std::unique_ptr<TDmComanda> dm_;
    std::shared_ptr<ConsultaProduto> consulta_;
    bool ocupado_ = false;
};

} // namespace qv
