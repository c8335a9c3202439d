// Printing through a private CUPS scheduler that the test starts on a free
// loopback port with its own configuration, so it needs no system cupsd.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include <cups/cups.h>

#include "ReportTestTools.h"
#include "printing/report/CupsPrinter.h"
#include "printing/report/Report.h"
#include "printing/report/ReportError.h"
#include "printing/report/ReportRenderer.h"
#include "printing/danfe/TQvNFeDANFeFR.h"
#include "tests/printing/danfe/DanfeAmostras.h"
#include "tests/support/CupsPrivado.h"
#include "QuorvelCaminhos.h"

namespace qv::report {
namespace {

int freePort() { return qv::test::portaLivre(); }

class CupsPrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string porque = cups_.iniciar(); !porque.empty()) GTEST_SKIP() << porque;
        port_ = cups_.porta();
        server_ = cups_.servidor();
        const std::string added = cups_.adicionarFila("QuorvelTeste", "file:///dev/null");
        ASSERT_TRUE(added.empty()) << added;
    }

    void TearDown() override {
        if (HasFailure()) std::cerr << "cupsd error_log:\n" << cups_.logErros() << "\n";
    }

    // Attributes of a job as the scheduler recorded them.
    ipp_t* jobAttributes(int job) {
        http_t* http = httpConnect2("127.0.0.1", port_, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
        EXPECT_NE(http, nullptr);
        ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
        const std::string uri = "ipp://" + server_ + "/jobs/" + std::to_string(job);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
        // The owner sees the job's private values (its name).
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ipp_t* response = cupsDoRequest(http, request, "/");
        httpClose(http);
        return response;
    }

    std::string pdf() {
        Report report(ReportTemplate::fromJson(
            R"({"pages": [{"bands": [{"type": "ReportTitle", "height": 10, "objects": [
                {"type": "Memo", "width": 100, "height": 8, "text": "Teste de impressão"}]}]}]})"));
        return renderPdf(report.prepare(), {"Teste", "", "", "", "", std::nullopt});
    }

    qv::test::CupsPrivado cups_;
    int port_ = 0;
    std::string server_;
};

TEST_F(CupsPrinterTest, PrintsToTheNamedQueueWithCopiesAndPaper) {
    PrintJob job;
    job.printer = "QuorvelTeste";
    job.copies = 2;
    job.media = "A4";
    job.title = "Listagem";
    job.server = server_;
    job.timeoutSeconds = 10;
    const int id = printPdf(pdf(), job);
    ASSERT_GT(id, 0);
    ipp_t* attrs = jobAttributes(id);
    ASSERT_NE(attrs, nullptr);
    ipp_attribute_t* copies = ippFindAttribute(attrs, "copies", IPP_TAG_INTEGER);
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ(ippGetInteger(copies, 0), 2);
    ipp_attribute_t* printer = ippFindAttribute(attrs, "job-printer-uri", IPP_TAG_URI);
    ASSERT_NE(printer, nullptr);
    EXPECT_NE(std::string(ippGetString(printer, 0, nullptr)).find("/printers/QuorvelTeste"), std::string::npos);
    ipp_attribute_t* name = ippFindAttribute(attrs, "job-name", IPP_TAG_NAME);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(ippGetString(name, 0, nullptr), "Listagem");
    ipp_attribute_t* media = ippFindAttribute(attrs, "media", IPP_TAG_ZERO);
    ASSERT_NE(media, nullptr);
    EXPECT_STREQ(ippGetString(media, 0, nullptr), "A4");
    ippDelete(attrs);
}

TEST_F(CupsPrinterTest, ListsTheQueuesAndFitsPagesWhenAsked) {
    const auto queues = listPrinters(server_);
    EXPECT_NE(std::find(queues.begin(), queues.end(), "QuorvelTeste"), queues.end());
    PrintJob job;
    job.printer = "QuorvelTeste";
    job.server = server_;
    job.timeoutSeconds = 10;
    job.fitToPage = true;
    const int id = printPdf(pdf(), job);
    ASSERT_GT(id, 0);
    ipp_t* attrs = jobAttributes(id);
    ASSERT_NE(attrs, nullptr);
    EXPECT_NE(ippFindAttribute(attrs, "fit-to-page", IPP_TAG_ZERO), nullptr);
    ippDelete(attrs);
}

// Without a preview the DANFE component goes straight to its printer, with
// its copies and, in the scale mode, fitted to the paper.
TEST_F(CupsPrinterTest, TheDanfeComponentPrintsToItsQueue) {
    cupsSetServer(server_.c_str());
    TQvNFeDANFEFR danfe;
    danfe.FastFile() = std::string(QUORVEL_FISCAL_TEMPLATES) + "/DANFeRetrato.fr3";
    danfe.Impressora = "QuorvelTeste";
    danfe.SetNumCopias(2);
    danfe.SetPrintMode(danfe::TfrxPrintMode::pmScale);
    danfe.SetNomeDocumento("danfe-teste");
    const nfe::TNFe nota = qv::test::AmostraDanfe("nfe-homologacao");
    danfe.ImprimirDANFE(&nota);
    cupsSetServer(nullptr);
    http_t* http = httpConnect2("127.0.0.1", port_, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    ASSERT_NE(http, nullptr);
    cups_job_t* jobs = nullptr;
    const int n = cupsGetJobs2(http, &jobs, "QuorvelTeste", 0, CUPS_WHICHJOBS_ALL);
    httpClose(http);
    ASSERT_GT(n, 0);
    int id = 0;
    for (int i = 0; i < n; ++i)
        if (std::string(jobs[i].title) == "danfe-teste.pdf") id = jobs[i].id;
    cupsFreeJobs(n, jobs);
    ASSERT_GT(id, 0);
    ipp_t* attrs = jobAttributes(id);
    ASSERT_NE(attrs, nullptr);
    ipp_attribute_t* copies = ippFindAttribute(attrs, "copies", IPP_TAG_INTEGER);
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ(ippGetInteger(copies, 0), 2);
    EXPECT_NE(ippFindAttribute(attrs, "fit-to-page", IPP_TAG_ZERO), nullptr);
    ippDelete(attrs);
}

TEST_F(CupsPrinterTest, AMissingPrinterOrServerIsAClearError) {
    PrintJob job;
    job.printer = "NaoExiste";
    job.server = server_;
    job.timeoutSeconds = 10;
    try {
        printPdf(pdf(), job);
        ADD_FAILURE();
    } catch (const ReportError& e) {
        EXPECT_EQ(e.kind(), ReportError::Kind::Printer);
        EXPECT_STREQ(e.what(), "Impressora \"NaoExiste\" não encontrada.");
    }
    job.printer = "QuorvelTeste";
    job.copies = 0;
    EXPECT_THROW(printPdf(pdf(), job), ReportError);
    job.copies = 1;
    job.server = "127.0.0.1:" + std::to_string(freePort());
    try {
        printPdf(pdf(), job);
        ADD_FAILURE();
    } catch (const ReportError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Não foi possível conectar ao serviço de impressão (CUPS)", 0), 0u)
            << e.what();
    }
}

} // namespace
} // namespace qv::report
