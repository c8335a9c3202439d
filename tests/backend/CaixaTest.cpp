#include "platform/Base64.h"
#include "tests/backend/BackendFixture.h"

#include <chrono>
#include <set>
#include <thread>

// Cash register periods as the checkout and the cash screen reach them: the
// opening and closing with their retries, the sums of a period, and the cash
// documents made from them.
namespace qv::backend::test {
namespace {

using Json = nlohmann::ordered_json;

class CaixaTest : public BackendFixture {
protected:
    Json rows(const LoginSession& s, const std::string& filtro)
    {
        auto r = get(s, "FechamentoCaixaBuscarCaixa/excluido=false&" + filtro + "&databasecliente=" + s.db() + "&");
        EXPECT_EQ(r.status, 200) << filtro << ": " << r.body;
        if (r.body == "\"Sem registros!\"")
            return Json::array();
        return r.json();
    }
    std::string periodPath(const char* resource, const LoginSession& s, const std::string& caixa)
    {
        return std::string(resource) + "/" + std::to_string(s.usuarioRef) + "/" + s.db() + "/" + caixa;
    }
    HttpReply abrir(const LoginSession& s, const std::string& caixa = "1")
    {
        return request("PUT", periodPath("FechamentoCaixaAbrirCaixa", s, caixa), s.login, s.token);
    }
    HttpReply fechar(const LoginSession& s, const std::string& caixa = "1")
    {
        return request("POST", periodPath("FechamentoCaixaFecharCaixa", s, caixa), s.login, s.token);
    }
    // A payment row of a saved record, straight into the store.
    void venda(const LoginSession& s, const char* tipo, const char* valor, const char* caixa = "1")
    {
        service->stores()
            .open(s.refCliente)
            .insert(*service->registry().byTable("registro"),
                    Json{{"tipoRegistro", tipo}, {"valor", std::stod(valor)}, {"caixa_NFCe", caixa},
                         {"tipoDocumento_Desc", "DINHEIRO"}}
                        .dump(),
                    0, {}, service->now());
    }
    std::int64_t movimento(const LoginSession& s, const char* descricao, double valor, std::int64_t usuario)
    {
        auto r = put(s, "RegistroCaixa",
                     {{"baseDadosCliente", s.refCliente}, {"descricao", descricao}, {"valor", valor},
                      {"caixa_NFCe", "1"}, {"usuario_Ref", usuario}, {"obs", "troco do dia"}});
        EXPECT_EQ(r.status, 200) << r.body;
        return r.status == 200 ? r.json()["referencia"].get<std::int64_t>() : 0;
    }
    // Runs a cash document; its PDF, or the process's "ERRO …" content.
    std::string documento(const LoginSession& s, std::int64_t relatorio, const std::string& tabela,
                          const std::string& filtro, int* status = nullptr)
    {
        auto proc = put(s, "Processo", {{"baseDadosCliente", s.refCliente}, {"descricao", "novo"}});
        const auto p = proc.json()["referencia"].get<std::int64_t>();
        const std::string versao = "7_" + std::to_string(p);
        Json pedido = {{"baseDadosCliente", s.refCliente},
                       {"referencia_Ref", relatorio},
                       {"processo_Ref", p},
                       {"versao", versao},
                       {"listaClassEmitirRelatorioTabela", list({{{"tabela", tabela}, {"filtro", filtro}}})}};
        auto r = request("POST", "EmitirRelatorio", s.login, s.token, pedido.dump(), ServiceKind::Rel);
        if (status)
            *status = r.status;
        if (r.status != 200)
            return {};
        for (int i = 0; i < 500; ++i) {
            auto linha = get(s, "Processo/id=" + std::to_string(p) + "&databasecliente=" + s.db() + "&").json()[0];
            if (linha["percentual"] == 100) {
                const std::string conteudo = linha["conteudo"].get<std::string>();
                if (conteudo.rfind("ERRO", 0) == 0)
                    return conteudo;
                auto arquivo = get(s, "AtualizaArquivo/RELATORIO/" + std::to_string(relatorio) + "/" + s.db() + "/" +
                                          versao,
                                   ServiceKind::Rel);
                EXPECT_EQ(arquivo.status, 200) << arquivo.body;
                return base64::decode(arquivo.json()["arquivo"].get<std::string>()).value_or("");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << "o processo não terminou";
        return {};
    }
};

TEST_F(CaixaTest, APeriodOpenedOnOneStationIsSeenClosedAfterClosingAndRetriesChangeNothing)
{
    auto caixa1 = login("ana@loja.com.br");
    auto caixa2 = login("ana@loja.com.br"); // the same user at another station
    ASSERT_EQ(abrir(caixa1).status, 200);
    ASSERT_EQ(abrir(caixa1).status, 200); // the retry opens no second period
    const std::string filtro = "usuario=" + std::to_string(caixa1.usuarioRef) + "&aberto=S&numerocaixa=1";
    auto abertos = rows(caixa2, filtro);
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_EQ(abertos[0]["aberto"], "S");
    EXPECT_EQ(abertos[0]["numeroCaixa"], "1");
    EXPECT_EQ(abertos[0]["usuario_Ref"], caixa1.usuarioRef);
    // Another series of the same user is another register.
    EXPECT_TRUE(rows(caixa2, "usuario=" + std::to_string(caixa1.usuarioRef) + "&aberto=S&numerocaixa=2").empty());

    ASSERT_EQ(fechar(caixa2).status, 200);
    ASSERT_EQ(fechar(caixa2).status, 200);
    EXPECT_TRUE(rows(caixa1, filtro).empty());
    auto todos = rows(caixa1, "usuario=" + std::to_string(caixa1.usuarioRef));
    ASSERT_EQ(todos.size(), 1u);
    EXPECT_EQ(todos[0]["aberto"], "N");

    // A blank number travels as "XXX" and is kept blank.
    ASSERT_EQ(abrir(caixa1, "XXX").status, 200);
    auto branco = rows(caixa1, "usuario=" + std::to_string(caixa1.usuarioRef) + "&aberto=S");
    ASSERT_EQ(branco.size(), 1u);
    EXPECT_EQ(branco[0]["numeroCaixa"], "");

    // Only the sender's own register, of its own company.
    auto outro = caixa1;
    outro.usuarioRef += 1;
    EXPECT_EQ(abrir(outro).status, 403);
    EXPECT_EQ(request("POST", "FechamentoCaixaFecharCaixa/" + std::to_string(caixa1.usuarioRef) + "/2/1",
                      caixa1.login, caixa1.token)
                  .status,
              403);
    EXPECT_EQ(abrir(caixa1, "1234").status, 400);
}

TEST_F(CaixaTest, APeriodSumsWhatCameInWhileItWasOpen)
{
    auto ana = login("ana@loja.com.br");
    venda(ana, "C", "10.00"); // before the opening
    ASSERT_EQ(abrir(ana).status, 200);
    venda(ana, "C", "60.00");
    venda(ana, "C", "40.00");
    venda(ana, "DC", "50.00");
    venda(ana, "D", "30.00");
    venda(ana, "X", "999.00");
    venda(ana, "C", "7.00", "2"); // another register
    movimento(ana, "Sangria", 20.0, ana.usuarioRef + 5); // the sender's own, whatever it says
    movimento(ana, "Suprimento", 40.0, ana.usuarioRef);

    auto r = rows(ana, "usuario=" + std::to_string(ana.usuarioRef) + "&aberto=S&numerocaixa=1");
    ASSERT_EQ(r.size(), 4u);
    std::map<std::string, double> porTipo;
    double suprimento = 0, sangria = 0;
    for (const auto& l : r) {
        porTipo[l["tipoRegistro"].get<std::string>()] = l["totalTipo"].get<double>();
        suprimento += l["suprimento"].get<double>();
        sangria += l["sangria"].get<double>();
    }
    EXPECT_EQ(porTipo, (std::map<std::string, double>{{"C", 100.0}, {"D", 30.0}, {"DC", 50.0}, {"X", 999.0}}));
    // Each row's supply and withdrawal add up to the period's once.
    EXPECT_EQ(suprimento, 40.0);
    EXPECT_EQ(sangria, 20.0);

    ASSERT_EQ(fechar(ana).status, 200);
    venda(ana, "C", "5.00"); // after the closing
    auto fechado = rows(ana, "usuario=" + std::to_string(ana.usuarioRef) + "&numerocaixa=1");
    double recebido = 0;
    for (const auto& l : fechado)
        if (l["tipoRegistro"] == "C")
            recebido += l["totalTipo"].get<double>();
    EXPECT_EQ(recebido, 100.0);
}

TEST_F(CaixaTest, CashDocumentsTakeOnlyTheirOwnConditionForm)
{
    auto ana = login("ana@loja.com.br");
    ASSERT_EQ(abrir(ana).status, 200);
    venda(ana, "C", "25.90");
    const auto sangria = movimento(ana, "Sangria", 20.0, ana.usuarioRef);
    const std::string periodo =
        std::to_string(rows(ana, "usuario=" + std::to_string(ana.usuarioRef) + "&aberto=S")[0]["referencia"]
                           .get<std::int64_t>());
    const std::string s = std::to_string(sangria);

    struct Caso {
        std::int64_t relatorio;
        std::string tabela, filtro;
        int status;             // of the request
        std::string contem;     // in the PDF, or the start of the process's error
    };
    const Caso casos[] = {
        {41, "FechamentoCaixa", "F.Referencia = " + periodo + " And R.Caixa_NFCe = '1'", 200, "Saldo Total"},
        {57, "FechamentoCaixa", "F.Referencia = " + periodo + " And R.Caixa_NFCe = '1'", 200,
         "Parcial de Caixa"},
        {45, "FechamentoCaixa", "F.Referencia = " + periodo, 200, "Abertura de Caixa"},
        {42, "Registro_Caixa", "R.Referencia = " + s, 200, "Sangria N"},
        // A withdrawal is no supply; a period of another register is not this one's.
        {43, "Registro_Caixa", "R.Referencia = " + s, 200, "ERRO"},
        {41, "FechamentoCaixa", "F.Referencia = " + periodo + " And R.Caixa_NFCe = '2'", 200, "ERRO"},
        // Anything but the exact forms is refused before it reaches a query.
        {41, "FechamentoCaixa", "F.Referencia = " + periodo, 400, ""},
        {45, "FechamentoCaixa", "F.Referencia = " + periodo + " Or 1=1", 400, ""},
        {41, "FechamentoCaixa", "F.Referencia = " + periodo + " And R.Caixa_NFCe = '1' Or ''=''", 400, ""},
        {42, "Registro_Caixa", "F.Referencia = " + s, 400, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.relatorio) + " " + c.filtro);
        int status = 0;
        const std::string saida = documento(ana, c.relatorio, c.tabela, c.filtro, &status);
        EXPECT_EQ(status, c.status);
        if (c.status != 200)
            continue;
        if (c.contem == "ERRO") {
            EXPECT_EQ(saida.rfind("ERRO", 0), 0u) << saida.substr(0, 80);
        } else {
            EXPECT_EQ(saida.rfind("%PDF-", 0), 0u);
            EXPECT_NE(saida.find(c.contem), std::string::npos) << c.contem;
        }
    }
    // The closing shows the money of the period and the withdrawal.
    const std::string fechamento =
        documento(ana, 41, "FechamentoCaixa", "F.Referencia = " + periodo + " And R.Caixa_NFCe = '1'");
    for (const char* t : {"DINHEIRO", "25,90", "20,00", "5,90"})
        EXPECT_NE(fechamento.find(t), std::string::npos) << t;
}

// The checkout's order-pad print: the pad's open lines and their sum; lines
// a sale took and other pads' lines stay out.
TEST_F(CaixaTest, AnOrderPadPrintsOnlyItsOpenLines)
{
    auto ana = login("ana@loja.com.br");
    auto linha = [&](int pad, const char* descricao, double quantidade, double venda, bool ativa) {
        auto r = put(ana, "Comanda",
                     {{"baseDadosCliente", ana.refCliente}, {"numero_Comanda", pad}, {"produto_Ref", 10},
                      {"descricao_Item", descricao}, {"quantidade", quantidade}, {"venda", venda},
                      {"status_Item", ativa}});
        ASSERT_EQ(r.status, 200) << r.body;
    };
    linha(7, "Pao frances", 2.5, 4.9, true);
    linha(7, "Cafe coado", 1, 3.5, true);
    linha(7, "Suco vendido", 1, 8, false);
    linha(8, "Bolo de fuba", 1, 6, true);

    const std::string pdf = documento(ana, 56, "Comanda", "C.Numero_Comanda = 7");
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u) << pdf.substr(0, 80);
    for (const char* t : {"Comanda N", "Pao frances", "2,500", "4,90", "12,25", "Cafe coado", "3,50", "15,75"})
        EXPECT_NE(pdf.find(t), std::string::npos) << t;
    for (const char* t : {"Suco vendido", "Bolo de fuba"})
        EXPECT_EQ(pdf.find(t), std::string::npos) << t;

    // A pad without open lines ends the process in error; other forms are refused.
    EXPECT_EQ(documento(ana, 56, "Comanda", "C.Numero_Comanda = 9").rfind("ERRO", 0), 0u);
    for (const char* filtro : {"C.Numero_Comanda = 7 Or 1=1", "C.Referencia = 7", "R.Numero_Comanda = 7"}) {
        int status = 0;
        documento(ana, 56, "Comanda", filtro, &status);
        EXPECT_EQ(status, 400) << filtro;
    }
}

} // namespace
} // namespace qv::backend::test
