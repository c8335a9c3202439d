// The e-mail of an issued NF-e: delivered to the recipient with the
// authorised XML, or refused with the reason in the note's log.

#include "backend/FiscalCommon.h"
#include "tests/backend/BackendFixture.h"
#include "tests/nfe/transmission/component/SmtpSink.h"

#include <cctype>
#include <cstdlib>

namespace qv::backend::test {
namespace {

using qv::test::anexo;
using qv::test::semQP;

const std::string kChave = "35261212345678000195550010000001231000001239";

std::string nfeProc(const std::string& email)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
           "versao=\"4.00\"><NFe><infNFe Id=\"NFe" +
           kChave +
           "\" versao=\"4.00\"><ide><cUF>35</cUF><cNF>00000123</cNF><natOp>Venda</natOp>"
           "<mod>55</mod><serie>1</serie><nNF>123</nNF><dhEmi>2026-12-18T10:00:00-03:00</dhEmi><tpNF>1</tpNF>"
           "<idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>9</cDV>"
           "<tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>1</indPres><procEmi>0</procEmi>"
           "<verProc>Quorvel</verProc></ide>"
           "<emit><CNPJ>12345678000195</CNPJ><xNome>Loja da Ana Ltda</xNome><IE>111111111111</IE><CRT>3</CRT></emit>"
           "<dest><CNPJ>11222333000181</CNPJ><xNome>Mercado Boa Vista</xNome><indIEDest>9</indIEDest>" +
           (email.empty() ? std::string() : "<email>" + email + "</email>") +
           "</dest></infNFe></NFe><protNFe versao=\"4.00\"><infProt><chNFe>" + kChave +
           "</chNFe><cStat>100</cStat></infProt></protNFe></nfeProc>";
}

class EmailNFeTest : public BackendFixture {
public:
    void SetUp() override
    {
        BackendFixture::SetUp();
        ASSERT_EQ(::setenv("QUORVEL_SMTP_CA", sink.caPem().c_str(), 1), 0);
        ana = login("ana@loja.com.br");
        store = &service->stores().open(ana.refCliente);
    }
    void TearDown() override
    {
        ::unsetenv("QUORVEL_SMTP_CA");
        BackendFixture::TearDown();
    }

    // The own company with its mail server at `host`, written again on each call.
    void empresa(const std::string& host)
    {
        const bool nova = cadastro.empty();
        if (nova)
            cadastro = {{"referencia", 0},
                        {"baseDadosCliente", ana.refCliente},
                        {"razaoSocial", "Loja da Ana Ltda"},
                        {"email_PortSMTP", sink.porta()},
                        {"email_UserName", "loja@exemplo.com.br"},
                        {"email_Password", kSenha},
                        {"email_isSSL", true}};
        cadastro["email_HostSMTP"] = host;
        if (nova) {
            ASSERT_EQ(put(ana, "MinhaEmpresa", cadastro).status, 200);
            auto rows = get(ana, "MinhaEmpresa/databasecliente=" + ana.db() + "&").json();
            ASSERT_EQ(rows.size(), 1u);
            cadastro["referencia"] = rows[0]["referencia"];
        } else {
            ASSERT_EQ(post(ana, "MinhaEmpresa", cadastro).status, 200);
        }
    }

    // A record with its NF header in `status` and, when given, the stored nfeProc.
    std::int64_t nota(const std::string& status, const std::string& xml, std::int64_t& nfRef)
    {
        const auto agora = service->now();
        const std::int64_t reg =
            store->insert(fiscal::table(*service, "registro"), nlohmann::json{{"observacao", "venda"}}.dump(), 0, {},
                          agora)
                .referencia;
        nfRef = store->insert(fiscal::table(*service, "notafiscal"),
                              nlohmann::json{{"registro_Ref", reg}, {"status", status}, {"modelo", "55"},
                                             {"numero", 123}}
                                  .dump(),
                              0, {}, agora)
                    .referencia;
        if (!xml.empty())
            fiscal::storeRepository(*service, *store, nfRef, "Retorno_NFE", xml);
        return reg;
    }

    std::vector<std::string> logs(std::int64_t nfRef)
    {
        std::vector<std::string> r;
        for (const auto& l : fiscal::live(*service, *store, "LogNFe", {{"notaFiscal_Ref", true, nfRef, {}}}))
            r.push_back(fiscal::textOf(l, "mensagem"));
        return r;
    }

    std::string enviar(std::int64_t reg) { return get(ana, "EnviarEmailNFeQV/" + std::to_string(reg) + "/" + ana.db()).body; }

