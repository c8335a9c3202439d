// The banks' remittance files field by field, and their return files read
// back, built here by the same layouts.
#include "printing/boleto/cnab/Cnab.h"
#include "printing/boleto/cnab/Registro.h"

#include <gtest/gtest.h>

#include <functional>

namespace qv::cnab {
namespace {

Currency reais(const char* t) {
    return *Currency::parsePoint(t);
}
DateTime dia(int d, int m, int a) {
    return *DateTime::fromDate(a, m, d);
}

Titulo titulo(Movimento mov, const char* nosso, const char* digito, const char* doc, const char* valor) {
    Titulo t;
    t.movimento = mov;
    t.nossoNumero = nosso;
    t.digito = digito;
    t.documento = doc;
    t.controle = "15";
    t.especie = "DM";
    t.emissao = dia(1, 12, 2026);
    t.vencimento = dia(28, 12, 2026);
    t.valor = reais(valor);
    t.pagador = {"123.456.789-09", "Maria Aparecida Souza", "Rua das Flores, 10", "Centro", "Lages", "SC", "88501-000"};
    return t;
}

Remessa bradesco() {
    Remessa r;
    r.layout = Layout::Cnab400;
    r.beneficiario = {"237", "1234", "5", "0012345", "6", "09", "4567890", "", "11.222.333/0001-81", "Loja Ção Ltda",
                      reais("2")};
    r.numero = 7;
    r.geradaEm = dia(17, 12, 2026);
    Titulo a = titulo(Movimento::Registrar, "00000000101", "P", "NF-77", "150");
    a.jurosDia = reais("0.1");
    a.dataJuros = dia(29, 12, 2026);
    Titulo b = titulo(Movimento::Baixar, "102", "8", "NF-78", "80.5");
    b.especie = "DS";
    b.pagador.cnpjCpf = "11444777000161";
    r.titulos = {a, b};
    return r;
}

Remessa santander() {
    Remessa r = bradesco();
    r.layout = Layout::Cnab240;
    r.beneficiario = {"033", "1234", "5", "12345678", "9", "101", "", "123400001234567", "11222333000181",
                      "Loja Cao Ltda", Currency()};
    r.numero = 3;
    r.titulos[0].nossoNumero = "000000000101";
    r.titulos[0].digito = "7";
    r.titulos[1].nossoNumero = "102";
    r.titulos[1].especie = "DM";
    return r;
}

std::vector<std::string> linhas(const std::string& arquivo, std::size_t tamanho) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < arquivo.size()) {
        const std::size_t fim = arquivo.find("\r\n", i);
        EXPECT_NE(fim, std::string::npos) << "every record ends in CR LF";
        if (fim == std::string::npos)
            break;
        out.push_back(arquivo.substr(i, fim - i));
        EXPECT_EQ(out.back().size(), tamanho) << "record " << out.size();
        i = fim + 2;
    }
    return out;
}

struct Campo {
    int linha, de, ate;
    std::string valor;
};

void conferir(const std::vector<std::string>& ls, const std::vector<Campo>& campos) {
    for (const Campo& c : campos) {
        ASSERT_LE(static_cast<std::size_t>(c.linha), ls.size());
        std::string esperado = c.valor;
        esperado.resize(static_cast<std::size_t>(c.ate - c.de + 1), ' ');
        EXPECT_EQ(ls[static_cast<std::size_t>(c.linha - 1)].substr(static_cast<std::size_t>(c.de - 1),
                                                                   static_cast<std::size_t>(c.ate - c.de + 1)),
                  esperado)
            << "record " << c.linha << ", positions " << c.de << "-" << c.ate;
    }
}

std::string zeros(int n) {
    return std::string(static_cast<std::size_t>(n), '0');
}

