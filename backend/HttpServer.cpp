#include "backend/HttpServer.h"

#include "backend/ConnectionGuard.h"
#include "backend/HttpRequestReader.h"
#include "backend/JsonValues.h"
#include "data/connection/WorkerPool.h"

// Boost 1.74's Asio needs <utility> first under C++20 with GCC 12.
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/http/write.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>

#include <openssl/ssl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace qv::backend {
namespace {

namespace net = boost::asio;
namespace ssl = boost::asio::ssl;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::size_t kReadPiece = 16 * 1024;
// A head and a read piece: a head that does not fit is over its limit anyway.
constexpr std::size_t kInputBuffer = 64 * 1024 + 2 * kReadPiece;
// After a connection is ended on our side, what the client still sends is
// read and dropped for a moment, so that it reads our answer, not a reset.
constexpr auto kLinger = std::chrono::seconds(1);
constexpr std::size_t kLingerBytes = 1024 * 1024;
// Bodies kept out of memory while they arrive come back into memory to be
// answered; together they hold at most this much at once.
constexpr std::size_t kLargeBodyMemory = 64 * 1024 * 1024;
// Answers longer than one TLS record are written corked.
constexpr std::size_t kCorkFrom = 16 * 1024;

struct HttpAnswer {
    int status = 200;
    std::string body;
    std::string contentType;
    bool authenticate = false; // ask for basic authentication (401)
    // A head that promises a body, then the connection ends: the client sees
    // a broken reply and does not take it for a connection closed while idle.
    bool drop = false;
};

std::string addressText(const net::ip::address& address)
{
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return net::ip::make_address_v4(net::ip::v4_mapped, address.to_v6()).to_string();
    return address.to_string();
}

int countHandshake(SSL*, int*, void* counter)
{
    static_cast<std::atomic<std::size_t>*>(counter)->fetch_add(1, std::memory_order_relaxed);
    return SSL_CLIENT_HELLO_SUCCESS;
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
    // An idle connection gives its record buffers back.
    SSL_CTX_set_mode(ctx, SSL_MODE_RELEASE_BUFFERS);
    bool ok = SSL_CTX_use_certificate_chain_file(ctx, tls.serverCertificate.c_str()) == 1 &&
              SSL_CTX_use_PrivateKey_file(ctx, tls.serverKey.c_str(), SSL_FILETYPE_PEM) == 1 &&
              SSL_CTX_check_private_key(ctx) == 1;
    return ok ? std::string() : "certificado ou chave do servidor inválidos";
}

// Memory of large bodies shared by the requests being answered: a request
// waits (without a thread) until its share is free.
class BodyBudget {
public:
    explicit BodyBudget(std::size_t total) : total_(total), free_(total) {}
    std::size_t share(std::size_t bytes) const { return std::min(bytes, total_); }
    void acquire(std::size_t share, std::function<void()> granted)
    {
        {
            std::lock_guard lock(mutex_);
            if (!waiting_.empty() || free_ < share) {
                waiting_.emplace_back(share, std::move(granted));
                return;
            }
            free_ -= share;
        }
        granted();
    }
    void release(std::size_t share)
    {
        std::vector<std::function<void()>> run;
        {
            std::lock_guard lock(mutex_);
            free_ += share;
            while (!waiting_.empty() && free_ >= waiting_.front().first) {
                free_ -= waiting_.front().first;
                run.push_back(std::move(waiting_.front().second));
                waiting_.pop_front();
            }
        }
        for (auto& f : run)
            f();
    }

private:
    std::size_t total_;
    std::mutex mutex_;
    std::size_t free_;
    std::deque<std::pair<std::size_t, std::function<void()>>> waiting_;
};

class Connection;

} // namespace

