// The first sale of a fresh point-of-sale process (a 20-item sale to a
// signed, validated NFC-e and its receipt PDF), with and without the
// warm-up the program runs while the login is on screen, against the next
// sale of the same process. Each iteration is a forked child, so nothing
// the parent touched is warm. The time is the wall clock a cashier sees;
// the counter cpu_ms is the sale's own processor time, which a loaded
// machine disturbs far less.
// Run: build/bench/bench_PrimeiraVendaBench

#include "bench/ComponenteVendaBench.h"
#include "nfce/MontagemNFCe.h"
#include "nfe/transmission/component/NotaFiscal.h"
#include "nfe/transmission/component/NotasFiscais.h"
#include "nfe/transmission/component/QvNFe.h"
#include "platform/DataFolder.h"
#include "printing/danfe/AquecimentoNFCe.h"
#include "printing/danfe/TQvNFeDANFeFR.h"
#include "printing/report/ReportRenderer.h"
#include "records/model/TClassRegistroCompleto.h"
#include "tests/nfce/VendaTeste.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace qv::nfce;
using Relogio = std::chrono::steady_clock;

std::string modeloRecibo() {
    return (qv::dataFolder() / "relatorios" / "DANFeNFCe5_00.fr3").string();
}

// One sale as the checkout makes it: a component set up afresh, the
// document built, signed and validated, the consumer's receipt drawn.
std::size_t venda() {
    qv::TQvNFe nfe;
    qv::bench::configurarVenda(nfe);
    qv::TClassRegistroCompleto v = teste::venda(20);
    CarregarDadosQV(nfe, v, teste::empresa(), teste::parametros());
    auto& nota = nfe.NotasFiscais().Items(0);
    nota.Assinar();
    nota.Validar();
    qv::TQvNFeDANFCEFR recibo;
    recibo.FastFile() = modeloRecibo();
    recibo.MostraPreview = false;
    recibo.ViaConsumidor = true;
    nfe.setDANFE(&recibo);
    const auto paginas = recibo.PreparedReport();
    qv::report::PdfInfo info;
    info.title = "NFCe";
    const std::string pdf = paginas ? qv::report::renderPdf(*paginas, info) : std::string();
    nfe.setDANFE(nullptr);
    return nota.XMLAssinado().size() + pdf.size();
}

double segundos(Relogio::time_point a, Relogio::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

double cpuSegundos() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// In a child: optionally the warm-up, then two sales; their wall and
// processor times come back through a pipe.
void filho(int fd, bool aquecer) {
    if (aquecer) {
        qv::TQvNFe nfe;
        qv::bench::configurarVenda(nfe);
        qv::AquecerNFCe(nfe, modeloRecibo());
    }
    double t[4] = {0, 0, 0, 0};
    for (int i = 0; i < 2; ++i) {
        const auto a = Relogio::now();
        const double c = cpuSegundos();
        if (venda() == 0)
            _exit(2);
        t[i] = segundos(a, Relogio::now());
        t[2 + i] = cpuSegundos() - c;
    }
    const bool ok = write(fd, t, sizeof t) == static_cast<ssize_t>(sizeof t);
    _exit(ok ? 0 : 3);
}

void medir(benchmark::State& state, bool aquecer, int qual) {
    qv::bench::certificadoVenda();
    double cpu = 0;
    for (auto _ : state) {
        int p[2];
        if (pipe(p) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(p[0]);
            filho(p[1], aquecer);
        }
        close(p[1]);
        double t[4] = {0, 0, 0, 0};
        const bool lido = read(p[0], t, sizeof t) == static_cast<ssize_t>(sizeof t);
        close(p[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!lido || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("child failed");
            return;
        }
        state.SetIterationTime(t[qual]);
        cpu += t[2 + qual];
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1e3 / static_cast<double>(state.iterations()));
}

void BM_PrimeiraVendaSemAquecimento(benchmark::State& s) {
    medir(s, false, 0);
}
void BM_PrimeiraVendaAposAquecimento(benchmark::State& s) {
    medir(s, true, 0);
}
// The reference: the second sale of the same process.
void BM_VendaSeguinte(benchmark::State& s) {
    medir(s, false, 1);
}

BENCHMARK(BM_PrimeiraVendaSemAquecimento)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_PrimeiraVendaAposAquecimento)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);
BENCHMARK(BM_VendaSeguinte)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

} // namespace

BENCHMARK_MAIN();
