#pragma once

#include "registrations/TfrmCadastro.h"

namespace Ui {
class TfrmProduto;
}

namespace qv {

class TDmProduto;
class TDmTributacao;
class TValidacaoFiscal;
class TfrmNcm;
class TfrmCest;

// Products: the row of every sale, purchase and fiscal document, with its
// tax rule among those of the company's state, NCM and CEST, and the save
// checks of the fiscal data.
class TfrmProduto : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmProduto(QWidget* owner, ModoCriacao modo, std::string edicao = "QV");
    ~TfrmProduto() override;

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

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;
    bool Incluir(TClassBase& objeto) override;
    bool Alterar(TClassBase& objeto) override;
    bool Excluir(const std::string& referencia) override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;

private:
    bool fiscalOpcional() const;
    void aplicarEdicao();

    std::unique_ptr<Ui::TfrmProduto> ui;
    std::unique_ptr<TDmProduto> DmProdutoValidaCodigoBarras;
    std::unique_ptr<TDmTributacao> DmTributacao;
    std::unique_ptr<TValidacaoFiscal> FValidacaoFiscal;
    std::string edicao_;
    std::string uf_;
    TfrmNcm* frmNcmApoio = nullptr;
    TfrmCest* frmCestApoio = nullptr;
    bool carregandoTributacoes_ = false;
};

} // namespace qv
