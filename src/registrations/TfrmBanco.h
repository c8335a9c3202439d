#pragma once

#include "registrations/TfrmCadastro.h"

namespace Ui {
class TfrmBanco;
}

namespace qv {

// Bank accounts and cash boxes, with the settings boletos are issued from
// and the bank's web-service credentials.
class TfrmBanco : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmBanco(QWidget* owner, ModoCriacao modo);
    ~TfrmBanco() override;

    Ui::TfrmBanco& Controles() const { return *ui; }
    void btnArquivoCrtClick();
    void btnArquivoKeyClick();

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;
    QString CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) override;

private:
    void carregarArquivo(const QString& filtro, const char* conteudo, const char* nome);

    std::unique_ptr<Ui::TfrmBanco> ui;
};

} // namespace qv
