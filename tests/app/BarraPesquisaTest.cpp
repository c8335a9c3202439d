// The search bar's kinds that the seeded companies do not use yet, on the
// department list against the stand-in: suggestions while typing, the
// fixed two-item combo, the combo of server options with its default, the
// radio pair, clearing the bar, and the first and last record buttons.

#include "app/TListView.h"
#include "app/TfrmDepartamento.h"
#include "data/classes/entidades/TClassDepartamento.h"
#include "data/modules/DmTabelasProduto.h"
#include "tests/app/TelaServidorTeste.h"

#include <nlohmann/json.hpp>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <map>
#include <string>

namespace qv::test {
namespace {

const char* const kAviso = "Clique em Buscar para fazer a pesquisa";

class BarraPesquisaTest : public TelaServidorTeste<TfrmDepartamento> {
protected:
    void SetUp() override {
        TelaServidorTeste::SetUp();
        for (const auto& [nome, pai] : {std::pair{"Frios", "Mercearia"}, std::pair{"Frutas", "Hortifruti"},
                                        std::pair{"Padaria", "Mercearia"}}) {
            TClassDepartamento o;
            o.Descricao = nome;
            o.DepartamentoPai = pai;
            TDmDepartamento dm;
            ASSERT_TRUE(dm.Incluir(o));
            ref[nome] = dm.RefRetornoIncluir;
        }
        auto& store = service->stores().open(ana.refCliente);
        const auto* filtro = service->registry().byTable("Filtro");
        const auto* opcao = service->registry().byTable("OpcaoFiltro");
        auto definir = [&](const char* descricao, const char* tipo, const char* servidor, const char* campo,
                           const char* texto1, const char* texto2, const char* filtro1, const char* filtro2,
                           const char* funcao, const char* funcaoOpcoes, const char* padrao) {
            nlohmann::json d = {{"tabela", "Departamento"}, {"descricao", descricao},   {"tipo", tipo},
                                {"filtroServidor", servidor}, {"campoTabela", campo},     {"numeroFiltro", 1},
                                {"texto1", texto1},           {"texto2", texto2},         {"filtro1", filtro1},
                                {"filtro2", filtro2},         {"funcao", funcao},         {"funcaoOpcoes", funcaoOpcoes},
                                {"padraoFiltro", padrao}};
            store.insert(*filtro, d.dump(), 0, {}, service->now());
        };
        definir("Setor", "TabelaS", "setor", "referencia", "", "", "", "", "SetorDepto", "", "");
        definir("Origem", "Combo", "origem", "departamentoPai", "Da mercearia", "Do hortifruti", "Mercearia",
                "Hortifruti", "", "", "");
        definir("Pai da lista", "Tabela", "paiLista", "departamentoPai", "", "", "", "", "", "PaisDepto",
                "Mercearia");
        definir("Tem pai", "Radio", "comPai", "departamentoPai", "Mercearia", "Hortifruti", "Mercearia",
                "Hortifruti", "", "", "Hortifruti");
        auto oferecer = [&](const char* funcao, const char* restricao, const std::string& texto) {
            nlohmann::json o = {{"funcao", funcao}, {"restricao", restricao}, {"opcao", texto}};
            store.insert(*opcao, o.dump(), 0, {}, service->now());
        };
        for (const char* r : {"f", "fr"}) {
            oferecer("SetorDepto", r, std::to_string(ref["Frios"]) + ": Frios");
            oferecer("SetorDepto", r, std::to_string(ref["Frutas"]) + ": Frutas");
        }
        for (const char* pai : {"Hortifruti", "Mercearia"})
            oferecer("PaisDepto", "", pai);
    }

