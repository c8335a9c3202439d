#include "data/base/TDmBase.h"
#include "tests/data/base/ProdutoTeste.h"
#include "tests/data/connection/ServidorTeste.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <thread>

namespace qv::test {
namespace {

using ConcorrenciaTest = ServidorTeste;

// Several threads read and write through the one shared client while the
// main thread republishes the login state; each request must carry one
// consistent credential and get its own answer.
TEST_F(ConcorrenciaTest, SharedClientServesThreadsAtOnce) {
    constexpr int kThreads = 6;
    constexpr int kPorThread = 8;
    std::atomic<int> falhas{0};
    std::atomic<bool> fim{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            const TRESTClient& rc = principal->RClient("Adm");
            for (int i = 0; i < kPorThread; ++i) {
                nlohmann::ordered_json corpo = {{"referencia", 0},
                                                {"baseDadosCliente", ana.refCliente},
                                                {"referenciaLocal", 0},
                                                {"referenciaLogin", ana.referenciaLogin},
                                                {"descricao", "T" + std::to_string(t) + "-" + std::to_string(i)}};
                auto put = rc.Executar("PUT", "Produto", corpo.dump(4));
                auto get = rc.Executar("GET", "Produto/excluido=false&databasecliente=" +
                                                  std::to_string(ana.refCliente) + "&");
                if (put.status != 200 || get.status != 200)
                    ++falhas;
            }
        });
    }
    std::thread republica([&] {
        while (!fim)
            ana.publicar();
    });
    for (auto& th : threads)
        th.join();
    fim = true;
    republica.join();
    EXPECT_EQ(falhas.load(), 0);
    for (const auto& e : transporte->enviadas())
        EXPECT_TRUE(e.usuario == ana.login && e.senha == ana.token);
}

// Asynchronous reads and threaded inserts of several modules at once: the
// tables are touched only when the main thread runs the queue.
TEST_F(ConcorrenciaTest, BackgroundReadsAndWritesOfSeveralModules) {
    constexpr int kModulos = 4;
    std::vector<std::unique_ptr<TDmBase>> modulos;
    std::vector<std::unique_ptr<TClassProdutoTeste>> produtos;
    int concluidas = 0, falhas = 0;
    for (int m = 0; m < kModulos; ++m) {
        modulos.push_back(std::make_unique<TDmBase>());
        auto p = std::make_unique<TClassProdutoTeste>();
        p->Descricao = "M" + std::to_string(m);
        modulos.back()->Incluir01(1, [&] { ++falhas; }, [&] { ++concluidas; }, *p, "Produto");
        modulos.back()->Buscar01(2, 17, true, true, [&] { ++falhas; }, [&] { ++concluidas; }, "Produto/");
        produtos.push_back(std::move(p));
    }
    ASSERT_TRUE(ambiente->esperar([&] { return concluidas + falhas == 2 * kModulos; }));
    EXPECT_EQ(falhas, 0);
    for (const auto& p : produtos)
        EXPECT_GT(p->Referencia, 0);
    // A module freed with work still pending drops its results quietly.
    auto breve = std::make_unique<TDmBase>();
    breve->Buscar01(1, 17, true, true, nullptr, [] { ADD_FAILURE() << "callback of a freed module"; }, "Produto/");
    breve.reset();
    ambiente->concluirTudo();
}

} // namespace
} // namespace qv::test
