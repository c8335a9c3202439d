#include "app/TBindSource.h"
#include "app/TfrmPrincipal.h"
#include "operations/screens/OperacoesDesktop.h"
#include "registrations/CadastrosDesktop.h"
#include "registrations/TfrmConfiguracao.h"
#include "app/TListView.h"
#include "operations/screens/TFrmFechamentoCartao.h"
#include "operations/screens/TfrmCadastrarComanda.h"
#include "operations/screens/TfrmCheque.h"
#include "operations/screens/TfrmComanda.h"
#include "operations/screens/TfrmDesmembramento.h"
#include "operations/screens/TfrmExecutarDesmembramento.h"
#include "operations/screens/TfrmExecutarReceita.h"
#include "operations/screens/TfrmReceita.h"
#include "platform/dataset/Dataset.h"
#include "records/editors/AcoesRegistro.h"
#include "records/editors/ExecucaoEstoque.h"
#include "records/editors/TfrmRegistroCompleto.h"
#include "data/connection/TDmPrincipal.h"
#include "records/panels/ConsultaProduto.h"
#include "records/screens/TfrmRegistroProdutoConsulta.h"
#include "tests/operations/screens/BalcaoTeste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>

namespace qv::test {
namespace {

using Json = nlohmann::json;

std::string txt(const QLabel* l) { return l->text().toStdString(); }

class OperacoesTelasTest : public BalcaoTeste {
protected:
    template <class T> std::unique_ptr<T> abrir() {
        std::unique_ptr<T> f(CriarFormulario<T>(nullptr, ModoCriacao::Create));
        f->resize(1000, 700);
        return f;
    }
    std::int64_t produto(const char* descricao, double custo, double venda) {
        return semear("produto", {{"descricao", descricao}, {"custo", custo}, {"venda", venda}, {"status", "Ativo"}});
    }
};

// A new definition line for `produto` with its share typed in.
void linha(TfrmCadastroItens& f, std::int64_t produto, const char* quantidade) {
    f.edtItemProduto_Ref->setText(QString::number(produto));
    ASSERT_TRUE(f.PesquisarProdutoItem(false));
    f.edtItemQuantidade->setText(QString::fromUtf8(quantidade));
    f.cmdPadrao()->ConfirmarEdicao(f.edtItemQuantidade);
}

TEST_F(OperacoesTelasTest, ADismemberingIsSavedOnlyWhenItsSharesRoundToAHundred) {
    const auto boi = produto("Boi", 5, 9), picanha = produto("Picanha", 2, 8), alcatra = produto("Alcatra", 1, 5);
    auto f = abrir<TfrmDesmembramento>();
    f->btnBuscarNovoClick(nullptr);
    f->btnInserirClick(f->btnInserir);
    digitar(*f, f->edtDescricao, "Boi inteiro");
    digitar(*f, f->edtProduto_Ref, std::to_string(boi).c_str());
    EXPECT_EQ(f->edtProduto_Desc->text().toStdString(), "Boi");
    linha(*f, picanha, "50");
    linha(*f, alcatra, "49,99");
    EXPECT_EQ(txt(f->lblTotal), "99,99");
    f->btnGravarClick(f->btnGravar);
    EXPECT_EQ(textos(), std::vector<std::string>{"A soma dos percentuais dos produtos dever ser igual a 100!\r"
                                                 "A soma atual é 99,99\rA gravação será abortada!"});
    // The same product again edits its line instead of adding one.
    linha(*f, alcatra, "50,004");
    EXPECT_EQ(f->Itens().recordCount(), 2);
    EXPECT_EQ(txt(f->lblTotal), "100,00");
    desenhar(f.get(), "counter-desmembramento");
    responder(DialogResult::Yes);
    f->btnGravarClick(f->btnGravar);
    EXPECT_EQ(textos(), std::vector<std::string>{"Deseja realmente incluir um novo registro ?"});
    EXPECT_FALSE(f->rtgEdicao->isVisible());
    const Json definicoes = pedir("GET", "Desmembramento/excluido=false&");
    ASSERT_EQ(definicoes.size(), 1u);
    const Json linhas = pedir("GET", "DesmembramentoItem/excluido=false&coddesmembramento=" +
                                         std::to_string(definicoes[0]["referencia"].get<std::int64_t>()));
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_DOUBLE_EQ(linhas[1]["percentual"].get<double>(), 50.004);
}

TEST_F(OperacoesTelasTest, ARecipeNeedsItsYieldAndEveryIngredientsQuantity) {
    const auto pao = produto("Pão", 0, 1), farinha = produto("Farinha", 4, 6);
    auto f = abrir<TfrmReceita>();
    f->btnBuscarNovoClick(nullptr);
    f->btnInserirClick(f->btnInserir);
    digitar(*f, f->edtDescricao, "Pão francês");
    digitar(*f, f->edtProduto_Ref, std::to_string(pao).c_str());
    EXPECT_EQ(f->edtVenda->text().toStdString(), "1,00");
    f->edtItemProduto_Ref->setText(QString::number(farinha));
    ASSERT_TRUE(f->PesquisarProdutoItem(false));
    f->btnGravarClick(f->btnGravar);
    EXPECT_EQ(textos(), std::vector<std::string>{"Preencha o rendimento antes de gravar a receita."});
    digitar(*f, f->edtRendimento, "8");
    f->btnGravarClick(f->btnGravar);
    EXPECT_EQ(textos(), std::vector<std::string>{"Preencha as quantidade de cada produto antes de gravar a receita."});
    f->edtItemQuantidade->setText(QStringLiteral("0,5"));
    f->cmdPadrao()->ConfirmarEdicao(f->edtItemQuantidade);
    desenhar(f.get(), "counter-receita");
    responder(DialogResult::Yes);
    f->btnGravarClick(f->btnGravar);
    EXPECT_EQ(textos(), std::vector<std::string>{"Deseja realmente incluir um novo registro ?"});
    const Json receitas = pedir("GET", "Receita/excluido=false&");
    ASSERT_EQ(receitas.size(), 1u);
    EXPECT_DOUBLE_EQ(receitas[0]["rendimento"].get<double>(), 8);
    const Json linhas = pedir("GET", "ReceitaItem/excluido=false&codreceita=" +
                                         std::to_string(receitas[0]["referencia"].get<std::int64_t>()));
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_DOUBLE_EQ(linhas[0]["quantidade"].get<double>(), 0.5);
}

TEST_F(OperacoesTelasTest, ARecipeRunAtTwoBatchesDoublesEverythingButTheMargin) {
    const auto bolo = produto("Bolo", 1, 10), farinha = produto("Farinha", 4, 6), ovos = produto("Ovos", 1.5, 2);
    const Json r = pedir("PUT", "ReceitaCompleto",
                         Json{{"listaClassReceita", lista({{{"descricao", "Bolo"}, {"produto_Ref", bolo},
                                                            {"rendimento", 8}, {"status", "Ativo"}}})},
                              {"listaClassReceitaItem", lista({{{"produto_Ref", farinha}, {"quantidade", 0.5}},
                                                               {{"produto_Ref", ovos}, {"quantidade", 2}}})},
                              {"baseDadosCliente", ana.refCliente}}
                             .dump());
    ASSERT_TRUE(r.is_object());
    std::unique_ptr<TfrmExecutarReceita> f(
        CriarFormulario<TfrmExecutarReceita>(nullptr, ModoCriacao::CreateSemLinkDireto));
    f->edtDefinicao_Ref->setText(QString::number(r["referencia"].get<std::int64_t>()));
    f->CarregarDefinicao(false);
    EXPECT_EQ(f->edtDefinicao_Desc->text().toStdString(), "Bolo");
    EXPECT_EQ(f->edtProdutoP_Quant->text().toStdString(), "1");
    EXPECT_EQ(txt(f->lblTotalCusto), "5,00");
    EXPECT_EQ(txt(f->lblTotalVenda), "80,00");
    EXPECT_EQ(txt(f->lblRentabilidade), "75,00 (93,75%)");
    f->edtProdutoP_Quant->setText(QStringLiteral("2"));
    f->btnRecalcularClick();
    EXPECT_EQ(f->edtRendimento->text().toStdString(), "16");
    EXPECT_EQ(txt(f->lblTotalCusto), "10,00");
    EXPECT_EQ(txt(f->lblTotalVenda), "160,00");
    EXPECT_EQ(txt(f->lblRentabilidade), "150,00 (93,75%)");
    EXPECT_EQ(f->memItem().recordCount(), 2);
    desenhar(f.get(), "counter-executar-receita");

    EXPECT_FALSE(f->Resultado().has_value()); // not confirmed yet
    f->btnGravarClick();
    auto e = f->Resultado();
    ASSERT_TRUE(e.has_value());
    ASSERT_EQ(e->Linhas.size(), 3u);
    EXPECT_EQ(e->Linhas[0].Produto_Ref, bolo);
    EXPECT_EQ(e->Linhas[0].Quantidade, -Currency::fromUnits(16)); // the yield enters stock
    EXPECT_EQ(e->Linhas[2].Quantidade, Currency::fromUnits(4));   // the ingredients leave it
    EXPECT_EQ(e->Descricao, "Executar Receita Bolo");
    // The cost moves only when the record list runs this after its save.
    ASSERT_TRUE(e->DepoisGravar);
    EXPECT_DOUBLE_EQ(pedir("GET", "Produto/excluido=false&id=" + std::to_string(bolo))[0]["custo"].get<double>(), 1);
    e->DepoisGravar();
    EXPECT_DOUBLE_EQ(pedir("GET", "Produto/excluido=false&id=" + std::to_string(bolo))[0]["custo"].get<double>(),
                     0.63);
}

TEST_F(OperacoesTelasTest, ADismemberingRunSplitsQuantityLessDiscardAndTheParentsCost) {
    const auto boi = produto("Boi", 5, 9), picanha = produto("Picanha", 2, 8), alcatra = produto("Alcatra", 1, 5);
    const Json d = pedir("PUT", "DesmembramentoCompleto",
                         Json{{"listaClassDesmembramento", lista({{{"descricao", "Boi"}, {"produto_Ref", boi}}})},
                              {"listaClassDesmembramentoItem",
                               lista({{{"produto_Ref", picanha}, {"percentual", 60}},
                                      {{"produto_Ref", alcatra}, {"percentual", 40}}})},
                              {"baseDadosCliente", ana.refCliente}}
                             .dump());
    std::unique_ptr<TfrmExecutarDesmembramento> f(
        CriarFormulario<TfrmExecutarDesmembramento>(nullptr, ModoCriacao::CreateSemLinkDireto));
    f->edtProdutoP_Quant->setText(QStringLiteral("3"));
    f->edtDefinicao_Ref->setText(QString::number(d["referencia"].get<std::int64_t>()));
    f->CarregarDefinicao(false);
    EXPECT_EQ(f->edtProdutoP_Quant->text().toStdString(), "0"); // loading starts the quantities over
    f->btnGravarClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"Quantidade do produto deve ser preenchida"});
    f->edtProdutoP_Quant->setText(QStringLiteral("10"));
    f->edtDescarte->setText(QStringLiteral("1"));
    f->btnRecalcularClick();
    ASSERT_EQ(f->Modelo().Linhas.size(), 2u);
    EXPECT_EQ(f->Modelo().Linhas[0].quantidade, *Currency::parsePoint("5.4"));
    EXPECT_EQ(f->Modelo().Linhas[1].quantidade, *Currency::parsePoint("3.6"));
    EXPECT_EQ(f->Modelo().Linhas[0].CustoTotal, Currency::fromUnits(30));
    EXPECT_EQ(f->Modelo().Linhas[1].CustoTotal, Currency::fromUnits(20));
    EXPECT_EQ(txt(f->lblTotalCusto), "50,00");
    desenhar(f.get(), "counter-executar-desmembramento");
    f->btnGravarClick();
    auto e = f->Resultado();
    ASSERT_TRUE(e.has_value());
    ASSERT_EQ(e->Linhas.size(), 3u);
    EXPECT_EQ(e->Linhas[0].Quantidade, Currency::fromUnits(10)); // the parent leaves with the discard
    EXPECT_EQ(e->Linhas[1].Quantidade, -*Currency::parsePoint("5.4"));
    e->DepoisGravar();
    const Json p = pedir("GET", "Produto/excluido=false&id=" + std::to_string(picanha));
    EXPECT_DOUBLE_EQ(p[0]["custo"].get<double>(), 5.5556);
}

