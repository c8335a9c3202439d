#include "backend/HttpServer.h"

#include "backend/HttpConnection.h"
#include "backend/JsonValues.h"
#include "backend/RefusedConnections.h"
#include "data/connection/WorkerPool.h"

#include <openssl/ssl.h>

#include <cerrno>
#include <chrono>
#include <csignal>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qv::backend {

// A connection accepted and not yet served.
struct AcceptedConnection {
    int fd = -1;
    std::string peer;
    // The TLS handshake and the first request head must be in by then.
    std::chrono::steady_clock::time_point headDeadline;
};

namespace {

// A client keeps its connection for as many requests as it sends back to
// back; an idle one is closed after a second, as it holds a worker thread
// that other connections may be waiting for.
HttpLimits limitsOf(const ServerSettings& s)
{
    HttpLimits limits;
    limits.idle = std::chrono::seconds(1);
    limits.read = std::chrono::seconds(15);
    limits.write = std::chrono::seconds(30);
    limits.body = s.bodyLimit;
    limits.requestsPerConnection = 100000;
    return limits;
}

int countHandshake(SSL*, int*, void* counter)
{
    static_cast<std::atomic<std::size_t>*>(counter)->fetch_add(1, std::memory_order_relaxed);
    return SSL_CLIENT_HELLO_SUCCESS;
}

std::string addressText(const sockaddr_storage& addr)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&addr)->sin_addr, text, sizeof text);
    else if (addr.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&addr)->sin6_addr, text, sizeof text);
    return text;
}

// The first address of `host` that takes the port; its socket, or -1 with errno set.
int listenOn(const std::string& host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    int failure = 0;
    for (auto* a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        // No SO_REUSEPORT: a second server on a port in use must fail to bind.
        int yes = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) != 0 || ::listen(fd, 128) != 0) {
            failure = errno;
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd < 0)
        errno = failure;
    return fd;
}

int boundPort(int fd)
{
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return -1;
    if (addr.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&addr)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&addr)->sin_port);
}

std::string loadedContext(SSL_CTX* ctx, const TlsFiles& tls, std::atomic<std::size_t>& handshakes)
{
    if (!ctx)
        return "sem contexto TLS";
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_client_hello_cb(ctx, countHandshake, &handshakes);
    SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
    // AES-128-GCM first: as safe for this use and cheaper per byte of a page of rows.
    SSL_CTX_set_ciphersuites(ctx, "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256");
    // A request whose head and body come as separate records is read with one call.
    SSL_CTX_set_read_ahead(ctx, 1);
    bool ok = SSL_CTX_use_certificate_chain_file(ctx, tls.serverCertificate.c_str()) == 1 &&
              SSL_CTX_use_PrivateKey_file(ctx, tls.serverKey.c_str(), SSL_FILETYPE_PEM) == 1 &&
              SSL_CTX_check_private_key(ctx) == 1;
    return ok ? std::string() : "certificado ou chave do servidor inválidos";
}

} // namespace

HttpServer::HttpServer(BackendService& service, const TlsFiles& tls, RequestLog& log)
    : service_(service), log_(log), guard_(service.settings().connectionsPerAddress),
      tls_(SSL_CTX_new(TLS_server_method()), SSL_CTX_free), stopFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    tlsProblem_ = loadedContext(tls_.get(), tls, handshakes_);
}

HttpServer::~HttpServer()
{
    stop();
    if (stopFd_ >= 0)
        ::close(stopFd_);
}

Result<void> HttpServer::start()
{
    const auto& s = service_.settings();
    if (!tlsProblem_.empty())
        return Error{1, tlsProblem_};
    if (stopFd_ < 0)
        return Error{1, "não foi possível preparar o servidor"};
    for (auto kind : kServiceKinds) {
        auto i = static_cast<std::size_t>(kind);
        int wanted = s.ports[i];
        errno = 0;
        listeners_[i] = listenOn(s.host, wanted);
        ports_[i] = listeners_[i] < 0 ? -1 : boundPort(listeners_[i]);
        if (ports_[i] <= 0) {
            bool inUse = errno == EADDRINUSE;
            stop();
            return Error{1, "não foi possível abrir " + s.host + ":" + std::to_string(wanted) +
                                (inUse ? ": a porta já está em uso (outro quorvel-backend?)" : "")};
        }
    }
    for (auto kind : kServiceKinds) {
        auto i = static_cast<std::size_t>(kind);
        pools_[i] = std::make_unique<WorkerPool>(static_cast<unsigned>(std::max(s.threads, 1)));
        acceptors_[i] = std::thread([this, kind] { acceptLoop(kind); });
    }
    return {};
}

