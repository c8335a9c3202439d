#pragma once

#include "app/TfrmPadrao.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;

namespace qv {

class TDmEntidade;

// The list-and-edit form every registration screen is built on: a list of one
// entity's records above the button row, and the edit page over it for one
// record. It owns the life of one edit: rights, the record lock taken when a
// record is opened, the confirmations, the save with its re-read of the one
// record, cancel (which releases the lock) and delete.
//
// Reads run synchronously on this form; the list follows the main table
// through its binding or, in direct-link mode, is refilled after each read.
class TfrmGridPadrao : public TfrmPadrao {
    Q_OBJECT
public:
    TfrmGridPadrao(QWidget* owner, ModoCriacao modo = ModoCriacao::Create);
    ~TfrmGridPadrao() override;

    void FormCreate() override;
    void btnVisualizaClick(QObject* Sender) override;
    void btnAlterarClick(QObject* Sender) override;
    void btnExcluirClick(QObject* Sender) override;

    // Hooks, in slot order.
    virtual void btnOkClick(QObject* Sender);
    virtual void btnBuscarNovoClick(QObject* Sender);
    virtual bool DepoisCancelar() { return false; }
    virtual bool GravarInclusao();
    virtual bool GravarAlteracao();
    virtual bool ExcluirRegistro();
    virtual void AoMudarModo(bool) {}
    // Whether the saved record is read back through the search resource; a
    // record the save took out of that resource's reach is not.
    virtual bool RelerAposGravar() const { return true; }
    virtual void AntesInserirAlterarVisualizar(bool Inserir, bool Alterar, bool Visualizar) = 0;
    virtual QString ValidarAlteracao(bool isAlteracao, bool isExclusao);
    virtual QString ValidarGravacao() { return {}; }
    // The order field of a search on server filter `filtroServidor`; empty for none.
    virtual QString CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) = 0;

    // Search bar: the back end's definitions for `tabela`, the field chosen in
    // each bar, the query part the bars give, and the pages.
    void CarregarCbxFiltros(const QString& tabela, bool buscar);
    void cbxCampoPesquisaChange(int barra);
    std::string MontarFiltroBusca();
    void imgBotaoEsquerdaClick();
    void imgBotaoDireitaClick();
    void LimparFiltro();
    // The search-pending hint: on after every change of a search input, off
    // after every read.
    void AvisoBuscar(bool pendente);
    // Suggestions of a bar whose field has an option function: typed text
    // asks the server, Up and Down walk the list, a click takes an option.
    void edtFiltroKeyUp(QLineEdit* Sender, int Key);
    void BuscaOpcaoOK();
    void ListBox1ItemClick(QListWidgetItem* Item);
    // First and last record of the list.
    void btnInicioGridClick();
    void btnFimGridClick();
    // Opens the field-layout editor; the list lays itself out again and searches afterwards.
    void imgConfiguracaoClick();

    void btnInserirClick(QObject* Sender);
    void btnGravarClick(QObject* Sender);
    void btnCancelarClick(QObject* Sender);
    void lblbtnRetornaClick(QObject* Sender);
    void ComplementoAlterarClick(QObject* Sender);
    void ComplementoVisualizaClick(QObject* Sender);

    // The search of the current page with the screen's resource.
    void btnBuscarClick(QObject* Sender);
    bool PermissaoAlterarFormulario() const { return !isEmInsersao && !isEmEdicao; }
    void ControlarModoEdicao(bool Editando, bool SomenteVisualizar, QTabWidget* tbc);
    void HabilitarListagem(bool Habilitar);
    void PosicionaTabelaPrincipal();
    // A click on a row of the list: the main table follows it and the screen's
    // selection hook runs, as it does after every fill.
    void lvwListagemItemClick();
    void AtivarPaginacao(int registros);
    // Lookup: by value and/or a modal pick (see the lookup rules of the form).
    bool CarregarGridPadrao(bool localiza, bool Mostrar, const QString& CampoTabela, const QString& CampoConsulta,
                            const QString& ValorConsulta, const QString& MsgTabela, bool ComEnter);

