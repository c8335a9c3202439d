#pragma once

#include "printing/danfe/TQvNFeDANFCEClass.h"
#include "printing/danfe/TQvNFeDANFEClass.h"
#include "printing/danfe/TQvNFeFRClass.h"
#include "printing/report/ReportRenderer.h"
#include "printing/report/ReportViewer.h"

#include <optional>
#include <ostream>
#include <string>

namespace qv {

class TEventoNFe;
class TRetInutNFe;

// The print engine and its options for a DANFE or receipt component. Options
// stored in the engine read and write the engine's values. Printing shows the
// program's preview when MostraPreview is set and a viewer is installed;
// otherwise the pages go straight to the printer (CUPS).
template <class Base> class TQvDFeReportFR : public Base {
public:
    std::string& FastFile() { return engine_.FastFile; }
    std::string& FastFileEvento() { return engine_.FastFileEvento; }
    std::string& FastFileInutilizacao() { return engine_.FastFileInutilizacao; }

    bool IncorporarBackgroundPdf() const { return engine_.IncorporarBackgroundPdf; }
    void SetIncorporarBackgroundPdf(bool v) { engine_.IncorporarBackgroundPdf = v; }
    bool IncorporarFontesPdf() const { return engine_.IncorporarFontesPdf; }
    void SetIncorporarFontesPdf(bool v) { engine_.IncorporarFontesPdf = v; }
    bool OtimizaImpressaoPdf() const { return engine_.OtimizaImpressaoPdf; }
    void SetOtimizaImpressaoPdf(bool v) { engine_.OtimizaImpressaoPdf = v; }
    danfe::TfrxPrintMode PrintMode() const { return engine_.PrintMode; }
    void SetPrintMode(danfe::TfrxPrintMode v) { engine_.PrintMode = v; }
    int PrintOnSheet() const { return engine_.PrintOnSheet; }
    void SetPrintOnSheet(int v) { engine_.PrintOnSheet = v; }
    danfe::TBorderIcons BorderIcon() const { return engine_.BorderIcon; }
    void SetBorderIcon(danfe::TBorderIcons v) { engine_.BorderIcon = v; }
    bool ExibeCaptionButton() const { return engine_.ExibeCaptionButton; }
    void SetExibeCaptionButton(bool v) { engine_.ExibeCaptionButton = v; }
    danfe::TfrxZoomMode ZoomModePadrao() const { return engine_.ZoomModePadrao; }
    void SetZoomModePadrao(danfe::TfrxZoomMode v) { engine_.ZoomModePadrao = v; }
    bool ThreadSafe() const { return engine_.ThreadSafe; }
    void SetThreadSafe(bool v) { engine_.ThreadSafe = v; }

    // The prepared pages of the linked component's documents, events or
    // voiding; nothing when the template is not set or nothing was prepared.
    std::optional<report::PreparedReport> PreparedReport();
    std::optional<report::PreparedReport> PreparedReportEvento();
    std::optional<report::PreparedReport> PreparedReportInutilizacao();

    danfe::TQvNFeFRClass& Engine() { return engine_; }
    danfe::MargensDanfe Margens() const {
        return {this->MargemSuperior, this->MargemInferior, this->MargemEsquerda, this->MargemDireita};
    }
    // Null: the program's default viewer.
    report::ReportViewer* Visualizador = nullptr;

    void ImprimirDANFE(const nfe::TNFe* NFe) override;
    void ImprimirDANFEResumido(const nfe::TNFe* NFe) override;
    void ImprimirDANFEPDF(const nfe::TNFe* NFe) override;
    void ImprimirDANFEPDF(std::ostream& AStream, const nfe::TNFe* NFe) override;
    void ImprimirEVENTO(const nfe::TNFe* NFe) override;
    void ImprimirEVENTOPDF(const nfe::TNFe* NFe) override;
    void ImprimirEVENTOPDF(std::ostream& AStream, const nfe::TNFe* NFe) override;
    void ImprimirINUTILIZACAO(const nfe::TNFe* NFe) override;
    void ImprimirINUTILIZACAOPDF(const nfe::TNFe* NFe) override;
    void ImprimirINUTILIZACAOPDF(std::ostream& AStream, const nfe::TNFe* NFe) override;

protected:
    TQvDFeReportFR() = default;
    // The pages of the document, or of every document of the linked component.
    std::optional<report::PreparedReport> preparar(const nfe::TNFe* NFe);
    report::PreparedReport prepararEvento(const nfe::TNFe* NFe);
    report::PreparedReport prepararInutilizacao();
    danfe::InutilizacaoDanfe inutilizacao();
    danfe::DanfeServicos servicos();
    // Preview or print, as the component is set.
    void mostrarOuImprimir(const report::PreparedReport& paginas, const report::PdfInfo& info,
                           const std::string& nomePdf, bool danfe);
    void gravarPdf(const report::PreparedReport& paginas, const report::PdfInfo& info,
                   const std::string& nome);
    report::PdfInfo informacoes(const char* titulo) const;

private:
    danfe::TQvNFeFRClass engine_;
};

extern template class TQvDFeReportFR<TQvNFeDANFEClass>;
extern template class TQvDFeReportFR<TQvNFeDANFCEClass>;

// The A4 DANFE of model 55.
class TQvNFeDANFEFR : public TQvDFeReportFR<TQvNFeDANFEClass> {
public:
    TQvNFeDANFEFR() = default;
    const char* ClassName() const override { return "TQvNFeDANFEFR"; }
    // Carried with the component; the template draws its own borders.
    int EspessuraBorda = 1;
    // Appended to the situation messages of the sheet.
    std::string MarcaDaguaMSG;
    danfe::DanfeOpcoes Opcoes() const override;
};

// The NFC-e receipt of model 65; it writes PDFs to files only.
class TQvNFeDANFCEFR : public TQvDFeReportFR<TQvNFeDANFCEClass> {
public:
    // The receipt keeps the roll margins of its template unless told otherwise.
    TQvNFeDANFCEFR();
    const char* ClassName() const override { return "TQvNFeDANFCEFR"; }
    // A PDF of a receipt goes to the consumer (e-mail, download): it is
    // always the consumer's copy, whatever the paper copies are set to.
    void ImprimirDANFEPDF(const nfe::TNFe* NFe) override;
    void ImprimirDANFEPDF(std::ostream& AStream, const nfe::TNFe* NFe) override;
    void ImprimirEVENTOPDF(std::ostream& AStream, const nfe::TNFe* NFe) override;
    void ImprimirINUTILIZACAOPDF(std::ostream& AStream, const nfe::TNFe* NFe) override;
    using TQvDFeReportFR<TQvNFeDANFCEClass>::ImprimirEVENTOPDF;
    using TQvDFeReportFR<TQvNFeDANFCEClass>::ImprimirINUTILIZACAOPDF;
};

} // namespace qv
