#pragma once

#include "operations/screens/TfrmCadastroItens.h"

class QComboBox;
class QPlainTextEdit;

namespace qv {

// "Cadastro de Receita": a finished product, the ingredients of one batch
// and what one batch yields.
class TfrmReceita : public TfrmCadastroItens {
    Q_OBJECT
public:
    TfrmReceita(QWidget* owner, ModoCriacao modo);

    QString ValidarGravacao() override;
    bool ExcluirRegistro() override;

    QLineEdit* edtRendimento = nullptr;
    QLineEdit* edtVenda = nullptr;
    QLineEdit* edtSerie = nullptr;
    QLineEdit* edtDataFabricacao = nullptr;
    QLineEdit* edtDataValidade = nullptr;
    QPlainTextEdit* edtObs = nullptr;

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    bool Incluir(TClassBase& objeto) override;
    bool Alterar(TClassBase& objeto) override;

private:
    bool gravar(TClassBase& objeto, bool novo);
};

} // namespace qv