TEST(CnabRemessa, BradescoCnab400CampoACampo) {
    const auto arquivo = gerarRemessa(bradesco());
    ASSERT_TRUE(arquivo) << arquivo.error().message;
    const auto ls = linhas(*arquivo, 400);
    ASSERT_EQ(ls.size(), 4u);
    conferir(ls, {
                     // header
                     {1, 1, 1, "0"},
                     {1, 2, 2, "1"},
                     {1, 3, 9, "REMESSA"},
                     {1, 10, 11, "01"},
                     {1, 12, 26, "COBRANCA"},
                     {1, 27, 46, "00000000000004567890"},
                     {1, 47, 76, "LOJA CAO LTDA"},
                     {1, 77, 79, "237"},
                     {1, 80, 94, "BRADESCO"},
                     {1, 95, 100, "171226"},
                     {1, 101, 108, ""},
                     {1, 109, 110, "MX"},
                     {1, 111, 117, "0000007"},
                     {1, 118, 394, ""},
                     {1, 395, 400, "000001"},
                     // a title to register
                     {2, 1, 1, "1"},
                     {2, 2, 20, zeros(19)},
                     {2, 21, 37, "00090123400123456"},
                     {2, 38, 62, "15"},
                     {2, 63, 65, "000"},
                     {2, 66, 66, "2"},
                     {2, 67, 70, "0200"},
                     {2, 71, 81, "00000000101"},
                     {2, 82, 82, "P"},
                     {2, 83, 92, zeros(10)},
                     {2, 93, 93, "2"},
                     {2, 94, 105, ""},
                     {2, 106, 106, "2"},
                     {2, 107, 108, ""},
                     {2, 109, 110, "01"},
                     {2, 111, 120, "NF-77"},
                     {2, 121, 126, "281226"},
                     {2, 127, 139, "0000000015000"},
                     {2, 140, 147, zeros(8)},
                     {2, 148, 149, "01"},
                     {2, 150, 150, "N"},
                     {2, 151, 156, "011226"},
                     {2, 157, 160, "0000"},
                     {2, 161, 173, "0000000000010"},
                     {2, 174, 218, zeros(45)},
                     {2, 219, 220, "01"},
                     {2, 221, 234, "00012345678909"},
                     {2, 235, 274, "MARIA APARECIDA SOUZA"},
                     {2, 275, 314, "RUA DAS FLORES, 10"},
                     {2, 315, 326, ""},
                     {2, 327, 331, "88501"},
                     {2, 332, 334, "000"},
                     {2, 335, 394, ""},
                     {2, 395, 400, "000002"},
                     // a cancellation
                     {3, 71, 81, "00000000102"},
                     {3, 82, 82, "8"},
                     {3, 109, 110, "02"},
                     {3, 111, 120, "NF-78"},
                     {3, 127, 139, "0000000008050"},
                     {3, 148, 149, "12"},
                     {3, 161, 173, zeros(13)},
                     {3, 219, 220, "02"},
                     {3, 221, 234, "11444777000161"},
                     {3, 395, 400, "000003"},
                     // trailer
                     {4, 1, 1, "9"},
                     {4, 2, 394, ""},
                     {4, 395, 400, "000004"},
                 });
}

