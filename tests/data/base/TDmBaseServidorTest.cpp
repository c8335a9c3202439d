#include "data/base/TDmBase.h"
#include "data/base/TDmLog.h"
#include "data/base/TDmProcesso.h"
#include "data/common/Config.h"
#include "data/connection/RegistroTrabalho.h"
#include "tests/data/base/ProdutoTeste.h"
#include "tests/data/connection/ServidorTeste.h"

#include <nlohmann/json.hpp>

#include <thread>

namespace qv::test {
namespace {

constexpr int kProduto = 17;

class TDmBaseServidorTest : public ServidorTeste {
protected:
    int incluir(TDmBase& dm, const std::string& descricao) {
        TClassProdutoTeste p;
        p.Descricao = descricao;
        p.Venda = Currency::parsePoint("12.5").value();
        EXPECT_TRUE(dm.Incluir01(1, nullptr, nullptr, p, "Produto"));
        return p.Referencia;
    }
};

TEST_F(TDmBaseServidorTest, SynchronousReadFillsTheSlot) {
    TDmBase dm;
    incluir(dm, "Parafuso");
    incluir(dm, "FERRO");
    ASSERT_TRUE(dm.Buscar01(1, kProduto, true, false, nullptr, nullptr, "Produto/excluido=false&order=descricao&"));
    Dataset& t = dm.memTable(1);
    ASSERT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.fieldByName("descricao").asString(), "FERRO");
    EXPECT_EQ(t.fieldByName("venda").asCurrency().toPointString(), "12.50");
    EXPECT_EQ(transporte->caminhos().back(),
              "GET Produto/excluido=false&order=descricao&&databasecliente=" + std::to_string(ana.refCliente) + "&");
    EXPECT_TRUE(ambiente->textos().empty());

