#include "operations/TAPIExterna.h"
#include "tests/standins/consultas/ConsultasStandIn.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

class TAPIExternaTest : public ::testing::Test {
protected:
    TempDir pasta;
    ConsultasStandIn servico{pasta.path()};

    TAPIExterna api(std::chrono::milliseconds limite = std::chrono::milliseconds(5000)) {
        ServicosConsulta s;
        s.hostCep = servico.host();
        s.hostCnpj = servico.host();
        s.caBundle = servico.caPem();
        s.tempoLimite = limite;
        return TAPIExterna(s);
    }
};

TEST_F(TAPIExternaTest, CepComHifenVaiComOsOitoDigitosEVoltaComoDigitado) {
    servico.cep("01001000", R"({"cep":"01001-000","logradouro":" Praça da Sé ","bairro":"Sé",
                               "localidade":"São Paulo","uf":"SP"})");
    const TClassMunicipio m = api().ConsultaCEP(" 01001-000 ");
    EXPECT_EQ(m.Referencia, 1);
    EXPECT_EQ(m.Uf, "SP");
    EXPECT_EQ(m.NomeMunicipio, "São Paulo");
    EXPECT_EQ(m.Logradouro, "Praça da Sé");
    EXPECT_EQ(m.Bairro, "Sé");
    EXPECT_EQ(m.CodigoMunicipio, "");
    EXPECT_EQ(m.Cep, "01001-000");
    const auto r = servico.recebidas();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].caminho, "/ws/01001000/json");
    EXPECT_EQ(r[0].accept, "application/json");
    EXPECT_EQ(r[0].userAgent, "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2");
}

TEST_F(TAPIExternaTest, CepDesconhecidoFalhaOuForaDoTempoDeixaOsTextosVazios) {
    // Answered without address keys: the service answered, the code is unknown.
    TClassMunicipio m = api().ConsultaCEP("99999-999");
    EXPECT_EQ(m.Referencia, 1);
    EXPECT_EQ(m.NomeMunicipio, "");
    EXPECT_EQ(m.Logradouro, "");

    servico.status(500);
    m = api().ConsultaCEP("01001000");
    EXPECT_EQ(m.Referencia, 0);
    EXPECT_EQ(m.NomeMunicipio, "");
    servico.status(0);

    servico.cep("01001000", R"({"localidade":"São Paulo","uf":"SP"})");
    servico.atraso(std::chrono::milliseconds(2500));
    m = api(std::chrono::milliseconds(1000)).ConsultaCEP("01001000");
    EXPECT_EQ(m.Referencia, 0) << "given up at the time limit";
    EXPECT_EQ(m.NomeMunicipio, "");
    servico.atraso(std::chrono::milliseconds(0));

    // A short or overlong code never reaches the service; only digits travel.
    const auto antes = servico.recebidas().size();
    EXPECT_EQ(api().ConsultaCEP("0100-100").Referencia, 0);
    EXPECT_EQ(api().ConsultaCEP("01001-0001").Referencia, 0);
    EXPECT_EQ(servico.recebidas().size(), antes);
    api().ConsultaCEP("01001000/../x");
    EXPECT_EQ(servico.recebidas().back().caminho, "/ws/01001000/json");
}

TEST_F(TAPIExternaTest, CepNaoAceitaServidorSemCertificadoConfiavel) {
    ServicosConsulta s;
    s.hostCep = servico.host(); // the system store does not know the stand-in's CA
    servico.cep("01001000", R"({"localidade":"São Paulo","uf":"SP"})");
    EXPECT_EQ(TAPIExterna(s).ConsultaCEP("01001000").Referencia, 0);
}

TEST_F(TAPIExternaTest, CnpjLidoPelasChavesSemDiferencaDeCaixa) {
    servico.cnpj("11222333000181", R"({"CNPJ":"11222333000181","Razao_Social":"EMPRESA EXEMPLO LTDA",
        "nome_fantasia":"EXEMPLO","descricao_tipo_logradouro":"RUA","logradouro":"DAS FLORES","numero":"10",
        "complemento":"SALA 2","bairro":"CENTRO","cep":1310100,"uf":"SP","municipio":"SAO PAULO",
        "cnae_fiscal":4751201,"ddd_telefone_1":"1133334444","opcao_pelo_simples":true,"capital_social":1000})");
    const auto c = api().ConsultaCNPJ("11222333000181");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->razao_social, "EMPRESA EXEMPLO LTDA");
    EXPECT_EQ(c->cnpj, "11222333000181");
    EXPECT_EQ(c->cep, 1310100);
    EXPECT_EQ(c->cnae_fiscal, 4751201);
    EXPECT_TRUE(c->opcao_pelo_simples);
    EXPECT_EQ(c->capital_social, 1000);
    EXPECT_EQ(servico.recebidas().back().caminho, "/api/cnpj/v1/11222333000181");
}

TEST_F(TAPIExternaTest, CnpjSemRespostaDaNada) {
    EXPECT_FALSE(api().ConsultaCNPJ("11222333000181")) << "404";
    servico.cnpj("11222333000181", "null");
    EXPECT_FALSE(api().ConsultaCNPJ("11222333000181")) << "JSON null";
    servico.cnpj("11222333000181", "<html>");
    EXPECT_FALSE(api().ConsultaCNPJ("11222333000181")) << "not JSON";
    const auto antes = servico.recebidas().size();
    EXPECT_FALSE(api().ConsultaCNPJ("1122233300018")) << "13 digits";
    EXPECT_EQ(servico.recebidas().size(), antes);
}

} // namespace
} // namespace qv::test
