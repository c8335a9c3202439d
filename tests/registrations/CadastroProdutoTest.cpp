#include "data/common/Config.h"
#include "data/modules/DmProduto.h"
#include "platform/Base64.h"
#include "platform/dataset/Dataset.h"
#include "app/TListView.h"
#include "backend/FaultInjector.h"
#include "registrations/TFrmAtualizaPreco.h"
#include "registrations/TfrmKitProduto.h"
#include "registrations/TfrmMovimentacaoProduto.h"
#include "registrations/TfrmProduto.h"
#include "registrations/TfrmTabelaProduto.h"
#include "tests/registrations/CadastrosTeste.h"
#include "ui_TfrmKitProduto.h"
#include "ui_TfrmProduto.h"
#include "ui_TfrmTabelaProduto.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <QComboBox>
#include <QDir>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

    std::int64_t produto(const char* descricao, double custo, double venda) {
        return inserir("Produto", {{"descricao", descricao}, {"unidade", "UN"}, {"custo", custo}, {"venda", venda},
                                   {"status", "Ativo"}, {"tipoItemSped", "00 - Mercadoria para Revenda (Venda)"}});
    }
    // The next modal product list picks product `ref` with Ok.
    void escolherNaLista(std::int64_t ref) {
        servicos->aoExecutarModal = [this, ref](QWidget* w) {
            auto* g = qobject_cast<TfrmGridPadrao*>(w);
            ASSERT_NE(g, nullptr);
            Dataset* t = g->TabelaPrincipal();
            int linha = 0;
            for (t->first(); !t->eof() && t->fieldByName("referencia").asLargeInt() != ref; t->next())
                ++linha;
            ASSERT_FALSE(t->eof()) << "produto " << ref;
            selecionar(*g, linha);
            g->btnOkClick(g->btnOk);
        };
    }
    void desenhar(QWidget* w, const std::string& nome) {
        QApplication::processEvents();
        const char* d = std::getenv("QUORVEL_PNG_DIR");
        const std::filesystem::path dir = d && *d ? std::filesystem::path(d) : pasta.path();
        ASSERT_TRUE(w->grab().save(QString::fromStdString((dir / (nome + ".png")).string())));
    }
    // A picture file of exactly `bytes` bytes (padding after its end).
    std::string imagem(const char* nome, std::size_t bytes) {
        QImage img(40, 30, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        QByteArray dados;
        QBuffer b(&dados);
        b.open(QIODevice::WriteOnly);
        img.save(&b, "BMP");
        if (static_cast<std::size_t>(dados.size()) < bytes)
            dados.append(QByteArray(static_cast<qsizetype>(bytes - static_cast<std::size_t>(dados.size())), '\0'));
        const std::string caminho = (pasta.path() / nome).string();
        std::ofstream(caminho, std::ios::binary).write(dados.constData(), dados.size());
        return caminho;
    }
    std::vector<std::string> membros(const std::string& recurso, const char* campo) {
        std::vector<std::string> r;
        const std::string auth = "Basic " + base64::encode(ana.login + ":" + ana.token);
        const auto lido = service->handle({backend::ServiceKind::Adm, "GET",
                                           service->settings().basePath + recurso + "databasecliente=" +
                                               std::to_string(ana.refCliente) + "&",
                                           auth, ""});
        const auto j = nlohmann::json::parse(lido.body, nullptr, false);
        if (j.is_array())
            for (const auto& l : j)
                r.push_back(l.contains(campo) ? l[campo].dump() : std::string("-"));
        return r;
    }
};

