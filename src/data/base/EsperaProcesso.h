#pragma once

#include <chrono>
#include <string>

#include "data/base/TDmProcesso.h"

namespace qv {

// The waiting for one server process, shared by every screen that starts a
// job on the back end and polls it (reports, cash documents, budgets,
// imports, tax files, synchronisation). It holds only the rules; a screen's
// timer (TEsperaProcesso in the frame) asks it when to poll and hands it
// what each poll read. Nothing waits forever: past `limite` the wait ends.
class EsperaProcesso {
public:
    using Relogio = std::chrono::steady_clock;

    struct Opcoes {
        // First poll after the start, then between polls.
        std::chrono::milliseconds primeiroIntervalo{2000};
        std::chrono::milliseconds intervalo{5000};
        std::chrono::milliseconds limite{std::chrono::minutes(10)};
        // The job is done at 100 % only once its Conteudo says something
        // (the report chooser's rule); off, 100 % alone ends it.
        bool exigeConteudo = true;
        // Failed reads in a row that are borne before the wait ends.
        int leiturasFalhasToleradas = 0;
    };

    enum class Situacao {
        Parada,        // never started, or ended and taken
        Aguardando,    // polling
        Concluida,     // 100 % (and Conteudo when asked)
        Falhou,        // Conteudo reports "ERRO"
        LeituraFalhou, // the poll itself failed
        TempoEsgotado, // `limite` passed without an end
        Cancelada,     // the user gave up
    };

    EsperaProcesso() = default;
    explicit EsperaProcesso(Opcoes o) : opcoes_(o) {}

    const Opcoes& opcoes() const { return opcoes_; }
    void setOpcoes(const Opcoes& o) { opcoes_ = o; }

    // Starts waiting for process `referencia`; false (and nothing started)
    // for a reference below 1.
    bool Iniciar(int referencia, Relogio::time_point agora);
    // What one poll read; returns where the wait stands afterwards.
    Situacao Registrar(const EstadoProcesso& lido, Relogio::time_point agora);
    void Cancelar();

    bool aguardando() const { return situacao_ == Situacao::Aguardando; }
    Situacao situacao() const { return situacao_; }
    int referencia() const { return referencia_; }
    int percentual() const { return ultimo_.percentual; }
    const EstadoProcesso& ultimo() const { return ultimo_; }
    // Time to the next poll: the first interval right after the start, the
    // regular one after, never past the limit.
    std::chrono::milliseconds proximoIntervalo(Relogio::time_point agora) const;


private:
    Opcoes opcoes_;
    Situacao situacao_ = Situacao::Parada;
    int referencia_ = 0;
    int leituras_ = 0;
    int falhasSeguidas_ = 0;
    Relogio::time_point inicio_{};
    EstadoProcesso ultimo_;
};

// Portuguese name of an ending, for logs and test messages.
const char* NomeSituacao(EsperaProcesso::Situacao s);

} // namespace qv
