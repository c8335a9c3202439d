#include "records/editors/TfrmRegistroCompleto.h"

#include "ui_TfrmRegistroCompleto.h"

#include "app/TListView.h"
#include "platform/dataset/Dataset.h"
#include "records/editors/PainelEmpresaEditor.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelItens.h"
#include "records/panels/PainelParcelas.h"
#include "tests/records/editors/EditoresTeste.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "records/editors/AcoesRegistro.h"
#include "records/editors/ExecucaoEstoque.h"

#include <memory>
#include <optional>

namespace qv::test {
namespace {

using qv::teste::m;

class RegistroCompletoTest : public EditoresTeste {
protected:
    std::unique_ptr<TfrmRegistroCompleto> abrir() {
        std::unique_ptr<TfrmRegistroCompleto> f(CriarFormulario<TfrmRegistroCompleto>(nullptr, ModoCriacao::Create));
        f->resize(1280, 800);
        f->show();
        f->btnBuscarNovoClick(nullptr);
        esperar();
        return f;
    }
    // The company list on the row of `referencia`.
    void escolherEmpresa(TfrmRegistroCompleto& f, std::int64_t referencia) {
        ASSERT_TRUE(f.Empresa().Carregar(static_cast<std::int32_t>(referencia)));
        auto e = f.Empresa().Atual();
        ASSERT_TRUE(e.has_value());
        ASSERT_EQ(e->referencia, referencia);
    }
    void digitarCodigo(TfrmRegistroCompleto& f, const QString& codigo) {
        auto* e = f.findChild<QLineEdit*>(QStringLiteral("edtProduto"));
        ASSERT_NE(e, nullptr);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, codigo);
        QTest::keyClick(e, Qt::Key_Return);
        esperar(10);
    }
    // A line as a user enters it: the code, Enter, the quantity, then the next line.
    void adicionar(TfrmRegistroCompleto& f, std::int64_t produto, const char* quantidade) {
        digitarCodigo(f, QString::number(produto));
        auto* q = f.findChild<QLineEdit*>(QStringLiteral("edtQuantidade"));
        ASSERT_NE(q, nullptr);
        q->setText(QString::fromLatin1(quantidade));
        QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(q, &e);
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("CornerButton1")), Qt::LeftButton);
        esperar(10);
    }
    std::string nomePagina(TfrmRegistroCompleto& f) {
        return f.tbcDados->currentWidget()->objectName().toStdString();
    }
};

// Every kind of the menu: its title, whether it has items and the page walk.
TEST_F(RegistroCompletoTest, CadaEspecieTemTituloPaginasEOrdem) {
    struct Caso {
        const char* botao;
        const char* titulo;
        bool itens;
        std::vector<std::string> paginas; // after the company page, until it comes back
    };
    const Caso casos[] = {
        {"rtgNovaVenda", "- Venda", true, {"tbiProduto", "tbiParcela", "tbiComplemento", "tbiEmpresa"}},
        {"rtgNovaCompra", "- Compra", true, {"tbiProduto", "tbiParcela", "tbiComplemento", "tbiEmpresa"}},
        {"rtgNovaContaReceber", "- Conta a Receber", false, {"tbiComplemento", "tbiParcela", "tbiEmpresa"}},
        {"rtgNovaContaPagar", "- Conta a Pagar", false, {"tbiComplemento", "tbiParcela", "tbiEmpresa"}},
        {"rtgNovaDevolEntrada", "- Devolução (Entrada)", true, {"tbiProduto", "tbiParcela", "tbiComplemento", "tbiEmpresa"}},
        {"rtgNovaDevolSaida", "- Devolução (Saida)", true, {"tbiProduto", "tbiParcela", "tbiComplemento", "tbiEmpresa"}},
        {"rtgNovaTransfEntrada", "- Transferência (Entrada)", true,
         {"tbiProduto", "tbiParcela", "tbiComplemento", "tbiEmpresa"}},
        {"rtgNovaTransfSaida", "- Transferênca (Saida)", true, {"tbiProduto", "tbiParcela", "tbiComplemento", "tbiEmpresa"}},
    };
    auto f = abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.botao);
        f->btnInserirClick(f->btnInserir);
        ASSERT_TRUE(f->MenuNovoRegistroVisivel());
        auto* b = f->findChild<QPushButton*>(QString::fromLatin1(c.botao));
        ASSERT_NE(b, nullptr);
        b->click();
        EXPECT_FALSE(f->MenuNovoRegistroVisivel());
        EXPECT_EQ(f->TituloEspecie().toStdString(), c.titulo);
        EXPECT_EQ(f->lblFrmPadraoTitulo->text().toStdString(), "Registros");
        EXPECT_EQ(f->PaginaItensVisivel(), c.itens);
        EXPECT_EQ(nomePagina(*f), "tbiEmpresa");
        escolherEmpresa(*f, clienteMaria);
        std::vector<std::string> andadas;
        for (std::size_t i = 0; i < c.paginas.size(); ++i) {
            f->lblLateralAvancarClick();
            andadas.push_back(nomePagina(*f));
        }
        EXPECT_EQ(andadas, c.paginas);
        // Without items the value is typed on the complement.
        EXPECT_EQ(f->Controles().tbiComplemento->findChild<QLineEdit*>(QStringLiteral("edtValor"))->isEnabled(), !c.itens);
        f->btnCancelarClick(nullptr);
        EXPECT_TRUE(f->TituloEspecie().isEmpty());
    }
    textos();
}

