#include "app/Controles.h"

#include <QVariant>
#include <QWidget>

namespace qv {

int Tag(const QWidget* w) {
    return w ? w->property("Tag").toInt() : 0;
}

void SetTag(QWidget* w, int tag) {
    if (w)
        w->setProperty("Tag", tag);
}

QString Hint(const QWidget* w) {
    return w ? w->property("Hint").toString() : QString();
}

void SetHint(QWidget* w, const QString& hint) {
    if (!w)
        return;
    w->setProperty("Hint", hint);
    w->setToolTip(hint);
}

TDateEdit::TDateEdit(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("00/00/0000;_"));
}

} // namespace qv
