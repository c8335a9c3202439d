// The DANFE and receipt components: their setter rules, options and the
// event and voiding sheets they print from the linked NF-e component.

#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/component/QvNFe.h"
#include "platform/Text.h"
#include "printing/danfe/TQvNFeDANFeFR.h"
#include "printing/report/ReportRenderer.h"
#include "printing/report/ReportViewer.h"
#include "tests/nfe/model/writer/FixturesNFe.h"
#include "tests/printing/danfe/DanfeAmostras.h"
#include "tests/printing/report/ReportTestTools.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include "QuorvelCaminhos.h"

using namespace qv;
namespace rt = qv::report::test;

namespace {

std::string modelo(const std::string& nome) {
    return std::string(QUORVEL_FISCAL_TEMPLATES) + "/" + nome;
}

std::string textoPdf(const std::string& pdf) {
    std::istringstream in(rt::runCommand("pdftotext -layout " + rt::quote(pdf) + " - 2>/dev/null").output);
    std::string out;
    for (std::string p; in >> p;)
        out += (out.empty() ? "" : " ") + p;
    return out;
}

// Set QUORVEL_IMPRESSOS to a folder to keep PNGs of what the tests print;
// every print is also checked for texts that do not fit their boxes.
void guardarPng(const std::optional<report::PreparedReport>& r, const std::string& nome) {
    if (r)
        EXPECT_EQ(rt::textsOutOfBox(*r), std::vector<std::string>{}) << nome;
    const char* pasta = std::getenv("QUORVEL_IMPRESSOS");
    if (!r || !pasta || !*pasta)
        return;
    for (std::size_t p = 0; p < r->pages.size(); ++p)
        rt::writeFile(std::filesystem::path(pasta) / (nome + "-" + std::to_string(p + 1) + ".png"),
                      report::renderPng(*r, p, 150));
}

} // namespace

TEST(DanfeComponentes, CasasDecimaisFicamNosLimites) {
    TQvNFeDANFEFR danfe;
    const struct {
        int valor, qCom, vUnCom, Aliquota;
    } casos[] = {{7, 4, 7, 4}, {-1, 0, 0, 0}, {3, 3, 3, 3}, {11, 4, 10, 4}, {10, 4, 10, 4}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        danfe.CasasDecimais.SetqCom(c.valor);
        danfe.CasasDecimais.SetvUnCom(c.valor);
        danfe.CasasDecimais.SetAliquota(c.valor);
        EXPECT_EQ(danfe.CasasDecimais.qCom(), c.qCom);
        EXPECT_EQ(danfe.CasasDecimais.vUnCom(), c.vUnCom);
        EXPECT_EQ(danfe.CasasDecimais.Aliquota(), c.Aliquota);
    }
}

TEST(DanfeComponentes, FormatosDeQuantidadeValorEAliquota) {
    TQvNFeDANFCEFR recibo;
    EXPECT_EQ(recibo.FormatarQuantidade(3), "3");
    recibo.CasasDecimais.SetqCom(3);
    EXPECT_EQ(recibo.FormatarQuantidade(3, true), "3,000");
    recibo.CasasDecimais.SetqCom(2);
    EXPECT_EQ(recibo.FormatarQuantidade(1234.5, true), "1.234,50");
    // A quantity keeps the decimals it has, up to four; never fewer than set.
    EXPECT_EQ(recibo.FormatarQuantidade(0.512, true), "0,512");
    EXPECT_EQ(recibo.FormatarQuantidade(1.23456, true), "1,2346");
    EXPECT_EQ(recibo.FormatarQuantidade(1000, true), "1.000,00");
    EXPECT_EQ(recibo.FormatarValorUnitario(1414.5), "1.414,50");
    EXPECT_EQ(recibo.FormatarValorUnitario(2.999), "2,999");
    EXPECT_EQ(recibo.FormatarAliquota(18), "18,00");
    recibo.CasasDecimais.Formato = danfe::TDetFormato::tdetMascara;
    recibo.CasasDecimais.MaskAliquota = ",0.0";
    EXPECT_EQ(recibo.FormatarAliquota(18), "18,0");
}

