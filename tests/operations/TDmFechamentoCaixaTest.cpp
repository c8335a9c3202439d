// The cash register module's sums and open test over the rows the back end
// gives, and the filter the screens send.

#include "operations/TDmFechamentoCaixa.h"
#include "platform/dataset/Dataset.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

Currency m(const char* t) { return *Currency::parsePoint(t); }

struct Linha {
    const char* aberto;
    std::int32_t usuario;
    const char* caixa;
    const char* tipo;
    const char* total;
    const char* suprimento;
    const char* sangria;
};

class TDmFechamentoCaixaTest : public ::testing::Test {
protected:
    void carregar(std::initializer_list<Linha> linhas) {
        Dataset& t = dm.memTable(TDmFechamentoCaixa::SlotCaixa);
        t.close();
        t.clearFields();
        ASSERT_TRUE(dm.DefinirCampoMemTable(TDmFechamentoCaixa::TabelaCaixa, t));
        t.open();
        int ref = 0;
        for (const Linha& l : linhas) {
            t.append();
            t.fieldByName("Referencia").setInteger(++ref);
            t.fieldByName("Aberto").setString(l.aberto);
            t.fieldByName("Usuario_Ref").setInteger(l.usuario);
            t.fieldByName("NumeroCaixa").setString(l.caixa);
            t.fieldByName("TipoRegistro").setString(l.tipo);
            t.fieldByName("TotalTipo").setCurrency(m(l.total));
            t.fieldByName("Suprimento").setCurrency(m(l.suprimento));
            t.fieldByName("Sangria").setCurrency(m(l.sangria));
            t.fieldByName("Nome").setString("Ana");
            t.post();
        }
    }
    TDmFechamentoCaixa dm;
};

TEST_F(TDmFechamentoCaixaTest, EveryCountedRowAddsItsKindSupplyAndWithdrawal) {
    carregar({{"S", 7, "1", "C", "100.00", "10.00", "5.00"},
              {"S", 7, "1", "DC", "50.00", "10.00", "5.00"},
              {"S", 7, "1", "D", "30.00", "10.00", "5.00"},
              {"S", 7, "1", "X", "999.00", "10.00", "5.00"},
              // Another user's and another number's rows neither count nor open it.
              {"S", 8, "1", "C", "1000.00", "100.00", "0"},
              {"S", 7, "2", "C", "1000.00", "100.00", "0"},
              {"N", 7, "1", "C", "1000.00", "100.00", "0"}});
    dm.ZerarTotais();
    dm.CalcularTotal(7, "1");
    EXPECT_EQ(dm.vRecebido, m("150.00"));
    EXPECT_EQ(dm.vPago, m("30.00"));
    EXPECT_EQ(dm.vSuprimento, m("40.00"));
    EXPECT_EQ(dm.vSangria, m("20.00"));
    EXPECT_EQ(dm.vTotal, m("140.00"));
    EXPECT_EQ(dm.vNomeUsuario, "Ana");
    EXPECT_TRUE(dm.VerificaCaixaAberto(7, "1"));
}

TEST_F(TDmFechamentoCaixaTest, ARegisterOfAnotherUserOrNumberIsNotOpenHere) {
    carregar({{"S", 8, "1", "C", "10.00", "0", "0"}, {"S", 7, "2", "C", "10.00", "0", "0"},
              {"N", 7, "1", "C", "10.00", "0", "0"}});
    EXPECT_FALSE(dm.VerificaCaixaAberto(7, "1"));
    dm.ZerarTotais();
    dm.CalcularTotal(7, "1");
    EXPECT_EQ(dm.vTotal, Currency());
    // Nothing loaded at all is closed too.
    dm.memTable(TDmFechamentoCaixa::SlotCaixa).close();
    EXPECT_FALSE(dm.VerificaCaixaAberto(7, "1"));
}

TEST(FiltroCaixaAberto, NamesTheNumberOnlyWhenOneIsTyped) {
    EXPECT_EQ(FiltroCaixaAberto(7, "001"), "usuario=7&aberto=S&numerocaixa=001");
    EXPECT_EQ(FiltroCaixaAberto(7, "  "), "usuario=7&aberto=S");
    // A typed "&" or "/" cannot add a pair or a segment.
    EXPECT_EQ(FiltroCaixaAberto(7, "1&a"), "usuario=7&aberto=S&numerocaixa=1!~a");
}

} // namespace
} // namespace qv
