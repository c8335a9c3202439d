#include "app/EventosControle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace qv {

QString EventosControle::textoDe(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText();
    return {};
}

EventosControle::Slots& EventosControle::slotsDe(QWidget* w) {
    auto [it, novo] = slots_.try_emplace(w);
    Slots& s = it->second;
    if (novo) {
        s.textoConfirmado = textoDe(w);
        w->installEventFilter(this);
        connect(w, &QObject::destroyed, this, [this, w] { slots_.erase(w); });
    }
    if (!s.conectado) {
        s.conectado = true;
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            connect(e, &QLineEdit::returnPressed, this, [this, e] { confirmar(e, false); });
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            connect(c, &QComboBox::activated, this, [this, c](int) {
                auto it2 = slots_.find(c);
                if (it2 != slots_.end() && it2->second.change)
                    it2->second.change(c);
            });
        } else if (auto* k = qobject_cast<QCheckBox*>(w)) {
            connect(k, &QCheckBox::clicked, this, [this, k](bool) {
                auto it2 = slots_.find(k);
                if (it2 != slots_.end() && it2->second.change)
                    it2->second.change(k);
            });
        }
    }
    return s;
}

void EventosControle::atribuirTecla(QWidget* w, TcmdPadrao::Evento e, TcmdPadrao::HandlerTecla h) {
    if (!w)
        return;
    Slots& s = slotsDe(w);
    if (e == TcmdPadrao::Evento::KeyDown)
        s.keyDown = std::move(h);
    if (e == TcmdPadrao::Evento::KeyUp)
        s.keyUp = std::move(h);
}

void EventosControle::atribuir(QWidget* w, TcmdPadrao::Evento e, TcmdPadrao::Handler h) {
    if (!w)
        return;
    Slots& s = slotsDe(w);
    switch (e) {
    case TcmdPadrao::Evento::Exit:
        s.exit = std::move(h);
        break;
    case TcmdPadrao::Evento::Click:
        s.click = std::move(h);
        break;
    case TcmdPadrao::Evento::Change:
        s.change = std::move(h);
        break;
    case TcmdPadrao::Evento::Validating:
        s.validating = std::move(h);
        break;
    default:
        break;
    }
}

void EventosControle::setGravacao(QWidget* w, TcmdPadrao::Handler gravar) {
    if (!w)
        return;
    slotsDe(w).gravar = std::move(gravar);
}

void EventosControle::confirmar(QWidget* w, bool saindo) {
    auto it = slots_.find(w);
    if (it == slots_.end() || it->second.confirmando)
        return;
    QPointer<QWidget> vivo(w);
    it->second.confirmando = true;
    // The handlers may show messages or refill the control; look the slots up again after each.
    auto slotsVivos = [&]() -> Slots* {
        if (!vivo)
            return nullptr;
        auto i = slots_.find(w);
        return i == slots_.end() ? nullptr : &i->second;
    };
    if (Slots* s = slotsVivos(); s && s->validating)
        s->validating(w);
    if (Slots* s = slotsVivos(); s && s->gravar)
        s->gravar(w);
    if (Slots* s = slotsVivos(); s && textoDe(w) != s->textoConfirmado) {
        s->textoConfirmado = textoDe(w);
        if (s->change)
            s->change(w);
    }
    if (saindo) {
        if (Slots* s = slotsVivos(); s && s->exit)
            s->exit(w);
    }
    if (Slots* s = slotsVivos()) {
        s->textoConfirmado = textoDe(w);
        s->confirmando = false;
    }
}

bool EventosControle::temHandler(QWidget* w, TcmdPadrao::Evento e) const {
    auto it = slots_.find(w);
    if (it == slots_.end())
        return false;
    const Slots& s = it->second;
    switch (e) {
    case TcmdPadrao::Evento::KeyDown:
        return static_cast<bool>(s.keyDown);
    case TcmdPadrao::Evento::KeyUp:
        return static_cast<bool>(s.keyUp);
    case TcmdPadrao::Evento::Exit:
        return static_cast<bool>(s.exit);
    case TcmdPadrao::Evento::Click:
        return static_cast<bool>(s.click);
    case TcmdPadrao::Evento::Change:
        return static_cast<bool>(s.change);
    case TcmdPadrao::Evento::Validating:
        return static_cast<bool>(s.validating);
    }
    return false;
}

bool EventosControle::eventFilter(QObject* obj, QEvent* ev) {
    auto* w = qobject_cast<QWidget*>(obj);
    auto it = w ? slots_.find(w) : slots_.end();
    if (it == slots_.end())
        return false;
    switch (ev->type()) {
    case QEvent::KeyPress:
        if (it->second.keyDown)
            return it->second.keyDown(w, static_cast<QKeyEvent*>(ev));
        break;
    case QEvent::KeyRelease:
        if (it->second.keyUp && !static_cast<QKeyEvent*>(ev)->isAutoRepeat()) {
            return it->second.keyUp(w, static_cast<QKeyEvent*>(ev));
        }
        break;
    case QEvent::FocusIn:
        it->second.textoConfirmado = textoDe(w);
        break;
    case QEvent::FocusOut: {
        // Another window (a message, a popup) taking the focus is not leaving the control.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(ev)->reason();
        if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
            confirmar(w, true);
        break;
    }
    case QEvent::MouseButtonRelease:
        if (it->second.click)
            it->second.click(w);
        break;
    default:
        break;
    }
    return false;
}

} // namespace qv