// PDFs of each issuer in a folder of its own, by the NF-e component's file settings.
TEST(DanfeComponentes, PastaDoPdfPorDocumento) {
    test::TempDir tmp;
    TQvNFe qv;
    TQvNFeDANFEFR danfe;
    danfe.SetPathPDF(tmp.path().string());
    danfe.UsaSeparadorPathPDF = true;
    EXPECT_EQ(danfe.PathPDF(), tmp.path().string() + "/"); // no component: the folder as set
    qv.setDANFE(&danfe);
    qv.Configuracoes().Arquivos().SepararPorCNPJ = true;
    qv.Configuracoes().Arquivos().AdicionarLiteral = true;
    qv.NotasFiscais().Add().NFe() = test::AmostraDanfe("nfe-homologacao");
    EXPECT_EQ(danfe.PathPDF(), (tmp.path() / "11222333000181" / "NFe").string() + "/");
    qv.setDANFE(nullptr);
}

TEST(DanfeComponentes, PercentualDeTributosPersonalizado) {
    TQvNFeDANFEFR danfe;
    EXPECT_EQ(danfe.TributosPercentual(), danfe::TfisPercentualTributos::ptValorProdutos);
    danfe.SetTributosPercentual(danfe::TfisPercentualTributos::ptValorNF);
    danfe.SetTributosPercentualPersonalizado(12.5);
    EXPECT_EQ(danfe.TributosPercentualPersonalizado(), 0);
    danfe.SetTributosPercentual(danfe::TfisPercentualTributos::ptPersonalizado);
    danfe.SetTributosPercentualPersonalizado(12.5);
    EXPECT_EQ(danfe.TributosPercentualPersonalizado(), 12.5);
    EXPECT_EQ(danfe.Opcoes().TributosPercentualPersonalizado, 12.5);
    danfe.SetTributosPercentual(danfe::TfisPercentualTributos::ptValorProdutos);
    EXPECT_EQ(danfe.TributosPercentualPersonalizado(), 0);
}

TEST(DanfeComponentes, ItensEmUmaOuDuasLinhas) {
    TQvNFeDANFCEFR recibo;
    recibo.SetImprimeEmDuasLinhas(true);
    recibo.SetImprimeEmUmaLinha(true);
    EXPECT_TRUE(recibo.ImprimeEmUmaLinha());
    EXPECT_FALSE(recibo.ImprimeEmDuasLinhas());
    recibo.SetImprimeEmDuasLinhas(true);
    EXPECT_FALSE(recibo.ImprimeEmUmaLinha());
    EXPECT_TRUE(recibo.Opcoes().ImprimeEmDuasLinhas);
    recibo.SetImprimeEmDuasLinhas(false);
    EXPECT_FALSE(recibo.ImprimeEmUmaLinha());
    EXPECT_FALSE(recibo.ImprimeEmDuasLinhas());
}

TEST(DanfeComponentes, OpcoesPublicadasEPadroes) {
    TQvNFeDANFEFR danfe;
    EXPECT_TRUE(danfe.IncorporarFontesPdf());
    EXPECT_TRUE(danfe.IncorporarBackgroundPdf());
    EXPECT_TRUE(danfe.OtimizaImpressaoPdf());
    EXPECT_FALSE(danfe.ThreadSafe());
    EXPECT_EQ(danfe.EspessuraBorda, 1);
    EXPECT_EQ(danfe.PrintMode(), danfe::TfrxPrintMode::pmDefault);
    EXPECT_EQ(danfe.ZoomModePadrao(), danfe::TfrxZoomMode::zmDefault);
    EXPECT_TRUE(danfe.BorderIcon().biMinimize);
    EXPECT_FALSE(danfe.ExibeCaptionButton());
    danfe.SetThreadSafe(true);
    danfe.SetPrintMode(danfe::TfrxPrintMode::pmScale);
    EXPECT_TRUE(danfe.Engine().ThreadSafe);
    EXPECT_EQ(danfe.Engine().PrintMode, danfe::TfrxPrintMode::pmScale);
    danfe.FastFile() = "modelo.fr3";
    EXPECT_EQ(danfe.Engine().FastFile, "modelo.fr3");
    EXPECT_STREQ(danfe.ClassName(), "TQvNFeDANFEFR");
    danfe.MarcaDaguaMSG = "CÓPIA";
    EXPECT_EQ(danfe.Opcoes().MarcaDaguaMSG, "CÓPIA");

    TQvNFeDANFCEFR recibo;
    EXPECT_STREQ(recibo.ClassName(), "TQvNFeDANFCEFR");
    EXPECT_EQ(recibo.Opcoes().MarcaDaguaMSG, "");
    EXPECT_EQ(recibo.LarguraBobina, 302);
    EXPECT_EQ(recibo.EspacoFinal, 38);
    // Through the class names of the tree as well.
    TQvNFeDANFCEClass& classe = recibo;
    TQvDFeReport& base = classe;
    base.SetNumCopias(-2);
    EXPECT_EQ(base.NumCopias(), 1);
    std::ostringstream saida;
    const nfe::TNFe nfce = test::AmostraDanfe("nfce");
    try {
        base.ImprimirDANFEResumidoPDF(&nfce);
        FAIL();
    } catch (const EQvNFeException& e) {
        EXPECT_STREQ(e.what(), "ImprimirDANFEResumidoPDF não implementado em: TQvNFeDANFCEFR");
    }
    try {
        recibo.ImprimirEVENTOPDF(saida, nullptr);
        FAIL();
    } catch (const EQvNFeException& e) {
        EXPECT_STREQ(e.what(), "ImprimirEVENTOPDF não implementado em: TQvNFeDANFCEFR");
    }
}

