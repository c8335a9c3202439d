#pragma once

#include "operations/screens/TfrmCadastroItens.h"

class QComboBox;
class QLabel;

namespace qv {

// "Cadastro de Desmembramento": a parent product and the items it splits
// into, each with its share in percent; the shares add up to 100.
class TfrmDesmembramento : public TfrmCadastroItens {
    Q_OBJECT
public:
    TfrmDesmembramento(QWidget* owner, ModoCriacao modo);

    QString ValidarGravacao() override;
    bool ExcluirRegistro() override;
    // The sum of the lines' shares into "% Total distribuído:".
    void SomarPercentuais();
    bool PercentuaisCompletos();

    Currency SomaPercentuais;

    QLabel* lblTotal = nullptr;

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    bool Incluir(TClassBase& objeto) override;
    bool Alterar(TClassBase& objeto) override;
    void ItensAlterados() override { SomarPercentuais(); }

private:
    bool gravar(TClassBase& objeto, bool novo);
    std::vector<Currency> percentuais();
};

} // namespace qv