// From the record list, through the dialogs as the menu wires them: a recipe
// of yield 5 with ingredients of 2 and 3 units, and a dismembering of 10
// units into 40 % and 60 %, each stored as an outgoing transfer whose lines
// carry no value; the costs move once the record is stored.
TEST_F(OperacoesTelasTest, RecipeAndDismemberingRunFromTheRecordListBecomeTransfers) {
    principal->AbrirBaseLocal();
    const auto loja = semear("empresa", {{"razaoSocial", "Padaria Central"}, {"status", "Ativo"}});
    const auto bolo = produto("Bolo", 0, 10), farinha = produto("Farinha", 4, 6), ovos = produto("Ovos", 1.5, 2);
    const auto boi = produto("Boi", 5, 9), picanha = produto("Picanha", 2, 8), alcatra = produto("Alcatra", 1, 5);
    const Json r = pedir("PUT", "ReceitaCompleto",
                         Json{{"listaClassReceita", lista({{{"descricao", "Bolo"}, {"produto_Ref", bolo},
                                                            {"rendimento", 5}, {"status", "Ativo"}}})},
                              {"listaClassReceitaItem", lista({{{"produto_Ref", farinha}, {"quantidade", 2}},
                                                               {{"produto_Ref", ovos}, {"quantidade", 3}}})},
                              {"baseDadosCliente", ana.refCliente}}
                             .dump());
    const Json d = pedir("PUT", "DesmembramentoCompleto",
                         Json{{"listaClassDesmembramento", lista({{{"descricao", "Boi"}, {"produto_Ref", boi}}})},
                              {"listaClassDesmembramentoItem",
                               lista({{{"produto_Ref", picanha}, {"percentual", 40}},
                                      {{"produto_Ref", alcatra}, {"percentual", 60}}})},
                              {"baseDadosCliente", ana.refCliente}}
                             .dump());
    ASSERT_TRUE(r.is_object() && d.is_object());
    TfrmPrincipal janela("QV");
    RegistrarOperacoes(janela, "QV");
    // The user picks the definition, types the quantity and confirms.
    servicos->aoExecutarModal = [&](QWidget* w) {
        if (auto* rec = qobject_cast<TfrmExecutarReceita*>(w)) {
            rec->edtDefinicao_Ref->setText(QString::number(r["referencia"].get<std::int64_t>()));
            rec->CarregarDefinicao(false);
            rec->btnGravarClick();
        } else if (auto* des = qobject_cast<TfrmExecutarDesmembramento*>(w)) {
            des->edtDefinicao_Ref->setText(QString::number(d["referencia"].get<std::int64_t>()));
            des->CarregarDefinicao(false);
            des->edtProdutoP_Quant->setText(QStringLiteral("10"));
            des->btnRecalcularClick();
            des->btnGravarClick();
        }
    };
    std::unique_ptr<TfrmRegistroCompleto> f(CriarFormulario<TfrmRegistroCompleto>(nullptr, ModoCriacao::Create));
    f->EmpresaPadrao = static_cast<std::int32_t>(loja);
    f->resize(1280, 800);
    f->btnBuscarNovoClick(nullptr);

    struct Linha {
        std::int64_t produto;
        double quantidade;
    };
    const auto linhasDoRegistro = [&](std::size_t n) {
        std::vector<Linha> v;
        const Json registros = pedir("GET", "Registro/excluido=false&empresa_Ref=" + std::to_string(loja));
        EXPECT_EQ(registros.size(), n);
        if (registros.size() != n)
            return v;
        const Json& reg = registros[n - 1];
        EXPECT_EQ(reg["tipoRegistro"], "C");
        EXPECT_EQ(reg["modeloRegistro"], "TR");
        for (const Json& i : pedir("GET", "RegistroItem/excluido=false&codregistro=" +
                                              std::to_string(reg["referencia"].get<std::int64_t>()))) {
            EXPECT_DOUBLE_EQ(i.value("valorUnitario", -1.0), 0);
            v.push_back({i.value("produto_Ref", std::int64_t{0}), i.value("quantidade", 0.0)});
        }
        return v;
    };
    const auto custo = [&](std::int64_t p) {
        return pedir("GET", "Produto/excluido=false&id=" + std::to_string(p))[0]["custo"].get<double>();
    };

    f->Acoes().btnExecutarReceitaClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"Receita executada com sucesso!"});
    auto v = linhasDoRegistro(1);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].produto, bolo);
    EXPECT_DOUBLE_EQ(v[0].quantidade, -5); // made: into stock
    EXPECT_EQ(v[1].produto, farinha);
    EXPECT_DOUBLE_EQ(v[1].quantidade, 2); // used: out of it
    EXPECT_DOUBLE_EQ(v[2].quantidade, 3);
    EXPECT_DOUBLE_EQ(custo(bolo), 2.5); // (2 x 4,00 + 3 x 1,50) / 5

    f->Acoes().btnExecutarDesmembramentoClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"Desmembramento executado com sucesso!"});
    v = linhasDoRegistro(2);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].produto, boi);
    EXPECT_DOUBLE_EQ(v[0].quantidade, 10);
    EXPECT_EQ(v[1].produto, picanha);
    EXPECT_DOUBLE_EQ(v[1].quantidade, -4);
    EXPECT_DOUBLE_EQ(v[2].quantidade, -6);
    EXPECT_DOUBLE_EQ(custo(picanha), 5); // 40 % of 50,00 over 4 units
    DefinirDialogoReceita({});
    DefinirDialogoDesmembramento({});
}

