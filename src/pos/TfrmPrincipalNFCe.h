#pragma once

#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QVariantAnimation;

namespace Ui {
class TfrmPrincipalNFCe;
}

namespace qv {

class TDmPermissaoUsuario;
class TDmUsuario;
class TfrmLogin;
class TfrmNFCe;

// The point-of-sale main window: a four-entry side menu, the checkout
// hosted at once with every key release handed to it, the station settings
// behind a supervisor release and no closing while a sale is on screen.
class TfrmPrincipalNFCe : public QWidget {
    Q_OBJECT
public:
    using Fabrica = std::function<QWidget*(QWidget* dono)>;

    explicit TfrmPrincipalNFCe(QWidget* parent = nullptr);
    ~TfrmPrincipalNFCe() override;

    // The hosted screens: "TfrmNFCe", "TfrmConfigNFCe", "TfrmSuporte".
    void RegistrarFormulario(const QString& classe, Fabrica fabrica);
    // A completed login shows this window and runs its showing sequence.
    void setLogin(TfrmLogin* login);

    void FormShow();
    void btnMenuVendaClick();
    void AbrirVenda();
    void btnMenuConfiguracaoClick();
    void AbrirConfiguracao();
    void btnMenuSuporteClick();
    void btnMenuSairClick();

    void CarregarImagensMenu();
    void MostrarMenu();
    void EsconderMenu();
    void AplicarPermissaoMenu();
    void AposExibirMenu() {}
    bool MenuVisivel = false;
    std::chrono::milliseconds duracaoAnimacaoMenu{500};

    void AbrirFormulario(const QString& classe);
    QWidget* fActiveForm = nullptr;
    TfrmNFCe* Checkout() const;
    Ui::TfrmPrincipalNFCe& ui() { return *ui_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    QWidget* layoutDe(QWidget* form);
    void devolverLayout(QWidget* form);
    void animarMenu(int largura);
    void ligarCheckout(TfrmNFCe* checkout);

    std::unique_ptr<Ui::TfrmPrincipalNFCe> ui_;
    std::vector<std::pair<QString, Fabrica>> fabricas_;
    std::vector<QWidget*> ListaForm;
    std::unique_ptr<TDmUsuario> DmUsuario;
    std::unique_ptr<TDmPermissaoUsuario> DmPermissaoUsuario;
    QVariantAnimation* animacaoMenu_ = nullptr;
    TfrmLogin* login_ = nullptr;
    bool teclasInstaladas_ = false;
    bool fechando_ = false;
};

// A second copy on the same desktop is refused with its alert; the lock is
// held in `trava` while the program runs.
class InstanciaUnica;
bool VerificarInstanciaUnica(std::unique_ptr<InstanciaUnica>& trava);

namespace msg {
inline constexpr const char* NFCeJaAtivo = "Alerta#<S1>";
inline constexpr const char* NFCeJaAtivoTexto = "Quorvel NFCe já se encontra ativo.\rVerifique os programas abertos "
                                                "nesta área de trabalho.\rExecução abortada.";
inline constexpr const char* FecharComVenda = "Alerta#Não é permitido fechar o sistema quando tiver venda sendo realizada.";
} // namespace msg

} // namespace qv
