// The product pick list over a local cache of 100 000 products: a lookup by
// bar code and a narrowing by the start of a description, each against a
// bare SQLite query of the same rows on the same file (indexed, prepared
// once). The prefix narrowing is also measured against the "contains"
// query the pick list answers, which SQLite can only run as a scan.
#include <benchmark/benchmark.h>

#include "data/local/BaseLocal.h"
#include "data/local/SqliteDatabase.h"
#include "records/panels/ConsultaProduto.h"
#include "records/panels/ProdutosCacheLocal.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kProdutos = 100000;
const char* const kFamilias[] = {"ARROZ TIPO 1", "FEIJAO CARIOCA", "ACUCAR CRISTAL", "CAFE TORRADO", "OLEO DE SOJA",
                                 "MACARRAO ESPAGUETE", "LEITE INTEGRAL", "BISCOITO MAIZENA", "SABAO EM PO",
                                 "DETERGENTE NEUTRO"};
constexpr int kFamiliasN = 10;
// Ten thousand products per family; the prefix below selects ten of them.
const char* const kPrefixo = "FEIJAO CARIOCA 012";

std::string descricao(int i) {
    char numero[16];
    std::snprintf(numero, sizeof numero, " %04d", (i / kFamiliasN) % 10000);
    return std::string(kFamilias[i % kFamiliasN]) + numero + " UN";
}

std::string barras(int i) {
    char b[16];
    std::snprintf(b, sizeof b, "789%010d", i + 1);
    return b;
}

// The benchmark's own folder, removed at exit.
struct Pasta {
    std::filesystem::path caminho;
    Pasta() {
        char modelo[] = "/tmp/qv-bench-produtos-XXXXXX";
        caminho = mkdtemp(modelo);
    }
    ~Pasta() {
        std::error_code erro;
        std::filesystem::remove_all(caminho, erro);
    }
};

const std::filesystem::path& arquivo() {
    static Pasta pastaBench;
    static const std::filesystem::path p = [] {
        const std::filesystem::path& pasta = pastaBench.caminho;
        const auto f = pasta / "cache.abs";
        {
            qv::BaseLocal base(f);
            base.PrepararTabela(17);
            base.PrepararTabela(65);
            base.PrepararTabela(66);
        }
        qv::SqliteDatabase db(f);
        db.exec("BEGIN");
        auto st = db.prepare("INSERT INTO TabelaDef_17 (referencia, descricao, codigoBarras, unidade, status, "
                             "tipoProduto, venda, custo, precoPromocao, estoque) VALUES (?, ?, ?, 'UN', ?, '', ?, ?, "
                             "0, 10)");
        for (int i = 0; i < kProdutos; ++i) {
            st.bind(1, std::int64_t{i + 1});
            st.bind(2, descricao(i));
            st.bind(3, barras(i));
            st.bind(4, std::string_view(i % 50 == 0 ? "Inativo" : "Ativo"));
            st.bind(5, std::int64_t{10000 + i % 5000 * 10});
            st.bind(6, std::int64_t{8000});
            st.run();
            st.reset();
        }
        db.exec("COMMIT");
        // What a bare query of the same rows would have.
        db.exec("CREATE INDEX IF NOT EXISTS bench_barras ON TabelaDef_17 (codigoBarras)");
        db.exec("CREATE INDEX IF NOT EXISTS bench_descricao ON TabelaDef_17 (descricao COLLATE NOCASE)");
        return f;
    }();
    return p;
}

qv::ConsultaProduto& consulta() {
    static qv::ConsultaProduto c(std::make_shared<qv::ProdutosCacheLocal>(arquivo()));
    static const bool aberta = [] {
        c.BuscarTabelaProduto(0, true, true);
        return true;
    }();
    (void)aberta;
    return c;
}

qv::SqliteDatabase& sqlite() {
    static qv::SqliteDatabase db(arquivo());
    return db;
}

const char* const kColunas = "SELECT referencia, descricao, codigoBarras, unidade, status, tipoProduto, venda, custo, "
                             "precoPromocao, estoque FROM TabelaDef_17 WHERE ";

void BM_ConsultaCodigoBarras(benchmark::State& state) {
    qv::ConsultaProduto& c = consulta();
    int i = 1;
    for (auto _ : state) {
        i = (i * 7919 + 13) % kProdutos;
        if (i % 50 == 0)
            ++i;
        const std::string codigo = barras(i);
        const bool achou = c.LocalizaProduto(codigo, false);
        benchmark::DoNotOptimize(achou);
        benchmark::DoNotOptimize(c.BuscarPreco());
    }
}
BENCHMARK(BM_ConsultaCodigoBarras);

void BM_SqliteCodigoBarras(benchmark::State& state) {
    qv::SqliteDatabase& db = sqlite();
    int i = 1;
    for (auto _ : state) {
        i = (i * 7919 + 13) % kProdutos;
        if (i % 50 == 0)
            ++i;
        const std::string codigo = barras(i);
        auto st = db.prepare(std::string(kColunas) + "codigoBarras = ? AND upper(status) = 'ATIVO' LIMIT 1");
        st.bind(1, codigo);
        if (st.step()) {
            benchmark::DoNotOptimize(st.columnInt(0));
            benchmark::DoNotOptimize(st.columnText(1));
            benchmark::DoNotOptimize(st.columnInt(6));
            benchmark::DoNotOptimize(st.columnDouble(9));
        }
    }
}
BENCHMARK(BM_SqliteCodigoBarras);

void BM_ConsultaPrefixoDescricao(benchmark::State& state) {
    qv::ConsultaProduto& c = consulta();
    for (auto _ : state) {
        c.FiltroProduto(kPrefixo);
        benchmark::DoNotOptimize(c.Quantidade());
    }
    state.counters["linhas"] = static_cast<double>(c.Quantidade());
}
BENCHMARK(BM_ConsultaPrefixoDescricao);

void consultaSqlite(benchmark::State& state, const char* padrao) {
    qv::SqliteDatabase& db = sqlite();
    int linhas = 0;
    for (auto _ : state) {
        auto st = db.prepare(std::string(kColunas) +
                             "descricao LIKE ? AND upper(status) = 'ATIVO' ORDER BY descricao COLLATE NOCASE");
        st.bind(1, std::string_view(padrao));
        linhas = 0;
        while (st.step()) {
            benchmark::DoNotOptimize(st.columnInt(0));
            benchmark::DoNotOptimize(st.columnText(1));
            benchmark::DoNotOptimize(st.columnInt(6));
            ++linhas;
        }
    }
    state.counters["linhas"] = linhas;
}

void BM_SqlitePrefixoDescricao(benchmark::State& state) {
    static const std::string padrao = std::string(kPrefixo) + "%";
    consultaSqlite(state, padrao.c_str());
}
BENCHMARK(BM_SqlitePrefixoDescricao);

void BM_SqliteContemDescricao(benchmark::State& state) {
    static const std::string padrao = std::string("%") + kPrefixo + "%";
    consultaSqlite(state, padrao.c_str());
}
BENCHMARK(BM_SqliteContemDescricao);

} // namespace

BENCHMARK_MAIN();
