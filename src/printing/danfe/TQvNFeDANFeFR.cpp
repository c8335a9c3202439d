#include "printing/danfe/TQvNFeDANFeFR.h"

#include "nfe/model/NFe.h"
#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/services/ChaveContingencia.h"
#include "platform/Text.h"
#include "printing/danfe/DanfeEventos.h"
#include "printing/report/CupsPrinter.h"
#include "printing/report/ReportRenderer.h"

#include <filesystem>

namespace qv {

namespace fs = std::filesystem;

namespace {

const char* const TituloDANFE = "Nota Fiscal Eletrônica";
const char* const TituloEvento = "Eventos Nota Fiscal Eletrônica";
const char* const TituloInutilizacao = "Inutilização de Numeração";

report::ViewerOptions::Zoom zoomDe(danfe::TfrxZoomMode z) {
    switch (z) {
    case danfe::TfrxZoomMode::zmWholePage: return report::ViewerOptions::Zoom::WholePage;
    case danfe::TfrxZoomMode::zmPageWidth: return report::ViewerOptions::Zoom::PageWidth;
    case danfe::TfrxZoomMode::zmManyPages: return report::ViewerOptions::Zoom::ManyPages;
    default: return report::ViewerOptions::Zoom::Default;
    }
}

} // namespace

template <class Base> danfe::DanfeServicos TQvDFeReportFR<Base>::servicos() {
    danfe::DanfeServicos s;
    s.chaveContingencia = [](const nfe::TNFe& n) { return GerarChaveContingencia(n); };
    TQvNFe* comp = this->QvNFe();
    if (!comp)
        return s;
    s.urlConsultaNFCe = [comp](const nfe::TNFe& n) {
        return comp->GetURLConsultaNFCe(n.Ide.cUF, n.Ide.tpAmb, n.infNFe.Versao());
    };
    s.qrCodeNFCe = [comp](const nfe::TNFe& n) {
        const std::string dest = !n.Dest.idEstrangeiro.empty() ? n.Dest.idEstrangeiro : n.Dest.CNPJCPF;
        return comp->GetURLQRCode(n.Ide.cUF, n.Ide.tpAmb, text::digitsOnly(n.infNFe.ID), dest, n.Ide.dEmi,
                                  n.Total.ICMSTot.vNF, n.Total.ICMSTot.vICMS, n.signature.DigestValue,
                                  n.infNFe.Versao());
    };
    return s;
}

template <class Base>
std::optional<report::PreparedReport> TQvDFeReportFR<Base>::preparar(const nfe::TNFe* NFe) {
    std::vector<const nfe::TNFe*> docs;
    if (NFe) {
        docs.push_back(NFe);
    } else {
        if (!this->QvNFe())
            throw danfe::EQvNFeDANFEFR("Propriedade QvNFe não assinalada.");
        auto& notas = this->QvNFe()->NotasFiscais();
        for (int i = 0; i < notas.Count(); ++i)
            docs.push_back(&notas[i].NFe());
    }
    return engine_.PrepareReport(docs, this->Opcoes(), servicos(), Margens());
}

template <class Base> report::PreparedReport TQvDFeReportFR<Base>::prepararEvento(const nfe::TNFe* NFe) {
    TQvNFe* comp = this->QvNFe();
    if (!comp)
        throw danfe::EQvNFeDANFEFR("Propriedade QvNFe não assinalada.");
    const auto eventos = danfe::EventosDanfe(comp->EventoNFe());
    if (eventos.empty())
        throw danfe::EQvNFeDANFEFR("Evento não foi assinalado.");
    const nfe::TNFe* doc = NFe;
    if (!doc && comp->NotasFiscais().Count() > 0)
        doc = &comp->NotasFiscais()[0].NFe();
    return engine_.PrepareReportEvento(eventos, doc, comp->Configuracoes().WebServices().QuebradeLinha,
                                       this->Opcoes(), servicos(), Margens());
}

namespace {

// The component's voiding (read back or filled) when it has an answer, else
// the voiding service's last answer.
std::optional<danfe::InutilizacaoDanfe> inutilizacaoDe(TQvNFe& comp) {
    if (comp.InutNFe().RetInutNFe.cStat != 0)
        return danfe::InutilizacaoDanfeDe(comp.InutNFe());
    const auto& servico = comp.WebServices().Inutilizacao();
    if (servico.ID().empty() && servico.cStat == 0)
        return std::nullopt;
    return danfe::InutilizacaoDanfeDe(servico);
}

} // namespace

template <class Base> danfe::InutilizacaoDanfe TQvDFeReportFR<Base>::inutilizacao() {
    TQvNFe* comp = this->QvNFe();
    if (!comp)
        throw danfe::EQvNFeDANFEFR("Propriedade QvNFe não assinalada.");
    auto i = inutilizacaoDe(*comp);
    if (!i)
        throw danfe::EQvNFeDANFEFR("INUTILIZAÇÃO não foi assinalada.");
    return *i;
}

template <class Base> report::PreparedReport TQvDFeReportFR<Base>::prepararInutilizacao() {
    return engine_.PrepareReportInutilizacao(inutilizacao(), this->Opcoes(), Margens());
}

template <class Base> report::PdfInfo TQvDFeReportFR<Base>::informacoes(const char* titulo) const {
    report::PdfInfo info;
    info.author = info.creator = this->Sistema;
    info.title = info.subject = info.keywords = titulo;
    return info;
}

template <class Base>
void TQvDFeReportFR<Base>::mostrarOuImprimir(const report::PreparedReport& paginas, const report::PdfInfo& info,
                                             const std::string& nomePdf, bool danfe) {
    report::PrintJob job;
    job.printer = this->Impressora;
    job.copies = this->NumCopias() > 0 ? this->NumCopias() : 1;
    job.title = nomePdf;
    job.fitToPage = danfe && engine_.PrintMode == danfe::TfrxPrintMode::pmScale;
    report::ReportViewer* viewer = Visualizador ? Visualizador : report::defaultReportViewer();
    auto imprimir = [&] {
        if (this->MostraSetup && viewer && !viewer->choosePrinter(job))
            return;
        report::printPdf(report::renderPdf(paginas, info), job);
    };
    if (!this->MostraPreview || !viewer) {
        imprimir();
        return;
    }
    report::ViewerOptions opcoes;
    opcoes.zoom = zoomDe(engine_.ZoomModePadrao);
    opcoes.captions = engine_.ExibeCaptionButton;
    opcoes.minimizeButton = engine_.BorderIcon.biMinimize;
    opcoes.maximizeButton = engine_.BorderIcon.biMaximize;
    opcoes.title = info.title;
    report::ViewerActions acoes;
    acoes.print = imprimir;
    acoes.savePdf = [&](const fs::path& arquivo) { report::savePdf(paginas, info, arquivo); };
    acoes.pdfName = nomePdf;
    viewer->show(paginas, opcoes, acoes);
}

template <class Base>
void TQvDFeReportFR<Base>::gravarPdf(const report::PreparedReport& paginas, const report::PdfInfo& info,
                                     const std::string& nome) {
    const fs::path pasta = this->PathPDF();
    fs::create_directories(pasta);
    const fs::path arquivo = pasta / nome;
    report::savePdf(paginas, info, arquivo);
    this->ArquivoPDF = arquivo.string();
}

template <class Base> void TQvDFeReportFR<Base>::ImprimirDANFE(const nfe::TNFe* NFe) {
    auto paginas = preparar(NFe);
    if (!paginas)
        return;
    mostrarOuImprimir(*paginas, informacoes(TituloDANFE), engine_.NomePDF(this->NomeDocumento()), true);
}

template <class Base> void TQvDFeReportFR<Base>::ImprimirDANFEResumido(const nfe::TNFe* NFe) {
    ImprimirDANFE(NFe);
}

template <class Base> void TQvDFeReportFR<Base>::ImprimirDANFEPDF(const nfe::TNFe* NFe) {
    auto paginas = preparar(NFe);
    if (!paginas) {
        this->ArquivoPDF.clear();
        return;
    }
    gravarPdf(*paginas, informacoes(TituloDANFE), engine_.NomePDF(this->NomeDocumento()));
}

template <class Base> void TQvDFeReportFR<Base>::ImprimirDANFEPDF(std::ostream& AStream, const nfe::TNFe* NFe) {
    auto paginas = preparar(NFe);
    if (!paginas)
        return;
    AStream << report::renderPdf(*paginas, informacoes(TituloDANFE));
}

template <class Base> void TQvDFeReportFR<Base>::ImprimirEVENTO(const nfe::TNFe*) {
    const auto paginas = prepararEvento(nullptr);
    mostrarOuImprimir(paginas, informacoes(TituloEvento),
                      danfe::TQvNFeFRClass::NomePDFEvento(this->NomeDocumento(),
                                                          danfe::EventosDanfe(this->QvNFe()->EventoNFe())),
                      false);
}

template <class Base> void TQvDFeReportFR<Base>::ImprimirEVENTOPDF(const nfe::TNFe* NFe) {
    const auto paginas = prepararEvento(NFe);
    gravarPdf(paginas, informacoes(TituloEvento),
              danfe::TQvNFeFRClass::NomePDFEvento(this->NomeDocumento(),
                                                  danfe::EventosDanfe(this->QvNFe()->EventoNFe())));
}

template <class Base> void TQvDFeReportFR<Base>::ImprimirEVENTOPDF(std::ostream& AStream, const nfe::TNFe* NFe) {
    AStream << report::renderPdf(prepararEvento(NFe), informacoes(TituloEvento));
}

template <class Base> void TQvDFeReportFR<Base>::ImprimirINUTILIZACAO(const nfe::TNFe*) {
    const auto paginas = prepararInutilizacao();
    mostrarOuImprimir(paginas, informacoes(TituloInutilizacao),
                      danfe::TQvNFeFRClass::NomePDFInutilizacao(this->NomeDocumento(), inutilizacao()),
                      false);
}

template <class Base> void TQvDFeReportFR<Base>::ImprimirINUTILIZACAOPDF(const nfe::TNFe*) {
    const auto paginas = prepararInutilizacao();
    gravarPdf(paginas, informacoes(TituloInutilizacao),
              danfe::TQvNFeFRClass::NomePDFInutilizacao(this->NomeDocumento(), inutilizacao()));
}

template <class Base>
void TQvDFeReportFR<Base>::ImprimirINUTILIZACAOPDF(std::ostream& AStream, const nfe::TNFe*) {
    AStream << report::renderPdf(prepararInutilizacao(), informacoes(TituloInutilizacao));
}

template <class Base> std::optional<report::PreparedReport> TQvDFeReportFR<Base>::PreparedReport() {
    if (text::trim(engine_.FastFile).empty())
        return std::nullopt;
    return preparar(nullptr);
}

template <class Base> std::optional<report::PreparedReport> TQvDFeReportFR<Base>::PreparedReportEvento() {
    if (text::trim(engine_.FastFileEvento).empty())
        return std::nullopt;
    return prepararEvento(nullptr);
}

template <class Base>
std::optional<report::PreparedReport> TQvDFeReportFR<Base>::PreparedReportInutilizacao() {
    if (text::trim(engine_.FastFileInutilizacao).empty())
        return std::nullopt;
    return prepararInutilizacao();
}

template class TQvDFeReportFR<TQvNFeDANFEClass>;
template class TQvDFeReportFR<TQvNFeDANFCEClass>;

danfe::DanfeOpcoes TQvNFeDANFEFR::Opcoes() const {
    danfe::DanfeOpcoes o = TQvNFeDANFEClass::Opcoes();
    o.MarcaDaguaMSG = MarcaDaguaMSG;
    return o;
}

TQvNFeDANFCEFR::TQvNFeDANFCEFR() {
    MargemSuperior = MargemInferior = MargemEsquerda = MargemDireita = 0;
}

void TQvNFeDANFCEFR::ImprimirDANFEPDF(const nfe::TNFe* NFe) {
    struct Restaura {
        bool& via;
        bool antes;
        ~Restaura() { via = antes; }
    } restaura{ViaConsumidor, ViaConsumidor};
    ViaConsumidor = true;
    TQvDFeReportFR<TQvNFeDANFCEClass>::ImprimirDANFEPDF(NFe);
}

void TQvNFeDANFCEFR::ImprimirDANFEPDF(std::ostream&, const nfe::TNFe*) {
    naoImplementado("ImprimirDANFEPDF");
}
void TQvNFeDANFCEFR::ImprimirEVENTOPDF(std::ostream&, const nfe::TNFe*) {
    naoImplementado("ImprimirEVENTOPDF");
}
void TQvNFeDANFCEFR::ImprimirINUTILIZACAOPDF(std::ostream&, const nfe::TNFe*) {
    naoImplementado("ImprimirINUTILIZACAOPDF");
}

} // namespace qv