TEST(CnabRemessa, SantanderCnab240CampoACampo) {
    const auto arquivo = gerarRemessa(santander());
    ASSERT_TRUE(arquivo) << arquivo.error().message;
    const auto ls = linhas(*arquivo, 240);
    ASSERT_EQ(ls.size(), 8u) << "file and batch headers, P and Q per title, two trailers";
    conferir(ls, {
                     // file header
                     {1, 1, 3, "033"},
                     {1, 4, 7, "0000"},
                     {1, 8, 8, "0"},
                     {1, 9, 16, ""},
                     {1, 17, 17, "2"},
                     {1, 18, 32, "011222333000181"},
                     {1, 33, 47, "123400001234567"},
                     {1, 48, 72, ""},
                     {1, 73, 102, "LOJA CAO LTDA"},
                     {1, 103, 132, "BANCO SANTANDER"},
                     {1, 133, 142, ""},
                     {1, 143, 143, "1"},
                     {1, 144, 151, "17122026"},
                     {1, 152, 157, ""},
                     {1, 158, 163, "000003"},
                     {1, 164, 166, "040"},
                     {1, 167, 240, ""},
                     // batch header
                     {2, 1, 8, "03300011"},
                     {2, 9, 9, "R"},
                     {2, 10, 11, "01"},
                     {2, 12, 13, ""},
                     {2, 14, 16, "030"},
                     {2, 18, 18, "2"},
                     {2, 19, 33, "011222333000181"},
                     {2, 34, 53, ""},
                     {2, 54, 68, "123400001234567"},
                     {2, 74, 103, "LOJA CAO LTDA"},
                     {2, 104, 183, ""},
                     {2, 184, 191, "00000003"},
                     {2, 192, 199, "17122026"},
                     {2, 200, 240, ""},
                     // segment P
                     {3, 1, 8, "03300013"},
                     {3, 9, 13, "00001"},
                     {3, 14, 14, "P"},
                     {3, 15, 15, ""},
                     {3, 16, 17, "01"},
                     {3, 18, 21, "1234"},
                     {3, 22, 22, "5"},
                     {3, 23, 31, "012345678"},
                     {3, 32, 32, "9"},
                     {3, 33, 41, "012345678"},
                     {3, 42, 42, "9"},
                     {3, 43, 44, ""},
                     {3, 45, 57, "0000000001017"},
                     {3, 58, 58, "5"},
                     {3, 59, 60, "11"},
                     {3, 61, 62, ""},
                     {3, 63, 77, "NF-77"},
                     {3, 78, 85, "28122026"},
                     {3, 86, 100, "000000000015000"},
                     {3, 101, 105, "00000"},
                     {3, 107, 108, "02"},
                     {3, 109, 109, "N"},
                     {3, 110, 117, "01122026"},
                     {3, 118, 118, "1"},
                     {3, 119, 126, "29122026"},
                     {3, 127, 141, "000000000000010"},
                     {3, 142, 195, zeros(54)},
                     {3, 196, 220, "15"},
                     {3, 221, 223, "000"},
                     {3, 224, 224, "3"},
                     {3, 225, 229, "00000"},
                     {3, 230, 240, ""},
                     // segment Q
                     {4, 9, 13, "00002"},
                     {4, 14, 14, "Q"},
                     {4, 16, 17, "01"},
                     {4, 18, 18, "1"},
                     {4, 19, 33, "000012345678909"},
                     {4, 34, 73, "MARIA APARECIDA SOUZA"},
                     {4, 74, 113, "RUA DAS FLORES, 10"},
                     {4, 114, 128, "CENTRO"},
                     {4, 129, 133, "88501"},
                     {4, 134, 136, "000"},
                     {4, 137, 151, "LAGES"},
                     {4, 152, 153, "SC"},
                     {4, 154, 169, zeros(16)},
                     {4, 170, 209, ""},
                     {4, 210, 221, zeros(12)},
                     {4, 222, 240, ""},
                     // the cancellation, without interest
                     {5, 9, 14, "00003P"},
                     {5, 16, 17, "02"},
                     {5, 45, 57, "0000000001028"},
                     {5, 118, 126, "300000000"},
                     {6, 9, 14, "00004Q"},
                     {6, 16, 17, "02"},
                     {6, 18, 33, "2011444777000161"},
                     // trailers: records of the batch, batches and records of the file
                     {7, 1, 8, "03300015"},
                     {7, 9, 17, ""},
                     {7, 18, 23, "000006"},
                     {7, 24, 240, ""},
                     {8, 1, 8, "03399999"},
                     {8, 18, 23, "000001"},
                     {8, 24, 29, "000008"},
                     {8, 30, 240, ""},
                 });
}

TEST(CnabRemessa, RecusasComMensagem) {
    struct Caso {
        const char* nome;
        std::function<Remessa()> remessa;
        std::string mensagem;
    };
    const std::vector<Caso> casos = {
        {"sem código da empresa",
         [] {
             Remessa r = bradesco();
             r.beneficiario.codigoEmpresa = "";
             return r;
         },
         "Informe na conta bancária o código da empresa que o Bradesco deu (campo Código no Banco)."},
        {"código de transmissão curto",
         [] {
             Remessa r = santander();
             r.beneficiario.codigoTransmissao = "00120000034500006789";
             return r;
         },
         "Informe na conta bancária o código de transmissão de 15 algarismos que o Santander deu para o CNAB 240."},
        {"nosso número longo",
         [] {
             Remessa r = bradesco();
             r.titulos[0].nossoNumero = "123456789012";
             return r;
         },
         "O nosso número do título NF-77 \"123456789012\" não cabe nas 11 posições do arquivo (71 a 81)."},
        {"sem dígito",
         [] {
             Remessa r = bradesco();
             r.titulos[0].digito = "";
             return r;
         },
         "O título NF-77 não tem o dígito do nosso número."},
        {"sem nosso número",
         [] {
             Remessa r = santander();
             r.titulos[1].nossoNumero = "";
             return r;
         },
         "O título NF-78 não tem nosso número."},
        {"CEP curto",
         [] {
             Remessa r = santander();
             r.titulos[0].pagador.cep = "8850";
             return r;
         },
         "O pagador do título NF-77 não tem CEP de 8 algarismos."},
        {"CPF curto",
         [] {
             Remessa r = bradesco();
             r.titulos[0].pagador.cnpjCpf = "123";
             return r;
         },
         "O CPF/CNPJ do pagador do título NF-77 deve ter 11 (CPF) ou 14 (CNPJ) algarismos."},
        {"espécie sem código",
         [] {
             Remessa r = bradesco();
             r.titulos[0].especie = "xx";
             return r;
         },
         "O título NF-77 tem a espécie \"XX\", que o layout do banco 237 não tem aqui (use DM, DS, NP ou RC)."},
        {"carteira sem remessa",
         [] {
             Remessa r = santander();
             r.beneficiario.carteira = "102";
             return r;
         },
         "A carteira \"102\" do banco 033 não tem arquivo remessa aqui (use 101 ou 201)."},
        {"banco sem layout",
         [] {
             Remessa r = bradesco();
             r.beneficiario.banco = "341";
             return r;
         },
         "O banco 341 não tem arquivo remessa CNAB 400 neste sistema; há para: 237 (CNAB 400), 033 (CNAB 240)."},
        {"layout que o banco não tem aqui",
         [] {
             Remessa r = santander();
             r.layout = Layout::Cnab400;
             return r;
         },
         "O banco 033 não tem arquivo remessa CNAB 400 neste sistema; há para: 237 (CNAB 400), 033 (CNAB 240)."},
        {"sem títulos",
         [] {
             Remessa r = bradesco();
             r.titulos.clear();
             return r;
         },
         "A remessa não tem nenhum boleto."},
    };
    for (const Caso& c : casos) {
        const auto r = gerarRemessa(c.remessa());
        ASSERT_FALSE(r) << c.nome;
        EXPECT_EQ(r.error().message, c.mensagem) << c.nome;
    }
}

