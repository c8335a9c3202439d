#include "fiscal/tax/MontarObjetoNF.h"
#include "tests/support/ValoresTeste.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

using qv::teste::m;

DateTime dia(int a, int m, int d) {
    DateParts p;
    p.year = a;
    p.month = m;
    p.day = d;
    return *DateTime::fromParts(p);
}

NotaFiscalItemRow item(std::int64_t ref, const char* quantidade, const char* unitario) {
    NotaFiscalItemRow r;
    r.referencia = ref;
    r.Produto_Ref = 7;
    r.Operacao = "5.102";
    r.Cst_Icms = "000";
    r.Icms = m("18");
    r.Quantidade = m(quantidade);
    r.ValorUnitario = m(unitario);
    return r;
}

// A return of goods bought from a company, carried by a truck of a carrier.
DadosObjetoNF devolucao() {
    DadosObjetoNF d;
    d.tipoRegistro = "C";
    d.modeloRegistro = "DV";
    d.codigoEdicao = "QV";
    CabecalhoNotaFiscal& h = d.cabecalho;
    h.Referencia = 31;
    h.Status = "Emitida";
    h.Cfop_Desc = "5.202 DEVOLUCAO";
    h.Cnpj = "22333444000155";
    h.InscEstadual = "123456789";
    h.Cod_Uf = "35";
    h.Devolucao_Ref = 12;
    h.veiculo_Ref = 4;
    h.fretePorConta = "Emitente";
    h.vol_Quantidade = "3";
    h.vol_Especie = "CAIXA";
    h.vol_Marca = "ACME";
    h.vol_Numeracao = "1-3";
    h.vol_PesoBruto = "30.500";
    h.vol_PesoLiquido = "29.000";
    d.empresa.CnpjCpf = "11222333000181";
    d.empresa.Regime = "Lucro Presumido";
    NotaReferenciada r;
    r.Numero = "1001";
    r.Serie = "002";
    r.DataCadastro = dia(2026, 3, 10);
    r.Chave = "NFe35260311222333000181550020000010011123456780";
    d.referenciada = r;
    d.veiculo = VeiculoTransporte{"ABC1D23", "33444555000166", "", "SP"};
    TransportadoraVeiculo t;
    t.inscEstadual = "998877";
    t.razaoSocial = "TRANSPORTES RAPIDOS LTDA";
    t.logradouro = "Av. Brasil";
    t.numero = "500";
    t.bairro = "Centro";
    t.cidade = "Campinas";
    t.Cod_Munic = "3509502";
    t.uf = "SP";
    d.transportadora = t;
    d.parcelas.push_back({1, m("100"), {}, dia(2026, 4, 10), 5});
    return d;
}

} // namespace

TEST(MontarObjetoNF, DevolucaoLevaANotaReferenciadaOVeiculoATransportadoraEOsVolumes) {
    DadosObjetoNF d = devolucao();
    std::vector<NotaFiscalItemRow> itens{item(50, "2", "10")};
    auto r = MontarObjetoNF(d, itens, TabelasFiscais{}, true);
    ASSERT_TRUE(r.ok());
    const TNotaFiscalClass& nf = r.value();
    EXPECT_TRUE(nf.Is_NF_Devolucao);
    EXPECT_EQ(nf.Numero_Nota_Devolucao, 1001);
    EXPECT_EQ(nf.Serie_Devolucao, 2);
    EXPECT_EQ(nf.Emissao_Devolucao, dia(2026, 3, 10));
    EXPECT_EQ(nf.Chave_Devolucao, "35260311222333000181550020000010011123456780");
    EXPECT_EQ(nf.Modelo_Devolucao, "55");
    EXPECT_EQ(nf.Codigo_UF_Devolucao, "35");
    EXPECT_EQ(nf.IE_Devolucao, "123456789");
    EXPECT_EQ(nf.CNPJ_Devolucao, "22333444000155");
    EXPECT_EQ(nf.CPF_Devolucao, "");

    EXPECT_EQ(nf.Frete_Por_Conta_De, "Emitente");
    EXPECT_EQ(nf.Placa_Veiculo, "ABC1D23");
    EXPECT_EQ(nf.CNPJ_Veiculo, "33444555000166");
    EXPECT_EQ(nf.UF_Veiculo, "SP");
    EXPECT_EQ(nf.IE_Transporte, "998877");
    EXPECT_EQ(nf.Razao_Social_Transporte, "TRANSPORTES RAPIDOS LTDA");
    EXPECT_EQ(nf.Endereco_Transporte, "Av. Brasil, 500, Centro"); // no blank complement
    EXPECT_EQ(nf.Municipio_Transporte, "Campinas");
    EXPECT_EQ(nf.Codigo_Municipio_Transporte, "3509502");
    EXPECT_EQ(nf.UF_Transporte, "SP");
    EXPECT_EQ(nf.Volumes_Quantidade, "3");
    EXPECT_EQ(nf.Volumes_Especie, "CAIXA");
    EXPECT_EQ(nf.Volumes_Marca, "ACME");
    EXPECT_EQ(nf.Volumes_Numero, "1-3");
    EXPECT_EQ(nf.Volumes_Peso_Bruto, "30.500");
    EXPECT_EQ(nf.Volumes_Peso_Liquido, "29.000");

    // A return is paid with kind "90" whatever its installments; items calculated.
    ASSERT_EQ(nf.PagarReceber.size(), 1u);
    EXPECT_EQ(nf.PagarReceber[0].Forma_Pagto_NFe, "90");
    ASSERT_EQ(nf.Itens.size(), 1u);
    EXPECT_EQ(itens[0].ItemSequencial, 1);
    EXPECT_EQ(nf.Valor_Total_Produtos, m("20"));
    EXPECT_EQ(nf.Valor_Total_do_ICMS, m("3.60"));
}

TEST(MontarObjetoNF, DevolucaoSemNotaReferenciadaDeixaDeSerDevolucao) {
    DadosObjetoNF d = devolucao();
    d.referenciada.reset();
    d.cabecalho.Cnpj.clear();
    d.cabecalho.Cpf = "12345678909";
    std::vector<NotaFiscalItemRow> itens;
    auto r = MontarObjetoNF(d, itens, TabelasFiscais{}, true);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.value().Is_NF_Devolucao);
    EXPECT_EQ(r.value().Numero_Nota_Devolucao, 0);
    ASSERT_EQ(r.value().PagarReceber.size(), 1u);
    EXPECT_NE(r.value().PagarReceber[0].Forma_Pagto_NFe, "90");
}

TEST(MontarObjetoNF, SemCalculoOTotalVemDoRegistroEOsValoresGuardados) {
    DadosObjetoNF d = devolucao();
    d.modeloRegistro = "IT";
    d.veiculo.reset();
    d.transportadora.reset();
    d.ValorOriginal = m("150");
    d.Desconto = m("5");
    NotaFiscalItemRow guardado = item(50, "2", "10");
    guardado.BaseCalculo_ICMS = m("20");
    guardado.Valor_ICMS = m("3.60");
    std::vector<NotaFiscalItemRow> itens{guardado};
    auto r = MontarObjetoNF(d, itens, TabelasFiscais{}, false);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value().Valor_Total_NF, m("145"));
    EXPECT_EQ(r.value().Valor_Total_do_ICMS, m("3.60"));
    EXPECT_EQ(r.value().Placa_Veiculo, "");
    EXPECT_EQ(r.value().Volumes_Especie, "CAIXA");
}
