#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "platform/InstanciaUnica.h"
#include "tests/support/TempDir.h"

namespace qv {
namespace {

TEST(InstanciaUnica, ASecondCopyOnTheSameDesktopIsRefusedUntilTheFirstEnds) {
    test::TempDir dir;
    std::optional<InstanciaUnica> primeira(std::in_place, dir.path(), "QuorvelNFCe");
    EXPECT_TRUE(primeira->Primeira());
    {
        InstanciaUnica segunda(dir.path(), "QuorvelNFCe");
        EXPECT_FALSE(segunda.Primeira());
        // Another program keeps its own lock.
        InstanciaUnica outro(dir.path(), "DesktopQuorvel");
        EXPECT_TRUE(outro.Primeira());
    }
    primeira.reset();
    InstanciaUnica depois(dir.path(), "QuorvelNFCe");
    EXPECT_TRUE(depois.Primeira());
}

TEST(InstanciaUnica, TheDesktopNameIsSafeInAFileName) {
    const char* antes = std::getenv("DISPLAY");
    const std::string guardado = antes ? antes : "";
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const std::string guardadoW = wayland ? wayland : "";
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("DISPLAY", ":0.0", 1);
    EXPECT_EQ(NomeDesktop(), "_0_0");
    ::setenv("DISPLAY", "../x", 1);
    EXPECT_EQ(NomeDesktop().find('/'), std::string::npos);
    ::unsetenv("DISPLAY");
    EXPECT_EQ(NomeDesktop(), "console");
    if (antes)
        ::setenv("DISPLAY", guardado.c_str(), 1);
    if (wayland)
        ::setenv("WAYLAND_DISPLAY", guardadoW.c_str(), 1);
}

} // namespace
} // namespace qv
