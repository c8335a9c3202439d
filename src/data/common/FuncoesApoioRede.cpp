#include "data/common/FuncoesApoio.h"

#include "data/connection/ConexaoIni.h"
#include "platform/Text.h"

#include <curl/curl.h>

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace qv {

namespace {

constexpr const char* ConnectionSection = "CONEXAO";
// The whole test, every address included, ends within this many
// milliseconds unless TEMPOTESTEACESSO says otherwise.
constexpr long DefaultProbeLimitMs = 3000;
constexpr const char* DefaultCepServer = "http://cep.republicavirtual.com.br/";
constexpr const char* CepUserAgent = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2";

struct CurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

CurlHandle newHandle() {
    CurlHandle handle(curl_easy_init());
    if (!handle) {
        throw std::runtime_error("Falha ao iniciar o cliente HTTP");
    }
    curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(handle.get(), CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(handle.get(), CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle.get(), CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    return handle;
}

// Establishes a connection (TLS included for https, trusting the roots the
// back-end connection trusts) and sends nothing; gives up after `limitMs`.
bool defaultProbe(const std::string& address, long limitMs) {
    try {
        CurlHandle handle = newHandle();
        curl_easy_setopt(handle.get(), CURLOPT_URL, address.c_str());
        curl_easy_setopt(handle.get(), CURLOPT_CONNECT_ONLY, 1L);
        curl_easy_setopt(handle.get(), CURLOPT_FRESH_CONNECT, 1L);
        curl_easy_setopt(handle.get(), CURLOPT_CONNECTTIMEOUT_MS, limitMs);
        curl_easy_setopt(handle.get(), CURLOPT_TIMEOUT_MS, limitMs);
        const std::string ca = LerConexaoSettings().tls.caBundle;
        std::error_code ec;
        if (!ca.empty() && std::filesystem::exists(ca, ec))
            curl_easy_setopt(handle.get(), CURLOPT_CAINFO, ca.c_str());
        return curl_easy_perform(handle.get()) == CURLE_OK;
    } catch (const std::exception&) {
        return false;
    }
}

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

std::string defaultGet(const std::string& url, const std::string& userAgent) {
    CurlHandle handle = newHandle();
    std::string body;
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_USERAGENT, userAgent.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &body);
    const CURLcode code = curl_easy_perform(handle.get());
    if (code != CURLE_OK) {
        throw std::runtime_error(std::string("Falha na consulta: ") + curl_easy_strerror(code));
    }
    long status = 0;
    curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
        throw std::runtime_error("Falha na consulta: HTTP " + std::to_string(status));
    }
    return body;
}

// Hands the target to xdg-open without a shell and reaps the child aside.
void defaultOpener(const std::string& target) {
    std::string program = "xdg-open";
    std::string argument = target;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) {
        std::thread([pid] {
            int status = 0;
            waitpid(pid, &status, 0);
        }).detach();
    }
}

struct Services {
    std::mutex mutex;
    TFuncoesApoio::ConnectionProbe probe;
    TFuncoesApoio::Opener opener;
    TFuncoesApoio::HttpGetter getter;
};

Services& services() {
    static Services s;
    return s;
}

TFuncoesApoio::ConnectionProbe currentProbe() {
    std::lock_guard lock(services().mutex);
    if (services().probe)
        return services().probe;
    return {};
}

TFuncoesApoio::Opener currentOpener() {
    std::lock_guard lock(services().mutex);
    return services().opener ? services().opener : TFuncoesApoio::Opener(&defaultOpener);
}

TFuncoesApoio::HttpGetter currentGetter() {
    std::lock_guard lock(services().mutex);
    return services().getter ? services().getter : TFuncoesApoio::HttpGetter(&defaultGet);
}

std::string settingOr(const char* key, const char* fallback) {
    const std::string value = text::trim(TFuncoesApoio::ResgatarConfiguracao(ConnectionSection, key));
    return value.empty() ? std::string(fallback) : value;
}

std::string escapeQueryValue(const std::string& value) {
    std::string out;
    static constexpr char Hex[] = "0123456789ABCDEF";
    for (unsigned char c : value) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += Hex[c >> 4];
            out += Hex[c & 0x0F];
        }
    }
    return out;
}

// The desktop may open web addresses, file:// addresses and local files or
// folders that exist; never other schemes, which could start programs.
std::string openableTarget(std::string_view url) {
    const std::string u = text::trim(url);
    if (u.empty()) {
        return {};
    }
    const std::string lower = text::asciiLower(u);
    if (text::startsWith(lower, "http://") || text::startsWith(lower, "https://") ||
        text::startsWith(lower, "file://")) {
        return u;
    }
    std::error_code ec;
    const std::filesystem::path path(u);
    if (u.find("://") == std::string::npos && std::filesystem::exists(path, ec)) {
        return std::filesystem::absolute(path, ec).string();
    }
    return {};
}

} // namespace

std::vector<std::string> TFuncoesApoio::EnderecosTesteConexao() {
    // By default the test asks for the back end the program talks to: the
    // main service and the settings service.
    const ConexaoSettings conexao = LerConexaoSettings();
    return {settingOr("TESTEACESSO1", ("https://" + conexao.hostPrincipal + "/").c_str()),
            settingOr("TESTEACESSO2", ("https://" + conexao.hostConfiguracao + "/").c_str())};
}

long TFuncoesApoio::TempoLimiteTesteConexaoMs() {
    const std::string value = settingOr("TEMPOTESTEACESSO", "");
    try {
        const long ms = value.empty() ? DefaultProbeLimitMs : std::stol(value);
        return ms > 0 ? ms : DefaultProbeLimitMs;
    } catch (const std::exception&) {
        return DefaultProbeLimitMs;
    }
}

std::string TFuncoesApoio::ServidorCep() {
    std::string server = settingOr("SERVIDORCEP", DefaultCepServer);
    if (!text::endsWith(server, "/")) {
        server += '/';
    }
    return server;
}

bool TFuncoesApoio::IsConnected() {
    const ConnectionProbe probe = currentProbe();
    const long limitMs = TempoLimiteTesteConexaoMs();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (const std::string& address : EnderecosTesteConexao()) {
        const long left = static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count());
        if (left <= 0)
            return false;
        if (probe ? probe(address) : defaultProbe(address, left)) {
            return true;
        }
    }
    return false;
}

TTesteAcesso TFuncoesApoio::TesteCominucacao() {
    TTesteAcesso result;
    result.AcessoOk = IsConnected();
    if (!result.AcessoOk) {
        result.Menssagem = "Sem acesso a Internet!";
    }
    return result;
}

void TFuncoesApoio::Open(std::string_view URL, bool) {
    const std::string target = openableTarget(URL);
    if (!target.empty()) {
        currentOpener()(target);
    }
}

std::vector<std::string> TFuncoesApoio::BuscaCEP(std::string_view Cep) {
    const std::string cep = text::replaceAll(Cep, "-", "");
    const std::string url = ServidorCep() + "web_cep.php?cep=" + escapeQueryValue(cep) + "&formato=json";
    return text::split(currentGetter()(url, CepUserAgent), "&");
}

void TFuncoesApoio::setConnectionProbe(ConnectionProbe probe) {
    std::lock_guard lock(services().mutex);
    services().probe = std::move(probe);
}

void TFuncoesApoio::setOpener(Opener opener) {
    std::lock_guard lock(services().mutex);
    services().opener = std::move(opener);
}

void TFuncoesApoio::setHttpGetter(HttpGetter getter) {
    std::lock_guard lock(services().mutex);
    services().getter = std::move(getter);
}

} // namespace qv
