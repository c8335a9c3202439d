/*
 * Reads one request by passing arriving bytes to Beast's parser, with stricter checks before and
 * after it. The path is a state machine: feed() takes the head and headRead() judges it, then
 * reading pauses until the caller calls readBody(), after which feed() takes the body until Done.
 * Body bytes go through SpoolBody into a Spool, which moves from memory to a file when it outgrows
 * its bound. A failure on the way goes through refuse(), which ends the reading for good. One
 * reader serves one request, and bytes it did not take stay with the caller.
 */
#include "backend/HttpRequestReader.h"

#include "platform/Text.h"

// Boost 1.74's Asio needs <utility> first under C++20 with GCC 12.
#include <utility>

#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/parser.hpp>

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace qv::backend {
namespace {

namespace beast = boost::beast;
namespace http = boost::beast::http;

// One write() may take only part of the data or be interrupted by a signal, so it goes on from
// where the last call stopped.
bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        auto n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// An unnamed file that only this process can reach: made 0600 and unlinked at once.
int openSpool(const std::filesystem::path& folder)
{
    std::error_code ec;
    auto base = folder.empty() ? std::filesystem::temp_directory_path(ec) : folder;
    std::string name = (base / "corpo-XXXXXX").string();
    // mkostemp writes the chosen name over the X's in place, so unlink sees the real one. After
    // the unlink, the storage lasts until the descriptor is closed.
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.c_str());
    return fd;
}

// A request body: in memory up to a bound, the rest in a spool file.
struct Spool {
    std::string memory;
    // -1 while the body is in memory; once open, it holds the whole body and `memory` is empty.
    int fd = -1;
    std::uint64_t size = 0;
    // Not owned; it must be set before the first byte arrives, as append() and the reader's init()
    // use it unchecked.
    const HttpReadLimits* limits = nullptr;

    Spool() = default;
    // The source is left with -1, so exactly one Spool closes the descriptor.
    Spool(Spool&& other) noexcept
        : memory(std::move(other.memory)), fd(std::exchange(other.fd, -1)), size(other.size), limits(other.limits)
    {
    }
    Spool& operator=(Spool&& other) noexcept
    {
        if (this != &other) {
            close();
            memory = std::move(other.memory);
            fd = std::exchange(other.fd, -1);
            size = other.size;
            limits = other.limits;
        }
        return *this;
    }
    ~Spool() { close(); }
    void close()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }

    // With a bound of 10, pieces of 6 and 5 bytes make 11: the file is opened, the 6 stored bytes
    // are written first and then the 5. Later pieces go straight to the file however small they
    // are, which keeps the order.
    bool append(const char* data, std::size_t n)
    {
        size += n;
        if (fd < 0 && memory.size() + n <= limits->bodyInMemory) {
            memory.append(data, n);
            return true;
        }
        if (fd < 0) {
            fd = openSpool(limits->spoolFolder);
            if (fd < 0 || !writeAll(fd, memory.data(), memory.size()))
                return false;
            std::string().swap(memory); // the memory goes back now
        }
        return writeAll(fd, data, n);
    }

    // Empties the Spool, so it gives the body once. An empty body is an empty string; nullopt
    // means that the file gave back fewer bytes than were counted.
    std::optional<std::string> take()
    {
        if (fd < 0)
            return std::move(memory);
        std::string whole(size, '\0');
        std::size_t at = 0;
        while (at < whole.size()) {
            // pread takes its own offset, since the file's position stands at the end after the
            // writes.
            auto n = ::pread(fd, whole.data() + at, whole.size() - at, static_cast<off_t>(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
        }
        close();
        if (at != whole.size())
            return std::nullopt;
        return whole;
    }
};

// Beast's body type for a Spool.
struct SpoolBody {
    using value_type = Spool;

    class reader {
    public:
        template <bool isRequest, class Fields>
        reader(http::header<isRequest, Fields>&, value_type& body) : body_(body)
        {
        }
        void init(const boost::optional<std::uint64_t>& length, beast::error_code& ec)
        {
            ec = {};
            // The client's stated length is only a hint here: the reservation stops at the memory
            // bound, so a huge Content-Length costs no more than that.
            if (length)
                body_.memory.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*length, body_.limits->bodyInMemory)));
        }
        template <class ConstBufferSequence>
        std::size_t put(const ConstBufferSequence& buffers, beast::error_code& ec)
        {
            ec = {};
            std::size_t used = 0;
            for (auto piece : beast::buffers_range_ref(buffers)) {
                if (!body_.append(static_cast<const char*>(piece.data()), piece.size())) {
                    // feed() knows this code and answers it with 500, apart from the client's own
                    // errors.
                    ec = boost::system::errc::make_error_code(boost::system::errc::io_error);
                    return used;
                }
                used += piece.size();
            }
            return used;
        }
        void finish(beast::error_code& ec) { ec = {}; }

    private:
        value_type& body_;
    };
};

