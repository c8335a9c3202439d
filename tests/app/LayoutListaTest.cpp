#include "app/LayoutLista.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

DefCampo campo(std::string nome, std::string tipo, int apresenta, int tamanho = 10, int linha = 1) {
    DefCampo c;
    c.NomeCampo = c.Cabecalho = c.NomeNaClasse = std::move(nome);
    c.TipoCampo = std::move(tipo);
    c.TamanhoApresenta = apresenta;
    c.TamanhoCampo = tamanho;
    c.PrimeiraLinhaGrid = linha == 1;
    c.ApresentaGrid = true;
    return c;
}

TEST(LayoutLista, TresColunasDaPrimeiraLinha) {
    const std::vector<DefCampo> campos{campo("Descricao", "String", 40), campo("Saldo", "Currency", 12),
                                       campo("Cidade", "String", 10)};
    const LayoutLista l = calcularLayoutLista(campos, 1, {"T01", "T02", "T03", "T04"}, 300, true);
    EXPECT_EQ(l.AlturaItem, 30);
    ASSERT_EQ(l.Objetos.size(), 4u);
    const int xs[] = {0, 325, 426};
    const int ws[] = {320, 96, 80};
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(l.Objetos[i].Visivel);
        EXPECT_EQ(l.Objetos[i].X, xs[i]);
        EXPECT_EQ(l.Objetos[i].Y, 0);
        EXPECT_EQ(l.Objetos[i].Largura, ws[i]);
        EXPECT_EQ(l.Objetos[i].Altura, 25);
    }
    EXPECT_EQ(l.Objetos[1].Alinhamento, AlinhamentoObjeto::Fim);
    EXPECT_EQ(l.Objetos[0].Alinhamento, AlinhamentoObjeto::Inicio);
    EXPECT_FALSE(l.Objetos[3].Visivel);
    ASSERT_EQ(l.Cabecalho.size(), 3u);
    EXPECT_EQ(l.Cabecalho[0].X, 10);
    EXPECT_EQ(l.Cabecalho[1].X, 335);
    EXPECT_EQ(l.Cabecalho[2].X, 436);
    EXPECT_EQ(l.Cabecalho[2].Y, 5);
    // Widened past the last right edge (511).
    EXPECT_GT(l.LarguraLista, 511);
    ASSERT_EQ(l.Colunas.size(), 3u);
    EXPECT_EQ(l.Colunas[1].ObjetoTexto, "T02");
    EXPECT_EQ(l.Colunas[1].Campo, "Saldo");
}

TEST(LayoutLista, SegundaLinhaEmTabelaDeDuasLinhas) {
    const std::vector<DefCampo> campos{campo("Nome", "String", 20), campo("Obs", "String", 10, 10, 2)};
    const LayoutLista l = calcularLayoutLista(campos, 2, {"T01", "T02"}, 2000, true);
    EXPECT_EQ(l.AlturaItem, 60);
    EXPECT_EQ(l.Objetos[1].X, 0);
    EXPECT_EQ(l.Objetos[1].Y, 30);
    EXPECT_EQ(l.AlturaMinimaCabecalho, 55);
    ASSERT_EQ(l.Cabecalho.size(), 2u);
    EXPECT_EQ(l.Cabecalho[1].X, 10);
    EXPECT_EQ(l.Cabecalho[1].Y, 25);
    EXPECT_EQ(l.LarguraLista, 2000); // wide enough: not touched
}

TEST(LayoutLista, ListagemPadraoPulaImagemECheckENomeiaOnzeColunas) {
    std::vector<DefCampo> campos;
    campos.push_back(campo("CheckItem", "CheckItem", 3));
    campos.back().Cabecalho = "Seleção";
    for (int i = 1; i <= 21; ++i)
        campos.push_back(campo("C" + std::to_string(i), "String", 5));
    const auto objetos = objetosListagemPadrao();
    const LayoutLista l = calcularLayoutLista(campos, 1, objetos, 100, true);
    EXPECT_TRUE(l.TemColunaCheck);
    EXPECT_FALSE(l.Excedido);
    ASSERT_EQ(l.Colunas.size(), 21u);
    EXPECT_EQ(l.Colunas[8].ObjetoTexto, "T09");
    EXPECT_EQ(l.Colunas[9].ObjetoTexto, "T10");
    EXPECT_EQ(l.Colunas[10].ObjetoTexto, "T11");
    // The check object takes the first place, text columns follow.
    EXPECT_EQ(l.Objetos[20].Nome, "CheckItem");
    EXPECT_EQ(l.Objetos[20].X, 0);
    EXPECT_EQ(l.Objetos[0].X, 29);
    EXPECT_FALSE(l.Objetos[1].Visivel);    // no ImagemAuxiliar field
    EXPECT_EQ(l.Objetos[21].Campo, "C20"); // T20 after CheckItem
    ASSERT_FALSE(l.Cabecalho.empty());
    EXPECT_TRUE(l.Cabecalho[0].CaixaSelecao);
    EXPECT_EQ(l.Cabecalho[0].X, 10);
}

TEST(LayoutLista, MaisCamposQueObjetosParaOPercurso) {
    std::vector<DefCampo> campos{campo("A", "String", 5), campo("B", "String", 5), campo("C", "String", 5)};
    campos[1].ApresentaGrid = true;
    const LayoutLista l = calcularLayoutLista(campos, 1, {"T01", "T02"}, 0, false);
    EXPECT_TRUE(l.Excedido);
    EXPECT_EQ(l.Colunas.size(), 2u);
    EXPECT_TRUE(l.Cabecalho.empty()); // no header panel
}

TEST(LayoutLista, CampoOcultoNaoOcupaObjeto) {
    std::vector<DefCampo> campos{campo("A", "String", 5), campo("B", "String", 5), campo("C", "String", 5)};
    campos[1].ApresentaGrid = false;
    const LayoutLista l = calcularLayoutLista(campos, 1, {"T01", "T02"}, 0, true);
    EXPECT_FALSE(l.Excedido);
    EXPECT_EQ(l.Objetos[1].Campo, "C");
    EXPECT_EQ(l.Objetos[1].X, 45);
}

TEST(LayoutLista, NomesDosObjetosDeTexto) {
    EXPECT_EQ(nomeObjetoTexto(1), "T01");
    EXPECT_EQ(nomeObjetoTexto(9), "T09");
    EXPECT_EQ(nomeObjetoTexto(10), "T10");
    EXPECT_EQ(nomeObjetoTexto(21), "T21");
}

} // namespace
} // namespace qv
