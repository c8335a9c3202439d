#include "records/editors/AcoesRegistro.h"

#include "app/TEsperaProcesso.h"
#include "app/TListView.h"
#include "backend/FaultInjector.h"
#include "data/common/Config.h"
#include "data/connection/TDmPrincipal.h"
#include "platform/dataset/Dataset.h"
#include "app/ImpressaoRelatorio.h"
#include "records/editors/TfrmRegistroCompleto.h"
#include "tests/records/editors/EditoresTeste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <memory>

namespace qv::test {
namespace {

class AcoesRegistroTest : public EditoresTeste {
protected:
    std::unique_ptr<TfrmRegistroCompleto> abrir() {
        std::unique_ptr<TfrmRegistroCompleto> f(CriarFormulario<TfrmRegistroCompleto>(nullptr, ModoCriacao::Create));
        // The support files are in place: no action waits for them.
        if (auto p = dmPrincipalPtr())
            p->AtualizacaoArquivosCompleta = true;
        f->resize(1280, 800);
        f->show();
        f->btnBuscarNovoClick(nullptr);
        esperar();
        return f;
    }
    // A record straight into the stand-in: `parcelas` rows of `valor` each.
    std::int64_t gravar(int parcelas, double valor, std::int64_t empresa, const char* tipo = "C",
                        const char* modelo = "IT", const char* razao = "Maria Aparecida Souza",
                        const char* statusNF = nullptr) {
        nlohmann::json linhas = nlohmann::json::array();
        for (int n = 1; n <= parcelas; ++n)
            linhas.push_back({{"referencia", 0},           {"tipoRegistro", tipo},
                              {"modeloRegistro", modelo},  {"executado", "Não"},
                              {"valor", valor},            {"valorTotal", valor},
                              {"valorOriginal", valor * parcelas},
                              {"numeroParcela", n},        {"empresa_Ref", empresa},
                              {"empresa_Razao", razao},    {"descricao", "Venda balcão"},
                              {"tipoDocumento_Ref", dinheiro}, {"tipoDocumento_Desc", "Dinheiro"},
                              {"dataCadastro", "2025-03-10T09:00:00.000Z"},
                              {"vencimento", "2025-04-10T00:00:00.000Z"},
                              {"baseDadosCliente", ana.refCliente}});
        nlohmann::json itens = nlohmann::json::array();
        if (std::string(modelo) == "IT")
            itens.push_back({{"produto_Ref", produtos[0]}, {"quantidade", 1}, {"valorUnitario", valor * parcelas},
                             {"valorTotal", valor * parcelas}});
        nlohmann::json notas = nlohmann::json::array();
        if (statusNF)
            notas.push_back({{"modelo", "55"}, {"serie", "1"}, {"status", statusNF}, {"tipoRegistro", tipo},
                             {"modeloRegistro", modelo}, {"empresa_Ref", empresa}});
        nlohmann::json corpo = {{"listaClassregistro", {{"ownsObjects", true}, {"listHelper", linhas}}},
                                {"listaClassregistroItem", {{"ownsObjects", true}, {"listHelper", itens}}},
                                {"listaClassRNotaFiscal", {{"ownsObjects", true}, {"listHelper", notas}}},
                                {"referencia", 0},
                                {"baseDadosCliente", ana.refCliente},
                                {"referenciaLogin", ana.referenciaLogin}};
        const auto j = pedir("PUT", "RegistroCompleto", corpo.dump());
        return j.is_object() ? j.value("referencia", std::int64_t{0}) : 0;
    }
    nlohmann::json linha(std::int64_t ref) {
        auto j = pedir("GET", "Registro/excluido=false&id=" + std::to_string(ref) + "&");
        return j.is_array() && !j.empty() ? j[0] : nlohmann::json();
    }
    nlohmann::json grupo(std::int64_t ref) {
        auto j = pedir("GET", "Registro/excluido=false&parcela_Ref=" + std::to_string(ref) + "&");
        return j.is_array() ? j : nlohmann::json::array();
    }
    // The list on these records (by their groups).
    void listar(TfrmRegistroCompleto& f, const std::string& filtro) {
        f.FiltroAtual = filtro;
        f.btnBuscarNovoClick(nullptr);
        f.FiltroAtual.clear();
    }
    int indice(TfrmRegistroCompleto& f, std::int64_t ref) {
        Dataset* t = f.TabelaPrincipal();
        int i = 0;
        for (t->first(); !t->eof(); t->next(), ++i)
            if (t->fieldByName("referencia").asInteger() == ref)
                return i;
        ADD_FAILURE() << "linha " << ref;
        return 0;
    }
    void clicar(TfrmRegistroCompleto& f, std::int64_t ref) {
        selecionar(f, indice(f, ref));
        f.ItemListagemSelecionado(f.lvwListagem, nullptr, QStringLiteral("lvwListagem"));
    }
    void marcar(TfrmRegistroCompleto& f, std::initializer_list<std::int64_t> refs) {
        for (auto ref : refs) {
            selecionar(f, indice(f, ref));
            Dataset* t = f.TabelaPrincipal();
            t->edit();
            t->fieldByName("checkItem").setBoolean(true);
            t->post();
            f.Acoes().AoModificarCheckItem(false, true);
        }
    }
    // A mouse click on the row's check mark, as the user makes it.
    void clicarMarca(TfrmRegistroCompleto& f, std::int64_t ref) {
        TListView* l = f.lvwListagem;
        int linha = -1;
        for (int i = 0; i < l->model()->rowCount(); ++i)
            if (l->model()->index(i, 0).data(RoleTag).toLongLong() == ref)
                linha = i;
        ASSERT_GE(linha, 0) << "linha " << ref;
        const QModelIndex i = l->model()->index(linha, 0);
        l->scrollTo(i);
        const ObjetoItem* chk = l->objeto(QStringLiteral("CheckItem"));
        ASSERT_NE(chk, nullptr);
        const QPoint p = l->visualRect(i).topLeft() + QPoint(chk->X + chk->Largura / 2, chk->Y + chk->Altura / 2);
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, p);
    }
    // A mouse click on the row itself, away from its check mark.
    void clicarLinha(TfrmRegistroCompleto& f, std::int64_t ref) {
        TListView* l = f.lvwListagem;
        for (int i = 0; i < l->model()->rowCount(); ++i) {
            const QModelIndex x = l->model()->index(i, 0);
            if (x.data(RoleTag).toLongLong() != ref)
                continue;
            l->scrollTo(x);
            const QRect r = l->visualRect(x);
            QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 300, r.center().y()));
            return;
        }
        ADD_FAILURE() << "linha " << ref;
    }
    bool marcaNaTela(TfrmRegistroCompleto& f, std::int64_t ref) {
        TListView* l = f.lvwListagem;
        for (int i = 0; i < l->model()->rowCount(); ++i) {
            const QModelIndex x = l->model()->index(i, 0);
            if (x.data(RoleTag).toLongLong() == ref)
                return x.data(RoleCheck).toString() == QLatin1String("S");
        }
        return false;
    }
    QPushButton* botao(TfrmRegistroCompleto& f, const char* nome) {
        auto* b = f.findChild<QPushButton*>(QLatin1String(nome));
        EXPECT_NE(b, nullptr) << nome;
        return b;
    }
    void digitar(TfrmRegistroCompleto& f, const char* campo, const QString& valor) {
        auto* e = f.findChild<QLineEdit*>(QLatin1String(campo));
        ASSERT_NE(e, nullptr) << campo;
        e->setText(valor);
        emit e->editingFinished();
    }
};

