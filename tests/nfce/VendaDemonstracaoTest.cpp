// A sale of the demo shop's products goes through the save's taxation pass:
// every line gets the CFOP the NFC-e series offers.

#include "backend/DemoPontoVenda.h"
#include "nfce/ImpostosVenda.h"
#include "nfce/TabelasFiscaisVenda.h"
#include "records/model/TClassRegistroCompleto.h"
#include "tests/data/connection/ServidorTeste.h"
#include "tests/nfce/VendaTeste.h"

#include <gtest/gtest.h>

namespace qv::nfce {
namespace {

using namespace teste;

class VendaDemonstracaoTest : public test::ServidorTeste {};

TEST_F(VendaDemonstracaoTest, EveryDemoProductSellsUnderTheSeriesCfop) {
    const backend::Company empresaDemo = *service->directory().company(ana.refCliente);
    ASSERT_TRUE(backend::seedPointOfSaleDemo(*service, service->stores().open(ana.refCliente), empresaDemo,
                                             dir.path() / "ca.pem"));

    TClassRegistroCompleto r = venda(1);
    r.ListaRegistroItem.destroy();
    r.ListaRegistroItem.create();
    // The demo's seven products, typed by their codes 1 to 7, without tax data.
    for (int ref = 1; ref <= 7; ++ref) {
        TClassRegistroItem& it = r.ListaRegistroItem.append();
        it.Produto_Ref = ref;
        it.Produto_Desc = "PRODUTO " + std::to_string(ref);
        it.Quantidade = v("1");
        it.ValorUnitario = 10.0;
    }
    const TTabelasFiscaisVenda tabelas = LerTabelasFiscaisVenda(r, "SP");
    auto avisos = ConfigurarTributacaoVenda(r, empresa("SP"), tabelas, r.ListaRNotaFiscal[0].DataSaida);
    ASSERT_TRUE(avisos) << avisos.error().message;
    EXPECT_TRUE(avisos->empty());
    for (const auto& it : r.ListaRegistroItem) {
        EXPECT_EQ(it->Operacao, "5.102") << it->Produto_Ref;
        EXPECT_EQ(it->Cst_Icms, "0102") << it->Produto_Ref;
    }
    ASSERT_EQ(tabelas.cfops.size(), 1u);
    EXPECT_EQ(r.ListaRNotaFiscal[0].Cfop_Ref, tabelas.cfops[0].Referencia);
}

} // namespace
} // namespace qv::nfce
