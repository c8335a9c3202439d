#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class TCmdLogin;

// The login screen: login, password and, when the login has several
// companies, the company box. Created hidden at start-up; after a login it
// only hides and stays for the main window's company switches.
class TfrmLogin : public QWidget {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);
    ~TfrmLogin() override;

    // After a completed login (not after a pending company choice), with the
    // company list and the selected entry; `primeiro` unless a company switch.
    std::function<void(const QStringList& empresas, int selecionada, bool primeiro)> AoEntrar;
    // "Sair", Escape, or a refused clock check.
    std::function<void()> AoSair;
    // "Clique aqui": opens the support screen modally; until a program gives
    // one, the user is told it is not there yet.
    std::function<void()> AbrirSuporte;
    void Label1Click();
    QLabel* Label1 = nullptr;

    void btnLogarClick();
    void btnSairClick();
    // The company switch: a choice pass for `empresas[selecionada]`.
    void TrocarEmpresa(const QStringList& empresas, int selecionada);

    TCmdLogin* cmdLogin() const { return cmdLogin_.get(); }

    QComboBox* cbxLogin = nullptr;
    QLineEdit* edtSenha = nullptr;
    QFrame* Panel1 = nullptr; // login box
    QFrame* Panel2 = nullptr; // password box
    QFrame* Panel3 = nullptr; // company box
    QComboBox* cbxCnpjCpf = nullptr;
    QLabel* lblErro = nullptr;
    QPushButton* lblbtnLogar = nullptr;
    QPushButton* lvlbtnSair = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FuncaoSucessoLogin();
    void FuncaoErroLogin();

    std::unique_ptr<TCmdLogin> cmdLogin_;
    std::unique_ptr<std::vector<std::string>> lista_;
    bool mostrado_ = false;
    bool passoEscolha_ = false;
};

inline constexpr const char* kPlaceholderLogin = "Digite aqui seu Email";

} // namespace qv
