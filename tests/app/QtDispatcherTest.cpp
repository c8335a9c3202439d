#include "app/QtDispatcher.h"
#include "tests/app/QtApp.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qv {
namespace {

TEST(QtDispatcher, TrabalhoDeOutraThreadRodaNaPrincipal) {
    test::garantirAplicacao();
    QtDispatcher d;
    EXPECT_TRUE(d.isMainThread());
    bool inline_ = false;
    d.postAndWait([&] { inline_ = true; });
    EXPECT_TRUE(inline_);

    std::atomic<bool> naPrincipal{false};
    std::atomic<bool> postado{false};
    std::atomic<bool> fim{false};
    std::thread worker([&] {
        EXPECT_FALSE(d.isMainThread());
        d.postAndWait(
            [&] { naPrincipal = QThread::currentThread() == QCoreApplication::instance()->thread(); });
        d.post([&] { postado = true; });
        fim = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return fim.load() && postado.load(); }, 5000));
    worker.join();
    EXPECT_TRUE(naPrincipal);
}

} // namespace
} // namespace qv
