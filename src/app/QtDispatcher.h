#pragma once

#include "platform/Dispatcher.h"

namespace qv {

// The main-thread hand-off on Qt: tasks go to the application object's
// event loop; postAndWait runs inline when already on the main thread.
class QtDispatcher final : public Dispatcher {
public:
    void post(std::function<void()> task) override;
    void postAndWait(std::function<void()> task) override;
    bool isMainThread() const override;
};

// What a Qt program installs at start: this dispatcher and the Qt message dialog.
void instalarServicosQt();

} // namespace qv