class HttpServer::Impl {
public:
    Impl(BackendService& service, const TlsFiles& files, RequestLog& log)
        : service(service), log(log), guard(service.settings().connectionsPerAddress), budget(kLargeBodyMemory)
    {
        tlsProblem = loadedContext(tls.native_handle(), files, handshakes);
        const auto& s = service.settings();
        limits.body = s.bodyLimit;
        limits.spoolFolder = s.dataFolder.empty() ? std::filesystem::path() : s.dataFolder / "temp";
        for (unsigned i = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 4u); i > 0; --i)
            ios.push_back(std::make_unique<Io>());
    }

    Result<void> start();
    void stop();
    void accept(std::size_t i);
    void onAccept(std::size_t i, beast::error_code ec, tcp::socket socket);
    HttpAnswer answer(const ServiceRequest& request, const std::string& method);
    void forget(Connection* connection, const std::string& peer);

    // Declared before the I/O context: connections still queued in it when
    // it goes are destroyed with it and reach these.
    BackendService& service;
    RequestLog& log;
    ConnectionGuard guard;
    std::mutex mutex;
    std::condition_variable ended;
    std::unordered_map<Connection*, std::weak_ptr<Connection>> live;
    ssl::context tls{ssl::context::tls_server};
    std::string tlsProblem; // why the certificate or key cannot serve, if so
    HttpReadLimits limits;
    BodyBudget budget;
    std::atomic<bool> stopping{false};
    bool started = false;
    std::atomic<std::size_t> handshakes{0};
    std::atomic<std::size_t> busy{0};
    std::array<int, 4> ports{-1, -1, -1, -1};

    // A few I/O threads, each with a context of its own: a connection lives
    // on one of them from its accept to its end, so its reads, writes and
    // timers run on that thread without locks or hand-offs. A whole request
    // goes to a worker of its service and its answer comes back.
    struct Io {
        net::io_context ioc{1};
        std::optional<net::executor_work_guard<net::io_context::executor_type>> work;
        std::thread thread;
    };
    std::vector<std::unique_ptr<Io>> ios;
    std::atomic<std::size_t> nextIo{0};
    std::array<std::unique_ptr<tcp::acceptor>, 4> acceptors;
    // Each service's own workers, whole requests in the order they came; a
    // request wakes one idle worker, and idle ones sleep without spinning.
    std::array<std::unique_ptr<WorkerPool>, 4> pools;
};

namespace {

// One client's connection: its requests one after another, each read as it
// arrives and answered by a worker of its service. Runs on a strand of its own.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(HttpServer::Impl& server, ServiceKind kind, tcp::socket socket, std::string peer)
        : server_(server), kind_(kind), timer_(socket.get_executor()), stream_(std::move(socket), server.tls),
          peer_(std::move(peer)), in_(kInputBuffer)
    {
    }
    ~Connection() { server_.forget(this, peer_); }

    void start(Clock::time_point headDeadline)
    {
        headDeadline_ = headDeadline;
        expiresAt(headDeadline);
        stream_.async_handshake(ssl::stream_base::server,
                                [self = shared_from_this()](beast::error_code ec) { self->handshaken(ec); });
    }

    // At the server's stop: a connection between answers ends now.
    void stop()
    {
        net::post(stream_.get_executor(), [self = shared_from_this()] {
            if (!self->busy_)
                self->closeNow();
        });
    }

private:
    const ServerSettings& settings() const { return server_.service.settings(); }

    void handshaken(beast::error_code ec)
    {
        if (ec)
            return closeNow();
        nextRequest(true);
    }

    void nextRequest(bool first)
    {
        first_ = first;
        reader_.emplace(server_.limits);
        if (in_.size() == 0 && in_.capacity() > 2 * kReadPiece)
            in_.shrink_to_fit(); // an idle connection keeps little
        parse();
    }

    void parse()
    {
        while (true) {
            auto state = reader_->state();
            if (state == HttpRequestReader::State::Head || state == HttpRequestReader::State::Body) {
                bool wasStarted = reader_->started();
                auto data = in_.data();
                auto used = reader_->feed({static_cast<const char*>(data.data()), data.size()});
                in_.consume(used);
                if (!wasStarted && reader_->started())
                    requestStart_ = Clock::now();
                state = reader_->state();
                if (state == HttpRequestReader::State::Head || state == HttpRequestReader::State::Body) {
                    if (used > 0 && in_.size() > 0)
                        continue;
                    return read();
                }
            }
            switch (state) {
            case HttpRequestReader::State::HeadDone:
                if (!judgeHead())
                    return;
                continue;
            case HttpRequestReader::State::Done:
                return dispatch();
            case HttpRequestReader::State::Refused:
                return refuse(HttpAnswer{reader_->refusal(), {}, {}, false, false});
            default:
                return read();
            }
        }
    }

