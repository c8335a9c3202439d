#pragma once

#include "registrations/TfrmCadastro.h"

namespace qv {

// The stock of each serial number (or batch) of the products: a list for
// reading, opened already narrowed to one product.
class TfrmProdutoSerie : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmProdutoSerie(QWidget* owner, ModoCriacao modo);

    QString CampoConsultaServidor(const QString& filtroServidor, const QString&) override { return filtroServidor; }
    bool GravarInclusao() override { return true; }
    bool GravarAlteracao() override { return true; }
    bool ExcluirRegistro() override { return true; }

    // Lists the serials of product `produtoRef` and shows the list modally.
    void AbrirDoProduto(const std::string& produtoRef);

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
};

} // namespace qv
