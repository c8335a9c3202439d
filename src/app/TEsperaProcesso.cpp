#include "app/TEsperaProcesso.h"

#include <QTimer>

namespace qv {

TEsperaProcesso::TEsperaProcesso(QObject* parent)
    : QObject(parent), timer_(new QTimer(this)), consulta_(ConsultarProcesso),
      relogio_([] { return EsperaProcesso::Relogio::now(); }) {
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &TEsperaProcesso::consultar);
}

bool TEsperaProcesso::Iniciar(int referencia) {
    timer_->stop();
    modelo_.setOpcoes(opcoes);
    if (!modelo_.Iniciar(referencia, relogio_()))
        return false;
    agendar();
    return true;
}

void TEsperaProcesso::Cancelar() {
    modelo_.Cancelar();
    timer_->stop();
}

void TEsperaProcesso::agendar() {
    timer_->start(static_cast<int>(modelo_.proximoIntervalo(relogio_()).count()));
}

void TEsperaProcesso::consultar() {
    if (!modelo_.aguardando())
        return;
    const int ref = modelo_.referencia();
    const EstadoProcesso lido = consulta_(ref);
    // A cancel or a new start from inside the read (a dialog's event loop)
    // wins over what this poll read.
    if (!modelo_.aguardando() || modelo_.referencia() != ref || timer_->isActive())
        return;
    const auto s = modelo_.Registrar(lido, relogio_());
    if (lido.lido)
        emit progresso(lido.percentual);
    if (s == EsperaProcesso::Situacao::Aguardando)
        agendar();
    else
        emit terminou(s, modelo_.ultimo());
}

} // namespace qv