// One installment paid in part, then both paid, one taken back.
TEST_F(AcoesRegistroTest, ParcelaPagaEmParteETomadaDeVolta) {
    const std::int64_t venda = gravar(2, 50, clienteMaria);
    ASSERT_GT(venda, 0);
    const auto rows = grupo(venda);
    const std::int64_t p1 = rows[0]["referencia"], p2 = rows[1]["referencia"];
    auto f = abrir();
    listar(*f, "parcela_Ref=" + std::to_string(venda) + "&");
    clicar(*f, p1);
    auto& a = f->Acoes();
    EXPECT_EQ(a.btnExecRecup->text().toStdString(), "Executar Pgto");
    botao(*f, "btnExecRecup")->click();
    ASSERT_TRUE(a.pnlExecucaoPagamento->isVisible());
    EXPECT_FALSE(f->lvwListagem->isEnabled());
    EXPECT_EQ(a.edtExecucaoPagValor->text().toStdString(), "50,00");
    EXPECT_FALSE(a.edtExecucaoPagValor->isEnabled());
    EXPECT_EQ(a.lblExecucaoPagFreteDespesa->text().toStdString(), "Frete + Despesas : R$ 0,00");
    desenhar(f.get(), "registro-executar-pagamento");
    // Above the total is refused, a smaller value is a partial payment.
    digitar(*f, "edtExecucaoPagValorTotal", QStringLiteral("60,00"));
    botao(*f, "btnExecucaoPagamentoOK")->click();
    EXPECT_EQ(textos(), std::vector<std::string>{"Valor de pagamento maior que total do registro não permitido."});
    EXPECT_TRUE(a.pnlExecucaoPagamento->isVisible());
    digitar(*f, "edtExecucaoPagValorTotal", QStringLiteral("30,00"));
    botao(*f, "btnExecucaoPagamentoOK")->click();
    EXPECT_EQ(textos(), std::vector<std::string>{});
    EXPECT_FALSE(a.pnlExecucaoPagamento->isVisible());
    EXPECT_TRUE(f->lvwListagem->isEnabled());
    EXPECT_EQ(linha(p1)["executado"], "Sim");
    EXPECT_EQ(linha(p1)["valorTotal"], 30);
    ASSERT_EQ(grupo(venda).size(), 3u); // the 20,00 left

    // The second installment, its reply lost once: the client's retry pays it once.
    clicar(*f, p2);
    botao(*f, "btnExecRecup")->click();
    service->faults().arm({backend::FaultInjector::Mode::DropAfterWork, 1, 0, "ExecucaoPagamento", ""});
    botao(*f, "btnExecucaoPagamentoOK")->click();
    EXPECT_EQ(textos(), std::vector<std::string>{});
    EXPECT_EQ(linha(p2)["executado"], "Sim");
    EXPECT_EQ(grupo(venda).size(), 3u);

    // The first taken back: the rest goes away.
    listar(*f, "parcela_Ref=" + std::to_string(venda) + "&");
    clicar(*f, p1);
    EXPECT_EQ(a.btnExecRecup->text().toStdString(), "Recuperar Pgto");
    responder(DialogResult::Yes);
    botao(*f, "btnExecRecup")->click();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Deseja realmente recuperar este pagamento?",
                                                  "Recuperação de pagamento realizada com sucesso."}));
    EXPECT_EQ(linha(p1)["executado"], "Não");
    EXPECT_EQ(linha(p1)["valorTotal"], 50);
    EXPECT_EQ(grupo(venda).size(), 2u);
}

