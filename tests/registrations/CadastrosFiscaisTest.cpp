#include "app/TListView.h"
#include "data/modules/DmFiscais.h"
#include "platform/Base64.h"
#include "platform/dataset/Dataset.h"
#include "registrations/TfrmCadastrosAuxiliares.h"
#include "registrations/TfrmCfop.h"
#include "registrations/TfrmTributacao.h"
#include "tests/registrations/CadastrosTeste.h"
#include "ui_TfrmCadastrosAuxiliares.h"
#include "ui_TfrmCfop.h"
#include "ui_TfrmTributacao.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

namespace qv::test {
namespace {

template <class T> std::unique_ptr<T> abrir() {
    std::unique_ptr<T> f(CriarFormulario<T>(nullptr, ModoCriacao::CreateSemLinkDireto));
    f->resize(1008, 674);
    f->btnBuscarNovoClick(nullptr);
    return f;
}

class CadastrosFiscaisTest : public CadastrosTeste {
protected:
    // The company's regime and state, as the own-company screen saves them.
    void empresa(const char* regime, const char* uf = "MG") {
        const std::string auth = "Basic " + base64::encode(ana.login + ":" + ana.token);
        const std::string base = service->settings().basePath;
        const auto lido = service->handle({backend::ServiceKind::Adm, "GET",
                                           base + "MinhaEmpresa/databasecliente=" + std::to_string(ana.refCliente) +
                                               "&",
                                           auth, ""});
        auto linhas = nlohmann::json::parse(lido.body, nullptr, false);
        nlohmann::json j = {{"regime", regime}, {"uf", uf}, {"baseDadosCliente", ana.refCliente},
                            {"referenciaLogin", ana.referenciaLogin}};
        if (linhas.is_array() && !linhas.empty()) {
            j["referencia"] = linhas[0].value("referencia", 0);
            const auto r = service->handle({backend::ServiceKind::Adm, "POST", base + "MinhaEmpresa", auth, j.dump()});
            ASSERT_EQ(r.status, 200) << r.body;
        } else {
            inserir("MinhaEmpresa", j);
        }
    }
    std::int64_t regra(const char* descricao, const char* cst, const char* uf = "MG") {
        const std::int64_t r = inserir("Tributacao", {{"descricao", descricao}, {"status", "Ativo"}});
        inserir("Tributacao_Item",
                {{"tributacao_Ref", r}, {"estado", uf}, {"cst_Icms", cst}, {"icms", 18}, {"status", "Inativo"}});
        return r;
    }
    Dataset& itens(TfrmTributacao& f) { return f.ModuloItens().memTable(1); }
};

TEST_F(CadastrosFiscaisTest, TributacaoNovaTemOItemBasicoFixo) {
    empresa("Normal");
    auto f = abrir<TfrmTributacao>();
    ASSERT_NE(f->Validacao(), nullptr);
    auto& u = f->Controles();
    f->btnInserirClick(f->btnInserir);
    ASSERT_TRUE(f->isEmInsersao);
    ASSERT_EQ(itens(*f).recordCount(), 1);
    EXPECT_EQ(itens(*f).fieldByName("estado").asString(), "MG");
    EXPECT_EQ(itens(*f).fieldByName("status").asString(), "Inativo");
    EXPECT_FALSE(u.cbxTributacao_ItemEstado->isEnabled()) << "its state cannot be moved";
    f->btnFiscalTributacao_ItemExcluirClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"Não Permitida exclusão de item básico com o seu estado."});
    EXPECT_EQ(itens(*f).recordCount(), 1);

    // A state the user adds may be moved and removed.
    f->btnFiscalTributacao_ItemInserirClickClick();
    EXPECT_EQ(itens(*f).recordCount(), 2);
    EXPECT_EQ(itens(*f).fieldByName("status").asString(), "Ativo");
    EXPECT_TRUE(u.cbxTributacao_ItemEstado->isEnabled());
    f->btnFiscalTributacao_ItemExcluirClick();
    EXPECT_TRUE(textos().empty());
    EXPECT_EQ(itens(*f).recordCount(), 1);
    f->btnCancelarClick(nullptr);
}