TEST(CnabRemessa, TextoSemAcentosEmMaiusculas) {
    EXPECT_EQ(textoArquivo("José Ção & Filhos, nº 5 - São João/SC"), "JOSE CAO & FILHOS, N  5 - SAO JOAO/SC");
    EXPECT_EQ(textoArquivo("Açaí \"Bom\"; 100%"), "ACAI  BOM   100 ");
}

// A record of `n` spaces with fields set, as a bank writes its return.
struct Linha {
    std::string s;
    explicit Linha(std::size_t n) : s(n, ' ') {}
    Linha& em(int de, const std::string& v) {
        s.replace(static_cast<std::size_t>(de - 1), v.size(), v);
        return *this;
    }
};

std::string seq(int n) {
    std::string s = std::to_string(n);
    return std::string(6 - s.size(), '0') + s;
}

std::vector<std::string> retornoBradesco() {
    return {
        Linha(400).em(1, "02RETORNO01COBRANCA").em(27, "00000000000004567890").em(77, "237BRADESCO").em(395, seq(1)).s,
        Linha(400)
            .em(1, "1").em(25, "0123400123456").em(38, "15").em(71, "00000000101P")
            .em(109, "06291226NF-77").em(147, "2812260000000015000")
            .em(254, "00000000150100000000000010").em(296, "301226").em(395, seq(2)).s,
        Linha(400)
            .em(1, "1").em(25, "0123400123456").em(38, "16").em(71, "000000001028")
            .em(109, "02181226NF-78").em(147, "2812260000000008050")
            .em(254, "00000000000000000000000000").em(296, "000000").em(395, seq(3)).s,
        Linha(400).em(1, "9201237").em(395, seq(4)).s,
    };
}

std::vector<std::string> retornoSantander() {
    return {
        Linha(240).em(1, "03300000").em(143, "2").s,
        Linha(240).em(1, "03300011T").s,
        Linha(240).em(1, "0330001300001T 061234501234567890").em(41, "0000000001017").em(78, "000000000015000")
            .em(101, "15").s,
        Linha(240).em(1, "0330001300002U 06000000000000010").em(78, "000000000015010")
            .em(138, "2912202630122026").s,
        Linha(240).em(1, "0330001300003T 021234501234567890").em(41, "0000000001028").em(78, "000000000008050").s,
        Linha(240).em(1, "0330001300004U 02000000000000000").em(78, "000000000000000")
            .em(138, "0000000000000000").s,
        Linha(240).em(1, "03300015").em(18, "000006").s,
        Linha(240).em(1, "03399999").em(18, "000001000008").s,
    };
}

std::string juntar(const std::vector<std::string>& ls, const char* fim = "\r\n") {
    std::string s;
    for (const auto& l : ls)
        s += l + fim;
    return s;
}

