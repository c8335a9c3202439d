#include "app/ServicosTela.h"
#include "app/TBindSource.h"
#include "app/TListView.h"
#include "app/TLoading.h"
#include "tests/app/QtApp.h"
#include "tests/app/TfrmAmostra.h"
#include "tests/support/TempDir.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

namespace qv {
namespace {

struct Aviso {
    TListView* lista;
    TListViewItem* item;
    QString nome;
    bool estado;
};

class TfrmAmostraListaTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::garantirAplicacao();
        setServicosTela(std::make_shared<ServicosTelaRoteiro>());
    }
    void TearDown() override {
        form.reset();
        setServicosTela(nullptr);
    }
    TfrmAmostra& abrir(ModoCriacao modo, int vendas = 5) {
        form.reset(CriarFormulario<TfrmAmostra>(nullptr, modo));
        preencherAmostra(*form, vendas);
        form->resize(1008, 674);
        form->cmdPadrao()->FModificadoCheckItem = [this](TListView* l, TListViewItem* i, const QString& n,
                                                         bool e) {
            avisos.push_back({l, i, n, e});
        };
        return *form;
    }
    TListView& lista() { return *form->lvwListagemVendas; }
    const ObjetoItem& objeto(const char* nome) {
        const ObjetoItem* o = lista().objeto(nome);
        EXPECT_NE(o, nullptr) << nome;
        return *o;
    }

    test::ScopedUserFolder pasta;
    test::MensagensRoteiro mensagens;
    std::unique_ptr<TfrmAmostra> form;
    std::vector<Aviso> avisos;
};

TEST_F(TfrmAmostraListaTest, ColunasDoCatalogoNasPosicoesCalculadas) {
    abrir(ModoCriacao::Create);
    struct Caso {
        const char* objeto;
        int x;
        int largura;
        AlinhamentoObjeto alinhamento;
    };
    // Table 78 without a saved layout: widths are the nominal ones capped at 30 units,
    // and at least one unit per character of the title ("Data Cadastro": 13).
    const Caso casos[] = {
        {"CheckItem", 0, 80, AlinhamentoObjeto::Inicio}, {"T01", 85, 80, AlinhamentoObjeto::Inicio},
        {"T02", 170, 104, AlinhamentoObjeto::Inicio},    {"T03", 279, 240, AlinhamentoObjeto::Inicio},
        {"T04", 524, 240, AlinhamentoObjeto::Inicio},    {"T05", 769, 80, AlinhamentoObjeto::Inicio},
        {"T06", 854, 88, AlinhamentoObjeto::Fim},
    };
    for (const Caso& c : casos) {
        const ObjetoItem& o = objeto(c.objeto);
        EXPECT_TRUE(o.Visivel) << c.objeto;
        EXPECT_EQ(o.X, c.x) << c.objeto;
        EXPECT_EQ(o.Y, 0) << c.objeto;
        EXPECT_EQ(o.Largura, c.largura) << c.objeto;
        EXPECT_EQ(o.Altura, 25) << c.objeto;
        EXPECT_EQ(o.Alinhamento, c.alinhamento) << c.objeto;
    }
    EXPECT_FALSE(objeto("ImagemAuxiliar").Visivel);
    EXPECT_TRUE(objeto("T06").FonteNegrito);
    EXPECT_EQ(objeto("T06").FonteCor, 0xFF008000u);
    EXPECT_EQ(lista().layoutAtual().AlturaItem, 30);
    EXPECT_GE(lista().width(), objeto("T10").X + objeto("T10").Largura);

    // Header: the "Seleção" box and one label per column, 10 pixels in.
    auto* selecao = form->pnlGridCabecalho->findChild<QCheckBox*>("chkSelecao");
    ASSERT_NE(selecao, nullptr);
    EXPECT_EQ(selecao->text(), QString::fromUtf8("Seleção"));
    EXPECT_EQ(selecao->pos(), QPoint(10, 5));
    EXPECT_FALSE(selecao->isChecked());
    std::map<QString, QPoint> rotulos;
    for (QLabel* l : form->pnlGridCabecalho->findChildren<QLabel*>())
        rotulos[l->text()] = l->pos();
    EXPECT_EQ(rotulos[QString::fromUtf8("Referência")], QPoint(95, 5)) << "its title, not its field name";
    EXPECT_EQ(rotulos[QString::fromUtf8("Razão Social")], QPoint(534, 5));
    EXPECT_EQ(rotulos["Valor Total"], QPoint(864, 5));
    EXPECT_EQ(rotulos["Data Cadastro"], QPoint(180, 5)) << "a title in words, not cut";
    EXPECT_TRUE(form->cmdPadrao()->GetIsCheckItem());
    EXPECT_EQ(form->RetornarCampoGrid("valortotal", "lvwListagemVendas"), "T06");
    EXPECT_TRUE(mensagens->texts().empty());
    EXPECT_EQ(form->RetornarCampoGrid("Saldo", "lvwListagemVendas"), "");
    EXPECT_EQ(mensagens->texts(),
              std::vector<std::string>{
                  "Msg Interna (ucmdPadrao) : em ufrmPadrao RetornarCampoGrid esta retornando em "
                  "branco  : campo \"Saldo\" solicitado não existe no TListView "
                  "\"lvwListagemVendas\"."});
}

