#include "tests/nfce/ProcessoFilho.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>

extern char** environ;

namespace qv::nfce::teste {

namespace {

int esperar(pid_t pid) {
    int st = 0;
    if (pid <= 0 || ::waitpid(pid, &st, 0) != pid)
        throw std::runtime_error("waitpid falhou");
    return st;
}

} // namespace

pid_t LancarFilho(const std::string& teste, const std::vector<std::string>& variaveis,
                  const std::filesystem::path& saida) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QV_KILL_", 8) != 0 && std::strncmp(*e, "GTEST_", 6) != 0)
            env.emplace_back(*e);
    env.insert(env.end(), variaveis.begin(), variaveis.end());
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filtro = "--gtest_filter=" + teste;
    char* argv[] = {exe.data(), filtro.data(), nullptr};
    pid_t pid = -1;
    posix_spawn_file_actions_t acoes;
    ::posix_spawn_file_actions_init(&acoes);
    if (!saida.empty()) {
        ::posix_spawn_file_actions_addopen(&acoes, 1, saida.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::posix_spawn_file_actions_adddup2(&acoes, 1, 2);
    }
    const int r = ::posix_spawn(&pid, exe.c_str(), &acoes, nullptr, argv, envp.data());
    ::posix_spawn_file_actions_destroy(&acoes);
    if (r != 0)
        throw std::runtime_error("posix_spawn falhou");
    return pid;
}

FimFilho EsperarFilho(pid_t pid) {
    const int st = esperar(pid);
    return {WIFSIGNALED(st) && WTERMSIG(st) == SIGKILL, WIFEXITED(st) && WEXITSTATUS(st) == 0};
}

bool MorreuPorKill(pid_t pid) {
    return EsperarFilho(pid).morto;
}

bool TerminouBem(pid_t pid) {
    return EsperarFilho(pid).bem;
}

} // namespace qv::nfce::teste
