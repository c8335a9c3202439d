#pragma once

#include "registrations/TfrmCadastro.h"

namespace Ui {
class TfrmCfop_SerieModelo;
}

namespace qv {

// Invoice numbering sequences: series, sub-series, model and the last
// number used, which may never go down.
class TfrmCfop_SerieModelo : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmCfop_SerieModelo(QWidget* owner, ModoCriacao modo);
    ~TfrmCfop_SerieModelo() override;

    Ui::TfrmCfop_SerieModelo& Controles() const { return *ui; }
    QString ValidarGravacao() override;

    // The number the record had when the page opened (0 for a new one).
    std::int64_t NumeroSequencialAnterior = 0;

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;
    bool Incluir(TClassBase& objeto) override;
    bool Alterar(TClassBase& objeto) override;
    bool Excluir(const std::string& referencia) override;
    QString CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) override;

private:
    std::unique_ptr<Ui::TfrmCfop_SerieModelo> ui;
};

} // namespace qv
