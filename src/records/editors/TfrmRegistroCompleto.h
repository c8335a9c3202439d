#pragma once

#include "app/TfrmGridPadrao.h"
#include "records/panels/CallbacksPainel.h"
#include "records/rules/RegrasRegistroCompleto.h"

#include <memory>
#include <string>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;

namespace Ui {
class TfrmRegistroCompleto;
}

namespace qv {

class PainelComplemento;
class PainelEmpresaEditor;
class PainelItens;
class PainelNotaFiscalEditor;
class PainelParcelas;
class TClassRegistroCompleto;
class TDmEntidade;
class TDmOrcamentoCompleto;
class TDmRegistroCompleto;
class TfrmRegistroComplemento;
class TfrmRegistroParcela;
class TfrmRegistroProduto;
class TotaisEditor;
struct TipoDocumentoLocal;

// "Registros": sales, purchases, receivables, payables, returns, transfers
// and losses on the list-and-edit form. The edit page walks the party,
// items, installments and complement pages (and the NF page on the way to
// issuing one) with the side button or F2; the totals are the panels' values.
class TfrmRegistroCompleto : public TfrmGridPadrao, public HostTotais {
    Q_OBJECT
public:
    TfrmRegistroCompleto(QWidget* owner, ModoCriacao modo = ModoCriacao::Create);
    ~TfrmRegistroCompleto() override;

    void FormCreate() override;

    // Hooks.
    void ConfigurarModoEdicao(bool) override {}
    void VincularTabelas() override {}
    void ItemListagemPreenchido(TListView* lvw, TListViewItem* item, const QString& NomeLvw) override;
    void ItemListagemSelecionado(TListView* lvw, TListViewItem* item, const QString& NomeLvw) override;
    Currency CalculoValorTotal(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor) override;
    bool DepoisCancelar() override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    QString CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) override;
    void AntesInserirAlterarVisualizar(bool Inserir, bool Alterar, bool Visualizar) override;
    QString ValidarAlteracao(bool isAlteracao, bool isExclusao) override;
    QString ValidarGravacao() override;

    // Commands.
    void btnInserirClick(QObject* Sender);
    void btnAlterarClick(QObject* Sender) override;
    void btnVisualizaClick(QObject* Sender) override;
    void btnExcluirClick(QObject* Sender) override;
    void btnBuscarNovoClick(QObject* Sender) override;
    void btnGravarClick(QObject* Sender);

    // New-record menu and kinds.
    void AbrirMenuNovoRegistro();
    void FecharMenuNovoRegistro();
    bool MenuNovoRegistroVisivel() const;
    void ConfigurarTipoRegistro(const std::string& chave);
    void rtgRegPlusClick();

    // Budget import: the budget list as a lookup, then a new sale filled from the pick.
    void rtgImportarOrcamentoClick();
    bool ImportarOrcamento(std::int32_t orcamentoRef);
    // A recipe or dismembering run saved as an outgoing transfer to the own
    // company; false when there was nothing to move or the save failed.
    bool ExecutarEstoqueRegistro(const struct ExecucaoEstoque& execucao);
    // The lookup window (made on first use), for the tests.
    class TfrmOrcamentoCompleto* ViewOrcamento() const { return viewOrcamento_; }

    // Wizard.
    void lblLateralAvancarClick();
    void MudarParaEmpresa();
    void MudarParaProduto();
    void MudarParaParcela();
    void MudarParaComplemento();
    void MudarParaNotaFiscal(const std::string& modeloNF);
    PaginaRegistro PaginaAtual() const;
    bool PaginaItensVisivel() const;
    bool PaginaNotaFiscalVisivel() const;
    void SetPaginaNotaFiscalVisivel(bool visivel);
    QString TituloEspecie() const;
    QString CaptionLateral() const;

    // Gates.
    bool VerificarRegistrosSelecionados();
    bool VerificarAtualizacaoArquivos();
    bool VerificarProcessoEmAndamento();

    // Saving.
    bool GravarRegistro();
    void RateamentoDesconto_Frete_Despesa();
    std::unique_ptr<TClassRegistroCompleto> MontarRegistroCompleto();

    // The total the totals panel shows (a model value, not the label's text).
    Currency TotalExibido() const;
    Currency SubTotalExibido() const;
    Currency ImpostosExibidos() const { return impostosExibidos_; }

    // The panels and the form's modules, for the actions and the tests.
    PainelItens& RegistroProduto() { return *painelItens_; }
    PainelParcelas& RegistroParcela() { return *painelParcelas_; }
    PainelComplemento& RegistroComplemento() { return *painelComplemento_; }
    PainelEmpresaEditor& Empresa() { return *fEmpresa; }
    PainelNotaFiscalEditor& RegistroNotaFiscal() { return *fRegistroNotaFiscal; }
    TDmRegistroCompleto& Dm() { return *DmRegistroCompleto; }
    // Payment execution, account closing and the row actions of the list.
    class AcoesRegistro& Acoes() { return *acoes_; }
    Ui::TfrmRegistroCompleto& Controles() { return *ui; }

    std::int32_t EmpresaPadrao = 0;
    // Reads the own company's default party again (it may have been set in
    // "Minha Empresa" since the list was opened).
    void CarregarEmpresaPadrao();
    Currency ValorInicialRegistroAtual;
    std::int32_t FOrcamentoRef = 0;
    std::vector<std::string> ListaRegistrosSelecionados;

    QLabel* lblFrmPadraoTitulo2 = nullptr;
    QLabel* lblAlertaPagina = nullptr;
    QFrame* rtgMenuNovoRegistro = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void montarTela();
    void montarMenuNovoRegistro();
    void carregarListas();
    void mudarPagina(PaginaRegistro p, const QString& caption);
    bool aplicarEmpresa();
    void regraVendedor(const struct EmpresaEscolhida& empresa);
    LinhaRegistroRegras linhaAtual() const;
    ExecutadosParcelas lerParcelasExecutadas(std::int32_t parcelaRef);
    bool ehVenda() const;
    void posicionarRegistro(std::int32_t referencia);
    int progressoPrincipal() const;

    std::unique_ptr<Ui::TfrmRegistroCompleto> ui;
    std::unique_ptr<TDmEntidade> dmLista_;
    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompleto;
    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompletoValida;
    std::unique_ptr<TDmOrcamentoCompleto> DmOrcamentoCompleto;
    std::shared_ptr<PainelItens> painelItens_;
    std::shared_ptr<PainelParcelas> painelParcelas_;
    std::shared_ptr<PainelComplemento> painelComplemento_;
    std::unique_ptr<PainelEmpresaEditor> fEmpresa;
    TfrmRegistroProduto* fRegistroProduto = nullptr;
    TfrmRegistroParcela* fRegistroParcela = nullptr;
    TfrmRegistroComplemento* fRegistroComplemento = nullptr;
    std::unique_ptr<PainelNotaFiscalEditor> fRegistroNotaFiscal;
    std::vector<QPushButton*> opcoesMenu_;
    QPushButton* rtgRegPlus = nullptr;
    std::unique_ptr<TotaisEditor> totais_;
    Currency impostosExibidos_;
    bool paginaItens_ = true;
    bool paginaNotaFiscal_ = false;
    std::string modeloNotaFiscal_;
    std::int32_t gravado_ = 0; // the record the last save stored
    class TfrmOrcamentoCompleto* viewOrcamento_ = nullptr;
    class AcoesRegistro* acoes_ = nullptr;
};

} // namespace qv
