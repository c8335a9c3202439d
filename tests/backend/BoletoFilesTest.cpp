// The bank files of boletos at the HTTP boundary: what a refusal says, and
// that the bank account's web-service secrets never reach a reply or the log.
#include "tests/backend/BackendFixture.h"

#include "platform/Base64.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace qv::backend::test {
namespace {

using Json = nlohmann::ordered_json;

class BoletoFilesTest : public BackendFixture {
protected:
    LoginSession ana;
    std::int64_t conta = 0, boleto = 0;

    void SetUp() override
    {
        BackendFixture::SetUp();
        ana = login("ana@loja.com.br");
        conta = inserir("Banco", {{"numero", "237"},
                                  {"descricao", "Bradesco"},
                                  {"agencia", "1234"},
                                  {"conta", "12345"},
                                  {"carteira", "09"},
                                  {"layoutBoleto", "0"},
                                  {"clientID", "id-do-cliente"},
                                  {"clientSecret", "segredo-do-banco-XYZ"},
                                  {"keyUser", "chave-do-usuario-XYZ"},
                                  {"status", "Ativo"}});
        const std::int64_t registro = inserir("Registro", {{"tipoRegistro", "C"},
                                                           {"modeloRegistro", "CR"},
                                                           {"executado", "Não"},
                                                           {"empresa_Ref", 7},
                                                           {"banco_Ref", conta},
                                                           {"valor", 150},
                                                           {"vencimento", "2026-12-28T00:00:00.000Z"}});
        ASSERT_EQ(get(ana, "GerarBoletoQV/" + std::to_string(registro) + "/" + ana.db()).status, 200);
        auto rows = get(ana, "Boleto/registroref=" + std::to_string(registro) + "&databasecliente=" + ana.db() + "&");
        ASSERT_EQ(rows.status, 200) << rows.body;
        boleto = rows.json().at(0)["referencia"].get<std::int64_t>();
    }

    std::int64_t inserir(const std::string& recurso, Json campos)
    {
        campos["referencia"] = 0;
        campos["baseDadosCliente"] = ana.refCliente;
        campos["referenciaLogin"] = ana.referenciaLogin;
        auto r = put(ana, recurso, campos);
        EXPECT_EQ(r.status, 200) << recurso << ": " << r.body;
        return r.json().value("referencia", std::int64_t{0});
    }

    HttpReply retorno(const std::string& arquivo)
    {
        return post(ana, "CarregarRetornoBoletoQV/",
                    {{"referencia", conta},
                     {"nomeArquivo", "CB291201.RET"},
                     {"arquivo", base64::encode(arquivo)},
                     {"baseDadosCliente", ana.refCliente},
                     {"referenciaLogin", ana.referenciaLogin}});
    }
};

TEST_F(BoletoFilesTest, RecusasDizemOMotivoENaoMostramSegredos)
{
    struct Caso {
        const char* nome;
        std::function<HttpReply()> pedido;
        int status;
        std::string corpo;
    };
    const std::vector<Caso> casos = {
        {"remessa sem a própria empresa",
         [&] { return get(ana, "GerarRemessaBoletoQV/" + std::to_string(boleto) + "%3B/" + ana.db()); }, 409,
         "\"Erro! Cadastre a própria empresa (CNPJ e razão social) antes de gerar a remessa.\""},
        {"remessa de boleto que não há",
         [&] { return get(ana, "GerarRemessaBoletoQV/999%3B/" + ana.db()); }, 404,
         "\"Erro! Boleto 999 não encontrado.\""},
        {"remessa sem boletos", [&] { return get(ana, "GerarRemessaBoletoQV/%3B%3B/" + ana.db()); }, 400,
         "\"Erro! Nenhum boleto foi informado para a remessa.\""},
        {"retorno que não é CNAB", [&] { return retorno("isto nao e um retorno\r\n"); }, 400,
         "{\"error\":\"O arquivo não é um retorno CNAB: a linha 1 tem 21 caracteres, e o layout pede 240 ou "
         "400.\"}"},
        {"retorno vazio", [&] { return retorno(""); }, 400,
         "{\"error\":\"O arquivo retorno não foi recebido (arquivo vazio ou não encontrado).\"}"},
    };
    for (const Caso& c : casos) {
        const HttpReply r = c.pedido();
        EXPECT_EQ(r.status, c.status) << c.nome;
        EXPECT_EQ(r.body, c.corpo) << c.nome;
    }
    std::ifstream in(service->settings().logFolder() / "requisicoes.log");
    std::stringstream lido;
    lido << in.rdbuf();
    EXPECT_NE(lido.str().find("GerarRemessaBoletoQV"), std::string::npos) << "the requests were logged";
    for (const char* segredo : {"segredo-do-banco-XYZ", "chave-do-usuario-XYZ"})
        EXPECT_EQ(lido.str().find(segredo), std::string::npos) << segredo;
    // Nothing was marked by the refused remittances.
    auto rows = get(ana, "Boleto/id=" + std::to_string(boleto) + "&databasecliente=" + ana.db() + "&");
    EXPECT_EQ(rows.json().at(0)["numeroRemessa_Cobranca"], 0);
}

} // namespace
} // namespace qv::backend::test