// The codings of a Transfer-Encoding list, empty elements left out.
std::vector<std::string> codings(std::string_view list)
{
    std::vector<std::string> out;
    for (const auto& piece : text::split(list, ","))
        if (auto word = text::trimmedView(piece); !word.empty())
            out.emplace_back(word);
    return out;
}

} // namespace

struct HttpRequestReader::Parser {
    http::request_parser<SpoolBody> parser;
};

HttpRequestReader::HttpRequestReader(const HttpReadLimits& limits) : limits_(limits), parser_(std::make_unique<Parser>())
{
    auto& p = parser_->parser;
    p.header_limit(static_cast<std::uint32_t>(limits_.head));
    // The size is judged with the head, before a byte of the body.
    p.body_limit(std::numeric_limits<std::uint64_t>::max());
    // Points at the reader's own copy, which is declared before parser_ and so outlives it. The
    // reader cannot be copied, so the pointer stays good.
    p.get().body().limits = &limits_;
}

HttpRequestReader::~HttpRequestReader() = default;

void HttpRequestReader::refuse(int status)
{
    state_ = State::Refused;
    refusal_ = status;
    keepAlive_ = false;
}

std::size_t HttpRequestReader::feed(std::string_view data)
{
    std::size_t used = 0;
    if (state_ == State::Head && !started_) {
        // Blank lines before a request are skipped: a client may end a body with one.
        while (used < data.size() && (data[used] == '\r' || data[used] == '\n'))
            ++used;
        data.remove_prefix(used);
        if (data.empty())
            return used;
        started_ = true;
    }
    // Until Beast takes the request line, the caller passes the same bytes again with more added,
    // so `data` still begins at that line. Later calls start further into the head, where this
    // length check would measure the wrong line.
    if (state_ == State::Head && !lineTaken_) {
        auto newline = data.find('\n');
        // Length without its line end: "GET / HTTP/1.1\r\n" has its newline at 15 and a length of
        // 14. With no newline yet, all the bytes count, so an endless line is refused early.
        auto line = newline == std::string_view::npos ? data.size()
                    : newline > 0 && data[newline - 1] == '\r' ? newline - 1
                                                                : newline;
        if (line > limits_.requestLine) {
            refuse(414);
            return used;
        }
        // Lines of a head end in CRLF; a bare LF is refused at once (Beast
        // would wait for an end that never comes when the head arrives in pieces).
        auto head = data.substr(0, data.find("\r\n\r\n"));
        for (auto at = head.find('\n'); at != std::string_view::npos; at = head.find('\n', at + 1))
            if (at == 0 || head[at - 1] != '\r') {
                refuse(400);
                return used;
            }
    }
    // Nothing is taken while the caller judges the head, nor after the end, so the bytes of a
    // following request are left over.
    if (state_ != State::Head && state_ != State::Body)
        return used;
    beast::error_code ec;
    auto& p = parser_->parser;
    auto taken = p.put(boost::asio::buffer(data.data(), data.size()), ec);
    used += taken;
    // Beast's way of saying that the data ended too soon, which is normal for a request in pieces.
    if (ec == http::error::need_more)
        ec = {};
    if (ec) {
        refuse(ec == http::error::header_limit          ? 431
               : ec == http::error::body_limit          ? 413
               : ec == boost::system::errc::io_error ? 500
                                                        : 400);
        return used;
    }
    // Beast may take the request line before the rest of the head is in.
    if (state_ == State::Head && taken > 0)
        lineTaken_ = true;
    // Beast is not eager yet, so it stops at the end of the head and no body byte is stored before
    // readBody().
    if (state_ == State::Head && p.is_header_done())
        headRead();
    else if (state_ == State::Body && p.is_done())
        state_ = State::Done;
    return used;
}