// A loss is entered on the items page alone, with the own company chosen.
TEST_F(RegistroCompletoTest, PerdaVaiDiretoAosItensComAEmpresaPropria) {
    auto f = abrir();
    f->EmpresaPadrao = static_cast<std::int32_t>(clienteMaria);
    f->btnInserirClick(f->btnInserir);
    f->findChild<QPushButton*>(QStringLiteral("rtgNovaPerda"))->click();
    EXPECT_EQ(f->TituloEspecie().toStdString(), "- Perda de Produto");
    EXPECT_EQ(nomePagina(*f), "tbiProduto");
    EXPECT_TRUE(f->getisPerdaProduto());
    EXPECT_FALSE(f->Controles().rtgLateralAvancar->isVisible());
    EXPECT_EQ(f->RegistroComplemento().RetornoDescricao(), "Perda de Produto");
    ASSERT_TRUE(f->Empresa().Atual().has_value());
    EXPECT_EQ(f->Empresa().Atual()->referencia, clienteMaria);
    f->btnCancelarClick(nullptr);
    textos();

    // Without the own company a loss is not saved with no party.
    f->EmpresaPadrao = 0;
    f->btnInserirClick(f->btnInserir);
    f->findChild<QPushButton*>(QStringLiteral("rtgNovaPerda"))->click();
    ASSERT_FALSE(f->Empresa().Atual().has_value());
    f->btnGravarClick(f->btnGravar);
    EXPECT_EQ(textos(), std::vector<std::string>{"Empresa própria não definida em Minha Empresa. A perda de produto "
                                                 "não pode ser gravada sem ela."});
    EXPECT_TRUE(f->rtgEdicao->isVisible());
    f->btnCancelarClick(nullptr);
}

