#include "exchange/screens/TfrmImpPlanilha.h"

#include "app/ServicosTela.h"
#include "app/TEsperaProcesso.h"
#include "data/modules/DmProduto.h"
#include "tests/app/QtApp.h"
#include "tests/exchange/Comando.h"
#include "tests/exchange/CompraTeste.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace qv::test {
namespace {

using Json = nlohmann::json;


class TfrmImpPlanilhaTest : public CompraTeste {
protected:
    void SetUp() override {
        garantirAplicacao();
        CompraTeste::SetUp();
        servicos = std::make_shared<ServicosTelaRoteiro>();
        setServicosTela(servicos);
        f.reset(CriarFormulario<TfrmImpPlanilha>(nullptr, ModoCriacao::Create));
        f->TimerEsperaProcesso->opcoes.primeiroIntervalo = std::chrono::milliseconds(50);
        f->TimerEsperaProcesso->opcoes.intervalo = std::chrono::milliseconds(50);
    }
    void TearDown() override {
        f.reset();
        setServicosTela(nullptr);
        CompraTeste::TearDown();
    }
    std::string planilha(const std::string& nome, const std::string& linhas) {
        const auto caminho = (pasta.path() / nome).string();
        const auto py = (pasta.path() / (nome + ".py")).string();
        std::ofstream(py) << "import openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n" << linhas << "\nwb.save(r'"
                          << caminho << "')\n";
        saidaDoComando("/usr/bin/python3 " + py);
        return caminho;
    }
    Json corpoImportacao(const std::string& recurso = "ProdutoImportarPlanilha") const {
        for (const auto& e : transporte->enviadas())
            if (e.metodo == "PUT" && e.caminho.starts_with(recurso))
                return Json::parse(e.corpo);
        return {};
    }
    bool esperarFim() {
        return ambiente->esperar([&] {
            QCoreApplication::processEvents();
            return !f->ImportandoPlanilha();
        });
    }

    std::shared_ptr<ServicosTelaRoteiro> servicos;
    std::unique_ptr<TfrmImpPlanilha> f;
    TempDir pasta;
};

TEST_F(TfrmImpPlanilhaTest, ImportsASheetAndFollowsTheJobToItsEnd) {
    const std::string arquivo = planilha("produtos.xlsx", R"(
ws.append(['Descrição', 'Unidade', 'Preço de Custo', 'Preço de Venda', 'Ncm', 'Cest', 'Referencia dos Dados Tributários', 'Codigo de Barras', 'Base Cálculo ST Retido Anteriormente', 'ICMS ST Retido Anteriormente', 'ICMS Substituto', 'Aliquota ST Retido Anteriormente', None, None, None, 'Código EAN', 'Código EAN Tributado'])
ws.append(['Arroz 5 kg', 'UN', '7,5', 21.9, '1006.30.21', None, 1, 7891234567890, 10, 1.8, 0.6, 18, None, None, None, '7891234567890', '7891234567891'])
ws.append([None, 'UN', 3, 4])
ws.append(['Feijão 1/2 kg', 'UN', 5, 8])
ws.append([None, None, None, None])
ws.append(['Depois da linha em branco', 'UN', 1, 2])
)");
    f->show();
    f->edtPlanilha->setText(QString::fromStdString(arquivo));
    transporte->limpar();
    f->btnImportarClick();
    ASSERT_TRUE(esperarFim());
    EXPECT_EQ(ambiente->textos().back(), "Fim da Importação");

    // The whole body: the row without column 1 and
    // everything after the blank row are left out, the NCM loses its dots,
    // "7,5" is 7.5, and the odd key spellings stay as the back end knows them.
    const Json esperado = Json::parse(R"({"baseDadosCliente":1,"referencia":0,"referenciaLocal":0,"referenciaLogin":1,
      "listaClassImportaTabela":{"ownsObjects":true,"listHelper":[
        {"aliaquotaSTRetornoAnteriormente":18,"aliquotaFCPStRetidoAnteriormente":0,
         "baseCalculoFCPStRetidoAnteriormente":0,"baseCalculoSTREtidoAnteriormente":10,"baseDadosCliente":0,
         "cOdigoEANTributado":"7891234567891","cest":"","codigoANP":"","codigoBarras":"7891234567890",
         "codigoEAN":"7891234567890","codigoSequencial":"","custo":7.5,"departamento":"","descricao":"Arroz 5 kg",
         "estoqueInicial":0,"estoque_Inventario_Inicial":0,"fCPStRetidoAnteriormente":0,
         "iCMSStRetidoAnteriormente":1.8,"iCMSSubstituto":0.6,"ncm":"10063021",
         "percentualGLPGasNaturalImportado":0,"percentualGLPGasNaturalNacional":0,"percentualGLPPetroleo":0,
         "refDadosTributarios":1,"referencia":0,"referenciaLocal":0,"referenciaLogin":0,"unidade":"UN",
         "valorKGGLP":0,"venda":21.9},
        {"aliaquotaSTRetornoAnteriormente":0,"aliquotaFCPStRetidoAnteriormente":0,
         "baseCalculoFCPStRetidoAnteriormente":0,"baseCalculoSTREtidoAnteriormente":0,"baseDadosCliente":0,
         "cOdigoEANTributado":"","cest":"","codigoANP":"","codigoBarras":"","codigoEAN":"","codigoSequencial":"",
         "custo":5,"departamento":"","descricao":"Feijão 1/2 kg","estoqueInicial":0,"estoque_Inventario_Inicial":0,
         "fCPStRetidoAnteriormente":0,"iCMSStRetidoAnteriormente":0,"iCMSSubstituto":0,"ncm":"",
         "percentualGLPGasNaturalImportado":0,"percentualGLPGasNaturalNacional":0,"percentualGLPPetroleo":0,
         "refDadosTributarios":0,"referencia":0,"referenciaLocal":0,"referenciaLogin":0,"unidade":"UN",
         "valorKGGLP":0,"venda":8}]}})");
    const Json corpo = corpoImportacao();
    EXPECT_EQ(corpo, esperado) << corpo.dump();

