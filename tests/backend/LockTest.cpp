#include "backend/UserCredentials.h"
#include "tests/backend/BackendFixture.h"

namespace qv::backend::test {
namespace {

class LockTest : public BackendFixture {
protected:
    void SetUp() override
    {
        BackendFixture::SetUp();
        ana = login("ana@loja.com.br");
        nlohmann::ordered_json user = {{"referencia", 0}, {"baseDadosCliente", 1}, {"referenciaLocal", 0},
                                       {"referenciaLogin", ana.referenciaLogin}, {"login", "caio@loja.com.br"},
                                       {"senha", clientPasswordDigest("caixa123")}, {"status", "Ativo"}};
        ASSERT_EQ(put(ana, "Usuario", user).status, 200);
        caio = login("caio@loja.com.br", "caixa123");
        auto r = put(ana, "Produto", product(ana, "Parafuso"));
        id = std::to_string(r.json()["referencia"].get<std::int64_t>());
    }

    HttpReply lockRead(const LoginSession& s)
    {
        return get(s, "Produto/id=" + id + "&bloqueioregistro=" + std::to_string(s.usuarioRef) +
                          "&databasecliente=" + s.db() + "&referencialogin=" + std::to_string(s.referenciaLogin) + "&");
    }
    HttpReply release(const LoginSession& s)
    {
        return get(s, "LiberarRegistro/tabela=produto&id=" + id + "&databasecliente=" + s.db() +
                          "&&referencialogin=" + std::to_string(s.referenciaLogin) + "&",
                   ServiceKind::Cnf);
    }

    LoginSession ana, caio;
    std::string id;
};

TEST_F(LockTest, SecondLoginIsRefusedALockTheFirstHolds)
{
    auto first = lockRead(ana);
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.json().at(0)["descricao"], "Parafuso");
    EXPECT_EQ(lockRead(ana).status, 200); // renewing one's own lock

    auto refused = lockRead(caio);
    EXPECT_EQ(refused.status, 200);
    EXPECT_EQ(refused.body, "Registro Sendo alterado por outro usuário.");
    EXPECT_NE(refused.contentType.find("text/plain"), std::string::npos);
    // Writes to the locked record are refused too.
    auto upd = product(caio, "Parafuso 2");
    upd["referencia"] = std::stoll(id);
    EXPECT_EQ(post(caio, "Produto", upd).status, 409);
    EXPECT_EQ(del(caio, "Produto/" + id + "/1").status, 409);

    EXPECT_EQ(release(ana).json(), "OK");
    EXPECT_EQ(lockRead(caio).status, 200);
    EXPECT_EQ(lockRead(ana).body, "Registro Sendo alterado por outro usuário.");
}

TEST_F(LockTest, ReleaseAllTouchesOnlyTheCallersSessions)
{
    ASSERT_EQ(lockRead(ana).status, 200);
    // The same user starting a second program: release-all with login 0
    // must not free the lock of the session still running.
    auto anaAgain = login("ana@loja.com.br");
    EXPECT_EQ(get(anaAgain, "LiberarRegistroTodos/" + std::to_string(anaAgain.usuarioRef) + "/1/0", ServiceKind::Cnf)
                  .json(),
              "OK");
    EXPECT_EQ(lockRead(anaAgain).body, "Registro Sendo alterado por outro usuário.");
    // The first session's own release at shutdown frees it.
    EXPECT_EQ(get(ana, "LiberarRegistroTodos/" + std::to_string(ana.usuarioRef) + "/1/" +
                           std::to_string(ana.referenciaLogin),
                  ServiceKind::Cnf)
                  .json(),
              "OK");
    EXPECT_EQ(lockRead(anaAgain).status, 200);
    EXPECT_EQ(lockRead(caio).body, "Registro Sendo alterado por outro usuário.");
}

TEST_F(LockTest, LockOfASessionThatIsOverNoLongerCounts)
{
    ASSERT_EQ(lockRead(ana).status, 200);
    clock->advanceMs(std::int64_t(service->settings().sessionIdleMinutes) * 60'000 + 1000);
    EXPECT_EQ(get(ana, "Produto/").status, 401); // the idle session is over
    auto fresh = login("caio@loja.com.br", "caixa123");
    EXPECT_EQ(lockRead(fresh).status, 200);
    EXPECT_NE(lockRead(fresh).body, "Registro Sendo alterado por outro usuário.");
}

TEST_F(LockTest, LockRequestsMustNameTheSender)
{
    auto wrongUser = get(caio, "Produto/id=" + id + "&bloqueioregistro=" + std::to_string(ana.usuarioRef) +
                                   "&databasecliente=1&referencialogin=" + std::to_string(caio.referenciaLogin) + "&");
    EXPECT_EQ(wrongUser.status, 403);
    auto wrongLogin = get(caio, "Produto/id=" + id + "&bloqueioregistro=" + std::to_string(caio.usuarioRef) +
                                    "&databasecliente=1&referencialogin=" + std::to_string(ana.referenciaLogin) + "&");
    EXPECT_EQ(wrongLogin.status, 403);
    // A deleted record gives the empty reply and no lock.
    ASSERT_EQ(del(ana, "Produto/" + id + "/1").status, 200);
    EXPECT_EQ(lockRead(caio).body, "\"Sem registros!\"");
}

} // namespace
} // namespace qv::backend::test