TEST_F(TfrmAmostraListaTest, LigacaoDiretaPreencheOsItensPorCodigo) {
    TfrmAmostra& f = abrir(ModoCriacao::Create);
    f.PreencherListView(&lista(), f.bdsPadraoA);
    ASSERT_EQ(lista().Items()->Count(), 5);
    const TListViewItem* item = lista().Items()->Item(0);
    EXPECT_EQ(item->Tag, 1000);
    EXPECT_EQ(item->Textos.value("T01").toString(), "1000");
    EXPECT_EQ(item->Textos.value("T02").toString(), "01/12/2026");
    EXPECT_EQ(item->Textos.value("T03").toString(), "Aberto");
    EXPECT_EQ(item->Textos.value("T04").toString(), "Mercado Boa Vista Ltda");
    EXPECT_EQ(item->Textos.value("T06").toString(), "123,45");
    EXPECT_EQ(item->CheckTag, "N");
    EXPECT_EQ(lista().itemIndex(), 0);
    EXPECT_TRUE(f.vendas.eof());
    EXPECT_EQ(f.cmdPadrao()->RetornarDataSetListView(&lista()), nullptr);
    EXPECT_TRUE(f.cmdPadrao()->IsLinkDiretoAtivo(&lista()));
}

TEST_F(TfrmAmostraListaTest, ColunaDeMarcacaoPorCliqueELigacaoDireta) {
    TfrmAmostra& f = abrir(ModoCriacao::Create);
    f.PreencherListView(&lista(), f.bdsPadraoA);
    TcmdPadrao& cmd = *f.cmdPadrao();
    // The check object is 80 wide at 0: the zone ends 5 pixels past it.
    cmd.lvwItemClickEx(&lista(), 0, QPoint(83, 10));
    EXPECT_EQ(lista().Items()->Item(0)->CheckTag, "S");
    EXPECT_TRUE(f.isCheck(&lista()));
    cmd.lvwItemClickEx(&lista(), 0, QPoint(86, 10));
    EXPECT_EQ(lista().Items()->Item(0)->CheckTag, "S");
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_EQ(avisos[0].item, lista().Items()->Item(0));
    EXPECT_EQ(avisos[0].nome, "lvwListagemVendas");
    EXPECT_TRUE(avisos[0].estado);

    // A real click on the second item's mark.
    f.show();
    const QRect r = lista().visualRect(lista().model()->index(1, 0));
    QTest::mouseClick(lista().viewport(), Qt::LeftButton, {}, r.topLeft() + QPoint(10, 10));
    EXPECT_EQ(lista().itemIndex(), 1);
    EXPECT_EQ(lista().Items()->Item(1)->CheckTag, "S");

    // The header box marks every item and notifies once, with no item.
    avisos.clear();
    auto* selecao = f.pnlGridCabecalho->findChild<QCheckBox*>("chkSelecao");
    selecao->click();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lista().Items()->Item(i)->CheckTag, "S");
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_EQ(avisos[0].item, nullptr);
    EXPECT_TRUE(avisos[0].estado);
    selecao->click();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lista().Items()->Item(i)->CheckTag, "N");

    lista().setItemIndex(2);
    EXPECT_TRUE(f.cmdPadrao()->DeletarListViewItem(&lista()));
    EXPECT_EQ(lista().Items()->Count(), 4);
}

TEST_F(TfrmAmostraListaTest, ListaVinculadaGuardaAMarcaNaTabela) {
    TfrmAmostra& f = abrir(ModoCriacao::CreateSemLinkDireto);
    ASSERT_TRUE(lista().vinculado());
    QAbstractItemModelTester tester(lista().model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(lista().model()->rowCount(), 5);
    const QVariantMap textos = lista().model()->index(3, 0).data(RoleTextos).toMap();
    EXPECT_EQ(textos.value("T04").toString(), QString::fromUtf8("Loja do Zé"));
    EXPECT_EQ(textos.value("T06").toString(), "126,45");
    EXPECT_EQ(f.cmdPadrao()->RetornarDataSetListView(&lista()), &f.vendas);

    // The selection follows the table and the table the selection.
    f.vendas.moveTo(2);
    EXPECT_EQ(lista().itemIndex(), 2);
    lista().setItemIndex(1);
    EXPECT_EQ(f.vendas.currentIndex(), 1);

    f.cmdPadrao()->lvwItemClickEx(&lista(), 1, QPoint(5, 5));
    EXPECT_TRUE(f.vendas.fieldByName("checkItem").asBoolean());
    EXPECT_EQ(lista().model()->index(1, 0).data(RoleCheck).toString(), "S");
    EXPECT_TRUE(f.isCheck(&lista()));

    f.pnlGridCabecalho->findChild<QCheckBox*>("chkSelecao")->click();
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lista().model()->index(i, 0).data(RoleCheck).toString(), "S") << i;
    EXPECT_EQ(f.vendas.currentIndex(), 0);
    EXPECT_EQ(f.vendas.state(), DatasetState::Browse);
}

