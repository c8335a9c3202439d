#pragma once

#include "registrations/TfrmCadastro.h"

namespace Ui {
class TfrmTransportadora;
}

namespace qv {

class RotinasEndereco;
class TDmTransportadoraVeiculo;
class TListView;

// The carriers of records and NF-e, each with its vehicles.
class TfrmTransportadora : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmTransportadora(QWidget* owner, ModoCriacao modo);
    ~TfrmTransportadora() override;

    void VincularTabelas() override;
    void ConfigurarModoEdicao(bool SomenteVisualizar) override;
    QString ValidarGravacao() override;

    Ui::TfrmTransportadora& Controles() const { return *ui; }
    TDmTransportadoraVeiculo& ModuloVeiculos() const { return *DmTransportadoraVeiculo; }
    RotinasEndereco& Endereco() const { return *endereco_; }

    void CarregarVeiculos(const std::string& referencia);
    void ValidarCep(const QString& cep, bool Preencher);
    void btnVeiculoInserirClick();
    void btnVeiculoExcluirClick();
    void edtCepExit();
    void SearchEditButton1Click();
    void SearchEditButton3Click();

    TListView* lvwTransportadoraVeiculo = nullptr;

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;
    QString OrdemPadrao(const QString& filtroServidor) const override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;

private:
    bool gravar(bool inclusao);
    Dataset& veiculos() const;

    std::unique_ptr<Ui::TfrmTransportadora> ui;
    std::unique_ptr<TDmTransportadoraVeiculo> DmTransportadoraVeiculo;
    std::unique_ptr<RotinasEndereco> endereco_;
};

} // namespace qv
