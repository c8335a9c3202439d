#include "exchange/ImportacaoXml.h"

#include "data/base/TDmBase.h"
#include "data/modules/DmPessoas.h"
#include "data/classes/entidades/TClassProduto.h"
#include "data/modules/DmProduto.h"
#include "platform/Base64.h"
#include "records/data/TDmRegistroCompleto.h"
#include "tests/data/connection/ServidorTeste.h"
#include "tests/exchange/CompraTeste.h"
#include "tests/exchange/XmlCompraTeste.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace qv::test {
namespace {

using Json = nlohmann::json;

class ImportacaoXmlTest : public CompraTeste {
protected:
    void SetUp() override {
        CompraTeste::SetUp();
        imp = std::make_unique<TImportacaoXml>();
        imp->UFMinhaEmpresa = "SP";
    }

    // Ready to save: every installment and item filled as a user would.
    void preencher(TImportacaoXml& i) {
        for (auto& p : i.Parcelas) {
            p.TipoDocumento = i.OpcoesTipoDocumento.at(0);
            p.ClassificacaoConta = i.OpcoesConta.at(0);
        }
        for (int l = 0; l < static_cast<int>(i.Itens.size()); ++l)
            if (i.Itens[static_cast<std::size_t>(l)].Tributacao_Ref.empty())
                ASSERT_TRUE(i.PreencherTributacaoItem(l, std::to_string(regra)));
    }

    int produtos() {
        TDmProduto dm;
        dm.Buscar("");
        return dm.memTable(1).recordCount();
    }
    int fornecedores(const std::string& cnpj) {
        TDmEmpresa dm;
        dm.Buscar("cnpj=" + cnpj);
        return dm.memTable(1).recordCount();
    }
    int notas(int numero) {
        TDmRegistroCompleto dm;
        dm.BuscarNotaFiscal("numero=" + std::to_string(numero));
        return dm.memTable(TDmRegistroCompleto::SlotNotaFiscal).recordCount();
    }
    std::vector<std::string> escritas() const {
        std::vector<std::string> r;
        for (const auto& e : transporte->enviadas())
            if (e.metodo == "PUT" || e.metodo == "POST")
                r.push_back(e.metodo + " " + e.caminho.substr(0, e.caminho.find('/')));
        return r;
    }
    Json corpo(const std::string& metodo, const std::string& recurso, int ocorrencia = 1) const {
        for (const auto& e : transporte->enviadas())
            if (e.metodo == metodo && e.caminho.starts_with(recurso) && --ocorrencia == 0)
                return Json::parse(e.corpo);
        return {};
    }

