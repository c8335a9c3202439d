#pragma once

// Crash tests re-run this test binary as a child that dies by SIGKILL.

#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace qv::nfce::teste {

// Starts this binary on one test, with the parent's environment (less its
// QV_KILL_ and GTEST_ variables) plus `variaveis` ("NOME=valor"). With
// `saida`, the child's output goes to that file instead of the parent's.
pid_t LancarFilho(const std::string& teste, const std::vector<std::string>& variaveis,
                  const std::filesystem::path& saida = {});

// How a child ended.
struct FimFilho {
    bool morto = false; // by SIGKILL
    bool bem = false;   // normally, with status 0
};
FimFilho EsperarFilho(pid_t pid);
// Waits for the child; true when SIGKILL ended it.
bool MorreuPorKill(pid_t pid);
// Waits for the child; true when it ended normally with status 0.
bool TerminouBem(pid_t pid);

} // namespace qv::nfce::teste