TEST_F(TfrmAmostraListaTest, MarcasNaoFuncionamComTabelaLocal) {
    TfrmAmostra& f = abrir(ModoCriacao::Create);
    f.cmdPadrao()->IsTabelaLocal = [] { return true; };
    f.vendas.first();
    f.PreencherListViewItem(&lista(), f.bdsPadraoA, lista().Items()->Add());
    EXPECT_EQ(
        mensagens->texts(),
        std::vector<std::string>{"Msg Interna (ucmdPadrao) : em ufrmPadrao lvwUpdateObjects : CheckItem não "
                                 "funciona com tabela local."});
}

TEST_F(TfrmAmostraListaTest, CliqueNaListaSelecionaOPrimeiroItem) {
    TfrmAmostra& f = abrir(ModoCriacao::Create);
    f.empresa.first();
    f.PreencherListView(&lista(), f.bdsPadraoA);
    lista().setItemIndex(-1);
    f.cmdPadrao()->lvwMouseDown(&lista());
    EXPECT_EQ(lista().itemIndex(), 0);
}

TEST_F(TfrmAmostraListaTest, SoConsultaDesligaAsOpcoesDaLista) {
    TfrmAmostra& f = abrir(ModoCriacao::CreateConsulta);
    EXPECT_FALSE(f.cmdPadrao()->GetOpcaoVisualizar());
    EXPECT_FALSE(f.cmdPadrao()->GetOpcaoEditar());
    EXPECT_FALSE(f.cmdPadrao()->GetOpcaoExcluir());
    EXPECT_FALSE(f.cmdPadrao()->GetIsAcessorio());
}

TEST_F(TfrmAmostraListaTest, OverlayEToastNaTelaNaoDeixamResto) {
    TfrmAmostra& f = abrir(ModoCriacao::Create);
    f.show();
    TLoading::setEscalaTempo(0.01);
    const int antes = static_cast<int>(f.findChildren<QObject*>().size());
    TLoading::Show(&f, "Carregando...");
    EXPECT_GT(static_cast<int>(f.findChildren<QObject*>().size()), antes);
    TLoading::Hide();
    TLoading::ToastMessage(&f, "Sucesso#Registro gravado", Qt::AlignTop, 0xFF333333, 0xFFFFFFFF, 2);
    EXPECT_TRUE(QTest::qWaitFor([] { return !TLoading::toastVisivel(); }, 5000));
    QTest::qWait(5);
    TLoading::setEscalaTempo(1.0);
    EXPECT_EQ(static_cast<int>(f.findChildren<QObject*>().size()), antes);
}

// QUORVEL_SCREEN_PNG=<folder> draws the sample screen there for a reviewer.
TEST_F(TfrmAmostraListaTest, DesenhaATelaDeAmostra) {
    const char* pastaPng = std::getenv("QUORVEL_SCREEN_PNG");
    if (pastaPng == nullptr || *pastaPng == '\0')
        GTEST_SKIP() << "set QUORVEL_SCREEN_PNG to a folder";
    TfrmAmostra& f = abrir(ModoCriacao::Create, 8);
    f.VincularTabelas();
    f.PreencherListView(&lista(), f.bdsPadraoA);
    f.cmdPadrao()->lvwItemClickEx(&lista(), 0, QPoint(5, 5));
    lista().setItemIndex(1);
    lista().Items()->Item(2)->CheckTag = "S";
    f.edtCnpj->setText("11.222.333/0001-81");
    f.edtEnderecoTelefone->setText("(48)3333-4444");
    f.show();
    QTest::qWait(20);
    const QString arquivo = QDir(QString::fromLocal8Bit(pastaPng)).filePath("TfrmAmostra.png");
    ASSERT_TRUE(f.grab().save(arquivo, "PNG"));
    TLoading::Show(&f, "Carregando...");
    QTest::qWait(300);
    ASSERT_TRUE(
        f.grab().save(QDir(QString::fromLocal8Bit(pastaPng)).filePath("TfrmAmostra_carregando.png"), "PNG"));
    TLoading::Hide();
}

} // namespace
} // namespace qv
