#pragma once

#include "fiscal/bridge/ExportacaoXml.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;

namespace qv {

class TDmRegistroFiscal;

// "Exportar XML": the stored XML of the NF-e list's current note, or of
// every note of a period, with their correction letters, the period's
// voidings and, optionally, the DANFE PDFs, into a folder the user picks.
class TfrmExportarXML final : public QDialog {
public:
    explicit TfrmExportarXML(QWidget* dono = nullptr);
    ~TfrmExportarXML() override;

    // The NF-e list's current row ("NF atual").
    void SetNotaAtual(const NotaExportada& nota) { notaAtual_ = nota; }
    void btnExportarClick();
    void cbxTipoExportacaoChange();

    QComboBox *cbxTipoExportacao, *cbxModeloNf;
    QDateEdit *edtDataInicial, *edtDataFinal;
    QCheckBox* cbxDanfe;
    QPushButton *btnExportar, *btnCancelar;
    QProgressBar* ProgressBar1;
    QLabel* lblProgresso;

private:
    void ExportarNFAtual(bool danfe);
    void ExportarPeriodo(bool danfe);
    void concluir(const ResultadoExportacao& r);

    NotaExportada notaAtual_;
    std::unique_ptr<TDmRegistroFiscal> DmRegistroFiscal;
};

} // namespace qv