TEST_F(CadastrosFiscaisTest, TributacaoHabilitaAliquotasPeloCstEGrava) {
    empresa("Normal");
    auto f = abrir<TfrmTributacao>();
    auto& u = f->Controles();
    f->btnInserirClick(f->btnInserir);
    digitar(*f, "edtDescricao", "Revenda 18%");
    digitar(*f, "edtTributacao_ItemIcms", "12");
    // No rate flag: the rate is zeroed and disabled; a code with it enables it again.
    digitar(*f, "edtTributacao_ItemCst_Icms", "060");
    EXPECT_FALSE(u.edtTributacao_ItemIcms->isEnabled());
    EXPECT_EQ(itens(*f).fieldByName("icms").asCurrency(), Currency());
    EXPECT_FALSE(u.edtTributacao_ItemMva->isEnabled());
    digitar(*f, "edtTributacao_ItemCst_Icms", "000");
    EXPECT_TRUE(u.edtTributacao_ItemIcms->isEnabled());
    EXPECT_FALSE(u.edtTributacao_ItemReducaoBase->isEnabled());
    EXPECT_TRUE(textos().empty());

    // CST "000" with rate 0 is refused.
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{"Para este CST o ICMS precisa estar preenchido"});
    ASSERT_TRUE(f->isEmInsersao);

    // A second state whose rate is missing is refused as well, and shown.
    digitar(*f, "edtTributacao_ItemIcms", "18");
    f->btnFiscalTributacao_ItemInserirClickClick();
    u.cbxTributacao_ItemEstado->setCurrentIndex(u.cbxTributacao_ItemEstado->findText("SP"));
    f->cmdPadrao()->ConfirmarEdicao(u.cbxTributacao_ItemEstado);
    digitar(*f, "edtTributacao_ItemCst_Icms", "020");
    digitar(*f, "edtTributacao_ItemIcms", "18");
    itens(*f).first();
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{"Para este CST a Redução de Base precisa estar preenchida"});
    EXPECT_EQ(itens(*f).fieldByName("estado").asString(), "SP");
    digitar(*f, "edtTributacao_ItemReducaoBase", "33,33");

    // An unknown code is refused with its own alert before the save's.
    digitar(*f, "edtCst_Pis_Sai", "10");
    EXPECT_EQ(textos(), std::vector<std::string>{"CST PIS Saída inválido"});
    digitar(*f, "edtCst_Pis_Sai", "01");
    digitar(*f, "edtPis_Sai", "1,65");
    EXPECT_TRUE(textos().empty());

    responder(DialogResult::Yes);
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{kIncluir});
    ASSERT_FALSE(f->isEmInsersao);

    // Saved with both states: the product screen's view of the SP rules.
    TDmTributacao sp;
    ASSERT_TRUE(sp.Buscar("uf=SP&"));
    ASSERT_EQ(sp.memTable(1).recordCount(), 1);
    sp.memTable(1).first();
    EXPECT_EQ(sp.memTable(1).fieldByName("descricao").asString(), "Revenda 18%");
    EXPECT_EQ(sp.memTable(1).fieldByName("cst_Icms").asString(), "020");
    EXPECT_EQ(sp.memTable(1).fieldByName("reducaoBase").asCurrency(), Currency::fromRaw(333300));
    EXPECT_EQ(sp.memTable(1).fieldByName("pis_Sai").asCurrency(), Currency::fromRaw(16500));
    TDmTributacao rs;
    ASSERT_TRUE(rs.Buscar("uf=RS&") || rs.memTable(1).isEmpty());
    EXPECT_TRUE(rs.memTable(1).isEmpty()) << "no RS item, no RS rule";
}

TEST_F(CadastrosFiscaisTest, TributacaoDoSimplesRecusaCstDoRegimeNormal) {
    empresa("Simples Nacional");
    auto f = abrir<TfrmTributacao>();
    f->btnInserirClick(f->btnInserir);
    digitar(*f, "edtDescricao", "Simples");
    digitar(*f, "edtTributacao_ItemCst_Icms", "000");
    EXPECT_EQ(textos(), std::vector<std::string>{"CST ICMS inválido para o Regime Tributário"});
    digitar(*f, "edtTributacao_ItemCst_Icms", "0102");
    EXPECT_TRUE(textos().empty());
    EXPECT_FALSE(f->Controles().edtTributacao_ItemIcms->isEnabled());
    EXPECT_TRUE(f->Controles().edtTributacao_ItemAliquotaAproveitamento->isEnabled());
    f->btnCancelarClick(nullptr);
}

