#pragma once

#include "registrations/TfrmCadastro.h"

class QComboBox;

namespace Ui {
class TfrmGrupoFechamento;
}

namespace qv {

class TDmBanco;
class TDmPlanoContas;
class TDmTipoDocumento;

// Card settlement groups: the administrator's fees and term, and the bank
// account, chart class and payment method its receivables settle into.
class TfrmGrupoFechamento : public TfrmCadastro {
    Q_OBJECT
public:
    TfrmGrupoFechamento(QWidget* owner, ModoCriacao modo);
    ~TfrmGrupoFechamento() override;

    Ui::TfrmGrupoFechamento& Controles() const { return *ui; }
    void FormCreate() override;
    bool CarregarEmpresa(bool Mostrar);

protected:
    std::unique_ptr<TClassBase> NovoObjeto() const override;
    void Preparar(bool Inserir, bool Alterar, bool Visualizar) override;
    QString CampoConsultaServidor(const QString& filtroServidor, const QString& tipo) override;

private:
    // One reference combo: the active rows of another table, stored by reference.
    struct ComboReferencia {
        QComboBox* cbx;
        TDmEntidade* dm;
        const char* campo;
    };
    void Preencher(const ComboReferencia& c);
    void AoEscolher(const ComboReferencia& c);

    std::unique_ptr<Ui::TfrmGrupoFechamento> ui;
    std::unique_ptr<TDmBanco> DmBanco;
    std::unique_ptr<TDmPlanoContas> DmPlanoContas;
    std::unique_ptr<TDmTipoDocumento> DmTipoDoc;
    std::vector<ComboReferencia> combos_;
    BuscaVinculada* empresa_ = nullptr;
    bool preenchendo_ = false;
};

} // namespace qv
