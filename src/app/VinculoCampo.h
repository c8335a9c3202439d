#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace qv {

class Field;
class TBindSource;
class TcmdPadrao;

// A link between one edit control and one field of a bind source: shows the
// current record's value and, for two-way kinds, writes the control's value
// back when the user leaves the control (the commit of the controller).
class VinculoCampo : public QObject {
    Q_OBJECT
public:
    enum class Tipo { Texto, Memo, Combo, Data, Check };

    // `campo`: the dataset field name. `checkPorTexto`: a check box on a
    // String field, ticked exactly when the text is "S".
    VinculoCampo(QObject* dono, TcmdPadrao& cmd, QWidget* controle, TBindSource* bds, QString campo,
                 Tipo tipo, bool checkPorTexto = false);

    void ativar();
    // Field to control.
    void mostrar();
    // Control to field; false when the value could not be written.
    bool gravar();

    QWidget* controle() const { return controle_; }
    const QString& campo() const { return campo_; }

private:
    QString textoDoControle() const;
    void escreverNoControle(const QString& texto);

    TcmdPadrao& cmd_;
    QPointer<QWidget> controle_;
    TBindSource* bds_;
    QString campo_;
    Tipo tipo_;
    bool checkPorTexto_;
    bool ativo_ = false;
    bool mostrando_ = false;
};

} // namespace qv