    // The latest moment the bytes being waited for may come.
    Clock::time_point waitDeadline() const
    {
        const auto& s = settings();
        auto now = Clock::now();
        auto wait = now + milliseconds(s.readWaitMs);
        if (first_ && reader_->state() == HttpRequestReader::State::Head)
            return headDeadline_; // the handshake and the first head, counted from the accept
        if (!reader_->started())
            return now + milliseconds(s.idleTimeoutMs);
        if (reader_->state() == HttpRequestReader::State::Head)
            return std::min(wait, requestStart_ + milliseconds(s.headTimeoutMs));
        // The whole request has its deadline, and the body must keep a
        // minimum pace: a client dripping bytes is dropped.
        auto whole = requestStart_ + milliseconds(s.requestTimeoutMs);
        auto rate = s.minBodyBytesPerSecond > 0
                        ? bodyStart_ + milliseconds(s.readWaitMs) +
                              milliseconds(reader_->bodyBytes() * 1000 / std::uint64_t(s.minBodyBytesPerSecond))
                        : whole;
        return std::min({wait, whole, rate});
    }

    void read()
    {
        if (server_.stopping && !reader_->started())
            return closeNow();
        if (in_.max_size() - in_.size() < kReadPiece) // a chunk line that never ends
            return refuse(HttpAnswer{400, {}, {}, false, false});
        expiresAt(waitDeadline());
        stream_.async_read_some(in_.prepare(kReadPiece),
                                [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                                    self->in_.commit(n);
                                    if (ec) // gone, or too slow: dropped
                                        return self->closeNow();
                                    self->parse();
                                });
    }

    // Before the body: refused, or told to send it.
    bool judgeHead()
    {
        if (auto refused = bodyRefusal(server_.service, *reader_)) {
            refuse(HttpAnswer{413, Reply::writeRefusal(413, *refused).body, "application/json; charset=utf-8", false,
                              false});
            return false;
        }
        reader_->readBody();
        bodyStart_ = Clock::now();
        if (reader_->state() != HttpRequestReader::State::Body || !reader_->expectsContinue())
            return true;
        static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        busy_ = true;
        expiresAt(Clock::now() + milliseconds(settings().writeWaitMs));
        net::async_write(stream_, net::buffer(kContinue), [self = shared_from_this()](beast::error_code ec, std::size_t) {
            self->busy_ = false;
            if (ec)
                return self->closeNow();
            self->bodyStart_ = Clock::now();
            self->parse();
        });
        return false;
    }

    void dispatch()
    {
        busy_ = true;
        deadline_ = Clock::time_point::max(); // a request being answered is not timed here
        headOnly_ = reader_->method() == "HEAD";
        close_ = !reader_->keepAlive();
        auto request = std::make_shared<ServiceRequest>(serviceRequest(*reader_, kind_, {}, peer_));
        auto method = reader_->method();
        auto size = static_cast<std::size_t>(reader_->bodyBytes());
        auto share = size > server_.limits.bodyInMemory ? server_.budget.share(size) : 0;
        auto run = [self = shared_from_this(), request, method, share] {
            auto& server = self->server_;
            ++server.busy;
            HttpAnswer answer;
            if (auto body = self->reader_->takeBody()) {
                request->body = std::move(*body);
                answer = server.answer(*request, method);
            } else {
                answer = HttpAnswer{500, "{\"error\":\"Falha interna do servidor\"}", "application/json; charset=utf-8",
                                    false, false};
            }
            request->body = std::string(); // given back before the answer is written
            if (share > 0) {
                server.budget.release(share);
                ::malloc_trim(0);
            }
            --server.busy;
            net::post(self->stream_.get_executor(),
                      [self, answer = std::move(answer)]() mutable { self->write(std::move(answer)); });
        };
        auto* pool = server_.pools[static_cast<std::size_t>(kind_)].get();
        if (share > 0)
            server_.budget.acquire(share, [pool, run] { pool->submit(run); });
        else
            pool->submit(run);
    }

    // An answer after which the client's bytes are not read as requests.
    void refuse(HttpAnswer answer)
    {
        headOnly_ = reader_->method() == "HEAD";
        close_ = true;
        write(std::move(answer));
    }

