#pragma once

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace qv {

// The reason of a cancellation or voiding; in the range layout also the
// first and last numbers, series and model.
class TfrmCancInutMotivoNF final : public QDialog {
public:
    TfrmCancInutMotivoNF(const QString& titulo, bool faixa, QWidget* dono = nullptr);

    QString Idi, Idf, Serie, Modelo, Motivo;
    bool Cancelar = false;

    QPlainTextEdit *memMotivo, *memMotivo2;
    QLineEdit *edtModelo, *edtNumeroIni, *edtSerie, *edtNumeroFin;
    void btnOkClick();

private:
    QWidget *Rectangle1, *Rectangle2;
};

} // namespace qv
