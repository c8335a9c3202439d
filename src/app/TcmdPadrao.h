#pragma once

#include "app/TPermissoes.h"

#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <QMetaObject>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QKeyEvent;
class QTableView;
class QLineEdit;
#include <QTabWidget>
class QWidget;

namespace qv {

class Dataset;
class EventosControle;
class TBindSource;
class TClassBase;
class TDmBase;
class TListView;
struct TListViewItem;

// A bound edit control.
struct TDefinicaoFuncao {
    QString Nome;  // control name
    QString Campo; // field name, first letter in lower case
    TBindSource* bds = nullptr;
    bool ativo = false; // the screen is editing
    QString Texto;      // last combo text seen by cbxChange
    QPointer<QWidget> edt;
};

// A text object of a list that shows a catalog field.
struct TCampoGrid {
    QString NomeTList; // "T01" ...
    QString Campo;     // NomeNaClasse
    QString NomeLvw;
};

// A column of a list filled by code.
struct TLinkDireto {
    QString CampoTabela;
    QString CampoListView;
    QString NomeLvw;
    QString TipoCampo;
};

// List name to the dataset shown in it.
struct TLinkDataSet {
    QString NomeLvw;
    Dataset* DataSet = nullptr;
};

// Notification of a check-mark change: the list, the item or none when all
// items changed, the list's name and the new state.
using TModificadoCheckItem = std::function<void(TListView*, TListViewItem*, const QString&, bool)>;
using TBmpCheck = std::function<QPixmap()>;

// The controller every screen owns: settings, rights, the registries of bound
// controls and list columns, and the shared handlers of edit controls.
class TcmdPadrao {
public:
    explicit TcmdPadrao(QWidget* form);
    ~TcmdPadrao();
    TcmdPadrao(const TcmdPadrao&) = delete;
    TcmdPadrao& operator=(const TcmdPadrao&) = delete;

    void Iniciar(TBindSource* bds, QObject* bdl, const QString& Janela);
    void SetarFuncaoBmpCheck(TBmpCheck bmpSim, TBmpCheck bmpNao);
    void PermissaoAcesso(const QString& NomeTabela, QTabWidget* tbc, int DefDBTabela, int DmTabela,
                         const QString& ResourceBusca, bool OpcaoVisualizar, bool OpcaoEditar,
                         bool OpcaoExcluir, bool ForcarTabControl);

    // Registries.
    void AdicionarDefinicaoFuncao(const QString& Nome, const QString& Campo, QWidget* edt, TBindSource* bds);
    TDefinicaoFuncao* RetornarDefinicaoFuncao(const QString& Nome);
    void AdicionarCampoGrid(const QString& NomeTList, const QString& Campo, const QString& NomeLvw);
    void AdicionarLinkDireto(const TLinkDireto& link);
    void AdicionarLinkDataSet(const QString& NomeLvw, Dataset* dataset);
    Dataset* RetornarDataSetListView(const TListView* lvw) const;
    bool IsLinkDiretoAtivo(const TListView* lvw) const;
    const std::vector<TDefinicaoFuncao>& ListaDefinicaoFuncao() const { return ListaDefinicaoFuncao_; }
    std::vector<TDefinicaoFuncao>& ListaDefinicaoFuncao() { return ListaDefinicaoFuncao_; }
    const std::vector<TCampoGrid>& ListaCamposGrid() const { return ListaCamposGrid_; }
    const std::vector<TLinkDireto>& ListaLinkDireto() const { return ListaLinkDireto_; }
    const std::vector<TLinkDataSet>& ListaLinkDataset() const { return ListaLinkDataset_; }