TEST_F(OperacoesTelasTest, CardSettlementSumsTheMarkedReceivablesAndSettlesEachOnce) {
    const auto grupo = semear("GrupoFechamento", {{"descricao", "Cielo"}, {"taxaAdm", 3}});
    const auto credito = semear("tipodocumento", {{"descricao", "Crédito"}, {"grupoFechamento_Ref", grupo}});
    for (double v : {100.0, 50.0})
        semear("registro", {{"valor", v}, {"tipoRegistro", "C"}, {"tipoDocumento_Ref", credito}, {"executado", "Não"},
                            {"numeroParcela", 1}, {"documento", "NSU 1"}, {"dataCadastro", "2025-03-10T12:00:00.000Z"},
                            {"vencimento", "2025-04-10T12:00:00.000Z"}});
    auto f = abrir<TFrmFechamentoCartao>();
    f->btnBuscarRegistrosClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"Nenhum Grupo de Fechamento foi informado! Operação abortada."});
    f->edtGrupoFechamento_Ref->setText(QString::number(grupo));
    f->edtGrupoFechamento_RefExit();
    EXPECT_EQ(f->edtDescricao_GrupoFechamento->text().toStdString(), "Cielo");
    f->btnBuscarRegistrosClick();
    EXPECT_EQ(textos(), std::vector<std::string>{});
    ASSERT_EQ(f->grdRegistrosCartao->rowCount(), 2);
    EXPECT_EQ(f->grdRegistrosCartao->item(0, 1)->text().toStdString(), "10/03/2025");
    EXPECT_EQ(txt(f->lblValorTotal), "150,00");
    EXPECT_EQ(txt(f->lblTaxaTotal), "4,50");
    EXPECT_EQ(txt(f->lblTotalReceber), "145,50");
    desenhar(f.get(), "counter-fechamento-cartao");
    f->GridDblClick(1);
    EXPECT_EQ(txt(f->lblValorTotal), "100,00");
    EXPECT_EQ(txt(f->lblTaxaTotal), "3,00");
    EXPECT_EQ(txt(f->lblTotalReceber), "97,00");
    f->btnDesmarcarClick();
    EXPECT_EQ(txt(f->lblValorTotal), "0,00");
    EXPECT_FALSE(f->btnExecutarRegistros->isEnabled());
    EXPECT_EQ(f->btnDesmarcar->text().toStdString(), "Marcar Todos");
    f->GridDblClick(0);

    responder(DialogResult::Yes);
    f->btnExecutarRegistrosClick();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Confirma a execução dos registros selecionados?",
                                                  "Registros executados com sucesso"}));
    ASSERT_EQ(f->grdRegistrosCartao->rowCount(), 1); // the 50,00 one is still open
    responder(DialogResult::Yes);
    f->btnExecutarRegistrosClick();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Confirma a execução dos registros selecionados?",
                                                  "Registros executados com sucesso",
                                                  "Nenhum registro foi encontrado."}));
}