    // Nothing found: one blank row in insert state, and still success.
    ASSERT_TRUE(dm.Buscar01(1, kProduto, true, false, nullptr, nullptr, "Produto/descricao=Nada&"));
    EXPECT_EQ(t.state(), DatasetState::Insert);
}

TEST_F(TDmBaseServidorTest, AsynchronousReadCallsBackOnTheDispatcherThread) {
    TDmBase dm;
    incluir(dm, "Cimento");
    std::thread::id naCallback;
    bool pronto = false;
    EXPECT_FALSE(dm.Buscar01(
        1, kProduto, true, true, [&] { pronto = true; },
        [&] {
            naCallback = std::this_thread::get_id();
            pronto = true;
        },
        "Produto/excluido=false&"));
    ASSERT_TRUE(ambiente->esperar([&] { return pronto; }));
    EXPECT_EQ(naCallback, std::this_thread::get_id());
    EXPECT_EQ(dm.memTable(1).fieldByName("descricao").asString(), "Cimento");
}

class CacheGravador : public CacheLocal {
public:
    std::optional<DateTime> UltimaAtualizacao(const TTabelaLocal&) override { return std::nullopt; }
    void Mesclar(const TTabelaLocal&, Dataset& dados, DateTime, int, bool) override {
        linhas += dados.state() == DatasetState::Insert ? 0 : dados.recordCount();
    }
    void MarcarExcluido(const TTabelaLocal&, int) override {}
    int linhas = 0;
};

class RegistroGravador : public RegistroTrabalho {
public:
    int Iniciar(const std::string&, int, int) override { return ++abertos; }
    void Posicao(int, int) override {}
    void Concluir(int) override { ++concluidos; }
    int abertos = 0, concluidos = 0;
};

TEST_F(TDmBaseServidorTest, PagedRefreshAsksPageAfterPageUntilNothingIsLeft) {
    inserirProdutos(ana, 450);
    auto registro = std::make_shared<RegistroGravador>();
    setRegistroTrabalho(registro);
    auto cache = std::make_shared<CacheGravador>();
    Dataset local("produtoLocal");
    TDmBase dm;
    dm.IsTabelaLocal = true;
    dm.Cache = cache;
    dm.TabelasLocais.push_back({kProduto, 1, "referencia", &local, "dataa", true});
    bool sucesso = false;
    dm.Buscar01(1, kProduto, true, false, nullptr, [&] { sucesso = true; }, "Produto/");
    setRegistroTrabalho(nullptr);

    EXPECT_TRUE(sucesso);
    const std::string base = "GET Produto/&databasecliente=" + std::to_string(ana.refCliente) + "&";
    std::vector<std::string> esperadas;
    for (int n = 1; n <= 4; ++n)
        esperadas.push_back(base + "&PaginacaoPaginaAtual=" + std::to_string(n) + "&PaginacaoNumeroRegistros=200");
    EXPECT_EQ(transporte->caminhos(), esperadas);
    EXPECT_EQ(cache->linhas, 450);
    EXPECT_EQ(registro->abertos, 1);
    EXPECT_EQ(registro->concluidos, 1);
}

TEST_F(TDmBaseServidorTest, TransportErrorIsRetriedOnceThenNamesTheOperation) {
    TDmBase dm;
    incluir(dm, "Areia");
    transporte->limpar();
    armar(R"({"modo":"desconectar","vezes":1,"recurso":"Produto"})");
    EXPECT_TRUE(dm.Buscar01(1, kProduto, true, true, nullptr, nullptr, "Produto/"));
    EXPECT_EQ(transporte->enviadas().size(), 2u);
    EXPECT_TRUE(ambiente->textos().empty());

    armar(R"({"modo":"desconectar","vezes":2,"recurso":"Produto"})");
    EXPECT_FALSE(dm.Buscar01(1, kProduto, true, true, nullptr, nullptr, "Produto/"));
    ASSERT_EQ(ambiente->textos().size(), 1u);
    EXPECT_TRUE(ambiente->textos()[0].starts_with(
        "Opa!! Não consigo acessar a internet. Consulta (SemLinkDireto) 02 : "))
        << ambiente->textos()[0];

    // An insert of a locally numbered object is sent twice before the message.
    ambiente->mensagens().clear();
    transporte->limpar();
    armar(R"({"modo":"desconectar","vezes":2,"recurso":"Produto"})");
    TClassProdutoTeste p;
    p.Descricao = "Brita";
    p.ReferenciaLocal = 3;
    EXPECT_FALSE(dm.Incluir01(1, nullptr, nullptr, p, "Produto"));
    EXPECT_EQ(transporte->enviadas().size(), 2u);
    EXPECT_EQ(ambiente->textos(), std::vector<std::string>{"Opa!! Não consigo acessar a internet. Inclusão."});
}

TEST_F(TDmBaseServidorTest, InsertPutsTheNewReferenceIntoObjectAndRow) {
    TDmBase dm;
    Dataset* t = dm.RTabela(1, kProduto, true);
    t->open();
    t->append();
    TClassProdutoTeste p;
    p.Descricao = "Cal";
    ASSERT_TRUE(dm.Incluir01(1, nullptr, nullptr, p, "Produto"));
    EXPECT_GT(p.Referencia, 0);
    EXPECT_EQ(dm.RefRetornoIncluir, p.Referencia);
    EXPECT_EQ(t->fieldByName("referencia").asInteger(), p.Referencia);
    EXPECT_EQ(p.ReferenciaLogin, ana.referenciaLogin);
    EXPECT_EQ(p.BaseDadosCliente, ana.refCliente);

    // Threaded: true at once, the reference arrives with the callback.
    TClassProdutoTeste q;
    q.Descricao = "Tijolo";
    bool pronto = false;
    EXPECT_TRUE(dm.Incluir01(1, nullptr, [&] { pronto = true; }, q, "Produto"));
    ASSERT_TRUE(ambiente->esperar([&] { return pronto; }));
    EXPECT_GT(q.Referencia, p.Referencia);
    EXPECT_EQ(dm.RefRetornoIncluir, q.Referencia);
}

TEST_F(TDmBaseServidorTest, LockHeldByAnotherLoginIsRefusedAndReleasedOnCancel) {
    criarUsuario(ana, "caio@loja.com.br", "caixa123");
    Sessao caio = entrar("caio@loja.com.br", "caixa123");
    ana.publicar();
    TDmBase dm;
    const int id = incluir(dm, "Parafuso");
    const std::string recurso = "Produto/id=" + std::to_string(id);
    ASSERT_TRUE(dm.Buscar01(1, kProduto, true, false, nullptr, nullptr, recurso + "&"));

    EXPECT_TRUE(dm.AtualizaRegistro(1, kProduto, true, nullptr, nullptr, recurso));
    EXPECT_EQ(dm.memTable(1).state(), DatasetState::Edit);
    dm.memTable(1).cancel();

    caio.publicar();
    TDmBase outro;
    ASSERT_TRUE(outro.Buscar01(1, kProduto, true, false, nullptr, nullptr, recurso + "&"));
    const std::string recusa = "Registro sendo alterado por outro usuário. Alteração não permitida. .";
    EXPECT_FALSE(outro.AtualizaRegistro(1, kProduto, true, nullptr, nullptr, recurso));
    EXPECT_EQ(ambiente->textos(), std::vector<std::string>{recusa});

    ambiente->mensagens().clear();
    int falhas = 0;
    outro.AtualizaRegistro(1, kProduto, true, [&] { ++falhas; }, [] {}, recurso);
    ASSERT_TRUE(ambiente->esperar([&] { return falhas > 0; }));
    ambiente->concluirTudo();
    EXPECT_EQ(falhas, 1);
    EXPECT_EQ(ambiente->textos(), std::vector<std::string>{recusa});

    // Ana cancels her edit: the release frees the record for Caio.
    ana.publicar();
    transporte->limpar();
    EXPECT_TRUE(dm.LiberarRegistro("produto", std::to_string(id), true));
    EXPECT_EQ(transporte->caminhos().back(), "GET LiberarRegistro/tabela=produto&id=" + std::to_string(id) +
                                                 "&databasecliente=" + std::to_string(ana.refCliente) +
                                                 "&&referencialogin=" + std::to_string(ana.referenciaLogin) + "&");
    caio.publicar();
    ambiente->mensagens().clear();
    EXPECT_TRUE(outro.AtualizaRegistro(1, kProduto, true, nullptr, nullptr, recurso));
    EXPECT_TRUE(ambiente->textos().empty());
    EXPECT_TRUE(outro.LiberarRegistroTodos(caio.referenciaLogin, true));
    EXPECT_TRUE(outro.SetarLogin(true));
}

TEST_F(TDmBaseServidorTest, RefreshOfARecordDeletedElsewhereDropsTheRow) {
    TDmBase dm;
    const int id = incluir(dm, "Prego");
    incluir(dm, "Arruela");
    ASSERT_TRUE(dm.Buscar01(1, kProduto, true, false, nullptr, nullptr, "Produto/order=descricao&"));
    ASSERT_TRUE(dm.memTable(1).locate("referencia", FieldValue(std::int64_t{id})));
    TDmBase outro;
    ASSERT_TRUE(outro.Excluir01(true, std::to_string(id), "Produto/" + std::to_string(id)));
    EXPECT_EQ(transporte->caminhos().back(),
              "DELETE Produto/" + std::to_string(id) + "/" + std::to_string(ana.refCliente));

    EXPECT_FALSE(dm.AtualizaRegistro(1, kProduto, true, nullptr, nullptr, "Produto/id=" + std::to_string(id)));
    EXPECT_EQ(ambiente->textos(),
              std::vector<std::string>{"Registro não pode ser atualizado. Já deletado na base de dados."});
    EXPECT_EQ(dm.memTable(1).recordCount(), 1);
    EXPECT_EQ(dm.memTable(1).fieldByName("descricao").asString(), "Arruela");
}

class ComboTeste : public ListaOpcoes {
public:
    void Preencher(const std::vector<std::string>& novos) override { itens = novos; }
    std::vector<std::string> itens;
};

TEST_F(TDmBaseServidorTest, FilterOptionsFillTheComboAndTheOptionTable) {
    // Option rows are server data, seeded in the company's store.
    auto& store = service->stores().open(ana.refCliente);
    auto opcao = [&](const char* funcao, const char* restricao, const char* valor) {
        nlohmann::json doc = {{"funcao", funcao}, {"restricao", restricao}, {"opcao", valor}};
        store.insert(*service->registry().byTable("OpcaoFiltro"), doc.dump(), 0, {}, service->now());
    };
    opcao("UF", "", "SC");
    opcao("UF", "", "PR");
    opcao("Cidade", "SC", "Lages");
    TDmBase dm;
    auto combo = std::make_shared<ComboTeste>();
    EXPECT_TRUE(dm.FuncaoOpcaoFiltro(combo, "UF", true));
    ASSERT_TRUE(ambiente->esperar([&] { return !combo->itens.empty(); }));
    EXPECT_EQ(combo->itens, (std::vector<std::string>{"SC", "PR"}));

    bool pronto = false;
    EXPECT_TRUE(dm.OpcaoFiltro("Cidade", "SC", true, nullptr, [&] { pronto = true; }));
    ASSERT_TRUE(ambiente->esperar([&] { return pronto; }));
    ASSERT_EQ(dm.memOpcaoFiltro.recordCount(), 1);
    EXPECT_EQ(dm.memOpcaoFiltro.fieldByName("Opcao").asString(), "Lages");
}

TEST_F(TDmBaseServidorTest, ServerProcessIsPolledToCompletion) {
    TDmBase dm;
    dm.Servico = "Cnf";
    ASSERT_TRUE(dm.Buscar02("AtualizaTabelas/&databasecliente=" + std::to_string(ana.refCliente) + "&", "", true));
    auto linha = nlohmann::json::parse(dm.RESTResponseX.texto).at(0);
    OpcoesAcompanhamento opcoes;
    opcoes.intervalo = std::chrono::milliseconds(5);
    const EstadoProcesso fim = AcompanharProcesso(linha["referencia"].get<int>(), opcoes);
    EXPECT_TRUE(fim.concluido);
    EXPECT_EQ(fim.percentual, 100);
    EXPECT_FALSE(fim.falhou);
    EXPECT_EQ(fim.conteudo, "Tabelas atualizadas");
    EXPECT_TRUE(transporte->caminhos().back().starts_with("GET Processo/id="));
}

TEST_F(TDmBaseServidorTest, AuditRecordIsSentAsPutLog) {
    TDmLog dm;
    TClassLog registro;
    registro.Tabela = "produto";
    registro.Acao = "Exclusão";
    registro.ValorRef = 15;
    registro.Usuario = std::to_string(ana.usuarioRef);
    EXPECT_TRUE(dm.Incluir(registro));
    const Enviada e = transporte->enviadas().back();
    EXPECT_EQ(e.metodo + " " + e.caminho, "PUT Log");
    auto corpo = nlohmann::json::parse(e.corpo);
    EXPECT_EQ(corpo["dataHora"], "1899-12-30T00:00:00.000Z");
    EXPECT_EQ(corpo["valorRef"], 15);
}

TEST_F(TDmBaseServidorTest, FallbackCredentialUntilALoginIsPublished) {
    publishConfig(TConfig{});
    EXPECT_EQ(principal->BA().usuario, service->settings().fallbackUser);
    ana.publicar();
    principal->RCCnf().Executar("GET", "Configuracao/&databasecliente=1&");
    EXPECT_EQ(transporte->enviadas().back().usuario, ana.login);
    EXPECT_EQ(transporte->enviadas().back().senha, ana.token);
    EXPECT_EQ(&principal->RClient(""), &principal->RCAdm());
    EXPECT_EQ(&principal->RClient("adm"), &principal->RCAdm());
    EXPECT_EQ(&principal->RClient("Cnf"), &principal->RCCnf());
    EXPECT_EQ(&principal->RClient("cnf"), &principal->RCAdm());
}

TEST_F(TDmBaseServidorTest, Status500IsAReplyOnSharedClientsAndAFailureOnOneOffClients) {
    armar(R"({"modo":"status500","vezes":2,"recurso":"Produto"})");
    RespostaRest compartilhado = principal->RCAdm().Executar("GET", "Produto/");
    EXPECT_FALSE(compartilhado.erroTransporte);
    EXPECT_EQ(compartilhado.status, 500);
    EXPECT_FALSE(compartilhado.texto.empty());
    RespostaRest umaVez = principal->ConfigRClient("Adm")->Executar("GET", "Produto/");
    EXPECT_TRUE(umaVez.erroTransporte);
}

TEST_F(TDmBaseServidorTest, UntrustedCertificateIsRefused) {
    ConexaoSettings semCa;
    semCa.hostPrincipal = "localhost:" + std::to_string(server->port(backend::ServiceKind::Adm));
    TDmPrincipal estranho(semCa); // the system store does not know the test CA
    EXPECT_TRUE(estranho.RCAdm().Executar("GET", "Produto/").erroTransporte);
}

} // namespace
} // namespace qv::test
