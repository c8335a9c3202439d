#include "platform/MessageService.h"

namespace qv {

DialogResult ScriptedMessageService::show(DialogKind kind, const std::string& text) {
    std::lock_guard lock(mutex_);
    shown_.push_back(Shown{kind, text});
    if (kind != DialogKind::Confirmation) {
        return DialogResult::Ok;
    }
    if (answers_.empty()) {
        return DialogResult::Yes;
    }
    const DialogResult answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void ScriptedMessageService::answerNext(DialogResult answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(answer);
}

std::vector<ScriptedMessageService::Shown> ScriptedMessageService::shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

std::vector<std::string> ScriptedMessageService::texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const Shown& s : shown_) {
        out.push_back(s.text);
    }
    return out;
}

void ScriptedMessageService::clear() {
    std::lock_guard lock(mutex_);
    shown_.clear();
    answers_.clear();
}

namespace {

std::mutex& serviceMutex() {
    static std::mutex m;
    return m;
}

std::shared_ptr<MessageService>& serviceSlot() {
    static std::shared_ptr<MessageService> slot = std::make_shared<ScriptedMessageService>();
    return slot;
}

} // namespace

MessageService& messageService() {
    std::lock_guard lock(serviceMutex());
    return *serviceSlot();
}

void setMessageService(std::shared_ptr<MessageService> service) {
    std::lock_guard lock(serviceMutex());
    serviceSlot() = service ? std::move(service) : std::make_shared<ScriptedMessageService>();
}

} // namespace qv
