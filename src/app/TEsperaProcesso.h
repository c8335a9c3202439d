#pragma once

#include <QObject>

#include <functional>

#include "data/base/EsperaProcesso.h"

class QTimer;

namespace qv {

// The timer side of EsperaProcesso: polls a server process on the main
// thread, one poll at a time, and says how the wait ended. Every screen that
// waits for a job uses this one (reports, cash documents, budgets, imports,
// tax files, synchronisation); the screen shows its own overlay and texts.
class TEsperaProcesso : public QObject {
    Q_OBJECT
public:
    using Consulta = std::function<EstadoProcesso(int referencia)>;
    using Relogio = std::function<EsperaProcesso::Relogio::time_point()>;

    explicit TEsperaProcesso(QObject* parent = nullptr);

    // Changed before Iniciar; tests make the intervals short.
    EsperaProcesso::Opcoes opcoes;
    // How a poll reads the process (ConsultarProcesso unless replaced).
    void setConsulta(Consulta c) { consulta_ = std::move(c); }
    void setRelogio(Relogio r) { relogio_ = std::move(r); }

    // Starts polling `referencia`; false for a reference below 1.
    bool Iniciar(int referencia);
    // Stops without a `terminou` (the screen knows it cancelled).
    void Cancelar();

    bool aguardando() const { return modelo_.aguardando(); }
    const EsperaProcesso& modelo() const { return modelo_; }

signals:
    void progresso(int percentual);
    // Once per wait: Concluida, Falhou, LeituraFalhou or TempoEsgotado.
    void terminou(qv::EsperaProcesso::Situacao situacao, const qv::EstadoProcesso& ultimo);

private:
    void consultar();
    void agendar();

    QTimer* timer_;
    EsperaProcesso modelo_;
    Consulta consulta_;
    Relogio relogio_;
};

} // namespace qv
