#pragma once

#include "registrations/TfrmCadastro.h"
// After the Qt headers: moc cannot read <concepts> on its own.
#include "registrations/RegrasFiscais.h"

namespace Ui {
class TfrmTributacao;
}

namespace qv {

class TDmTributacao_Item;
class TValidacaoFiscal;
class TfrmNaturezaReceita;

// Tax rules: the federal taxes of the rule and one ICMS item per state,
// the basic item among them. The rate edits follow what the codes allow.
class TfrmTributacao : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmTributacao(QWidget* owner, ModoCriacao modo);
    ~TfrmTributacao() override;

    Ui::TfrmTributacao& Controles() const { return *ui; }
    TDmTributacao_Item& ModuloItens() const { return *DmTributacao_Item; }
    // Null until the company record and the code lists have been read.
    TValidacaoFiscal* Validacao() const { return FValidacaoFiscal.get(); }

    void FormCreate() override;
    void ConfigurarModoEdicao(bool Editando) override;
    void VincularTabelas() override;
    QString CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) override;
    QString ValidarGravacao() override;

    // Enables and zeroes the rate edits by the codes; false (after the
    // alert) when a code is refused.
    bool ConfigurarCamposTributarios();
    void btnFiscalTributacao_ItemInserirClickClick();
    void btnFiscalTributacao_ItemExcluirClick();
    void LocalizarNaturezaReceita(bool Mostrar);

    TListView* lvwTributacao_Item = nullptr;

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;
    bool GravarItens(std::int64_t referencia) override;

private:
    void CarregarItens(const std::string& referencia);
    void aplicarCampos(const cadastro::CamposTributarios& campos);
    cadastro::ConfiguracaoTributaria configuracaoAtual();
    // Posts the item being typed; `editar` puts it back into edit.
    void confirmarItem(bool editar);

    std::unique_ptr<Ui::TfrmTributacao> ui;
    std::unique_ptr<TDmTributacao_Item> DmTributacao_Item;
    std::unique_ptr<TValidacaoFiscal> FValidacaoFiscal;
    cadastro::CamposTributarios campos_;
    bool visualizando_ = false;
};

} // namespace qv