    static constexpr const char* kSenha = "senha-smtp-secreta";
    qv::test::SmtpSink sink;
    nlohmann::ordered_json cadastro;
    LoginSession ana;
    CompanyStore* store = nullptr;
};

TEST_F(EmailNFeTest, IssuedNoteGoesToItsRecipientWithTheAuthorisedXml)
{
    empresa("127.0.0.1");
    std::int64_t nfRef = 0;
    const std::string xml = nfeProc("compras@boavista.com.br");
    const auto reg = nota("Emitida", xml, nfRef);
    const std::string resposta = enviar(reg);
    EXPECT_EQ(resposta.find("ERRO"), std::string::npos) << resposta;

    const auto msgs = sink.recebidas();
    ASSERT_EQ(msgs.size(), 1u);
    ASSERT_EQ(msgs[0].para.size(), 1u);
    EXPECT_EQ(msgs[0].para[0], "RCPT TO:<compras@boavista.com.br>");
    const std::string texto = semQP(msgs[0].dados);
    EXPECT_NE(texto.find("Subject: NFe : 000000123 de Loja da Ana Ltda\r\n"), std::string::npos) << texto;
    const std::vector<std::string> linhas = {"Comunicamos a emissão da NFe : 000000123", "Chave de Acesso : " + kChave,
                                             "CNPJ Emitente : 12.345.678/0001-95",
                                             "Consulta de autenticidade no site da Sefaz Autorizadora.",
                                             "Em anexo NFe emitida em nome de Mercado Boa Vista"};
    for (const std::string& linha : linhas)
        EXPECT_NE(texto.find(linha), std::string::npos) << linha;
    EXPECT_EQ(anexo(msgs[0].dados, kChave + "-nfe.xml"), xml);
    EXPECT_EQ(msgs[0].dados.find(kSenha), std::string::npos);

    EXPECT_EQ(logs(nfRef), std::vector<std::string>{"E-mail enviado para compras@boavista.com.br"});
    EXPECT_EQ(resposta.find(kSenha), std::string::npos);
}

TEST_F(EmailNFeTest, RefusedWithTheReason)
{
    struct Caso {
        const char* nome;
        const char* status;
        std::string email;
        const char* host;
        std::string resposta; // after "ERRO: "
        std::vector<std::string> log;
    } casos[] = {
        {"não emitida", "Pendente", "compras@boavista.com.br", "127.0.0.1",
         "Só uma nota fiscal emitida pode ser enviada por e-mail", {}},
        {"cancelada", "Cancelada", "compras@boavista.com.br", "127.0.0.1",
         "Só uma nota fiscal emitida pode ser enviada por e-mail", {}},
        {"sem e-mail", "Emitida", "", "127.0.0.1",
         "E-mail não enviado. Erro(1): o destinatário da nota fiscal não tem e-mail cadastrado.",
         {"E-mail não enviado. Erro(1): o destinatário da nota fiscal não tem e-mail cadastrado."}},
        {"dois endereços", "Emitida", "a@boavista.com.br;b@boavista.com.br", "127.0.0.1",
         "E-mail não enviado. Erro(1): o e-mail do destinatário (a@boavista.com.br;b@boavista.com.br) não é um "
         "endereço válido.",
         {"E-mail não enviado. Erro(1): o e-mail do destinatário (a@boavista.com.br;b@boavista.com.br) não é um "
          "endereço válido."}},
        {"sem Host SMTP", "Emitida", "compras@boavista.com.br", "",
         "E-mail não enviado. Erro(1): informe o Host SMTP em Minha Empresa, aba Envio e-mail.",
         {"E-mail não enviado. Erro(1): informe o Host SMTP em Minha Empresa, aba Envio e-mail."}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        empresa(c.host);
        std::int64_t nfRef = 0;
        const auto reg = nota(c.status, nfeProc(c.email), nfRef);
        EXPECT_EQ(enviar(reg), "\"ERRO: " + c.resposta + "\"");
        EXPECT_EQ(logs(nfRef), c.log);
    }
    // Another company's reference and a record with no note.
    EXPECT_EQ(get(ana, "EnviarEmailNFeQV/1/2").status, 403);
    const auto reg = store->insert(fiscal::table(*service, "registro"), nlohmann::json{{"observacao", "x"}}.dump(), 0,
                                   {}, service->now())
                         .referencia;
    EXPECT_EQ(enviar(reg), "\"ERRO: Registro sem nota fiscal\"");
}

} // namespace
} // namespace qv::backend::test
