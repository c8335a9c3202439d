#include "tests/backend/BackendFixture.h"

namespace qv::backend::test {
namespace {

using HomologationTest = BackendFixture;

// The settings page's "delete homologation invoices" action.
TEST_F(HomologationTest, DeletesOnlyTheCompanysHomologationInvoices)
{
    const EntityDescriptor& notas = *service->registry().byTable("notafiscal");
    auto nota = [&](std::int64_t empresa, const char* ambiente, int numero) {
        nlohmann::json doc = {{"ambiente", ambiente}, {"numero", numero}, {"status", "Autorizada"}};
        service->stores().open(empresa).insert(notas, doc.dump(), 0, {}, service->now());
    };
    nota(1, "H", 1);
    nota(1, "h", 2);
    nota(1, "P", 3);
    nota(2, "H", 4);
    auto restantes = [&](std::int64_t empresa) {
        EntityQuery q;
        q.excludeDeleted = true;
        std::vector<int> numeros;
        for (const auto& row : service->stores().open(empresa).query(notas, q))
            numeros.push_back(nlohmann::json::parse(row.document).value("numero", 0));
        return numeros;
    };

    auto ana = login("ana@loja.com.br");
    EXPECT_EQ(get(ana, "DeletarHomologacao/2").status, 403); // another company's database
    EXPECT_EQ(restantes(2), std::vector<int>{4});

    auto r = get(ana, "DeletarHomologacao/1");
    ASSERT_EQ(r.status, 200) << r.body;
    EXPECT_EQ(r.body, "\"OK\"");
    EXPECT_EQ(restantes(1), std::vector<int>{3});
    EXPECT_EQ(restantes(2), std::vector<int>{4});

    // A retry after a lost answer changes nothing more.
    EXPECT_EQ(get(ana, "DeletarHomologacao/1").status, 200);
    EXPECT_EQ(restantes(1), std::vector<int>{3});
}

} // namespace
} // namespace qv::backend::test