// The picture (one, from a file of at most 100 kb), a complement and the
// substitute are saved with the product; a failed picture save, saved
// again, leaves one product.
TEST_F(CadastroProdutoTest, ImagemComplementoESubstitutoSemDuplicarNaNovaTentativa) {
    updateConfig([](TConfig& c) { c.PermitirProdutoSemDadosFiscais = "S"; });
    const auto copo = produto("Copo descartável", 0.1, 0.2);
    const auto garrafa = produto("Garrafa 1,5 l", 2, 3);
    auto f = abrir();
    novo(*f, "Refrigerante 350 ml");
    auto& u = f->Controles();
    servicos->arquivos = {QString::fromStdString(imagem("grande.bmp", 102401)),
                          QString::fromStdString(imagem("certa.bmp", 102400))};
    u.btnCarregarImagem->click();
    EXPECT_EQ(textos(), std::vector<std::string>{"Não é possível adicionar imagem com mais de 100 kb"});
    EXPECT_FALSE(f->TemImagem());
    u.btnCarregarImagem->click();
    EXPECT_EQ(textos(), std::vector<std::string>{});
    ASSERT_TRUE(f->TemImagem());
    EXPECT_FALSE(u.imgProduto->pixmap().isNull());
    u.btnCarregarImagem->click();
    EXPECT_EQ(textos(), std::vector<std::string>{"Permitido somente uma imagem por produto. Exclua a imagem atual "
                                                 "antes de incluir uma nova."});
    // Stored as PNG, whatever the file was.
    EXPECT_EQ(f->Imagens().fieldByName("imagem").asBytes().substr(1, 3), "PNG");

    escolherNaLista(copo);
    u.lblInserirComplemento->click();
    ASSERT_EQ(f->Complementos().recordCount(), 1);
    EXPECT_EQ(f->Complementos().fieldByName("descricao").asString(), "Copo descartável");
    u.edtProduto_Ref_Substituto->setText(QString::number(garrafa));
    f->LocalizarProdutoSubstituto(false);
    EXPECT_EQ(u.edtDescricao_Substituto->text().toStdString(), "Garrafa 1,5 l");
    EXPECT_EQ(f->TabelaPrincipal()->fieldByName("quantidade_Substituto").asDouble(), 1);

    service->faults().arm({backend::FaultInjector::Mode::Status500, 1, 0, "ProdutoImagens", ""});
    f->btnGravarClick(nullptr);
    textos();
    EXPECT_TRUE(f->isEmInsersao || f->isEmEdicao) << "the edit page stays open";
    f->btnGravarClick(nullptr);
    textos();
    EXPECT_FALSE(f->isEmInsersao || f->isEmEdicao);
    const auto nomes = membros("Produto/excluido=false&descricao=Refrigerante&", "descricao");
    ASSERT_EQ(nomes.size(), 1u) << "one product after the retry";
    TDmProduto lido;
    ASSERT_TRUE(lido.Buscar("descricao=Refrigerante&"));
    lido.memTable(1).first();
    const std::string ref = lido.memTable(1).fieldByName("referencia").asString();
    EXPECT_EQ(lido.memTable(1).fieldByName("produto_Ref_Substituto").asLargeInt(), garrafa);
    ASSERT_TRUE(lido.BuscarImagens("refProduto=" + ref + "&"));
    EXPECT_EQ(lido.memTable(3).recordCount(), 1);
    ASSERT_TRUE(lido.BuscarComplemento("produtoref=" + ref + "&"));
    ASSERT_EQ(lido.memTable(10).recordCount(), 1);
    lido.memTable(10).first();
    EXPECT_EQ(lido.memTable(10).fieldByName("produto_Complemento").asLargeInt(), copo);

    // The product itself is no substitute of its own; a new product starts empty.
    ASSERT_TRUE(buscarPorId(*f, std::stoll(ref)));
    f->btnAlterarClick(f->btnAlterar);
    EXPECT_TRUE(f->TemImagem());
    EXPECT_EQ(f->Complementos().recordCount(), 1);
    u.edtProduto_Ref_Substituto->setText(QString::fromStdString(ref));
    f->LocalizarProdutoSubstituto(false);
    EXPECT_EQ(textos(), std::vector<std::string>{
                            "Produto Referenciado deve ser diferente do produto atual. Atualização abortada."});
    EXPECT_EQ(u.edtProduto_Ref_Substituto->text().toStdString(), "");
    desenhar(f.get(), "produto-imagem-complemento");
    f->btnCancelarClick(nullptr);
    textos();
    f->btnInserirClick(f->btnInserir);
    EXPECT_FALSE(f->TemImagem());
    EXPECT_EQ(f->Complementos().recordCount(), 0);
    f->btnCancelarClick(nullptr);
    textos();
}

