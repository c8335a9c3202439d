#pragma once

#include "app/TfrmGridPadrao.h"
#include "records/panels/CallbacksPainel.h"
#include "records/rules/RegrasRegistroCompleto.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace qv {

class PainelComplemento;
class PainelEmpresaEditor;
class PainelItens;
class PainelParcelas;
class TDmEntidade;
class TDmRegistroFiscal;
class TfrmRegistroComplemento;
class TfrmRegistroNotaFiscal;
class TfrmRegistroParcela;
class TfrmRegistroProduto;
class TotaisEditor;

// The NF-e list ("Nota Fiscal" of the menu): the NF headers of every record,
// newest first, with their status, and the fiscal actions on the selected
// note through the back end's fiscal service. "Visualizar" shows the note's
// record read-only in the record editor's panels (party, items,
// installments, complement, NF page); nothing there is saved.
class TfrmNotaFiscalCompleto : public TfrmGridPadrao, public HostTotais {
    Q_OBJECT
public:
    TfrmNotaFiscalCompleto(QWidget* owner, ModoCriacao modo);
    ~TfrmNotaFiscalCompleto() override;

    void FormCreate() override;
    void VincularTabelas() override {}
    void ConfigurarModoEdicao(bool) override {}
    void AntesInserirAlterarVisualizar(bool Inserir, bool Alterar, bool Visualizar) override;
    void btnVisualizaClick(QObject* Sender) override;
    Currency CalculoValorTotal(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor) override;

    // The view's pages, walked with "Avançar" (F2) in the record editor's order.
    void lblLateralAvancarClick();
    void MudarParaEmpresa();
    void MudarParaProduto();
    void MudarParaParcela();
    void MudarParaComplemento();
    void MudarParaNotaFiscal();
    PaginaRegistro PaginaAtual() const;
    bool PaginaItensVisivel() const { return paginaItens_; }

    // The view's panels (tests).
    PainelEmpresaEditor& Empresa() { return *fEmpresa; }
    PainelItens& RegistroProduto() { return *painelItens_; }
    PainelParcelas& RegistroParcela() { return *painelParcelas_; }
    PainelComplemento& RegistroComplemento() { return *painelComplemento_; }
    TfrmRegistroNotaFiscal& RegistroNotaFiscal() { return *fRegistroNotaFiscal; }
    QLabel* lblLateralAvancar = nullptr;
    QLabel *lblTotalSubTotal = nullptr, *lblTotalDesconto = nullptr, *lblTotalJuros = nullptr,
           *lblTotalFreteDespesa = nullptr, *lblTotal = nullptr;
    QString ValidarAlteracao(bool isAlteracao, bool isExclusao) override;
    QString CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) override;
    void ItemListagemPreenchido(TListView* lvw, TListViewItem* item, const QString& NomeLvw) override;

    void btnImprimirDanfeClick();
    void btnReenviarClick();
    void btnCancelarNFClick();
    void btnInutilizarNFClick();
    void btnInutilizarNfListaClick();
    void btnLogNFeClick();
    void btnSintegraClick();
    void lblbtnSpedFiscalClick();
    void lblbtnSpedPisCofinsClick();
    void btnCartaCorrecaoClick();
    void btnReenviarEmailClick();
    void btnEspelhoNFClick();
    void btnExportarXMLClick();
    void lblbtnManifestacaoDestinatarioClick();
    void btnCheckListClick();
    void ImprimirDANFE();
    void ReenviarEmailNFe();

    // The tax-file request forms (0 Sintegra, 1 SPED Fiscal, 2 SPED
    // Contribuições), set by the program that has them; each runs modally.
    static inline std::function<void(QWidget*, int)> AbrirArquivoFiscal;

    QPushButton *btnImprimirDanfe, *btnReenviar, *btnCancelarNF, *btnInutilizarNF, *btnInutilizarNfLista,
        *btnCartaCorrecao, *btnReenviarEmail, *btnEspelhoNF, *btnExportarXML, *btnLogNFe,
        *lblbtnManifestacaoDestinatario, *btnCheckList, *btnSintegra, *lblbtnSpedFiscal, *lblbtnSpedPisCofins;

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* alvo, QEvent* e) override;

private:
    void montarVisualizacao();
    void mudarPagina(QWidget* pagina, const QString& caption);
    // Refuses while the main window reports background work.
    bool VerificarProcessoEmAndamento();
    void abrirArquivoFiscal(int tipo);
    void ImprimirEspelhoNF(const std::string& ArquivoPDF, bool GerarPDF);
    // The selected row's field, after moving the table to it.
    std::string campo(const char* nome);
    std::unique_ptr<TDmEntidade> dmLista_;
    std::unique_ptr<TDmRegistroFiscal> DmRegistroFiscal;

    std::unique_ptr<PainelEmpresaEditor> fEmpresa;
    std::shared_ptr<PainelItens> painelItens_;
    std::shared_ptr<PainelParcelas> painelParcelas_;
    std::shared_ptr<PainelComplemento> painelComplemento_;
    std::unique_ptr<TotaisEditor> totais_;
    TfrmRegistroProduto* fRegistroProduto = nullptr;
    TfrmRegistroParcela* fRegistroParcela = nullptr;
    TfrmRegistroComplemento* fRegistroComplemento = nullptr;
    TfrmRegistroNotaFiscal* fRegistroNotaFiscal = nullptr;
    QWidget *tbiEmpresa = nullptr, *tbiProduto = nullptr, *tbiParcela = nullptr, *tbiComplemento = nullptr,
            *tbiNotaFiscal = nullptr;
    QWidget* rtgLateralAvancar = nullptr;
    QLabel *lblLateralReferencia = nullptr, *lblLateralData = nullptr, *lblLateralVendedor = nullptr;
    bool paginaItens_ = true;
};

} // namespace qv
