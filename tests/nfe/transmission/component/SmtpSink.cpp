#include "tests/nfe/transmission/component/SmtpSink.h"

#include "platform/Base64.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/support/TempDir.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace qv::test {

struct SmtpSink::Impl {
    TempDir dir;
    std::filesystem::path ca;
    int fd = -1;
    int porta = 0;
    SSL_CTX* ctx = nullptr;
    std::atomic<bool> parar{false};
    std::thread t;
    std::mutex m;
    std::condition_variable cv;
    std::vector<Mensagem> msgs;

    void sessao(int c) {
        SSL* ssl = SSL_new(ctx);
        SSL_set_fd(ssl, c);
        if (SSL_accept(ssl) == 1) {
            std::string buf;
            auto enviar = [ssl](const std::string& s) { SSL_write(ssl, s.data(), static_cast<int>(s.size())); };
            auto linha = [&](std::string& out) {
                while (true) {
                    const auto p = buf.find("\r\n");
                    if (p != std::string::npos) {
                        out = buf.substr(0, p);
                        buf.erase(0, p + 2);
                        return true;
                    }
                    char tmp[4096];
                    const int n = SSL_read(ssl, tmp, sizeof tmp);
                    if (n <= 0)
                        return false;
                    buf.append(tmp, static_cast<std::size_t>(n));
                }
            };
            enviar("220 sink ESMTP\r\n");
            Mensagem msg;
            std::string l;
            while (linha(l)) {
                const std::string cmd = l.substr(0, 4);
                if (cmd == "EHLO" || cmd == "HELO") {
                    enviar("250-sink\r\n250 AUTH PLAIN\r\n");
                } else if (l.rfind("AUTH PLAIN", 0) == 0) {
                    std::string cred = l.size() > 11 ? l.substr(11) : std::string();
                    if (cred.empty()) {
                        enviar("334 \r\n");
                        linha(cred);
                    }
                    msg.autenticacao = base64::decode(cred).value_or("");
                    enviar("235 ok\r\n");
                } else if (cmd == "MAIL") {
                    msg.de = l;
                    enviar("250 ok\r\n");
                } else if (cmd == "RCPT") {
                    msg.para.push_back(l);
                    enviar("250 ok\r\n");
                } else if (cmd == "DATA") {
                    enviar("354 go\r\n");
                    std::string d;
                    while (linha(d) && d != ".")
                        msg.dados += (d.rfind("..", 0) == 0 ? d.substr(1) : d) + "\r\n";
                    {
                        std::lock_guard<std::mutex> g(m);
                        msgs.push_back(msg);
                    }
                    cv.notify_all();
                    enviar("250 queued\r\n");
                } else if (cmd == "QUIT") {
                    enviar("221 bye\r\n");
                    break;
                } else {
                    enviar("250 ok\r\n");
                }
            }
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        ::close(c);
    }

    void laco() {
        while (!parar) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const int c = ::accept(fd, nullptr, nullptr);
            if (c >= 0)
                sessao(c);
        }
    }
};

SmtpSink::SmtpSink() : d_(std::make_unique<Impl>()) {
    const std::string dir = d_->dir.path().string();
    int rc = -1;
    executar("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=smtp.sink -addext "
             "subjectAltName=IP:127.0.0.1,DNS:localhost -keyout " + dir + "/k.pem -out " + dir + "/c.pem 2>/dev/null",
             &rc);
    if (rc != 0)
        throw std::runtime_error("smtp sink: certificate");
    d_->ca = d_->dir.path() / "c.pem";
    d_->ctx = SSL_CTX_new(TLS_server_method());
    if (SSL_CTX_use_certificate_file(d_->ctx, d_->ca.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_use_PrivateKey_file(d_->ctx, (dir + "/k.pem").c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("smtp sink: key");
    d_->fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(d_->fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(d_->fd, 4) != 0)
        throw std::runtime_error("smtp sink: bind");
    socklen_t len = sizeof a;
    ::getsockname(d_->fd, reinterpret_cast<sockaddr*>(&a), &len);
    d_->porta = ntohs(a.sin_port);
    d_->t = std::thread([this] { d_->laco(); });
}

SmtpSink::~SmtpSink() {
    d_->parar = true;
    if (d_->t.joinable())
        d_->t.join();
    ::close(d_->fd);
    SSL_CTX_free(d_->ctx);
}

int SmtpSink::porta() const {
    return d_->porta;
}

const std::filesystem::path& SmtpSink::caPem() const {
    return d_->ca;
}

std::vector<SmtpSink::Mensagem> SmtpSink::recebidas() {
    std::unique_lock<std::mutex> g(d_->m);
    d_->cv.wait_for(g, std::chrono::seconds(5), [this] { return !d_->msgs.empty(); });
    return d_->msgs;
}

std::string anexo(const std::string& dados, const std::string& nome) {
    const auto a = dados.find("filename=\"" + nome + "\"");
    if (a == std::string::npos)
        return {};
    const auto ini = dados.find("\r\n\r\n", a) + 4;
    const auto fim = dados.find("\r\n--", ini);
    return base64::decode(dados.substr(ini, fim - ini)).value_or("");
}

std::string semQP(const std::string& s) {
    std::string r;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '=' && i + 2 < s.size() && s[i + 1] == '\r' && s[i + 2] == '\n')
            i += 2;
        else if (s[i] == '=' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
                 std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            r += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else
            r += s[i];
    }
    return r;
}

} // namespace qv::test
