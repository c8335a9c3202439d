#include "data/connection/ConexaoIni.h"

#include "data/common/FuncoesApoio.h"

#include <cstdlib>

namespace qv {
namespace {
std::string lerConexaoIni(const char* chave, const std::string& padrao) {
    std::string v = TFuncoesApoio::ResgatarConfiguracao("SERVIDOR", chave);
    return v.empty() ? padrao : v;
}

// host:port -> host:(port + n)
std::string portaSeguinte(const std::string& host, int n) {
    const auto dois = host.rfind(':');
    if (dois == std::string::npos)
        return host;
    try {
        return host.substr(0, dois + 1) + std::to_string(std::stoi(host.substr(dois + 1)) + n);
    } catch (const std::exception&) {
        return host;
    }
}

std::filesystem::path caPadrao() {
    // Where the stand-in keeps the roots it made, unless told otherwise.
    if (const char* d = std::getenv("QUORVEL_BACKEND_DADOS"); d && *d)
        return std::filesystem::path(d) / "tls" / "ca.pem";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / ".quorvel-backend" / "tls" / "ca.pem";
}
} // namespace

ConexaoSettings LerConexaoSettings() {
    ConexaoSettings s;
    s.hostPrincipal = lerConexaoIni("HOST", "127.0.0.1:8443");
    s.hostRelatorio = lerConexaoIni("HOSTRELATORIO", portaSeguinte(s.hostPrincipal, 1));
    s.hostIntegracao = lerConexaoIni("HOSTINTEGRACAO", portaSeguinte(s.hostPrincipal, 2));
    s.hostConfiguracao = lerConexaoIni("HOSTCONFIGURACAO", portaSeguinte(s.hostPrincipal, 3));
    s.usuarioServico = lerConexaoIni("USUARIOSERVICO", "suporte@quorvel.com.br");
    s.tokenServico = lerConexaoIni("TOKENSERVICO", "000000-QUORVELACESSOPRELOGIN000000000");
    s.tls.caBundle = lerConexaoIni("CA", caPadrao().string());
    return s;
}

} // namespace qv
