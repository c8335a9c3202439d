#pragma once

#include "app/TcmdPadrao.h"
#include "platform/Currency.h"

#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTableView;
class QTabWidget;
class QVBoxLayout;

namespace qv {

class TBindSource;
class TClassBase;
class TDmBase;
class TListView;
struct TListViewItem;

// How a screen is made: the constructors of the base form and their two flags.
enum class ModoCriacao {
    Create,                     // ForcarSoConsulta false, LinkDireto true
    CreateConsulta,             // true, true
    CreateSemLinkDireto,        // false, false
    CreateSemLinkDiretoConsulta // true, false
};

// The base of every module screen: the standard components (title bar, the
// main layout `lytPrincipal` that the main window re-hosts, bind sources,
// check pictures), its controller, the virtual hooks and the shared helpers.
//
// Construction only builds widgets; `CriarFormulario` then runs the virtual
// creation chain `FormCreate`, so an override may call `PermissaoAcesso`
// before the inherited `FormCreate`, as the screens' creation order needs.
// Every concrete screen declares Q_OBJECT: its class name is the window name
// of its column layouts.
class TfrmPadrao : public QWidget {
    Q_OBJECT
public:
    TfrmPadrao(QWidget* owner, ModoCriacao modo = ModoCriacao::Create);
    ~TfrmPadrao() override;

    // The creation event; runs once, from CriarFormulario.
    virtual void FormCreate();

    // Hooks, in slot order.
    virtual void ConfigurarModoEdicao(bool SomenteVisualizar);
    virtual void VincularTabelas();
    virtual void btnVisualizaClick(QObject* Sender);
    virtual void btnAlterarClick(QObject* Sender);
    virtual void btnExcluirClick(QObject* Sender);
    virtual void ItemListagemPreenchido(TListView* lvw, TListViewItem* item, const QString& NomeLvw);
    virtual void ItemListagemSelecionado(TListView* lvw, TListViewItem* item, const QString& NomeLvw);
    virtual void PreencherFiltroCombo(TDmBase* Dm, const QString& FuncaoOpcoes, QComboBox* cbx);
    virtual Currency CalculoValorTotal(bool SomenteValores, bool IsReorganizar,
                                       bool IsReorganizarAlterarValor);

    // Shared helpers.
    void AjusteTamanhoJanela();
    void ExibirTitulo(const QString& titulo);
    void VerificarComunicacao();
    void HabilitarCamposEdicao(bool SomenteVisualizar);
    static QString TratarStringFiltro(const QString& texto);
    bool ValidaCamposTag();
    bool ValidaCamposTagComp(QWidget* Componente);
    // Commits the control being typed before a save (validating, write-back, exit checks).
    void ConfirmarEdicaoPendente();
    QPixmap BmpCheckSim() const;
    QPixmap BmpCheckNao() const;
    void NenhumaAcao() {}

    // Forwarders to the controller.
    void PermissaoAcesso(const QString& NomeTabela, QTabWidget* tbc, int DefDBTabela, int DmTabela,
                         const QString& ResourceBusca, bool OpcaoVisualizar, bool OpcaoEditar,
                         bool OpcaoExcluir, bool ForcarTabControl);

    // Detaches the bind sources from their tables. A screen that owns its
    // tables calls it in its destructor, before they go.
    void DesligarTabelas();

    // Binding by name, lists, object copies.
    void VincularCamposEdicao(int DefDBTabela, const QString& infix, TBindSource* bds);
    void PreencherListView(TListView* lvw, TBindSource* bds);
    void PreencherListViewItem(TListView* lvw, TBindSource* bds, TListViewItem* AItem);
    void definirGridPadrao(int DefDBTabela, TListView* lvw, TBindSource* bds, QWidget* pnlGridCabecalho,
                           bool OpcaoVisualizar, bool OpcaoEditar, bool OpcaoExcluir, bool IsLinkDireto);
    void definirGridPadraoTGrid(int DefDBTabela, QTableView* lgd, TBindSource* bds);
    QString RetornarCampoGrid(const QString& Campo, const QString& NomeLvw);
    void MarcarCheckItem(bool Marcar, TListView* lvw);
    bool isCheck(TListView* lvw);
    TClassBase& CarregarObjeto(TClassBase& obj, int DefDBTabela, TBindSource* bds);
    void AtivarDesativarFuncao(bool DefinicaoFuncao);
    int cbxRetornoItemIndex(QComboBox* cbx, const QString& ValorCampo);
    // The typing and exit handlers a screen gives its special edits.
    void AtribuirMascaraCep(QLineEdit* edt);
    void AtribuirMascaraCnpj(QLineEdit* edt);
    void AtribuirMascaraCpf(QLineEdit* edt);
    void AtribuirMascaraTelefone(QLineEdit* edt);
    void AtribuirEmail(QLineEdit* edt);

    // Every component of the screen in creation order, wherever lytPrincipal is hosted.
    QList<QWidget*> Componentes() const;
    // The component of that name (case-insensitive), or none.
    QWidget* Componente(const QString& nome) const;
    // The window name: the screen's class name.
    QString NomeJanela() const;

    TcmdPadrao* cmdPadrao() const { return cmdPadrao_.get(); }
    bool getisPerdaProduto() const { return cmdPadrao_->GetisPerdaProduto(); }
    void setisPerdaProduto(bool v) { cmdPadrao_->SetisPerdaProduto(v); }
    ModoCriacao modoCriacao() const { return modo_; }
    bool criado() const { return criado_; }
    void marcarCriado() { criado_ = true; }

    // Standard components.
    QWidget* lytMensagem = nullptr;
    QFrame* pnlForm = nullptr;
    QWidget* lytPrincipal = nullptr;
    QFrame* rtgFrmPadraoTitulo = nullptr;
    QLabel* lblFrmPadraoTitulo = nullptr;
    TBindSource* bdsPadrao = nullptr;
    TBindSource* bdsPadraoAux = nullptr;
    TBindSource* bdsPadraoA = nullptr;
    TBindSource* bdsPadraoB = nullptr;
    TBindSource* bdsPadraoC = nullptr;
    TBindSource* bdsPadraoD = nullptr;
    // Where a concrete screen adds its controls (below the title bar).
    QVBoxLayout* layoutPrincipal() const { return layoutPrincipal_; }

    static constexpr quint32 kCorDestaque = 0xFF8B0000;

protected:
    void showEvent(QShowEvent* e) override;
    // The internal-message unit of this form.
    static constexpr const char* kUnidade = "uFrmPadrao";

private:
    std::unique_ptr<TcmdPadrao> cmdPadrao_;
    QVBoxLayout* layoutPrincipal_ = nullptr;
    QObject* bdlPadrao_ = nullptr;
    QPixmap imgCheckSim_;
    QPixmap imgCheckNao_;
    ModoCriacao modo_;
    bool criado_ = false;
};

// The fit of a form into the main window: a form taller than the main window
// less 50 takes its height less 50 and its width less 200; then it is centred.
QRect AjusteTamanhoJanela(const QRect& principal, const QSize& form);

// Two-phase creation: builds the screen, then runs its creation chain.
template <class T, class... Args> T* CriarFormulario(QWidget* owner, ModoCriacao modo, Args&&... args) {
    T* f = new T(owner, modo, std::forward<Args>(args)...);
    f->FormCreate();
    f->marcarCriado();
    return f;
}

} // namespace qv
