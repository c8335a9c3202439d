#include "data/base/TDmBase.h"
#include "data/classes/MemTableSetup.h"
#include "data/connection/RegistroTrabalho.h"
#include "data/local/BaseLocal.h"
#include "data/local/MigracoesBaseLocal.h"
#include "data/local/SqliteDatabase.h"
#include "tests/data/connection/ServidorTeste.h"

#include "platform/Base64.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace qv::test {
namespace {

constexpr int kProduto = 17;
constexpr int kBanco = 1;

// The sqlite3 program answers on its own: an oracle independent of our wrapper.
std::string sqlite3(const std::filesystem::path& arquivo, const std::string& sql) {
    const std::string comando = "sqlite3 -batch '" + arquivo.string() + "' \"" + sql + "\" 2>&1";
    std::string saida;
    if (FILE* p = popen(comando.c_str(), "r")) {
        char buf[4096];
        while (std::size_t n = fread(buf, 1, sizeof buf, p))
            saida.append(buf, n);
        pclose(p);
    }
    while (!saida.empty() && saida.back() == '\n')
        saida.pop_back();
    return saida;
}

int contar(const std::filesystem::path& arquivo, const std::string& onde = {}) {
    return std::stoi(sqlite3(arquivo, "SELECT count(*) FROM TabelaDef_17" + onde));
}

// Product rows as a read delivers them, references from `primeira` on.
void produtos(Dataset& d, int primeira, int quantidade, const std::string& prefixo) {
    d.clearFields();
    ASSERT_TRUE(DefinirCampoMemTable(kProduto, d).ok);
    d.open();
    const int ref = d.fieldIndex("referencia"), desc = d.fieldIndex("descricao"),
              venda = d.fieldIndex("venda"), alt = d.fieldIndex("ultimaAlteracao"), st = d.fieldIndex("status");
    std::vector<Dataset::Row> rows;
    for (int i = 0; i < quantidade; ++i) {
        Dataset::Row r(static_cast<std::size_t>(d.fieldCount()));
        r[ref] = std::int64_t{primeira + i};
        r[desc] = prefixo + std::to_string(primeira + i);
        r[venda] = Currency::fromRaw(12345 + i);
        r[alt] = DateTime::fromMilliseconds(3'900'000'000'000LL + i);
        r[st] = std::string("Ativo");
        rows.push_back(std::move(r));
    }
    d.replaceRows(std::move(rows));
}

class NoRegistro : public RegistroTrabalho {
public:
    int Iniciar(const std::string&, int, int) override { return 1; }
    void Posicao(int, int posicao) override {
        if (aoAvancar)
            aoAvancar(posicao);
    }
    void Concluir(int) override {}
    std::function<void(int)> aoAvancar;
};

TEST(BaseLocalTest, NewFileHoldsOnlyTheVersionTableAndMigrationsRunOnce) {
    TempDir dir;
    const auto arquivo = dir.path() / "DadosLocalABS_7.abs";
    { BaseLocal base(arquivo); }
    EXPECT_EQ(sqlite3(arquivo, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(sqlite3(arquivo, "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"),
              "VersaoTabela");
    EXPECT_EQ(sqlite3(arquivo, "PRAGMA user_version"), std::to_string(versaoAtualBaseLocal()));
    SqliteDatabase db(arquivo);
    EXPECT_EQ(aplicarMigracoesBaseLocal(db), versaoAtualBaseLocal());
    EXPECT_EQ(sqlite3(arquivo, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"),
              "1");
}

TEST(BaseLocalTest, TablesFollowTheCatalogAndAnUpgradeAddsOnlyWhatIsMissing) {
    TempDir dir;
    const auto arquivo = dir.path() / "base.abs";
    BaseLocal base(arquivo);
    base.PrepararTabela(kProduto);
    EXPECT_TRUE(base.TabelaLocalExiste(kProduto));
    EXPECT_FALSE(base.TabelaLocalExiste(99999));
    const std::string colunas = sqlite3(arquivo, "SELECT group_concat(name || ' ' || type, ',') FROM pragma_table_info('TabelaDef_17')");
    EXPECT_TRUE(colunas.starts_with("referencia INTEGER,")) << colunas;
    EXPECT_NE(colunas.find("descricao VARCHAR("), std::string::npos) << colunas;
    EXPECT_NE(colunas.find("venda CURRENCY"), std::string::npos) << colunas;
    const std::string antes = sqlite3(arquivo, "SELECT count(*) FROM pragma_table_info('TabelaDef_17')");

    // Registering again adds nothing; a field the table lacks comes back alone, same type.
    base.PrepararTabela(kProduto);
    EXPECT_EQ(sqlite3(arquivo, "SELECT count(*) FROM pragma_table_info('TabelaDef_17')"), antes);
    const std::string tipo = sqlite3(arquivo, "SELECT type FROM pragma_table_info('TabelaDef_17') WHERE name='descricao'");
    sqlite3(arquivo, "ALTER TABLE TabelaDef_17 DROP COLUMN descricao");
    ASSERT_TRUE(base.AtualizarColunasTabela(kProduto));
    EXPECT_EQ(sqlite3(arquivo, "SELECT count(*) FROM pragma_table_info('TabelaDef_17')"), antes);
    EXPECT_EQ(sqlite3(arquivo, "SELECT type FROM pragma_table_info('TabelaDef_17') WHERE name='descricao'"), tipo);
}

TEST(BaseLocalTest, SecretFieldsNeverReachTheFile) {
    TempDir dir;
    const auto arquivo = dir.path() / "base.abs";
    BaseLocal base(arquivo);
    base.PrepararTabela(kBanco);
    EXPECT_EQ(sqlite3(arquivo, "SELECT count(*) FROM pragma_table_info('TabelaDef_1') WHERE lower(name) IN "
                               "('clientsecret','keyuser','repositorio_key')"),
              "0");
    Dataset banco("banco");
    ASSERT_TRUE(DefinirCampoMemTable(kBanco, banco).ok);
    banco.open();
    Dataset::Row r(static_cast<std::size_t>(banco.fieldCount()));
    r[banco.fieldIndex("referencia")] = std::int64_t{5};
    if (int i = banco.fieldIndex("clientSecret"); i >= 0)
        r[i] = std::string("SEGREDO-DO-BANCO");
    banco.replaceRows({r});
    std::optional<DateTime> nova;
    ASSERT_TRUE(base.ExecutarSincronizacaoABS(kBanco, banco, 0, nova, true));
    EXPECT_EQ(sqlite3(arquivo, "SELECT count(*) FROM TabelaDef_1"), "1");
    std::ifstream in(arquivo, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ifstream wal(arquivo.string() + "-wal", std::ios::binary);
    bytes.append((std::istreambuf_iterator<char>(wal)), {});
    EXPECT_EQ(bytes.find("SEGREDO-DO-BANCO"), std::string::npos);
}

TEST(BaseLocalTest, TheStampTakesServerTimesOnlyAndNeverMovesBack) {
    TempDir dir;
    BaseLocal base(dir.path() / "base.abs");
    base.PrepararTabela(kProduto);
    const TTabelaLocal t{kProduto, 1, "Descricao", nullptr, "dataa", true};
    Dataset d;
    produtos(d, 1, 3, "Item ");
    base.Mesclar(t, d, DateTime::fromMilliseconds(4'500'000'000'000LL), 0, false);
    ASSERT_TRUE(base.UltimaAtualizacao(t));
    EXPECT_EQ(base.UltimaAtualizacao(t)->milliseconds(), 3'900'000'000'002LL);
    EXPECT_TRUE(base.AtualizarVersaoTabela("TabelaDef_17", DateTime::fromMilliseconds(3'000'000'000'000LL)));
    EXPECT_EQ(base.UltimaAtualizacao(t)->milliseconds(), 3'900'000'000'002LL);

    // Pages of a refresh that ends in failure move nothing.
    produtos(d, 10, 3, "Outro ");
    d.moveTo(0);
    d.edit();
    d.fieldByName("ultimaAlteracao").setValue(FieldValue(DateTime::fromMilliseconds(3'990'000'000'000LL)));
    d.post();
    base.Mesclar(t, d, DateTime(), 0, true);
    base.Concluir(t, false);
    EXPECT_EQ(base.UltimaAtualizacao(t)->milliseconds(), 3'900'000'000'002LL);
    base.Mesclar(t, d, DateTime(), 0, true);
    base.Concluir(t, true);
    EXPECT_EQ(base.UltimaAtualizacao(t)->milliseconds(), 3'990'000'000'000LL);
}

class BaseLocalServidorTest : public ServidorTeste {
protected:
    void SetUp() override {
        ServidorTeste::SetUp();
        arquivo = dir.path() / "DadosLocalABS_teste.abs";
        base = std::make_shared<BaseLocal>(arquivo, "1.0.0.0");
    }

    void registrar(TDmBase& dm) {
        dm.Cache = base;
        dm.CriarTabelaLocal(kProduto, 1, "Descricao", "dataa");
    }

    bool ler(TDmBase& dm) {
        bool sucesso = false, erro = false;
        dm.Buscar01(1, kProduto, true, true, [&] { erro = true; }, [&] { sucesso = true; }, "Produto/");
        return sucesso && !erro;
    }

    void alterar(int referencia, const std::string& descricao) {
        const std::string auth = "Basic " + base64::encode(ana.login + ":" + ana.token);
        nlohmann::ordered_json body = {{"referencia", referencia}, {"baseDadosCliente", ana.refCliente},
                                       {"referenciaLocal", 0},    {"referenciaLogin", ana.referenciaLogin},
                                       {"descricao", descricao},  {"venda", 2.5},
                                       {"unidade", "UN"},         {"status", "Ativo"}};
        backend::ServiceRequest req{backend::ServiceKind::Adm, "POST", service->settings().basePath + "Produto", auth,
                                    body.dump()};
        ASSERT_EQ(service->handle(req).status, 200);
    }

    std::string stamp() { return sqlite3(arquivo, "SELECT ultimaAtualizacao FROM VersaoTabela WHERE tabela='TabelaDef_17'"); }

    std::filesystem::path arquivo;
    std::shared_ptr<BaseLocal> base;
};

TEST_F(BaseLocalServidorTest, ReadsCreateMergeByReferenceAndHideServerDeletes) {
    inserirProdutos(ana, 3);
    TDmBase dm;
    registrar(dm);
    ASSERT_TRUE(ler(dm));
    EXPECT_EQ(contar(arquivo), 3);
    const std::string primeiro = stamp();
    ASSERT_FALSE(primeiro.empty());
    EXPECT_EQ(sqlite3(arquivo, "SELECT max(ultimaAlteracao) FROM TabelaDef_17"), primeiro);
    Dataset* lista = dm.RTabela(1, kProduto, false);
    ASSERT_NE(lista, &dm.memTable(1));
    EXPECT_EQ(lista->recordCount(), 3);

    // The second read asks for changes since the stamp and updates that row.
    const int ref = std::stoi(sqlite3(arquivo, "SELECT min(referencia) FROM TabelaDef_17"));
    alterar(ref, "Mudado");
    transporte->limpar();
    ASSERT_TRUE(ler(dm));
    // The path log holds the request as sent, values percent-encoded.
    std::string quando = DateTime::fromMilliseconds(std::stoll(primeiro)).format("yyyy-mm-dd hh:nn:ss");
    quando.replace(10, 1, "%20");
    quando.replace(15, 1, "%3A");
    quando.replace(20, 1, "%3A");
    const std::string filtro = "&dataa=" + quando + "&";
    ASSERT_FALSE(transporte->caminhos().empty());
    EXPECT_NE(transporte->caminhos()[0].find(filtro), std::string::npos) << transporte->caminhos()[0];
    EXPECT_EQ(contar(arquivo), 3);
    EXPECT_EQ(sqlite3(arquivo, "SELECT descricao FROM TabelaDef_17 WHERE referencia=" + std::to_string(ref)), "Mudado");
    EXPECT_GT(std::stoll(stamp()), std::stoll(primeiro));
    EXPECT_TRUE(lista->locate("descricao", FieldValue(std::string("Mudado"))));

    // A server delete keeps the row, marked, and the list no longer shows it.
    TDmBase outro;
    ASSERT_TRUE(outro.Excluir01(true, std::to_string(ref), "Produto/" + std::to_string(ref)));
    ASSERT_TRUE(ler(dm));
    EXPECT_EQ(sqlite3(arquivo, "SELECT status FROM TabelaDef_17 WHERE referencia=" + std::to_string(ref)), "Excluido");
    EXPECT_EQ(lista->recordCount(), 2);
    EXPECT_FALSE(lista->locate("referencia", FieldValue(std::int64_t{ref})));
}

TEST_F(BaseLocalServidorTest, LoginOpensTheCompanysFileInTheUserFolderAndModulesUseIt) {
    const auto pasta = dir.path() / "usuario";
    const char* antes = std::getenv("QUORVEL_USER_FOLDER");
    const std::string anterior = antes ? antes : "";
    setenv("QUORVEL_USER_FOLDER", pasta.c_str(), 1);
    principal->AbrirBaseLocal();
    if (antes)
        setenv("QUORVEL_USER_FOLDER", anterior.c_str(), 1);
    else
        unsetenv("QUORVEL_USER_FOLDER");
    const auto arquivoEmpresa = pasta / ("DadosLocalABS_" + std::to_string(ana.refCliente) + ".abs");
    ASSERT_TRUE(std::filesystem::exists(arquivoEmpresa));
    ASSERT_TRUE(principal->Cache);

    inserirProdutos(ana, 2);
    TDmBase dm;
    dm.CriarTabelaLocal(kProduto, 1, "Descricao", "dataa");
    EXPECT_TRUE(dm.IsTabelaLocal);
    ASSERT_TRUE(ler(dm));
    EXPECT_EQ(contar(arquivoEmpresa), 2);
    EXPECT_TRUE(ambiente->textos().empty());
    principal->Cache = nullptr;
}

TEST_F(BaseLocalServidorTest, SincronizarMesclaUmaPaginaNasTabelasLocaisDoModulo) {
    inserirProdutos(ana, 2);
    TDmBase dm;
    registrar(dm);
    ASSERT_TRUE(ler(dm));
    Dataset& lidos = *dm.RTabela(1, kProduto, false);
    ASSERT_EQ(lidos.recordCount(), 2);
    lidos.first();
    const std::int64_t ref = lidos.fieldByName("referencia").asInteger();
    lidos.edit();
    lidos.fieldByName("descricao").setString("Trocado aqui");
    lidos.post();
    // By catalog table: the module's local table of products takes the page.
    dm.Sincronizar(0, lidos, true, DateTime::fromMilliseconds(std::stoll(stamp()) + 1000), kProduto, -1);
    EXPECT_EQ(sqlite3(arquivo, "SELECT descricao FROM TabelaDef_17 WHERE referencia=" + std::to_string(ref)),
              "Trocado aqui");
    EXPECT_EQ(contar(arquivo), 2);
}

// Arms the stand-in's fault once the first page has been merged.
class CacheComFalha : public CacheLocal {
public:
    CacheComFalha(std::shared_ptr<BaseLocal> b, std::function<void()> f) : base(std::move(b)), falha(std::move(f)) {}
    std::optional<DateTime> UltimaAtualizacao(const TTabelaLocal& t) override { return base->UltimaAtualizacao(t); }
    void Mesclar(const TTabelaLocal& t, Dataset& d, DateTime m, int w, bool p) override {
        base->Mesclar(t, d, m, w, p);
        if (falha)
            std::exchange(falha, nullptr)();
    }
    void Concluir(const TTabelaLocal& t, bool ok) override { base->Concluir(t, ok); }
    void MarcarExcluido(const TTabelaLocal& t, int r) override { base->MarcarExcluido(t, r); }
    bool PrepararTabela(int id) override { return base->PrepararTabela(id); }
    void Carregar(const TTabelaLocal& t, Dataset& d) override { base->Carregar(t, d); }
    std::shared_ptr<BaseLocal> base;
    std::function<void()> falha;
};

TEST_F(BaseLocalServidorTest, ARefreshCutAtPageTwoLosesNothingNextTime) {
    inserirProdutos(ana, 450);
    {
        TDmBase dm;
        registrar(dm);
        ASSERT_TRUE(ler(dm));
    }
    const std::string antes = stamp();
    for (int ref = 1; ref <= 450; ++ref)
        alterar(ref, "Novo " + std::to_string(ref));

    TDmBase dm;
    dm.Cache = std::make_shared<CacheComFalha>(
        base, [&] { armar(R"({"modo":"status500","vezes":4,"recurso":"Produto"})"); });
    dm.CriarTabelaLocal(kProduto, 1, "Descricao", "dataa");
    EXPECT_FALSE(ler(dm));
    EXPECT_EQ(stamp(), antes);
    EXPECT_EQ(contar(arquivo, " WHERE descricao LIKE 'Novo %'"), 200);

    armar(R"({"modo":"limpar"})");
    TDmBase depois;
    registrar(depois);
    ASSERT_TRUE(ler(depois));
    EXPECT_EQ(contar(arquivo, " WHERE descricao LIKE 'Novo %'"), 450);
    EXPECT_GT(std::stoll(stamp()), std::stoll(antes));
}

TEST(BaseLocalProcessosTest, AMergeKilledMidwayLeavesASoundFileAndTheNextOneCompletes) {
    TempDir dir;
    const auto arquivo = dir.path() / "base.abs";
    const TTabelaLocal t{kProduto, 1, "Descricao", nullptr, "dataa", true};
    {
        BaseLocal base(arquivo);
        base.PrepararTabela(kProduto);
        Dataset d;
        produtos(d, 1, 100, "Item ");
        base.Mesclar(t, d, DateTime(), 0, false);
    }
    const std::string antes = sqlite3(arquivo, "SELECT ultimaAtualizacao FROM VersaoTabela");
    int meio[2], segura[2];
    ASSERT_EQ(pipe(meio), 0);
    ASSERT_EQ(pipe(segura), 0);
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        auto registro = std::make_shared<NoRegistro>();
        registro->aoAvancar = [&](int posicao) {
            if (posicao < 50)
                return;
            char c = 'm';
            (void)!write(meio[1], &c, 1);
            (void)!read(segura[0], &c, 1); // held inside the transaction until killed
        };
        setRegistroTrabalho(registro);
        BaseLocal base(arquivo);
        Dataset d;
        produtos(d, 1, 20000, "Filho ");
        base.Mesclar(t, d, DateTime(), 5, true);
        base.Concluir(t, true);
        _exit(0);
    }
    char c = 0;
    ASSERT_EQ(read(meio[0], &c, 1), 1);
    kill(filho, SIGKILL);
    int status = 0;
    waitpid(filho, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    EXPECT_EQ(sqlite3(arquivo, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(contar(arquivo), 100);
    EXPECT_EQ(contar(arquivo, " WHERE descricao LIKE 'Filho %'"), 0);
    EXPECT_EQ(sqlite3(arquivo, "SELECT ultimaAtualizacao FROM VersaoTabela"), antes);

    BaseLocal base(arquivo);
    Dataset d;
    produtos(d, 1, 20000, "Filho ");
    base.Mesclar(t, d, DateTime(), 6, true);
    base.Concluir(t, true);
    EXPECT_EQ(sqlite3(arquivo, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(contar(arquivo, " WHERE descricao LIKE 'Filho %'"), 20000);
    EXPECT_EQ(sqlite3(arquivo, "SELECT ultimaAtualizacao FROM VersaoTabela"), "3900000019999");
    close(meio[0]);
    close(meio[1]);
    close(segura[0]);
    close(segura[1]);
}

TEST(BaseLocalProcessosTest, TwoProgramsShareTheFileWithoutLockErrors) {
    TempDir dir;
    const auto arquivo = dir.path() / "base.abs";
    const TTabelaLocal t{kProduto, 1, "Descricao", nullptr, "dataa", true};
    { BaseLocal(arquivo).PrepararTabela(kProduto); }
    // Each program merges its own references page after page, stamping each.
    auto trabalhar = [&](int primeira) {
        BaseLocal base(arquivo);
        base.PrepararTabela(kProduto);
        Dataset d;
        bool ok = true;
        for (int vez = 0; vez < 40; ++vez) {
            produtos(d, primeira + (vez % 4) * 200, 200, "P" + std::to_string(vez) + " ");
            std::optional<DateTime> nova;
            ok = base.ExecutarSincronizacao(kProduto, d, 0, nova, true) && ok;
            ok = base.UltimaAtualizacao(t).has_value() && ok;
        }
        return ok;
    };
    std::vector<pid_t> filhos;
    for (int i = 0; i < 2; ++i) {
        const pid_t p = fork();
        ASSERT_GE(p, 0);
        if (p == 0)
            _exit(trabalhar(100000 * (i + 1)) ? 0 : 1);
        filhos.push_back(p);
    }
    EXPECT_TRUE(trabalhar(1));
    for (pid_t p : filhos) {
        int status = 0;
        waitpid(p, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(contar(arquivo), 3 * 800);
    EXPECT_EQ(sqlite3(arquivo, "SELECT count(*) FROM VersaoTabela"), "1");
    EXPECT_EQ(sqlite3(arquivo, "PRAGMA integrity_check"), "ok");
}

} // namespace
} // namespace qv::test
