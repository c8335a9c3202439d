#include "backend/FiscalSeeds.h"
#include "tests/backend/BackendFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/wait.h>

namespace qv::backend::test {
namespace {

using FiscalTablesTest = BackendFixture;

std::map<std::string, nlohmann::ordered_json> porCodigo(const nlohmann::ordered_json& rows, const char* campo)
{
    std::map<std::string, nlohmann::ordered_json> m;
    for (const auto& r : rows)
        m[r[campo].get<std::string>()] = r;
    return m;
}

TEST_F(FiscalTablesTest, EmpresaNovaTemCstOperacoesEMunicipios)
{
    auto ana = login("ana@loja.com.br");
    auto cst = get(ana, "CstVerificacao/campo=CST&databasecliente=1&");
    ASSERT_EQ(cst.status, 200) << cst.body;
    auto icms = porCodigo(cst.json(), "cst");
    ASSERT_TRUE(icms.count("10") && icms.count("102") && icms.count("61"));
    EXPECT_EQ(icms["10"]["isSubstituicao"], "S");
    EXPECT_EQ(icms["20"]["isReducao"], "S");
    EXPECT_EQ(icms["60"]["isAliquota"], "N");
    auto ipi = get(ana, "CstVerificacao/campo=CST_IPI&databasecliente=1&");
    EXPECT_EQ(porCodigo(ipi.json(), "cst").size(), 14u);

    auto op = get(ana, "Operacao/codigo=5.405-1&databasecliente=1&");
    ASSERT_EQ(op.status, 200) << op.body;
    ASSERT_EQ(op.json().size(), 1u);
    EXPECT_EQ(op.json()[0]["subs_Tributaria"], "SIM");
    EXPECT_EQ(op.json()[0]["modelo"], "55;65;");

    auto mun = get(ana, "Municipio/codigoMunicipio=4209300&databasecliente=1&");
    ASSERT_EQ(mun.status, 200) << mun.body;
    ASSERT_EQ(mun.json().size(), 1u);
    EXPECT_EQ(mun.json()[0]["nomeMunicipio"], "Lages");
    EXPECT_EQ(mun.json()[0]["uf"], "SC");

    // Seeding again keeps what the company has.
    EXPECT_EQ(seedFiscalTables(*service, service->stores().open(ana.refCliente)), 0);
}

TEST_F(FiscalTablesTest, TributacaoPorEstado)
{
    auto ana = login("ana@loja.com.br");
    auto regra = [&](const char* descricao) {
        auto r = put(ana, "Tributacao", {{"referencia", 0}, {"descricao", descricao}, {"status", "Ativo"},
                                         {"baseDadosCliente", ana.refCliente}, {"referenciaLogin", ana.referenciaLogin}});
        return r.json()["referencia"].get<std::int64_t>();
    };
    auto item = [&](std::int64_t r, const char* uf, const char* cst, const char* status) {
        auto x = put(ana, "Tributacao_Item", {{"referencia", 0}, {"tributacao_Ref", r}, {"estado", uf},
                                              {"cst_Icms", cst}, {"icms", 18}, {"status", status},
                                              {"baseDadosCliente", ana.refCliente},
                                              {"referenciaLogin", ana.referenciaLogin}});
        ASSERT_EQ(x.status, 200) << x.body;
    };
    const auto a = regra("Só MG");
    item(a, "MG", "000", "Inativo");
    const auto b = regra("MG e SP");
    item(b, "MG", "020", "Inativo");
    item(b, "SP", "010", "Ativo");

    auto sp = get(ana, "Tributacao/excluido=false&uf=SP&databasecliente=1&");
    ASSERT_EQ(sp.status, 200) << sp.body;
    ASSERT_EQ(sp.json().size(), 1u);
    EXPECT_EQ(sp.json()[0]["descricao"], "MG e SP");
    EXPECT_EQ(sp.json()[0]["cst_Icms"], "010");
    EXPECT_EQ(sp.json()[0]["estado"], "SP");
    auto mg = porCodigo(get(ana, "Tributacao/excluido=false&uf=mg&databasecliente=1&").json(), "descricao");
    EXPECT_EQ(mg.size(), 2u);
    EXPECT_EQ(mg["MG e SP"]["cst_Icms"], "020");
    // Without a state: the company's own state's item, else the basic one.
    auto um = get(ana, "Tributacao/excluido=false&id=" + std::to_string(b) + "&databasecliente=1&");
    ASSERT_EQ(um.json().size(), 1u);
    EXPECT_EQ(um.json()[0]["cst_Icms"], "020");
}

TEST_F(FiscalTablesTest, ImportaTabelasOficiaisBaixadas)
{
    auto ana = login("ana@loja.com.br");
    auto& store = service->stores().open(ana.refCliente);
    const auto json = dir.path() / "ncm.json";
    std::ofstream(json) << R"({"Data_Ultima_Atualizacao_NCM":"x","Nomenclaturas":[)"
                           R"({"Codigo":"22","Descricao":"Bebidas"},)"
                           R"({"Codigo":"2202.10.00","Descricao":"- Águas, incluindo as águas minerais"},)"
                           R"({"Codigo":"2202.99.00","Descricao":"-- Outras"}]})";
    auto n = importReferenceTable(*service, store, "Ncm", json);
    ASSERT_TRUE(n) << n.error().message;
    EXPECT_EQ(*n, 2);
    const auto txt = dir.path() / "ncm.txt";
    std::ofstream(txt) << "codigo;descricao\n22021000;Águas minerais\n10063021;Arroz\n";
    ASSERT_TRUE(importReferenceTable(*service, store, "Ncm", txt));
    auto ncm = porCodigo(get(ana, "Ncm/databasecliente=1&").json(), "codigo");
    EXPECT_EQ(ncm.size(), 3u) << "a code already there is updated";
    EXPECT_EQ(ncm["22021000"]["descricao"], "Águas minerais");

    const auto cest = dir.path() / "cest.txt";
    std::ofstream(cest) << "CEST;NCM/SH;DESCRIÇÃO\n03.007.00;2202.10.00;Águas minerais\n";
    ASSERT_TRUE(importReferenceTable(*service, store, "Cest", cest));
    auto c = get(ana, "Cest/cest=0300700&databasecliente=1&");
    ASSERT_EQ(c.json().size(), 1u) << c.body;
    EXPECT_EQ(c.json()[0]["ncm"], "2202.10.00");

    const auto vazio = dir.path() / "vazio.txt";
    std::ofstream(vazio) << "nada aqui\n";
    auto r = importReferenceTable(*service, store, "Cest", vazio);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "Nenhuma linha da tabela foi reconhecida no arquivo " + vazio.string());
    EXPECT_FALSE(importReferenceTable(*service, store, "Produto", txt));
}

// The command line loads a downloaded table into one company while the
// server has the same data folder open; without a file it shows the usage.
TEST_F(FiscalTablesTest, OComandoImportarTabelaCarregaAEmpresaIndicada) {
    auto ana = login("ana@loja.com.br");
    auto bia = login("bia@outra.com.br");
    const auto programa =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "quorvel-backend";
    ASSERT_TRUE(std::filesystem::exists(programa)) << programa;
    const auto saida = dir.path() / "saida.txt";
    auto rodar = [&](const std::string& argumentos) {
        const std::string linha = "'" + programa.string() + "' importar-tabela --dados '" +
                                  dir.path().string() + "' " + argumentos + " > '" + saida.string() +
                                  "' 2>&1";
        const int r = std::system(linha.c_str());
        std::ifstream in(saida);
        std::stringstream texto;
        texto << in.rdbuf();
        return std::make_pair(WIFEXITED(r) ? WEXITSTATUS(r) : -1, texto.str());
    };
    const auto txt = dir.path() / "ncm.txt";
    std::ofstream(txt) << "22021000;Águas minerais\n10063021;Arroz\n";
    const auto [codigo, texto] =
        rodar("--tabela Ncm --arquivo '" + txt.string() + "' --empresa " + std::to_string(ana.refCliente));
    EXPECT_EQ(codigo, 0) << texto;
    EXPECT_EQ(texto, "Empresa " + std::to_string(ana.refCliente) + ": 2 linhas de Ncm\n");
    auto ncm = porCodigo(get(ana, "Ncm/databasecliente=" + ana.db() + "&").json(), "codigo");
    EXPECT_EQ(ncm.size(), 2u);
    EXPECT_EQ(ncm["22021000"]["descricao"], "Águas minerais");
    const auto outra = get(bia, "Ncm/databasecliente=" + bia.db() + "&");
    EXPECT_EQ(outra.body, "\"Sem registros!\"") << "the other company untouched";

    const auto [semArquivo, uso] = rodar("--tabela Ncm");
    EXPECT_EQ(semArquivo, 2);
    EXPECT_NE(uso.find("importar-tabela [--dados PASTA] --tabela"), std::string::npos) << uso;
}

} // namespace
} // namespace qv::backend::test