// The in-program sale: three products to a registered customer in two
// installments, saved, found again in the list, altered.
TEST_F(RegistroCompletoTest, VendaDeTresProdutosEmDuasParcelas) {
    auto f = abrir();
    f->btnInserirClick(f->btnInserir);
    f->findChild<QPushButton*>(QStringLiteral("rtgNovaVenda"))->click();
    escolherEmpresa(*f, clienteMaria);
    f->lblLateralAvancarClick();
    ASSERT_EQ(nomePagina(*f), "tbiProduto");
    esperar(300); // the product cache refresh
    adicionar(*f, produtos[0], "2");
    adicionar(*f, produtos[1], "1");
    adicionar(*f, produtos[2], "1");
    EXPECT_EQ(f->RegistroProduto().ValorTotalProdutos(), m("67.64"));
    EXPECT_EQ(textos(), std::vector<std::string>{});
    f->lblLateralAvancarClick();
    ASSERT_EQ(nomePagina(*f), "tbiParcela");
    f->RegistroParcela().SetNumeroParcelas("2");
    f->RegistroParcela().btnReparcelarClick();
    ASSERT_EQ(f->RegistroParcela().Linhas().size(), 2u);
    EXPECT_EQ(f->RegistroParcela().Linhas()[0].v.ValorTotal, m("33.82"));
    EXPECT_EQ(f->RegistroParcela().Linhas()[1].v.ValorTotal, m("33.82"));
    f->lblLateralAvancarClick();
    ASSERT_EQ(nomePagina(*f), "tbiComplemento");
    EXPECT_EQ(f->TotalExibido(), m("67.64"));
    EXPECT_EQ(f->Controles().Label8->text().toStdString(), "67,64");

    responder(DialogResult::Yes);
    f->btnGravarClick(f->btnGravar);
    EXPECT_FALSE(f->rtgEdicao->isVisible());
    const auto lidas = pedir("GET", "Registro/excluido=false&empresa_Ref=" + std::to_string(clienteMaria) + "&");
    ASSERT_TRUE(lidas.is_array()) << lidas.dump();
    ASSERT_EQ(lidas.size(), 2u);
    textos();

    // Found again: the list holds both installment rows; alter the first.
    Dataset* t = f->TabelaPrincipal();
    ASSERT_NE(t, nullptr);
    EXPECT_GE(t->recordCount(), 2);
    selecionar(*f, 0);
    f->btnAlterarClick(f->btnAlterar);
    ASSERT_TRUE(f->rtgEdicao->isVisible());
    EXPECT_EQ(f->RegistroProduto().ValorTotalProdutos(), m("67.64"));
    EXPECT_EQ(f->TotalExibido(), m("67.64"));
    EXPECT_EQ(f->TituloEspecie().toStdString(), "- Venda");
    ASSERT_TRUE(f->Empresa().Atual().has_value());
    EXPECT_EQ(f->Empresa().Atual()->referencia, clienteMaria);
    desenhar(f.get(), "registro-alterar-empresa");
}

} // namespace
} // namespace qv::test

