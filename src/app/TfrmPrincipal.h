#pragma once

#include <QStringList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class QVariantAnimation;

namespace qv {

class TDmPermissaoUsuario;
class TDmUsuario;
class TEsperaProcesso;
class TfrmAvancarVoltar;
class TfrmLogin;

// Running background work, as the main window's registry keeps it.
struct TThreadEmAndamento {
    bool Ativa = false;
    int posicao = 0;
    int total = 0;
};

// One side-menu entry: what it shows, what it opens and who may see it.
struct EntradaMenu {
    const char* nome;      // button name without the "btnMenu" prefix
    const char* titulo;    // caption
    const char* permissao; // form name whose Consultar right shows it; "" none
    const char* edicoes;   // editions that show it ("" all); a leading '!' hides it in those
    const char* classe;    // form class it opens; "" for "Sair"
};

// The management main window: top bar, side menu by edition and rights, and
// the host that shows one live instance per module form in `lytPrincipal`.
class TfrmPrincipal : public QWidget {
    Q_OBJECT
public:
    using Fabrica = std::function<QWidget*(QWidget* dono)>;

    explicit TfrmPrincipal(std::string edicao = "QV", QWidget* parent = nullptr);
    const std::string& Edicao() const { return edicao_; }
    ~TfrmPrincipal() override;

    // The module forms this build has; a menu entry without one is shown as
    // not available.
    void RegistrarFormulario(const QString& classe, Fabrica fabrica);
    // A menu entry whose screen runs modally over the window instead of
    // being hosted in it (the support screen).
    void RegistrarDialogo(const QString& classe, std::function<void()> abrir);
    // Wires the login screen: a completed login fills the company box and,
    // the first time, shows this window and runs its showing sequence.
    void setLogin(TfrmLogin* login);

    // After a login: the company box gets the login's companies, then the
    // showing sequence runs (only the first time the window shows itself).
    void PreencherEmpresas(const QStringList& empresas, int selecionada);
    void FormShow();

    void AbrirFormulario(const QString& classe);
    void FechaFormulario(const QString& classe);
    void AbrirMenu(const QString& nome); // as the entry's button click
    QWidget* fActiveForm = nullptr;
    std::vector<QWidget*> ListaForm;

    // After a login: asks the back end to update this client's tables and
    // polls the process under the busy overlay.
    void AtualizaTabelas();
    bool AtualizandoTabelas = false;
    int RefProcesso = 0;
    std::chrono::milliseconds intervaloEsperaProcesso{5000};
    // A table update that never finishes is given up after this long.
    std::chrono::milliseconds limiteEsperaProcesso{std::chrono::minutes(10)};

    int ThreadEmAndamentoStatus(int id, bool Ativar, int Posicao, int Total);
    int IsThreadEmAndamento() const;

    // The one back/forward bar, placed into `destino` and bound to `tab`.
    void CarregarAvancarVoltar(QWidget* destino, QTabWidget* tab);
    TfrmAvancarVoltar* frmAvancarVoltar = nullptr;

    // The entries' pictures from the icon theme, by the menu's image indexes.
    void CarregarImagensMenu();
    void MostrarMenu();
    void EsconderMenu();
    // Open and close slide over this long; zero sets the width at once.
    std::chrono::milliseconds duracaoAnimacaoMenu{500};
    void AplicarPermissaoMenu();
    bool MenuVisivel = false;
    QPushButton* botaoMenu(const QString& nome) const;
    // The server-kind label for a base address ("" is production).
    static QString TipoServidor(const QString& base);
    // A test company on a production server, or the other way round, ends
    // the program with its warning; false then.
    static bool AmbienteConfere(const QString& tipoServidor, bool ambienteTeste);

    QLabel* lblUsuario = nullptr;
    QComboBox* cbxCnpjCpf = nullptr;
    QLabel* lblInformacao = nullptr;
    QLabel* lblTipoEmpresa = nullptr;
    QLabel* lblVendedor = nullptr;
    QLabel* lblVersaoSistema = nullptr;
    QPushButton* imgVersaoSistema = nullptr;
    QPushButton* btnExpandirMenu = nullptr;
    QFrame* pnlMenuPrincipal = nullptr;
    QWidget* lytPrincipal = nullptr;

    // The top bar's style of the edition; a click on the user label shows it
    // whole; the version icon says when the updater is not there.
    void AplicarEstiloEdicao(QFrame* topo);
    void lblUsuarioClick();
    void imgVersaoSistemaClick();
    // Hosts the updater and starts the download from `endereco`.
    void BaixarAtualizacao(const QString& endereco);
    // The desktop entry that starts this program, named after the edition;
    // false when it could not be written.
    bool CriarAtalho() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void cbxCnpjCpfChange(int indice);
    void TimerEsperaProcessoTimer(int situacao);
    void FinalizarAtualizacao();
    void CorBotoesMenuHover(QPushButton* Sender);
    void sequenciaExibicao();
    bool visivelNaEdicao(const EntradaMenu& e) const;
    static QWidget* layoutDe(QWidget* form);
    void devolverLayout(QWidget* form);

    std::string edicao_;
    TfrmLogin* login_ = nullptr;
    std::vector<std::pair<QString, Fabrica>> fabricas_;
    std::vector<std::pair<QString, std::function<void()>>> dialogos_;
    std::vector<TThreadEmAndamento> ListaThreadEmAndamento;
    std::unique_ptr<TDmUsuario> DmUsuario;
    std::unique_ptr<TDmPermissaoUsuario> DmPermissaoUsuario;
    QPushButton* btnClickAnterior = nullptr;
    bool abrindo_ = false;
    bool preenchendo_ = false;
    bool fechando_ = false;
    TEsperaProcesso* TimerEsperaProcesso = nullptr;
    QVariantAnimation* animacaoMenu_ = nullptr;
    void animarMenu(int largura);
};

namespace msg {
inline constexpr const char* ProcessoEmAndamento =
    "Alerta#Processo de atualização em andamento. Aguarde termino para fechar o sistema. Evolução <S1>%";
inline constexpr const char* ConfirmaFechar = "Confirma#Deseja realmente fechar o sistema?";
inline constexpr const char* PermissaoNaoLocalizada =
    "Alerta#Permissão de usuário não localizada. Verifique configuração do usuário.";
inline constexpr const char* ErroAtualizandoTabelas = "Alerta#Erro Atualizando Tabelas. <S1>.";
inline constexpr const char* ModuloIndisponivel = "Aviso#<S1> ainda não está disponível nesta versão.";
} // namespace msg

} // namespace qv