TEST_F(OperacoesTelasTest, ABatchOfChequesIsOfOnePartyAndAnExecutedChequeIsLocked) {
    const auto maria = semear("empresa", {{"razaoSocial", "Maria Ltda"}, {"tipo", "Cliente"}, {"status", "Ativo"}});
    auto f = abrir<TfrmCheque>();
    f->btnBuscarNovoClick(nullptr);
    f->btnInserirClick(f->btnInserir);
    EXPECT_EQ(f->stkPaginas->currentWidget(), f->tbiIncluir);
    digitar(*f, f->edtAuxEmpresa_Ref, std::to_string(maria).c_str());
    EXPECT_EQ(f->edtAuxEmpresa_Razao->text().toStdString(), "Maria Ltda");
    auto campo = [&](const char* nome) { return f->findChild<QLineEdit*>(QLatin1String(nome)); };
    auto cheque = [&](const char* agencia, const char* numero, const char* vencimento) {
        digitar(*f, campo("edtAuxAgencia"), agencia);
        digitar(*f, campo("edtAuxConta"), "4455");
        digitar(*f, campo("edtAuxNumero"), numero);
        digitar(*f, campo("edtAuxVencimento"), vencimento);
        digitar(*f, campo("edtAuxValor"), "100,00");
    };
    const std::string hoje = currentClock().now().toBrazilianDate();
    const std::string ontem = currentClock().now().addDays(-1).toBrazilianDate();
    cheque("123", "1", ontem.c_str());
    f->lblbtnIncluirChequeClick();
    EXPECT_EQ(textos(), std::vector<std::string>{"Data Vencimento deve ser maior ou igual a Data Cadastro."});
    digitar(*f, campo("edtAuxVencimento"), hoje.c_str());
    f->lblbtnIncluirChequeClick();
    EXPECT_EQ(textos(), std::vector<std::string>{});
    EXPECT_FALSE(f->edtAuxEmpresa_Ref->isEnabled()); // one party per batch
    cheque("321", "3", hoje.c_str()); // the last one is saved with the batch
    desenhar(f.get(), "counter-cheque-lote");
    responder(DialogResult::Yes);
    f->btnGravarClick(f->btnGravar);
    EXPECT_EQ(textos(), std::vector<std::string>{"Deseja realmente incluir um novo registro ?"});
    const Json cheques = pedir("GET", "Cheque/excluido=false&");
    ASSERT_EQ(cheques.size(), 2u);
    EXPECT_EQ(cheques[0]["executado"], "Não");
    EXPECT_EQ(cheques[1]["empresa_Ref"], maria);

    ASSERT_GE(f->lvwListagem->model()->rowCount(), 2);
    f->lvwListagem->setItemIndex(0);
    f->ItemListagemSelecionado(f->lvwListagem, f->lvwListagem->Selected(), f->lvwListagem->objectName());
    EXPECT_EQ(f->btnExecRecup->text().toStdString(), "Executar Cheque");
    responder(DialogResult::Yes);
    f->lblbtnExecRecupClick();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Deseja realmente executar este cheque?",
                                                  "Cheque executado com sucesso!"}));
    f->lvwListagem->setItemIndex(0);
    f->ItemListagemSelecionado(f->lvwListagem, f->lvwListagem->Selected(), f->lvwListagem->objectName());
    EXPECT_EQ(f->btnExecRecup->text().toStdString(), "Recuperar Cheque");
    desenhar(f.get(), "counter-cheque-lista");
    EXPECT_EQ(f->ValidarAlteracao(true, false).toStdString(),
              "Alteração cancelada. Recupere o pagamento para alterar o registro.");
    EXPECT_EQ(f->ValidarAlteracao(false, true).toStdString(),
              "Exclusão cancelada. Recupere o pagamento para excluir o registro.");
    responder(DialogResult::Yes);
    f->lblbtnExecRecupClick();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Deseja realmente recuperar este cheque?",
                                                  "Cheque recuperado com sucesso!"}));
    f->lvwListagem->setItemIndex(0);
    f->PosicionaTabelaPrincipal();
    EXPECT_EQ(f->ValidarAlteracao(true, false).toStdString(), "");

    // The button follows a row clicked with the mouse.
    f->show();
    f->btnExecRecup->hide();
    const QRect r = f->lvwListagem->visualRect(f->lvwListagem->model()->index(1, 0));
    QTest::mouseClick(f->lvwListagem->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_TRUE(f->btnExecRecup->isVisible());
    EXPECT_EQ(f->btnExecRecup->text().toStdString(), "Executar Cheque");
}