// Method and target are stored before any refusal, so they can still be read from a request
// refused here.
void HttpRequestReader::headRead()
{
    const auto& p = parser_->parser;
    const auto& m = p.get();
    std::size_t fields = 0;
    std::string te;
    bool hasTe = false;
    for (const auto& f : m) {
        ++fields;
        if (f.name() == http::field::transfer_encoding) {
            // Several Transfer-Encoding lines are one list, judged whole.
            te += hasTe ? "," : "";
            te.append(f.value().data(), f.value().size());
            hasTe = true;
        }
    }
    method_.assign(m.method_string().data(), m.method_string().size());
    target_.assign(m.target().data(), m.target().size());
    // Beast gives the version as 10 or 11, so this leaves 0 or 1.
    minorVersion_ = static_cast<int>(m.version() % 10);
    if (fields > limits_.headers)
        return refuse(431);
    if (m.version() != 10 && m.version() != 11)
        return refuse(400);
    keepAlive_ = p.keep_alive();
    if (auto length = p.content_length())
        contentLength_ = *length;
    if (hasTe) {
        auto list = codings(te);
        // "chunked" must come last, or the end of the body cannot be found: "chunked, gzip" gets
        // 400 here, while "gzip, chunked" passes on to the 501 below.
        if (contentLength_ || m.version() == 10 || list.empty() || !text::iequals(list.back(), "chunked"))
            return refuse(400);
        for (std::size_t i = 0; i + 1 < list.size(); ++i)
            if (text::iequals(list[i], "chunked"))
                return refuse(400); // chunked twice
        if (list.size() > 1)
            return refuse(501); // a coding under the chunked one that we do not decode
        chunked_ = true;
    }
    state_ = State::HeadDone;
}

void HttpRequestReader::readBody()
{
    if (state_ != State::HeadDone)
        return;
    auto& p = parser_->parser;
    // A stated length is refused before any body byte is read.
    if (contentLength_ && *contentLength_ > limits_.body)
        return refuse(413);
    // A request without a body, such as a plain GET, is complete with its head; no further feed()
    // would come to move it to Done.
    if (p.is_done()) {
        state_ = State::Done;
        return;
    }
    p.body_limit(std::uint64_t(limits_.body)); // a chunked body stops at it
    // Lets one put() go on through as many chunks as the data holds, instead of stopping after
    // each element.
    p.eager(true);
    state_ = State::Body;
}

bool HttpRequestReader::expectsContinue() const
{
    // The expectation counts only in HTTP/1.1; from a 1.0 client it is ignored.
    return minorVersion_ == 1 && text::iequals(header("Expect"), "100-continue");
}

std::string HttpRequestReader::header(std::string_view name) const
{
    const auto& m = parser_->parser.get();
    auto it = m.find(boost::beast::string_view(name.data(), name.size()));
    // A missing header and an empty one look the same to the caller.
    return it == m.end() ? std::string() : std::string(it->value().data(), it->value().size());
}

// Counts spooled bytes too, and keeps its value after takeBody().
std::uint64_t HttpRequestReader::bodyBytes() const { return parser_->parser.get().body().size; }

std::optional<std::string> HttpRequestReader::takeBody() { return parser_->parser.get().body().take(); }

std::optional<std::string> bodyRefusal(BackendService& service, const HttpRequestReader& reader)
{
    return service.bodyRefusal(reader.header("Content-Length"), reader.chunked(), reader.header("Authorization"));
}

// Only the copy handed to the service says GET; reader.method() still says HEAD for whoever writes
// the reply.
ServiceRequest serviceRequest(const HttpRequestReader& reader, ServiceKind kind, std::string body, std::string peer)
{
    return {kind, reader.method() == "HEAD" ? std::string("GET") : reader.method(), reader.target(),
            reader.header("Authorization"), std::move(body), std::move(peer)};
}

} // namespace qv::backend
