#include "registrations/RegrasEmpresa.h"

#include "operations/TAPIExterna.h"

#include <gtest/gtest.h>

#include <map>

namespace qv::cadastro {
namespace {

const std::string kSemDocumento = "Gravação abortada. Preencha o CNPJ ou o CPF para gravar a empresa";
const std::string kCnpjDuplicado = "Gravação abortada. CNPJ já está cadastrado na base de dados.";
const std::string kCpfDuplicado = "Gravação abortada. CPF já está cadastrado na base de dados.";
const std::string kAmbos =
    "Gravação abortada. Não é permitido o preecnhimento de CNPJ e CPF. Deve-se preencher somente um dos dois.";
const std::string kIeComCnpj = "Gravação abortada. A \"Inscrição Estadual\" deve conter valores \"Isento\", \"Não "
                               "Contribuinte\" ou a número da inscrição quando CNPJ preenchido.";
const std::string kIeSemCnpj = "Gravação abortada. A \"Inscrição Estadual\" somente pode conter os valores "
                               "\"Isento\" ou \"Não Contribuinte\" quando CNPJ não preenchido.";
const std::string kAvisoIe = "Alerta#Cnpj está preenchido e a Inscrição Estadual não está preenchida. Verifique se a "
                             "empresa possui Inscrição Estadual.";

TEST(RegrasEmpresa, GravacaoDaEmpresa) {
    // Documents other parties hold.
    const std::map<std::string, bool> base = {{"cnpj=11222333000181", true}, {"cpf=12345678909", true}};
    const OutraEmpresaCom outra = [&](const std::string& filtro) -> std::optional<bool> {
        if (filtro == "cnpj=99999999000191")
            return std::nullopt; // the back end did not answer
        return base.count(filtro) > 0;
    };
    struct Caso {
        const char* nome;
        DocumentosCadastro d;
        bool semRestricao, duplicada;
        std::string mensagem;
        std::vector<std::string> avisos;
    } casos[] = {
        {"no document", {"", "", "Isento", "SP"}, false, false, kSemDocumento, {}},
        {"masks only", {"  .   .   /    -  ", "   .   .   -  ", "Isento", ""}, false, false, kSemDocumento, {}},
        {"no document, unrestricted", {"", "", "Isento", ""}, true, false, "", {}},
        {"CPF, Isento", {"", "111.444.777-35", "Isento", ""}, false, false, "", {}},
        {"CPF, Não Contribuinte", {"", "111.444.777-35", "Não Contribuinte", ""}, false, false, "", {}},
        {"CPF, empty registration", {"", "111.444.777-35", "", ""}, false, false, kIeSemCnpj, {}},
        {"CPF, registration number", {"", "111.444.777-35", "110.042.490.114", ""}, false, false, kIeSemCnpj, {}},
        {"CPF, lower-case isento", {"", "111.444.777-35", "isento", ""}, false, false, kIeSemCnpj, {}},
        {"CNPJ, Isento warns", {"11.444.777/0001-61", "", "Isento", ""}, false, false, "", {kAvisoIe}},
        {"CNPJ, empty registration", {"11.444.777/0001-61", "", " ", ""}, false, false, kIeComCnpj, {kAvisoIe}},
        {"CNPJ, number", {"11.444.777/0001-61", "", "110.042.490.114", "SP"}, false, false, "", {}},
        {"CNPJ, number another state refuses",
         {"11.444.777/0001-61", "", "110.042.490.114", "mg"},
         false,
         false,
         "",
         {"Alerta#Inscrição Estadual 110.042.490.114 inválida para o estado MG. Verifique o número digitado."}},
        {"CNPJ and CPF", {"11.444.777/0001-61", "111.444.777-35", "Isento", ""}, false, false, kAmbos, {kAvisoIe}},
        {"duplicate CNPJ", {"11.222.333/0001-81", "", "Isento", ""}, false, false, kCnpjDuplicado, {kAvisoIe}},
        {"duplicate CNPJ allowed", {"11.222.333/0001-81", "", "Isento", ""}, false, true, "", {kAvisoIe}},
        {"duplicate CPF", {"", "123.456.789-09", "Isento", ""}, false, false, kCpfDuplicado, {}},
        {"duplicate CPF allowed", {"", "123.456.789-09", "Isento", ""}, false, true, "", {}},
        {"duplicate check failed",
         {"99.999.999/0001-91", "", "Isento", ""},
         false,
         false,
         "Gravação abortada. Não foi possível verificar se o CNPJ já está cadastrado. Tente novamente.",
         {kAvisoIe}},
    };
    for (const Caso& c : casos) {
        const ResultadoGravacao r = ValidarGravacaoEmpresa(c.d, c.semRestricao, c.duplicada, outra);
        EXPECT_EQ(r.mensagem, c.mensagem) << c.nome;
        EXPECT_EQ(r.avisos, c.avisos) << c.nome;
    }
}

TEST(RegrasEmpresa, GravacaoDaTransportadora) {
    struct Caso {
        DocumentosCadastro d;
        std::string mensagem;
    } casos[] = {
        {{"", "", "Isento", ""}, ""}, // neither document is needed
        {{"", "", "", ""}, kIeSemCnpj},
        {{"11.444.777/0001-61", "111.444.777-35", "Isento", ""}, kAmbos},
        {{"11.444.777/0001-61", "", "", ""}, kIeComCnpj},
        {{"11.444.777/0001-61", "", "Isento", ""}, ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ValidarGravacaoTransportadora(c.d).mensagem, c.mensagem) << c.d.cnpj << "/" << c.d.inscEstadual;
}

TEST(RegrasEmpresa, PadroesDeUmNovoCadastro) {
    EXPECT_EQ(PadraoNovaEmpresa(), (Valores{{"Status", "Ativo"},
                                            {"Tipo", "Cliente"},
                                            {"InscEstadual", "Isento"},
                                            {"TipoConsumidor", "1 - Consumidor Final"},
                                            {"PresencaConsumidor", "1 - Operação presencial"}}));
    EXPECT_EQ(PadraoNovoEnderecoEmpresa(), (Valores{{"Tipo", "Principal"}, {"Estado", "AC"}}));
    EXPECT_EQ(PadraoNovaTransportadora(),
              (Valores{{"Status", "Ativo"}, {"Tipo", "Próprio"}, {"InscEstadual", "Isento"}, {"Uf", ""}}));
    ASSERT_EQ(Estados().size(), 27u);
    EXPECT_EQ(Estados().front(), "AC");
    EXPECT_EQ(Estados()[12], "MG");
    EXPECT_EQ(Estados().back(), "TO");
}

TEST(RegrasEmpresa, CidadeConferidaNaListaDeMunicipios) {
    // "Bom Jesus" exists in several states; the name search also finds longer names.
    const std::vector<Municipio> bomJesus = {{"1", "GO", "5203500", "Bom Jesus de Goiás"},
                                             {"2", "PI", "2201903", "Bom Jesus"},
                                             {"3", "RS", "4302204", "Bom Jesus"},
                                             {"4", "SC", "4202578", "Bom Jesus"}};
    const std::vector<Municipio> lages = {{"9", "SC", "4209300", "Lages"}};
    using Foco = ResultadoCidade::Foco;
    struct Caso {
        const char* nome;
        const std::vector<Municipio>* linhas;
        const char* cidade;
        const char* estado;
        std::string mensagem;
        Foco foco;
        std::string cidadeGravada, estadoGravado;
    } casos[] = {
        {"other capitals", &lages, "LAGES", "SC", "", Foco::Nenhum, "Lages", "SC"},
        {"unknown city", &lages, "Lagesópolis", "SC", "Cídade inválida. Consulte lista de cidades.", Foco::Cidade},
        {"no row", nullptr, "Xique", "BA", "Cídade inválida. Consulte lista de cidades.", Foco::Cidade},
        {"single city, other state", &lages, "Lages", "PR",
         "Estado inválido. Consulte lista de estados para esta cidade.", Foco::Estado},
        {"several states, one of them", &bomJesus, "bom jesus", "RS", "", Foco::Nenhum, "Bom Jesus", "RS"},
        {"several states, none of them", &bomJesus, "Bom Jesus", "MG",
         "Estado inválido. Consulte lista de estados para esta cidade.", Foco::Estado},
    };
    const std::vector<Municipio> vazio;
    for (const Caso& c : casos) {
        const RetornoMunicipio r = EscolherMunicipio(c.linhas ? *c.linhas : vazio, c.cidade, c.estado);
        const ResultadoCidade v = ValidarCidade(r, c.cidade, c.estado, true);
        EXPECT_EQ(v.mensagem, c.mensagem) << c.nome;
        EXPECT_EQ(v.foco, c.foco) << c.nome;
        EXPECT_EQ(v.escrever, c.mensagem.empty()) << c.nome;
        if (v.escrever) {
            EXPECT_EQ(v.cidade, c.cidadeGravada) << c.nome;
            EXPECT_EQ(v.estado, c.estadoGravado) << c.nome;
        }
    }
    EXPECT_EQ(EscolherMunicipio(bomJesus, "Bom Jesus", "SC").estados, "PI;RS;SC;");
    EXPECT_EQ(EscolherMunicipio(bomJesus, "Bom Jesus", "SC").codigo, "4202578");

    // The picker left without a pick only moves the focus.
    const ResultadoCidade semEscolha = ValidarCidade(RetornoMunicipio{}, "Lages", "SC", false);
    EXPECT_EQ(semEscolha.mensagem, "");
    EXPECT_EQ(semEscolha.foco, Foco::Cidade);
    EXPECT_FALSE(semEscolha.escrever);
    // A pick takes the list's city and state whatever was typed.
    RetornoMunicipio escolha = EscolherMunicipio(lages, "Lages", "SC");
    const ResultadoCidade escolhida = ValidarCidade(escolha, "lag", "AC", false);
    EXPECT_TRUE(escolhida.escrever);
    EXPECT_EQ(escolhida.cidade, "Lages");
    EXPECT_EQ(escolhida.estado, "SC");
    escolha.uf.clear();
    EXPECT_EQ(ValidarCidade(escolha, "Lages", "SC", false).mensagem,
              "Cídade/Estado inválido. Consulte lista de cidades/estados.");
}

TEST(RegrasEmpresa, CepTravaOQuePreencheu) {
    const CamposEndereco sem = HabilitarCamposCep(false, "Lages", "Rua A", "Centro", "SC");
    EXPECT_TRUE(sem.cidade && sem.logradouro && sem.bairro && sem.estado);
    EXPECT_FALSE(sem.logradouroSomenteLeitura);
    const CamposEndereco cheio = HabilitarCamposCep(true, "Lages", "Rua A", "Centro", "SC");
    EXPECT_FALSE(cheio.cidade || cheio.logradouro || cheio.bairro || cheio.estado);
    EXPECT_TRUE(cheio.logradouroSomenteLeitura);
    // A city-wide postal code has no street: street and neighbourhood stay open.
    const CamposEndereco cidade = HabilitarCamposCep(true, "Lages", "", " ", "SC");
    EXPECT_FALSE(cidade.cidade || cidade.estado);
    EXPECT_TRUE(cidade.logradouro && cidade.bairro);
    EXPECT_FALSE(cidade.logradouroSomenteLeitura);
}

TEST(RegrasEmpresa, EnderecoDoCnpj) {
    TClassRetornoCnpj r;
    r.razao_social = "EMPRESA EXEMPLO LTDA";
    r.nome_fantasia = "EXEMPLO";
    r.descricao_tipo_logradouro = "RUA";
    r.logradouro = "DAS FLORES";
    r.numero = "10";
    r.bairro = "CENTRO";
    r.municipio = "SAO PAULO";
    r.uf = "SP";
    r.cep = 1310100; // seven significant digits
    r.cnae_fiscal = 4751201;
    r.ddd_telefone_1 = "1133334444";
    const EnderecoCnpj e = MontarEnderecoCnpj(r);
    EXPECT_EQ(e.cep, "01310-100");
    EXPECT_EQ(e.logradouro, "RUA DAS FLORES");
    EXPECT_EQ(e.cnae, "4751201");
    EXPECT_EQ(e.telefone, "(11)3333-4444");
    EXPECT_EQ(e.cidade, "SAO PAULO");
    r.cep = 0;
    r.descricao_tipo_logradouro.clear();
    EXPECT_EQ(MontarEnderecoCnpj(r).cep, "");
    EXPECT_EQ(MontarEnderecoCnpj(r).logradouro, "DAS FLORES");
}

TEST(RegrasEmpresa, CarrinhoPeloDocumento) {
    EXPECT_EQ(DocumentoCarrinho("11.444.777/0001-61", "111.444.777-35"), "11.444.777/0001-61");
    EXPECT_EQ(DocumentoCarrinho("11444777000", "111.444.777-35"), "111.444.777-35") << "11 characters are no CNPJ";
    EXPECT_EQ(DocumentoCarrinho("", "11144477735"), "11144477735");
    EXPECT_EQ(DocumentoCarrinho("", "1114447773"), "");
}

} // namespace
} // namespace qv::cadastro
