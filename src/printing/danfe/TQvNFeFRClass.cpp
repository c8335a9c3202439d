#include "printing/danfe/TQvNFeFRClass.h"

#include "nfe/model/NFe.h"
#include "platform/Text.h"
#include "printing/report/Report.h"
#include "printing/report/ReportError.h"
#include "printing/report/TextMeasure.h"

namespace qv::danfe {

report::ReportTemplate CarregarModelo(const std::string& propriedade, const std::string& oque) {
    const std::string artigo = oque == "INUTILIZAÇÃO" ? "de " : "do ";
    const std::string valor = text::trim(propriedade);
    if (valor.empty())
        throw EQvNFeDANFEFR("Caminho do arquivo de impressão " + artigo + oque + " não assinalado.");
    if (report::ReportTemplate::propertyIsPath(valor)) {
        std::error_code ec;
        if (!std::filesystem::exists(valor, ec))
            throw EQvNFeDANFEFR("Caminho do arquivo de impressão " + artigo + oque + " \"" + valor +
                                "\" inválido.");
        return report::ReportTemplate::fromFile(valor);
    }
    return report::ReportTemplate::fromJson(valor);
}

namespace {

void aplicarMargens(report::ReportTemplate& modelo, const MargensDanfe& m) {
    for (auto& p : modelo.pages) {
        if (m.superior > 0)
            p.margins.top = m.superior;
        if (m.inferior > 0)
            p.margins.bottom = m.inferior;
        if (m.esquerda > 0)
            p.margins.left = m.esquerda;
        if (m.direita > 0)
            p.margins.right = m.direita;
    }
}

// The additional data stand at the foot of the first sheet when they fit in
// its box; otherwise the foot is left out and they print whole after the items.
void dadosAdicionaisNaPrimeiraFolha(report::Report& r, DanfeDatasets& d) {
    auto& modelo = r.reportTemplate();
    const report::ReportObject* obs = modelo.findObject("MemoObs");
    report::Band* rodape = modelo.findBand("PageFooter1");
    if (!obs || !rodape || !modelo.findBand("ReportSummary1"))
        return;
    Dataset& inf = d.dataset("InformacoesAdicionais");
    inf.first();
    const std::string texto = inf.isEmpty() ? std::string() : inf.fieldByName("OBS").asString();
    constexpr double mm = 72.0 / 25.4;
    const double pad = obs->padding * mm;
    const auto medida =
        report::measureText(report::memoMarkup(texto, obs->html), obs->font, obs->width * mm - 2 * pad, true, obs->align);
    const bool cabe = medida.height <= obs->height * mm - 2 * pad;
    rodape->visible = cabe;
    r.setVisible("ReportSummary1", !cabe);
}

// What the object handler does: logo bands follow the logo, the QR code of
// an NFC-e, the protocol and the contingency blocks.
void ajustarObjetos(report::Report& r, const nfe::TNFe& nfe, DanfeDatasets& d, const DanfeServicos& sv) {
    Dataset& par = d.dataset("Parametros");
    par.first();
    const bool logo = !par.fieldByName("Imagem").asString().empty();
    if (logo)
        for (auto* o : r.reportTemplate().objects())
            if (text::startsWith(o->name, "ImgLogo"))
                r.setPicture(o->name, par.fieldByName("LogoCarregado").asBytes());
    if (nfe.Ide.modelo == 55 && nfe.Ide.tpImp == nfe::TfisTipoImpressao::tiSimplificado) {
        const bool tem = r.setVisible("PageHeader1", logo);
        if (tem)
            r.setVisible("ImgLogo", logo);
    }
    if (nfe.Ide.modelo != 65) {
        // Without an invoice the line would read "Valor original: 0,00" under
        // a heading with nothing to head.
        const bool fatura = !d.dataset("Fatura").isEmpty();
        r.setVisible("MemoFatura", fatura);
        r.setVisible("MemoFaturaTitulo", fatura);
        dadosAdicionaisNaPrimeiraFolha(r, d);
        return;
    }
    const bool tem = r.setVisible("ReportTitle1", logo);
    if (tem)
        r.setVisible("ImgLogo", logo);
    std::string qr = text::trim(nfe.infNFeSupl.qrCode);
    if (qr.empty() && sv.qrCodeNFCe)
        qr = sv.qrCodeNFCe(nfe);
    for (auto* o : r.reportTemplate().objects())
        if (text::startsWith(o->name, "ImgQrCode"))
            r.setQrCode(o->name, qr);
    r.setVisible("Memo25", !par.fieldByName("Contingencia_Valor").asString().empty());
    Dataset& calc = d.dataset("CalculoImposto");
    calc.first();
    r.setVisible("ValorTributos", calc.fieldByName("VTotTrib").asDouble() > 0);
    const bool contingencia = nfe.Ide.tpEmis != nfe::TfisTipoEmissao::teNormal;
    r.setVisible("ChildContingenciaCabecalho", contingencia);
    r.setVisible("ChildContingenciaIdentificacao", contingencia);
}

} // namespace

std::optional<report::PreparedReport>
TQvNFeFRClass::PrepareReport(const std::vector<const nfe::TNFe*>& documentos, const DanfeOpcoes& opcoes,
                             const DanfeServicos& servicos, const MargensDanfe& margens) {
    report::ReportTemplate modelo = CarregarModelo(FastFile, "DANFE");
    aplicarMargens(modelo, margens);
    std::optional<report::PreparedReport> total;
    for (const nfe::TNFe* doc : documentos) {
        if (!doc)
            continue;
        nfe_ = doc;
        dados_.CarregaDadosNFe(*doc, opcoes, servicos);
        report::Report r(modelo);
        for (const char* nome : DanfeDatasets::Nomes)
            r.setDataset(nome, &dados_.dataset(nome));
        ajustarObjetos(r, *doc, dados_, servicos);
        report::PreparedReport paginas = r.prepare();
        if (total)
            total->append(std::move(paginas));
        else
            total = std::move(paginas);
    }
    return total;
}

namespace {

report::PreparedReport prepararCom(report::ReportTemplate modelo, DanfeDatasets& dados, bool possuiNFe) {
    report::Report r(std::move(modelo));
    for (const char* nome : DanfeDatasets::Nomes)
        r.setDataset(nome, &dados.dataset(nome));
    r.setVariable("PossuiNFe", report::Value(std::string(possuiNFe ? "S" : "N")));
    return r.prepare();
}

} // namespace

report::PreparedReport
TQvNFeFRClass::PrepareReportEvento(const std::vector<EventoDanfe>& eventos, const nfe::TNFe* documento,
                                   const std::string& quebraDeLinha, const DanfeOpcoes& opcoes,
                                   const DanfeServicos& servicos, const MargensDanfe& margens) {
    report::ReportTemplate modelo = CarregarModelo(FastFileEvento, "EVENTO");
    aplicarMargens(modelo, margens);
    CarregaDadosEventos(dados_.dataset("Eventos"), eventos, quebraDeLinha);
    nfe_ = documento;
    if (documento)
        dados_.CarregaDadosNFe(*documento, opcoes, servicos);
    return prepararCom(std::move(modelo), dados_, documento != nullptr);
}

report::PreparedReport TQvNFeFRClass::PrepareReportInutilizacao(const InutilizacaoDanfe& inutilizacao,
                                                                const DanfeOpcoes& opcoes,
                                                                const MargensDanfe& margens) {
    report::ReportTemplate modelo = CarregarModelo(FastFileInutilizacao, "INUTILIZAÇÃO");
    aplicarMargens(modelo, margens);
    dados_.CarregaParametros(nfe_, opcoes);
    CarregaDadosInutilizacao(dados_.dataset("Inutilizacao"), inutilizacao);
    return prepararCom(std::move(modelo), dados_, false);
}

std::string TQvNFeFRClass::NomePDFEvento(const std::string& nomeDocumento,
                                         const std::vector<EventoDanfe>& eventos) {
    const std::string nome = text::trim(nomeDocumento);
    if (!nome.empty())
        return nome;
    if (eventos.empty())
        throw EQvNFeDANFEFR("Evento não foi assinalado.");
    return text::digitsOnly(eventos.front().id) + "-procEventoNFe.pdf";
}

std::string TQvNFeFRClass::NomePDFInutilizacao(const std::string& nomeDocumento,
                                               const InutilizacaoDanfe& inut) {
    const std::string nome = text::trim(nomeDocumento);
    return nome.empty() ? text::digitsOnly(inut.Id) + "-procInutNFe.pdf" : nome;
}

std::string TQvNFeFRClass::NomePDF(const std::string& nomeDocumento) const {
    const std::string nome = text::trim(nomeDocumento);
    if (!nome.empty())
        return nome;
    return text::digitsOnly(nfe_ ? nfe_->infNFe.ID : std::string()) + "-nfe.pdf";
}

} // namespace qv::danfe
