#include "data/base/TDmProcesso.h"

#include "data/common/ExibirMensagem.h"
#include "platform/Dispatcher.h"
#include "platform/Text.h"

#include <thread>

namespace qv {

const char* const MsgProcessoSemResposta =
    "Alerta#O processo <S1> não terminou no tempo esperado. Consulte-o mais tarde.";

bool TDmProcesso::Buscar(const std::string& filtro) {
    return Buscar01(1, 82, true, true, nullptr, nullptr, "Processo/" + filtro);
}

EstadoProcesso ConsultarProcesso(int referencia) {
    EstadoProcesso e;
    TDmProcesso dm;
    if (!dm.Buscar("id=" + std::to_string(referencia)))
        return e;
    Dataset& t = dm.memTable(1);
    if (t.isEmpty() || t.state() == DatasetState::Insert)
        return e;
    e.lido = true;
    e.conteudo = t.fieldByName("conteudo").asString();
    e.descricao = t.fieldByName("descricao").asString();
    e.percentual = t.fieldByName("percentual").asInteger();
    e.falhou = text::upper(e.conteudo).find("ERRO") != std::string::npos;
    e.concluido = e.percentual == 100;
    return e;
}

EstadoProcesso AcompanharProcesso(int referencia, const OpcoesAcompanhamento& opcoes) {
    const auto fim = std::chrono::steady_clock::now() + opcoes.limite;
    for (;;) {
        EstadoProcesso e = ConsultarProcesso(referencia);
        if (opcoes.progresso)
            opcoes.progresso(e);
        if (!e.lido || e.falhou || e.concluido)
            return e;
        if (std::chrono::steady_clock::now() + opcoes.intervalo > fim) {
            mainDispatcher().postAndWait([referencia] {
                TExibirMensagem::Exibir("uDMProcesso", MsgProcessoSemResposta, {std::to_string(referencia)});
            });
            return e;
        }
        std::this_thread::sleep_for(opcoes.intervalo);
    }
}

} // namespace qv
