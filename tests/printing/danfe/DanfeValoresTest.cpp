// What a consumer or an inspector reads on a printed receipt or DANFE:
// whole amounts and quantities, every volume, the situation of a cancelled
// or denied document, the sheets of events and voidings.

#include "nfe/model/ChaveAcesso.h"
#include "nfe/model/Conversao.h"
#include "nfe/model/NFe.h"
#include "nfe/transmission/component/QvNFe.h"
#include "platform/Text.h"
#include "printing/danfe/DanfeTextos.h"
#include "printing/danfe/TQvNFeDANFeFR.h"
#include "printing/report/ReportRenderer.h"
#include "tests/nfe/model/writer/FixturesNFe.h"
#include "tests/printing/danfe/DanfeAmostras.h"
#include "tests/printing/report/ReportTestTools.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include "QuorvelCaminhos.h"

using namespace qv;
namespace rt = qv::report::test;

namespace {

std::string modeloValores(const std::string& nome) {
    return std::string(QUORVEL_FISCAL_TEMPLATES) + "/" + nome;
}

// Whole words of the PDF text, whatever the line breaks the layout chose.
std::string palavrasPdf(const std::string& pdf) {
    std::istringstream in(rt::runCommand("pdftotext -layout " + rt::quote(pdf) + " - 2>/dev/null").output);
    std::string out;
    for (std::string p; in >> p;)
        out += (out.empty() ? "" : " ") + p;
    return out;
}

// Set QUORVEL_IMPRESSOS to a folder to keep PNGs of what the tests print;
// every print is also checked for texts that do not fit their boxes.
void guardarPng(const report::PreparedReport& r, const std::string& nome) {
    EXPECT_EQ(rt::textsOutOfBox(r), std::vector<std::string>{}) << nome;
    if (const char* pasta = std::getenv("QUORVEL_IMPRESSOS"); pasta && *pasta)
        for (std::size_t p = 0; p < r.pages.size(); ++p)
            rt::writeFile(std::filesystem::path(pasta) / (nome + "-" + std::to_string(p + 1) + ".png"),
                          report::renderPng(r, p, 200));
}

struct Linha {
    const char* quantidade;
    const char* unidade;
    double unitario;
    const char* total;
};

// The lines every amount test prints: large amounts, a weighed item and a
// thousand units.
constexpr Linha Linhas[] = {
    {"0.512", "KG", 14.9, "7.63"},           {"1000", "UN", 12.5, "12500.00"},
    {"1", "UN", 1414.5, "1414.50"},          {"1", "UN", 1000.0, "1000.00"},
    {"1", "UN", 12345.67, "12345.67"},       {"1", "UN", 999999.99, "999999.99"},
};

void comLinhas(nfe::TNFe& n) {
    n.Det.Clear();
    Currency soma;
    for (const auto& l : Linhas) {
        test::AdicionarItem(n, n.Det.Count() + 1);
        auto& p = n.Det[n.Det.Count() - 1].Prod;
        p.uCom = p.uTrib = l.unidade;
        p.qCom = p.qTrib = test::valor(l.quantidade);
        p.vUnCom = p.vUnTrib = l.unitario;
        p.vProd = test::valor(l.total);
        soma += p.vProd;
    }
    n.Total.ICMSTot.vProd = n.Total.ICMSTot.vNF = soma;
    n.pag[0].vPag = soma;
}

nfe::TNFe reciboComValores(int cStat = 100) {
    nfe::TNFe n = test::AmostraDanfe("nfce");
    comLinhas(n);
    n.procNFe.cStat = cStat;
    return n;
}

} // namespace