    void write(HttpAnswer answer)
    {
        busy_ = true;
        bool close = close_ || server_.stopping;
        auto& res = response_.emplace();
        res.version(11);
        res.result(static_cast<unsigned>(answer.status));
        if (!answer.contentType.empty())
            res.set(http::field::content_type, answer.contentType);
        auto length = answer.body.size();
        if (answer.drop) {
            res.content_length(64);
        } else {
            res.content_length(length);
            if (!headOnly_)
                res.body() = std::move(answer.body); // a page of rows is not copied again
        }
        if (answer.authenticate)
            res.set(http::field::www_authenticate, "Basic realm=\"Quorvel\", charset=\"UTF-8\"");
        if (!answer.drop && close)
            res.keep_alive(false);
        const auto& s = settings();
        auto patience = milliseconds(s.writeWaitMs) +
                        milliseconds(s.minBodyBytesPerSecond > 0 ? length * 1000 / std::size_t(s.minBodyBytesPerSecond) : 0);
        expiresAt(Clock::now() + patience);
        // An answer of several TLS records leaves in full segments: the client
        // is woken a few times per page of rows, not once per record.
        const bool corked = !headOnly_ && !answer.drop && length > kCorkFrom;
        if (corked)
            cork(true);
        http::async_write(stream_, res,
                          [self = shared_from_this(), close, drop = answer.drop, corked](beast::error_code ec, std::size_t) {
                              self->response_.reset();
                              self->busy_ = false;
                              if (corked)
                                  self->cork(false); // the rest goes now
                              if (ec || drop)
                                  return self->closeNow();
                              if (close || self->server_.stopping)
                                  return self->shutdown();
                              self->nextRequest(false);
                          });
    }

    void cork(bool on)
    {
        int value = on ? 1 : 0;
        ::setsockopt(stream_.next_layer().native_handle(), IPPROTO_TCP, TCP_CORK, &value, sizeof value);
    }

    // The TLS close alert, then what the client still sends is dropped until
    // it closes too (or the moment passes).
    void shutdown()
    {
        busy_ = true;
        expiresAt(Clock::now() + kLinger);
        stream_.async_shutdown([self = shared_from_this()](beast::error_code) { self->linger(); });
    }

    void linger()
    {
        auto& socket = stream_.next_layer();
        if (!socket.is_open())
            return closeNow();
        beast::error_code ignored;
        socket.shutdown(tcp::socket::shutdown_send, ignored);
        if (!scratch_)
            scratch_ = std::make_unique<std::array<char, 4096>>();
        stream_.next_layer().async_read_some(
            net::buffer(*scratch_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                self->drained_ += n;
                if (ec || self->drained_ > kLingerBytes)
                    return self->closeNow();
                self->linger();
            });
    }

    void closeNow()
    {
        beast::error_code ignored;
        stream_.next_layer().close(ignored);
        timer_.cancel(); // the timer's wait no longer keeps the connection
    }

    // The moment the current wait (or write) ends the connection. One timer
    // is kept per connection and moved only when the moment comes earlier:
    // a later one is checked when the timer goes off. Arming a timer for
    // every read and write of every record cost more than the record itself.
    void expiresAt(Clock::time_point deadline)
    {
        deadline_ = deadline;
        if (timerArmed_ && timerAt_ <= deadline)
            return;
        timerArmed_ = true;
        timerAt_ = deadline;
        timer_.expires_at(deadline); // a wait for a later moment ends as aborted
        timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (ec == net::error::operation_aborted)
                return;
            self->timerArmed_ = false;
            if (!self->stream_.next_layer().is_open())
                return;
            if (Clock::now() >= self->deadline_)
                return self->closeNow(); // the read or write under way fails and ends it
            self->expiresAt(self->deadline_);
        });
    }

    HttpServer::Impl& server_;
    ServiceKind kind_;
    net::steady_timer timer_;
    Clock::time_point deadline_;
    Clock::time_point timerAt_;
    bool timerArmed_ = false;
    beast::ssl_stream<tcp::socket> stream_;
    std::string peer_;
    beast::flat_buffer in_;
    std::optional<HttpRequestReader> reader_;
    std::optional<http::response<http::string_body>> response_;
    std::unique_ptr<std::array<char, 4096>> scratch_;
    std::size_t drained_ = 0;
    Clock::time_point headDeadline_;
    Clock::time_point requestStart_;
    Clock::time_point bodyStart_;
    bool first_ = true;
    bool busy_ = false; // a request being answered or an answer being written
    bool headOnly_ = false;
    bool close_ = false;
};

