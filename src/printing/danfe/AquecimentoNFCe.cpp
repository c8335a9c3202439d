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
        // The station's state and environment, so the QR address is found.
        const auto& ws = qv.Configuracoes().WebServices();
        nota.NFe().Ide.modelo = 65;
        nota.NFe().Ide.cUF = ws.UFCodigo();
        nota.NFe().Ide.tpAmb = ws.Ambiente;
        // One line, one payment and a QR code: every kind of band and font the receipt draws.
        auto& det = nota.NFe().Det.New();
        det.Prod.nItem = 1;
        det.Prod.cProd = "1";
        // Every glyph a receipt is likely to show, so none is loaded during a sale.
        det.Prod.xProd = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 "
                         "ÁÀÂÃÉÊÍÓÔÕÚÇáàâãéêíóôõúç .,;:-/()%$#*+=&@ºª";
        nota.NFe().Emit.xNome = det.Prod.xProd;
        det.Prod.qCom = Currency::fromUnits(1);
        det.Prod.vProd = Currency::fromUnits(1);
        nota.NFe().pag.New().vPag = Currency::fromUnits(1);
        nota.NFe().infNFeSupl.qrCode = "https://www.nfce.fazenda.gov.br/qrcode?p=0";
        qv.setDANFE(&recibo);
        if (const auto paginas = recibo.PreparedReport()) {
            report::PdfInfo info;
            info.title = "NFCe";
            report::renderPdf(*paginas, info);
        }
    } catch (const std::exception&) {
    }
    qv.setDANFE(nullptr);
    qv.NotasFiscais().Clear();
}

} // namespace qv