TEST(DanfeValores, ReciboImprimeValoresEQuantidadesInteiros) {
    if (!rt::haveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext ausente";
    test::TempDir tmp;
    TQvNFeDANFCEFR recibo;
    recibo.FastFile() = modeloValores("DANFeNFCe5_00.fr3");
    recibo.SetPathPDF(tmp.path().string());
    const nfe::TNFe nfce = reciboComValores();
    recibo.ImprimirDANFEPDF(&nfce);
    const std::string t = palavrasPdf(recibo.ArquivoPDF);
    for (const char* esperado : {"0,512 KG 14,90 7,63", "1.000,00 UN 12,50 12.500,00", "1,00 UN 1.414,50 1.414,50",
                                 "1,00 UN 1.000,00 1.000,00", "1,00 UN 12.345,67 12.345,67",
                                 "1,00 UN 999.999,99 999.999,99", "Valor a Pagar R$ 1.027.267,79"})
        EXPECT_NE(t.find(esperado), std::string::npos) << esperado << "\n" << t;
    guardarPng(*recibo.Engine().PrepareReport({&nfce}, recibo.Opcoes(), {}, recibo.Margens()), "recibo-valores");
}

TEST(DanfeValores, DanfeImprimeValoresEVolumes) {
    if (!rt::haveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext ausente";
    test::TempDir tmp;
    TQvNFeDANFEFR danfe;
    danfe.FastFile() = modeloValores("DANFeRetrato.fr3");
    danfe.SetPathPDF(tmp.path().string());
    nfe::TNFe nota = test::AmostraDanfe("nfe-homologacao");
    comLinhas(nota);
    auto& segundo = nota.Transp.Vol.New();
    segundo.qVol = 2;
    segundo.esp = "FARDO";
    segundo.marca = "OUTRA";
    segundo.nVol = "7-8";
    segundo.pesoL = test::valor("40.5");
    segundo.pesoB = test::valor("41.75");
    danfe.ImprimirDANFEPDF(&nota);
    const std::string t = palavrasPdf(danfe.ArquivoPDF);
    for (const char* esperado : {"KG 0,512 14,90 7,63", "UN 1.000,00 12,50 12.500,00", "UN 1,00 1.414,50 1.414,50",
                                 "UN 1,00 12.345,67 12.345,67", "UN 1,00 999.999,99 999.999,99",
                                 "3 CAIXA BOA", "13,250 12,500", "2 FARDO OUTRA 7-8 41,750 40,500"})
        EXPECT_NE(t.find(esperado), std::string::npos) << esperado << "\n" << t;
    guardarPng(*danfe.Engine().PrepareReport({&nota}, danfe.Opcoes(), {}, danfe.Margens()), "danfe-valores");
}

// A cancelled or denied document prints its situation and never the
// authorisation protocol; the offline receipt shows no empty protocol labels.
TEST(DanfeValores, ReciboCanceladoDenegadoEOffline) {
    if (!rt::haveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext ausente";
    test::TempDir tmp;
    TQvNFeDANFCEFR recibo;
    recibo.FastFile() = modeloValores("DANFeNFCe5_00.fr3");
    recibo.SetPathPDF(tmp.path().string());

    const nfe::TNFe autorizada = reciboComValores();
    recibo.ImprimirDANFEPDF(&autorizada);
    const std::string valida = palavrasPdf(recibo.ArquivoPDF);
    EXPECT_NE(valida.find("Protocolo de Autorização: 135260000012345"), std::string::npos) << valida;
    EXPECT_EQ(valida.find("CANCELADA"), std::string::npos);

    const struct {
        const char* nome;
        int cStat;
        bool marcarCancelada;
        const char* situacao;
    } casos[] = {{"cancelada", 101, false, "NFE CANCELADA"},
                 {"cancelada pelo componente", 100, true, "NFE CANCELADA"},
                 {"denegada", 110, false, "NFe DENEGADA pelo Fisco"},
                 {"denegada 302", 302, false, "NFe DENEGADA pelo Fisco"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const nfe::TNFe n = reciboComValores(c.cStat);
        recibo.Cancelada = c.marcarCancelada;
        recibo.ImprimirDANFEPDF(&n);
        recibo.Cancelada = false;
        const std::string t = palavrasPdf(recibo.ArquivoPDF);
        EXPECT_NE(t.find(c.situacao), std::string::npos) << t;
        EXPECT_EQ(t.find("Protocolo de Autorização"), std::string::npos) << t;
        EXPECT_EQ(t.find("135260000012345"), std::string::npos) << t;
        EXPECT_NE(t.find("999.999,99"), std::string::npos);
    }
    {
        const nfe::TNFe n = reciboComValores(110);
        guardarPng(*recibo.Engine().PrepareReport({&n}, recibo.Opcoes(), {}, recibo.Margens()), "recibo-denegado");
    }

    const nfe::TNFe offline = test::AmostraDanfe("nfce-offline");
    recibo.ImprimirDANFEPDF(&offline);
    const std::string t = palavrasPdf(recibo.ArquivoPDF);
    EXPECT_NE(t.find("EMITIDA EM CONTINGÊNCIA Pendente de autorização"), std::string::npos) << t;
    EXPECT_EQ(t.find("Protocolo de Autorização"), std::string::npos) << t;
    EXPECT_EQ(t.find("Data de Autorização"), std::string::npos) << t;
    guardarPng(*recibo.Engine().PrepareReport({&offline}, recibo.Opcoes(), {}, recibo.Margens()), "recibo-offline");
}

TEST(DanfeValores, DanfeCanceladoEDenegado) {
    if (!rt::haveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext ausente";
    test::TempDir tmp;
    TQvNFeDANFEFR danfe;
    danfe.FastFile() = modeloValores("DANFeRetrato.fr3");
    danfe.SetPathPDF(tmp.path().string());
    for (const auto& [amostra, situacao] :
         {std::pair{"nfe-cancelada", "NFE CANCELADA"}, std::pair{"nfe-denegada", "NFe DENEGADA pelo Fisco"}}) {
        SCOPED_TRACE(amostra);
        nfe::TNFe n = test::AmostraDanfe(amostra);
        comLinhas(n);
        danfe.ImprimirDANFEPDF(&n);
        const std::string t = palavrasPdf(danfe.ArquivoPDF);
        EXPECT_NE(t.find(situacao), std::string::npos) << t;
        EXPECT_EQ(t.find("PROTOCOLO DE AUTORIZAÇÃO DE USO"), std::string::npos) << t;
        EXPECT_NE(t.find("999.999,99"), std::string::npos);
    }
}

// The PDF of a receipt is what reaches the consumer (the e-mail attaches it).
TEST(DanfeValores, PdfDoReciboEhAViaDoConsumidor) {
    if (!rt::haveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext ausente";
    test::TempDir tmp;
    TQvNFeDANFCEFR recibo;
    recibo.FastFile() = modeloValores("DANFeNFCe5_00.fr3");
    recibo.SetPathPDF(tmp.path().string());
    const nfe::TNFe nfce = test::AmostraDanfe("nfce");
    recibo.ImprimirDANFEPDF(&nfce);
    const std::string t = palavrasPdf(recibo.ArquivoPDF);
    EXPECT_NE(t.find("Via Consumidor"), std::string::npos) << t;
    EXPECT_EQ(t.find("Via Estabelecimento"), std::string::npos) << t;
    EXPECT_FALSE(recibo.ViaConsumidor); // the paper copies keep their setting
}

// Word boxes of the first page as pdftotext -bbox gives them.
struct Palavra {
    std::string texto;
    double xMin, yMin, xMax, yMax;
};

std::vector<Palavra> palavras(const std::string& pdf) {
    const std::string html =
        rt::runCommand("pdftotext -bbox -f 1 -l 1 " + rt::quote(pdf) + " - 2>/dev/null").output;
    std::vector<Palavra> r;
    const std::regex re(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), re); it != std::sregex_iterator(); ++it)
        r.push_back({(*it)[5], std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    return r;
}

bool sobrepoe(const Palavra& a, const Palavra& b) {
    return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

TEST(DanfeValores, MarcaDaguaNaoCobreOCnpjDoEmitente) {
    if (!rt::haveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext ausente";
    test::TempDir tmp;
    TQvNFeDANFEFR danfe;
    danfe.FastFile() = modeloValores("DANFeRetrato.fr3");
    danfe.SetPathPDF(tmp.path().string());
    const nfe::TNFe nota = test::AmostraDanfe("nfe-homologacao");
    danfe.ImprimirDANFEPDF(&nota);
    const auto ws = palavras(danfe.ArquivoPDF);
    const std::string cnpj = danfe::TextoCNPJCPF(nota.Emit.CNPJCPF);
    std::vector<Palavra> marca, dados;
    for (const auto& w : ws) {
        if (w.texto == "VALOR" || w.texto == "FISCAL")
            marca.push_back(w);
        if (w.texto == cnpj || w.texto == nota.Emit.IE)
            dados.push_back(w);
    }
    ASSERT_FALSE(marca.empty());
    ASSERT_FALSE(dados.empty()) << cnpj;
    for (const auto& m : marca)
        for (const auto& d : dados)
            EXPECT_FALSE(sobrepoe(m, d)) << m.texto << " sobre " << d.texto;
}

// A receipt without approximate taxes leaves out their line, and the lines
// below close up.
TEST(DanfeValores, LinhaDeTributosOcultaNaoDeixaEspaco) {
    TQvNFeDANFCEFR recibo;
    recibo.FastFile() = modeloValores("DANFeNFCe5_00.fr3");
    nfe::TNFe n = test::AmostraDanfe("nfce");
    auto altura = [&](const char* tributos) {
        n.Total.ICMSTot.vTotTrib = test::valor(tributos);
        auto paginas = recibo.Engine().PrepareReport({&n}, recibo.Opcoes(), {}, recibo.Margens());
        return paginas->pages.at(0).height;
    };
    const double com = altura("1.50");
    const double sem = altura("0");
    // The tax line is 8 mm tall (about 23 points).
    EXPECT_GT(com - sem, 20.0) << com << " " << sem;
}

// Continuation sheets repeat the issuer block with the access key bar code.
TEST(DanfeValores, CodigoDeBarrasEmTodasAsFolhas) {
    if (!rt::haveTool("zbarimg"))
        GTEST_SKIP() << "zbarimg ausente";
    test::TempDir tmp;
    TQvNFeDANFEFR danfe;
    danfe.FastFile() = modeloValores("DANFeRetrato.fr3");
    nfe::TNFe nota = test::AmostraDanfe("nfe-homologacao");
    while (nota.Det.Count() < 150)
        test::AdicionarItem(nota, nota.Det.Count() + 1);
    auto paginas = danfe.Engine().PrepareReport({&nota}, danfe.Opcoes(), {}, danfe.Margens());
    ASSERT_TRUE(paginas);
    ASSERT_GE(paginas->pages.size(), 3u);
    const std::string chave = text::digitsOnly(nota.infNFe.ID);
    for (std::size_t p = 0; p < paginas->pages.size(); ++p) {
        SCOPED_TRACE("folha " + std::to_string(p + 1));
        const auto png = tmp.path() / ("folha-" + std::to_string(p + 1) + ".png");
        rt::writeFile(png, report::renderPng(*paginas, p, 300));
        const auto lido = rt::runCommand("zbarimg --quiet --raw -Sqrcode.disable " + rt::quote(png) + " 2>/dev/null");
        EXPECT_NE(lido.output.find(chave), std::string::npos) << lido.output;
    }
    guardarPng(*paginas, "danfe-folhas");
}

// The additional data stand at the foot of the first sheet when they fit.
TEST(DanfeValores, DadosAdicionaisNaPrimeiraFolha) {
    if (!rt::haveTool("pdftotext"))
        GTEST_SKIP() << "pdftotext ausente";
    test::TempDir tmp;
    TQvNFeDANFEFR danfe;
    danfe.FastFile() = modeloValores("DANFeRetrato.fr3");
    danfe.SetPathPDF(tmp.path().string());
    nfe::TNFe nota = test::AmostraDanfe("nfe-homologacao");
    while (nota.Det.Count() < 150)
        test::AdicionarItem(nota, nota.Det.Count() + 1);
    danfe.ImprimirDANFEPDF(&nota);
    const auto primeira = rt::runCommand("pdftotext -f 1 -l 1 " + rt::quote(danfe.ArquivoPDF) + " - 2>/dev/null").output;
    EXPECT_NE(primeira.find("DADOS ADICIONAIS"), std::string::npos);
    EXPECT_NE(primeira.find("Pedido 4471"), std::string::npos) << primeira;
    const auto resto = rt::runCommand("pdftotext -f 2 " + rt::quote(danfe.ArquivoPDF) + " - 2>/dev/null").output;
    EXPECT_EQ(resto.find("Pedido 4471"), std::string::npos);

    // Too long for the box: whole after the items instead.
    std::string longo;
    for (int i = 0; i < 60; ++i)
        longo += "Observação número " + std::to_string(i) + " do pedido; ";
    nota.InfAdic.infCpl = longo + "FIM DAS OBSERVAÇÕES";
    danfe.ImprimirDANFEPDF(&nota);
    const std::string t = palavrasPdf(danfe.ArquivoPDF);
    EXPECT_NE(t.find("FIM DAS OBSERVAÇÕES"), std::string::npos);
}