    std::unique_ptr<TImportacaoXml> imp;
};

TEST_F(ImportacaoXmlTest, LoadsTheGridProposesEntryCfopsAndThePredominantHeaderCfop) {
    ASSERT_TRUE(imp->CarregarTexto(xmlNFe(nfeCincoItens())));
    ASSERT_EQ(imp->Itens.size(), 5u);
    const struct {
        int linha, coluna;
        const char* texto;
    } celulas[] = {
        {0, 0, "True"},   {0, 1, "A-1"},   {0, 2, ""},       {0, 3, "CAMISETA AZUL"}, {0, 4, "UN"},
        {0, 5, "61091000"}, {0, 7, "1,00"}, {0, 8, "1,00"},  {0, 9, "10"},           {0, 10, "10,00"},
        {0, 11, "5102"},  {0, 12, "1102"}, {0, 13, "00"},    {0, 14, "1,80"},         {0, 18, "01"},
        {0, 19, "0,17"},  {2, 7, "3,00"},  {2, 10, "30,00"}, {2, 11, "5405"},         {2, 12, "1403"},
        {2, 13, "60"},    {2, 22, "30,00"}, {2, 23, "18,00"}, {2, 24, "5,40"},  {2, 25, "1,80"},         {4, 3, "CINTO / COURO"},
        {4, 32, ""},
    };
    for (const auto& c : celulas)
        EXPECT_EQ(imp->Celula(c.linha, c.coluna), c.texto) << c.linha << "," << c.coluna;
    EXPECT_TRUE(imp->CfopCabecalho().starts_with("1.102-1 - Compra para comercialização"));
    for (const auto& o : imp->OpcoesCfopCabecalho)
        EXPECT_EQ(o[0], '1') << o;
    ASSERT_EQ(imp->Parcelas.size(), 1u);
    EXPECT_EQ(imp->Parcelas[0].Vencimento.toBrazilianDate(), "10/03/2025");
    EXPECT_EQ(imp->Parcelas[0].Valor, *Currency::parsePoint("50"));
    EXPECT_EQ(imp->CnpjMascarado(), "11.222.333/0001-81");
}

TEST_F(ImportacaoXmlTest, ChangingTheHeaderCfopMovesExactlyTheItemsThatHadTheOldOne) {
    auto n = nfeCincoItens();
    n.itens.push_back({"F6", "LINHA", "5101"});
    ASSERT_TRUE(imp->CarregarTexto(xmlNFe(n)));
    imp->AlterarCfopCabecalho("1.403-1 - Compra para comercialização em operação");
    std::vector<std::string> cfops;
    for (const auto& l : imp->Itens)
        cfops.push_back(l.CfopEntrada);
    EXPECT_EQ(cfops, (std::vector<std::string>{"1403", "1403", "1403", "1403", "1403", "1101"}));
    // The 1403 operation's rule: CST 60, no ICMS of its own.
    EXPECT_EQ(imp->Itens[0].Cst, "60");
    EXPECT_EQ(imp->Celula(0, 14), "0,00");
    EXPECT_EQ(imp->Itens[5].Cst, "00");
}

TEST_F(ImportacaoXmlTest, ASupplierFromAnotherStateSeesOnlyInterstateHeaderCfops) {
    auto n = nfeCincoItens();
    n.uf = "MG";
    ASSERT_TRUE(imp->CarregarTexto(xmlNFe(n)));
    ASSERT_FALSE(imp->OpcoesCfopCabecalho.empty());
    for (const auto& o : imp->OpcoesCfopCabecalho)
        EXPECT_TRUE(o[0] == '2' || o[0] == '3') << o;
}

TEST_F(ImportacaoXmlTest, SavesSupplierProductsLinksUpdatesAndTheRecordInOrder) {
    auto n = nfeCincoItens();
    n.itens.resize(3);
    n.ie.clear();
    n.vNF = "1100.00";
    n.vFrete = "50.00";
    n.vOutro = "30.00";
    n.vST = "20.00";
    n.dups = {{"2025-04-10", "550.00"}, {"2025-05-10", "550.00"}};
    ASSERT_TRUE(imp->CarregarTexto(xmlNFe(n)));
    preencher(*imp);
    transporte->limpar();
    ASSERT_TRUE(imp->Gravar()) << ::testing::PrintToString(ambiente->textos());
    EXPECT_EQ(ambiente->textos().back(), "Nota Fiscal importada com sucesso");

    EXPECT_EQ(escritas(), (std::vector<std::string>{
                              "PUT ClienteCompleto", "PUT Produto", "PUT NotaFiscalRefProdCli", "PUT Produto",
                              "PUT NotaFiscalRefProdCli", "PUT Produto", "PUT NotaFiscalRefProdCli", "POST Produto",
                              "POST Produto", "POST Produto", "PUT RegistroCompleto"}));
    const Json fornecedor = corpo("PUT", "ClienteCompleto");
    EXPECT_EQ(fornecedor["listaClassEmpresa"]["listHelper"][0]["inscEstadual"], "Isento");
    EXPECT_EQ(fornecedor["listaClassEmpresa"]["listHelper"][0]["cnpj"], "11.222.333/0001-81");
    EXPECT_EQ(fornecedor["listaClassEmpresa"]["listHelper"][0]["razaoSocial"], "DISTRIBUIDORA BOA VISTA");
    EXPECT_EQ(fornecedor["listaClassEmpresaEndereco"]["listHelper"][0]["cep"], "01001-000");
    const Json boné = corpo("POST", "Produto", 3);
    EXPECT_EQ(boné["descricao"], "BONÉ PRETO");
    EXPECT_EQ(boné["bC_ST_Ret"], 10);
    EXPECT_EQ(boné["iCMS_ST_Ret"], 1.8);

    const Json r = corpo("PUT", "RegistroCompleto");
    ASSERT_EQ(r["listaClassregistro"]["listHelper"].size(), 2u);
    for (const auto& p : r["listaClassregistro"]["listHelper"]) {
        EXPECT_EQ(p["valor"], 500);
        EXPECT_EQ(p["frete"], 25);
        EXPECT_EQ(p["despesa"], 25);
        EXPECT_EQ(p["valorOriginal"], 1000);
        EXPECT_EQ(p["tipoRegistro"], "D");
        EXPECT_EQ(p["modeloRegistro"], "IT");
        EXPECT_EQ(p["executado"], "Não");
    }
    ASSERT_EQ(r["listaClassregistroItem"]["listHelper"].size(), 3u);
    EXPECT_EQ(r["listaClassregistroItem"]["listHelper"][2]["operacao"], "1403");
    EXPECT_EQ(r["listaClassregistroItem"]["listHelper"][2]["valorTotal"], 30);
    EXPECT_EQ(r["listaClassregistroItem"]["listHelper"][0]["cst_Pis"], "50");
    const Json nf = r["listaClassRNotaFiscal"]["listHelper"][0];
    EXPECT_EQ(nf["status"], "Importada");
    EXPECT_EQ(nf["chave"], "NFe" + n.chave);
    EXPECT_EQ(nf["fretePorConta"], "1.Destinatário");
    EXPECT_EQ(nf["presencaConsumidor"], "9 - Operação não presencial, outros");
    EXPECT_EQ(nf["vol_Marca"], "BOA VISTA");

    // The same document again is refused, at loading and at saving.
    TImportacaoXml outra;
    outra.UFMinhaEmpresa = "SP";
    EXPECT_FALSE(outra.CarregarTexto(xmlNFe(n)));
    EXPECT_EQ(ambiente->textos().back(), "NF 1234 já está gravada. Exclua a NF 1234 para lançá-la novamente.");
    EXPECT_FALSE(imp->Gravar());
    EXPECT_EQ(ambiente->textos().back(), "NF 1234 já está gravada. Exclua a NF 1234 para lançá-la novamente.");
}

TEST_F(ImportacaoXmlTest, ASecondImportOfTheSameSupplierFindsTheLinkAndKeepsTheProductsOtherFields) {
    auto n = nfeCincoItens();
    n.itens.resize(1);
    ASSERT_TRUE(imp->CarregarTexto(xmlNFe(n)));
    preencher(*imp);
    ASSERT_TRUE(imp->Gravar());
    const int antes = produtos();
    // The shop sets the product's stock minimum and department afterwards.
    TDmProduto dm;
    ASSERT_TRUE(dm.Buscar("id=" + imp->Itens[0].Produto));
    // A partial update as the product screen would send.
    Json patch = {{"referencia", std::stoi(imp->Itens[0].Produto)}, {"estoque_Minimo", 7}, {"departamento", "ROUPAS"}};
    {
        const std::string auth = "Basic " + base64::encode(ana.login + ":" + ana.token);
        patch["baseDadosCliente"] = ana.refCliente;
        backend::ServiceRequest req{backend::ServiceKind::Adm, "POST", service->settings().basePath + "Produto", auth,
                                    patch.dump()};
        ASSERT_EQ(service->handle(req).status, 200);
    }
    n.chave = "35250311222333000181550010000012351000012350";
    n.numero = 1235;
    TImportacaoXml segunda;
    segunda.UFMinhaEmpresa = "SP";
    ASSERT_TRUE(segunda.CarregarTexto(xmlNFe(n)));
    EXPECT_EQ(segunda.Celula(0, 0), "False");
    EXPECT_EQ(segunda.Celula(0, 2), imp->Itens[0].Produto);
    EXPECT_EQ(segunda.Celula(0, 32), std::to_string(regra));
    preencher(segunda);
    ASSERT_TRUE(segunda.Gravar());
    EXPECT_EQ(produtos(), antes);
    ASSERT_TRUE(dm.Buscar("id=" + imp->Itens[0].Produto));
    EXPECT_EQ(dm.memTable(1).fieldByName("Departamento").asString(), "ROUPAS");
    EXPECT_EQ(dm.memTable(1).fieldByName("Estoque_Minimo").asDouble(), 7);
}

TEST_F(ImportacaoXmlTest, ASaveStoppedHalfWayAndSavedAgainLeavesOneOfEach) {
    const struct {
        const char* nome;
        const char* falha;
        bool primeiraGrava;
    } casos[] = {
        // The program dies after the first product, before its link.
        {"link lost", R"({"modo":"status500","vezes":1,"recurso":"NotaFiscalRefProdCli","metodo":"PUT"})", false},
        // The record is stored but its answer never comes back.
        {"record answer lost", R"({"modo":"perderResposta","vezes":1,"recurso":"RegistroCompleto","metodo":"PUT"})", true},
    };
    int numero = 2000;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        auto n = nfeCincoItens();
        n.numero = ++numero;
        n.cnpj = numero == 2001 ? "33444555000160" : "44555666000150";
        n.chave = "352503" + n.cnpj + "55001000000" + std::to_string(numero) + "1000012346";
        const int antes = produtos();
        {
            TImportacaoXml primeira;
            primeira.UFMinhaEmpresa = "SP";
            ASSERT_TRUE(primeira.CarregarTexto(xmlNFe(n)));
            preencher(primeira);
            armar(c.falha);
            EXPECT_EQ(primeira.Gravar(), c.primeiraGrava);
        }
        // Another session (the program started again), the same file, "Gravar NF" again.
        ana = entrar("ana@loja.com.br", "segredo1");
        TImportacaoXml segunda;
        segunda.UFMinhaEmpresa = "SP";
        if (segunda.CarregarTexto(xmlNFe(n))) {
            preencher(segunda);
            EXPECT_TRUE(segunda.Gravar()) << ::testing::PrintToString(ambiente->textos());
        } else {
            EXPECT_EQ(ambiente->textos().back(),
                      "NF " + std::to_string(numero) + " já está gravada. Exclua a NF " + std::to_string(numero) +
                          " para lançá-la novamente.");
        }
        EXPECT_EQ(fornecedores(n.cnpj), 1);
        EXPECT_EQ(produtos(), antes + 5);
        EXPECT_EQ(notas(numero), 1);
    }
}