// Clicking a row with the mouse puts the buttons on that row: a paid
// installment offers to take the payment back, an open one to pay it.
TEST_F(AcoesRegistroTest, UmCliqueNaLinhaPoeOsBotoesNela) {
    const std::int64_t venda = gravar(2, 50, clienteMaria);
    const auto rows = grupo(venda);
    const std::int64_t p1 = rows[0]["referencia"], p2 = rows[1]["referencia"];
    auto f = abrir();
    listar(*f, "parcela_Ref=" + std::to_string(venda) + "&");
    auto& a = f->Acoes();
    clicarLinha(*f, p1);
    EXPECT_EQ(a.btnExecRecup->text().toStdString(), "Executar Pgto");
    botao(*f, "btnExecRecup")->click();
    ASSERT_TRUE(a.pnlExecucaoPagamento->isVisible());
    botao(*f, "btnExecucaoPagamentoOK")->click();
    EXPECT_EQ(textos(), std::vector<std::string>{});
    listar(*f, "parcela_Ref=" + std::to_string(venda) + "&");
    clicarLinha(*f, p1);
    EXPECT_EQ(a.btnExecRecup->text().toStdString(), "Recuperar Pgto");
    EXPECT_EQ(a.lblbtnFechamentoConta->text().toStdString(), "Fechamento de Conta");
    clicarLinha(*f, p2);
    EXPECT_EQ(a.btnExecRecup->text().toStdString(), "Executar Pgto");
    clicarLinha(*f, p1);
    responder(DialogResult::Yes);
    botao(*f, "btnExecRecup")->click();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Deseja realmente recuperar este pagamento?",
                                                  "Recuperação de pagamento realizada com sucesso."}));
    EXPECT_EQ(linha(p1)["executado"], "Não");
}

