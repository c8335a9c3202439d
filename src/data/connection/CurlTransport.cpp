#include "data/connection/CurlTransport.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace qv {

namespace {

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

void initialiseOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

} // namespace

CurlTransport::CurlTransport(TlsOptions options) : options_(std::move(options)) { initialiseOnce(); }

HttpReply CurlTransport::send(const HttpRequest& request) {
    HttpReply reply;
    std::unique_ptr<CURL, EasyDeleter> handle(curl_easy_init());
    if (!handle) {
        reply.transportError = "Falha ao iniciar o cliente HTTP";
        return reply;
    }
    CURL* h = handle.get();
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
    for (const auto& header : request.headers) {
        curl_slist* next = curl_slist_append(headers.get(), header.c_str());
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
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &appendBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply.body);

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
