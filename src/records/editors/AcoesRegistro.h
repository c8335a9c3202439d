#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "records/editors/ExecucaoEstoque.h"
#include "records/model/TClassExecucaoPagamento.h"
#include "records/rules/RegrasPagamento.h"
#include "records/rules/SelecaoRegistros.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

namespace qv {

class Dataset;
class ImpressaoRelatorio;
class TDmRegistroCompleto;
class TListViewItem;
class TfrmRegistroCompleto;
struct TipoDocumentoLocal;

// What the record list does with its rows without opening them: settle an
// installment (in part too) or take the payment back, settle checked rows
// together, close an account of checked sales and undo a closing, and the
// row actions (order print, NF issue restrictions, delivery date, boleto).
// The checked-row sums and the button captions come from SelecaoRegistros.
class AcoesRegistro : public QObject {
    Q_OBJECT
public:
    explicit AcoesRegistro(TfrmRegistroCompleto& tela);
    ~AcoesRegistro() override;

    // The command strip, the sums and the panels; built once the frame exists.
    void Montar();
    void CarregarTiposDocumento(const std::vector<TipoDocumentoLocal>& tipos);

    // Frame hooks.
    void ItemListagemSelecionado(bool comItem);
    void AoModificarCheckItem(bool umItem, bool marcado);
    void NovaBusca();

    // Payment execution.
    void btnExecRecupClick();
    void AbrirExecucaoPagamento(std::int32_t referencia);
    void PrepararExecucaoPagamento();
    void PrepararPagamentoMultiplo();
    void edtExecucaoPagValorExit();
    void lblAjustarPagVencClick();
    void btnExecucaoPagamentoOKClick();
    void btnExecucaoPagamentoCancelaClick();
    void RecuperarPagamento();
    void AplicarTipoDocumentoExecucao();

    // Account closing.
    void lblbtnFechamentoContaClick();
    void lblbtnFechamentoContaOkClick();
    void lblbtnFechamentoContaCancelaClick();
    void AplicarTipoDocumentoFechamento();

    // Row actions.
    void btnEmitirBoletoClick();
    void btnEmitirNFClick();
    void lblbtnRestricaoNFFecharClick();
    void btnImprimirClick();
    void btnImprimirEtiquetaClick();
    void btnExecutarDesmembramentoClick();
    void btnExecutarReceitaClick();
    void lblDataEntregaClick();
    void Label28Click(); // "Gravar" of the delivery panel
    void Label27Click(); // "Cancelar" of the delivery panel
    bool SalvarDataEntrega(DateTime data);

    // Opens the label screen over a record's items (modal); set by the
    // program that has the label screen.
    static std::function<void(QWidget* dono, const std::string& registro)> AbrirEtiquetas;

    SelecaoRegistros& Selecao() { return selecao_; }
    const ValoresExecucao& Execucao() const { return exec_; }
    ImpressaoRelatorio& Impressao() { return *impressao_; }

    QFrame* pnlExecucaoPagamento = nullptr;
    QFrame* pnlFechamentoConta = nullptr;
    QFrame* pnlRestricaoNF = nullptr;
    QFrame* pnlDataEntrega = nullptr;
    QPushButton* btnExecRecup = nullptr;
    QPushButton* lblbtnFechamentoConta = nullptr;
    QPushButton* btnEmitirBoleto = nullptr;
    QPushButton* btnEmitirNF = nullptr;
    QPushButton* btnImprimir = nullptr;
    QPushButton* btnImprimirEtiqueta = nullptr;
    QPushButton* btnExecutarDesmembramento = nullptr;
    QPushButton* btnExecutarReceita = nullptr;
    QPushButton* lblDataEntrega = nullptr;
    QLabel* lblSomaCredito = nullptr;
    QLabel* lblSomaDebito = nullptr;
    QLabel* lblSomaSaldo = nullptr;
    // Execution panel.
    QComboBox* cbxExecucaoPagTipoDocumento_Desc = nullptr;
    QDateEdit* edtExecucaoPagPagamento = nullptr;
    QLineEdit* edtExecucaoPagPlanoContas_Desc = nullptr;
    QLineEdit* edtExecucaoPagBanco_Desc = nullptr;
    QLineEdit* edtExecucaoPagValor = nullptr;
    QLineEdit* edtExecucaoPagJuros = nullptr;
    QLineEdit* edtExecucaoPagDesconto = nullptr;
    QLineEdit* edtExecucaoPagValorTotal = nullptr;
    QLabel* lblExecucaoPagFreteDespesa = nullptr;
    QPushButton* lblAjustarPagVenc = nullptr;
    QPushButton* btnExecucaoPagamentoOK = nullptr;
    QPushButton* btnExecucaoPagamentoCancela = nullptr;
    // Closing panel.
    QComboBox* cbxFechamentoContaTipoDocumento_Desc = nullptr;
    QDateEdit* edtFechamentoContaVencimento = nullptr;
    QLineEdit* edtFechamentoContaPlanoContas_Desc = nullptr;
    QLineEdit* edtFechamentoContaBanco_Desc = nullptr;
    QLineEdit* edtFechamentoContaValor = nullptr;
    QLineEdit* edtFechamentoContaJuros = nullptr;
    QLineEdit* edtFechamentoContaDesconto = nullptr;
    QLineEdit* edtFechamentoContaValorTotal = nullptr;
    QLabel* lblFechamentoContaFreteDespesa = nullptr;
    QPushButton* lblbtnFechamentoContaOk = nullptr;
    QPushButton* lblbtnFechamentoContaCancela = nullptr;
    // Restriction and delivery panels.
    QListWidget* lstRestricaoNF = nullptr;
    QPushButton* lblbtnRestricaoNFFechar = nullptr;
    QDateEdit* edtDataEntrega = nullptr;
    QPushButton* Label28 = nullptr;
    QPushButton* Label27 = nullptr;

private:
    struct Linha;
    Linha linhaAtual();
    std::vector<LinhaSelecao> linhasLista();
    void analisar(bool comItem);
    void mostrarSomas();
    void mostrarPainel(QFrame* p, bool mostrar);
    bool lerExecucao(TDmRegistroCompleto& dm, bool fechamento, std::int32_t referencia, TClassExecucaoPagamento& e);
    void mostrarExecucao();
    void lerCamposExecucao();
    void mostrarFechamento();
    TClassExecucaoPagamento pedido(const TClassExecucaoPagamento& base, const std::string& executado,
                                   bool comMarcados) const;
    void terminarAcao();
    void AdicionarRestricaoNF(const std::string& texto);
    void executarEstoque(const DialogoExecucaoEstoque& dialogo, const char* sucesso, const char* erro);

    TfrmRegistroCompleto& tela_;
    SelecaoRegistros selecao_;
    std::unique_ptr<TDmRegistroCompleto> DmRegistroCompletoResgata;
    ImpressaoRelatorio* impressao_ = nullptr;
    std::vector<TipoDocumentoLocal> tipos_;
    TClassExecucaoPagamento execucao_;  // the row the execution panel edits
    TClassExecucaoPagamento fechamento_; // the row the closing panel edits
    ValoresExecucao exec_;
    bool multiplo_ = false;
};

} // namespace qv
