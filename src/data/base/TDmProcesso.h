#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "data/base/TDmBase.h"

namespace qv {

// One server process row: a long job on the back end and its progress.
class TDmProcesso : public TDmBase {
public:
    TDmProcesso() : TDmBase("uDMProcesso") {}

    // Reads Processo/<filtro>&databasecliente=…& into slot 1 (one retry).
    bool Buscar(const std::string& filtro);
};

// What a poll of a process found.
struct EstadoProcesso {
    bool lido = false;      // the row was read
    bool falhou = false;    // Conteudo reports an error
    bool concluido = false; // Percentual reached 100
    int percentual = 0;
    std::string conteudo;
    std::string descricao;
};

// Reads the process row of `referencia` once.
EstadoProcesso ConsultarProcesso(int referencia);

// Polls until the process completes, fails, a read fails or `limite`
// passes (the pollers' own timers pace real screens; this serves
// synchronous callers). `progresso` sees every row read.
struct OpcoesAcompanhamento {
    std::chrono::milliseconds intervalo{2000};
    std::chrono::milliseconds limite{std::chrono::minutes(10)};
    std::function<void(const EstadoProcesso&)> progresso;
};
extern const char* const MsgProcessoSemResposta;
EstadoProcesso AcompanharProcesso(int referencia, const OpcoesAcompanhamento& opcoes = {});

} // namespace qv
