#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;

namespace Ui {
class TfrmCadastrosAuxiliares;
}

namespace qv {

class TfrmCarrinho;

// The auxiliary registrations, one button each: the button opens its screen
// in the main window and shows only for a user who may consult it.
class TfrmCadastrosAuxiliares : public QWidget {
    Q_OBJECT
public:
    // `abrir` opens a module form by class; `edicao` hides what that edition lacks.
    TfrmCadastrosAuxiliares(QWidget* owner, std::function<void(const QString&)> abrir, std::string edicao);
    ~TfrmCadastrosAuxiliares() override;

    Ui::TfrmCadastrosAuxiliares& Controles() const { return *ui; }
    // Shows the buttons the logged-in user may use.
    void AplicarPermissoes();
    // The cart of the customer whose CPF or CNPJ the user gives.
    void btnCarrinhoClick();

    struct Entrada {
        QPushButton* botao;
        QString classe;
        QString permissao;
        bool semHV;
    };
    const std::vector<Entrada>& Entradas() const { return entradas_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TfrmCadastrosAuxiliares> ui;
    std::function<void(const QString&)> abrir_;
    std::string edicao_;
    std::vector<Entrada> entradas_;
    TfrmCarrinho* carrinho_ = nullptr;
};

} // namespace qv
