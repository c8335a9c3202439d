// The cashier's Enter in the checkout's entry field until the tape and the
// totals are repainted, offscreen, with 1 and 200 lines on the sale (the
// pressed Enter adds the last one). The reference, in the same run: a bare
// text edit and two labels at the same size that append the same two tape
// lines over the same number of lines, set two totals and repaint.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_CheckoutTeclaBench

#include "pos/TfrmNFCe.h"
#include "pos/TfrmRegistroParcelaConsulta.h"
#include "records/panels/FonteItens.h"
#include "tests/records/panels/PainelTeste.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

using namespace qv;

class UsuariosFixos final : public FonteUsuariosLiberacao {
public:
    std::optional<UsuarioLiberacao> PorReferencia(std::string_view) override { return UsuarioLiberacao{"MASTER", ""}; }
    std::optional<UsuarioLiberacao> PorLogin(std::string_view) override { return std::nullopt; }
};

DependenciasCheckout dependencias() {
    DependenciasCheckout d;
    auto produtos = std::make_shared<teste::FonteProdutosMemoria>();
    produtos->dados = teste::produtosPadrao();
    d.produtos = produtos;
    d.itens = std::make_shared<teste::FonteItensMemoria>();
    d.usuarios = std::make_shared<UsuariosFixos>();
    d.empresas = [] { return std::vector<EmpresaCheckout>{}; };
    d.configurar = [](nfce::TDadosMinhaEmpresa&, nfce::TConfiguracaoNFCe&) {};
    d.usuarioLogado = [] { return std::string("1"); };
    d.configuracaoItens = ConfiguracaoItens{"", "2", "N", false};
    d.tiposDocumento = [] { return std::vector<TipoDocumentoPicker>{{1, "DINHEIRO", ""}}; };
    d.servicos.arquivosCompletos = [] { return true; };
    d.servicos.percentualArquivos = [] { return 100; };
    d.servicos.threadEmAndamento = [] { return 0; };
    d.servicos.lerConfiguracao = [] {
        ConfiguracaoNFCe c;
        c.Serie = "001";
        return c;
    };
    d.servicos.novaReferenciaLocal = [] {
        static std::int32_t r = 0;
        return ++r;
    };
    return d;
}

void tecla(QWidget* alvo, QEvent::Type tipo, int k, const QString& texto = {}) {
    QKeyEvent e(tipo, k, Qt::NoModifier, texto);
    QApplication::sendEvent(alvo, &e);
}

void digitar(QWidget* entrada, const char* codigo) {
    for (const char* c = codigo; *c; ++c) {
        tecla(entrada, QEvent::KeyPress, *c, QString(QChar(*c)));
        tecla(entrada, QEvent::KeyRelease, *c, QString(QChar(*c)));
    }
}

// The checkout on its sale tab at the station's size, as the main window
// hands it the releases.
struct Checkout {
    teste::AmbientePainel ambiente;
    std::unique_ptr<TfrmNFCe> tela;
    QLineEdit* entrada = nullptr;

    Checkout() {
        tela.reset(CriarFormulario<TfrmNFCe>(nullptr, ModoCriacao::Create, dependencias()));
        tela->resize(1366, 705);
        tela->show();
        QApplication::processEvents();
        entrada = tela->findChild<QLineEdit*>("edtVendaEdit");
        tela->lblCaixaBotaoClick();
        QApplication::processEvents();
    }
    void enter() {
        tecla(entrada, QEvent::KeyPress, Qt::Key_Return, "\r");
        tecla(entrada, QEvent::KeyRelease, Qt::Key_Return, "\r");
    }
    // A sale of `linhas` lines less the one the measured Enter adds.
    void preparar(int linhas) {
        tela->Zerar();
        tela->findChild<QPlainTextEdit*>("MemoListaProdutos")->clear();
        for (int i = 1; i < linhas; ++i) {
            digitar(entrada, "789");
            enter();
        }
        digitar(entrada, "789");
        QApplication::processEvents();
    }
};

void BM_TeclaNoCaixaAteFitaETotais(benchmark::State& state) {
    const int linhas = static_cast<int>(state.range(0));
    Checkout c;
    for (auto _ : state) {
        state.PauseTiming();
        c.preparar(linhas);
        state.ResumeTiming();
        c.enter();
        QApplication::processEvents(); // the repaint of what changed
    }
    if (c.tela->Venda().Itens().Linhas().size() != static_cast<std::size_t>(linhas))
        state.SkipWithError("the sale does not hold the expected lines");
}
BENCHMARK(BM_TeclaNoCaixaAteFitaETotais)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

// The reference: the same visible change on bare widgets.
void BM_ReferenciaFitaETotais(benchmark::State& state) {
    const int linhas = static_cast<int>(state.range(0));
    QWidget janela;
    auto* h = new QHBoxLayout(&janela);
    auto* fita = new QPlainTextEdit;
    fita->setReadOnly(true);
    fita->setStyleSheet("font-family:'DejaVu Sans Mono';font-size:15px;");
    h->addWidget(fita, 1);
    auto* lateral = new QVBoxLayout;
    auto* subTotal = new QLabel;
    auto* total = new QLabel;
    lateral->addWidget(subTotal);
    lateral->addWidget(total);
    h->addLayout(lateral);
    janela.resize(1366, 705);
    janela.show();
    QApplication::processEvents();
    const QString l1 = QStringLiteral("1)Produto : 789  ARROZ TIPO 1 5KG");
    const QString l2 = QStringLiteral("                        Quant : 1,000 * 25,90 = 25,90");
    for (auto _ : state) {
        state.PauseTiming();
        fita->clear();
        for (int i = 1; i < linhas; ++i) {
            fita->appendPlainText(l1);
            fita->appendPlainText(l2);
        }
        QApplication::processEvents();
        state.ResumeTiming();
        fita->appendPlainText(l1);
        fita->appendPlainText(l2);
        subTotal->setText(QStringLiteral("5.180,00"));
        total->setText(QStringLiteral("5.180,00"));
        QApplication::processEvents();
    }
}
BENCHMARK(BM_ReferenciaFitaETotais)->Arg(1)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(40);

} // namespace

// The application lives in main, so it ends before Qt's own globals.
int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