// Three cheques in a batch, one of them left without its branch in the
// batch list: the other two are saved and the user is told of the third.
TEST_F(OperacoesTelasTest, ABatchOfThreeWithOneMissingBranchSavesTwo) {
    const auto maria = semear("empresa", {{"razaoSocial", "Maria Ltda"}, {"tipo", "Cliente"}, {"status", "Ativo"}});
    auto f = abrir<TfrmCheque>();
    f->btnBuscarNovoClick(nullptr);
    f->btnInserirClick(f->btnInserir);
    digitar(*f, f->edtAuxEmpresa_Ref, std::to_string(maria).c_str());
    auto campo = [&](const char* nome) { return f->findChild<QLineEdit*>(QLatin1String(nome)); };
    const std::string hoje = currentClock().now().toBrazilianDate();
    const char* agencias[] = {"111", "222", "333"};
    for (int i = 0; i < 3; ++i) {
        digitar(*f, campo("edtAuxAgencia"), agencias[i]);
        digitar(*f, campo("edtAuxConta"), "4455");
        digitar(*f, campo("edtAuxNumero"), std::to_string(i + 1).c_str());
        digitar(*f, campo("edtAuxVencimento"), hoje.c_str());
        digitar(*f, campo("edtAuxValor"), "50,00");
        if (i < 2)
            f->lblbtnIncluirChequeClick();
    }
    EXPECT_EQ(textos(), std::vector<std::string>{});
    Dataset& lote = f->Lote();
    lote.post();
    ASSERT_EQ(lote.recordCount(), 3);
    lote.first();
    lote.next();
    lote.edit();
    lote.fieldByName("agencia").setString("");
    lote.post();
    lote.last();
    responder(DialogResult::Yes);
    f->btnGravarClick(f->btnGravar);
    EXPECT_EQ(textos(), (std::vector<std::string>{"Deseja realmente incluir um novo registro ?",
                                                  "1 cheque(s) sem agência ou sem valor não foram gravados."}));
    const Json cheques = pedir("GET", "Cheque/excluido=false&");
    ASSERT_EQ(cheques.size(), 2u);
    EXPECT_EQ(cheques[0]["agencia"], "111");
    EXPECT_EQ(cheques[1]["agencia"], "333");
    EXPECT_EQ(cheques[1]["numero"], "3");
}

