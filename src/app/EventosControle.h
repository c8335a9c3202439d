#pragma once

#include "app/TcmdPadrao.h"

#include <QObject>

#include <map>

namespace qv {

// The event slots of a screen's controls: one handler per control and event,
// dispatched from an event filter, plus the commit pipeline of the control
// being typed (validating, write-back into the field, change, exit).
class EventosControle final : public QObject {
public:
    explicit EventosControle(QObject* parent = nullptr) : QObject(parent) {}

    void atribuirTecla(QWidget* w, TcmdPadrao::Evento e, TcmdPadrao::HandlerTecla h);
    void atribuir(QWidget* w, TcmdPadrao::Evento e, TcmdPadrao::Handler h);
    void setGravacao(QWidget* w, TcmdPadrao::Handler gravar);
    void confirmar(QWidget* w, bool saindo);
    bool temHandler(QWidget* w, TcmdPadrao::Evento e) const;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    struct Slots {
        TcmdPadrao::HandlerTecla keyDown;
        TcmdPadrao::HandlerTecla keyUp;
        TcmdPadrao::Handler exit;
        TcmdPadrao::Handler click;
        TcmdPadrao::Handler change;
        TcmdPadrao::Handler validating;
        TcmdPadrao::Handler gravar;
        QString textoConfirmado;
        bool conectado = false;
        bool confirmando = false;
    };
    Slots& slotsDe(QWidget* w);
    static QString textoDe(QWidget* w);

    std::map<QWidget*, Slots> slots_;
};

} // namespace qv
