// The slip's PDF read back by independent tools: poppler renders the page,
// zbarimg decodes the Interleaved 2 of 5 bar code, pdftotext finds the
// typeable line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "tests/printing/report/ReportTestTools.h"
#include "tests/support/TempDir.h"
#include "printing/boleto/Bancos.h"
#include "printing/boleto/CodigoBarras.h"
#include "printing/boleto/FichaBoleto.h"
#include "printing/boleto/TQvBoleto.h"

namespace qv::boleto {
namespace {

using report::test::haveTool;
using report::test::quote;
using report::test::runCommand;

FichaBoleto ficha(const std::string& codigo) {
    FichaBoleto f;
    f.BancoNome = "Banco Exemplo";
    f.BancoNumero = codigo.substr(0, 3);
    f.CodigoBarras = codigo;
    f.LocalPagamento = "Pagável em qualquer banco até o vencimento";
    f.Vencimento = "31/12/2007";
    f.Cedente = "Mercadinho Exemplo Ltda";
    f.CedenteCompleto = "Mercadinho Exemplo Ltda - CNPJ/CPF 11.444.777/0001-61";
    f.NossoNumero = "12345678901";
    f.ValorDocumento = "1,00";
    f.Instrucoes = "Após 01/01/2008, cobrar juros de R$ 0,10 por dia de atraso.";
    f.SacadoCompleto = "João da Silva - CNPJ/CPF 123.456.789-09\nRua A, 10, Centro, São Paulo, SP, 01001000";
    return f;
}

class FichaBoletoPdf : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"pdftoppm", "pdftotext", "zbarimg"})
            if (!haveTool(tool))
                GTEST_SKIP() << tool << " is missing (scripts/setup installs it)";
    }
    test::TempDir dir_;
};