// The pick list over fixed products.
class ProdutosFixos : public FonteProdutos {
public:
    DadosProdutos Carregar() override {
        DadosProdutos d;
        ProdutoLocal a;
        a.referencia = 10;
        a.Descricao = "Café";
        a.Venda = *Currency::parsePoint("4.5");
        a.Status = "Ativo";
        ProdutoLocal b = a;
        b.referencia = 11;
        b.Descricao = "Brinde";
        b.Venda = Currency();
        d.produtos = {a, b};
        return d;
    }
};

TEST_F(OperacoesTelasTest, AnOrderPadIsTypedAtTheKeyboard) {
    auto consulta = std::make_shared<ConsultaProduto>(std::make_shared<ProdutosFixos>());
    std::unique_ptr<TfrmCadastrarComanda> f(
        CriarFormulario<TfrmCadastrarComanda>(nullptr, ModoCriacao::Create, consulta));
    f->show();
    EXPECT_FALSE(f->btnGravar->isVisibleTo(f.get()));
    QTest::keyClick(f->edtNumero_Comanda, Qt::Key_Return);
    EXPECT_EQ(textos(), std::vector<std::string>{"Informe o número da comanda."});
    QTest::keyClicks(f->edtNumero_Comanda, "7");
    QTest::keyClick(f->edtNumero_Comanda, Qt::Key_Return);
    EXPECT_EQ(f->tbcComanda->currentWidget(), f->tbiProdutos);
    EXPECT_TRUE(f->btnGravar->isVisibleTo(f.get()));
    // "+" opens the search; Enter there takes the current product.
    QTest::keyClick(f->edtProduto_Refx, Qt::Key_Plus);
    EXPECT_EQ(f->tbcComanda->currentWidget(), f->tbiConsultaProduto);
    consulta->SetLinhaAtual(1); // "Café" (the list is in description order)
    QTest::keyClick(f->fProdutoConsulta->campoBusca(), Qt::Key_Return);
    EXPECT_EQ(f->tbcComanda->currentWidget(), f->tbiProdutos);
    EXPECT_EQ(f->edtDescricao_Itemx->text().toStdString(), "Café");
    f->edtQuantidadex->setText(QStringLiteral("2,5"));
    f->IncluirItemComanda();
    desenhar(f.get(), "counter-comanda");
    // A product without price cannot go on a pad; letters never reach the code.
    QTest::keyClicks(f->edtProduto_Refx, "1x1");
    EXPECT_EQ(f->edtProduto_Refx->text().toStdString(), "11");
    f->LocalizarProdutoComanda();
    EXPECT_EQ(textos(), std::vector<std::string>{
                            "Preço de Venda Zerado produto \"Brinde\". Verifique o cadastro do produto."});
    EXPECT_TRUE(f->edtProduto_Refx->text().isEmpty());
    // A complete line still being typed goes in with "Gravar".
    f->edtProduto_Refx->setText(QStringLiteral("10"));
    f->LocalizarProdutoComanda();
    f->edtQuantidadex->setText(QStringLiteral("1,2345"));
    f->btnGravarClick();
    EXPECT_EQ(textos(), std::vector<std::string>{});
    EXPECT_EQ(f->tbcComanda->currentWidget(), f->tbiComanda);
    const Json linhas = pedir("GET", "Comanda/status=true&status=1&numero_comanda=7");
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_DOUBLE_EQ(linhas[0]["quantidade"].get<double>(), 2.5);
    EXPECT_DOUBLE_EQ(linhas[1]["quantidade"].get<double>(), 1.235);
    EXPECT_DOUBLE_EQ(linhas[1]["venda"].get<double>(), 4.5);
}