    TfrmDepartamento& abrir(ModoCriacao modo = ModoCriacao::CreateSemLinkDireto) { return abrirTela(modo); }
    // Chooses the search field `descricao` in bar 1.
    void escolher(const char* descricao) {
        const int i = form->cbxCampoPesquisa->findText(QString::fromUtf8(descricao));
        ASSERT_GE(i, 0) << descricao;
        form->cbxCampoPesquisa->setCurrentIndex(i);
    }
    template <class W> W* controle(const char* nome) { return form->pnlPesquisa->findChild<W*>(nome); }
    // What the last search asked for after the page pairs.
    std::string busca() {
        transporte->limpar();
        form->btnBuscar->click();
        const std::string prefixo = "GET Departamento/excluido=false&PaginacaoPaginaAtual=1&PaginacaoNumeroRegistros=50&";
        for (const auto& c : transporte->caminhos())
            if (c.rfind(prefixo, 0) == 0)
                return c.substr(prefixo.size(), c.find("&databasecliente") - prefixo.size());
        return "(no search)";
    }
    std::string descricoes() {
        std::string s;
        Dataset* t = form->TabelaPrincipal();
        for (t->first(); !t->eof(); t->next())
            s += (s.empty() ? "" : ",") + t->fieldByName("descricao").asString();
        return s;
    }
    std::map<std::string, int> ref;
};

TEST_F(BarraPesquisaTest, SugestoesAoDigitarSetasCliqueEPrimeiraOpcaoNaBusca) {
    TfrmDepartamento& f = abrir();
    f.show();
    escolher("Setor");
    auto* edt = controle<QLineEdit>("edtLocalizar");
    ASSERT_NE(edt, nullptr);
    edt->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return edt->hasFocus(); }));
    QTest::keyClicks(edt, "fr");
    ASSERT_TRUE(ambiente->esperar([&] { return f.ListBox1->isVisible() && f.ListBox1->count() == 2; }));
    const QString frios = QString::number(ref["Frios"]) + ": Frios";
    const QString frutas = QString::number(ref["Frutas"]) + ": Frutas";
    EXPECT_EQ(f.ListBox1->item(0)->text(), frios);
    EXPECT_EQ(f.ListBox1->item(1)->text(), frutas);
    EXPECT_EQ(f.lblPesquisa->text(), kAviso);
    // The list hangs just below the edit, as wide as it.
    EXPECT_EQ(f.ListBox1->geometry().top(), edt->mapTo(&f, QPoint(0, edt->height())).y());
    EXPECT_EQ(f.ListBox1->width(), edt->width());

    struct Passo {
        Qt::Key tecla;
        int linha;
        QString texto;
    };
    const Passo passos[] = {
        {Qt::Key_Up, -1, "fr"}, // nothing chosen yet: nothing copied
        {Qt::Key_Down, 0, frios},
        {Qt::Key_Down, 1, frutas},
        {Qt::Key_Down, 1, frutas}, // the last stays
        {Qt::Key_Up, 0, frios},
        {Qt::Key_Up, 0, frios}, // the first stays
    };
    for (const Passo& p : passos) {
        QTest::keyClick(edt, p.tecla);
        EXPECT_EQ(f.ListBox1->currentRow(), p.linha) << p.tecla;
        EXPECT_EQ(edt->text(), p.texto) << p.tecla;
    }

    // A click takes the option into the edit and closes the list.
    f.ListBox1ItemClick(f.ListBox1->item(1));
    EXPECT_EQ(edt->text(), frutas);
    EXPECT_FALSE(f.ListBox1->isVisible());
    EXPECT_EQ(busca(), "setor=" + std::to_string(ref["Frutas"]) + "%3A%20Frutas&order=setor&");
    EXPECT_EQ(descricoes(), "Frutas");
    EXPECT_EQ(f.lblPesquisa->text(), "");

    // Typed in part, the search takes the first option offered.
    edt->clear();
    QTest::keyClicks(edt, "fr");
    ASSERT_TRUE(ambiente->esperar([&] { return f.ListBox1->isVisible() && f.ListBox1->count() == 2; }));
    EXPECT_EQ(busca(), "setor=" + std::to_string(ref["Frios"]) + "%3A%20Frios&order=setor&");
    EXPECT_EQ(edt->text(), frios);
    EXPECT_EQ(descricoes(), "Frios");
    EXPECT_FALSE(f.ListBox1->isVisible());
    EXPECT_TRUE(textos().empty());
}

