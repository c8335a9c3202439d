#pragma once

#include <QLineEdit>
#include <QString>

class QWidget;

namespace qv {

// `Tag` and `Hint` of a control, kept as dynamic properties: Tag 1 marks a
// required control, Hint is the field's name as the user knows it.
int Tag(const QWidget* w);
void SetTag(QWidget* w, int tag);
QString Hint(const QWidget* w);
void SetHint(QWidget* w, const QString& hint);

// A date edit that can be empty: it shows "__/__/____" until a date is typed.
class TDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TDateEdit(QWidget* parent = nullptr);
    static QString textoVazio() { return QStringLiteral("__/__/____"); }
};

} // namespace qv
