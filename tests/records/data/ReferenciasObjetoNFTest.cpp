#include "records/data/ReferenciasObjetoNF.h"

#include "data/classes/entidades/TClassTransportadora.h"
#include "data/modules/DmPessoas.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/model/TClassRegistroCompleto.h"
#include "tests/data/connection/ServidorTeste.h"
#include "tests/support/ValoresTeste.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using teste::m;

class ReferenciasObjetoNFTest : public ServidorTeste {
protected:
    // A saved sale whose NF header is the one a return will refer to.
    int notaSalva() {
        TDmRegistroCompleto dm;
        TClassRegistroCompleto r;
        r.ReferenciaLocal = dm.RetornarReferenciaLocal();
        r.ListaRegistro.create();
        r.ListaRegistroItem.create();
        r.ListaRNotaFiscal.create();
        r.ListaCupomDesconto.create();
        TClassRegistroItem& a = r.ListaRegistroItem.append();
        a.Produto_Ref = 789;
        a.Quantidade = m("1");
        a.ValorUnitario = 100.0;
        TClassRegistro& p = r.ListaRegistro.append();
        p.ValorOriginal = m("100");
        p.Valor = m("100");
        p.ValorTotal = m("100");
        p.NumeroParcela = 1;
        p.Vencimento = *DateTime::fromDate(2025, 3, 10);
        p.TipoRegistro = "C";
        p.ModeloRegistro = "IT";
        TClassRNotaFiscal& nf = r.ListaRNotaFiscal.append();
        nf.Modelo = "";
        nf.Serie = "2";
        nf.TipoRegistro = "C";
        nf.Chave = "3525 0312 3456 7800 0195 5500 2000 0000 0110 0000 0019";
        nf.DataCadastro = *DateTime::fromDate(2025, 3, 10);
        EXPECT_TRUE(dm.Incluir(r));
        EXPECT_TRUE(dm.BuscarNotaFiscal("registroref=" + std::to_string(r.Referencia)));
        return static_cast<int>(dm.memTable(TDmRegistroCompleto::SlotNotaFiscal).fieldByName("referencia").asInteger());
    }
};

TEST_F(ReferenciasObjetoNFTest, ReturnedNoteVehicleAndCarrierAreReadByTheirReferences) {
    TClassTransportadoraCompleto t;
    t.ListaClassTransportadora.create();
    t.ListaClassTransportadoraVeiculo.create();
    TClassTransportadora& c = t.ListaClassTransportadora.append();
    c.RazaoSocial = "TRANSPORTES X LTDA";
    c.InscEstadual = "111222333444";
    c.Logradouro = "RUA DAS CARGAS";
    c.Numero = "10";
    c.Bairro = "CENTRO";
    c.Cidade = "SAO PAULO";
    c.Cod_Munic = "3550308";
    c.Uf = "SP";
    TClassTransportadora_Veiculo& v = t.ListaClassTransportadoraVeiculo.append();
    v.Placa = "ABC1D23";
    v.Uf = "SP";
    v.Cnpj = "11222333000181";
    TDmTransportadora transportadoras;
    ASSERT_TRUE(transportadoras.Incluir(t));
    const int transportadora = transportadoras.RefRetornoIncluir;
    ASSERT_GT(transportadora, 0);
    TDmTransportadoraVeiculo veiculos;
    ASSERT_TRUE(veiculos.Buscar(""));
    int veiculo = 0;
    Dataset& tv = veiculos.memTable(1);
    for (tv.first(); !tv.eof(); tv.next())
        if (tv.fieldByName("Transportadora_Ref").asInteger() == transportadora)
            veiculo = static_cast<int>(tv.fieldByName("Referencia").asInteger());
    ASSERT_GT(veiculo, 0);
    const int nota = notaSalva();
    ASSERT_GT(nota, 0);

    DadosObjetoNF d;
    d.cabecalho.Devolucao_Ref = nota;
    d.cabecalho.veiculo_Ref = veiculo;
    transporte->limpar();
    LerReferenciasObjetoNF(d);
    ASSERT_TRUE(d.referenciada.has_value());
    EXPECT_EQ(d.referenciada->Serie, "2");
    EXPECT_EQ(d.referenciada->Modelo, "");
    EXPECT_EQ(d.referenciada->Chave, "3525 0312 3456 7800 0195 5500 2000 0000 0110 0000 0019");
    EXPECT_EQ(d.referenciada->DataCadastro, *DateTime::fromDate(2025, 3, 10));
    ASSERT_TRUE(d.veiculo.has_value());
    EXPECT_EQ(d.veiculo->Placa, "ABC1D23");
    EXPECT_EQ(d.veiculo->Cnpj, "11222333000181");
    EXPECT_EQ(d.veiculo->Uf, "SP");
    ASSERT_TRUE(d.transportadora.has_value());
    EXPECT_EQ(d.transportadora->razaoSocial, "TRANSPORTES X LTDA");
    EXPECT_EQ(d.transportadora->inscEstadual, "111222333444");
    EXPECT_EQ(d.transportadora->Cod_Munic, "3550308");
    EXPECT_FALSE(d.intermediario.has_value());
    const auto caminhos = transporte->caminhos();
    ASSERT_EQ(caminhos.size(), 3u);
    EXPECT_NE(caminhos[0].find("RegistroNotaFiscal/excluido=N&id=" + std::to_string(nota)), std::string::npos)
        << caminhos[0];
    EXPECT_NE(caminhos[1].find("Veiculo/"), std::string::npos);
    EXPECT_NE(caminhos[1].find("id=" + std::to_string(veiculo)), std::string::npos) << caminhos[1];
    EXPECT_NE(caminhos[2].find("id=" + std::to_string(transportadora)), std::string::npos) << caminhos[2];

    // The tax object built from them carries them.
    std::vector<NotaFiscalItemRow> itens;
    d.tipoRegistro = "D";
    d.modeloRegistro = "DV";
    auto obj = MontarObjetoNF(d, itens, TabelasFiscais{}, false);
    ASSERT_TRUE(obj.ok()) << obj.error().message;
    EXPECT_EQ(obj.value().Serie_Devolucao, 2);
    EXPECT_EQ(obj.value().Modelo_Devolucao, "55");
    EXPECT_EQ(obj.value().Chave_Devolucao, "35250312345678000195550020000000011000000019");
    EXPECT_EQ(obj.value().Placa_Veiculo, "ABC1D23");

    // References below 1 read nothing; one that finds no row leaves its part empty.
    transporte->limpar();
    DadosObjetoNF vazio;
    LerReferenciasObjetoNF(vazio);
    EXPECT_TRUE(transporte->caminhos().empty());
    DadosObjetoNF inexistente;
    inexistente.cabecalho.veiculo_Ref = 987654;
    LerReferenciasObjetoNF(inexistente);
    EXPECT_FALSE(inexistente.veiculo.has_value());
}

} // namespace
} // namespace qv::test
