#include "nfe/model/ChaveAcesso.h"
#include "nfe/model/NFe.h"
#include "nfe/transmission/DFeException.h"
#include "platform/Text.h"
#include "printing/danfe/TQvNFeDANFeFR.h"
#include "printing/report/ReportRenderer.h"
#include "tests/printing/danfe/DanfeAmostras.h"
#include "tests/printing/report/ReportTestTools.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include "QuorvelCaminhos.h"

using namespace qv;
namespace rt = qv::report::test;

namespace {

std::string modeloImpressao(const std::string& nome) {
    return std::string(QUORVEL_FISCAL_TEMPLATES) + "/" + nome;
}

std::string textoDoPdf(const std::string& pdf) {
    return rt::runCommand("pdftotext -layout " + rt::quote(pdf) + " - 2>/dev/null").output;
}

// Whole words of the PDF text, whatever the line breaks the layout chose.
std::string achatado(std::string texto) {
    std::string out;
    std::istringstream in(texto);
    for (std::string p; in >> p;)
        out += (out.empty() ? "" : " ") + p;
    return out;
}

} // namespace

TEST(DanfeNFCe, ReciboEmPdfComQrCodeEConsulta) {
    if (!rt::haveTool("pdftotext") || !rt::haveTool("zbarimg"))
        GTEST_SKIP() << "pdftotext/zbarimg ausentes";
    test::TempDir tmp;
    TQvNFeDANFCEFR recibo;
    recibo.FastFile() = modeloImpressao("DANFeNFCe5_00.fr3");
    recibo.SetPathPDF((tmp.path() / "saida" / "pdf").string());
    const nfe::TNFe nfce = test::AmostraDanfe("nfce");
    recibo.ImprimirDANFEPDF(&nfce);

    const std::string chave = text::digitsOnly(nfce.infNFe.ID);
    EXPECT_EQ(recibo.ArquivoPDF, (tmp.path() / "saida" / "pdf" / (chave + "-nfe.pdf")).string());
    ASSERT_TRUE(std::filesystem::exists(recibo.ArquivoPDF));

    const auto info = rt::runCommand("pdfinfo " + rt::quote(recibo.ArquivoPDF)).output;
    EXPECT_NE(info.find("Page size:       221.10"), std::string::npos) << info; // 78 mm

    const std::string texto = achatado(textoDoPdf(recibo.ArquivoPDF));
    EXPECT_NE(texto.find("Consulte pela Chave de Acesso em"), std::string::npos) << texto;
    EXPECT_NE(texto.find("https://www.nfce.fazenda.sp.gov.br/consulta"), std::string::npos);
    EXPECT_NE(texto.find("CONSUMIDOR NÃO IDENTIFICADO"), std::string::npos);
    EXPECT_EQ(texto.find("CONTINGÊNCIA"), std::string::npos);
    EXPECT_EQ(texto.find("SEM VALOR FISCAL"), std::string::npos);

    // The QR code holds exactly infNFeSupl.qrCode.
    danfe::TQvNFeFRClass engine;
    engine.FastFile = recibo.FastFile();
    auto paginas = engine.PrepareReport({&nfce}, recibo.Opcoes(), {}, recibo.Margens());
    ASSERT_TRUE(paginas);
    const auto simbolos = rt::decodeSymbols(*paginas, tmp.path());
    ASSERT_FALSE(simbolos.empty());
    EXPECT_EQ(simbolos.back(), nfce.infNFeSupl.qrCode);
    rt::writeFile(tmp.path() / "danfe-nfce.png", report::renderPng(*paginas, 0, 200));
}