TEST_F(CadastrosFiscaisTest, TributacaoComNaturezaInexistente) {
    empresa("Normal");
    inserir("NaturezaReceita", {{"codigo", "101"}, {"descricao", "Natureza de teste"}, {"cst", "04"}});
    auto f = abrir<TfrmTributacao>();
    f->btnInserirClick(f->btnInserir);
    digitar(*f, "edtCst_Pis_Sai", "04");
    digitar(*f, "edtNatureza_Receita_Pis_Cofins", "101");
    EXPECT_TRUE(textos().empty());
    EXPECT_EQ(f->TabelaPrincipal()->fieldByName("natureza_Receita_Pis_Cofins").asString(), "101");
    digitar(*f, "edtNatureza_Receita_Pis_Cofins", "999");
    EXPECT_EQ(textos(),
              std::vector<std::string>{"Código Natureza inválido ou o mesmo não corresponde ao CST informado."});
    EXPECT_EQ(f->TabelaPrincipal()->fieldByName("natureza_Receita_Pis_Cofins").asString(), "");
    f->btnCancelarClick(nullptr);
}

TEST_F(CadastrosFiscaisTest, CfopVariacoesDaOperacao) {
    empresa("Normal");
    auto f = abrir<TfrmCfop>();
    auto incluirCodigo = [&](const char* codigo) {
        f->btnInserirClick(f->btnInserir);
        digitar(*f, "edtCodigo", codigo);
        return f->TabelaPrincipal()->fieldByName("codigo").asString();
    };
    EXPECT_EQ(incluirCodigo("510"), "");
    EXPECT_EQ(textos(), std::vector<std::string>{
                            "Código Natureza inválido. Preencha os 4 primeiros digitos de um código válido."});
    f->btnCancelarClick(nullptr);

    EXPECT_EQ(incluirCodigo("5102"), "5.102-1");
    EXPECT_EQ(f->TabelaPrincipal()->fieldByName("descricao").asString(),
              "Venda de mercadoria adquirida ou recebida de terceiros");
    EXPECT_EQ(f->ModeloCFOP.toStdString(), "55;65;");
    EXPECT_FALSE(f->Controles().edtCodigo->isEnabled());
    f->btnCancelarClick(nullptr);

    for (const char* c : {"5.102-1", "5.102-2", "5.102-5", "5.101-9"})
        inserir("Cfop", {{"codigo", c}, {"descricao", "Venda"}, {"status", "Ativo"}});
    EXPECT_EQ(incluirCodigo("5102"), "5.102-6");
    f->btnCancelarClick(nullptr);
    inserir("Cfop", {{"codigo", "5.102-9"}, {"descricao", "Venda"}, {"status", "Ativo"}});
    incluirCodigo("5.102");
    EXPECT_EQ(textos(), std::vector<std::string>{"Cfop não pode conter mais de 9 variações. Inclusão cancelada."});
    EXPECT_TRUE(f->isEmInsersao);
    f->btnCancelarClick(nullptr);
    EXPECT_TRUE(textos().empty());
}

TEST_F(CadastrosFiscaisTest, CfopConfereTributacaoESerie) {
    empresa("Normal");
    const std::int64_t normal = regra("Tributado", "000");
    const std::int64_t st = regra("Substituição", "060");
    const std::int64_t nfe = inserir("CfopSMN", {{"descricao", "NF-e"}, {"serie", "1"}, {"modelo", "55"}});
    const std::int64_t cte = inserir("CfopSMN", {{"descricao", "CT-e"}, {"serie", "1"}, {"modelo", "57"}});
    auto f = abrir<TfrmCfop>();
    auto gravar = [&](const char* codigo, std::int64_t tributacao, std::int64_t serie) {
        f->btnInserirClick(f->btnInserir);
        digitar(*f, "edtCodigo", codigo);
        digitar(*f, "edtTributacao_Ref", std::to_string(tributacao).c_str());
        digitar(*f, "edtSerieModelo_Ref", std::to_string(serie).c_str());
        responder(DialogResult::Yes);
        f->btnGravarClick(nullptr);
        auto t = textos();
        if (f->isEmInsersao)
            f->btnCancelarClick(nullptr);
        return t;
    };
    // An ST operation with a CST "000" rule.
    EXPECT_EQ(gravar("5405", normal, nfe), (std::vector<std::string>{"Este Cfop não permite tributação que não seja ST",
                                                                    "Ajuste os erros informados"}));
    // A model-57 series on an operation of models "55;65;".
    EXPECT_EQ(gravar("5102", normal, cte),
              (std::vector<std::string>{"Este Cfop não permite o Modelo de NF 57", "Ajuste os erros informados"}));
    EXPECT_EQ(gravar("5102", st, nfe), (std::vector<std::string>{"Este Cfop não permite tributação que seja ST",
                                                                "Ajuste os erros informados"}));
    EXPECT_EQ(gravar("5405", st, nfe), std::vector<std::string>{kIncluir});
    EXPECT_EQ(gravar("5102", normal, nfe), std::vector<std::string>{kIncluir});

    TDmCfop lidos;
    ASSERT_TRUE(lidos.Buscar("codigo=5.405-1&"));
    ASSERT_EQ(lidos.memTable(1).recordCount(), 1);
    lidos.memTable(1).first();
    EXPECT_EQ(lidos.memTable(1).fieldByName("tributacao_Ref").asLargeInt(), st);
    EXPECT_EQ(lidos.memTable(1).fieldByName("tributacao_Desc").asString(), "Substituição");

    // Altered later, the stored CFOP is checked against its own operation.
    f->btnBuscarNovoClick(nullptr);
    ASSERT_TRUE(buscarPorId(*f, lidos.memTable(1).fieldByName("referencia").asLargeInt()));
    f->btnAlterarClick(f->btnAlterar);
    ASSERT_TRUE(f->isEmEdicao);
    EXPECT_EQ(f->Subs_TributariaCFOP.toStdString(), "SIM");
    digitar(*f, "edtTributacao_Ref", std::to_string(normal).c_str());
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), (std::vector<std::string>{"Este Cfop não permite tributação que não seja ST",
                                                 "Ajuste os erros informados"}));
    f->btnCancelarClick(nullptr);
}