TEST_F(ImportacaoXmlTest, ValidationsStopTheSaveWithTheirMessages) {
    ASSERT_TRUE(imp->CarregarTexto(xmlNFe(nfeCincoItens())));
    EXPECT_FALSE(imp->Gravar());
    EXPECT_EQ(ambiente->textos().back(), "Exite(m) parcela(s) sem forma de pagamento");
    imp->Parcelas[0].TipoDocumento = imp->OpcoesTipoDocumento.at(0);
    EXPECT_FALSE(imp->Gravar());
    EXPECT_EQ(ambiente->textos().back(), "Exite(m) parcela(s) sem classificação de conta");
    imp->Parcelas[0].ClassificacaoConta = imp->OpcoesConta.at(0);
    imp->Itens[1].CfopEntrada = " ";
    EXPECT_FALSE(imp->Gravar());
    EXPECT_EQ(ambiente->textos().back(), "Exite(m) Cfop(s) não definidos nos produtos");
    imp->Itens[1].CfopEntrada = "1102";
    ASSERT_TRUE(imp->PreencherTributacaoItem(0, std::to_string(regra)));
    transporte->limpar();
    EXPECT_FALSE(imp->Gravar());
    EXPECT_EQ(ambiente->textos().back(), "A Tributação não está definida nos produtos : B/2, C3, D4, E5");
    EXPECT_TRUE(escritas().empty());
}