// The pads' lines one by one: a line altered takes the new product's name
// and price, keeps its quantity and can leave the pad; a code not found
// empties the product and the save is refused; a line is deleted.
TEST_F(OperacoesTelasTest, AnOrderPadLineIsAlteredOrDeletedInTheAdministration) {
    const auto cafe = produto("Café", 1, 4.5), bolo = produto("Bolo de fubá", 3, 7.25);
    auto linhaPad = [&](int pad, std::int64_t p, const char* desc, double q, double v) {
        return semear("Comanda", {{"numero_Comanda", pad}, {"produto_Ref", p}, {"descricao_Item", desc},
                                  {"quantidade", q}, {"venda", v}, {"status_Item", true}});
    };
    const auto a = linhaPad(7, cafe, "Café", 2.5, 4.5);
    linhaPad(7, cafe, "Café", 1, 4.5);
    auto f = abrir<TfrmComanda>();
    f->show();
    f->btnBuscarNovoClick(nullptr);
    ASSERT_EQ(f->lvwListagem->model()->rowCount(), 2);
    f->lvwListagem->setItemIndex(0);
    f->PosicionaTabelaPrincipal();
    ASSERT_EQ(f->ReferenciaAtual(), std::to_string(a));
    f->btnAlterarClick(f->btnAlterar);
    ASSERT_TRUE(f->rtgEdicao->isVisible());
    EXPECT_EQ(f->edtNumero_Comanda->text().toStdString(), "7");
    EXPECT_TRUE(f->chkStatus_Item->isChecked());

    // A code that is no product: the product goes, the required field stops the save.
    digitar(*f, f->edtProduto_Ref, "99999");
    EXPECT_EQ(f->edtDescricao_Item->text().toStdString(), "");
    f->btnGravarClick(f->btnGravar);
    EXPECT_EQ(textos(), (std::vector<std::string>{"Produto não Localizado. Verifique o valor digitado.",
                                                  "Campo \"Ref. Produto\" é obrigatório e deve ser preenchido."}));

    digitar(*f, f->edtProduto_Ref, std::to_string(bolo).c_str());
    EXPECT_EQ(f->edtDescricao_Item->text().toStdString(), "Bolo de fubá");
    EXPECT_EQ(f->edtVenda->text().toStdString(), "7,25");
    EXPECT_EQ(f->edtQuantidade->text().toStdString(), "2,5");
    f->chkStatus_Item->click();
    EXPECT_FALSE(f->chkStatus_Item->isChecked());
    desenhar(f.get(), "counter-administracao-comanda");
    responder(DialogResult::Yes);
    f->btnGravarClick(f->btnGravar);
    EXPECT_EQ(textos(), std::vector<std::string>{"Deseja realmente gravar este registro ?"});
    EXPECT_FALSE(f->rtgEdicao->isVisible());
    // Off the pad: the list and the open lines are the other one only.
    EXPECT_EQ(f->lvwListagem->model()->rowCount(), 1);
    const Json abertas = pedir("GET", "Comanda/status=true&status=1&numero_comanda=7");
    ASSERT_EQ(abertas.size(), 1u);
    EXPECT_NE(abertas[0]["referencia"], a);
    const Json todas = pedir("GET", "Comanda/id=" + std::to_string(a));
    ASSERT_EQ(todas.size(), 1u);
    EXPECT_EQ(todas[0]["produto_Ref"], bolo);
    EXPECT_DOUBLE_EQ(todas[0]["venda"].get<double>(), 7.25);
    EXPECT_DOUBLE_EQ(todas[0]["quantidade"].get<double>(), 2.5);
    EXPECT_EQ(todas[0]["status_Item"], false);

    f->btnBuscarNovoClick(nullptr);
    desenhar(f.get(), "counter-administracao-comanda-lista");
    f->lvwListagem->setItemIndex(0);
    f->PosicionaTabelaPrincipal();
    const std::string apagada = f->ReferenciaAtual();
    responder(DialogResult::Yes);
    f->btnExcluirClick(f->btnExcluir);
    EXPECT_EQ(textos(), std::vector<std::string>{"Deseja realmente excluir este registro ?"});
    EXPECT_EQ(pedir("GET", "Comanda/excluido=false&id=" + apagada).size(), 0u);
}

