// The NF-e list's rules: per status and action, the message shown or the
// request made; the cancellation deadlines and the reasons.

#include "fiscal/bridge/AcoesNotaFiscal.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using T = DecisaoAcao::Tipo;

struct Caso {
    const char* status;
    DecisaoAcao (*acao)(const std::string&);
    T tipo;
    const char* mensagem;
};

DecisaoAcao cancelar(const std::string& s) { return DecidirCancelamento(s, true); }
DecisaoAcao inutilizar(const std::string& s) { return DecidirInutilizacao(s, true); }

TEST(AcoesNotaFiscal, EachStatusAndActionGivesItsMessageOrItsRequest) {
    const Caso casos[] = {
        {"Emitida", DecidirImpressaoDanfe, T::Pedir, ""},
        {"Cancelada", DecidirImpressaoDanfe, T::Pedir, ""},
        {"Inutilizada", DecidirImpressaoDanfe, T::Mensagem, "Alerta#Nota Fiscal não pode ser impressa pois está Inutilizada"},
        {"", DecidirImpressaoDanfe, T::Mensagem, "Alerta#Nota Fiscal não pode ser impressa pois não foi emitida"},
        {"Rejeitada", DecidirImpressaoDanfe, T::Mensagem, "Alerta#Nota Fiscal não pode ser impressa pois não foi emitida"},
        {"Importada", DecidirImpressaoDanfe, T::Mensagem,
         "Alerta#Nota Fiscal não pode ser impressa pois foi emitida por outra empresa"},
        {"Rejeitada", DecidirReenvio, T::Pedir, ""},
        {"", DecidirReenvio, T::Pedir, ""},
        {"Emitida", DecidirReenvio, T::Mensagem, "Alerta#Só é possível reenviar Nota Fiscal Pendente"},
        {"Emitida", DecidirReenvioEmail, T::Pedir, ""},
        {"Cancelada", DecidirReenvioEmail, T::Mensagem, "Alerta#Nota Fiscal não pode enviar E-mail pois já está Cancelada"},
        {"Pendente", DecidirReenvioEmail, T::Mensagem, "Alerta#Nota Fiscal não pode enviar E-mail pois não foi emitida"},
        {"Emitida", cancelar, T::Pedir, ""},
        {"Cancelada", cancelar, T::Mensagem, "Alerta#Nota Fiscal já está Cancelada"},
        {"Inutilizada", cancelar, T::Mensagem, "Alerta#Nota Fiscal já está Inutilizada"},
        {"Pendente", cancelar, T::Mensagem, "Alerta#Nota Fiscal não pode ser cancelada pois não foi emitida."},
        {"Importada", cancelar, T::Confirmar, "Confirma#Deseja realmente excluir este registro ?"},
        {"Rejeitada", inutilizar, T::Pedir, ""},
        {"", inutilizar, T::Pedir, ""},
        {"Emitida", inutilizar, T::Mensagem, "Alerta#Nota Fiscal não pode ser inutilizada pois já foi Emitida"},
        {"Cancelada", inutilizar, T::Mensagem, "Alerta#Nota Fiscal já está Cancelada"},
        {"Importada", inutilizar, T::Mensagem,
         "Alerta#Nota Fiscal não pode ser inutilizada pois foi emitida por outra empresa"},
        {"Outra", inutilizar, T::Nada, ""},
    };
    for (const Caso& c : casos) {
        const DecisaoAcao d = c.acao(c.status);
        SCOPED_TRACE(std::string("status '") + c.status + "'");
        EXPECT_EQ(d.tipo, c.tipo);
        EXPECT_EQ(d.mensagem, c.mensagem);
    }
}

TEST(AcoesNotaFiscal, WithoutTheDeleteRightNothingIsCancelledOrVoided) {
    EXPECT_EQ(DecidirCancelamento("Emitida", false).mensagem,
              "Alerta#Cancelamento de NF não permitida para este usuário. Libere a exclusão de Nota Fiscal para "
              "permitir.");
    EXPECT_EQ(DecidirInutilizacao("Rejeitada", false).mensagem,
              "Alerta#Inutilização de NF não permitida para este usuário. Libere a exclusão de Nota Fiscal para "
              "permitir.");
}

TEST(AcoesNotaFiscal, TheDeadlineQuestionDependsOnTheModelAndWholeUnits) {
    const DateTime r = *DateTime::fromDate(2026, 12, 1);
    const auto h = [&](int horas, int minutos) { return r.addMilliseconds((horas * 60LL + minutos) * 60'000); };
    EXPECT_NE(PerguntaPrazoCancelamento("55", r, h(25, 0)).find("até 24 horas"), std::string::npos);
    EXPECT_EQ(PerguntaPrazoCancelamento("55", r, h(24, 59)), ""); // 24 whole hours: not past
    EXPECT_EQ(PerguntaPrazoCancelamento("55", r, h(2, 0)), "");
    EXPECT_NE(PerguntaPrazoCancelamento("65", r, h(0, 31)).find("até 30 minutos"), std::string::npos);
    EXPECT_EQ(PerguntaPrazoCancelamento("65", r, h(0, 30)), "");
    // A model-65 note a day old asks only the 30-minute question.
    EXPECT_NE(PerguntaPrazoCancelamento("65", r, h(26, 0)).find("30 minutos"), std::string::npos);
}

TEST(AcoesNotaFiscal, ShortReasonsBlockACancellationAndBecomeTheFixedVoidingReason) {
    EXPECT_EQ(RecusaMotivoCancelamento("teste"), "Alerta#O motivo do cancelamento deve ter no mínimo 15 caracteres.");
    EXPECT_EQ(RecusaMotivoCancelamento(""), "");
    EXPECT_EQ(RecusaMotivoCancelamento("Devolução total do cliente"), "");
    EXPECT_EQ(MotivoInutilizacao("teste"), "Inutilização por motivo de erro ou falha no sistema emissor.");
    EXPECT_EQ(MotivoInutilizacao("  Numeração pulada na série  "), "Numeração pulada na série");
}

} // namespace
} // namespace qv
