#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qv {

enum class DialogKind { Error, Confirmation, Warning, Information };

// Button results with the platform's modal-result numbers.
enum class DialogResult { Ok = 1, Yes = 6, No = 7 };

// Shows one modal message. Screens, data modules and the message dialog go
// through it, so that everything runs headless in tests.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual DialogResult show(DialogKind kind, const std::string& text) = 0;
};

// Records every message; answers confirmations from a script (Yes when the
// script is empty).
class ScriptedMessageService final : public MessageService {
public:
    struct Shown {
        DialogKind kind;
        std::string text;
    };

    DialogResult show(DialogKind kind, const std::string& text) override;

    void answerNext(DialogResult answer);
    std::vector<Shown> shown() const;
    std::vector<std::string> texts() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Shown> shown_;
    std::deque<DialogResult> answers_;
};

MessageService& messageService();
void setMessageService(std::shared_ptr<MessageService> service);

} // namespace qv
