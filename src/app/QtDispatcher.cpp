#include "app/QtDispatcher.h"

#include "app/QtMessageService.h"
#include "platform/MessageService.h"

#include <QCoreApplication>
#include <QThread>

namespace qv {

void QtDispatcher::post(std::function<void()> task) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) {
        task();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(task), Qt::QueuedConnection);
}

void QtDispatcher::postAndWait(std::function<void()> task) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || isMainThread()) {
        task();
        return;
    }
    QMetaObject::invokeMethod(app, std::move(task), Qt::BlockingQueuedConnection);
}

bool QtDispatcher::isMainThread() const {
    QCoreApplication* app = QCoreApplication::instance();
    return app == nullptr || QThread::currentThread() == app->thread();
}

void instalarServicosQt() {
    setMainDispatcher(std::make_shared<QtDispatcher>());
    setMessageService(std::make_shared<QtMessageService>());
}

} // namespace qv
