#include "data/common/Config.h"
#include "data/modules/DmProduto.h"
#include "platform/Base64.h"
#include "platform/dataset/Dataset.h"
#include "registrations/TfrmProduto.h"
#include "tests/registrations/CadastrosTeste.h"
#include "ui_TfrmProduto.h"

#include <QComboBox>
#include <QDir>
#include <QTest>

#include <cstdlib>

namespace qv::test {
namespace {

class CadastroProdutoTest : public CadastrosTeste {
protected:
    void SetUp() override {
        CadastrosTeste::SetUp();
        const std::string auth = "Basic " + base64::encode(ana.login + ":" + ana.token);
        const std::string base = service->settings().basePath;
        const auto lido = service->handle(
            {backend::ServiceKind::Adm, "GET",
             base + "MinhaEmpresa/databasecliente=" + std::to_string(ana.refCliente) + "&", auth, ""});
        auto linhas = nlohmann::json::parse(lido.body, nullptr, false);
        nlohmann::json j = {{"regime", "Normal"}, {"uf", "MG"}, {"baseDadosCliente", ana.refCliente},
                            {"referenciaLogin", ana.referenciaLogin}};
        if (linhas.is_array() && !linhas.empty()) {
            j["referencia"] = linhas[0].value("referencia", 0);
            EXPECT_EQ(service->handle({backend::ServiceKind::Adm, "POST", base + "MinhaEmpresa", auth, j.dump()})
                          .status,
                      200);
        } else {
            inserir("MinhaEmpresa", j);
        }
        inserir("Ncm", {{"codigo", "22021000"}, {"descricao", "Águas, incluindo as águas minerais"}});
        tributado = inserir("Tributacao", {{"descricao", "Tributado 18%"}, {"status", "Ativo"}});
        inserir("Tributacao_Item",
                {{"tributacao_Ref", tributado}, {"estado", "MG"}, {"cst_Icms", "000"}, {"icms", 18}, {"status", "Inativo"}});
        substituicao = inserir("Tributacao", {{"descricao", "Substituição"}, {"status", "Ativo"}});
        inserir("Tributacao_Item", {{"tributacao_Ref", substituicao}, {"estado", "MG"}, {"cst_Icms", "060"},
                                    {"status", "Inativo"}});
    }
    void TearDown() override {
        updateConfig([](TConfig& c) { c.PermitirProdutoSemDadosFiscais.clear(); });
        CadastrosTeste::TearDown();
    }
    std::unique_ptr<TfrmProduto> abrir() {
        std::unique_ptr<TfrmProduto> f(CriarFormulario<TfrmProduto>(nullptr, ModoCriacao::CreateSemLinkDireto));
        f->resize(1008, 674);
        f->btnBuscarNovoClick(nullptr);
        return f;
    }
    void novo(TfrmProduto& f, const char* descricao) {
        f.btnInserirClick(f.btnInserir);
        ASSERT_TRUE(f.isEmInsersao);
        digitar(f, "edtDescricao", descricao);
        digitar(f, "edtUnidade", "UN");
        digitar(f, "edtCusto", "10");
        digitar(f, "edtVenda", "15");
    }
    std::int64_t tributado = 0, substituicao = 0;
};

TEST_F(CadastroProdutoTest, GravaComNcmETributacaoDoEstado) {
    auto f = abrir();
    novo(*f, "Água mineral 500 ml");
    auto& u = f->Controles();
    EXPECT_EQ(f->TabelaPrincipal()->fieldByName("margemPreco").asCurrency(), Currency::fromUnits(50));
    EXPECT_EQ(u.cbxTributacao->count(), 2);
    EXPECT_EQ(u.cbxTributacao->currentText().toStdString(), std::to_string(tributado) + " : Tributado 18%");
    EXPECT_EQ(u.edtTributarioCst_Icms->text(), "000");
    EXPECT_EQ(f->TabelaPrincipal()->fieldByName("tipoProduto").asString(), "Venda");
    digitar(*f, "edtCodigoBarras", "7891000315507");
    // Without NCM the save is refused.
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), (std::vector<std::string>{"NCM inválido", "Verifique a digitação dos campos informados."}));
    digitar(*f, "edtNcm", "22021099");
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{"Código NCM inválido"});
    digitar(*f, "edtNcm", "22021000");
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{kIncluir});
    ASSERT_FALSE(f->isEmInsersao);

    TDmProduto lido;
    ASSERT_TRUE(lido.Buscar("codigobarras=7891000315507&"));
    ASSERT_EQ(lido.memTable(1).recordCount(), 1);
    lido.memTable(1).first();
    EXPECT_EQ(lido.memTable(1).fieldByName("ncm").asString(), "22021000");
    EXPECT_EQ(lido.memTable(1).fieldByName("tributacao_Ref").asLargeInt(), tributado);
    EXPECT_EQ(lido.memTable(1).fieldByName("venda").asCurrency(), Currency::fromUnits(15));
    const std::string refAgua = lido.memTable(1).fieldByName("referencia").asString();

    // Another product may not take the same bar code: the other one is named.
    novo(*f, "Água com gás");
    digitar(*f, "edtCodigoBarras", "7891000315507");
    EXPECT_EQ(textos(), std::vector<std::string>{"Código de Barras não pode ser duplicado. Produto : " + refAgua + "."});
    EXPECT_EQ(f->TabelaPrincipal()->fieldByName("codigoBarras").asString(), "");
    // The substitution rule needs a CEST.
    u.cbxTributacao->setCurrentIndex(1);
    digitar(*f, "edtNcm", "22021000");
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), (std::vector<std::string>{"CEST inválido para o CST informado",
                                                 "Verifique a digitação dos campos informados."}));
    f->btnCancelarClick(nullptr);
}

