#pragma once

#include "registrations/TfrmCadastro.h"

namespace Ui {
class TfrmCfop;
}

namespace qv {

class TDmCfop;
class TDmTributacao;
class TValidacaoFiscal;

// The company's CFOP variants: an operation of the back end's table plus a
// variation digit, tied to a tax rule, a series and an accounting account.
class TfrmCfop : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmCfop(QWidget* owner, ModoCriacao modo);
    ~TfrmCfop() override;

    Ui::TfrmCfop& Controles() const { return *ui; }
    TValidacaoFiscal* Validacao() const { return FValidacaoFiscal.get(); }

    void FormCreate() override;
    QString CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) override;
    QString ValidarGravacao() override;

    void edtCodigoExit();
    bool ValidarCfop();

    // The Modelo and Subs_Tributaria of the operation of the code last
    // entered, or of the stored code being altered.
    QString ModeloCFOP;
    QString Subs_TributariaCFOP;

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;

private:
    bool lerOperacao(const std::string& codigo);
    void criarValidacao();

    std::unique_ptr<Ui::TfrmCfop> ui;
    std::unique_ptr<TDmCfop> DmCfop2;
    std::unique_ptr<TDmTributacao> DmTributacao2;
    std::unique_ptr<TValidacaoFiscal> FValidacaoFiscal;
};

} // namespace qv
