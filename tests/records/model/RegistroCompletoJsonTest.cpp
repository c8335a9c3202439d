#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "data/classes/DataObjectJson.h"
#include "records/model/EspecieRegistro.h"
#include "records/model/TClassExecucaoPagamento.h"
#include "data/classes/entidades/TClassOrcamento.h"
#include "records/model/TClassRegistroCompleto.h"
#include "QuorvelCaminhos.h"

namespace qv {
namespace {

DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return *DateTime::fromParts({y, mo, d, h, mi, s, ms});
}

Currency money(const char* text) {
    return *Currency::parsePoint(text);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The record of the expected body in tests/records/data/RegistroCompleto.json,
// which was written member by member from the wire tables.
TClassRegistroCompleto sampleRecord() {
    TClassRegistroCompleto r;
    r.BaseDadosCliente = 12;
    r.ReferenciaLocal = 5;
    r.ReferenciaLogin = 77;
    r.ListaRegistro.create();
    r.ListaRNotaFiscal.create();
    r.ListaRegistroItem.create();
    r.ListaCupomDesconto.create();

    TClassRegistro& p1 = r.ListaRegistro.append();
    p1.ValorOriginal = money("1234.5678");
    p1.Valor = money("33.34");
    p1.Desconto = money("-3.25");
    p1.TipoDocumento_Ref = 3;
    p1.TipoDocumento_Desc = "Cartão";
    p1.Descricao = "Venda balcão";
    p1.Empresa_Ref = 41;
    p1.Empresa_Razao = "Padaria Pão & Cia";
    p1.TipoRegistro = "C";
    p1.ModeloRegistro = "IT";
    p1.Executado = "Não";
    p1.NumeroParcela = 1;
    p1.ValorTotal = money("33.34");
    p1.Vencimento = at(2025, 3, 10);
    p1.Pagamento = at(2025, 3, 10, 14, 5, 9, 123);
    p1.Obs = "linha 1\nlinha 2";
    p1.TEF_NSU = "000123";
    p1.Caixa_NFCe = "001";
    p1.Status = "Ativo";
    p1.DataCadastro = at(2025, 3, 10, 8);

    TClassRegistro& p2 = r.ListaRegistro.append();
    p2.ValorOriginal = money("1234.5678");
    p2.Valor = money("33.33");
    p2.NumeroParcela = 2;
    p2.ValorTotal = money("33.33");
    p2.TipoRegistro = "C";
    p2.ModeloRegistro = "IT";
    p2.Executado = "Não";
    p2.Vencimento = at(2025, 4, 10);

    TClassRNotaFiscal& nf = r.ListaRNotaFiscal.append();
    nf.Serie = "1";
    nf.Modelo = "65";
    nf.ValorTotal = Currency::fromUnits(25);
    nf.cNF = 12345678;
    nf.Frete = 10;
    nf.Valor_Total_Produtos = 25;
    nf.DataSaida = at(2025, 3, 10, 14, 5, 9, 123);
    nf.Cpf = "12345678909";

    TClassRegistroItem& item = r.ListaRegistroItem.append();
    item.Produto_Ref = 789;
    item.Produto_Desc = "Café 500g";
    item.Quantidade = Currency::fromUnits(2);
    item.ValorUnitario = 12.5;
    item.ValorTotal = Currency::fromUnits(25);
    item.ICMS_ST_Ret = money("0.0001");
    item.VALOR_ICMS_UF_DESTINO = money("1.5");
    item.DataValidade = at(2026, 1, 31);
    item.ItemSequencial = 1;
    item.Ncm = "09012100";

    TClassCupomDesconto& cupom = r.ListaCupomDesconto.append();
    cupom.Nome = "BEMVINDO";
    cupom.Descricao = "Primeira compra";
    cupom.Valor = Currency::fromUnits(5);
    cupom.BaseDadosCliente = 12;
    cupom.ReferenciaLogin = 77;
    return r;
}

TEST(RegistroCompletoJson, WholeRecordGivesTheExpectedBodyAndReadsBackEqual) {
    const std::string expected =
        readFile(std::string(QUORVEL_SOURCE_DIR) + "/tests/records/data/RegistroCompleto.json");
    ASSERT_FALSE(expected.empty());
    const TClassRegistroCompleto record = sampleRecord();
    const std::string body = toJson(record);
    EXPECT_EQ(body, expected);

    TClassRegistroCompleto back;
    ASSERT_TRUE(fromJson(body, back));
    EXPECT_EQ(toJson(back), body);
    ASSERT_EQ(back.ListaRegistro.count(), 2u);
    EXPECT_EQ(back.ListaRegistro[0].Pagamento, at(2025, 3, 10, 14, 5, 9, 123));
    EXPECT_EQ(back.ListaRegistro[0].ValorOriginal, money("1234.5678"));
    EXPECT_EQ(back.ListaRegistro[0].Obs, "linha 1\nlinha 2");
    EXPECT_EQ(back.ListaRegistroItem[0].ICMS_ST_Ret, money("0.0001"));
    EXPECT_EQ(back.ListaRNotaFiscal[0].cNF, 12345678);
    EXPECT_EQ(back.ListaCupomDesconto[0].Nome, "BEMVINDO");
}

TEST(RegistroCompletoJson, KeysComeFromTheFieldNamesAndBasesComeLast) {
    const auto& registro = TClassRegistro::classDescriptor().properties;
    ASSERT_GE(registro.size(), 6u);
    const char* const tail[] = {"status",           "dataCadastro",    "referencia",
                                "baseDadosCliente", "referenciaLocal", "referenciaLogin"};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(registro[registro.size() - 6 + i].member, tail[i]);
    }
    EXPECT_EQ(registro.front().member, "valorOriginal");
    std::vector<std::string> completo;
    for (const auto& p : TClassRegistroCompleto::classDescriptor().properties) {
        completo.push_back(p.member);
    }
    EXPECT_EQ(completo,
              (std::vector<std::string>{"listaClassregistro", "listaClassRNotaFiscal",
                                        "listaClassregistroItem", "listaClassCupomDesconto", "referencia",
                                        "baseDadosCliente", "referenciaLocal", "referenciaLogin"}));
    EXPECT_NE(TClassRegistroItem::classDescriptor().find("bC_UF_DESTINO"), nullptr);
    EXPECT_NE(TClassRNotaFiscal::classDescriptor().find("cNF"), nullptr);
}

TEST(RegistroCompletoJson, ListsNeverCreatedAreNullAndEmptyOnesAreNot) {
    TClassRegistroCompleto r;
    r.ListaRegistro.create();
    r.ListaRegistroItem.create();
    const std::string body = toJson(r);
    EXPECT_NE(
        body.find(
            "\"listaClassregistroItem\": {\n        \"ownsObjects\": true,\n        \"listHelper\": []"),
        std::string::npos);
    EXPECT_NE(body.find("\"listaClassCupomDesconto\": null"), std::string::npos);
}

TEST(RegistroCompletoJson, CouponAndBudgetKeepTheirMemberOrder) {
    TClassCupomDesconto c;
    c.Valor = Currency::fromUnits(5);
    c.BaseDadosCliente = 12;
    c.ReferenciaLogin = 77;
    EXPECT_EQ(
        toJson(c),
        "{\n    \"registro_Ref\": 0,\n    \"nome\": \"\",\n    \"descricao\": \"\",\n    \"valor\": 5,\n"
        "    \"referencia\": 0,\n    \"baseDadosCliente\": 12,\n    \"referenciaLocal\": 0,\n"
        "    \"referenciaLogin\": 77\n}");

    TClassOrcamentoCompleto o;
    o.ListaOrcamento.create();
    o.ListaOrcamentoItem.create();
    std::vector<std::string> members;
    for (const auto& p : o.descriptor().properties) {
        members.push_back(p.member);
    }
    EXPECT_EQ(members,
              (std::vector<std::string>{"listaClassOrcamento", "listaClassOrcamentoItem", "referencia",
                                        "baseDadosCliente", "referenciaLocal", "referenciaLogin"}));

    TClassExecucaoPagamento e;
    e.ListaClassExecucaoPagamentoItem.append().Registro_Ref = 31;
    const std::string body = toJson(e);
    EXPECT_NE(body.find("\"listaClassExecucaoPagamentoItem\": {"), std::string::npos);
    EXPECT_NE(body.find("\"registro_Ref\": 31"), std::string::npos);
    EXPECT_LT(body.find("\"listaClassExecucaoPagamentoItem\""), body.find("\"residualCriado\""));
}

TEST(EspecieRegistro, NineKindsAndTheirPairs) {
    EXPECT_EQ(especiesRegistro().size(), 9u);
    ASSERT_NE(especieRegistro("D", "IT"), nullptr);
    EXPECT_EQ(especieRegistro("D", "IT")->rotulo, "Compra");
    EXPECT_EQ(especieRegistro("C", "PD")->rotulo, "Perda");
    EXPECT_EQ(especieRegistro("D", "PD"), nullptr);
}

} // namespace
} // namespace qv