namespace qv::test {
namespace {

class RegrasRegistroTelaTest : public RegistroCompletoTest {
protected:
    // A record straight into the stand-in: its installment rows (each a set
    // of members over a plain sale row) and one line.
    std::int64_t gravar(std::vector<nlohmann::json> mudancas) {
        nlohmann::json linhas = nlohmann::json::array();
        int n = 1;
        for (auto& m : mudancas) {
            nlohmann::json r = {{"referencia", 0},      {"tipoRegistro", "C"},   {"modeloRegistro", "IT"},
                                {"executado", "Não"},   {"valor", 50},           {"valorTotal", 50},
                                {"numeroParcela", n++}, {"empresa_Ref", clienteMaria}, {"descricao", "Venda balcão"},
                                {"baseDadosCliente", ana.refCliente}};
            if (m.is_object())
                r.update(m);
            linhas.push_back(r);
        }
        nlohmann::json corpo = {
            {"listaClassregistro", {{"ownsObjects", true}, {"listHelper", linhas}}},
            {"listaClassregistroItem",
             {{"ownsObjects", true},
              {"listHelper", {{{"produto_Ref", produtos[0]}, {"quantidade", 1}, {"valorUnitario", 25.9},
                               {"valorTotal", 25.9}}}}}},
            {"referencia", 0}, {"baseDadosCliente", ana.refCliente}, {"referenciaLogin", ana.referenciaLogin}};
        const auto j = pedir("PUT", "RegistroCompleto", corpo.dump());
        return j.is_object() ? j.value("referencia", std::int64_t{0}) : 0;
    }
    // The list on the rows of that record, the one of installment `parcela` current.
    void mostrar(TfrmRegistroCompleto& f, std::int64_t grupo, int parcela) {
        f.FiltroAtual = "parcela_Ref=" + std::to_string(grupo) + "&";
        f.btnBuscarNovoClick(nullptr);
        f.FiltroAtual.clear();
        Dataset* t = f.TabelaPrincipal();
        int i = 0;
        for (t->first(); !t->eof(); t->next(), ++i)
            if (t->fieldByName("NumeroParcela").asInteger() == parcela)
                return selecionar(f, i);
        ADD_FAILURE() << "parcela " << parcela << " do registro " << grupo;
    }
};

// Every alter and delete refusal on a row seeded with its reason.
TEST_F(RegrasRegistroTelaTest, RecusasDeAlteracaoEExclusao) {
    struct Caso {
        const char* nome;
        std::vector<nlohmann::json> parcelas;
        int parcela; // the row chosen in the list
        const char* alteracao;
        const char* exclusao; // after the question; empty: refused before it (alteration rules)
    };
    const Caso casos[] = {
        {"integrado", {{{"integracao_Ref", 9}}}, 1,
         "Registro Integrado a plataforma externa não pode ser alterado ou excluído.", ""},
        {"boleto gerado", {{{"boletoGerado", "Sim"}}}, 1,
         "Registro com boleto gerado não pode ser alterado ou excluído.", ""},
        {"fechamento", {{{"origem", "TRANSFERENCIA"}}}, 1, "Registro de Transferencia não pode ser alterado ou excluído.",
         ""},
        {"parcela executada", {{}, {{"executado", "Sim"}}}, 1,
         "Para alterar/visualizar registro não as podem haver parcelas executadas. Recupere todas as parcelas para "
         "alterar o registro.",
         "Registro executados não podem ser excluídos! \rPara excluir, recupere o pagamento e em seguida efetue a "
         "exclusão."},
        {"executado", {{{"executado", "Sim"}}}, 1, "Registro Executado. Não pode ser alterado ou visualizado.",
         "Registro não pode ser excluído, pois o mesmo esta executado."},
        {"nf vinculada", {{{"notaFiscal_Ref", 7}, {"notaFiscal_Status", "Emitida"}}}, 1,
         "Registro com NF vinculada. Não pode ser alterado ou visualizado.",
         "Registro não pode ser excluído, pois existe uma NF emitida vinculada a ele."},
        {"zerado", {{{"valor", 0}, {"valorTotal", 0}}}, 1, "Registro com Valor Zerado. Não pode ser alterado ou visualizado.",
         "Registro não pode ser excluído, pois o mesmo esta zerado."},
    };
    auto f = abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::int64_t grupo = gravar(c.parcelas);
        ASSERT_GT(grupo, 0);
        mostrar(*f, grupo, c.parcela);
        textos();
        f->btnAlterarClick(f->btnAlterar);
        EXPECT_FALSE(f->rtgEdicao->isVisible());
        EXPECT_EQ(textos(), std::vector<std::string>{c.alteracao});
        responder(DialogResult::Yes);
        f->btnExcluirClick(f->btnExcluir);
        if (std::string(c.exclusao).empty())
            EXPECT_EQ(textos(), std::vector<std::string>{c.alteracao});
        else
            EXPECT_EQ(textos(), (std::vector<std::string>{"Deseja realmente excluir este registro ?", c.exclusao}));
        // Still there.
        EXPECT_TRUE(pedir("GET", "Registro/excluido=false&id=" + std::to_string(grupo) + "&").is_array());
    }
    // A live boleto keeps the record; one whose cancellation went out does not.
    const std::int64_t comBoleto = gravar({{}});
    inserir("Boleto", {{"registro_Ref", comBoleto}, {"numeroRemessa_Cobranca", 3}, {"numeroRemessa_Cancelamento", 0}});
    mostrar(*f, comBoleto, 1);
    textos();
    responder(DialogResult::Yes);
    f->btnExcluirClick(f->btnExcluir);
    EXPECT_EQ(textos(), (std::vector<std::string>{"Deseja realmente excluir este registro ?",
                                                  "Registro não pode ser excluído, pois o mesmo possui boleto vinculado."}));
    const std::int64_t cancelado = gravar({{}, {}});
    inserir("Boleto", {{"registro_Ref", cancelado}, {"numeroRemessa_Cobranca", 3}, {"numeroRemessa_Cancelamento", 4}});
    mostrar(*f, cancelado, 2);
    textos();
    responder(DialogResult::Yes);
    f->btnExcluirClick(f->btnExcluir);
    // The notice for a later installment, then the whole record goes.
    EXPECT_EQ(textos(), (std::vector<std::string>{"Todas as parcelas do registro serão apagadas.",
                                                  "Deseja realmente excluir este registro ?"}));
    EXPECT_EQ(pedir("GET", "Registro/excluido=false&parcela_Ref=" + std::to_string(cancelado) + "&"), "Sem registros!");
}

// With rows checked in the list, the commands are refused.
TEST_F(RegrasRegistroTelaTest, ComLinhasMarcadasOsComandosSaoRecusados) {
    auto f = abrir();
    f->ListaRegistrosSelecionados = {"1", "2"};
    const std::string msg = "Função Inativa!\rSó é possível utilizar a função quando não tiver vários registros "
                            "selecionados.\rSeleção de Registros apenas para Execução de Multiplos Pagamentos ou "
                            "Fechamento de Conta";
    f->btnInserirClick(f->btnInserir);
    f->btnAlterarClick(f->btnAlterar);
    f->btnVisualizaClick(f->btnVisualizar);
    f->btnExcluirClick(f->btnExcluir);
    EXPECT_EQ(textos(), (std::vector<std::string>{msg, msg, msg, msg}));
    EXPECT_FALSE(f->rtgEdicao->isVisible());
}

// The saved body carries the record's discount and freight spread over the
// lines as in the worked example, and the credit limit is checked.
TEST_F(RegrasRegistroTelaTest, CorpoDaVendaRateadoELimiteDeCredito) {
    const std::int64_t a = inserir("Produto", {{"descricao", "Produto A"}, {"venda", 100}, {"unidade", "UN"}, {"status", "Ativo"}});
    const std::int64_t b = inserir("Produto", {{"descricao", "Produto B"}, {"venda", 25}, {"unidade", "UN"}, {"status", "Ativo"}});
    auto f = abrir();
    f->btnInserirClick(f->btnInserir);
    f->findChild<QPushButton*>(QStringLiteral("rtgNovaVenda"))->click();
    escolherEmpresa(*f, clienteMaria);
    f->lblLateralAvancarClick();
    esperar(300);
    adicionar(*f, a, "1");
    adicionar(*f, b, "2");
    f->lblLateralAvancarClick(); // installments
    f->lblLateralAvancarClick(); // complement
    f->RegistroComplemento().edtDinheiroExit(PainelComplemento::Desconto, "15,00");
    f->RegistroComplemento().edtDinheiroExit(PainelComplemento::Frete, "10,00");
    EXPECT_EQ(f->TotalExibido(), m("145.00"));
    ASSERT_EQ(f->RegistroParcela().Linhas().size(), 1u);
    textos();
    transporte->limpar();
    responder(DialogResult::Yes); // freight without a carrier
    responder(DialogResult::Yes); // save
    f->btnGravarClick(f->btnGravar);
    EXPECT_FALSE(f->rtgEdicao->isVisible());
    nlohmann::json corpo;
    for (const auto& e : transporte->enviadas())
        if (e.metodo == "PUT" && e.caminho.find("RegistroCompleto") != std::string::npos)
            corpo = nlohmann::json::parse(e.corpo);
    ASSERT_TRUE(corpo.is_object());
    const auto& itens = corpo["listaClassregistroItem"]["listHelper"];
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_DOUBLE_EQ(itens[0]["desconto"].get<double>(), 10.35);
    EXPECT_DOUBLE_EQ(itens[0]["valorTotal"].get<double>(), 89.65);
    EXPECT_DOUBLE_EQ(itens[0]["rateio_Frete"].get<double>(), 6.87);
    EXPECT_DOUBLE_EQ(itens[1]["desconto"].get<double>(), 4.65);
    EXPECT_DOUBLE_EQ(itens[1]["valorTotal"].get<double>(), 45.35);
    EXPECT_DOUBLE_EQ(itens[1]["rateio_Frete"].get<double>(), 3.13);
    const auto& parcelas = corpo["listaClassregistro"]["listHelper"];
    ASSERT_EQ(parcelas.size(), 1u);
    EXPECT_DOUBLE_EQ(parcelas[0]["valorTotal"].get<double>(), 145.0);
    EXPECT_EQ(parcelas[0]["empresa_Ref"].get<std::int64_t>(), clienteMaria);
    textos();

    // João has a limit of 1,000.00 and owes 900.00: a sale of 125.00 goes over it.
    gravar({{{"empresa_Ref", clienteLimite}, {"valor", 900}, {"valorTotal", 900}}});
    f->btnInserirClick(f->btnInserir);
    f->findChild<QPushButton*>(QStringLiteral("rtgNovaVenda"))->click();
    escolherEmpresa(*f, clienteLimite);
    f->lblLateralAvancarClick();
    adicionar(*f, a, "1");
    adicionar(*f, b, "1");
    f->lblLateralAvancarClick();
    f->lblLateralAvancarClick();
    textos();
    f->btnGravarClick(f->btnGravar);
    EXPECT_TRUE(f->rtgEdicao->isVisible());
    EXPECT_EQ(textos(), std::vector<std::string>{
                            "Valor da venda maior que o crédito disponível do Cliente. Crédito disponível: 100,00"});
    f->btnCancelarClick(nullptr);

    // An inactive company cannot be passed while editing.
    f->btnInserirClick(f->btnInserir);
    f->findChild<QPushButton*>(QStringLiteral("rtgNovaContaReceber"))->click();
    escolherEmpresa(*f, clienteInativo);
    textos();
    f->lblLateralAvancarClick();
    EXPECT_EQ(nomePagina(*f), "tbiEmpresa");
    EXPECT_EQ(textos(), std::vector<std::string>{"Empresa Inativa!\rSomente empresas ativas podem ser utilizadas."});
    f->btnCancelarClick(nullptr);
}

} // namespace
} // namespace qv::test