    // Settings.
    int GetDefDBTabelaPrincipal() const { return FDefDBTabelaPrincipal; }
    int GetDmTabelaPrincipal() const { return FDmTabelaPrincipal; }
    TDmBase* GetDmBase() const { return FDmBase; }
    void SetDmBase(TDmBase* dm) { FDmBase = dm; }
    const QString& GetNomeTabela() const { return FNomeTabela; }
    const QString& GetResourceBusca() const { return FResourceBusca; }
    QTabWidget* GettbcDados() const { return FtbcDados; }
    bool GetForcarTabControl() const { return FForcarTabControl; }
    bool GetLinkDireto() const { return FLinkDireto; }
    void SetLinkDireto(bool v) { FLinkDireto = v; }
    bool GetForcarSoConsulta() const { return FForcarSoConsulta; }
    void SetForcarSoConsulta(bool v) { FForcarSoConsulta = v; }
    bool GetOpcaoVisualizar() const { return FOpcaoVisualizar; }
    bool GetOpcaoEditar() const { return FOPcaoEditar; }
    bool GetOpcaoExcluir() const { return FOpcaoExcluir; }
    bool GetIsIncluir() const { return IsIncluir; }
    void SetIsIncluir(bool v) { IsIncluir = v; }
    bool GetIsAlterar() const { return IsAlterar; }
    void SetIsAlterar(bool v) { IsAlterar = v; }
    bool GetIsExcluir() const { return IsExcluir; }
    bool GetIsAcessorio() const { return IsAcessorio; }
    void SetIsAcessorio(bool v) { IsAcessorio = v; }
    bool GetIsVincularCampo() const { return IsVincularCampo; }
    void SetIsVincularCampo(bool v) { IsVincularCampo = v; }
    bool GetIsCheckItem() const { return IsCheckItem; }
    void SetIsCheckItem(bool v) { IsCheckItem = v; }
    bool GetisPerdaProduto() const { return isPerdaProduto; }
    void SetisPerdaProduto(bool v) { isPerdaProduto = v; }
    const QString& GetJanela() const { return FJanela; }
    TBindSource* GetbdsPadrao() const { return bdsPadrao; }
    QObject* GetbdlPadrao() const { return bdlPadrao; }
    TListView* GetListView() const { return FListView; }
    void SetListView(TListView* lvw) { FListView = lvw; }
    QPixmap BmpSim() const { return BmpCheckSim ? BmpCheckSim() : QPixmap(); }
    QPixmap BmpNao() const { return BmpCheckNao ? BmpCheckNao() : QPixmap(); }

    TModificadoCheckItem FModificadoCheckItem;

    // Binding of edit controls and data objects.
    void VincularDBEdit(const QString& Campo, QWidget* edt, TBindSource* bds, const QString& TipoCampo);
    void AtivarDesativarFuncao(bool DefinicaoFuncao);
    void cbxChange(QComboBox* Sender);
    static int cbxRetornoItemIndex(QComboBox* cbx, const QString& ValorCampo);
    void chkChange(QCheckBox* Sender);
    TClassBase& CarregarObjeto(TClassBase& objCadastro, int DefDBTabela, TBindSource* bds);
    TClassBase& DesCarregarObjeto(TClassBase& objCadastro, int DefDBTabela, TBindSource* bds);

    // Typing, exit and key handlers of edit controls.
    bool edtCepKeyUp(QWidget* Sender, QKeyEvent* Key);
    bool edtCnpjKeyUp(QWidget* Sender, QKeyEvent* Key);
    bool edtCpfKeyUp(QWidget* Sender, QKeyEvent* Key);
    bool edtTelefoneKeyUp(QWidget* Sender, QKeyEvent* Key);
    bool edtCnaeKeyUp(QWidget* Sender, QKeyEvent* Key);
    bool edtEmailKeyDown(QWidget* Sender, QKeyEvent* Key);
    static bool cbxBloqueioKeyDown(QWidget* Sender, QKeyEvent* Key);
    void edtCnpjExit(QWidget* Sender);
    void edtCpfExit(QWidget* Sender);
    void edtEmailExit(QWidget* Sender);
    void edtTelefoneExit(QWidget* Sender);
    static void edtIntegerClick(QWidget* Sender);
    static void edtIntegerChange(QWidget* Sender);
    static void edtIntegerValidating(QWidget* Sender);
    static bool edtIntegerKeyDown(QWidget* Sender, QKeyEvent* Key);
    static void edtCurrencyClick(QWidget* Sender);
    static void edtCurrencyChange(QWidget* Sender);
    static void edtCurrencyValidating(QWidget* Sender);
    static bool edtCurrencyKeyDown(QWidget* Sender, QKeyEvent* Key);
    static void edtCurrencyExit(QWidget* Sender);