TEST(DanfeNFCe, ContingenciaEHomologacaoNoRecibo) {
    if (!rt::haveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext ausente";
    test::TempDir tmp;
    TQvNFeDANFCEFR recibo;
    recibo.FastFile() = modeloImpressao("DANFeNFCe5_00.fr3");
    recibo.SetPathPDF(tmp.path().string());
    nfe::TNFe offline = test::AmostraDanfe("nfce-offline");
    recibo.ImprimirDANFEPDF(&offline);
    const std::string t1 = achatado(textoDoPdf(recibo.ArquivoPDF));
    EXPECT_NE(t1.find("EMITIDA EM CONTINGÊNCIA Pendente de autorização"), std::string::npos) << t1;

    nfe::TNFe homologacao = test::AmostraDanfe("nfce-cpf");
    recibo.ImprimirDANFEPDF(&homologacao);
    const std::string t2 = achatado(textoDoPdf(recibo.ArquivoPDF));
    EXPECT_NE(t2.find("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL"), std::string::npos) << t2;
    EXPECT_NE(t2.find("CONSUMIDOR CPF: 123.456.789-09 JOAO DA SILVA"), std::string::npos);
    EXPECT_NE(t2.find("Troco R$"), std::string::npos);
    {
        danfe::TQvNFeFRClass engine;
        engine.FastFile = recibo.FastFile();
        auto paginas = engine.PrepareReport({&offline}, recibo.Opcoes(), {}, recibo.Margens());
        rt::writeFile(tmp.path() / "danfe-nfce-offline.png", report::renderPng(*paginas, 0, 200));
    }
}

TEST(DanfeNFCe, ErrosDoModeloEEntradasSemSuporte) {
    TQvNFeDANFCEFR recibo;
    const nfe::TNFe nfce = test::AmostraDanfe("nfce");
    try {
        recibo.ImprimirDANFEPDF(&nfce);
        FAIL();
    } catch (const danfe::EQvNFeDANFEFR& e) {
        EXPECT_STREQ(e.what(), "Caminho do arquivo de impressão do DANFE não assinalado.");
    }
    recibo.FastFile() = "/nao/existe/DANFeNFCe5_00.FR3";
    try {
        recibo.ImprimirDANFEPDF(&nfce);
        FAIL();
    } catch (const danfe::EQvNFeDANFEFR& e) {
        EXPECT_STREQ(e.what(),
                     "Caminho do arquivo de impressão do DANFE \"/nao/existe/DANFeNFCe5_00.FR3\" inválido.");
    }
    std::ostringstream saida;
    try {
        recibo.ImprimirDANFEPDF(saida, &nfce);
        FAIL();
    } catch (const EQvNFeException& e) {
        EXPECT_STREQ(e.what(), "ImprimirDANFEPDF não implementado em: TQvNFeDANFCEFR");
    }
    try {
        recibo.ImprimirDANFEPDF(nullptr);
        FAIL();
    } catch (const danfe::EQvNFeDANFEFR& e) {
        EXPECT_STREQ(e.what(), "Propriedade QvNFe não assinalada.");
    }
}

TEST(DanfeNFCe, NomeDoDocumentoEPastaDoPdf) {
    TQvNFeDANFCEFR r;
    r.SetNomeDocumento("/srv/notas/danfe123");
    EXPECT_EQ(r.PathPDF(), "/srv/notas/");
    EXPECT_EQ(r.NomeDocumento(), "danfe123.pdf");
    r.SetNomeDocumento("");
    EXPECT_EQ(r.NomeDocumento(), "danfe123.pdf");
    r.SetPathPDF("/srv/saida/nota.pdf");
    EXPECT_EQ(r.PathPDF(), "/srv/saida/");
    EXPECT_EQ(r.NomeDocumento(), "nota.pdf");
    r.SetNumCopias(-2);
    EXPECT_EQ(r.NumCopias(), 1);
}

TEST(DanfeRetrato, ChaveEmCode128CEMensagensDeSituacao) {
    if (!rt::haveTool("pdftotext") || !rt::haveTool("zbarimg"))
        GTEST_SKIP() << "pdftotext/zbarimg ausentes";
    test::TempDir tmp;
    TQvNFeDANFEFR danfe;
    danfe.FastFile() = modeloImpressao("DANFeRetrato.fr3");
    danfe.SetPathPDF(tmp.path().string());
    const nfe::TNFe nota = test::AmostraDanfe("nfe-homologacao");
    danfe.ImprimirDANFEPDF(&nota);
    const std::string chave = text::digitsOnly(nota.infNFe.ID);
    EXPECT_EQ(danfe.ArquivoPDF, (tmp.path() / (chave + "-nfe.pdf")).string());
    const std::string texto = achatado(textoDoPdf(danfe.ArquivoPDF));
    EXPECT_NE(texto.find("SEM VALOR FISCAL"), std::string::npos) << texto;
    EXPECT_NE(texto.find(nfe::FormatarChaveEmGrupos(chave)), std::string::npos);
    EXPECT_NE(texto.find("PROTOCOLO DE AUTORIZAÇÃO DE USO"), std::string::npos);
    EXPECT_EQ(texto.find("NFE CANCELADA"), std::string::npos);

    auto paginas = danfe.Engine().PrepareReport({&nota}, danfe.Opcoes(), {}, danfe.Margens());
    ASSERT_TRUE(paginas);
    const auto simbolos = rt::decodeSymbols(*paginas, tmp.path());
    EXPECT_NE(std::find(simbolos.begin(), simbolos.end(), chave), simbolos.end());
    rt::writeFile(tmp.path() / "danfe-retrato.png", report::renderPng(*paginas, 0, 110));

    // The invoice line only for a document with an invoice.
    for (const bool comFatura : {false, true}) {
        SCOPED_TRACE(comFatura);
        nfe::TNFe doc = nota;
        doc.Cobr.Fat.nFat = comFatura ? "001" : "";
        doc.Cobr.Fat.vOrig = doc.Cobr.Fat.vLiq = comFatura ? *Currency::parsePoint("51.80") : Currency();
        danfe.ImprimirDANFEPDF(&doc);
        const std::string t = achatado(textoDoPdf(danfe.ArquivoPDF));
        EXPECT_EQ(t.find("Valor original: 51,80") != std::string::npos, comFatura) << t;
        EXPECT_EQ(t.find("Valor original") != std::string::npos, comFatura);
        EXPECT_EQ(t.find("FATURA / DUPLICATA") != std::string::npos, comFatura);
    }

    // Cancelled and denied documents never print as valid.
    const struct {
        const char* amostra;
        const char* situacao;
        const char* protocolo;
    } casos[] = {{"nfe-cancelada", "NFE CANCELADA", "PROTOCOLO DE HOMOLOGAÇÃO DO CANCELAMENTO"},
                 {"nfe-denegada", "NFe DENEGADA pelo Fisco", "PROTOCOLO DE DENEGAÇÃO DE USO"},
                 {"nfe-contingencia-fs", "Sem Autorização de Uso da SEFAZ", "DADOS DA NF-E"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.amostra);
        const nfe::TNFe doc = test::AmostraDanfe(c.amostra);
        danfe.ImprimirDANFEPDF(&doc);
        const std::string t = achatado(textoDoPdf(danfe.ArquivoPDF));
        EXPECT_NE(t.find(c.situacao), std::string::npos) << t;
        EXPECT_NE(t.find(c.protocolo), std::string::npos);
    }
    const nfe::TNFe contingencia = test::AmostraDanfe("nfe-contingencia-fs");
    danfe.ImprimirDANFEPDF(&contingencia);
    EXPECT_NE(achatado(textoDoPdf(danfe.ArquivoPDF))
                  .find("DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS"),
              std::string::npos);
}

TEST(DanfeEventos, CartaDeCorrecaoUmaLinhaPorMarcador) {
    if (!rt::haveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext ausente";
    test::TempDir tmp;
    const nfe::TNFe nota = test::AmostraDanfe("nfe-homologacao");
    danfe::EventoDanfe cce;
    cce.chNFe = text::digitsOnly(nota.infNFe.ID);
    cce.id = "ID110110" + cce.chNFe + "01";
    cce.tpEvento = nfe::TfisTpEvento::teCCe;
    cce.DescricaoTipoEvento = "CARTA DE CORREÇÃO ELETRÔNICA";
    cce.TipoEvento = "110110";
    cce.DescEvento = "Carta de Correção";
    cce.tpAmb = nfe::TfisTipoAmbiente::taHomologacao;
    cce.cStat = 135;
    cce.xMotivo = "Evento registrado e vinculado a NF-e";
    cce.nProt = "135260000099999";
    cce.xCorrecao = "Linha um da correção|Linha dois da correção|Linha três";
    cce.xCondUso =
        "A Carta de Correção é disciplinada pelo § 1º-A do art. 7º do Convênio S/N, de 15 de dezembro de "
        "1970 e pode ser utilizada para regularização de erro ocorrido na emissão de documento fiscal, "
        "desde que o erro não esteja relacionado com: I - as variáveis que determinam o valor do imposto;";

    danfe::TQvNFeFRClass engine;
    engine.FastFileEvento = modeloImpressao("EVENTOS.fr3");
    danfe::DanfeOpcoes o;
    auto paginas = engine.PrepareReportEvento({cce}, &nota, "|", o, {}, {});
    const auto pdf = tmp.path() / danfe::TQvNFeFRClass::NomePDFEvento("", {cce});
    EXPECT_EQ(pdf.filename().string(), "110110" + cce.chNFe + "01-procEventoNFe.pdf");
    report::savePdf(paginas, {}, pdf);
    const std::string texto = textoDoPdf(pdf.string());
    std::vector<std::string> linhas;
    std::istringstream in(texto);
    for (std::string l; std::getline(in, l);)
        linhas.push_back(text::trim(l));
    for (const char* esperada : {"Linha um da correção", "Linha dois da correção", "Linha três"})
        EXPECT_NE(std::find(linhas.begin(), linhas.end(), esperada), linhas.end()) << esperada << "\n"
                                                                                   << texto;
    const std::string plano = achatado(texto);
    EXPECT_NE(plano.find("CARTA DE CORREÇÃO ELETRÔNICA"), std::string::npos);
    EXPECT_NE(plano.find("HOMOLOGAÇÃO - SEM VALOR FISCAL"), std::string::npos);
    EXPECT_NE(plano.find("COMERCIAL DESTINO S/A"), std::string::npos); // the document's recipient
    rt::writeFile(tmp.path() / "danfe-cce.png", report::renderPng(paginas, 0, 100));

    EXPECT_THROW(danfe::TQvNFeFRClass::NomePDFEvento("", {}), danfe::EQvNFeDANFEFR);
}

TEST(DanfeEventos, FolhaDeInutilizacao) {
    if (!rt::haveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext ausente";
    test::TempDir tmp;
    danfe::InutilizacaoDanfe inut;
    inut.Id = "ID35261122233300018155001000000010000000020";
    inut.CNPJ = "11222333000181";
    inut.Modelo = 55;
    inut.Serie = 1;
    inut.Ano = 26;
    inut.nNFIni = 10;
    inut.nNFFin = 20;
    inut.cStat = 102;
    inut.xMotivo = "Inutilização de número homologado";
    inut.cUF = 35;
    inut.xJust = "Falha do sistema na numeração das notas";
    danfe::TQvNFeFRClass engine;
    engine.FastFileInutilizacao = modeloImpressao("INUTILIZACAO.fr3");
    auto paginas = engine.PrepareReportInutilizacao(inut, {}, {});
    const auto pdf = tmp.path() / danfe::TQvNFeFRClass::NomePDFInutilizacao("", inut);
    EXPECT_EQ(pdf.filename().string(), "35261122233300018155001000000010000000020-procInutNFe.pdf");
    report::savePdf(paginas, {}, pdf);
    const std::string plano = achatado(textoDoPdf(pdf.string()));
    EXPECT_NE(plano.find("INUTILIZAÇÃO DE NUMERAÇÃO"), std::string::npos) << plano;
    EXPECT_NE(plano.find("11.222.333/0001-81"), std::string::npos);
    EXPECT_NE(plano.find("PRODUÇÃO"), std::string::npos);
    EXPECT_NE(plano.find("SP"), std::string::npos);
}
