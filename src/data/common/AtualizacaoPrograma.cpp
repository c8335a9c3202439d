#include "data/common/AtualizacaoPrograma.h"

#include "data/common/FuncoesApoio.h"
#include "data/connection/ConexaoIni.h"
#include "platform/SafeFileName.h"
#include "platform/Text.h"
#include "platform/UserFolder.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

extern char** environ;

namespace qv {
namespace {

constexpr const char* kGrupo = "ATUALIZACAO";

std::string ajuste(const char* chave) {
    try {
        return text::trim(TFuncoesApoio::ResgatarConfiguracao(kGrupo, chave));
    } catch (const std::exception&) {
        return {};
    }
}

struct Destino {
    int fd = -1;
    AtualizacaoPrograma::Progresso* p = nullptr;
    bool falhaEscrita = false;
};

std::size_t escrever(char* dados, std::size_t tamanho, std::size_t n, void* alvo) {
    auto* d = static_cast<Destino*>(alvo);
    std::size_t total = tamanho * n, feito = 0;
    while (feito < total) {
        const ssize_t w = ::write(d->fd, dados + feito, total - feito);
        if (w <= 0) {
            d->falhaEscrita = true;
            return 0;
        }
        feito += static_cast<std::size_t>(w);
    }
    return total;
}

int progresso(void* alvo, curl_off_t total, curl_off_t agora, curl_off_t, curl_off_t) {
    auto* d = static_cast<Destino*>(alvo);
    if (total > 0)
        d->p->total = total;
    d->p->recebidos = agora;
    return d->p->cancelar ? 1 : 0;
}

struct CurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

} // namespace

std::string AtualizacaoPrograma::EnderecoInstalador(const std::string& edicao) {
    if (edicao == "QV")
        return ajuste("ENDERECO QV");
    if (edicao == "VX")
        return ajuste("ENDERECO VX");
    return ajuste("ENDERECO");
}

std::filesystem::path AtualizacaoPrograma::ChavePublica() { return ajuste("CHAVE PUBLICA"); }

std::string AtualizacaoPrograma::NomeArquivo(const std::string& url) {
    std::string u = text::replaceAll(url, "\\", "/");
    if (auto q = u.find_first_of("?#"); q != std::string::npos)
        u.erase(q);
    const auto barra = u.rfind('/');
    const std::string ultimo = barra == std::string::npos ? u : u.substr(barra + 1);
    const auto nome = safeBaseName(ultimo);
    if (!nome || !TipoAceito(*nome))
        return {};
    return *nome;
}

bool AtualizacaoPrograma::TipoAceito(const std::string& nome) {
    const std::string n = text::asciiLower(nome);
    for (const char* fim : {".deb", ".tar.gz", ".tgz", ".tar.xz", ".tar.zst", ".zip"})
        if (n.size() > std::strlen(fim) && text::endsWith(n, fim))
            return true;
    return false;
}

std::filesystem::path AtualizacaoPrograma::PastaDownload() {
    const std::filesystem::path pasta = userFolder() / "Atualizacao";
    std::error_code ec;
    std::filesystem::create_directories(pasta, ec);
    ::chmod(pasta.c_str(), 0700);
    struct stat st {};
    if (::lstat(pasta.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        throw std::runtime_error("A pasta de atualização " + pasta.string() +
                                 " não é só deste usuário; a atualização não será baixada nela.");
    return pasta;
}

std::string AtualizacaoPrograma::Baixar(const std::string& url, const std::filesystem::path& destino, Progresso& p,
                                        std::chrono::seconds limite) {
    if (!text::startsWith(text::asciiLower(url), "https://"))
        return "O endereço de atualização não é HTTPS.";
    std::error_code ec;
    std::filesystem::remove(destino, ec);
    const std::filesystem::path parcial = destino.string() + ".parcial";
    std::filesystem::remove(parcial, ec);
    Destino d;
    d.p = &p;
    d.fd = ::open(parcial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (d.fd < 0)
        return "Não foi possível criar o arquivo " + parcial.string() + ".";
    std::unique_ptr<CURL, CurlFree> c(curl_easy_init());
    CURLcode r = CURLE_FAILED_INIT;
    long status = 0;
    if (c) {
        curl_easy_setopt(c.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c.get(), CURLOPT_PROTOCOLS_STR, "https");
        curl_easy_setopt(c.get(), CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt(c.get(), CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c.get(), CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c.get(), CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(c.get(), CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT, 15L);
        curl_easy_setopt(c.get(), CURLOPT_TIMEOUT, static_cast<long>(limite.count()));
        // A transfer stalled for a minute is given up.
        curl_easy_setopt(c.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c.get(), CURLOPT_LOW_SPEED_TIME, 60L);
        std::string ca = ajuste("CA");
        if (ca.empty())
            ca = LerConexaoSettings().tls.caBundle.string();
        if (!ca.empty() && std::filesystem::exists(ca, ec))
            curl_easy_setopt(c.get(), CURLOPT_CAINFO, ca.c_str());
        curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, &escrever);
        curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &d);
        curl_easy_setopt(c.get(), CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c.get(), CURLOPT_XFERINFOFUNCTION, &progresso);
        curl_easy_setopt(c.get(), CURLOPT_XFERINFODATA, &d);
        r = curl_easy_perform(c.get());
        curl_easy_getinfo(c.get(), CURLINFO_RESPONSE_CODE, &status);
    }
    const bool gravado = ::fsync(d.fd) == 0;
    ::close(d.fd);
    std::string erro;
    if (r == CURLE_ABORTED_BY_CALLBACK)
        erro = "Download cancelado.";
    else if (r == CURLE_OPERATION_TIMEDOUT)
        erro = "O download passou do tempo limite.";
    else if (r == CURLE_PARTIAL_FILE)
        erro = "O download foi interrompido antes do fim do arquivo.";
    else if (r != CURLE_OK)
        erro = std::string("Falha no download: ") + curl_easy_strerror(r);
    else if (status < 200 || status > 299)
        erro = "Falha no download: HTTP " + std::to_string(status);
    else if (d.falhaEscrita || !gravado)
        erro = "Não foi possível gravar o arquivo baixado.";
    if (erro.empty()) {
        std::filesystem::rename(parcial, destino, ec);
        if (ec)
            erro = "Não foi possível gravar o arquivo baixado.";
    }
    if (!erro.empty())
        std::filesystem::remove(parcial, ec);
    return erro;
}

bool AtualizacaoPrograma::AssinaturaConfere(const std::filesystem::path& arquivo, const std::string& assinatura,
                                            const std::filesystem::path& chave) {
    if (assinatura.empty() || chave.empty())
        return false;
    std::unique_ptr<FILE, decltype(&std::fclose)> pem(std::fopen(chave.c_str(), "rb"), &std::fclose);
    if (!pem)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_PUBKEY(pem.get(), nullptr, nullptr, nullptr),
                                                           &EVP_PKEY_free);
    if (!key) {
        ERR_clear_error();
        return false;
    }
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return false;
    std::ifstream in(arquivo, std::ios::binary);
    if (!in)
        return false;
    char bloco[65536];
    while (in) {
        in.read(bloco, sizeof bloco);
        if (in.gcount() > 0 && EVP_DigestVerifyUpdate(ctx.get(), bloco, static_cast<std::size_t>(in.gcount())) != 1)
            return false;
    }
    const int ok = EVP_DigestVerifyFinal(ctx.get(), reinterpret_cast<const unsigned char*>(assinatura.data()),
                                         assinatura.size());
    ERR_clear_error();
    return ok == 1;
}

std::vector<std::string> AtualizacaoPrograma::ComandoInstalador(const std::filesystem::path& arquivo) {
    if (text::endsWith(text::asciiLower(arquivo.filename().string()), ".deb"))
        return {"pkexec", "apt-get", "install", "-y", "--reinstall", arquivo.string()};
    return {"xdg-open", arquivo.string()};
}

bool AtualizacaoPrograma::Iniciar(const std::vector<std::string>& comando) {
    if (comando.empty())
        return false;
    std::vector<std::string> args = comando;
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    std::thread([pid] {
        int st = 0;
        waitpid(pid, &st, 0);
    }).detach();
    return true;
}

std::string AtualizacaoPrograma::Megabytes(std::int64_t bytes) {
    // Thousandths of a megabyte, rounded half up, in integers.
    const std::int64_t milesimos = (bytes * 1000 + 524288) / 1048576;
    char s[48];
    std::snprintf(s, sizeof s, "%lld,%03lld MBs", static_cast<long long>(milesimos / 1000),
                  static_cast<long long>(milesimos % 1000));
    return s;
}

} // namespace qv