TEST_F(ImportacaoXmlTest, ACteGivesOneInstallmentAndNoItems) {
    ASSERT_TRUE(imp->CarregarTexto(xmlCTe()));
    EXPECT_TRUE(imp->Itens.empty());
    ASSERT_EQ(imp->Parcelas.size(), 1u);
    EXPECT_EQ(imp->Parcelas[0].Valor, *Currency::parsePoint("250"));
    preencher(*imp);
    ASSERT_TRUE(imp->Gravar());
    const Json r = corpo("PUT", "RegistroCompleto");
    EXPECT_EQ(r["listaClassregistro"]["listHelper"][0]["modeloRegistro"], "PR");
    EXPECT_EQ(r["listaClassregistro"]["listHelper"][0]["valor"], 250);
    EXPECT_TRUE(r["listaClassregistroItem"]["listHelper"].empty());
    EXPECT_EQ(r["listaClassRNotaFiscal"]["listHelper"][0]["chave"], "CTe35250311222333000181570010000004561000004567");
}

TEST_F(ImportacaoXmlTest, AFileThatIsNotAnNfeIsRefused) {
    EXPECT_FALSE(imp->CarregarTexto("<html>nota</html>"));
    EXPECT_EQ(ambiente->textos().back(), "Este XML não é de uma NFe. Só é permitida a importação de NFe.");
    EXPECT_FALSE(imp->Carregado());
}

} // namespace
} // namespace qv::test
