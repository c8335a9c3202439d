#pragma once

#include "nfe/model/QvException.h"
#include "printing/danfe/DanfeDatasets.h"
#include "printing/danfe/DanfeEventos.h"
#include "printing/report/PreparedReport.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qv::danfe {

class EQvNFeDANFEFR : public nfe::EQvException {
public:
    using nfe::EQvException::EQvException;
};

// How the report engine pages and shows a report. On Linux the print mode
// maps to CUPS (pmScale: fit to the paper); pmSplit, pmJoin and the sheet
// size have no counterpart and are kept only.
enum class TfrxPrintMode { pmDefault, pmSplit, pmJoin, pmScale };
enum class TfrxZoomMode { zmDefault, zmWholePage, zmPageWidth, zmManyPages };
struct TBorderIcons {
    bool biSystemMenu = true, biMinimize = true, biMaximize = true, biHelp = false;
};

// Page margins in millimetres; zero keeps the template's.
struct MargensDanfe {
    double superior = 8.0, inferior = 8.0, esquerda = 6.0, direita = 5.1;
};

// The print engine behind the DANFE and NFC-e receipt components: loads the
// template a component names, fills the datasets from each document and
// prepares the pages, the documents one after another.
class TQvNFeFRClass {
public:
    std::string FastFile;
    std::string FastFileEvento;
    std::string FastFileInutilizacao;

    TfrxPrintMode PrintMode = TfrxPrintMode::pmDefault;
    int PrintOnSheet = 0;
    bool ExibeCaptionButton = false;
    TfrxZoomMode ZoomModePadrao = TfrxZoomMode::zmDefault;
    TBorderIcons BorderIcon;
    // cairo always embeds the fonts (as subsets) and draws backgrounds; the
    // PDF is the same whichever way these are set.
    bool IncorporarFontesPdf = true;
    bool IncorporarBackgroundPdf = true;
    bool OtimizaImpressaoPdf = true;
    // Preparation never shares state between reports, so any thread may
    // prepare; kept for the components that set it.
    bool ThreadSafe = false;

    DanfeDatasets& Dados() { return dados_; }
    const nfe::TNFe* NFe() const { return nfe_; }

    // Nothing prepared (an empty list) gives no report. Template errors are
    // EQvNFeDANFEFR with the message the user sees.
    std::optional<report::PreparedReport> PrepareReport(const std::vector<const nfe::TNFe*>& documentos,
                                                        const DanfeOpcoes& opcoes,
                                                        const DanfeServicos& servicos,
                                                        const MargensDanfe& margens);

    // The event sheet; with a document its datasets are filled as well and
    // the report variable PossuiNFe is 'S'.
    report::PreparedReport PrepareReportEvento(const std::vector<EventoDanfe>& eventos,
                                               const nfe::TNFe* documento, const std::string& quebraDeLinha,
                                               const DanfeOpcoes& opcoes, const DanfeServicos& servicos,
                                               const MargensDanfe& margens);
    report::PreparedReport PrepareReportInutilizacao(const InutilizacaoDanfe& inutilizacao,
                                                     const DanfeOpcoes& opcoes, const MargensDanfe& margens);

    // "<key digits>-nfe.pdf" unless a name is given.
    std::string NomePDF(const std::string& nomeDocumento) const;
    // "<event id digits>-procEventoNFe.pdf"; without events there is no name to give.
    static std::string NomePDFEvento(const std::string& nomeDocumento,
                                     const std::vector<EventoDanfe>& eventos);
    static std::string NomePDFInutilizacao(const std::string& nomeDocumento,
                                           const InutilizacaoDanfe& inutilizacao);

private:
    DanfeDatasets dados_;
    const nfe::TNFe* nfe_ = nullptr;
};

// The template of a component property: a path ending in ".fr3" or the
// template text itself; `oque` is "DANFE", "EVENTO" or "INUTILIZAÇÃO".
report::ReportTemplate CarregarModelo(const std::string& propriedade, const std::string& oque);

} // namespace qv::danfe