TEST_F(CadastroProdutoTest, SemDadosFiscaisQuandoAEmpresaPermite) {
    updateConfig([](TConfig& c) { c.PermitirProdutoSemDadosFiscais = "S"; });
    auto f = abrir();
    novo(*f, "Serviço de entrega");
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{kIncluir});
    EXPECT_FALSE(f->isEmInsersao);

    novo(*f, "Brinde");
    digitar(*f, "edtVenda", "0");
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{"Campo Venda com valor zerado."});
    f->btnCancelarClick(nullptr);
}

TEST_F(CadastroProdutoTest, DesenhaProduto) {
    const char* pastaPng = std::getenv("QUORVEL_SCREEN_PNG");
    if (pastaPng == nullptr || *pastaPng == '\0')
        GTEST_SKIP() << "set QUORVEL_SCREEN_PNG to a folder";
    const QDir saida(QString::fromLocal8Bit(pastaPng));
    inserir("Produto", {{"descricao", "Água mineral 500 ml"}, {"unidade", "UN"}, {"custo", 1.2}, {"venda", 2.5},
                        {"codigoBarras", "7891000315507"}, {"ncm", "22021000"}, {"tributacao_Ref", tributado},
                        {"status", "Ativo"}, {"tipoItemSped", "00 - Mercadoria para Revenda (Venda)"}});
    auto f = abrir();
    f->show();
    f->btnBuscarNovoClick(nullptr);
    selecionar(*f, 0);
    QTest::qWait(20);
    ASSERT_TRUE(f->grab().save(saida.filePath("TfrmProduto_lista.png"), "PNG"));
    f->btnAlterarClick(f->btnAlterar);
    for (int p = 0; p < f->tbcDados->count(); ++p) {
        f->tbcDados->setCurrentIndex(p);
        QTest::qWait(20);
        ASSERT_TRUE(f->grab().save(saida.filePath("TfrmProduto_edicao" + QString::number(p + 1) + ".png"), "PNG"));
    }
    f->btnCancelarClick(nullptr);
    textos();
}

} // namespace
} // namespace qv::test