    // Lists and grids.
    void definirGridPadrao(int DefDBTabela, TListView* lvw, TBindSource* bds, QWidget* pnlGridCabecalho,
                           bool OpcaoVisualizar, bool OpcaoEditar, bool OpcaoExcluir, bool IsLinkDireto);
    void definirGridPadraoTGrid(int DefDBTabela, QTableView* lgd, TBindSource* bds);
    void PreencherListView(TListView* lvw, TBindSource* bds);
    void PreencherListViewItem(TListView* lvw, TBindSource* bds, TListViewItem* AItem);
    void lvwUpdateObjects(TListView* Sender, TListViewItem* AItem);
    void lvwItemClickEx(TListView* Sender, int ItemIndex, QPoint LocalClickPos);
    void lvwMouseDown(TListView* Sender);
    void MarcarCheckItem(bool Marcar, TListView* lvw);
    bool isCheck(TListView* lvw) const;
    void chkSelecaoClick(QCheckBox* Sender);
    QString RetornarCampoGrid(const QString& Campo, const QString& NomeLvw);
    bool DeletarListViewItem(TListView* lvw);
    void PreencherCbxFiltro(TDmBase* Dm, const QString& FuncaoOpcoes, QComboBox* cbx);
    // Whether the screen's data module works on a local table (no check marks then).
    std::function<bool()> IsTabelaLocal;

    // Event slots of controls. Each control has one handler per event; a new
    // one replaces the old, like an assigned event.
    enum class Evento { KeyDown, KeyUp, Exit, Click, Change, Validating };
    using HandlerTecla = std::function<bool(QWidget*, QKeyEvent*)>; // true: swallow the key
    using Handler = std::function<void(QWidget*)>;
    void AtribuirTecla(QWidget* w, Evento e, HandlerTecla h);
    void Atribuir(QWidget* w, Evento e, Handler h);
    // Runs the commit of the control being typed: validating, write-back, exit.
    void ConfirmarEdicao(QWidget* w);
    // Called by the bindings to write a control back into its field on commit.
    void SetGravacao(QWidget* w, Handler gravar);
    bool TemHandler(QWidget* w, Evento e) const;

    QWidget* Form() const { return form_; }

private:
    QWidget* form_;
    std::unique_ptr<EventosControle> eventos_;

    TBindSource* bdsPadrao = nullptr;
    QPointer<QObject> bdlPadrao;
    std::vector<TDefinicaoFuncao> ListaDefinicaoFuncao_;
    std::vector<TCampoGrid> ListaCamposGrid_;
    std::vector<TLinkDireto> ListaLinkDireto_;
    std::vector<TLinkDataSet> ListaLinkDataset_;
    QString FJanela;
    bool IsCheckItem = false;
    QPointer<QTabWidget> FtbcDados;
    bool IsIncluir = true;
    bool IsAlterar = true;
    bool IsExcluir = true;
    bool IsAcessorio = false;
    bool IsVincularCampo = true;
    int FDefDBTabelaPrincipal = 0;
    int FDmTabelaPrincipal = 0;
    QString FResourceBusca;
    QString FNomeTabela;
    bool FOpcaoVisualizar = false;
    bool FOPcaoEditar = false;
    bool FOpcaoExcluir = false;
    bool FLinkDireto = true;
    bool FForcarSoConsulta = false;
    bool FForcarTabControl = false;
    TDmBase* FDmBase = nullptr;
    TBmpCheck BmpCheckSim;
    TBmpCheck BmpCheckNao;
    bool isPerdaProduto = false;
    TListView* FListView = nullptr;
    std::map<const TListView*, QMetaObject::Connection> cliqueLista_;
    std::map<const TListView*, QMetaObject::Connection> mouseLista_;
    std::map<const TListView*, QMetaObject::Connection> selecaoLista_;
    std::map<const TListView*, QMetaObject::Connection> cursorLista_;
};

} // namespace qv