// A connection over its address's share: our side stops writing at once and
// what the client still sends is read and dropped until it closes too (or a
// second passes), so it sees an orderly end, not a reset in its handshake.
class TurnedAway : public std::enable_shared_from_this<TurnedAway> {
public:
    explicit TurnedAway(tcp::socket socket) : stream_(std::move(socket)) {}
    void start()
    {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.expires_after(kLinger);
        read();
    }

private:
    void read()
    {
        stream_.async_read_some(net::buffer(scratch_), [self = shared_from_this()](beast::error_code ec, std::size_t n) {
            self->drained_ += n;
            if (ec || self->drained_ > kLingerBytes) {
                beast::error_code ignored;
                self->stream_.socket().close(ignored);
                return;
            }
            self->read();
        });
    }

    beast::tcp_stream stream_;
    std::array<char, 2048> scratch_{};
    std::size_t drained_ = 0;
};

} // namespace

Result<void> HttpServer::Impl::start()
{
    const auto& s = service.settings();
    if (!tlsProblem.empty())
        return Error{1, tlsProblem};
    if (!limits.spoolFolder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(limits.spoolFolder, ec);
        std::filesystem::permissions(limits.spoolFolder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace, ec);
    }
    // Large buffers (bodies coming back from their spool files, the parsed
    // documents) are mapped on their own and given back when freed, instead
    // of staying in the heap of the worker that used them last.
    static std::once_flag tuned;
    // The heap itself is trimmed no more eagerly than glibc's own adaptive
    // setting would: pages of rows are built and freed all the time.
    std::call_once(tuned, [] {
        ::mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
        ::mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    });

    for (auto kind : kServiceKinds) {
        auto i = static_cast<std::size_t>(kind);
        int wanted = s.ports[i];
        beast::error_code ec;
        auto& io = *ios[i % ios.size()];
        tcp::resolver resolver(io.ioc);
        auto found = resolver.resolve(s.host, std::to_string(wanted), tcp::resolver::passive, ec);
        bool inUse = false;
        if (!ec)
            for (const auto& entry : found) {
                auto acceptor = std::make_unique<tcp::acceptor>(io.ioc);
                beast::error_code failed;
                acceptor->open(entry.endpoint().protocol(), failed);
                // No SO_REUSEPORT: a second server on a port in use must fail to bind.
                if (!failed)
                    acceptor->set_option(net::socket_base::reuse_address(true), failed);
                if (!failed)
                    acceptor->bind(entry.endpoint(), failed);
                // The system's longest queue: a burst of stations connecting at
                // once (the shop opening) must not lose SYNs, each of which
                // costs its client a second or more before it tries again.
                if (!failed)
                    acceptor->listen(net::socket_base::max_listen_connections, failed);
                if (failed) {
                    inUse = inUse || failed == net::error::address_in_use;
                    continue;
                }
                ports[i] = acceptor->local_endpoint().port();
                acceptors[i] = std::move(acceptor);
                break;
            }
        if (!acceptors[i]) {
            stop();
            return Error{1, "não foi possível abrir " + s.host + ":" + std::to_string(wanted) +
                                (inUse ? ": a porta já está em uso (outro quorvel-backend?)" : "")};
        }
    }
    started = true;
    for (auto kind : kServiceKinds)
        pools[static_cast<std::size_t>(kind)] = std::make_unique<WorkerPool>(static_cast<unsigned>(std::max(s.threads, 1)));
    for (auto& io : ios) {
        io->work.emplace(net::make_work_guard(io->ioc));
        io->thread = std::thread([&io = *io] { io.ioc.run(); });
    }
    for (std::size_t i = 0; i < acceptors.size(); ++i)
        net::post(acceptors[i]->get_executor(), [this, i] { accept(i); });
    return {};
}

void HttpServer::Impl::accept(std::size_t i)
{
    auto& io = *ios[nextIo++ % ios.size()];
    acceptors[i]->async_accept(io.ioc, [this, i](beast::error_code ec, tcp::socket socket) {
        onAccept(i, ec, std::move(socket));
    });
}

