#include "printing/report/CupsPrinter.h"

#include <memory>

#include <cups/cups.h>

#include "printing/report/ReportError.h"

namespace qv::report {

namespace {

[[noreturn]] void fail(const std::string& message) { throw ReportError(ReportError::Kind::Printer, message); }

struct HttpDeleter {
    void operator()(http_t* h) const { httpClose(h); }
};
struct DestDeleter {
    void operator()(cups_dest_t* d) const { cupsFreeDests(1, d); }
};
struct Options {
    int count = 0;
    cups_option_t* list = nullptr;
    ~Options() { cupsFreeOptions(count, list); }
    void add(const char* name, const std::string& value) { count = cupsAddOption(name, value.c_str(), count, &list); }
};

class ServerScope {
public:
    explicit ServerScope(const std::string& server) : active_(!server.empty()) {
        if (!active_) return;
        previous_ = cupsServer();
        previousPort_ = ippPort();
        cupsSetServer(server.c_str());
    }
    ~ServerScope() {
        if (!active_) return;
        cupsSetServer(previous_.c_str());
        ippSetPort(previousPort_);
    }
    ServerScope(const ServerScope&) = delete;
    ServerScope& operator=(const ServerScope&) = delete;

private:
    bool active_;
    std::string previous_;
    int previousPort_ = 0;
};

int giveUp(http_t*, void*) { return 0; } // a time-out ends the exchange

} // namespace

int printPdf(const std::string& pdf, const PrintJob& job) {
    if (job.copies < 1) fail("Número de cópias inválido: " + std::to_string(job.copies) + ".");
    std::string host = job.server.empty() ? cupsServer() : job.server;
    int port = ippPort();
    if (!job.server.empty()) {
        const auto colon = job.server.rfind(':');
        if (colon != std::string::npos) {
            host = job.server.substr(0, colon);
            try {
                port = std::stoi(job.server.substr(colon + 1));
            } catch (const std::exception&) {
                fail("Endereço do serviço de impressão inválido: " + job.server + ".");
            }
        }
    }
    // The printer URIs libcups builds carry this thread's server and port
    // (per thread in libcups), so point them at the server asked for.
    ServerScope scope(job.server);
    const std::string where = host.empty() || host[0] == '/' ? host : host + ":" + std::to_string(port);
    std::unique_ptr<http_t, HttpDeleter> http(
        httpConnect2(host.c_str(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1, job.timeoutSeconds * 1000, nullptr));
    if (!http) fail("Não foi possível conectar ao serviço de impressão (CUPS) em " + where + ".");
    httpSetTimeout(http.get(), job.timeoutSeconds, &giveUp, nullptr);

    std::unique_ptr<cups_dest_t, DestDeleter> dest(
        cupsGetNamedDest(http.get(), job.printer.empty() ? nullptr : job.printer.c_str(), nullptr));
    if (!dest) {
        if (job.printer.empty()) fail("Nenhuma impressora padrão configurada.");
        fail("Impressora \"" + job.printer + "\" não encontrada.");
    }
    Options options;
    options.add("copies", std::to_string(job.copies));
    if (!job.media.empty()) options.add("media", job.media);
    if (job.fitToPage) options.add("fit-to-page", "true");

    const int id = cupsCreateJob(http.get(), dest->name, job.title.c_str(), options.count, options.list);
    if (id <= 0) {
        fail("A impressora \"" + std::string(dest->name) + "\" recusou o trabalho: " + cupsLastErrorString());
    }
    if (cupsStartDocument(http.get(), dest->name, id, "documento.pdf", CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(http.get(), pdf.data(), pdf.size()) != HTTP_STATUS_CONTINUE ||
        cupsFinishDocument(http.get(), dest->name) != IPP_STATUS_OK) {
        const std::string why = cupsLastErrorString();
        cupsCancelJob2(http.get(), dest->name, id, 0);
        fail("Falha ao enviar o documento para a impressora \"" + std::string(dest->name) + "\": " + why);
    }
    return id;
}

std::vector<std::string> listPrinters(const std::string& server) {
    ServerScope scope(server);
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        if (dests[i].instance) continue;
        if (dests[i].is_default) names.insert(names.begin(), dests[i].name);
        else names.emplace_back(dests[i].name);
    }
    cupsFreeDests(n, dests);
    return names;
}

} // namespace qv::report