namespace {

// Records what the preview was asked to show and prints when told to.
class VisualizadorDeTeste : public report::ReportViewer {
public:
    int mostrados = 0;
    std::size_t paginas = 0;
    report::ViewerOptions opcoes;
    bool salvar = false;
    std::filesystem::path destino;
    void show(const report::PreparedReport& r, const report::ViewerOptions& o,
              const report::ViewerActions& a) override {
        ++mostrados;
        paginas = r.pages.size();
        opcoes = o;
        if (salvar)
            a.savePdf(destino);
    }
    bool choosePrinter(report::PrintJob&) override { return false; }
};

} // namespace

TEST(DanfeComponentes, VisualizacaoAntesDeImprimir) {
    test::TempDir tmp;
    VisualizadorDeTeste v;
    v.salvar = true;
    v.destino = tmp.path() / "visto.pdf";
    TQvNFeDANFEFR danfe;
    danfe.Visualizador = &v;
    danfe.FastFile() = modelo("DANFeRetrato.fr3");
    danfe.SetZoomModePadrao(danfe::TfrxZoomMode::zmWholePage);
    danfe.SetBorderIcon({true, false, true, false});
    const nfe::TNFe nota = test::AmostraDanfe("nfe-homologacao");
    danfe.ImprimirDANFE(&nota);
    EXPECT_EQ(v.mostrados, 1);
    EXPECT_EQ(v.paginas, 1u);
    EXPECT_EQ(v.opcoes.zoom, report::ViewerOptions::Zoom::WholePage);
    EXPECT_FALSE(v.opcoes.minimizeButton);
    EXPECT_EQ(v.opcoes.title, "Nota Fiscal Eletrônica");
    EXPECT_TRUE(std::filesystem::exists(v.destino));

    // Every document of the linked component in one preview, one after another.
    TQvNFe qv;
    qv.setDANFE(&danfe);
    qv.NotasFiscais().Add().NFe() = nota;
    qv.NotasFiscais().Add().NFe() = test::AmostraDanfe("nfe-cancelada");
    v.salvar = false;
    danfe.ImprimirDANFE(nullptr);
    EXPECT_EQ(v.mostrados, 2);
    EXPECT_EQ(v.paginas, 2u);
    qv.setDANFE(nullptr);

    // The print dialog refused: nothing goes to the printer, no error.
    danfe.MostraPreview = false;
    danfe.MostraSetup = true;
    danfe.ImprimirDANFE(&nota);
    EXPECT_EQ(v.mostrados, 2);
}