// Checked rows: the sums, the multiple payment, C with D, a closing made and undone.
TEST_F(AcoesRegistroTest, MarcasPagamentoMultiploEFechamentoDeConta) {
    const std::int64_t v1 = gravar(1, 30, clienteMaria);
    const std::int64_t v2 = gravar(2, 20, clienteMaria);
    const std::int64_t compra = gravar(1, 12.5, clienteMaria, "D");
    const std::int64_t v2b = grupo(v2)[1]["referencia"];
    auto f = abrir();
    listar(*f, "empresa_Ref=" + std::to_string(clienteMaria) + "&");
    auto& a = f->Acoes();
    marcar(*f, {v1, v2, v2b});
    EXPECT_EQ(a.lblSomaCredito->text().toStdString(), "Crédito : 70,00");
    EXPECT_EQ(a.lblSomaSaldo->text().toStdString(), "Saldo : 70,00");
    EXPECT_EQ(a.btnExecRecup->text().toStdString(), "Executar Pgto Multiplo");
    EXPECT_TRUE(a.Selecao().PermiteFechamento);
    marcar(*f, {compra});
    EXPECT_EQ(a.lblSomaDebito->text().toStdString(), "Débito : 12,50");
    EXPECT_EQ(a.lblSomaSaldo->text().toStdString(), "Saldo : 57,50");
    EXPECT_FALSE(a.btnExecRecup->isVisible());
    botao(*f, "lblbtnFechamentoConta")->click();
    EXPECT_EQ(textos(), std::vector<std::string>{
                            "Função Inativa!\rSó é possível utilizar a função quando tiver registros selecionados da "
                            "mesma empresa, sem nota fiscal, pagamento em aberto e que seja registro de venda."});
    // Rows checked keep the other commands away.
    f->btnInserirClick(f->btnInserir);
    EXPECT_EQ(textos().size(), 1u);

    // The three sales closed into one receivable.
    listar(*f, "empresa_Ref=" + std::to_string(clienteMaria) + "&tipoRegistro=C&");
    marcar(*f, {v1, v2, v2b});
    botao(*f, "lblbtnFechamentoConta")->click();
    EXPECT_EQ(textos(), std::vector<std::string>{});
    ASSERT_TRUE(a.pnlFechamentoConta->isVisible());
    EXPECT_EQ(a.edtFechamentoContaValorTotal->text().toStdString(), "70,00");
    desenhar(f.get(), "registro-fechamento-conta");
    a.edtFechamentoContaVencimento->setDate(QDate::currentDate().addDays(30));
    botao(*f, "lblbtnFechamentoContaOk")->click();
    EXPECT_EQ(textos(), std::vector<std::string>{});
    EXPECT_FALSE(a.pnlFechamentoConta->isVisible());
    EXPECT_EQ(linha(v1)["executado"], "Sim");
    const std::int64_t fechamento = linha(v1)["transferencia_Ref"];
    ASSERT_GT(fechamento, 0);
    EXPECT_EQ(linha(fechamento)["valorTotal"], 70);
    EXPECT_EQ(linha(fechamento)["origem"], "TRANSFERENCIA");
    EXPECT_TRUE(f->ListaRegistrosSelecionados.empty());
    // The list comes back on its first row, a paid sale: the buttons are that
    // row's, not the new closing's.
    ASSERT_NE(f->lvwListagem->Selected(), nullptr);
    EXPECT_NE(f->lvwListagem->Selected()->Tag, fechamento);
    EXPECT_EQ(a.lblbtnFechamentoConta->text().toStdString(), "Fechamento de Conta");
    EXPECT_EQ(a.btnExecRecup->text().toStdString(), "Recuperar Pgto");

    // A set with the closing in it is refused with its reference.
    listar(*f, "empresa_Ref=" + std::to_string(clienteMaria) + "&executado=Não&");
    const std::int64_t v3 = gravar(1, 5, clienteMaria);
    listar(*f, "empresa_Ref=" + std::to_string(clienteMaria) + "&executado=Não&");
    marcar(*f, {fechamento, v3});
    botao(*f, "lblbtnFechamentoConta")->click();
    EXPECT_EQ(textos(), std::vector<std::string>{"Não é possível fazer o fechamento quando tiver registros "
                                                 "selecionados que já são de origem de fechamento.\rRegistro(s) com "
                                                 "origem em fechamento: " +
                                                 std::to_string(fechamento)});

    // The closing undone.
    listar(*f, "empresa_Ref=" + std::to_string(clienteMaria) + "&executado=Não&");
    clicar(*f, fechamento);
    EXPECT_EQ(a.lblbtnFechamentoConta->text().toStdString(), "Rec. Fechamento de Conta");
    responder(DialogResult::Yes);
    botao(*f, "lblbtnFechamentoConta")->click();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Deseja realmente recuperar este Fechamento de Conta?",
                                                  "Fechamento de Conta recuperado com sucesso."}));
    EXPECT_EQ(linha(v1)["executado"], "Não");
    EXPECT_TRUE(linha(fechamento).is_null());

    // Paid together.
    listar(*f, "empresa_Ref=" + std::to_string(clienteMaria) + "&tipoRegistro=C&");
    marcar(*f, {v1, v2});
    botao(*f, "btnExecRecup")->click();
    ASSERT_TRUE(a.pnlExecucaoPagamento->isVisible());
    EXPECT_EQ(a.edtExecucaoPagValorTotal->text().toStdString(), "50,00");
    EXPECT_FALSE(a.edtExecucaoPagJuros->isEnabled());
    botao(*f, "btnExecucaoPagamentoOK")->click();
    EXPECT_EQ(textos(), std::vector<std::string>{});
    EXPECT_EQ(linha(v1)["executado"], "Sim");
    EXPECT_EQ(linha(v2)["executado"], "Sim");
    EXPECT_EQ(linha(v2b)["executado"], "Não");
}

