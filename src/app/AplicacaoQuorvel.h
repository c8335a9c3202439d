#pragma once

#include <QApplication>

#include <functional>

namespace qv {

// The application object of both programs. Every event goes through one
// guard: an exception that leaves a handler refuses that action, says why
// and leaves the program running.
class AplicacaoQuorvel : public QApplication {
public:
    AplicacaoQuorvel(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs one event's handling; an exception becomes a message (none for an
// action that was already refused with its own) and a false result.
bool ExecutarProtegido(const std::function<bool()>& tratar);

// Qt's own texts (standard buttons, dialogs) in Brazilian Portuguese, from
// Qt's translations folder. False when they are not installed.
bool CarregarTraducoesQt(QCoreApplication& app);

} // namespace qv