#include "records/editors/TfrmOrcamentoCompleto.h"
#include "tests/support/ValoresTeste.h"

namespace qv::test {
namespace {

// A budget carried into a sale at its quoted price; once the sale is saved
// the budget reads executed and is not imported again.
TEST_F(RegrasRegistroTelaTest, OrcamentoImportadoViraVendaEFicaExecutado) {
    auto lista = [](nlohmann::json itens) { return nlohmann::json{{"ownsObjects", true}, {"listHelper", itens}}; };
    auto parcela = [&](int n, double valor, double desconto, double total) {
        return nlohmann::json{{"referencia", 0},        {"numeroParcela", n},       {"valor", valor},
                              {"desconto", desconto},   {"valorTotal", total},      {"valorOriginal", 70},
                              {"tipoOrcamento", "C"},   {"modeloOrcamento", "IT"},  {"executado", "Não"},
                              {"empresa_Ref", clienteMaria}, {"tipoDocumento_Ref", dinheiro},
                              {"tipoDocumento_Desc", "Dinheiro"}, {"baseDadosCliente", ana.refCliente}};
    };
    nlohmann::json corpo = {
        {"listaClassOrcamento", lista({parcela(1, 37.74, 2.74, 35), parcela(2, 37.73, 2.73, 35)})},
        {"listaClassOrcamentoItem",
         lista({{{"produto_Ref", produtos[0]}, {"quantidade", 2}, {"valorUnitario", 25.9}, {"descontoItem", 1.8},
                 {"valorTotal", 50}},
                {{"produto_Ref", produtos[1]}, {"quantidade", 3}, {"valorUnitario", 8.49}, {"valorTotal", 25.47}}})},
        {"referencia", 0}, {"baseDadosCliente", ana.refCliente}, {"referenciaLogin", ana.referenciaLogin}};
    const std::int64_t orcamento = pedir("PUT", "OrcamentoCompleto", corpo.dump()).value("referencia", std::int64_t{0});
    ASSERT_GT(orcamento, 0);

    auto f = abrir();
    // The lookup: the user picks the budget's row and confirms.
    servicos->aoExecutarModal = [](QWidget* janela) {
        auto* lookup = qobject_cast<TfrmOrcamentoCompleto*>(janela);
        ASSERT_NE(lookup, nullptr);
        lookup->lvwListagem->setItemIndex(0);
        lookup->TabelaPrincipal()->first();
        lookup->btnOkClick(lookup->btnOk);
    };
    f->btnInserirClick(f->btnInserir);
    esperar(300);
    f->findChild<QPushButton*>(QStringLiteral("rtgImportarOrcamento"))->click();
    EXPECT_EQ(textos(), std::vector<std::string>{});
    EXPECT_EQ(f->TituloEspecie().toStdString(), "- Venda");
    EXPECT_EQ(f->FOrcamentoRef, orcamento);
    EXPECT_EQ(f->RegistroComplemento().RetornoDescricao(), "Importação de Orçamento");
    EXPECT_EQ(f->RegistroProduto().ValorTotalProdutos(), m("75.47"));
    EXPECT_EQ(f->TotalExibido(), m("70.00"));
    ASSERT_EQ(f->RegistroParcela().Linhas().size(), 2u);
    EXPECT_EQ(f->RegistroParcela().Linhas()[0].v.ValorTotal + f->RegistroParcela().Linhas()[1].v.ValorTotal, m("70.00"));
    ASSERT_TRUE(f->Empresa().Atual().has_value());
    EXPECT_EQ(f->Empresa().Atual()->referencia, clienteMaria);

    responder(DialogResult::Yes);
    f->btnGravarClick(f->btnGravar);
    EXPECT_FALSE(f->rtgEdicao->isVisible());
    EXPECT_EQ(textos(), std::vector<std::string>{"Deseja realmente incluir um novo registro ?"});
    for (const auto& r : pedir("GET", "Orcamento/excluido=false&parcela_ref=" + std::to_string(orcamento) + "&"))
        EXPECT_EQ(r.value("executado", ""), "Sim");
    const auto vendas = pedir("GET", "Registro/excluido=false&empresa_Ref=" + std::to_string(clienteMaria) + "&");
    ASSERT_TRUE(vendas.is_array());
    ASSERT_EQ(vendas.size(), 2u);
    EXPECT_DOUBLE_EQ(vendas[0].value("valorTotal", 0.0) + vendas[1].value("valorTotal", 0.0), 70.0);

    // The same budget again: refused, and the insertion is cancelled.
    f->btnInserirClick(f->btnInserir);
    f->ViewOrcamento()->btnBuscarNovoClick(nullptr);
    f->findChild<QPushButton*>(QStringLiteral("rtgImportarOrcamento"))->click();
    EXPECT_EQ(textos(), std::vector<std::string>{"Orçamento " + std::to_string(orcamento) +
                                                 " já executado. Ele não pode ser importado novamente."});
    EXPECT_FALSE(f->rtgEdicao->isVisible());
}

// A recipe run from the list becomes an outgoing transfer to the own
// company: the product made enters stock, the ingredients leave it, and the
// costs are written only after the record is stored.
TEST_F(RegistroCompletoTest, UmaReceitaExecutadaViraTransferenciaDeSaida) {
    auto f = abrir();
    f->EmpresaPadrao = static_cast<std::int32_t>(clienteMaria);
    int custos = 0;
    DefinirDialogoReceita([&](QWidget*) -> std::optional<ExecucaoEstoque> {
        ExecucaoEstoque e;
        e.TemProdutoPrincipal = true;
        e.Linhas = {{static_cast<std::int32_t>(produtos[0]), "", -m("16"), "L1", {}},
                    {static_cast<std::int32_t>(produtos[1]), "", m("1.5"), {}, {}}};
        e.Descricao = "Executar Receita Bolo";
        e.Obs = "forno 2";
        e.DepoisGravar = [&] { ++custos; };
        return e;
    });
    f->Acoes().btnExecutarReceitaClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"Receita executada com sucesso!"});
    EXPECT_EQ(custos, 1);
    EXPECT_FALSE(f->rtgEdicao->isVisible());
    const auto registros = pedir("GET", "Registro/excluido=false&empresa_Ref=" + std::to_string(clienteMaria) + "&");
    ASSERT_TRUE(registros.is_array());
    ASSERT_EQ(registros.size(), 1u);
    EXPECT_EQ(registros[0].value("tipoRegistro", ""), "C");
    EXPECT_EQ(registros[0].value("modeloRegistro", ""), "TR");
    const auto itens = pedir("GET", "RegistroItem/excluido=false&codregistro=" +
                                        std::to_string(registros[0].value("referencia", 0)) + "&");
    ASSERT_TRUE(itens.is_array());
    ASSERT_EQ(itens.size(), 2u);
    EXPECT_DOUBLE_EQ(itens[0].value("quantidade", 0.0), -16);
    EXPECT_EQ(itens[0].value("serie", ""), "L1");
    EXPECT_DOUBLE_EQ(itens[1].value("quantidade", 0.0), 1.5);

    // Nothing made: no record, the error, and no cost written.
    DefinirDialogoDesmembramento([&](QWidget*) -> std::optional<ExecucaoEstoque> {
        ExecucaoEstoque e;
        e.DepoisGravar = [&] { ++custos; };
        return e;
    });
    f->Acoes().btnExecutarDesmembramentoClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"Erro ao executar o Desmembramento!"});
    EXPECT_EQ(custos, 1);

    // Without the own company's party the dialog is not even opened.
    f->EmpresaPadrao = 0;
    int aberturas = 0;
    DefinirDialogoReceita([&](QWidget*) -> std::optional<ExecucaoEstoque> {
        ++aberturas;
        return std::nullopt;
    });
    f->Acoes().btnExecutarReceitaClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"Empresa Padrão não informada em Minha Empresa.\rInforme-a para "
                                                 "executar receitas e desmembramentos."});
    EXPECT_EQ(aberturas, 0);
    DefinirDialogoReceita({});
    DefinirDialogoDesmembramento({});
}

} // namespace
} // namespace qv::test
