#pragma once

#include "registrations/TfrmCadastro.h"

#include <functional>

namespace Ui {
class TfrmProduto;
}

namespace qv {

class TDmProduto;
class TDmTributacao;
class TValidacaoFiscal;
class TfrmNcm;
class TfrmCest;
class TfrmKitProduto;
class TfrmTabelaProduto;
class TfrmMovimentacaoProduto;
class TfrmListaCompra;
class TfrmProdutoSerie;
class TListView;

// Products: the row of every sale, purchase and fiscal document, with its
// tax rule among those of the company's state, NCM and CEST, and the save
// checks of the fiscal data.
class TfrmProduto : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmProduto(QWidget* owner, ModoCriacao modo, std::string edicao = "QV");
    ~TfrmProduto() override;

    // The data-exchange screens, set by the program that has them: the
    // product spreadsheet and the scale export (each modal, then freed).
    static inline std::function<void(QWidget*)> AbrirImportacaoPlanilha;
    static inline std::function<void(QWidget*)> AbrirExportarBalanca;
    // The marketplace synchronisation, set by the program that has it.
    static inline std::function<void(QWidget*)> AbrirSincronizacaoIntegracao;

    Ui::TfrmProduto& Controles() const { return *ui; }
    TDmTributacao& ModuloTributacao() const { return *DmTributacao; }
    TValidacaoFiscal* Validacao() const { return FValidacaoFiscal.get(); }

    void FormCreate() override;
    void ConfigurarModoEdicao(bool Editando) override;
    void VincularTabelas() override;
    QString CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) override;
    QString ValidarGravacao() override;

    void CarregarTributacoes();
    void SelecionarTributacao();
    void AjustarTipoProduto();
    void CalcularMargemPreco();
    void edtCodigoBarrasExit();
    void LocalizarNcm();
    void LocalizarCest();

    // Pictures: one per product, kept as PNG; saved after the product.
    void CarregarImagens(const std::string& filtro);
    void btnCarregarImagemClick();
    // The picture file chosen.
    void AdicionarImagem(const std::string& arquivo);
    void btnExcluirImagemClick();
    bool GravarImagens(std::int32_t refProduto);
    bool TemImagem() const;
    // Complements and the substitute, both products other than this one.
    void lblInserirComplementoClick();
    void lblbtnExcluirComplementoClick();
    void LocalizarProdutoComplemento(bool Mostrar);
    void LocalizarProdutoSubstituto(bool Mostrar);
    bool GravarComplementos(std::int32_t refProduto, const std::string& status);
    Dataset& Imagens() const;
    Dataset& Complementos() const;

    // The side actions.
    void lblbtnDuplicarProdutoClick();
    void lblbtnTabelaProdutoClick();
    void lblbtnKitProdutoClick();
    void lblbtnProdutoSerieClick();
    void lblbtnMovimentoProdutoClick();
    void lblbtnListaCompraClick();
    void lblbtnExportarXMLPrecoSugeridoClick();
    // Writes the suggested-price file; `escolherArquivo` gets the proposed
    // name and returns the path chosen (empty: cancelled).
    bool ExportarXMLPrecoSugerido(const std::function<std::string(const std::string&)>& escolherArquivo);

    TListView* lvwComplementos = nullptr;
    QWidget* pnlBotoesAcessorio = nullptr;

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;
    bool Incluir(TClassBase& objeto) override;
    bool Alterar(TClassBase& objeto) override;
    bool Excluir(const std::string& referencia) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool GravarItens(std::int64_t referencia) override;

private:
    bool fiscalOpcional() const;
    void aplicarEdicao();
    void montarAcessorio();
    void mostrarImagem();
    bool ProcessoEmAndamento();
    bool gravarDetalhes(std::int32_t referencia);
    bool escolherProduto(bool Mostrar, const QString& codigo, std::int32_t& chave, std::string& descricao);

    std::unique_ptr<Ui::TfrmProduto> ui;
    std::unique_ptr<TDmProduto> DmProdutoValidaCodigoBarras;
    std::unique_ptr<TDmTributacao> DmTributacao;
    std::unique_ptr<TValidacaoFiscal> FValidacaoFiscal;
    std::string edicao_;
    std::string uf_;
    TfrmNcm* frmNcmApoio = nullptr;
    TfrmCest* frmCestApoio = nullptr;
    bool carregandoTributacoes_ = false;
    QPointer<TfrmGridPadrao> frmProdutoApoio;
    TfrmKitProduto* frmKitProduto = nullptr;
    TfrmTabelaProduto* frmTabelaProduto = nullptr;
    TfrmMovimentacaoProduto* frmMovimentacaoProduto = nullptr;
    TfrmListaCompra* frmListaCompra = nullptr;
    TfrmProdutoSerie* frmProdutoSerie = nullptr;
};

} // namespace qv
