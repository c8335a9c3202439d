#pragma once

#include "registrations/TfrmCadastro.h"

namespace qv {

struct TRetornoApoio;

// The municipality list: read-only, the city picker of the address pages.
class TfrmMunicipio : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmMunicipio(QWidget* owner, ModoCriacao modo);

    void FormCreate() override;
    // By id or by name, silently or shown for a pick; `vUf` chooses among
    // cities of the same name.
    void GetApoio(const QString& vId, const QString& vNome, TRetornoApoio& retorno, bool Mostrar, const QString& vUf);

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    bool GravarInclusao() override { return false; }
    bool GravarAlteracao() override { return false; }
    bool ExcluirRegistro() override { return false; }
    QString OrdemPadrao(const QString& filtroServidor) const override { return filtroServidor; }
};

} // namespace qv
