#pragma once

#include "registrations/TfrmCadastro.h"

namespace Ui {
class TfrmTipoDocumento;
}

namespace qv {

// Payment methods: the NF-e payment code, the card data a card payment
// needs, the account it settles into and its place in the payment lists.
class TfrmTipoDocumento : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmTipoDocumento(QWidget* owner, ModoCriacao modo);
    ~TfrmTipoDocumento() override;

    Ui::TfrmTipoDocumento& Controles() const { return *ui; }
    void PosicionarCombosPagamento();
    void cbxformaPgtoNFeChange();
    void cbxtipoIntegracaoCartaoChange();
    void cbxbandeiraOperadoraChange();
    bool CarregarBanco(bool Mostrar);
    bool CarregarPlanoContas(bool Mostrar);
    bool CarregarGrupoFechamento(bool Mostrar);

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;
    QString OrdemPadrao(const QString&) const override { return QStringLiteral("dataCadastro"); }

private:
    std::unique_ptr<Ui::TfrmTipoDocumento> ui;
    BuscaVinculada* banco_ = nullptr;
    BuscaVinculada* planoContas_ = nullptr;
    BuscaVinculada* grupo_ = nullptr;
    bool posicionando_ = false;
};

} // namespace qv
