#pragma once

#include "registrations/TfrmCadastro.h"

class QCheckBox;
class QPushButton;

namespace qv {

// "Administração Comanda": the order pads' lines one by one, to view, alter
// (product, quantity, price, whether it is still on the pad) or delete.
class TfrmComanda : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmComanda(QWidget* owner, ModoCriacao modo);
    ~TfrmComanda() override;

    void FormCreate() override;
    QString ValidarAlteracao(bool isAlteracao, bool isExclusao) override;
    QString CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) override;

    QCheckBox* chkStatus_Item = nullptr;
    QLineEdit* edtNumero_Comanda = nullptr;
    QLineEdit* edtProduto_Ref = nullptr;
    QLineEdit* edtDescricao_Item = nullptr;
    QLineEdit* edtQuantidade = nullptr;
    QLineEdit* edtVenda = nullptr;
    QPushButton* btnEditProduto_Ref = nullptr;

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    bool GravarInclusao() override;
    bool GravarAlteracao() override;
    bool RelerAposGravar() const override { return !saiuDaComanda_; }
    void AoMudarModo(bool Editando) override;

private:
    bool depoisGravar(bool gravou);

    // The line just saved is off the pad: the list, which shows the pads'
    // lines only, is searched again instead.
    bool saiuDaComanda_ = false;
};

} // namespace qv