// Configurações → "Administração Comanda" in DesktopQuorvel: the pads' lines
// open modally over the settings page, once, listed at once.
TEST_F(OperacoesTelasTest, TheOrderPadAdministrationOpensFromTheSettingsPage) {
    semear("Comanda", {{"numero_Comanda", 3}, {"produto_Ref", 1}, {"descricao_Item", "Café"}, {"quantidade", 1},
                       {"venda", 4.5}, {"status_Item", true}});
    TfrmPrincipal janela("QV");
    RegistrarCadastros(janela, "QV");
    RegistrarOperacoes(janela, "QV");
    janela.resize(1280, 800);
    janela.AbrirMenu("Config");
    auto* config = qobject_cast<TfrmConfiguracao*>(janela.fActiveForm);
    ASSERT_NE(config, nullptr);
    QPushButton* botao = config->botoes[QString::fromUtf8("Administração Comanda")];
    ASSERT_NE(botao, nullptr);
    EXPECT_FALSE(botao->isHidden());
    botao->click();
    botao->click();
    ASSERT_EQ(servicos->modais.size(), 2);
    EXPECT_EQ(servicos->modais[0], servicos->modais[1]);
    auto* comanda = qobject_cast<TfrmComanda*>(servicos->modais[0]);
    ASSERT_NE(comanda, nullptr);
    EXPECT_EQ(comanda->lvwListagem->model()->rowCount(), 1);
    EXPECT_EQ(textos(), std::vector<std::string>{});
}

} // namespace
} // namespace qv::test