    TDmProduto dm;
    ASSERT_TRUE(dm.Buscar(""));
    EXPECT_EQ(dm.memTable(1).recordCount(), 2);
}

TEST_F(TfrmImpPlanilhaTest, ExportsTheStandardWorkbook) {
    inserir("Produto", {{"descricao", "Café 500 g"}, {"unidade", "UN"}, {"custo", 7.5}, {"venda", 12.9},
                        {"ncm", "09012100"}, {"codigoBarras", "7891234567890"}, {"status", "Ativo"}});
    inserir("Produto", {{"descricao", " "}, {"unidade", "UN"}, {"status", "Ativo"}});
    const QString destino = QString::fromStdString((pasta.path() / "exportados.xlsx").string());
    servicos->arquivos << destino;
    f->show();
    f->btnExportarClick();
    EXPECT_EQ(ambiente->textos().back(), "Fim da Exportação");
    const std::string lido = saidaDoComando("/usr/bin/python3 -c \"import openpyxl; ws = openpyxl.load_workbook(r'" +
                                      destino.toStdString() +
                                      "').active; print(ws.max_row); print(ws['A1'].value, '|', ws['Z1'].value); "
                                      "print(ws['A2'].value, '|', ws['C2'].value, '|', ws['E2'].value, '|', "
                                      "ws['H2'].value)\"");
    EXPECT_EQ(lido, "2\nDescrição | Estoque Inventário Inicial\nCafé 500 g | 7,5 | 09012100 | 7891234567890\n");
    if (const char* saida = std::getenv("QUORVEL_SCREEN_PNG"); saida && *saida)
        f->grab().save(QDir(QString::fromLocal8Bit(saida)).filePath("exp-planilha-produtos.png"), "PNG");
}

