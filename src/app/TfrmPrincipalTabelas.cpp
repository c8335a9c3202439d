#include "app/TEsperaProcesso.h"
#include "app/TLoading.h"
#include "app/TfrmPrincipal.h"
#include "data/base/TDmProcesso.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/TDmConfiguracao.h"
#include "platform/Text.h"


namespace qv {
namespace {
void exibirErro(const std::string& s1) {
    TExibirMensagem::Exibir("uFrmPrincipalBase", msg::ErroAtualizandoTabelas, {s1});
}
} // namespace

void TfrmPrincipal::AtualizaTabelas() {
    TDmConfiguracao dm;
    AtualizandoTabelas = true;
    if (!dm.AtualizaTabelas() || dm.memTable(2).isEmpty()) {
        AtualizandoTabelas = false;
        return;
    }
    Dataset& t = dm.memTable(2);
    t.first();
    RefProcesso = t.fieldByName("Referencia").asInteger();
    const std::string conteudo = t.fieldByName("Conteudo").asString();
    if (text::contains(text::upper(conteudo), "ERRO ")) {
        AtualizandoTabelas = false;
        return exibirErro(conteudo);
    }
    if (text::contains(text::upper(conteudo), "NAOEXECUTAR")) {
        AtualizandoTabelas = false;
        return;
    }
    TLoading::Show(this, "Atualizando Tabelas...");
    TimerEsperaProcesso->opcoes.primeiroIntervalo = intervaloEsperaProcesso;
    TimerEsperaProcesso->opcoes.intervalo = intervaloEsperaProcesso;
    TimerEsperaProcesso->opcoes.limite = limiteEsperaProcesso;
    // One failed read is borne: the update goes on on the server.
    TimerEsperaProcesso->opcoes.leiturasFalhasToleradas = 1;
    if (!TimerEsperaProcesso->Iniciar(RefProcesso))
        FinalizarAtualizacao();
}

void TfrmPrincipal::FinalizarAtualizacao() {
    TLoading::Hide();
    AtualizandoTabelas = false;
    TimerEsperaProcesso->Cancelar();
}

void TfrmPrincipal::TimerEsperaProcessoTimer(int situacao) {
    using S = EsperaProcesso::Situacao;
    const auto s = static_cast<S>(situacao);
    if (AtualizandoTabelas) {
        if (s == S::Falhou)
            exibirErro(TimerEsperaProcesso->modelo().ultimo().conteudo);
        else if (s == S::LeituraFalhou)
            exibirErro("");
        else if (s == S::TempoEsgotado)
            exibirErro("Tempo de espera esgotado");
    }
    FinalizarAtualizacao();
}

} // namespace qv
