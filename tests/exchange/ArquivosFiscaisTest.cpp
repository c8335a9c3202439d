#include "exchange/ArquivosFiscais.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using namespace fiscais;

DateTime dia(int a, int m, int d) { return *DateTime::fromDate(a, m, d); }

TEST(ArquivosFiscaisTest, SintegraQueryIsSentExactly) {
    EXPECT_EQ(ConsultaSintegra(dia(2024, 3, 15), dia(2023, 12, 31), RegistrosSintegra{}, "3 - Totalidade",
                               "1 - Normal"),
              "datai=2024-03-01&dataf=2024-03-31&registro=;50;61;53;54;57;75;&datainventario=2023-12-31&"
              "&operacao=3 - Totalidade&&finalidade=1 - Normal&");
    EXPECT_EQ(ConsultaSped(dia(2024, 2, 10)), "datai=2024-02-01&dataf=2024-02-29");
}

TEST(ArquivosFiscaisTest, RegisterListFollowsTheBoxes) {
    struct Caso {
        RegistrosSintegra r;
        const char* lista;
    };
    RegistrosSintegra todos{true, true, true, true, true, true, true};
    RegistrosSintegra sem506061 = todos;
    sem506061.Reg506061 = false; // 51 and 53/54/57 go with it
    RegistrosSintegra nenhum{false, false, false, false, false, false, false};
    const Caso casos[] = {
        {RegistrosSintegra{}, ";50;61;53;54;57;75;"},
        {todos, ";50;61;51;53;54;57;70;74;75;88STES;88STITNF;88EAN;"},
        {sem506061, ";70;74;75;88STES;88STITNF;88EAN;"},
        {nenhum, ";"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ListaRegistros(c.r), c.lista);
}

TEST(ArquivosFiscaisTest, InventoryFollowsFebruaryAndTheFormsOpenOnThePreviousMonth) {
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(MesDeInventario(dia(2025, m, 1)), m == 2) << m;
    EXPECT_EQ(MesInicial(dia(2025, 3, 31)).format("dd/mm/yyyy"), "28/02/2025");
    EXPECT_EQ(MesInicial(dia(2025, 1, 10)).format("mm/yyyy"), "12/2024");
    EXPECT_EQ(InventarioInicial(dia(2025, 6, 1)).format("dd/mm/yyyy"), "31/12/2024");
}

TEST(ArquivosFiscaisTest, StoredComboTextsMatchWithoutRegardToCase) {
    const auto& fiscal = OpcoesSped(TipoArquivoFiscal::SpedFiscal);
    const auto& ativ = *std::find_if(fiscal.begin(), fiscal.end(), [](const auto& o) { return o.chave == "SPED_IND_ATIV"; });
    EXPECT_EQ(IndiceItem(ativ.itens, "1 - OUTROS"), 1);
    EXPECT_EQ(IndiceItem(ativ.itens, "2 - ATIVIDADE DE COMÉRCIO"), 0) << "no match opens on the first item";
    const auto& bloco =
        *std::find_if(fiscal.begin(), fiscal.end(), [](const auto& o) { return o.chave == "SPED_CLAS_ESTAB_IND"; });
    EXPECT_EQ(IndiceItem(bloco.itens, "06 - EQUIPARADO A INDUSTRIAL - IMPORTAÇÃO DIRETA"), 6);
    EXPECT_NE(ChaveAtividadePropria(TipoArquivoFiscal::SpedFiscal),
              ChaveAtividadePropria(TipoArquivoFiscal::SpedPisCofins));
}

} // namespace
} // namespace qv::test