// The Banco do Brasil example slip (line 00190.50095 40144.816069
// 06809.350314 3 37370000000100) and two codes built and checked by hand in
// CodigoBarrasTest, one each side of the factor restart.
TEST_F(FichaBoletoPdf, CodigoDeBarrasLidoPorZbarELinhaDigitavelImpressa) {
    const char* codigos[] = {
        "00193373700000001000500940144816060680935031",
        "23791999900000150001234567890123456789012345",
        "34191100000000150001234567890123456789012345",
    };
    for (const std::string codigo : codigos) {
        const auto pdf = dir_.path() / (codigo + ".pdf");
        auto r = gerarPdfBoleto(ficha(codigo), dir_.path() / "nao-existe.fr3", pdf);
        ASSERT_TRUE(r.ok()) << r.error().message;
        const auto png = dir_.path() / codigo;
        ASSERT_EQ(runCommand("pdftoppm -r 300 -png -singlefile " + quote(pdf) + " " + quote(png)).status, 0);
        const auto lido =
            runCommand("zbarimg --quiet -Sdisable -Si25.enable " + quote(png.string() + ".png") + " 2>/dev/null");
        EXPECT_EQ(lido.output, "I2/5:" + codigo + "\n");
        const auto textoPdf = runCommand("pdftotext -layout " + quote(pdf) + " -").output;
        const std::string linha = *linhaDigitavel(codigo);
        EXPECT_NE(textoPdf.find(linha), std::string::npos) << textoPdf;
        EXPECT_EQ(*codigoDaLinhaDigitavel(linha), codigo);
        // Kept for a look when asked.
        if (const char* d = std::getenv("QUORVEL_PNG_DIR"); d && *d && codigo == codigos[0])
            std::filesystem::copy_file(png.string() + ".png", std::filesystem::path(d) / "boleto-ficha.png",
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

TEST_F(FichaBoletoPdf, CodigoInvalidoNaoGeraArquivo) {
    const auto pdf = dir_.path() / "x.pdf";
    auto r = gerarPdfBoleto(ficha("0019337370000000100050094014481606068093503"), {}, pdf);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message,
              "Código de barras deve ter 44 dígitos (recebido \"0019337370000000100050094014481606068093503\").");
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

// One slip per bank, as the data module configures the component: the bar
// code read back by zbarimg is the bank's 44 digits, the typeable line
// printed beside it agrees, and the slip's boxes read as the bank writes them.
TEST_F(FichaBoletoPdf, UmBoletoPorBanco) {
    struct Caso {
        const char* banco;
        const char* carteira;
        const char* agencia;
        const char* conta;
        const char* convenio;
        const char* codigo;
        const char* nosso;
        const char* nossoImpresso;
        const char* agenciaCodigo;
    };
    const Caso casos[] = {
        {"001", "17", "1606", "6809350", "1234567", "", "101", "12345670000000101", "1606-3 / 6809350-1"},
        {"033", "101", "1234", "6789", "", "345", "101", "000000000101-5", "1234-3 / 345"},
        {"104", "RG", "1234", "", "", "5507", "19", "14000000000000019-7", "1234-3 / 005507-7"},
        {"237", "09", "1234", "12345", "", "", "2", "09/00000000002-P", "1234-3 / 12345-1"},
        {"341", "110", "0057", "12345", "", "", "12345678", "110/12345678-8", "0057 / 12345-7"},
        {"756", "1/01", "0001", "", "", "1-9", "21", "0000021-8", "0001-3 / 1-9"},
    };
    for (const auto& c : casos) {
        TQvBoleto b;
        TQvBoletoFCFR r;
        r.QvBoleto = &b;
        b.QvBoletoFC = &r;
        b.Banco.Numero = c.banco;
        b.Cedente.Nome = "Mercadinho Exemplo Ltda";
        b.Cedente.CNPJCPF = "11444777000161";
        b.Cedente.Agencia = c.agencia;
        b.Cedente.AgenciaDigito = "3";
        b.Cedente.Conta = c.conta;
        b.Cedente.ContaDigito = "1";
        b.Cedente.Convenio = c.convenio;
        b.Cedente.CodigoCedente = c.codigo;
        TQvTitulo& t = b.CriarTituloNaLista();
        t.Carteira = c.carteira;
        t.NossoNumero = c.nosso;
        t.NumeroDocumento = "NF-77";
        t.EspecieDoc = "DM";
        t.LocalPagamento = "Pagável em qualquer banco até o vencimento";
        t.Vencimento = *DateTime::fromDate(2026, 12, 28);
        t.DataDocumento = *DateTime::fromDate(2026, 12, 1);
        t.DataProcessamento = *DateTime::fromDate(2026, 12, 2);
        t.ValorDocumento = Currency::fromRaw(1500000);
        t.ValorMoraJuros = Currency::fromRaw(1000);
        t.DataMoraJuros = *DateTime::fromDate(2026, 12, 29);
        t.Sacado.NomeSacado = "Maria Cliente";
        // A payer without CPF/CNPJ on file gets no bare "CNPJ/CPF" label.
        t.Sacado.CNPJCPF = std::string(c.banco) == "756" ? "" : "12345678909";
        const auto pdf = dir_.path() / (std::string("boleto-") + c.banco + ".pdf");
        r.NomeArquivo = pdf;
        auto gerado = r.GerarPDF(t);
        ASSERT_TRUE(gerado.ok()) << c.banco << ": " << gerado.error().message;

        auto livre = b.CampoLivre(t);
        ASSERT_TRUE(livre.ok());
        const std::string codigo = *codigoBarras({c.banco, t.Vencimento, t.ValorDocumento, *livre});
        const auto png = dir_.path() / (std::string("boleto-") + c.banco);
        ASSERT_EQ(runCommand("pdftoppm -r 300 -png -singlefile " + quote(pdf) + " " + quote(png)).status, 0);
        const auto lido =
            runCommand("zbarimg --quiet -Sdisable -Si25.enable " + quote(png.string() + ".png") + " 2>/dev/null");
        EXPECT_EQ(lido.output, "I2/5:" + codigo + "\n") << c.banco;
        EXPECT_EQ(codigo.substr(19), *livre);
        const auto texto = runCommand("pdftotext -layout " + quote(pdf) + " -").output;
        const std::string linha = *linhaDigitavel(codigo);
        EXPECT_EQ(*codigoDaLinhaDigitavel(linha), codigo);
        for (const std::string& esperado :
             {linha, std::string(c.nossoImpresso), std::string(c.agenciaCodigo), std::string("150,00"),
              std::string("28/12/2026"), nomeDoBanco(c.banco), numeroComDigito(c.banco)})
            EXPECT_NE(texto.find(esperado), std::string::npos) << c.banco << ": " << esperado << "\n" << texto;
        EXPECT_FALSE(std::regex_search(texto, std::regex("CNPJ/CPF *\n"))) << c.banco << "\n" << texto;
        if (const char* d = std::getenv("QUORVEL_PNG_DIR"); d && *d)
            std::filesystem::copy_file(png.string() + ".png",
                                       std::filesystem::path(d) / (std::string("boleto-") + c.banco + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

// Banks whose free field we could not confirm, and layouts not built, are
// refused with the reason instead of printing a slip the bank cannot read.
TEST(TQvBoletoFCFR, RecusaOQueNaoSabeImprimir) {
    TQvBoleto b;
    TQvBoletoFCFR r;
    r.QvBoleto = &b;
    b.Banco.Numero = "748";
    TQvTitulo t;
    t.Vencimento = *DateTime::fromDate(2026, 12, 17);
    t.ValorDocumento = Currency::fromRaw(1500000);
    auto a = r.GerarPDF(t);
    ASSERT_FALSE(a.ok());
    EXPECT_EQ(a.error().message, "O boleto do banco 748 não vem com esta versão do programa; o boleto não pode "
                                 "ser impresso aqui. Emita-o pelo banco.");
    b.Banco.Numero = "341";
    t.Carteira = "110";
    auto n = r.GerarPDF(t);
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error().message, "Boleto do banco 341: título sem nosso número.");
    r.LayOut = TQvBoletoLayOut::lCarne;
    auto c = r.GerarPDF(t);
    ASSERT_FALSE(c.ok());
    EXPECT_EQ(c.error().message, "Este modelo de impressão de boleto não vem com esta versão do programa; use o "
                                 "modelo padrão (0) na conta bancária.");
}

} // namespace
} // namespace qv::boleto
