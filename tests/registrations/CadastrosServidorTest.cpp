#include "app/TListView.h"
#include "platform/dataset/Dataset.h"
#include "registrations/TfrmBanco.h"
#include "registrations/TfrmCarrinho.h"
#include "registrations/TfrmCfop_SerieModelo.h"
#include "registrations/TfrmFreteTipo.h"
#include "registrations/TfrmGrupoFechamento.h"
#include "registrations/TfrmIntermediador.h"
#include "registrations/TfrmListaCompra.h"
#include "registrations/TfrmPlanoContas.h"
#include "registrations/TfrmPlanoContasContabil.h"
#include "registrations/TfrmRota.h"
#include "registrations/TfrmTipoCliente.h"
#include "registrations/TfrmTipoDocumento.h"
#include "registrations/TfrmVendedor.h"
#include "tests/registrations/CadastrosTeste.h"

#include "registrations/TfrmCadastrosAuxiliares.h"
#include "registrations/TfrmFreteTipoCheckList.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>

#include <functional>

namespace qv::test {
namespace {

// One registration screen on the common road: its seed rows, what a user
// types to insert one, and the field altered afterwards.
struct CasoTela {
    const char* nome;
    std::function<TfrmCadastro*()> criar;
    const char* recurso;                     // resource the seed rows are put on
    std::function<nlohmann::json(int)> linha; // seed row i
    std::vector<std::pair<const char*, const char*>> inclusao; // control, text
    const char* alterado;                    // control typed into on alter
    const char* campo;                       // its field
    const char* valor;
    bool paginado = true;           // 50 rows a page
    const char* mostrado = nullptr; // the edit's text when it differs from the stored text
};

template <class T> std::function<TfrmCadastro*()> tela() {
    return [] { return CriarFormulario<T>(nullptr, ModoCriacao::CreateSemLinkDireto); };
}

nlohmann::json descricao(int i) {
    return {{"descricao", "Registro " + std::to_string(i)}, {"status", "Ativo"}};
}

const std::vector<CasoTela>& casos() {
    static const std::vector<CasoTela> c = {
        {"TfrmCfop_SerieModelo", tela<TfrmCfop_SerieModelo>(), "CfopSMN",
         [](int i) {
             auto j = descricao(i);
             j["serie"] = "1";
             j["modelo"] = "55";
             j["numeracao_Nf"] = 100 + i;
             return j;
         },
         {{"edtDescricao", "NFC-e caixa 2"}, {"edtSerie", "2"}, {"edtModelo", "65"}, {"edtNumeracao_Nf", "0"}},
         "edtDescricao", "descricao", "NF-e loja", false},
        {"TfrmListaCompra", tela<TfrmListaCompra>(), "ListaCompra",
         [](int i) { return nlohmann::json{{"status", "Ativo"}, {"quantidade", i}}; },
         {{"edtQuantidade", "3"}}, "edtQuantidade", "quantidade", "12"},
        {"TfrmCarrinho",
         [] {
             auto* f = CriarFormulario<TfrmCarrinho>(nullptr, ModoCriacao::CreateSemLinkDireto);
             f->Open(QStringLiteral("123.456.789-09"));
             return f;
         },
         "Carrinho",
         [](int i) {
             return nlohmann::json{{"cpf_CNPJ", "123.456.789-09"}, {"refProduto", 1}, {"descricao", "Item 1"},
                                   {"quantidade", i}, {"precoPago", 1.5}, {"status", "Ativo"}};
         },
         {{"edtRefProduto", "$produto"}}, "edtPrecoPago", "precoPago", "2,5", true, "2,50"},
        {"TfrmBanco", tela<TfrmBanco>(), "Banco",
         [](int i) {
             auto j = descricao(i);
             j["numero"] = "001";
             j["agencia"] = "1234";
             j["conta"] = std::to_string(1000 + i);
             return j;
         },
         {{"edtDescricao", "Caixa da loja"}, {"edtNumero", "104"}, {"edtAgencia", "0456"}, {"edtConta", "778899"}},
         "edtDescricao", "descricao", "Banco do Brasil"},
        {"TfrmTipoDocumento", tela<TfrmTipoDocumento>(), "TipoDocumento", descricao,
         {{"edtDescricao", "Dinheiro"}}, "edtDescricao", "descricao", "Pix"},
        {"TfrmGrupoFechamento", tela<TfrmGrupoFechamento>(), "GrupoFechamento",
         [](int i) {
             auto j = descricao(i);
             j["prazo"] = 30;
             return j;
         },
         {{"edtDescricao", "Visa crédito"}, {"edtEmpresa_Ref", "$empresa"}, {"edtPrazo", "30"}}, "edtDescricao",
         "descricao", "Master débito"},
        {"TfrmFreteTipo", tela<TfrmFreteTipo>(), "FreteTipo",
         [](int i) {
             auto j = descricao(i);
             j["tipoFrete"] = "Retirar na Loja";
             return j;
         },
         {{"edtDescricao", "Balcão"}}, "edtDescricao", "descricao", "Motoboy"},
        {"TfrmRota", tela<TfrmRota>(), "Rota", descricao, {{"edtDescricao", "Centro"}}, "edtDescricao", "descricao",
         "Bairros altos"},
        {"TfrmVendedor", tela<TfrmVendedor>(), "Vendedor",
         [](int i) { return nlohmann::json{{"nome", "Vendedor " + std::to_string(i)}, {"status", "Ativo"}}; },
         {{"edtNome", "Carla"}}, "edtSobrenome", "sobrenome", "Souza"},
        {"TfrmTipoCliente", tela<TfrmTipoCliente>(), "TipoCliente", descricao, {{"edtDescricao", "Atacado"}},
         "edtDescricao", "descricao", "Varejo"},
        {"TfrmIntermediador", tela<TfrmIntermediador>(), "Intermediador",
         [](int i) {
             auto j = descricao(i);
             j["cnpj"] = "11.222.333/0001-81";
             j["identificador"] = "loja" + std::to_string(i);
             return j;
         },
         {{"edtDescricao", "Marketplace"}, {"edtCnpj", "11222333000181"}, {"edtIdentificador", "minhaloja"}},
         "edtIdentificador", "identificador", "lojaoficial"},
        {"TfrmPlanoContas", tela<TfrmPlanoContas>(), "PlanoContas",
         [](int i) {
             auto j = descricao(i);
             j["tipo"] = "Pagar";
             return j;
         },
         {{"edtDescricao", "Vendas à vista"}}, "edtClassificacao", "classificacao", "1.01"},
        {"TfrmPlanoContasContabil", tela<TfrmPlanoContasContabil>(), "PlanoContasContabil",
         [](int i) {
             auto j = descricao(i);
             j["cod_Cta"] = "1." + std::to_string(i);
             return j;
         },
         {{"edtCod_Cta", "1.1.01"}, {"edtDescricao", "Caixa"}}, "edtDescricao", "descricao", "Caixa geral"},
    };
    return c;
}

class CadastrosServidorTest : public CadastrosTeste {};

// Every screen lists in pages, inserts, alters, views and deletes against
// the stand-in, and what it saved is there after the back end restarts.
TEST_F(CadastrosServidorTest, CadaTelaListaIncluiAlteraVisualizaExcluiEGuarda) {
    // What the lookups and combos of the screens find.
    inserirProdutos(ana, 1);
    const std::string empresa =
        std::to_string(inserir("Cliente", {{"razaoSocial", "Administradora de Cartões"}, {"status", "Ativo"}}));
    auto texto = [&](const char* t) -> std::string {
        if (std::string(t) == "$empresa")
            return empresa;
        return std::string(t) == "$produto" ? "1" : t;
    };

    struct Guardado {
        const CasoTela* caso;
        std::int64_t incluido, alterado, excluido;
    };
    std::vector<Guardado> guardados;
    for (const CasoTela& c : casos()) {
        SCOPED_TRACE(c.nome);
        std::vector<std::int64_t> refs;
        for (int i = 1; i <= 55; ++i)
            refs.push_back(inserir(c.recurso, c.linha(i)));
        std::unique_ptr<TfrmCadastro> f(c.criar());
        f->resize(1008, 674);
        f->btnBuscarNovoClick(nullptr);
        if (c.paginado) {
            ASSERT_EQ(linhas(*f), 50) << "first page";
            EXPECT_FALSE(f->lytPagina->isHidden());
            f->imgBotaoDireitaClick();
            EXPECT_EQ(linhas(*f), 5) << "second page";
            f->btnBuscarNovoClick(nullptr);
        } else {
            ASSERT_EQ(linhas(*f), 55);
        }
        ASSERT_TRUE(textos().empty());

        f->btnInserirClick(f->btnInserir);
        ASSERT_TRUE(f->isEmInsersao);
        for (const auto& [nome, t] : c.inclusao)
            digitar(*f, nome, texto(t).c_str());
        ASSERT_TRUE(textos().empty());
        responder(DialogResult::Yes);
        f->btnGravarClick(nullptr);
        ASSERT_EQ(textos(), std::vector<std::string>{kIncluir});
        ASSERT_FALSE(f->isEmInsersao);
        // The table's next key (the shopping list reads its list again and leaves it).
        const std::int64_t incluido = refs.back() + 1;
        EXPECT_TRUE(buscarPorId(*f, incluido));

        f->btnBuscarNovoClick(nullptr);
        selecionar(*f, 0);
        const std::int64_t alterado = std::stoll(f->ReferenciaAtual());
        f->btnAlterarClick(f->btnAlterar);
        ASSERT_TRUE(f->isEmEdicao);
        digitar(*f, c.alterado, c.valor);
        responder(DialogResult::Yes);
        f->btnGravarClick(nullptr);
        ASSERT_EQ(textos(), std::vector<std::string>{kGravar});
        ASSERT_FALSE(f->isEmEdicao);

        selecionar(*f, 0);
        f->btnVisualizaClick(f->btnVisualizar);
        EXPECT_TRUE(f->rtgEdicao->isVisibleTo(f.get()));
        EXPECT_EQ(f->btnGravar->maximumWidth(), 0) << "nothing to save in view";
        EXPECT_EQ(qobject_cast<QLineEdit*>(controle(*f, c.alterado))->text(),
                  QString::fromUtf8(c.mostrado ? c.mostrado : c.valor));
        f->btnCancelarClick(nullptr);

        selecionar(*f, 1);
        const std::int64_t excluido = std::stoll(f->ReferenciaAtual());
        responder(DialogResult::Yes);
        f->btnExcluirClick(f->btnExcluir);
        EXPECT_EQ(textos(), std::vector<std::string>{kExcluir});
        EXPECT_FALSE(buscarPorId(*f, excluido));
        guardados.push_back({&c, incluido, alterado, excluido});
    }

    reiniciarServidor();
    for (const Guardado& g : guardados) {
        SCOPED_TRACE(g.caso->nome);
        std::unique_ptr<TfrmCadastro> f(g.caso->criar());
        f->btnBuscarNovoClick(nullptr);
        EXPECT_EQ(linhas(*f), g.caso->paginado ? 50 : 55);
        EXPECT_TRUE(buscarPorId(*f, g.incluido));
        ASSERT_TRUE(buscarPorId(*f, g.alterado));
        EXPECT_EQ(f->TabelaPrincipal()->fieldByName(g.caso->campo).asString(), g.caso->valor);
        EXPECT_FALSE(buscarPorId(*f, g.excluido));
    }
    EXPECT_TRUE(textos().empty());
}

// Each screen's list and edit pages as a clerk sees them, for looking at.
TEST_F(CadastrosServidorTest, DesenhaCadaTela) {
    const char* pastaPng = std::getenv("QUORVEL_SCREEN_PNG");
    if (pastaPng == nullptr || *pastaPng == '\0')
        GTEST_SKIP() << "set QUORVEL_SCREEN_PNG to a folder";
    const QDir saida(QString::fromLocal8Bit(pastaPng));
    inserirProdutos(ana, 1);
    for (const CasoTela& c : casos()) {
        SCOPED_TRACE(c.nome);
        for (int i = 1; i <= 3; ++i)
            inserir(c.recurso, c.linha(i));
        std::unique_ptr<TfrmCadastro> f(c.criar());
        f->resize(1008, 674);
        f->show();
        f->btnBuscarNovoClick(nullptr);
        selecionar(*f, 0);
        QTest::qWait(20);
        ASSERT_TRUE(f->grab().save(saida.filePath(QString::fromLatin1(c.nome) + "_lista.png"), "PNG"));
        f->btnAlterarClick(f->btnAlterar);
        for (int p = 0; p < f->tbcDados->count(); ++p) {
            f->tbcDados->setCurrentIndex(p);
            QTest::qWait(20);
            ASSERT_TRUE(f->grab().save(
                saida.filePath(QString::fromLatin1(c.nome) + "_edicao" + QString::number(p + 1) + ".png"), "PNG"));
        }
        if (auto* frete = dynamic_cast<TfrmFreteTipo*>(f.get())) {
            // Own delivery shows its neighbourhoods.
            auto* tipo = qobject_cast<QComboBox*>(f->Componente("cbxTipoFrete"));
            tipo->setCurrentIndex(1);
            frete->cbxTipoFreteClosePopup();
            digitar(*f, "edtBairroCidade", "Lages");
            digitar(*f, "edtBairroBairro", "Centro");
            digitar(*f, "edtBairroValorFrete", "1234,5");
            frete->btnInserirEndClick();
            digitar(*f, "edtBairroCidade", "Lages");
            digitar(*f, "edtBairroBairro", "Coral");
            QTest::qWait(20);
            ASSERT_TRUE(f->grab().save(saida.filePath("TfrmFreteTipo_proprio.png"), "PNG"));
        }
        f->btnCancelarClick(nullptr);
    }
    inserir("FreteBairro", {{"cidade", "Lages"}, {"bairro", "Coral"}, {"status", "Ativo"}});
    TfrmFreteTipoCheckList lista;
    lista.show();
    lista.CornerButton1Click();
    QTest::qWait(20);
    ASSERT_TRUE(lista.grab().save(saida.filePath("TfrmFreteTipoCheckList.png"), "PNG"));
    TfrmCadastrosAuxiliares hub(nullptr, {}, "QV");
    hub.resize(1008, 674);
    hub.show();
    QTest::qWait(20);
    ASSERT_TRUE(hub.grab().save(saida.filePath("TfrmCadastrosAuxiliares.png"), "PNG"));
    textos();
}

} // namespace
} // namespace qv::test