TEST_F(TfrmImpPlanilhaTest, PartiesGoOutWithTheTwentyOneHeadersAndComeInAsOneBatch) {
    inserir("Cliente", {{"razaoSocial", "Mercado Bom Preço Ltda"}, {"tipo", "Cliente"}, {"cnpj", "11.222.333/0001-81"},
                        {"email", "compras@bompreco.com.br"}, {"status", "Ativo"}});
    std::unique_ptr<TfrmEmpresaImpPlanilha> e(CriarFormulario<TfrmEmpresaImpPlanilha>(nullptr, ModoCriacao::Create));
    e->TimerEsperaProcesso->opcoes.primeiroIntervalo = std::chrono::milliseconds(50);
    e->TimerEsperaProcesso->opcoes.intervalo = std::chrono::milliseconds(50);
    const QString destino = QString::fromStdString((pasta.path() / "empresas.xlsx").string());
    servicos->arquivos << destino;
    e->show();
    e->btnExportarClick();
    EXPECT_EQ(ambiente->textos().back(), "Fim da Exportação");
    const std::string lido = saidaDoComando("/usr/bin/python3 -c \"import openpyxl; ws = openpyxl.load_workbook(r'" +
                                      destino.toStdString() +
                                      "').active; print(ws.max_column, ws.max_row); "
                                      "print('|'.join(str(c.value) for c in ws[1])); "
                                      "print(ws['B2'].value, '|', ws['D2'].value, '|', ws['Q2'].value, '|', "
                                      "ws['U2'].value)\"");
    EXPECT_EQ(lido, "21 2\n"
                    "Classificação|Razão Social|Nome Fantasia|CNPJ|CPF|Insc Municipal|Insc Estadual|Contato|"
                    "Telefone|Endereço|Número|Complemento|Bairro|Cidade|Estado|CEP|email|Aniversário|OBS|"
                    "Codigo Sequencial|Tipo\n"
                    "Mercado Bom Preço Ltda | 11.222.333/0001-81 | compras@bompreco.com.br | Cliente\n");

    // Razão Social blank but Tipo filled: imported; both blank: skipped;
    // only a CPF (columns 1-4 and 21 blank): the end of the reading.
    const std::string arquivo = planilha("entrada.xlsx", R"(
ws.append(['Classificação', 'Razão Social', 'Nome Fantasia', 'CNPJ', 'CPF'] + [None] * 16)
ws.append(['A', None, None, '11.444.777/0001-61'] + [None] * 16 + ['Fornecedor'])
ws.append(['B', None, 'Sem tipo'] + [None] * 18)
ws.append(['C', 'Maria Silva', None, None, '111.444.777-35'] + [None] * 7 + ['Centro', 'Lages', 'SC', '88500-000'] + [None] * 4 + ['Cliente'])
ws.append([None, None, None, None, '12345678909'])
ws.append(['D', 'Depois do fim'] + [None] * 18 + ['Cliente'])
)");
    e->edtPlanilha->setText(QString::fromStdString(arquivo));
    transporte->limpar();
    e->btnImportarClick();
    ASSERT_TRUE(ambiente->esperar([&] {
        QCoreApplication::processEvents();
        return !e->ImportandoPlanilha();
    }));
    EXPECT_EQ(ambiente->textos().back(), "Fim da Importação");
    const Json esperado = Json::parse(R"({"baseDadosCliente":1,"referencia":0,"referenciaLocal":0,"referenciaLogin":1,
      "listaClassImportaTabela":{"ownsObjects":true,"listHelper":[
        {"aniversario":"","bairro":"","baseDadosCliente":0,"cEP":"","cNPJ":"11.444.777/0001-61","cPF":"","cidade":"",
         "classificacao":"A","codigoSequencial":"","complemento":"","contato":"","email":"","endereco":"","estado":"",
         "inscEstadual":"","inscMunicipal":"","nomeFantasia":"","numero":"","oBS":"","razaoSocial":"","referencia":0,
         "referenciaLocal":0,"referenciaLogin":0,"telefone":"","tipo":"Fornecedor"},
        {"aniversario":"","bairro":"Centro","baseDadosCliente":0,"cEP":"88500-000","cNPJ":"","cPF":"111.444.777-35",
         "cidade":"Lages","classificacao":"C","codigoSequencial":"","complemento":"","contato":"","email":"",
         "endereco":"","estado":"SC","inscEstadual":"","inscMunicipal":"","nomeFantasia":"","numero":"","oBS":"",
         "razaoSocial":"Maria Silva","referencia":0,"referenciaLocal":0,"referenciaLogin":0,"telefone":"",
         "tipo":"Cliente"}]}})");
    const Json corpo = corpoImportacao("EmpresaImportarPlanilha");
    EXPECT_EQ(corpo, esperado) << corpo.dump();
    if (const char* saida = std::getenv("QUORVEL_SCREEN_PNG"); saida && *saida)
        e->grab().save(QDir(QString::fromLocal8Bit(saida)).filePath("exp-planilha-empresas.png"), "PNG");
}

TEST_F(TfrmImpPlanilhaTest, ABrokenWorkbookSaysSoAndSendsNothing) {
    f->show();
    f->btnImportarClick();
    EXPECT_EQ(ambiente->textos().back(), "Nome da Planilha em branco. Operação abortada.");
    const auto caminho = (pasta.path() / "cortada.xlsx").string();
    const std::string bom = planilha("boa.xlsx", "ws.append(['Descrição'])\nws.append(['Arroz'])");
    std::ifstream in(bom, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(caminho, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    f->edtPlanilha->setText(QString::fromStdString(caminho));
    transporte->limpar();
    f->btnImportarClick();
    EXPECT_EQ(ambiente->textos().back(),
              "O arquivo não é uma planilha do Excel (.xlsx) ou está corrompido. Operação abortada.");
    EXPECT_TRUE(corpoImportacao().is_null());
    EXPECT_FALSE(f->ImportandoPlanilha());
}

} // namespace
} // namespace qv::test
