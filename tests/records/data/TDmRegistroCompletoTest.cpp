#include "records/data/TDmRegistroCompleto.h"
#include "data/common/FuncoesApoio.h"
#include "records/model/TClassRegistroCompleto.h"
#include "records/money/RegrasValoresRegistro.h"
#include "tests/data/connection/ServidorTeste.h"
#include "tests/support/ValoresTeste.h"

#include <fstream>
#include <sstream>

namespace qv::test {
namespace {

using teste::m;

class TDmRegistroCompletoTest : public ServidorTeste {
protected:
    // A sale of two products in three installments, apportioned and split as
    // the editor does before saving.
    TClassRegistroCompleto venda(int referenciaLocal) {
        TClassRegistroCompleto r;
        r.ReferenciaLocal = referenciaLocal;
        r.ListaRegistro.create();
        r.ListaRegistroItem.create();
        r.ListaRNotaFiscal.create();
        r.ListaCupomDesconto.create();
        TClassRegistroItem& a = r.ListaRegistroItem.append();
        a.Produto_Ref = 789;
        a.Produto_Desc = "Café 500g";
        a.Quantidade = m("1");
        a.ValorUnitario = 100.0;
        TClassRegistroItem& b = r.ListaRegistroItem.append();
        b.Produto_Ref = 790;
        b.Produto_Desc = "Pão de queijo";
        b.Quantidade = m("2");
        b.ValorUnitario = 25.0;

        const DateTime hoje = *DateTime::fromDate(2025, 3, 10);
        auto parcelas = DividirParcelas(3, {m("150"), m("15"), {}, m("10"), {}}, hoje, hoje);
        for (const ValoresParcela& v : parcelas) {
            TClassRegistro& p = r.ListaRegistro.append();
            p.ValorOriginal = v.ValorOriginal;
            p.Valor = ValorSemFreteDespesa(v);
            p.Desconto = v.Desconto;
            p.Frete = v.Frete;
            p.ValorTotal = v.ValorTotal;
            p.NumeroParcela = v.NumeroParcela;
            p.Vencimento = v.Vencimento;
            p.Prazo = v.Prazo;
            p.TipoRegistro = "C";
            p.ModeloRegistro = "IT";
            p.Executado = "Não";
            p.Descricao = "Venda balcão";
        }
        EXPECT_TRUE(RatearDescontoFreteDespesa(r).vazia());
        TClassRNotaFiscal& nf = r.ListaRNotaFiscal.append();
        nf.Modelo = "65";
        nf.Serie = "1";
        nf.TipoRegistro = "C";
        nf.ValorTotal = m("145");
        TClassCupomDesconto& c = r.ListaCupomDesconto.append();
        c.Nome = "BEMVINDO";
        c.Valor = m("5");
        return r;
    }
};

TEST_F(TDmRegistroCompletoTest, IncluirStoresTheWholeRecordAndTheReadsBringItBack) {
    TDmRegistroCompleto dm;
    ASSERT_TRUE(dm.Buscar("id=0"));
    EXPECT_TRUE(dm.memTable(1).findField("valorOriginal").has_value());
    EXPECT_TRUE(dm.memTable(1).findField("rateamentoImpostos").has_value());

    TClassRegistroCompleto r = venda(dm.RetornarReferenciaLocal());
    ASSERT_TRUE(dm.Incluir(r));
    const int ref = r.Referencia;
    ASSERT_GT(ref, 0);
    EXPECT_EQ(dm.RefRetornoIncluir, ref);
    EXPECT_EQ(dm.memTable(1).fieldByName("referencia").asInteger(), ref);

    ASSERT_TRUE(dm.Buscar("parcela_ref=" + std::to_string(ref)));
    Dataset& parcelas = dm.memTable(1);
    ASSERT_EQ(parcelas.recordCount(), 3);
    parcelas.first();
    EXPECT_EQ(parcelas.fieldByName("valorTotal").asCurrency(), m("48.34"));
    EXPECT_EQ(parcelas.fieldByName("documento").asString(), "1");
    EXPECT_EQ(parcelas.fieldByName("vencimento").asDateTime(), *DateTime::fromDate(2025, 3, 10));

    ASSERT_TRUE(dm.BuscarItem("codregistro=" + std::to_string(ref)));
    Dataset& itens = dm.memTable(2);
    ASSERT_EQ(itens.recordCount(), 2);
    itens.first();
    EXPECT_EQ(itens.fieldByName("produto_Desc").asString(), "Café 500g");
    EXPECT_EQ(itens.fieldByName("desconto").asCurrency(), m("10.35"));
    EXPECT_EQ(itens.fieldByName("rateio_Frete").asCurrency(), m("6.87"));

    ASSERT_TRUE(dm.BuscarNotaFiscal("registroref=" + std::to_string(ref)));
    EXPECT_EQ(dm.memTable(4).fieldByName("numero").asInteger(), 1);
    ASSERT_TRUE(dm.BuscarCupomDesconto("codregistro=" + std::to_string(ref)));
    EXPECT_EQ(dm.memTable(9).fieldByName("nome").asString(), "BEMVINDO");
    EXPECT_TRUE(ambiente->textos().empty());

    // The saved record sent again as an update, its NF header without its reference, keeps its number.
    TClassRegistroCompleto again = venda(0);
    parcelas.first();
    for (auto& p : again.ListaRegistro) {
        p->Referencia = parcelas.fieldByName("referencia").asInteger();
        p->Parcela_Ref = ref;
        parcelas.next();
    }
    again.ListaRegistroItem[1].Quantidade = m("3");
    ASSERT_TRUE(dm.Alterar(again));
    ASSERT_TRUE(dm.BuscarItem("codregistro=" + std::to_string(ref)));
    EXPECT_EQ(dm.memTable(2).recordCount(), 2);
    ASSERT_TRUE(dm.BuscarNotaFiscal("registroref=" + std::to_string(ref)));
    EXPECT_EQ(dm.memTable(4).fieldByName("numero").asInteger(), 1);

    transporte->limpar();
    EXPECT_TRUE(dm.Excluir("0"));
    EXPECT_TRUE(transporte->caminhos().empty());
    ASSERT_TRUE(dm.Excluir(std::to_string(ref)));
    EXPECT_EQ(transporte->caminhos().back(),
              "DELETE RegistroCompleto/" + std::to_string(ref) + "/" + std::to_string(ana.refCliente));
    ASSERT_TRUE(dm.Buscar("parcela_ref=" + std::to_string(ref)));
    EXPECT_EQ(dm.memTable(1).state(), DatasetState::Insert);

    // Numbers taken are never handed out again.
    TClassRegistroCompleto next = venda(dm.RetornarReferenciaLocal());
    ASSERT_TRUE(dm.Incluir(next));
    ASSERT_TRUE(dm.BuscarNotaFiscal("registroref=" + std::to_string(next.Referencia)));
    EXPECT_EQ(dm.memTable(4).fieldByName("numero").asInteger(), 2);
}

TEST_F(TDmRegistroCompletoTest, RefusedSaveLeavesNothingAndTellsTheUser) {
    TDmRegistroCompleto dm;
    TClassRegistroCompleto r = venda(0);
    r.ListaRegistro.destroy();
    r.ListaRegistro.create(); // a record without installments
    EXPECT_FALSE(dm.Incluir(r));
    EXPECT_EQ(ambiente->textos(),
              std::vector<std::string>{"Msg Interna (uDmRegistroCompleto) : Erro ao Incluir Registro. "});
    ASSERT_TRUE(dm.BuscarItem("codregistro=0"));
    ASSERT_TRUE(dm.BuscarItem(""));
    EXPECT_EQ(dm.memTable(2).state(), DatasetState::Insert);
}

TEST_F(TDmRegistroCompletoTest, RequestPathsOfTheServerActions) {
    TDmRegistroCompleto dm;
    transporte->limpar();
    dm.AlterarFormaPagamento(57, 3);
    const std::string cliente = std::to_string(ana.refCliente);
    EXPECT_EQ(transporte->caminhos().front(),
              "POST AlterarFormaPagamento/57/3/" + std::to_string(ana.usuarioRef) + "/" + cliente);
    transporte->limpar();
    dm.VerificarEmissaoNFSTRetida(12, "1");
    EXPECT_EQ(transporte->caminhos().front(),
              "GET VerificarEmissaoNFSTRetida/id=12&tipoconsumidor=1&databasecliente=" + cliente + "&");
    EXPECT_EQ(dm.CreditoUtilizado(4), "0,00");
    EXPECT_EQ(dm.VerificarEmissaoNF(999), "Registro não encontrado");
}

std::string lerArquivo(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(TDmRegistroCompletoTest, SalvarArquivoWritesTheDecodedFileUnderAPlainName) {
    ScopedUserFolder pasta;
    std::vector<std::string> abertos;
    TFuncoesApoio::setOpener([&](const std::string& alvo) { abertos.push_back(alvo); });
    // Bytes whose Base64 text begins with "ERRO": still a file, not an error.
    const std::string conteudo = std::string("\x11\x14\x4e", 3) + "remessa";
    std::filesystem::create_directories(service->settings().supportFolder());
    std::ofstream(service->settings().supportFolder() / "remessa.rem", std::ios::binary) << conteudo;
    const std::string recurso = "AtualizaArquivo/remessa.rem/0/" + std::to_string(ana.refCliente) + "/x";

    TDmRegistroCompleto dm;
    ASSERT_TRUE(dm.SalvarArquivo(recurso, "Remessa", false, true, ""));
    const auto salvo = pasta.path() / "Remessa" / "remessa.rem";
    EXPECT_EQ(lerArquivo(salvo), conteudo);
    EXPECT_EQ(abertos, std::vector<std::string>{salvo.string()});

    const auto escolhido = pasta.path() / "escolhido.rem";
    ASSERT_TRUE(dm.SalvarArquivo(recurso, "", false, false, escolhido.string()));
    EXPECT_EQ(lerArquivo(escolhido), conteudo);
    EXPECT_TRUE(ambiente->textos().empty());

    // A refusal is shown and nothing is written.
    EXPECT_FALSE(dm.SalvarArquivo("AtualizaArquivo/falta.rem/0/" + std::to_string(ana.refCliente) + "/x",
                                  "Remessa", false, false, ""));
    EXPECT_EQ(ambiente->textos().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(pasta.path() / "Remessa" / "falta.rem"));
    TFuncoesApoio::setOpener(nullptr);
}

} // namespace
} // namespace qv::test