void HttpServer::stop()
{
    if (stopping_.exchange(true))
        return;
    std::uint64_t one = 1;
    if (stopFd_ >= 0) {
        [[maybe_unused]] auto written = ::write(stopFd_, &one, sizeof one);
    }
    for (auto& acceptor : acceptors_)
        if (acceptor.joinable())
            acceptor.join();
    for (auto& fd : listeners_) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    // Connections still queued are closed unserved; the pool's destructor
    // waits for those being served.
    for (auto& pool : pools_)
        pool.reset();
}

void HttpServer::acceptLoop(ServiceKind kind)
{
    auto i = static_cast<std::size_t>(kind);
    const auto headTimeout = std::chrono::milliseconds(service_.settings().headTimeoutMs);
    RefusedConnections refused;
    std::vector<pollfd> fds;
    while (true) {
        fds.assign({{listeners_[i], POLLIN, 0}, {stopFd_, POLLIN, 0}});
        refused.watch(fds);
        if (::poll(fds.data(), fds.size(), refused.timeoutMs()) < 0 && errno != EINTR)
            return;
        if (fds[1].revents & POLLIN)
            return;
        refused.settle(fds.data() + 2);
        if (!(fds[0].revents & POLLIN))
            continue;
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        int fd = ::accept4(listeners_[i], reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors: give the workers a moment to close some.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes); // no Nagle stall between replies
        auto peer = addressText(addr);
        if (!guard_.admit(peer)) {
            refused.add(fd); // over the address's share
            continue;
        }
        AcceptedConnection connection{fd, std::move(peer), std::chrono::steady_clock::now() + headTimeout};
        pools_[i]->submit([this, kind, connection] { serve(kind, connection); });
    }
}

void HttpServer::serve(ServiceKind kind, const AcceptedConnection& connection)
{
    ++busy_;
    struct Done {
        std::atomic<std::size_t>& busy;
        ~Done() { --busy; }
    } done{busy_};
    if (stopping_) {
        ::close(connection.fd);
        guard_.release(connection.peer);
        return;
    }
    // A peer gone while its reply is written must not end the process: the
    // write fails with EPIPE instead.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    {
        TlsStream tls(*tls_, connection.fd, stopFd_);
        HttpRoutes routes;
        routes.screen = [this](const HttpRequestHead& head) -> std::optional<HttpAnswer> {
            const auto* length = head.header("Content-Length");
            const auto* authorization = head.header("Authorization");
            auto refused = service_.bodyRefusal(length ? *length : std::string_view(),
                                                head.has("Transfer-Encoding"),
                                                authorization ? *authorization : std::string());
            if (!refused)
                return std::nullopt;
            return HttpAnswer{413, Reply::writeRefusal(413, *refused).body, "application/json; charset=utf-8", {},
                              false};
        };
        routes.answer = [this, kind, &connection](const HttpRequestHead& head, std::string body) {
            return answer(kind, head, std::move(body), connection.peer);
        };
        serveHttpConnection(tls, connection.headDeadline, limitsOf(service_.settings()), routes, stopping_);
    }
    guard_.release(connection.peer);
}

HttpAnswer HttpServer::answer(ServiceKind kind, const HttpRequestHead& head, std::string body,
                              const std::string& peer)
{
    auto started = std::chrono::steady_clock::now();
    const auto* authorization = head.header("Authorization");
    // A HEAD is answered as its GET, without the body.
    ServiceRequest request{kind, head.method == "HEAD" ? std::string("GET") : head.method, head.target,
                           authorization ? *authorization : std::string(), std::move(body), peer};
    Reply reply;
    try {
        reply = service_.handle(request);
    } catch (...) {
        reply = Reply{};
        reply.status = 500;
        reply.body = "{\"error\":\"Falha interna do servidor\"}";
    }
    if (reply.delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
    HttpAnswer answer;
    if (reply.dropConnection) {
        answer.drop = true;
        answer.contentType = "text/plain";
    } else {
        answer.status = reply.status;
        answer.body = std::move(reply.body); // a page of rows is not copied again
        answer.contentType = std::move(reply.contentType);
        if (reply.status == 401)
            answer.extraHeaders = "WWW-Authenticate: Basic realm=\"Quorvel\", charset=\"UTF-8\"\r\n";
    }
    if (log_.writes()) {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
        log_.write(isoDateTime(service_.now()) + " " + serviceKindName(kind) + " " + head.method + " " +
                   RequestLog::maskSecrets(request.target) + " " +
                   (reply.dropConnection ? std::string("drop") : std::to_string(reply.status)) + " " +
                   std::to_string(ms.count()) + "ms " + service_.loginOf(request) + " " + peer +
                   (reply.logNote.empty() ? std::string() : " " + reply.logNote));
    }
    return answer;
}

std::string HttpServer::baseAddress(ServiceKind kind) const
{
    return "https://" + service_.settings().host + ":" + std::to_string(port(kind)) + service_.settings().basePath;
}

} // namespace qv::backend