    // The data module and its main table as a screen set them.
    void SetDmEntidade(TDmEntidade* dm);
    TDmEntidade* DmEntidade() const { return dm_; }
    Dataset* TabelaPrincipal() const;
    // The current record's referencia, trimmed; empty without one.
    std::string ReferenciaAtual() const;

    bool isEmInsersao = false;
    bool isEmEdicao = false;
    bool isPesquisa = false;
    bool AntVisualiza = false;
    bool vApoio = false;
    bool vCarregaRetorno = false;
    bool FCarregaRetorno = false;
    bool FCarregarGridPadraoComEnter = false;
    bool FPaginacao = false;
    int FPaginacaoNumeroPagina = 1;
    int FPaginacaoNumeroRegistros = 10;
    // A fixed filter part of the lookup ("id=3&"); used while no bar is.
    std::string FiltroAtual;

    QWidget* pnlComandos = nullptr;
    QWidget* pnlDados = nullptr;
    QWidget* pnlGridCabecalho = nullptr;
    QWidget* pnlGridLateral = nullptr;
    QWidget* pnlPesquisa = nullptr;
    QWidget* pnlAcessorio = nullptr;
    QComboBox* cbxCampoPesquisa = nullptr;
    QComboBox* cbxCampoPesquisa2 = nullptr;
    QPushButton* btnBuscar = nullptr;
    QLabel* lblBtnBuscar = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblPesquisa = nullptr;
    QListWidget* ListBox1 = nullptr;
    QPushButton* btnInicioGrid = nullptr;
    QPushButton* btnFimGrid = nullptr;
    // The option function and edit of each bar, and which bar the option
    // list serves now (0 none).
    QString NomeFuncaoFiltro, NomeFuncaoFiltro2;
    QLineEdit* SenderTEditFiltro = nullptr;
    QLineEdit* SenderTEditFiltro2 = nullptr;
    int PosicionadoFuncaoFiltro = 0;
    QWidget* lytPagina = nullptr;
    QLabel* lblPaginaNumero = nullptr;
    QPushButton* imgBotaoEsquerda = nullptr;
    QPushButton* imgBotaoDireita = nullptr;
    QPushButton* imgConfiguracao = nullptr;
    TListView* lvwListagem = nullptr;
    QFrame* rtgEdicao = nullptr;
    QTabWidget* tbcDados = nullptr;
    QPushButton* btnRetorna = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnInserir = nullptr;
    QPushButton* btnAlterar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnVisualizar = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnCancelar = nullptr;

    static constexpr int kLarguraBotao = 85;

protected:
    // For a screen's destructor, while the module that holds the table still
    // exists: ends an open edit, lets go of the record's lock and the
    // bindings, and forgets the module.
    void SoltarModulo();
    void keyReleaseEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;
    static constexpr const char* kUnidade = "uFrmGridPadrao";

private:
    struct DefFiltro {
        QString descricao, tipo, filtroServidor, texto1, texto2, filtro1, filtro2, funcaoOpcoes, padraoFiltro, funcao;
        int numeroFiltro = 1;
    };
    void montarPesquisa();
    const DefFiltro* definicao(int barra) const;
    void MontarBarraPesquisa(const DefFiltro& d, int barra);
    QString valorBarra(const DefFiltro& d, int barra) const;
    void posicionarEdicao();
    void posicionarListBox1(QLineEdit* edt);
    void escolherCampo(int barra, const QString& campo);
    void mostrarBotao(QPushButton* b, bool mostrar, bool habilitar);
    // Re-reads and locks the current record into the main table.
    bool releitura(const std::string& referencia);
    void abrirRegistro(QObject* Sender, bool alterar);
    void liberarBloqueio();
    void voltarParaLista();

    TDmEntidade* dm_ = nullptr;
    bool bloqueado_ = false; // a record lock of this form is pending release
    std::vector<DefFiltro> filtros_;
};

} // namespace qv