void HttpServer::Impl::onAccept(std::size_t i, beast::error_code ec, tcp::socket socket)
{
    auto& acceptor = *acceptors[i];
    if (stopping || ec == net::error::operation_aborted || !acceptor.is_open())
        return;
    if (ec) {
        // Out of descriptors: give the connections a moment to close some.
        auto pause = std::make_shared<net::steady_timer>(acceptor.get_executor(), milliseconds(10));
        pause->async_wait([this, i, pause](beast::error_code) {
            if (!stopping)
                accept(i);
        });
        return;
    }
    beast::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored); // no Nagle stall between replies
    auto endpoint = socket.remote_endpoint(ignored);
    auto peer = addressText(endpoint.address());
    // The socket belongs to the thread it was accepted for: it starts there.
    auto executor = socket.get_executor();
    if (!guard.admit(peer)) {
        net::post(executor, [turned = std::make_shared<TurnedAway>(std::move(socket))] { turned->start(); });
    } else {
        auto connection =
            std::make_shared<Connection>(*this, kServiceKinds[i], std::move(socket), std::move(peer));
        {
            std::lock_guard lock(mutex);
            live.emplace(connection.get(), connection);
        }
        net::post(executor, [connection, deadline = Clock::now() + milliseconds(service.settings().headTimeoutMs)] {
            connection->start(deadline);
        });
    }
    accept(i);
}

void HttpServer::Impl::forget(Connection* connection, const std::string& peer)
{
    guard.release(peer);
    std::lock_guard lock(mutex);
    live.erase(connection);
    if (live.empty())
        ended.notify_all();
}

void HttpServer::Impl::stop()
{
    if (stopping.exchange(true))
        return;
    for (auto& acceptor : acceptors)
        if (acceptor)
            net::post(acceptor->get_executor(), [&acceptor] {
                beast::error_code ignored;
                acceptor->close(ignored);
            });
    if (started) {
        std::vector<std::shared_ptr<Connection>> open;
        {
            std::lock_guard lock(mutex);
            for (auto& [key, weak] : live)
                if (auto c = weak.lock())
                    open.push_back(std::move(c));
        }
        for (auto& c : open)
            c->stop();
        open.clear();
        // Requests being answered finish and their answers are written.
        std::unique_lock lock(mutex);
        ended.wait_for(lock, milliseconds(service.settings().writeWaitMs) + std::chrono::seconds(5),
                       [this] { return live.empty(); });
    }
    for (auto& pool : pools)
        pool.reset();
    for (auto& io : ios) {
        io->work.reset();
        io->ioc.stop();
        if (io->thread.joinable())
            io->thread.join();
    }
    for (auto& acceptor : acceptors)
        acceptor.reset(); // the ports are free again when stop() returns
}

HttpAnswer HttpServer::Impl::answer(const ServiceRequest& request, const std::string& method)
{
    auto started = Clock::now();
    Reply reply;
    try {
        reply = service.handle(request);
    } catch (...) {
        reply = Reply{};
        reply.status = 500;
        reply.body = "{\"error\":\"Falha interna do servidor\"}";
    }
    if (reply.delayMs > 0)
        std::this_thread::sleep_for(milliseconds(reply.delayMs));
    HttpAnswer answer;
    if (reply.dropConnection) {
        answer.drop = true;
        answer.contentType = "text/plain";
    } else {
        answer.status = reply.status;
        answer.body = std::move(reply.body);
        answer.contentType = std::move(reply.contentType);
        answer.authenticate = reply.status == 401;
    }
    if (log.writes()) {
        auto ms = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
        log.write(isoDateTime(service.now()) + " " + serviceKindName(request.kind) + " " + method + " " +
                  RequestLog::maskSecrets(request.target) + " " +
                  (reply.dropConnection ? std::string("drop") : std::to_string(reply.status)) + " " +
                  std::to_string(ms.count()) + "ms " + service.loginOf(request) + " " + request.remoteAddress +
                  (reply.logNote.empty() ? std::string() : " " + reply.logNote));
    }
    return answer;
}

HttpServer::HttpServer(BackendService& service, const TlsFiles& tls, RequestLog& log)
    : impl_(std::make_unique<Impl>(service, tls, log))
{
}

HttpServer::~HttpServer() { stop(); }

Result<void> HttpServer::start() { return impl_->start(); }

void HttpServer::stop() { impl_->stop(); }

int HttpServer::port(ServiceKind kind) const { return impl_->ports[static_cast<std::size_t>(kind)]; }

std::string HttpServer::baseAddress(ServiceKind kind) const
{
    const auto& s = impl_->service.settings();
    return "https://" + s.host + ":" + std::to_string(port(kind)) + s.basePath;
}

std::size_t HttpServer::tlsHandshakes() const { return impl_->handshakes.load(std::memory_order_relaxed); }

std::size_t HttpServer::busyWorkers() const { return impl_->busy.load(std::memory_order_relaxed); }

} // namespace qv::backend
