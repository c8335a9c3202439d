#include "data/common/ExibirMensagem.h"

#include "platform/Dispatcher.h"
#include "platform/MessageService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace qv {
namespace {

class ExibirMensagemTest : public ::testing::Test {
protected:
    void SetUp() override { setMessageService(service); }
    void TearDown() override { setMessageService(nullptr); }
    std::shared_ptr<ScriptedMessageService> service = std::make_shared<ScriptedMessageService>();
};

struct MessageCase {
    const char* message;
    std::vector<std::string> values;
    DialogKind kind;
    const char* shown;
};

TEST_F(ExibirMensagemTest, KindsPlaceholdersAndInternalMessages) {
    const MessageCase cases[] = {
        {"Alerta#Registro não pode ser atualizado. <S1>",
         {"Já deletado na base de dados."},
         DialogKind::Warning,
         "Registro não pode ser atualizado. Já deletado na base de dados."},
        {"Erro#  Falha ao gravar.  ", {}, DialogKind::Error, "Falha ao gravar."},
        {"Aviso#Registro gravado.", {}, DialogKind::Information, "Registro gravado."},
        {"Erro ao Incluir Registro. <S1>",
         {""},
         DialogKind::Error,
         "Msg Interna (uDmProduto) : Erro ao Incluir Registro. "},
        {"Controle#Estado inesperado <S1>",
         {"3"},
         DialogKind::Error,
         "Msg Interna (uDmProduto) : Estado inesperado 3"},
        // The kind is searched in the whole text; the shown text follows the first "#".
        {"Falha Alerta#grave", {}, DialogKind::Warning, "grave"},
        {"Qualquer#coisa", {}, DialogKind::Error, "coisa"},
        // An internal message has the OK button only, even with a confirmation inside.
        {"Controle#Confirma#Sair?", {}, DialogKind::Error, "Msg Interna (uDmProduto) : Confirma#Sair?"},
        // The table order decides when two kinds appear.
        {"Aviso#Ver Erro#", {}, DialogKind::Error, "Ver Erro#"},
        // Lower-case placeholders match; values go in order, so <S2> inside value 1 is filled too.
        {"Aviso#<s1> e <S1>", {"a"}, DialogKind::Information, "a e a"},
        {"Aviso#<S1>", {"x<S2>", "y"}, DialogKind::Information, "xy"},
        {"Aviso#<S1> <S2> <S3>", {"um"}, DialogKind::Information, "um <S2> <S3>"},
    };
    for (const MessageCase& c : cases) {
        SCOPED_TRACE(c.message);
        service->clear();
        EXPECT_EQ(TExibirMensagem::Exibir("uDmProduto", c.message, c.values), 1);
        ASSERT_EQ(service->shown().size(), 1u);
        EXPECT_EQ(service->shown()[0].kind, c.kind);
        EXPECT_EQ(service->shown()[0].text, c.shown);
    }
}

TEST_F(ExibirMensagemTest, ConfirmationReturnsTheButtonPressed) {
    service->answerNext(DialogResult::No);
    EXPECT_EQ(TExibirMensagem::Exibir("uFrmPrincipal", "Confirma#Deseja realmente fechar o sistema?"), 7);
    EXPECT_EQ(TExibirMensagem::Exibir("uFrmPrincipal", "Confirma#Deseja realmente fechar o sistema?"), 6);
    ASSERT_EQ(service->shown().size(), 2u);
    EXPECT_EQ(service->shown()[0].kind, DialogKind::Confirmation);
    EXPECT_EQ(service->shown()[0].text, "Deseja realmente fechar o sistema?");
}

TEST_F(ExibirMensagemTest, AWorkerThreadWaitsForTheMainThreadDialog) {
    auto dispatcher = std::make_shared<QueueDispatcher>();
    setMainDispatcher(dispatcher);
    service->answerNext(DialogResult::No);
    std::atomic<int> result{0};
    std::thread worker([&] { result = TExibirMensagem::Exibir("uDmBase", "Confirma#Continuar?"); });
    EXPECT_TRUE(dispatcher->drainUntil([&] { return result != 0; }, std::chrono::seconds(10)));
    worker.join();
    EXPECT_EQ(result, 7);
    setMainDispatcher(nullptr);
}

} // namespace
} // namespace qv
