// A cancellation registered at the SEFAZ stand-in, kept as its stored
// procEventoNFe text, read back on another component and printed again on
// the receipt's event sheet, as the point of sale's reprint does.

#include "nfe/transmission/component/QvNFe.h"
#include "platform/Text.h"
#include "printing/danfe/TQvNFeDANFeFR.h"
#include "tests/nfe/transmission/NFeFixture.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/nfe/transmission/webservices/ConfigurarStandIn.h"
#include "tests/standins/sefaz/SefazStandIn.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include "QuorvelCaminhos.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
std::string textoPdf(const std::string& pdf) {
    std::istringstream in(test::executar("pdftotext -layout '" + pdf + "' - 2>/dev/null"));
    std::string out;
    for (std::string p; in >> p;)
        out += (out.empty() ? "" : " ") + p;
    return out;
}

TEST(ReimpressaoEvento, StoredCancellationIsReadBackAndPrintedAgain) {
    int rc = -1;
    test::executar("command -v pdftotext >/dev/null", &rc);
    if (rc != 0)
        GTEST_SKIP() << "pdftotext ausente";
    test::SefazStandIn sefaz{test::TestPki::get().caPem};
    // SEFAZ's clock: a minute after the fixture's emission.
    sefaz.comEstado([](test::EstadoSefaz& e) { e.relogio = *DateTime::fromParts({2024, 3, 5, 10, 16, 0, 0}); });
    test::TempDir dir;
    TQvNFe nfe;
    auto& cfg = nfe.Configuracoes();
    test::configurarEmissor(cfg, dir.path(), conf::TfisModeloDF::moNFCe, "0123456789ABCDEF0123456789ABCDEF");
    cfg.WebServices().setTimeOut(4000);
    const fs::path ini = dir.path() / "servicos.ini";
    std::ofstream(ini, std::ios::binary) << text::replaceAll(sefaz.textoServicos(), "[NFCe_SP_H]\r\n",
                                                             "[NFCe_SP_H]\r\nURL-QRCode=https://qr.exemplo/c\r\n"
                                                             "URL-ConsultaNFCe=https://consulta.exemplo/nfce\r\n");
    cfg.Arquivos().setIniServicos(ini.string());
    instalarTransporteCurl(nfe.SSL(), sefaz.caServidorPem().string());

    std::string x = test::nfeFixture(1);
    x = text::replaceAll(x, "<mod>55</mod>", "<mod>65</mod>");
    x = text::replaceAll(x, "<tpImp>1</tpImp>", "<tpImp>4</tpImp>");
    ASSERT_TRUE(nfe.NotasFiscais().LoadFromString(x));
    nfe.NotasFiscais().Items(0).NFe().Ide.nNF = 77;
    nfe.NotasFiscais().Items(0).NFe().Emit.IE = "110042490114"; // SEFAZ checks it: SP's check digits
    ASSERT_TRUE(nfe.Enviar(77, false, true));
    const std::string chave = nfe.NotasFiscais().Items(0).NumID();
    ASSERT_TRUE(nfe.Cancelamento("Venda cancelada a pedido do cliente", 78));
    // What the point of sale keeps of it: the procEventoNFe text.
    const std::string guardado = nfe.EventoNFe().Evento.at(0).XMLProc;
    const std::string protocolo = nfe.EventoNFe().Evento.at(0).RetInfEvento.nProt;
    ASSERT_FALSE(guardado.empty());

    TQvNFe reimpressao;
    ASSERT_TRUE(reimpressao.EventoNFe().LerXMLFromString(guardado));
    TQvNFeDANFCEFR recibo;
    recibo.FastFileEvento() = std::string(QUORVEL_FISCAL_TEMPLATES) + "/EventosNFCe.fr3";
    recibo.SetPathPDF(dir.path().string());
    reimpressao.setDANFE(&recibo);
    reimpressao.ImprimirEventoPDF();
    ASSERT_TRUE(fs::exists(recibo.ArquivoPDF)) << recibo.ArquivoPDF;
    const std::string t = textoPdf(recibo.ArquivoPDF);
    EXPECT_NE(t.find("CANCELAMENTO DE NF-e"), std::string::npos) << t;
    EXPECT_NE(t.find(protocolo), std::string::npos) << t;
    EXPECT_NE(t.find("Venda cancelada a pedido do cliente"), std::string::npos) << t;
    EXPECT_NE(t.find(chave.substr(0, 4)), std::string::npos) << t;
    reimpressao.setDANFE(nullptr);
}

} // namespace
} // namespace qv
