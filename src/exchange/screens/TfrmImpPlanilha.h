#pragma once

#include "app/TfrmPadrao.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

class TEsperaProcesso;

// "Importar Planilha": the standard workbook of products (or, in
// TfrmEmpresaImpPlanilha, of customers and suppliers) written from the back
// end's rows, or read and sent as one import job that the screen follows to
// its end.
class TfrmImpPlanilha : public TfrmPadrao {
    Q_OBJECT
public:
    enum class Tipo { Produtos, Empresas };
    TfrmImpPlanilha(QWidget* owner, ModoCriacao modo = ModoCriacao::Create, Tipo tipo = Tipo::Produtos);
    ~TfrmImpPlanilha() override;
    void FormCreate() override;

    void btnBuscarPlanilhaClick();
    void btnImportarClick();
    void btnExportarClick();
    bool ImportandoPlanilha() const { return importando_; }

    QLineEdit* edtPlanilha = nullptr;
    QPushButton* btnBuscarPlanilha = nullptr;
    QPushButton* btnImportar = nullptr;
    QPushButton* btnExportar = nullptr;
    QPushButton* btnOk = nullptr;
    QLabel* lblProgresso = nullptr;
    TEsperaProcesso* TimerEsperaProcesso = nullptr;

private:
    void terminar();
    Tipo tipo_;
    bool importando_ = false;
    int refImportando_ = 0;
};

class TfrmEmpresaImpPlanilha : public TfrmImpPlanilha {
    Q_OBJECT
public:
    explicit TfrmEmpresaImpPlanilha(QWidget* owner, ModoCriacao modo = ModoCriacao::Create)
        : TfrmImpPlanilha(owner, modo, Tipo::Empresas) {}
};

} // namespace qv
