#pragma once

#include "registrations/TfrmCadastro.h"

namespace qv {

// A read-only list of one table to pick a record from, for the links to
// registrations whose own screen is not built yet (products, companies).
class TfrmListaApoio : public TfrmCadastro {
    Q_OBJECT
public:
    // `titulo`: the caption; `tabela`: catalog table; `busca`: its search resource.
    TfrmListaApoio(QWidget* owner, ModoCriacao modo, const QString& titulo, int tabela, const QString& busca);

    static TfrmListaApoio* Produtos(QWidget* dono);
    static TfrmListaApoio* Empresas(QWidget* dono);

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    bool Incluir(TClassBase&) override { return false; }
    bool Alterar(TClassBase&) override { return false; }
    bool Excluir(const std::string&) override { return false; }
};

} // namespace qv
