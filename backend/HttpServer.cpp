#include "backend/HttpServer.h"

#include "backend/JsonValues.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <chrono>
#include <cstdio>

#include <sys/socket.h>

namespace qv::backend {
namespace {

// A client keeps its connection for as many requests as it sends back to
// back; an idle one is closed after a second, as it holds a worker thread
// that other connections may be waiting for.
constexpr std::size_t kKeepAliveRequests = 100000;
constexpr time_t kKeepAliveIdleSeconds = 1;

int countHandshake(SSL*, int*, void* counter)
{
    static_cast<std::atomic<std::size_t>*>(counter)->fetch_add(1, std::memory_order_relaxed);
    return SSL_CLIENT_HELLO_SUCCESS;
}

} // namespace

namespace {

// The listening socket, to widen its backlog after binding.
class Listener : public httplib::SSLServer {
public:
    using SSLServer::SSLServer;
    int socket() const { return svr_sock_; }
};

// A refusal sent before the body is read: the connection ends with it.
httplib::Server::HandlerResponse refuseBody(httplib::Response& res, const std::string& message)
{
    res.status = 413;
    res.set_content(Reply::writeRefusal(413, message).body, "application/json; charset=utf-8");
    ConnectionGuard::closeAfterReply(res);
    return httplib::Server::HandlerResponse::Handled;
}

} // namespace

HttpServer::HttpServer(BackendService& service, const TlsFiles& tls, RequestLog& log)
    : service_(service), log_(log),
      guard_({service.settings().threads, service.settings().connectionsPerAddress, service.settings().headTimeoutMs})
{
    const auto& s = service_.settings();
    for (auto kind : kServiceKinds) {
        std::string cert = tls.serverCertificate.string();
        std::string key = tls.serverKey.string();
        auto server = std::make_unique<Listener>([this, cert, key](SSL_CTX& ctx) {
            ConnectionGuard::watch(ctx);
            SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
            SSL_CTX_set_client_hello_cb(&ctx, countHandshake, &handshakes_);
            SSL_CTX_set_options(&ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
            return SSL_CTX_use_certificate_chain_file(&ctx, cert.c_str()) == 1 &&
                   SSL_CTX_use_PrivateKey_file(&ctx, key.c_str(), SSL_FILETYPE_PEM) == 1 &&
                   SSL_CTX_check_private_key(&ctx) == 1;
        });
        server->new_task_queue = [this] { return guard_.newTaskQueue(); };
        server->set_read_timeout(15, 0);
        server->set_write_timeout(30, 0);
        // No SO_REUSEPORT: a second server on a port in use must fail to bind.
        server->set_socket_options([](int fd) {
            int yes = 1;
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        });
        server->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            ConnectionGuard::headArrived();
            auto refused = service_.bodyRefusal(req.get_header_value("Content-Length"),
                                                req.has_header("Transfer-Encoding"),
                                                req.get_header_value("Authorization"));
            return refused ? refuseBody(res, *refused) : httplib::Server::HandlerResponse::Unhandled;
        });
        server->set_keep_alive_max_count(kKeepAliveRequests);
        server->set_keep_alive_timeout(kKeepAliveIdleSeconds);
        server->set_tcp_nodelay(true); // no Nagle stall between headers and body
        server->set_payload_max_length(s.bodyLimit);

        auto handler = [this, kind](const httplib::Request& req, httplib::Response& res) {
            auto started = std::chrono::steady_clock::now();
            ServiceRequest request{kind, req.method, req.target, req.get_header_value("Authorization"), req.body,
                                   req.remote_addr};
            Reply reply = service_.handle(request);
            if (reply.delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(reply.delayMs));
            if (reply.dropConnection) {
                res.set_content_provider(
                    64, "text/plain", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            } else {
                res.status = reply.status;
                res.body = std::move(reply.body); // a page of rows is not copied again
                res.set_header("Content-Type", reply.contentType);
                if (reply.status == 401)
                    res.set_header("WWW-Authenticate", "Basic realm=\"Quorvel\", charset=\"UTF-8\"");
            }
            if (!log_.writes())
                return;
            auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
            log_.write(isoDateTime(service_.now()) + " " + serviceKindName(kind) + " " + req.method + " " +
                       RequestLog::maskSecrets(req.target) + " " +
                       (reply.dropConnection ? std::string("drop") : std::to_string(reply.status)) + " " +
                       std::to_string(ms.count()) + "ms " + service_.loginOf(request) + " " + req.remote_addr +
                       (reply.logNote.empty() ? std::string() : " " + reply.logNote));
        };
        const char* any = "(.*)";
        server->Get(any, handler);
        server->Put(any, handler);
        server->Post(any, handler);
        server->Delete(any, handler);
        server->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
            res.status = 500;
            res.set_content("{\"error\":\"Falha interna do servidor\"}", "application/json; charset=utf-8");
        });
        servers_[static_cast<std::size_t>(kind)] = std::move(server);
    }
}

HttpServer::~HttpServer() { stop(); }

Result<void> HttpServer::start()
{
    const auto& s = service_.settings();
    for (std::size_t i = 0; i < servers_.size(); ++i) {
        auto& server = *servers_[i];
        if (!server.is_valid())
            return Error{1, "certificado ou chave do servidor inválidos"};
        int wanted = s.ports[i];
        errno = 0;
        int port = wanted == 0 ? server.bind_to_any_port(s.host) : (server.bind_to_port(s.host, wanted) ? wanted : -1);
        if (port <= 0) {
            bool inUse = errno == EADDRINUSE;
            stop();
            return Error{1, "não foi possível abrir " + s.host + ":" + std::to_string(wanted) +
                                (inUse ? ": a porta já está em uso (outro quorvel-backend?)" : "")};
        }
        ::listen(static_cast<Listener&>(server).socket(), 128); // the library's backlog of 5 is too short
        ports_[i] = port;
        threads_[i] = std::thread([&server] { server.listen_after_bind(); });
        // stop() only reaches a server whose accept loop has begun.
        for (int waited = 0; !server.is_running() && waited < 5000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
}

void HttpServer::stop()
{
    for (auto& server : servers_)
        if (server)
            server->stop();
    for (auto& t : threads_)
        if (t.joinable())
            t.join();
}

std::string HttpServer::baseAddress(ServiceKind kind) const
{
    return "https://" + service_.settings().host + ":" + std::to_string(port(kind)) + service_.settings().basePath;
}

} // namespace qv::backend