TEST_F(CadastrosFiscaisTest, CadastrosAbremTributacaoECfop) {
    std::vector<QString> abertos;
    TfrmCadastrosAuxiliares hub(nullptr, [&](const QString& c) { abertos.push_back(c); }, "QV");
    hub.AplicarPermissoes();
    hub.Controles().btnTributacao->click();
    hub.Controles().btnCfop->click();
    EXPECT_EQ(abertos, (std::vector<QString>{"TfrmTributacao", "TfrmCfop"}));
    EXPECT_FALSE(hub.Controles().btnTributacao->isHidden());
    TfrmCadastrosAuxiliares hv(nullptr, {}, "HV");
    hv.AplicarPermissoes();
    EXPECT_TRUE(hv.Controles().btnTributacao->isHidden());
    EXPECT_TRUE(hv.Controles().btnCfop->isHidden());
}

// The fiscal screens as a clerk sees them, for looking at.
TEST_F(CadastrosFiscaisTest, DesenhaTelasFiscais) {
    const char* pastaPng = std::getenv("QUORVEL_SCREEN_PNG");
    if (pastaPng == nullptr || *pastaPng == '\0')
        GTEST_SKIP() << "set QUORVEL_SCREEN_PNG to a folder";
    const QDir saida(QString::fromLocal8Bit(pastaPng));
    empresa("Normal");
    const std::int64_t r = regra("Revenda tributada 18%", "000");
    inserir("Tributacao_Item", {{"tributacao_Ref", r}, {"estado", "SP"}, {"cst_Icms", "010"}, {"icms", 18},
                                {"mva", 40.5}, {"icms_St", 18}, {"status", "Ativo"}});
    regra("Substituição tributária", "060");
    inserir("CfopSMN", {{"descricao", "NF-e loja"}, {"serie", "1"}, {"modelo", "55"}});
    inserir("Cfop", {{"codigo", "5.102-1"}, {"descricao", "Venda de mercadoria adquirida ou recebida de terceiros"},
                     {"status", "Ativo"}, {"prioridade", "Sim"}, {"tributacao_Ref", r}});
    auto desenhar = [&](TfrmCadastro& f, const QString& nome) {
        f.show();
        f.btnBuscarNovoClick(nullptr);
        selecionar(f, 0);
        QTest::qWait(20);
        ASSERT_TRUE(f.grab().save(saida.filePath(nome + "_lista.png"), "PNG"));
        f.btnAlterarClick(f.btnAlterar);
        for (int p = 0; p < f.tbcDados->count(); ++p) {
            f.tbcDados->setCurrentIndex(p);
            QTest::qWait(20);
            ASSERT_TRUE(f.grab().save(saida.filePath(nome + "_edicao" + QString::number(p + 1) + ".png"), "PNG"));
        }
    };
    auto trib = abrir<TfrmTributacao>();
    desenhar(*trib, "TfrmTributacao");
    trib->btnCancelarClick(nullptr);
    auto cfop = abrir<TfrmCfop>();
    desenhar(*cfop, "TfrmCfop");
    cfop->btnCancelarClick(nullptr);
    TfrmCadastrosAuxiliares hub(nullptr, {}, "QV");
    hub.resize(1008, 674);
    hub.show();
    QTest::qWait(20);
    ASSERT_TRUE(hub.grab().save(saida.filePath("TfrmCadastrosAuxiliares_fiscal.png"), "PNG"));
    textos();
}

} // namespace
} // namespace qv::test