TEST(DanfeComponentes, FolhaDeEventoDoComponente) {
    if (!rt::haveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext ausente";
    test::TempDir tmp;
    TQvNFe qv;
    TQvNFeDANFEFR danfe;
    danfe.FastFileEvento() = modelo("EVENTOS.fr3");
    danfe.SetPathPDF(tmp.path().string());
    try {
        danfe.ImprimirEVENTOPDF(nullptr);
        FAIL();
    } catch (const danfe::EQvNFeDANFEFR& e) {
        EXPECT_STREQ(e.what(), "Propriedade QvNFe não assinalada.");
    }
    qv.setDANFE(&danfe);
    try {
        qv.ImprimirEventoPDF();
        FAIL();
    } catch (const danfe::EQvNFeDANFEFR& e) {
        EXPECT_STREQ(e.what(), "Evento não foi assinalado.");
    }
    const nfe::TNFe nota = test::AmostraDanfe("nfe-homologacao");
    auto& ev = qv.EventoNFe().New();
    ev.InfEvento.chNFe = text::digitsOnly(nota.infNFe.ID);
    ev.InfEvento.id = "ID110110" + ev.InfEvento.chNFe + "01";
    ev.InfEvento.tpEvento = nfe::TfisTpEvento::teCCe;
    ev.InfEvento.tpAmb = nfe::TfisTipoAmbiente::taHomologacao;
    ev.InfEvento.dhEvento = test::quando(2026, 3, 11, 9, 0, 0);
    ev.InfEvento.detEvento.xCorrecao = "Primeira correção|Segunda correção";
    ev.RetInfEvento.cStat = 135;
    ev.RetInfEvento.xMotivo = "Evento registrado e vinculado a NF-e";
    ev.RetInfEvento.nProt = "135260000077777";
    qv.ImprimirEventoPDF();
    EXPECT_EQ(std::filesystem::path(danfe.ArquivoPDF).filename().string(),
              "110110" + ev.InfEvento.chNFe + "01-procEventoNFe.pdf");
    const std::string t = textoPdf(danfe.ArquivoPDF);
    EXPECT_NE(t.find("CARTA DE CORREÇÃO ELETRÔNICA"), std::string::npos) << t;
    EXPECT_NE(t.find("135260000077777"), std::string::npos);
    EXPECT_NE(t.find("Primeira correção"), std::string::npos);
    EXPECT_NE(t.find("Segunda correção"), std::string::npos);
    guardarPng(danfe.PreparedReportEvento(), "evento-cce");

    // The receipt component prints the same sheet from its own template.
    TQvNFeDANFCEFR recibo;
    recibo.FastFileEvento() = modelo("EventosNFCe.fr3");
    recibo.SetPathPDF(tmp.path().string());
    recibo.SetNomeDocumento("cancelamento");
    ev.InfEvento.tpEvento = nfe::TfisTpEvento::teCancelamento;
    ev.InfEvento.detEvento.xJust = "Venda cancelada a pedido do cliente";
    qv.setDANFE(&recibo);
    qv.ImprimirEventoPDF();
    EXPECT_EQ(recibo.ArquivoPDF, (tmp.path() / "cancelamento.pdf").string());
    const std::string c = textoPdf(recibo.ArquivoPDF);
    EXPECT_NE(c.find("CANCELAMENTO DE NF-e"), std::string::npos) << c;
    EXPECT_NE(c.find("Venda cancelada a pedido do cliente"), std::string::npos);
    guardarPng(recibo.PreparedReportEvento(), "evento-cancelamento-nfce");
    qv.setDANFE(nullptr);
}

TEST(DanfeComponentes, FolhaDeInutilizacaoDoComponente) {
    if (!rt::haveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext ausente";
    test::TempDir tmp;
    TQvNFe qv;
    TQvNFeDANFCEFR recibo;
    recibo.FastFileInutilizacao() = modelo("INUTILIZACAONFCE.fr3");
    recibo.SetPathPDF(tmp.path().string());
    qv.setDANFE(&recibo);
    try {
        qv.ImprimirInutilizacaoPDF();
        FAIL();
    } catch (const danfe::EQvNFeDANFEFR& e) {
        EXPECT_STREQ(e.what(), "INUTILIZAÇÃO não foi assinalada.");
    }
    auto& inut = qv.WebServices().Inutilizacao();
    inut.CNPJ = "11222333000181";
    inut.Modelo = 65;
    inut.Serie = 1;
    inut.Ano = 26;
    inut.NumeroInicial = 15;
    inut.NumeroFinal = 15;
    inut.setJustificativa("Número pulado por falha na emissão");
    inut.cStat = 102;
    inut.xMotivo = "Inutilização de número homologado";
    inut.Protocolo = "135260000088888";
    inut.cUF = 35;
    recibo.SetNomeDocumento("inutilizacao.pdf");
    qv.ImprimirInutilizacaoPDF();
    const std::string t = textoPdf(recibo.ArquivoPDF);
    EXPECT_NE(t.find("INUTILIZAÇÃO"), std::string::npos) << t;
    EXPECT_NE(t.find("11.222.333/0001-81"), std::string::npos);
    EXPECT_NE(t.find("135260000088888"), std::string::npos);
    EXPECT_NE(t.find("Número pulado por falha na emissão"), std::string::npos);
    guardarPng(recibo.PreparedReportInutilizacao(), "inutilizacao-nfce");
    qv.setDANFE(nullptr);
}

namespace {

const char* const ChaveReleitura = "35260311222333000181550010000010011234567893";

std::string procCancelamento(const std::string& chave) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><procEventoNFe versao=\"1.00\" "
           "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><evento versao=\"1.00\"><infEvento Id=\"ID110111" +
           chave +
           "01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ><chNFe>" + chave +
           "</chNFe><dhEvento>2026-03-11T09:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>"
           "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\">"
           "<descEvento>Cancelamento</descEvento><nProt>135260000012345</nProt>"
           "<xJust>Venda cancelada a pedido do cliente</xJust></detEvento></infEvento></evento>"
           "<retEvento versao=\"1.00\"><infEvento><tpAmb>2</tpAmb><verAplic>SP_EVENTOS</verAplic>"
           "<cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>" +
           chave +
           "</chNFe><tpEvento>110111</tpEvento><xEvento>Cancelamento registrado</xEvento>"
           "<nSeqEvento>1</nSeqEvento><dhRegEvento>2026-03-11T09:00:05-03:00</dhRegEvento>"
           "<nProt>135260000099999</nProt></infEvento></retEvento></procEventoNFe>";
}

const char* const ProcInutilizacao =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"4.00\" "
    "xmlns=\"http://www.portalfiscal.inf.br/nfe\"><inutNFe versao=\"4.00\"><infInut "
    "Id=\"ID35261122233300018165001000000015000000015\"><tpAmb>2</tpAmb><xServ>INUTILIZAR</xServ>"
    "<cUF>35</cUF><ano>26</ano><CNPJ>11222333000181</CNPJ><mod>65</mod><serie>1</serie><nNFIni>15</nNFIni>"
    "<nNFFin>15</nNFFin><xJust>Numero pulado por falha na emissao</xJust></infInut></inutNFe>"
    "<retInutNFe versao=\"4.00\"><infInut><tpAmb>2</tpAmb><verAplic>SP_NFCE</verAplic><cStat>102</cStat>"
    "<xMotivo>Inutilizacao de numero homologado</xMotivo><cUF>35</cUF><ano>26</ano>"
    "<CNPJ>11222333000181</CNPJ><mod>65</mod><serie>1</serie><nNFIni>15</nNFIni><nNFFin>15</nNFFin>"
    "<dhRecbto>2026-03-11T10:00:00-03:00</dhRecbto><nProt>135260000088888</nProt></infInut></retInutNFe>"
    "</ProcInutNFe>";

} // namespace

// A cancellation and a voiding stored as files are read back and printed again.
TEST(DanfeComponentes, EventoEInutilizacaoGuardadosSaoReimpressos) {
    if (!rt::haveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext ausente";
    test::TempDir tmp;
    const auto arquivo = tmp.path() / "cancelamento-procEventoNFe.xml";
    rt::writeFile(arquivo, procCancelamento(ChaveReleitura));
    TQvNFe qv;
    TQvNFeDANFEFR danfe;
    danfe.FastFileEvento() = modelo("EVENTOS.fr3");
    danfe.FastFileInutilizacao() = modelo("INUTILIZACAO.fr3");
    danfe.SetPathPDF(tmp.path().string());
    qv.setDANFE(&danfe);
    ASSERT_TRUE(qv.EventoNFe().LerXML(arquivo.string()));
    qv.ImprimirEventoPDF();
    EXPECT_EQ(std::filesystem::path(danfe.ArquivoPDF).filename().string(),
              std::string("110111") + ChaveReleitura + "01-procEventoNFe.pdf");
    const std::string t = textoPdf(danfe.ArquivoPDF);
    EXPECT_NE(t.find("CANCELAMENTO DE NF-e"), std::string::npos) << t;
    EXPECT_NE(t.find("Venda cancelada a pedido do cliente"), std::string::npos);
    EXPECT_NE(t.find("135260000099999"), std::string::npos);

    ASSERT_TRUE(qv.InutNFe().LerXMLFromString(ProcInutilizacao));
    qv.ImprimirInutilizacaoPDF();
    EXPECT_EQ(std::filesystem::path(danfe.ArquivoPDF).filename().string(),
              "35261122233300018165001000000015000000015-procInutNFe.pdf");
    const std::string i = textoPdf(danfe.ArquivoPDF);
    EXPECT_NE(i.find("11.222.333/0001-81"), std::string::npos) << i;
    EXPECT_NE(i.find("135260000088888"), std::string::npos);
    EXPECT_NE(i.find("Numero pulado por falha na emissao"), std::string::npos);
    qv.setDANFE(nullptr);
}
