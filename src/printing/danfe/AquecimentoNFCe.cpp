#include "printing/danfe/AquecimentoNFCe.h"

#include "nfe/transmission/component/NotaFiscal.h"
#include "nfe/transmission/component/NotasFiscais.h"
#include "nfe/transmission/component/QvNFe.h"
#include "printing/danfe/TQvNFeDANFeFR.h"
#include "printing/report/ReportRenderer.h"

#include <exception>

namespace qv {

void AquecerNFCe(TQvNFe& qv, const std::string& modeloRecibo) {
    try {
        double versao = 4.00;
        const std::string schema = qv.GerarNomeArqSchema(nfe::TLayOut::LayNfeAutorizacao, versao);
        std::string msg;
        // A document the schema refuses still leaves the schema compiled in the cache.
        qv.SSL().Validar("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"/>", schema, msg);
    } catch (const std::exception&) {
    }
    try {
        qv.SSL().CarregarCertificado();
        qv.SSL().Assinar("<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe Id=\"NFe0\" versao=\"4.00\"/></NFe>",
                         "NFe", "infNFe");
    } catch (const std::exception&) {
    }
    // An empty receipt: the template, its fonts and the PDF writer.
    TQvNFeDANFCEFR recibo;
    recibo.FastFile() = modeloRecibo;
    recibo.MostraPreview = false;
    try {
        qv.NotasFiscais().Clear();
        auto& nota = qv.NotasFiscais().Add();
        nota.NFe().Ide.modelo = 65;
        qv.setDANFE(&recibo);
        if (const auto paginas = recibo.PreparedReport())
            report::renderPdf(*paginas, report::PdfInfo{"NFCe", recibo.Sistema, {}, {}});
    } catch (const std::exception&) {
    }
    qv.setDANFE(nullptr);
    qv.NotasFiscais().Clear();
}

} // namespace qv