// Kinds and items of a price table: a product already in it is not added
// twice and keeps its typed price; both items saved.
TEST_F(CadastroProdutoTest, TabelaDePrecoTiposEItens) {
    const auto arroz = produto("Arroz 5 kg", 18, 25);
    const auto feijao = produto("Feijão 1 kg", 6, 9);
    std::unique_ptr<TfrmTabelaProduto> f(CriarFormulario<TfrmTabelaProduto>(nullptr, ModoCriacao::CreateSemLinkDireto));
    f->resize(1008, 674);
    f->btnBuscarNovoClick(nullptr);
    f->btnInserirClick(f->btnInserir);
    auto& u = f->Controles();
    EXPECT_EQ(u.cbxTipoTabelaProduto->currentText().toStdString(), "Multiplicador");
    EXPECT_TRUE(u.edtMultiplicador->isEnabled());
    EXPECT_FALSE(u.btnInserirEnd->isEnabled());
    u.cbxTipoTabelaProduto->setCurrentIndex(1);
    f->cmdPadrao()->ConfirmarEdicao(u.cbxTipoTabelaProduto);
    EXPECT_FALSE(u.edtMultiplicador->isEnabled());
    EXPECT_TRUE(u.btnInserirEnd->isEnabled());
    u.cbxTipoTabelaProduto->setCurrentIndex(2);
    EXPECT_TRUE(u.edtMultiplicador->isEnabled());
    EXPECT_TRUE(u.btnInserirEnd->isEnabled());
    u.cbxTipoTabelaProduto->setCurrentIndex(1);
    f->cmdPadrao()->ConfirmarEdicao(u.cbxTipoTabelaProduto);
    digitar(*f, "edtDescricao", "ATACADO");

    // The first item is the empty one a new table starts with.
    escolherNaLista(arroz);
    u.btnInserirEnd->click();
    ASSERT_EQ(f->Itens().recordCount(), 1);
    EXPECT_EQ(f->Itens().fieldByName("venda").asCurrency(), Currency::fromUnits(1));
    digitar(*f, "edtItemVenda", "23,90");
    escolherNaLista(feijao);
    u.btnInserirEnd->click();
    digitar(*f, "edtItemVenda", "8,50");
    // Arroz once more: back to its item, its price kept.
    escolherNaLista(arroz);
    u.btnInserirEnd->click();
    EXPECT_EQ(f->Itens().fieldByName("produto_Ref").asLargeInt(), arroz);
    EXPECT_EQ(f->Itens().fieldByName("venda").asCurrency(), *Currency::parsePoint("23.90"));
    desenhar(f.get(), "tabela-produto");
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{kIncluir});
    EXPECT_FALSE(f->isEmInsersao);
    std::vector<std::string> precos = membros("TabelaProduto_Item/excluido=false&", "venda");
    std::sort(precos.begin(), precos.end());
    EXPECT_EQ(precos, (std::vector<std::string>{"23.9", "8.5"}));
}

