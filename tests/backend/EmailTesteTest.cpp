// The own company's test message: what the server refuses before it ever
// speaks to a mail server.

#include "tests/backend/BackendFixture.h"

namespace qv::backend::test {
namespace {

class EmailTesteTest : public BackendFixture {};

TEST_F(EmailTesteTest, RefusedBeforeAnyMailServerIsReached)
{
    auto ana = login("ana@loja.com.br");
    const std::string motivo = "\"ERRO: E-mail teste não enviado: ";
    // Another company's reference in the path.
    EXPECT_EQ(get(ana, "EnviarEmailTesteQV/cliente@exemplo.com.br/2").status, 403);
    EXPECT_EQ(get(ana, "EnviarEmailTesteQV/cliente@exemplo.com.br/" + ana.db()).body,
              motivo + "empresa não cadastrada em Minha Empresa.\"");

    nlohmann::ordered_json empresa = {{"referencia", 0},
                                      {"baseDadosCliente", ana.refCliente},
                                      {"razaoSocial", "Loja da Ana Ltda"},
                                      {"email_HostSMTP", ""},
                                      {"email_PortSMTP", 587},
                                      {"email_UserName", "loja"},
                                      {"email_Password", "senha-smtp"}};
    ASSERT_EQ(put(ana, "MinhaEmpresa", empresa).status, 200);
    struct Caso {
        const char* endereco; // as it goes in the path
        const char* resposta;
    } casos[] = {
        {"cliente@exemplo.com.br", "informe o Host SMTP em Minha Empresa, aba Envio e-mail."},
        // A second recipient or header smuggled into the address.
        {"cliente@exemplo.com.br%0D%0ABcc:%20outro@exemplo.com.br", "endereço de destino inválido."},
        {"cliente@exemplo.com.br,outro@exemplo.com.br", "endereço de destino inválido."},
        {"cliente", "endereço de destino inválido."},
        {"%40exemplo.com.br", "endereço de destino inválido."},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(get(ana, std::string("EnviarEmailTesteQV/") + c.endereco + "/" + ana.db()).body,
                  motivo + c.resposta + "\"")
            << c.endereco;

    // A host without a sender address: the login is no address and the company has no e-mail.
    auto rows = get(ana, "MinhaEmpresa/databasecliente=" + ana.db() + "&").json();
    ASSERT_EQ(rows.size(), 1u);
    empresa["referencia"] = rows[0]["referencia"];
    empresa["email_HostSMTP"] = "127.0.0.1";
    ASSERT_EQ(post(ana, "MinhaEmpresa", empresa).status, 200);
    EXPECT_EQ(get(ana, "EnviarEmailTesteQV/cliente@exemplo.com.br/" + ana.db()).body,
              motivo + "informe como Usuário o endereço de e-mail que envia as mensagens.\"");
}

} // namespace
} // namespace qv::backend::test
