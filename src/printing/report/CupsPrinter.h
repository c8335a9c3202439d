#pragma once

#include <string>
#include <vector>

namespace qv::report {

struct PrintJob {
    std::string printer;    // CUPS queue name; empty: the default printer
    int copies = 1;
    std::string media;      // paper, e.g. "A4" or "Custom.78x297mm"; empty: the queue's own
    std::string title = "Quorvel";
    bool fitToPage = false; // scale each page to the paper
    std::string server;     // "host:port"; empty: the CUPS default (CUPS_SERVER, client.conf)
    int timeoutSeconds = 30; // connecting and each exchange with the server
};

// Sends a PDF to a CUPS queue and returns the job id. Throws ReportError
// (Kind::Printer) with a message for the user: no printer of that name, no
// default printer, the print service unreachable, the job refused.
int printPdf(const std::string& pdf, const PrintJob& job);

// The queues the print service offers (the default one first); empty when
// the service cannot be reached.
std::vector<std::string> listPrinters(const std::string& server = {});

} // namespace qv::report