// Kit totals follow the items: 10/6 is 30/18 for three; a kit without its
// value is not saved.
TEST_F(CadastroProdutoTest, KitTotaisEValorObrigatorio) {
    const auto cesta = produto("Cesta de palha", 6, 10);
    std::unique_ptr<TfrmKitProduto> f(CriarFormulario<TfrmKitProduto>(nullptr, ModoCriacao::CreateSemLinkDireto));
    f->resize(1008, 674);
    f->btnBuscarNovoClick(nullptr);
    f->btnInserirClick(f->btnInserir);
    auto& u = f->Controles();
    digitar(*f, "edtDescricao", "Kit presente");
    escolherNaLista(cesta);
    u.btnInserirEnd->click();
    EXPECT_EQ(u.edtTotalVendaProduto->text().toStdString(), "10,00");
    EXPECT_EQ(u.edtTotalCustoProduto->text().toStdString(), "6,00");
    digitar(*f, "edtItemQuantidade", "3");
    f->edtItemQuantidadeExit();
    EXPECT_EQ(u.edtTotalVendaProduto->text().toStdString(), "30,00");
    EXPECT_EQ(u.edtTotalCustoProduto->text().toStdString(), "18,00");
    digitar(*f, "edtItemQuantidade", "0");
    f->edtItemQuantidadeExit();
    EXPECT_EQ(f->Itens().fieldByName("quantidade").asDouble(), 1);
    EXPECT_EQ(u.edtTotalVendaProduto->text().toStdString(), "10,00");
    // A code not found empties the item and its share of the totals.
    digitar(*f, "edtItemProduto_Ref", "999999");
    f->CarregarProduto(false);
    textos();
    EXPECT_EQ(u.edtTotalVendaProduto->text().toStdString(), "0,00");
    escolherNaLista(cesta);
    u.btnItemProduto_Ref->click();
    digitar(*f, "edtItemQuantidade", "3");
    f->edtItemQuantidadeExit();
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{"Gravação Bloqueada... Para permitir a Gravação o \"Valor Venda "
                                                 "Kit\" deve ser maior do que zero."});
    digitar(*f, "edtValorTotal", "27,00");
    desenhar(f.get(), "kit-produto");
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{kIncluir});
    EXPECT_FALSE(f->isEmInsersao);
    EXPECT_EQ(membros("KitProduto_Item/excluido=false&", "quantidade"), std::vector<std::string>{"3.0"});
}

// After a purchase at a new cost: the product's own price and its price
// table's, suggested with the same margin; confirmed, the typed prices and
// the cost are stored; left with Cancelar, only the cost.
TEST_F(CadastroProdutoTest, PrecosDepoisDaCompraComCustoNovo) {
    const auto suco = produto("Suco de uva 1 l", 10, 15);
    const auto outro = produto("Suco de laranja 1 l", 4, 6);
    const auto atacado = inserir("TabelaProduto", {{"descricao", "ATACADO"}, {"status", "Ativo"},
                                                   {"tipoTabelaProduto", "Por Produto"}});
    const auto item = inserir("TabelaProduto_Item", {{"tabelaProduto_Ref", atacado}, {"produto_Ref", suco},
                                                     {"venda", 20}, {"status", "Ativo"}});
    auto compra = [&](std::int64_t p, double custo) {
        nlohmann::json corpo = {
            {"listaClassregistro",
             {{"ownsObjects", true},
              {"listHelper",
               {{{"referencia", 0}, {"tipoRegistro", "D"}, {"modeloRegistro", "IT"}, {"executado", "Não"},
                 {"valor", custo * 6}, {"valorTotal", custo * 6}, {"numeroParcela", 1},
                 {"dataCadastro", "2026-12-10T09:00:00.000Z"}, {"vencimento", "2027-01-10T00:00:00.000Z"},
                 {"baseDadosCliente", ana.refCliente}}}}}},
            {"listaClassregistroItem",
             {{"ownsObjects", true},
              {"listHelper",
               {{{"produto_Ref", p}, {"quantidade", 6}, {"valorUnitario", custo}, {"valorTotal", custo * 6}}}}}}};
        return inserir("RegistroCompleto", corpo);
    };
    const auto r1 = compra(suco, 12);
    ASSERT_GT(r1, 0);
    TFrmAtualizaPreco f(nullptr);
    f.Carregar(static_cast<std::int32_t>(r1));
    Dataset& t = f.Linhas();
    ASSERT_EQ(t.recordCount(), 2);
    EXPECT_EQ(f.lblMensagem->text().toStdString(), "");
    t.first();
    EXPECT_EQ(t.fieldByName("precoSugerido").asCurrency(), Currency::fromUnits(18));
    EXPECT_EQ(t.fieldByName("atualizacaoCusto").asDouble(), 20);
    t.next();
    EXPECT_EQ(t.fieldByName("tabelaProduto").asString(), "ATACADO");
    EXPECT_EQ(t.fieldByName("precoSugerido").asCurrency(), Currency::fromUnits(24));
    t.first();
    t.edit();
    digitar(f, "edtPrecoNovo", "18,90");
    desenhar(&f, "atualiza-preco");
    // No: the form stays with "Atualizar" disabled.
    responder(DialogResult::No);
    f.btnGravarClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"Confirma a alteração dos preços?"});
    EXPECT_FALSE(f.btnGravar->isEnabled());
    responder(DialogResult::Yes);
    f.btnGravarClick();
    textos();
    EXPECT_EQ(membros("Produto/excluido=false&id=" + std::to_string(suco) + "&", "venda"),
              std::vector<std::string>{"18.9"});
    EXPECT_EQ(membros("Produto/excluido=false&id=" + std::to_string(suco) + "&", "custo"),
              std::vector<std::string>{"12.0"});
    EXPECT_EQ(membros("TabelaProduto_Item/excluido=false&id=" + std::to_string(item) + "&", "venda"),
              std::vector<std::string>{"24.0"});

    // The same cost again: nothing to update.
    TFrmAtualizaPreco g(nullptr);
    g.Carregar(static_cast<std::int32_t>(compra(suco, 12)));
    EXPECT_EQ(g.lblMensagem->text().toStdString(), "Todos os produtos já estão com os preços atualizados.");
    // Cancelar: the cost follows, the price stays.
    TFrmAtualizaPreco h(nullptr);
    h.Carregar(static_cast<std::int32_t>(compra(outro, 5)));
    h.btnCancelarClick();
    EXPECT_EQ(membros("Produto/excluido=false&id=" + std::to_string(outro) + "&", "custo"),
              std::vector<std::string>{"5.0"});
    EXPECT_EQ(membros("Produto/excluido=false&id=" + std::to_string(outro) + "&", "venda"),
              std::vector<std::string>{"6.0"});
}