TEST_F(BarraPesquisaTest, ComboMandaOTextoDoItemETabelaEscolheOPadraoQuandoAsOpcoesChegam) {
    TfrmDepartamento& f = abrir();
    // A fixed combo without a default sends nothing until an item is chosen.
    escolher("Origem");
    auto* cbx = controle<QComboBox>("cbx");
    ASSERT_NE(cbx, nullptr);
    EXPECT_EQ(cbx->currentIndex(), -1);
    EXPECT_EQ(busca(), "&order=origem&");
    cbx->setCurrentIndex(0);
    EXPECT_EQ(f.lblPesquisa->text(), kAviso);
    EXPECT_EQ(busca(), "origem=Da%20mercearia&order=origem&");
    EXPECT_EQ(descricoes(), "Frios,Padaria");
    cbx->setCurrentIndex(1);
    EXPECT_EQ(busca(), "origem=Do%20hortifruti&order=origem&");
    EXPECT_EQ(descricoes(), "Frutas");

    // The server's options arrive after the combo is built: the default is
    // the option that equals it, not the first; no order from a "Tabela".
    escolher("Pai da lista");
    cbx = controle<QComboBox>("cbx");
    ASSERT_NE(cbx, nullptr);
    ASSERT_TRUE(ambiente->esperar([&] { return cbx->count() == 2; }));
    EXPECT_EQ(cbx->itemText(0), "Hortifruti");
    EXPECT_EQ(cbx->currentText(), "Mercearia");
    EXPECT_EQ(busca(), "paiLista=Mercearia&");
    EXPECT_EQ(descricoes(), "Frios,Padaria");
    EXPECT_TRUE(textos().empty());
}

TEST_F(BarraPesquisaTest, LimparFiltroDeixaCadaTipoComoNovo) {
    TfrmDepartamento& f = abrir();
    escolher("Setor");
    controle<QLineEdit>("edtLocalizar")->setText("fr");
    f.LimparFiltro();
    EXPECT_EQ(controle<QLineEdit>("edtLocalizar")->text(), "");

    escolher("Tem pai");
    auto* r1 = controle<QRadioButton>("rdb1");
    auto* r2 = controle<QRadioButton>("rdb2");
    ASSERT_TRUE(r1 && r2);
    EXPECT_FALSE(r1->isChecked()); // the default names the second
    EXPECT_TRUE(r2->isChecked());
    r1->click();
    f.LimparFiltro();
    EXPECT_FALSE(r1->isChecked());

    escolher("Origem");
    auto* cbx = controle<QComboBox>("cbx");
    cbx->setCurrentIndex(1);
    f.LimparFiltro();
    EXPECT_EQ(cbx->currentIndex(), 0);
    EXPECT_EQ(cbx->currentText(), "Da mercearia");
}

TEST_F(BarraPesquisaTest, PrimeiroEUltimoRegistroNasDuasFormasDaLista) {
    for (ModoCriacao modo : {ModoCriacao::CreateSemLinkDireto, ModoCriacao::Create}) {
        TfrmDepartamento& f = abrir(modo);
        const bool direto = modo == ModoCriacao::Create;
        if (direto)
            ASSERT_TRUE(ambiente->esperar([&] { return linhas() == 3; }));
        ASSERT_EQ(linhas(), 3);
        Dataset* t = f.TabelaPrincipal();
        auto* fim = f.pnlGridLateral->findChild<QPushButton*>("btnFimGrid");
        auto* inicio = f.pnlGridLateral->findChild<QPushButton*>("btnInicioGrid");
        ASSERT_TRUE(fim && inicio);
        fim->click();
        EXPECT_EQ(t->recNo(), 3) << direto;
        EXPECT_EQ(t->fieldByName("descricao").asString(), "Padaria") << direto;
        if (direto)
            EXPECT_EQ(f.lvwListagem->itemIndex(), 2);
        inicio->click();
        EXPECT_EQ(t->recNo(), 1) << direto;
        EXPECT_EQ(t->fieldByName("descricao").asString(), "Frios") << direto;
        if (direto)
            EXPECT_EQ(f.lvwListagem->itemIndex(), 0);
    }
    EXPECT_TRUE(textos().empty());
}

} // namespace
} // namespace qv::test