// Marks made with the mouse, one row at a time and all at once, reach the
// sums, the closing and the multiple payment.
TEST_F(AcoesRegistroTest, MarcasDoMouseChegamAsSomasEAsAcoes) {
    const std::int64_t v1 = gravar(1, 30, clienteMaria);
    const std::int64_t v2 = gravar(1, 20, clienteMaria);
    auto f = abrir();
    const std::string filtro = "empresa_Ref=" + std::to_string(clienteMaria) + "&tipoRegistro=C&";
    listar(*f, filtro);
    auto& a = f->Acoes();
    clicarMarca(*f, v1);
    clicarMarca(*f, v2);
    EXPECT_TRUE(marcaNaTela(*f, v1));
    EXPECT_EQ(a.lblSomaCredito->text().toStdString(), "Crédito : 50,00");
    EXPECT_EQ(a.lblSomaSaldo->text().toStdString(), "Saldo : 50,00");
    EXPECT_EQ(a.btnExecRecup->text().toStdString(), "Executar Pgto Multiplo");
    EXPECT_EQ(f->ListaRegistrosSelecionados, (std::vector<std::string>{std::to_string(v1), std::to_string(v2)}));
    botao(*f, "lblbtnFechamentoConta")->click();
    EXPECT_EQ(textos(), std::vector<std::string>{});
    ASSERT_TRUE(a.pnlFechamentoConta->isVisible());
    EXPECT_EQ(a.edtFechamentoContaValorTotal->text().toStdString(), "50,00");
    a.edtFechamentoContaVencimento->setDate(QDate::currentDate().addDays(30));
    botao(*f, "lblbtnFechamentoContaOk")->click();
    EXPECT_EQ(textos(), std::vector<std::string>{});
    const std::int64_t fechamento = linha(v1)["transferencia_Ref"];
    ASSERT_GT(fechamento, 0);
    // The list shows the closing and its executed sales at once, and after
    // the closing is undone the sales open again without it.
    const auto naTela = [&](std::int64_t ref) {
        for (int i = 0; i < f->lvwListagem->model()->rowCount(); ++i) {
            const QModelIndex x = f->lvwListagem->model()->index(i, 0);
            if (x.data(RoleTag).toLongLong() == ref)
                return true;
        }
        return false;
    };
    EXPECT_TRUE(f->ListaRegistrosSelecionados.empty());
    EXPECT_EQ(a.lblSomaCredito->text().toStdString(), "Crédito : 0,00");
    listar(*f, "empresa_Ref=" + std::to_string(clienteMaria) + "&");
    EXPECT_TRUE(naTela(fechamento));
    desenhar(f.get(), "registro-fechado");
    clicar(*f, fechamento);
    responder(DialogResult::Yes);
    botao(*f, "lblbtnFechamentoConta")->click();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Deseja realmente recuperar este Fechamento de Conta?",
                                                  "Fechamento de Conta recuperado com sucesso."}));
    EXPECT_FALSE(naTela(fechamento));
    EXPECT_TRUE(naTela(v1));
    EXPECT_EQ(linha(v1)["executado"], "Não");
    desenhar(f.get(), "registro-reaberto");
    // Marks start over with a new search.
    listar(*f, filtro);
    EXPECT_FALSE(marcaNaTela(*f, v1));
    clicarMarca(*f, v1);
    EXPECT_EQ(a.lblSomaCredito->text().toStdString(), "Crédito : 30,00");
    EXPECT_EQ(f->ListaRegistrosSelecionados, std::vector<std::string>{std::to_string(v1)});

    // The header box checks and unchecks every row of the page.
    auto* todos = f->findChild<QCheckBox*>(QStringLiteral("chkSelecao"));
    ASSERT_NE(todos, nullptr);
    todos->setChecked(false);
    todos->click();
    EXPECT_TRUE(marcaNaTela(*f, v2));
    EXPECT_EQ(a.lblSomaCredito->text().toStdString(), "Crédito : 50,00");
    todos->click();
    EXPECT_FALSE(marcaNaTela(*f, v1));
    EXPECT_EQ(a.lblSomaCredito->text().toStdString(), "Crédito : 0,00");
    EXPECT_TRUE(f->ListaRegistrosSelecionados.empty());

    // Both checked with the mouse and paid together.
    clicarMarca(*f, v1);
    clicarMarca(*f, v2);
    desenhar(f.get(), "registro-marcas-mouse");
    botao(*f, "btnExecRecup")->click();
    ASSERT_TRUE(a.pnlExecucaoPagamento->isVisible());
    EXPECT_EQ(a.edtExecucaoPagValorTotal->text().toStdString(), "50,00");
    botao(*f, "btnExecucaoPagamentoOK")->click();
    EXPECT_EQ(textos(), std::vector<std::string>{});
    EXPECT_EQ(linha(v1)["executado"], "Sim");
    EXPECT_EQ(linha(v2)["executado"], "Sim");
}

