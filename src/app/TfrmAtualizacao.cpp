/*
 * Shows the progress of an update download, checks the package's signature and hands the package
 * to the installer. DownloadAtualizacao drives it: it stops before any transfer when the file
 * name, the public key or the folder is missing, then fetches the package and its ".sig" on a
 * worker thread. The worker leaves the widgets alone; the GUI thread polls the shared counters,
 * passes them to WorkBegin, Work and WorkEnd, and keeps processing events. The steps that pick the
 * folder, start the installer and quit are replaceable functions, set in the constructor.
 */
#include "app/TfrmAtualizacao.h"

#include "data/common/AtualizacaoPrograma.h"
#include "data/common/ExibirMensagem.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

namespace qv {
namespace {

constexpr const char* kUnidadeAtualizacao = "uFrmAtualizacao";

int exibirAtualizacao(std::string_view m, std::vector<std::string> s = {}) { return TExibirMensagem::Exibir(kUnidadeAtualizacao, m, s); }

// Binary mode keeps the signature's bytes unchanged. A file that cannot be opened yields an empty
// string, not an error.
std::string lerArquivo(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TfrmAtualizacao::TfrmAtualizacao(QWidget* owner, ModoCriacao modo) : TfrmPadrao(owner, modo) {
    setObjectName("TfrmAtualizacao");
    auto* rtg = new QFrame;
    // FormCreate finds the frame by this name and its style sheet selects it by the same name, so
    // the three have to change together.
    rtg->setObjectName("rtgAtualizacao");
    rtg->setMaximumWidth(620);
    auto* l = new QVBoxLayout(rtg);
    l->setContentsMargins(28, 20, 28, 24);
    l->setSpacing(10);
    lblAtualizacao = new QLabel(QStringLiteral("Atualização"));
    lblAtualizacao->setStyleSheet("font-size:22px;font-weight:bold;color:#8b0000;");
    lblDownload = new QLabel;
    lblDownload->setObjectName("lblDownload");
    lblDownload->setStyleSheet("font-size:15px;");
    lblNomeArquivo = new QLabel;
    lblNomeArquivo->setObjectName("lblNomeArquivo");
    ProgressBarAtualizacao = new QProgressBar;
    ProgressBarAtualizacao->setObjectName("ProgressBarAtualizacao");
    ProgressBarAtualizacao->setTextVisible(false);
    lblBaixado = new QLabel;
    lblBaixado->setObjectName("lblBaixado");
    for (QWidget* w : std::initializer_list<QWidget*>{lblAtualizacao, lblNomeArquivo, lblDownload,
                                                      ProgressBarAtualizacao, lblBaixado})
        l->addWidget(w);
    auto* centro = new QHBoxLayout;
    centro->addStretch();
    centro->addWidget(rtg, 1);
    centro->addStretch();
    layoutPrincipal()->addSpacing(40);
    layoutPrincipal()->addLayout(centro);
    layoutPrincipal()->addStretch();
    pastaDownload = [] { return AtualizacaoPrograma::PastaDownload(); };
    iniciar = [](const std::vector<std::string>& c) { return AtualizacaoPrograma::Iniciar(c); };
    // quit() only asks the event loop to end, so DownloadAtualizacao still returns to its caller.
    encerrar = [] { QCoreApplication::quit(); };
}

void TfrmAtualizacao::FormCreate() {
    TfrmPadrao::FormCreate();
    // The mask drops everything above the 24 colour bits, and arg pads to six hex digits:
    // 0xFF0A1B2C becomes "0a1b2c". Without the padding the leading zero would be lost.
    findChild<QFrame*>("rtgAtualizacao")
        ->setStyleSheet(QStringLiteral("#rtgAtualizacao{background:white;border:2px solid #%1;border-radius:10px;}")
                            .arg(kCorDestaque & 0xFFFFFF, 6, 16, QLatin1Char('0')));
}

void TfrmAtualizacao::WorkBegin(std::int64_t total) {
    total_ = total;
    // The bar runs from 0 to 1000 whatever the size, so totals too large for an int still fit.
    ProgressBarAtualizacao->setRange(0, 1000);
    ProgressBarAtualizacao->setValue(0);
    lblDownload->setText(QStringLiteral("Download em andamento..."));
    Work(0);
}

void TfrmAtualizacao::Work(std::int64_t recebidos) {
    // Multiplying first keeps the fraction: 12500000 of 50000000 bytes gives 250, where dividing
    // first would give 0. With no known total the bar stays put, which also avoids a division by
    // zero.
    if (total_ > 0)
        ProgressBarAtualizacao->setValue(static_cast<int>(recebidos * 1000 / total_));
    lblBaixado->setText(QString::fromStdString(AtualizacaoPrograma::Megabytes(recebidos) + " de " +
                                               AtualizacaoPrograma::Megabytes(total_)));
}

void TfrmAtualizacao::WorkEnd() {
    ProgressBarAtualizacao->setRange(0, 1000);
    ProgressBarAtualizacao->setValue(1000);
    Work(total_);
    lblDownload->setText(QStringLiteral("Download concluído!"));
}

// Runs tarefa on another thread while the window keeps repainting, and returns when it is done.
// The task must not touch widgets, and must not throw, since an exception leaving a std::thread
// ends the program. Capturing locals by reference works because join comes before the return.
void TfrmAtualizacao::esperar(const std::function<void()>& tarefa) {
    std::atomic<bool> pronto{false};
    std::thread t([&] {
        tarefa();
        pronto = true;
    });
    while (!pronto) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    t.join();
}

bool TfrmAtualizacao::DownloadAtualizacao(const QString& URL) {
    const std::string url = URL.trimmed().toStdString();
    const std::string nome = AtualizacaoPrograma::NomeArquivo(url);
    lblNomeArquivo->setText(QString::fromStdString(nome));
    QApplication::processEvents();
    if (nome.empty()) {
        exibirAtualizacao("Erro#O endereço de atualização não indica um pacote de instalação (.deb ou arquivo compactado).");
        return false;
    }
    const std::filesystem::path chave = AtualizacaoPrograma::ChavePublica();
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be examined counts as a missing key.
    if (chave.empty() || !std::filesystem::exists(chave, ec)) {
        exibirAtualizacao("Erro#A chave pública de atualização não está configurada; nada foi baixado.");
        return false;
    }
    std::filesystem::path pasta;
    try {
        pasta = pastaDownload();
    } catch (const std::exception& e) {
        exibirAtualizacao(std::string("Erro#") + e.what());
        return false;
    }
    ArquivoAtualizacao = pasta / nome;
    const std::filesystem::path arquivoAssinatura = pasta / (nome + ".sig");
    AtualizacaoPrograma::Progresso p;
    std::string erro, erroAssinatura;
    bool comecou = false;
    std::atomic<bool> pronto{false};
    std::thread t([&] {
        erro = AtualizacaoPrograma::Baixar(url, ArquivoAtualizacao, p, limite);
        // The signature is requested only after the package has arrived. It has its own Progresso,
        // so the bar goes on showing the package. erro and erroAssinatura are plain strings, read
        // by the GUI thread only after join.
        if (erro.empty()) {
            AtualizacaoPrograma::Progresso ps;
            erroAssinatura = AtualizacaoPrograma::Baixar(url + ".sig", arquivoAssinatura, ps, std::chrono::seconds(60));
        }
        pronto = true;
    });
    // Starting at -1 makes the first different total call WorkBegin; a later change of total
    // restarts the bar.
    std::int64_t total = -1;
    while (!pronto) {
        if (p.total.load() != total) {
            total = p.total.load();
            WorkBegin(total);
            comecou = true;
        }
        Work(p.recebidos.load());
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    t.join();
    // Failures to remove are ignored, so this also works when the signature was never written.
    const auto descartar = [&] {
        std::filesystem::remove(ArquivoAtualizacao, ec);
        std::filesystem::remove(arquivoAssinatura, ec);
    };
    if (!erro.empty()) {
        descartar();
        exibirAtualizacao("Erro#<S1>", {erro});
        return false;
    }
    // A short download can end before the loop has seen a total; the size on disk then takes its
    // place.
    if (!comecou)
        WorkBegin(static_cast<std::int64_t>(std::filesystem::file_size(ArquivoAtualizacao, ec)));
    WorkEnd();
    if (!erroAssinatura.empty()) {
        descartar();
        exibirAtualizacao("Erro#O pacote de atualização não veio com a sua assinatura; o arquivo foi apagado e nada foi "
               "instalado.");
        return false;
    }
    bool confere = false;
    // The check runs off the GUI thread, so the window stays responsive meanwhile.
    esperar([&] { confere = AtualizacaoPrograma::AssinaturaConfere(ArquivoAtualizacao, lerArquivo(arquivoAssinatura), chave); });
    // The signature has served its purpose whatever the result; the package stays, because the
    // installer needs it.
    std::filesystem::remove(arquivoAssinatura, ec);
    if (!confere) {
        descartar();
        exibirAtualizacao("Erro#A assinatura do pacote de atualização não confere; o arquivo foi apagado e nada foi instalado.");
        return false;
    }
    exibirAtualizacao("Alerta#Atualização baixada com sucesso. A aplicação será instalada e reiniciada.");
    // If the installer does not start, the application keeps running and the package remains on
    // disk.
    if (!iniciar(AtualizacaoPrograma::ComandoInstalador(ArquivoAtualizacao))) {
        exibirAtualizacao("Erro#Não foi possível iniciar o instalador <S1>.", {ArquivoAtualizacao.string()});
        return false;
    }
    encerrar();
    return true;
}

} // namespace qv
