#pragma once

#include "registrations/TfrmCadastro.h"

namespace qv {

// The read-only lists of the official fiscal tables: search and pick only.
class TfrmConsultaFiscal : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmConsultaFiscal(QWidget* owner, ModoCriacao modo, DefCadastro def, std::unique_ptr<TDmEntidade> dm,
                       QString campoCodigo);

    QString CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) override;
    bool GravarInclusao() override { return true; }
    bool GravarAlteracao() override { return true; }
    bool ExcluirRegistro() override { return true; }

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;

private:
    QString campoCodigo_; // the search field whose list comes back ordered by "codigo"
};

// NCM: the list searched by its "ncm" field comes back ordered by "codigo".
class TfrmNcm : public TfrmConsultaFiscal {
    Q_OBJECT
public:
    TfrmNcm(QWidget* owner, ModoCriacao modo);
};

class TfrmCest : public TfrmConsultaFiscal {
    Q_OBJECT
public:
    TfrmCest(QWidget* owner, ModoCriacao modo);
};

// Revenue natures of PIS/COFINS: one search at creation.
class TfrmNaturezaReceita : public TfrmConsultaFiscal {
    Q_OBJECT
public:
    TfrmNaturezaReceita(QWidget* owner, ModoCriacao modo);
    void FormCreate() override;
};

} // namespace qv