// The six movement lists of a product read from its records' lines.
TEST_F(CadastroProdutoTest, MovimentoDoProduto) {
    const auto suco = produto("Suco de uva 1 l", 10, 15);
    auto registro = [&](const char* tipo, const char* modelo, double quantidade) {
        nlohmann::json corpo = {
            {"listaClassregistro",
             {{"ownsObjects", true},
              {"listHelper",
               {{{"referencia", 0}, {"tipoRegistro", tipo}, {"modeloRegistro", modelo}, {"executado", "Não"},
                 {"valor", 10 * quantidade}, {"valorTotal", 10 * quantidade}, {"numeroParcela", 1},
                 {"empresa_Razao", "Mercearia Boa Vista"}, {"dataCadastro", "2026-12-10T09:00:00.000Z"},
                 {"vencimento", "2027-01-10T00:00:00.000Z"}, {"baseDadosCliente", ana.refCliente}}}}}},
            {"listaClassregistroItem",
             {{"ownsObjects", true},
              {"listHelper", {{{"produto_Ref", suco}, {"quantidade", quantidade}, {"valorUnitario", 10},
                               {"valorTotal", 10 * quantidade}}}}}}};
        ASSERT_GT(inserir("RegistroCompleto", corpo), 0);
    };
    registro("C", "IT", 2);
    registro("C", "IT", 1.5);
    registro("D", "IT", 12);
    registro("D", "DV", 1);
    TfrmMovimentacaoProduto f(nullptr);
    f.Carregar(static_cast<std::int32_t>(suco));
    EXPECT_EQ(f.totais[0]->text().toStdString(), "3,5");
    EXPECT_EQ(f.totais[1]->text().toStdString(), "12");
    EXPECT_EQ(f.totais[2]->text().toStdString(), "0");
    EXPECT_EQ(f.totais[3]->text().toStdString(), "1");
    EXPECT_EQ(f.listas[0]->model()->rowCount(), 2);
    // Money in the rows shows with two decimals, as the totals do.
    QStringList linha;
    for (const QVariant& v : f.listas[0]->model()->index(0, 0).data(RoleTextos).toMap())
        linha << v.toString();
    EXPECT_TRUE(linha.contains(QStringLiteral("10,00"))) << linha.join(QStringLiteral(" | ")).toStdString();
    f.Selecionar(0);
    desenhar(&f, "movimento-produto");
}

