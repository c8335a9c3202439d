#pragma once

#include "app/TfrmPadrao.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;

namespace qv {

// "Atualização": downloads a new installer of the program with its
// progress, checks its signature and hands over to it.
class TfrmAtualizacao : public TfrmPadrao {
    Q_OBJECT
public:
    TfrmAtualizacao(QWidget* owner, ModoCriacao modo = ModoCriacao::Create);
    void FormCreate() override;

    // Downloads, checks and starts; false when nothing was started.
    bool DownloadAtualizacao(const QString& URL);
    void WorkBegin(std::int64_t total);
    void Work(std::int64_t recebidos);
    void WorkEnd();

    std::filesystem::path ArquivoAtualizacao;
    // Where the file goes (the user's own download folder unless a test says).
    std::function<std::filesystem::path()> pastaDownload;
    // What starts the installer, and what ends the program after it.
    std::function<bool(const std::vector<std::string>&)> iniciar;
    std::function<void()> encerrar;
    std::chrono::seconds limite{std::chrono::minutes(30)};

    QLabel* lblAtualizacao = nullptr;
    QLabel* lblDownload = nullptr;
    QLabel* lblNomeArquivo = nullptr;
    QLabel* lblBaixado = nullptr;
    QProgressBar* ProgressBarAtualizacao = nullptr;

private:
    // Runs `tarefa` aside while the screen repaints.
    void esperar(const std::function<void()>& tarefa);
    std::int64_t total_ = 0;
};

} // namespace qv
