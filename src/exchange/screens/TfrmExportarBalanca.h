#pragma once

#include "app/TfrmPadrao.h"
#include "exchange/CargaBalanca.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QLabel;

namespace qv {

// "Exportar Balança": the scale model, the unit and department filters, the
// sale type, the product field used as scale code and the destination
// folder; the matching products are read from the back end and written as
// that model's load files. The choices stay in the user's ExpBal.ini.
class TfrmExportarBalanca : public TfrmPadrao {
    Q_OBJECT
public:
    explicit TfrmExportarBalanca(QWidget* owner, ModoCriacao modo = ModoCriacao::Create);
    void FormCreate() override;

    // Fills the lists, restores the choices and shows the dialog modally;
    // false (and nothing shown) when the product units cannot be read.
    bool Open();
    // Open without the modal run (tests, pictures).
    bool Preparar();

    void btnBuscarPlanilhaClick();
    void btnExportarClick();
    void btnOkClick();

    QComboBox* cbxModelo = nullptr;
    QComboBox* edtUnidade = nullptr;
    QComboBox* edtDepartamento = nullptr;
    QComboBox* edtVenda = nullptr;
    QComboBox* edtCampo = nullptr;
    QLineEdit* edtArquivo = nullptr;
    QPushButton* btnBuscarPlanilha = nullptr;
    QPushButton* btnExportar = nullptr;
    QPushButton* btnOk = nullptr;
    QLabel* lblSituacao = nullptr;

    TQvCargaBal QvCargaBal;
};

} // namespace qv