// The suggested-price file of the products marked for it, through the save
// dialog; cancelled, nothing is written.
TEST_F(CadastroProdutoTest, XmlPrecoSugeridoPelaTela) {
    updateConfig([](TConfig& c) { c.ExibirPrecoSugerido = true; });
    inserir("Produto", {{"descricao", "Queijo minas"}, {"unidade", "KG"}, {"custo", 20}, {"venda", 32},
                        {"status", "Ativo"}, {"precoSugerido", 35.5}, {"ncm", "04069090"},
                        {"inicioVigenciaPrecoSugerido", "2026-01-01T00:00:00.000Z"},
                        {"fimVigenciaPrecoSugerido", "2026-06-30T00:00:00.000Z"}});
    auto f = abrir();
    auto* b = f->findChild<QPushButton*>(QStringLiteral("lblbtnExportarXMLPrecoSugerido"));
    ASSERT_NE(b, nullptr);
    const std::string arquivo = (pasta.path() / "preco.xml").string();
    servicos->arquivos = {QString()};
    b->click();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Deseja realmente exportar o XML de Preço Sugerido ?",
                                                  "Erro ao gerar a exportação do XML de Preço Sugerido"}));
    EXPECT_FALSE(std::filesystem::exists(arquivo));
    servicos->arquivos = {QString::fromStdString(arquivo)};
    b->click();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Deseja realmente exportar o XML de Preço Sugerido ?",
                                                  "Exportação do XML de Preço Sugerido efetuada com sucesso"}));
    std::ifstream in(arquivo, std::ios::binary);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(xml.find("<descricao><![CDATA[Queijo minas]]></descricao>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<valorUnitario>35,50</valorUnitario>"), std::string::npos);
    EXPECT_TRUE(xml.ends_with("</tabProdutos>\r\n"));
    updateConfig([](TConfig& c) { c.ExibirPrecoSugerido = false; });
}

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

// A product's own bar code is no duplicate; a stored tax rule that is not
// among the state's leaves the combo on the first rule.
TEST_F(CadastroProdutoTest, CodigoDeBarrasProprioERegraForaDoEstado) {
    const auto agua = inserir("Produto", {{"descricao", "Água mineral 500 ml"}, {"unidade", "UN"}, {"custo", 1.2},
                                          {"venda", 2.5}, {"codigoBarras", "7891000315507"}, {"ncm", "22021000"},
                                          {"tributacao_Ref", 99999}, {"status", "Ativo"},
                                          {"tipoItemSped", "00 - Mercadoria para Revenda (Venda)"}});
    auto f = abrir();
    ASSERT_TRUE(buscarPorId(*f, agua));
    f->btnAlterarClick(f->btnAlterar);
    ASSERT_TRUE(f->isEmEdicao);
    auto& u = f->Controles();
    EXPECT_EQ(u.cbxTributacao->currentIndex(), 0);
    EXPECT_EQ(u.cbxTributacao->currentText().toStdString(), std::to_string(tributado) + " : Tributado 18%");
    digitar(*f, "edtCodigoBarras", "7891000315507");
    f->edtCodigoBarrasExit();
    EXPECT_EQ(textos(), std::vector<std::string>{});
    EXPECT_EQ(f->TabelaPrincipal()->fieldByName("codigoBarras").asString(), "7891000315507");
    f->btnCancelarClick(nullptr);
    textos();
}

