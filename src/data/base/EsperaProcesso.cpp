#include "data/base/EsperaProcesso.h"

#include <algorithm>

namespace qv {

bool EsperaProcesso::Iniciar(int referencia, Relogio::time_point agora) {
    if (referencia < 1) {
        situacao_ = Situacao::Parada;
        return false;
    }
    referencia_ = referencia;
    situacao_ = Situacao::Aguardando;
    leituras_ = 0;
    falhasSeguidas_ = 0;
    inicio_ = agora;
    ultimo_ = {};
    return true;
}

EsperaProcesso::Situacao EsperaProcesso::Registrar(const EstadoProcesso& lido, Relogio::time_point agora) {
    if (situacao_ != Situacao::Aguardando)
        return situacao_;
    ++leituras_;
    if (!lido.lido) {
        if (++falhasSeguidas_ > opcoes_.leiturasFalhasToleradas)
            return situacao_ = Situacao::LeituraFalhou;
    } else {
        falhasSeguidas_ = 0;
        ultimo_ = lido;
        if (lido.falhou)
            return situacao_ = Situacao::Falhou;
        if (lido.percentual >= 100 && (!opcoes_.exigeConteudo || !lido.conteudo.empty()))
            return situacao_ = Situacao::Concluida;
    }
    // The last poll comes at the limit (proximoIntervalo never passes it).
    if (agora - inicio_ >= opcoes_.limite)
        situacao_ = Situacao::TempoEsgotado;
    return situacao_;
}

void EsperaProcesso::Cancelar() {
    if (situacao_ == Situacao::Aguardando)
        situacao_ = Situacao::Cancelada;
}

std::chrono::milliseconds EsperaProcesso::proximoIntervalo(Relogio::time_point agora) const {
    const auto passo = leituras_ == 0 ? opcoes_.primeiroIntervalo : opcoes_.intervalo;
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(inicio_ + opcoes_.limite - agora);
    return std::clamp(passo, std::chrono::milliseconds(0), std::max(resta, std::chrono::milliseconds(0)));
}

const char* NomeSituacao(EsperaProcesso::Situacao s) {
    switch (s) {
    case EsperaProcesso::Situacao::Parada: return "parada";
    case EsperaProcesso::Situacao::Aguardando: return "aguardando";
    case EsperaProcesso::Situacao::Concluida: return "concluída";
    case EsperaProcesso::Situacao::Falhou: return "falhou";
    case EsperaProcesso::Situacao::LeituraFalhou: return "leitura falhou";
    case EsperaProcesso::Situacao::TempoEsgotado: return "tempo esgotado";
    case EsperaProcesso::Situacao::Cancelada: return "cancelada";
    }
    return "?";
}

} // namespace qv
