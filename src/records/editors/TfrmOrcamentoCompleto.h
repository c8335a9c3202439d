#pragma once

#include "app/TfrmGridPadrao.h"
#include "records/panels/CallbacksPainel.h"
#include "records/rules/RegrasOrcamento.h"

#include <memory>
#include <string>

class QLabel;
class QPushButton;

namespace Ui {
class TfrmOrcamentoCompleto;
}

namespace qv {

class PainelComplemento;
class PainelEmpresaEditor;
class PainelItens;
class PainelParcelas;
class TDmGerarRelatorio;
class TDmOrcamentoCompleto;
class TEsperaProcesso;
class ImpressaoRelatorio;
class TfrmRegistroComplemento;
class TfrmRegistroParcela;
class TfrmRegistroProduto;
class TotaisEditor;
struct EmpresaEscolhida;

// "Orçamento": quotations for a sale on the list-and-edit form, walked over
// the party, items, installments and complement pages; printed as a report
// job of the back end, polled until the file is there.
class TfrmOrcamentoCompleto : public TfrmGridPadrao, public HostTotais {
    Q_OBJECT
public:
    TfrmOrcamentoCompleto(QWidget* owner, ModoCriacao modo = ModoCriacao::Create);
    ~TfrmOrcamentoCompleto() override;

    void FormCreate() override;

    void ConfigurarModoEdicao(bool) override {}
    void VincularTabelas() override {}
    void ItemListagemPreenchido(TListView* lvw, TListViewItem* item, const QString& NomeLvw) override;
    Currency CalculoValorTotal(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor) override;
    bool DepoisCancelar() override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool ExcluirRegistro() override;
    QString CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) override;
    void AntesInserirAlterarVisualizar(bool Inserir, bool Alterar, bool Visualizar) override;
    QString ValidarAlteracao(bool isAlteracao, bool isExclusao) override;
    QString ValidarGravacao() override;

    void btnInserirClick(QObject* Sender);
    void btnAlterarClick(QObject* Sender) override;
    void btnVisualizaClick(QObject* Sender) override;
    void btnGravarClick(QObject* Sender);

    void lblLateralAvancarClick();
    void MudarParaEmpresa();
    void MudarParaProduto();
    void MudarParaParcela();
    void MudarParaComplemento();
    std::string PaginaAtual() const; // the page's object name

    // Printing.
    void btnImprimirClick();
    ImpressaoRelatorio& Impressao() { return *impressao_; }
    TEsperaProcesso& EsperaImpressao();
    bool Imprimindo() const;

    Currency TotalExibido() const;
    Currency SubTotalExibido() const;
    PainelItens& OrcamentoProduto() { return *painelItens_; }
    PainelParcelas& OrcamentoParcela() { return *painelParcelas_; }
    PainelComplemento& RegistroComplemento() { return *painelComplemento_; }
    PainelEmpresaEditor& Empresa() { return *fEmpresa; }
    Ui::TfrmOrcamentoCompleto& Controles() { return *ui; }
    TDmOrcamentoCompleto& Dm() { return *DmOrcamentoCompleto; }

    QPushButton* btnImprimir = nullptr;
    QLabel* lblbtnImprimir = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void montarTela();
    void mudarPagina(QWidget* pagina, const QString& caption);
    void regraVendedor(const EmpresaEscolhida& e);
    LinhaOrcamentoRegras linhaAtual() const;
    bool gravar();
    int progressoPrincipal() const;

    std::unique_ptr<Ui::TfrmOrcamentoCompleto> ui;
    std::unique_ptr<TDmOrcamentoCompleto> DmOrcamentoCompleto;
    std::shared_ptr<PainelItens> painelItens_;
    std::shared_ptr<PainelParcelas> painelParcelas_;
    std::shared_ptr<PainelComplemento> painelComplemento_;
    std::unique_ptr<PainelEmpresaEditor> fEmpresa;
    TfrmRegistroProduto* fOrcamentoProduto = nullptr;
    TfrmRegistroParcela* fOrcamentoParcela = nullptr;
    TfrmRegistroComplemento* fRegistroComplemento = nullptr;
    ImpressaoRelatorio* impressao_ = nullptr;
    std::unique_ptr<TotaisEditor> totais_;
    bool paginaItens_ = true;
    std::int32_t gravado_ = 0;
};

} // namespace qv
