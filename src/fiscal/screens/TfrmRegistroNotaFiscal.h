#pragma once

#include "fiscal/tax/ListaCfop.h"
#include "fiscal/tax/TotaisFiscais.h"
#include "nfce/MontagemNFCe.h"
#include "platform/Result.h"
#include "records/editors/PainelNotaFiscalEditor.h"
#include "records/model/TClassRNotaFiscal.h"

#include <QWidget>

#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QFrame;
class QGroupBox;

namespace qv {

// The "Nota Fiscal" page of a commercial record: the fiscal header (model,
// series, CFOP, recipient, indicators, freight, volumes), each item's CFOP
// and taxes from its rule for the recipient's state, the totals, and
// "Emitir NF". The page reads the record as the editor's panels hold it, has
// the tax library compute on that copy, and shows the results; the saved
// record is taxed the same way when the header is handed over.
class TfrmRegistroNotaFiscal final : public QWidget, public PainelNotaFiscalEditor {
public:
    explicit TfrmRegistroNotaFiscal(QWidget* dono);
    ~TfrmRegistroNotaFiscal() override;

    QWidget* Layout() override { return this; }
    void Zerar() override;
    void SetVisualizar(bool visualizar) override;
    void ConfigurarNotaFiscal(const std::string& tipoRegistro, const std::string& modeloRegistro,
                              const std::string& modeloNF, const std::string& serie) override;
    void ConfigurarEmpresa(std::int32_t empresaRef, std::int32_t transportadoraRef) override;
    void ConfigurarTributacaoProduto() override;
    void ConfigurarValorImpostos() override;
    bool isNFEmitir() const override;
    void PreencherRegistroNotaFiscal(TClassRegistroCompleto& registro) override;
    Currency TotalNotaFiscal() const override { return totais_ ? totais_->ValorTotal : Currency(); }
    bool DevolucaoVisivel() const override;
    std::int32_t DevolucaoRef() const override;
    bool Disponivel() const override { return true; }
    void AposGravar(std::int32_t registroRef) override;

    // A stored note shown read-only (the NF-e list's view): the header as the
    // back end keeps it, the items with their stored results and the totals
    // summed from them; nothing is recalculated, and the page stays
    // read-only from then on.
    void CarregarDadosNFGravada(std::int32_t notaFiscalRef, std::int32_t registroRef);

    // The marketplace intermediary: the typed reference looked up silently,
    // or picked in the intermediary list (`mostrar`).
    void CarregarIntermediador(bool mostrar);
    void edtIntermediador_RefExit();
    // The NF a return refers to: found by the typed number, or picked in the
    // NF-e list (`mostrar`), then checked.
    void CarregarRegDevolTransf(bool mostrar);
    void VerificarNFReferenciada();

    // The objections of the retained-ST check, one red line each.
    void AdicionarRestricaoNF(const std::string& texto);
    void HabilitarEmitirNF(bool habilitado);

    // The header as the page holds it (tests).
    const TClassRNotaFiscal& Cabecalho() const { return nf_; }
    const std::vector<std::string>& Avisos() const { return avisos_; }

private:
    void montarTela();
    void lblEmitirNFClick();
    void lblbtnRestricaoNFFecharClick();
    void PreencherCbxTipoOperacao();
    void PreencherCbxCfop();
    void lerIndicadores();
    // After every CFOP change: the header takes the row's reference and
    // model; a registered document ("SS") has its identity typed, and the
    // utility group shows for the models of electricity, gas and
    // communication bills.
    void AjustarCfopPrincipal();
    // An "SS" page's ICMS labels from the typed base and rate.
    void CalcularTotaisServico();
    // What an "SS" page's user typed, into the header.
    void lerDocumentoRegistrado();
    // The record copy taxed with the page's header: rows apportioned, items'
    // CFOP and rates from their rules, taxes calculated, header totals.
    Result<TotaisNotaFiscal> calcular(TClassRegistroCompleto& registro, std::vector<std::string>& avisos);
    void mostrarItens(const TClassRegistroCompleto& registro);
    void mostrarTotais();
    bool lerMinhaEmpresa();
    void AdicionarFormaPagamentoObs();

    TClassRNotaFiscal nf_;
    std::string ModeloNF, SerieNF, TipoRegistro, ModeloRegistro, TipoOperacao = "000";
    std::string vUFEmpresaEmitente, vUFEmpresaEmissor, InscEstadualCliente;
    std::int32_t vidEmpresa = 0;
    bool IsEmissaoNF = false;
    bool visualizar_ = false;
    bool gravada_ = false; // a stored note is shown: read-only for good
    std::optional<nfce::TDadosMinhaEmpresa> empresa_;
    std::vector<CfopCadastrado> cfops_;
    ListaCfop listaCfop_;
    std::optional<TotaisNotaFiscal> totais_;
    std::vector<std::string> avisos_;

    class TfrmNotaFiscalCompleto* consultaNF_ = nullptr; // the NF-e list as the return's lookup, made once
    QFrame* Rectangle3 = nullptr;
    QComboBox *cbxTipoNotaFiscal, *cbxTipoOperacao, *cbxCfopDescricao, *cbxFretePorConta, *cbxPresencaConsumidor,
        *cbxTipoConsumidor;
    QLineEdit *edtSerie, *edtNumero, *edtDataSaida, *edtEmpresa_Desc, *edtCnpjCpf, *edtInscEstadual, *edtEstado,
        *edtCidade, *edtDevolucao_Ref, *edtChave, *edtStatus, *edtIntermediador_Ref, *edtIntermediador_Desc;
    QPushButton *btnEditEmpresa_Ref, *btnEditNotaFiscal_Ref;
    QLineEdit *edtVol_Quantidade, *edtVol_Especie, *edtVol_Marca, *edtVol_Numeracao, *edtVol_PesoBruto,
        *edtVol_PesoLiquido;
    QLabel *lblDataSaida, *lblDevolucao, *lblAvisos, *lblChave, *lblStatus;
    QGroupBox* GroupBoxServicos;
    QComboBox *cbxCodigo_Consumo, *cbxTipo_Ligacao, *cbxGrupo_Tensao;
    QLabel *lblTipo_Ligacao, *lblGrupo_Tensao;
    // The ICMS of a registered document, typed from it.
    QLabel *lblBaseCalculo_Icms_Servico, *lblAliquota_ICMS_Servico;
    QLineEdit *edtBaseCalculo_Icms_Servico, *edtAliquota_ICMS_Servico;
    void mostrarIcmsServico(bool visivel);
    QTableWidget* grdItens;
    QLabel *lblTValorProdutos, *lblTBaseICMS, *lblTValorICMS, *lblTBaseST, *lblTValorST, *lblTValorIPI,
        *lblTValorPIS, *lblTValorCOFINS, *lblTFrete, *lblTDesconto, *lblTValorTotal;
    QPushButton* lblEmitirNF;
    QFrame* rtgRestricaoNF;
    QListWidget* lvwRestricaoNF;
    QPushButton* lblbtnRestricaoNFFechar;
};

// Installs the page in the record editor (DesktopQuorvel).
void InstalarPaginaNotaFiscal();

} // namespace qv
