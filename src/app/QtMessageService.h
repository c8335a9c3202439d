#pragma once

#include "platform/MessageService.h"

#include <memory>

class QMessageBox;
class QWidget;

namespace qv {

// The message dialog on Qt: one modal QMessageBox per message, with the icon
// and buttons of its kind. A call from another thread waits for the main
// thread to show it.
class QtMessageService final : public MessageService {
public:
    DialogResult show(DialogKind kind, const std::string& text) override;

    // The dialog that `show` runs, for callers and tests that need it.
    static std::unique_ptr<QMessageBox> criarCaixa(DialogKind kind, const std::string& text,
                                                   QWidget* parent = nullptr);
    // The button pressed, as the platform's modal result.
    static DialogResult resultado(int botao);
};

} // namespace qv
