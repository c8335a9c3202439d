#include "data/connection/CurlTransport.h"

#include <curl/curl.h>

#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace qv {

namespace {

struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Handles kept idle between requests; each keeps its open connections.
constexpr std::size_t kIdleHandles = 8;
// A length announced beyond this is not trusted for one allocation.
constexpr curl_off_t kLargestReservation = 256 * 1024 * 1024;

struct BodyTarget {
    CURL* handle;
    std::string* body;
    bool sized = false;
};

std::size_t appendBodyCurlTransport(char* data, std::size_t size, std::size_t count, void* target) {
    auto* t = static_cast<BodyTarget*>(target);
    if (!t->sized) {
        // Room for the announced length at once: a page of rows is not regrown piece by piece.
        t->sized = true;
        curl_off_t length = -1;
        if (curl_easy_getinfo(t->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length > 0 &&
            length <= kLargestReservation)
            t->body->reserve(static_cast<std::size_t>(length));
    }
    t->body->append(data, size * count);
    return size * count;
}

} // namespace

// Easy handles lent to one request at a time (a handle and its connections
// are never used by two threads at once) and the TLS-session and host-name
// caches they share, guarded by one lock per kind of shared data.
class CurlTransport::Pool {
public:
    Pool() : share_(curl_share_init()) {
        if (!share_)
            return;
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &Pool::lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &Pool::unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
        curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    }
    ~Pool() {
        for (CURL* h : idle_)
            curl_easy_cleanup(h);
        if (share_)
            curl_share_cleanup(share_);
    }
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    CURL* take() {
        {
            std::lock_guard guard(mutex_);
            if (!idle_.empty()) {
                CURL* h = idle_.back(); // the most recent keeps the warmest connection
                idle_.pop_back();
                return h;
            }
        }
        CURL* h = curl_easy_init();
        if (h && share_)
            curl_easy_setopt(h, CURLOPT_SHARE, share_);
        return h;
    }
    void give(CURL* h) {
        // Options point into the finished request; connections and the share stay.
        curl_easy_reset(h);
        {
            std::lock_guard guard(mutex_);
            if (idle_.size() < kIdleHandles) {
                idle_.push_back(h);
                return;
            }
        }
        curl_easy_cleanup(h);
    }

private:
    static std::size_t slot(curl_lock_data data) {
        auto i = static_cast<std::size_t>(data);
        return i < CURL_LOCK_DATA_LAST ? i : 0;
    }
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        static_cast<Pool*>(self)->locks_[slot(data)].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) { static_cast<Pool*>(self)->locks_[slot(data)].unlock(); }

    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks_;
    std::mutex mutex_;
    std::vector<CURL*> idle_;
    CURLSH* share_;
};

CurlTransport::CurlTransport(TlsOptions options) : options_(std::move(options)) {
    initialiseOnce();
    pool_ = std::make_unique<Pool>();
}

CurlTransport::~CurlTransport() = default;

HttpReply CurlTransport::send(const HttpRequest& request) {
    HttpReply reply;
    struct Lease {
        Pool& pool;
        CURL* handle;
        ~Lease() {
            if (handle)
                pool.give(handle);
        }
    } lease{*pool_, pool_->take()};
    if (!lease.handle) {
        reply.transportError = "Falha ao iniciar o cliente HTTP";
        return reply;
    }
    CURL* h = lease.handle;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!options_.caBundle.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, options_.caBundle.c_str());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options_.connectTimeout.count()));
    // A peer silent for the read time-out ends the request; a slow but
    // steady download is left to finish.
    const long readSeconds = std::max<long>(1, static_cast<long>((options_.readTimeout.count() + 999) / 1000));
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, readSeconds);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "Quorvel/0.1");
    if (!request.usuario.empty() || !request.senha.empty()) {
        curl_easy_setopt(h, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(h, CURLOPT_USERNAME, request.usuario.c_str());
        curl_easy_setopt(h, CURLOPT_PASSWORD, request.senha.c_str());
    }
    std::unique_ptr<curl_slist, ListDeleter> headers;
    std::vector<const char*> lines;
    lines.reserve(request.headers.size() + 1);
    bool hasExpect = false;
    for (const auto& header : request.headers) {
        lines.push_back(header.c_str());
        hasExpect = hasExpect || (header.size() >= 7 && curl_strnequal(header.c_str(), "Expect:", 7));
    }
    // A body is sent at once: waiting for "100 Continue" costs a round trip.
    if (!hasExpect)
        lines.push_back("Expect:");
    for (const char* line : lines) {
        curl_slist* next = curl_slist_append(headers.get(), line);
        if (!next) {
            reply.transportError = "Falha ao montar a requisição";
            return reply;
        }
        headers.release();
        headers.reset(next);
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    if (request.method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
        if (request.hasBody || request.method == "POST" || request.method == "PUT") {
            curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body.data());
        }
    }
    BodyTarget target{h, &reply.body};
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &appendBodyCurlTransport);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &target);

    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        reply.body.clear();
        reply.transportError = errorBuffer[0] ? errorBuffer : curl_easy_strerror(code);
        return reply;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    reply.transportOk = true;
    reply.status = static_cast<int>(status);
    return reply;
}

} // namespace qv