TEST(CnabRetorno, PagamentosLidosDosDoisLayouts) {
    struct Caso {
        const char* nome;
        std::string arquivo;
        std::string banco;
    };
    const std::vector<Caso> casos = {
        {"237 com CR LF", juntar(retornoBradesco()), "237"},
        {"237 só com LF e sem fim na última linha", juntar(retornoBradesco(), "\n").substr(0, 4 * 401 - 1), "237"},
        {"033 com CR LF", juntar(retornoSantander()), "033"},
    };
    for (const Caso& c : casos) {
        const auto r = lerRetorno(c.arquivo);
        ASSERT_TRUE(r) << c.nome << ": " << r.error().message;
        EXPECT_EQ(r->banco, c.banco) << c.nome;
        ASSERT_EQ(r->ocorrencias.size(), 2u) << c.nome;
        const Ocorrencia& pago = r->ocorrencias[0];
        EXPECT_TRUE(pago.liquidacao) << c.nome;
        EXPECT_EQ(pago.codigo, "06") << c.nome;
        EXPECT_EQ(pago.nossoNumero, "101") << c.nome;
        EXPECT_EQ(pago.valorTitulo, reais("150")) << c.nome;
        EXPECT_EQ(pago.valorPago, reais("150.1")) << c.nome;
        EXPECT_EQ(pago.juros, reais("0.1")) << c.nome;
        EXPECT_EQ(pago.data, dia(29, 12, 2026)) << c.nome;
        EXPECT_EQ(pago.credito, dia(30, 12, 2026)) << c.nome;
        EXPECT_EQ(pago.controle, "15") << c.nome;
        const Ocorrencia& entrada = r->ocorrencias[1];
        EXPECT_FALSE(entrada.liquidacao) << c.nome;
        EXPECT_EQ(entrada.codigo, "02") << c.nome;
        EXPECT_EQ(entrada.nossoNumero, "102") << c.nome;
    }
}

TEST(CnabRetorno, ArquivosMalFormadosRecusados) {
    struct Caso {
        const char* nome;
        std::string arquivo;
        std::string mensagem;
    };
    std::vector<Caso> casos;
    casos.push_back({"vazio", "\r\n\r\n", "O arquivo retorno está vazio."});
    casos.push_back({"outro formato", std::string(399, '0') + "\r\n",
                     "O arquivo não é um retorno CNAB: a linha 1 tem 399 caracteres, e o layout pede 240 ou 400."});
    {
        auto ls = retornoBradesco();
        ls.pop_back();
        ls.back().resize(200);
        casos.push_back({"cortado no meio", juntar(ls),
                         "O arquivo retorno está incompleto ou corrompido: a linha 3 tem 200 caracteres, e o layout "
                         "pede 400."});
    }
    {
        auto ls = retornoBradesco();
        ls.pop_back();
        casos.push_back({"sem trailer", juntar(ls), "O arquivo retorno está incompleto: falta o registro final (tipo 9)."});
    }
    {
        auto ls = retornoBradesco();
        ls[1].replace(253, 13, "00000000150X0");
        casos.push_back({"valor com letra", juntar(ls),
                         "Linha 2, posições 254 a 266 (valor pago): \"00000000150X0\" não é um valor válido."});
    }
    {
        auto ls = retornoBradesco();
        ls.erase(ls.begin() + 1);
        casos.push_back({"registro faltando", juntar(ls),
                         "Linha 2: o número do registro (posições 395 a 400) está fora de sequência."});
    }
    {
        auto ls = retornoBradesco();
        ls[0].replace(76, 3, "341");
        casos.push_back({"outro banco", juntar(ls),
                         "O arquivo retorno é do banco 341 em CNAB 400, que não tem leitura neste sistema; há para: "
                         "237 (CNAB 400), 033 (CNAB 240)."});
    }
    {
        auto ls = retornoSantander();
        ls.erase(ls.begin() + 4, ls.begin() + 6);
        casos.push_back({"trailer conta mais registros", juntar(ls),
                         "O arquivo retorno está incompleto: o registro final conta 8 registros e o arquivo tem 6."});
    }
    {
        auto ls = retornoSantander();
        ls.erase(ls.begin() + 3);
        casos.push_back({"T sem U", juntar(ls), "Linha 3: segmento T sem o segmento U."});
    }
    {
        auto ls = retornoSantander();
        ls[3].replace(137, 8, "32122026");
        casos.push_back({"data impossível", juntar(ls),
                         "Linha 4, posições 138 a 145 (data da ocorrência): \"32122026\" não é um valor válido."});
    }
    {
        auto ls = retornoSantander();
        ls[3].replace(137, 8, "00000000");
        casos.push_back({"pagamento sem data", juntar(ls), "Linha 3: pagamento sem a data da ocorrência."});
    }
    {
        const auto remessa = gerarRemessa(santander());
        ASSERT_TRUE(remessa);
        casos.push_back({"uma remessa no lugar do retorno", *remessa,
                         "Linha 1: o arquivo não começa pelo cabeçalho de arquivo retorno."});
    }
    for (const Caso& c : casos) {
        const auto r = lerRetorno(c.arquivo);
        ASSERT_FALSE(r) << c.nome;
        EXPECT_EQ(r.error().message, c.mensagem) << c.nome;
    }
}

} // namespace
} // namespace qv::cnab