// The row actions: the order print, the NF restrictions, the delivery date.
TEST_F(AcoesRegistroTest, ImpressaoRestricoesEDataDeEntrega) {
    const std::int64_t venda = gravar(2, 25, clienteMaria);
    const std::int64_t receber = gravar(1, 25, clienteMaria, "C", "PR");
    const std::int64_t emitida = gravar(1, 25, clienteMaria, "C", "IT", "Maria Aparecida Souza", "Emitida");
    auto f = abrir();
    auto& a = f->Acoes();
    listar(*f, "empresa_Ref=" + std::to_string(clienteMaria) + "&");
    std::vector<std::string> abertos;
    a.Impressao().AbrirArquivo = [&](const std::string& arq) { abertos.push_back(arq); };
    a.Impressao().Espera().opcoes.primeiroIntervalo = std::chrono::milliseconds(20);
    a.Impressao().Espera().opcoes.intervalo = std::chrono::milliseconds(40);
    clicar(*f, grupo(venda)[1]["referencia"]);
    botao(*f, "btnImprimir")->click();
    EXPECT_EQ(textos(), std::vector<std::string>{"Para imprimir deve selecionar a primeira parcela do registro."});
    clicar(*f, receber);
    botao(*f, "btnImprimir")->click();
    EXPECT_EQ(textos(),
              std::vector<std::string>{"Impressão está disponível somente para pedidos ou compras de mercadorias"});
    clicar(*f, venda);
    botao(*f, "btnImprimir")->click();
    EXPECT_TRUE(a.Impressao().Imprimindo());
    for (int i = 0; i < 200 && a.Impressao().Imprimindo(); ++i)
        esperar(25);
    EXPECT_EQ(textos(), std::vector<std::string>{});
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_EQ(std::filesystem::path(abertos[0]).filename().string().substr(0, 3), "28_");

    // Labels open over the chosen record.
    std::vector<std::string> etiquetas;
    AcoesRegistro::AbrirEtiquetas = [&](QWidget*, const std::string& r) { etiquetas.push_back(r); };
    botao(*f, "btnImprimirEtiqueta")->click();
    AcoesRegistro::AbrirEtiquetas = nullptr;
    EXPECT_EQ(etiquetas, std::vector<std::string>{std::to_string(venda)});

    // A record whose NF was issued cannot issue again: the restrictions are listed in red.
    clicar(*f, emitida);
    botao(*f, "btnEmitirNF")->click();
    EXPECT_EQ(textos(), std::vector<std::string>{});
    ASSERT_TRUE(a.pnlRestricaoNF->isVisible());
    ASSERT_EQ(a.lstRestricaoNF->count(), 1);
    EXPECT_EQ(a.lstRestricaoNF->item(0)->text().toStdString(), "Nota Fiscal já emitida");
    EXPECT_EQ(a.lstRestricaoNF->item(0)->foreground().color().name().toStdString(), "#ff0000");
    EXPECT_FALSE(f->lvwListagem->isEnabled());
    botao(*f, "lblbtnRestricaoNFFechar")->click();
    EXPECT_FALSE(a.pnlRestricaoNF->isVisible());
    EXPECT_TRUE(f->lvwListagem->isEnabled());
    // A sale may issue, but the fiscal page is not there yet: it says so.
    clicar(*f, venda);
    botao(*f, "btnEmitirNF")->click();
    EXPECT_EQ(textos(), std::vector<std::string>{
                            "A emissão de Nota Fiscal pelos registros ainda não está disponível nesta versão."});
    EXPECT_FALSE(f->rtgEdicao->isVisible());

    // Delivery date: not before the registration, set, then cleared.
    clicar(*f, venda);
    botao(*f, "lblDataEntrega")->click();
    ASSERT_TRUE(a.pnlDataEntrega->isVisible());
    a.edtDataEntrega->setDate(QDate(2025, 3, 9));
    botao(*f, "Label28")->click();
    EXPECT_EQ(textos(),
              std::vector<std::string>{"Data de Previão de Entrega não pode ser menor que Data de Cadastro."});
    a.edtDataEntrega->setDate(QDate(2025, 3, 20));
    botao(*f, "Label28")->click();
    EXPECT_FALSE(a.pnlDataEntrega->isVisible());
    EXPECT_EQ(linha(venda)["dataEntrega"], "2025-03-20T00:00:00.000Z");
    EXPECT_EQ(linha(venda)["valorTotal"], 25); // nothing else changed
    clicar(*f, venda);
    responder(DialogResult::Yes);
    botao(*f, "lblDataEntrega")->click();
    EXPECT_EQ(textos(), std::vector<std::string>{"Deseja realmente recuperar a Data Entrega?"});
    EXPECT_EQ(linha(venda)["dataEntrega"], "1899-12-30T00:00:00.000Z");
}

} // namespace
} // namespace qv::test