// The serial stock of the selected product only, shown for reading; the
// editions without serials have no button.
TEST_F(CadastroProdutoTest, EstoqueSerieDoProdutoSelecionado) {
    const auto vinho = produto("Vinho tinto 750 ml", 30, 55);
    const auto queijo = produto("Queijo prato", 20, 35);
    inserir("ProdutoSerie", {{"produto_Ref", vinho}, {"serie", "L2301"}, {"estoque", 12},
                             {"dataFabricacao", "2026-03-01T00:00:00.000Z"},
                             {"dataValidade", "2029-03-01T00:00:00.000Z"}});
    inserir("ProdutoSerie", {{"produto_Ref", vinho}, {"serie", "L2302"}, {"estoque", 4.5},
                             {"dataFabricacao", "2026-05-01T00:00:00.000Z"},
                             {"dataValidade", "2029-05-01T00:00:00.000Z"}});
    inserir("ProdutoSerie", {{"produto_Ref", queijo}, {"serie", "Q77"}, {"estoque", 3}});
    auto f = abrir();
    ASSERT_TRUE(buscarPorId(*f, vinho));
    selecionar(*f, 0);
    auto* b = f->findChild<QPushButton*>(QStringLiteral("lblbtnProdutoSerie"));
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isVisibleTo(f.get()));
    std::vector<std::string> series;
    bool retorna = false, ok = true;
    servicos->aoExecutarModal = [&](QWidget* w) {
        auto* g = qobject_cast<TfrmGridPadrao*>(w);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->windowTitle().toStdString(), "Estoque Série Produto");
        Dataset* t = g->TabelaPrincipal();
        for (t->first(); !t->eof(); t->next())
            series.push_back(t->fieldByName("serie").asString());
        EXPECT_EQ(linhas(*g), 2);
        retorna = g->btnRetorna->isVisibleTo(g);
        // The command buttons the list does not offer are collapsed.
        ok = g->btnOk->maximumWidth() > 0 || g->btnInserir->maximumWidth() > 0 || g->btnAlterar->maximumWidth() > 0;
        g->resize(1008, 674);
        desenhar(g, "produto-serie");
    };
    b->click();
    EXPECT_EQ(textos(), std::vector<std::string>{});
    std::sort(series.begin(), series.end());
    EXPECT_EQ(series, (std::vector<std::string>{"L2301", "L2302"}));
    EXPECT_TRUE(retorna);
    EXPECT_FALSE(ok) << "nothing to pick or edit";

    for (const char* edicao : {"VX", "HV"}) {
        std::unique_ptr<TfrmProduto> v(
            CriarFormulario<TfrmProduto>(nullptr, ModoCriacao::CreateSemLinkDireto, std::string(edicao)));
        auto* s = v->findChild<QPushButton*>(QStringLiteral("lblbtnProdutoSerie"));
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->isVisibleTo(v.get())) << edicao;
    }
}

// The picture, complement and substitute buttons follow the mode each
// time the edit page opens, not only when it changes from the last one.
TEST_F(CadastroProdutoTest, BotoesDaImagemEComplementosEmCadaAbertura) {
    const auto agua = produto("Água mineral 500 ml", 1.2, 2.5);
    auto f = abrir();
    auto& u = f->Controles();
    auto habilitados = [&] {
        std::vector<bool> r;
        for (QWidget* w :
             std::initializer_list<QWidget*>{u.btnCarregarImagem, u.btnExcluirImagem, u.lblInserirComplemento,
                                             u.lblbtnExcluirComplemento, u.btnProduto_Ref_Substituto})
            r.push_back(w->isEnabled());
        return r;
    };
    const std::vector<bool> todos(5, true), nenhum(5, false);
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        f->btnInserirClick(f->btnInserir);
        EXPECT_EQ(habilitados(), todos);
        f->btnCancelarClick(nullptr);
        textos();
    }
    ASSERT_TRUE(buscarPorId(*f, agua));
    f->btnAlterarClick(f->btnAlterar);
    ASSERT_TRUE(f->isEmEdicao);
    EXPECT_EQ(habilitados(), todos);
    f->btnCancelarClick(nullptr);
    textos();
    f->btnVisualizaClick(f->btnVisualizar);
    EXPECT_EQ(habilitados(), nenhum);
    f->btnCancelarClick(nullptr);
    textos();
    f->btnAlterarClick(f->btnAlterar);
    EXPECT_EQ(habilitados(), todos);
    f->btnCancelarClick(nullptr);
    textos();
}

// Each side button shows its whole caption.
TEST_F(CadastroProdutoTest, BotoesLateraisComOTextoInteiro) {
    updateConfig([](TConfig& c) { c.ExibirPrecoSugerido = true; });
    auto f = abrir();
    f->show();
    QApplication::processEvents();
    const auto botoes = f->pnlAcessorio->findChildren<QPushButton*>();
    ASSERT_GE(botoes.size(), 9);
    for (QPushButton* b : botoes) {
        if (b->isVisibleTo(f.get()))
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    }
    updateConfig([](TConfig& c) { c.ExibirPrecoSugerido = false; });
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
