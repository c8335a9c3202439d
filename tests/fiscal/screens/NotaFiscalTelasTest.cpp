// A sale saved in the record editor, its NF-e issued from the NF page
// through the stand-in back end and the SEFAZ stand-in, its DANFE shown;
// then cancelled from the NF-e list. Each screen is drawn (QUORVEL_PNG_DIR).

#include "fiscal/screens/TelasFiscais.h"
#include "fiscal/screens/TFrmCartaCorrecao.h"
#include "fiscal/screens/TfrmCancInutMotivoNF.h"
#include "fiscal/screens/TfrmCheckListNfe.h"
#include "fiscal/screens/TfrmExportarXML.h"
#include "fiscal/screens/TfrmLogNFe.h"
#include "fiscal/screens/TfrmManifestacaoDestinatario.h"
#include "fiscal/screens/TfrmNotaFiscalCompleto.h"
#include "fiscal/screens/TfrmRegistroNotaFiscal.h"

#include "app/TListView.h"
#include "app/TfrmVisualizarRelatorio.h"
#include "backend/DemoPontoVenda.h"
#include "backend/FiscalService.h"
#include "data/connection/TDmPrincipal.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "records/screens/TextoTela.h"
#include "platform/dataset/Dataset.h"
#include "printing/report/ReportRenderer.h"
#include "printing/report/ReportViewer.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/editors/AcoesRegistro.h"
#include "records/editors/PainelEmpresaEditor.h"
#include "records/editors/TfrmRegistroCompleto.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelItens.h"
#include "records/panels/PainelParcelas.h"
#include "tests/records/editors/EditoresTeste.h"
#include "tests/standins/sefaz/SefazStandIn.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTableView>
#include <QTextEdit>
#include <QDateEdit>
#include <QComboBox>
#include <QLabel>
#include <QTableWidget>
#include <QFocusEvent>
#include <QHeaderView>
#include <QStyle>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <fstream>
#include <map>

#include <sqlite3.h>

#include <nlohmann/json.hpp>

namespace qv::test {
namespace {

// The preview of what the screens print, kept to look at.
class Impressos : public report::ReportViewer {
public:
    void show(const report::PreparedReport& r, const report::ViewerOptions&, const report::ViewerActions&) override {
        mostrados.push_back(r);
    }
    bool choosePrinter(report::PrintJob&) override { return false; }
    std::vector<report::PreparedReport> mostrados;
};

std::string textoImpresso(const report::PreparedReport& r) {
    std::string out;
    for (const auto& p : r.pages)
        for (const auto& item : p.items)
            if (const auto* t = std::get_if<report::TextItem>(&item))
                out += t->markup + "\n";
    return out;
}

// What a user could still change on a page: an edit that takes typing, a
// list, box or button that can be picked, a grid cell that opens an editor.
// The company list's arrows only move through the list.
std::vector<std::string> alteraveis(QWidget* pagina) {
    std::vector<std::string> r;
    for (QWidget* w : pagina->findChildren<QWidget*>()) {
        // The framework folds a button it does not offer to no width.
        if (!w->isVisibleTo(pagina) || !w->isEnabled() || w->width() == 0 || qobject_cast<QHeaderView*>(w))
            continue;
        const std::string nome = w->objectName().toStdString() + " (" + w->metaObject()->className() + ")";
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (!e->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()))
                r.push_back(nome);
        } else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
            if (!s->isReadOnly())
                r.push_back(nome);
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
            if (!t->isReadOnly())
                r.push_back(nome);
        } else if (auto* t = qobject_cast<QTextEdit*>(w)) {
            if (!t->isReadOnly())
                r.push_back(nome);
        } else if (qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            r.push_back(nome);
        } else if (qobject_cast<QPushButton*>(w)) {
            if (w->objectName() != QLatin1String("btnInicioGrid") && w->objectName() != QLatin1String("btnFimGrid"))
                r.push_back(nome);
        } else if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model() &&
                                                                 v->editTriggers() != QAbstractItemView::NoEditTriggers) {
            for (int c = 0; c < v->model()->columnCount(); ++c)
                if (v->model()->rowCount() > 0 && (v->model()->flags(v->model()->index(0, c)) & Qt::ItemIsEditable)) {
                    r.push_back(nome);
                    break;
                }
        }
    }
    return r;
}

// Every row of every table of a company's data file, the record locks apart.
std::string fotografia(const std::filesystem::path& arquivo, int* travas = nullptr) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(arquivo.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "(sem " + arquivo.string() + ")";
    }
    const auto linhas = [db](const std::string& sql) {
        std::vector<std::vector<std::string>> r;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return r;
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> l;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto* t = sqlite3_column_text(st, c);
                l.emplace_back(t ? reinterpret_cast<const char*>(t) : "NULL");
            }
            r.push_back(std::move(l));
        }
        sqlite3_finalize(st);
        return r;
    };
    std::string out;
    for (const auto& t : linhas("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
        const std::string tabela = t.at(0);
        if (tabela == "bloqueio") {
            if (travas)
                *travas = static_cast<int>(linhas("SELECT * FROM bloqueio").size());
            continue;
        }
        out += "[" + tabela + "]\n";
        for (const auto& l : linhas("SELECT * FROM \"" + tabela + "\" ORDER BY 1"))
            out += testing::PrintToString(l) + "\n";
    }
    sqlite3_close(db);
    return out;
}

class NotaFiscalTelasTest : public EditoresTeste {
protected:
    void SetUp() override {
        EditoresTeste::SetUp();
        auto empresa = service->directory().company(ana.refCliente);
        ASSERT_TRUE(empresa);
        auto& store = service->stores().open(ana.refCliente);
        const auto ca = dir.path() / "ca-empresa.pem";
        ASSERT_TRUE(backend::seedPointOfSaleDemo(*service, store, *empresa, ca));
        backend::seedNFeDemo(*service, store);
        sefaz = std::make_unique<SefazStandIn>(ca);
        const auto ini = dir.path() / "servicos.ini";
        std::ofstream(ini, std::ios::binary) << sefaz->textoServicos();
        setenv("QUORVEL_SEFAZ_SERVICOS", ini.c_str(), 1);
        setenv("QUORVEL_SEFAZ_CA", sefaz->caServidorPem().c_str(), 1);
        InstalarPaginaNotaFiscal();
        // The demo's rice, with its tax rule.
        const auto lidos = pedir("GET", "Produto/excluido=false&");
        ASSERT_TRUE(lidos.is_array()) << lidos.dump();
        for (const auto& p : lidos)
            if (p.value("descricao", "") == "ARROZ BRANCO TIPO 1 5KG")
                arroz = p.value("referencia", std::int64_t{0});
        ASSERT_GT(arroz, 0);
        // The demo's shop customer, with its CNPJ and the address the demo gives it.
        for (const auto& e : pedir("GET", "Cliente/excluido=false&"))
            if (e.value("razaoSocial", "") == "MERCADINHO DO BAIRRO LTDA")
                mercadinho = e.value("referencia", std::int64_t{0});
        ASSERT_GT(mercadinho, 0);
    }
    void TearDown() override {
        InstalarPainelNotaFiscal({});
        unsetenv("QUORVEL_SEFAZ_SERVICOS");
        unsetenv("QUORVEL_SEFAZ_CA");
        sefaz.reset();
        EditoresTeste::TearDown();
    }
    std::string pagina(TfrmRegistroCompleto& f) { return f.tbcDados->currentWidget()->objectName().toStdString(); }
    // The NF-e list at the given size, searched, holding one note of this status, its row selected.
    void abrirListaNFe(std::unique_ptr<TfrmNotaFiscalCompleto>& lista, int largura, int altura, const char* status) {
        lista.reset(CriarFormulario<TfrmNotaFiscalCompleto>(nullptr, ModoCriacao::Create));
        lista->resize(largura, altura);
        lista->show();
        lista->btnBuscarNovoClick(nullptr);
        esperar();
        ASSERT_NE(lista->TabelaPrincipal(), nullptr);
        ASSERT_EQ(lista->TabelaPrincipal()->recordCount(), 1);
        ASSERT_EQ(lista->TabelaPrincipal()->fieldByName("Status").asString(), status);
        selecionar(*lista, 0);
    }
    void adicionar(TfrmRegistroCompleto& f, std::int64_t produto, const char* quantidade) {
        auto* e = f.findChild<QLineEdit*>(QStringLiteral("edtProduto"));
        ASSERT_NE(e, nullptr);
        e->setFocus();
        QTest::keyClicks(e, QString::number(produto));
        QTest::keyClick(e, Qt::Key_Return);
        esperar(10);
        auto* q = f.findChild<QLineEdit*>(QStringLiteral("edtQuantidade"));
        q->setText(QString::fromLatin1(quantidade));
        QFocusEvent fora(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(q, &fora);
        QTest::mouseClick(f.findChild<QPushButton*>(QStringLiteral("CornerButton1")), Qt::LeftButton);
        esperar(10);
    }

    // A sale of the rice to the shop customer, saved, and its record opened
    // on the NF page by "Emitir Nota Fiscal" of the record list.
    void abrirPaginaNF(std::unique_ptr<TfrmRegistroCompleto>& f, const char* quantidade) {
        f.reset(CriarFormulario<TfrmRegistroCompleto>(nullptr, ModoCriacao::Create));
        // The support files are in place: no action waits for them.
        if (auto p = dmPrincipalPtr())
            p->AtualizacaoArquivosCompleta = true;
        f->resize(1280, 800);
        f->show();
        f->btnBuscarNovoClick(nullptr);
        esperar();
        f->btnInserirClick(f->btnInserir);
        f->findChild<QPushButton*>(QStringLiteral("rtgNovaVenda"))->click();
        ASSERT_TRUE(f->Empresa().Carregar(static_cast<std::int32_t>(mercadinho)));
        f->lblLateralAvancarClick();
        esperar(300);
        adicionar(*f, arroz, quantidade);
        f->lblLateralAvancarClick();
        f->lblLateralAvancarClick();
        ASSERT_EQ(pagina(*f), "tbiComplemento");
        responder(DialogResult::Yes);
        f->btnGravarClick(f->btnGravar);
        ASSERT_FALSE(f->rtgEdicao->isVisible()) << testing::PrintToString(textos());
        textos();
        selecionar(*f, 0);
        f->Acoes().btnEmitirNF->click();
        esperar();
        ASSERT_TRUE(f->rtgEdicao->isVisible()) << testing::PrintToString(textos());
        for (int i = 0; i < 6 && pagina(*f) != "tbiNotaFiscal"; ++i)
            f->lblLateralAvancarClick();
        ASSERT_EQ(pagina(*f), "tbiNotaFiscal") << testing::PrintToString(textos());
    }

    std::unique_ptr<SefazStandIn> sefaz;
    std::int64_t arroz = 0;
    std::int64_t mercadinho = 0;
};

TEST_F(NotaFiscalTelasTest, ARejectedIssueShowsTheErroTextAndOpensTheLog) {
    std::unique_ptr<TfrmRegistroCompleto> f;
    abrirPaginaNF(f, "1");
    if (HasFatalFailure())
        return;
    textos();
    sefaz->programar("NFeAutorizacao4", {AcaoSefaz::Rejeitar, 0, 225});
    int linhasLog = -1;
    servicos->aoExecutarModal = [&](QWidget* w) {
        if (auto* l = dynamic_cast<TfrmLogNFe*>(w))
            linhasLog = l->Linhas();
    };
    responder(DialogResult::Yes);
    f->RegistroNotaFiscal().Layout()->findChild<QPushButton*>(QStringLiteral("lblEmitirNF"))->click();
    esperar();
    const auto msgs = textos();
    ASSERT_FALSE(msgs.empty());
    EXPECT_EQ(msgs.back(), "ERRO: Rejeição 225 - Rejeição: Falha no Schema XML do lote de NFe");
    EXPECT_GE(linhasLog, 1);
    f.reset();
    servicos->aoExecutarModal = nullptr;

    // In the NF-e list the rejected note is viewed, read-only like an issued one.
    std::unique_ptr<TfrmNotaFiscalCompleto> lista;
    ASSERT_NO_FATAL_FAILURE(abrirListaNFe(lista, 1280, 800, "Rejeitada"));
    textos();
    lista->btnVisualizar->click();
    esperar();
    ASSERT_TRUE(lista->rtgEdicao->isVisible()) << testing::PrintToString(textos());
    EXPECT_EQ(lista->RegistroNotaFiscal().findChild<QLineEdit*>(QStringLiteral("edtStatus"))->text(),
              QStringLiteral("Rejeitada"));
    for (int i = 0; i < lista->tbcDados->count(); ++i)
        EXPECT_EQ(alteraveis(lista->tbcDados->widget(i)), std::vector<std::string>{})
            << lista->tbcDados->widget(i)->objectName().toStdString();
    EXPECT_FALSE(lista->RegistroNotaFiscal().findChild<QPushButton*>(QStringLiteral("lblEmitirNF"))->isVisible());
    lista->btnCancelarClick(nullptr);

    // Voided, it is no longer viewed.
    servicos->aoExecutarModal = [](QWidget* w) {
        if (auto* d = dynamic_cast<TfrmCancInutMotivoNF*>(w)) {
            d->memMotivo->setPlainText(QString::fromUtf8("Nota rejeitada, venda refeita"));
            d->btnOkClick();
        }
    };
    lista->btnInutilizarNF->click();
    esperar();
    servicos->aoExecutarModal = nullptr;
    EXPECT_EQ(textos(), std::vector<std::string>{"Nota Fiscal Inutilizada"});
    selecionar(*lista, 0);
    ASSERT_EQ(lista->TabelaPrincipal()->fieldByName("Status").asString(), "Inutilizada");
    lista->btnVisualizar->click();
    EXPECT_FALSE(lista->rtgEdicao->isVisible());
    EXPECT_EQ(textos(), std::vector<std::string>{"Não é possível visualizar NF Inutilizada"});
}

// A bill without products (the shop's electricity bill) is only registered:
// its NF page lists the CFOP rows of the documents issued elsewhere, takes
// the typed series, number, date and key, shows the utility group its model
// asks for, and its ICMS is the typed base times the typed rate. Saved
// "Importada" under the bill's own model and number; nothing goes to SEFAZ.
TEST_F(NotaFiscalTelasTest, ABillWithoutProductsIsRegisteredWithItsTypedIdentityAndIcms) {
    const std::string energia = "Compra de energia elétrica por estabelecimento comercial";
    inserir("Cfop", {{"codigo", "1.253-1"}, {"descricao", energia}, {"modelo", "06"}, {"serie", ""},
                     {"tipoNotaFiscal", "Compra;"}, {"status", "Ativo"}});
    inserir("Cfop", {{"codigo", "1.256-1"}, {"descricao", "Compra de água canalizada"}, {"modelo", "29"},
                     {"serie", ""}, {"tipoNotaFiscal", "Compra;"}, {"status", "Ativo"}});
    inserir("Cfop", {{"codigo", "1.353-1"}, {"descricao", "Aquisição de serviço de transporte"}, {"modelo", "57"},
                     {"serie", ""}, {"tipoNotaFiscal", "Compra;"}, {"status", "Ativo"}});
    inserir("Cfop", {{"codigo", "1.253-2"}, {"descricao", "Inativa"}, {"modelo", "06"}, {"serie", ""},
                     {"tipoNotaFiscal", "Compra;"}, {"status", "Inativo"}});
    const nlohmann::json parcela = {{"referencia", 0},
                                    {"tipoRegistro", "D"},
                                    {"modeloRegistro", "PR"},
                                    {"executado", "Não"},
                                    {"valor", 250.0},
                                    {"valorTotal", 250.0},
                                    {"valorOriginal", 250.0},
                                    {"numeroParcela", 1},
                                    {"empresa_Ref", mercadinho},
                                    {"empresa_Razao", "MERCADINHO DO BAIRRO LTDA"},
                                    {"descricao", "Conta de energia de novembro"},
                                    {"tipoDocumento_Ref", dinheiro},
                                    {"tipoDocumento_Desc", "Dinheiro"},
                                    {"dataCadastro", "2026-12-05T09:00:00.000Z"},
                                    {"vencimento", "2026-12-20T00:00:00.000Z"},
                                    {"baseDadosCliente", ana.refCliente}};
    const auto gravado = pedir("PUT", "RegistroCompleto",
                               nlohmann::json{{"listaClassregistro",
                                               {{"ownsObjects", true}, {"listHelper", nlohmann::json::array({parcela})}}},
                                              {"referencia", 0},
                                              {"baseDadosCliente", ana.refCliente},
                                              {"referenciaLogin", ana.referenciaLogin}}
                                   .dump());
    const std::int64_t conta = gravado.value("referencia", std::int64_t{0});
    ASSERT_GT(conta, 0) << gravado.dump();

    std::unique_ptr<TfrmRegistroCompleto> f(CriarFormulario<TfrmRegistroCompleto>(nullptr, ModoCriacao::Create));
    if (auto p = dmPrincipalPtr())
        p->AtualizacaoArquivosCompleta = true;
    f->resize(1280, 800);
    f->show();
    f->btnBuscarNovoClick(nullptr);
    esperar();
    Dataset* lista = f->TabelaPrincipal();
    int linha = -1;
    for (int i = 0; i < lista->recordCount(); ++i) {
        lista->moveTo(i);
        if (lista->fieldByName("Referencia").asInteger() == conta)
            linha = i;
    }
    ASSERT_GE(linha, 0);
    selecionar(*f, linha);
    f->Acoes().btnEmitirNF->click();
    esperar();
    ASSERT_TRUE(f->rtgEdicao->isVisible()) << testing::PrintToString(textos());
    for (int i = 0; i < 6 && pagina(*f) != "tbiNotaFiscal"; ++i)
        f->lblLateralAvancarClick();
    ASSERT_EQ(pagina(*f), "tbiNotaFiscal") << testing::PrintToString(textos());
    auto& nf = dynamic_cast<TfrmRegistroNotaFiscal&>(f->RegistroNotaFiscal());
    EXPECT_FALSE(nf.isNFEmitir());
    EXPECT_EQ(nf.Cabecalho().Status, "Importada");
    const auto edit = [&](const char* nome) { return nf.findChild<QLineEdit*>(QLatin1String(nome)); };
    const auto caixa = [&](const char* nome) { return nf.findChild<QComboBox*>(QLatin1String(nome)); };
    EXPECT_EQ(caixa("cbxTipoNotaFiscal")->currentText(), QStringLiteral("Compra"));
    QComboBox* cfop = caixa("cbxCfopDescricao");
    ASSERT_EQ(cfop->count(), 3);
    EXPECT_TRUE(cfop->isEnabled());
    for (const char* nome : {"edtSerie", "edtNumero", "edtDataSaida", "edtChave"}) {
        EXPECT_FALSE(edit(nome)->isReadOnly()) << nome;
        EXPECT_TRUE(edit(nome)->isEnabled()) << nome;
        EXPECT_TRUE(edit(nome)->isVisible()) << nome;
    }

    // Each model shows what its bill carries.
    struct Caso {
        const char* codigo;
        const char* modelo;
        bool grupo, ligacao;
    };
    const Caso casos[] = {
        {"1.256-1", "29", true, false}, // water: the consumption class only
        {"1.353-1", "57", false, false}, // a transport document: no utility data
        {"1.253-1", "06", true, true},   // electricity: class, connection and voltage
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        cfop->setCurrentIndex(cfop->findText(QString::fromLatin1(c.codigo), Qt::MatchStartsWith));
        EXPECT_EQ(nf.Cabecalho().Modelo, c.modelo);
        EXPECT_EQ(nf.findChild<QWidget*>(QStringLiteral("GroupBoxServicos"))->isVisible(), c.grupo);
        EXPECT_EQ(caixa("cbxTipo_Ligacao")->isVisible(), c.ligacao);
        EXPECT_EQ(caixa("cbxGrupo_Tensao")->isVisible(), c.ligacao);
        EXPECT_TRUE(edit("edtBaseCalculo_Icms_Servico")->isVisible());
        EXPECT_TRUE(edit("edtAliquota_ICMS_Servico")->isEnabled());
        EXPECT_EQ(caixa("cbxCodigo_Consumo")->currentIndex(), -1);
    }
    EXPECT_EQ(nf.Cabecalho().Cfop_Desc, energia);
    EXPECT_EQ(caixa("cbxTipo_Ligacao")->currentText(), QStringLiteral("1 - Consumo"));
    EXPECT_EQ(caixa("cbxCodigo_Consumo")->count(), 8);
    EXPECT_EQ(caixa("cbxGrupo_Tensao")->count(), 14);
    caixa("cbxCodigo_Consumo")->setCurrentIndex(0);
    caixa("cbxTipo_Ligacao")->setCurrentIndex(2);
    caixa("cbxGrupo_Tensao")->setCurrentIndex(11);

    const std::string chave = "35261112345678000190060010001234561000123456";
    edit("edtSerie")->setText(QStringLiteral("1"));
    edit("edtNumero")->setText(QStringLiteral("123456"));
    edit("edtChave")->setText(QStringLiteral("3526 1112 3456 7800 0190 0600 1000 1234 5610 0012 3456"));
    edit("edtDataSaida")->setText(QStringLiteral("31/11/2026"));
    emit edit("edtDataSaida")->editingFinished();
    EXPECT_EQ(edit("edtDataSaida")->text(), dataTexto(currentClock().now())); // not a date: the one before stays
    edit("edtDataSaida")->setText(QStringLiteral("05/12/2026"));
    emit edit("edtDataSaida")->editingFinished();
    edit("edtBaseCalculo_Icms_Servico")->setText(QStringLiteral("1.234,56"));
    edit("edtAliquota_ICMS_Servico")->setText(QStringLiteral("18"));
    const auto rotulo = [&](const char* nome) { return nf.findChild<QLabel*>(QLatin1String(nome))->text(); };
    EXPECT_EQ(rotulo("lblTBaseICMS"), QStringLiteral("1.234,56"));
    EXPECT_EQ(rotulo("lblTValorICMS"), QStringLiteral("222,22")); // 222,2208
    edit("edtBaseCalculo_Icms_Servico")->setText(QStringLiteral("250"));
    EXPECT_EQ(rotulo("lblTBaseICMS"), QStringLiteral("250,00"));
    EXPECT_EQ(rotulo("lblTValorICMS"), QStringLiteral("45,00"));
    edit("edtAliquota_ICMS_Servico")->setText(QStringLiteral("abc"));
    EXPECT_EQ(rotulo("lblTValorICMS"), QStringLiteral("0,00")); // unreadable reads as zero
    edit("edtAliquota_ICMS_Servico")->setText(QStringLiteral("18"));
    emit edit("edtAliquota_ICMS_Servico")->editingFinished();
    emit edit("edtBaseCalculo_Icms_Servico")->editingFinished();
    EXPECT_EQ(edit("edtAliquota_ICMS_Servico")->text(), QStringLiteral("18,00"));
    EXPECT_EQ(edit("edtBaseCalculo_Icms_Servico")->text(), QStringLiteral("250,00"));
    // What the page fixes reads as fixed.
    EXPECT_FALSE(edit("edtEmpresa_Desc")->isEnabled());
    EXPECT_EQ(rotulo("lblTValorTotal"), QStringLiteral("250,00"));
    desenhar(f.get(), "fiscal-pagina-nf-conta-energia");

    // Saved as registered: no retained-ST check, no issue.
    transporte->limpar();
    responder(DialogResult::Yes);
    nf.findChild<QPushButton*>(QStringLiteral("lblEmitirNF"))->click();
    esperar();
    EXPECT_FALSE(f->rtgEdicao->isVisible()) << testing::PrintToString(textos());
    for (const std::string& c : transporte->caminhos()) {
        EXPECT_EQ(c.find("EnviarNotaFiscalQV"), std::string::npos) << c;
        EXPECT_EQ(c.find("VerificarEmissaoNFSTRetida"), std::string::npos) << c;
    }
    EXPECT_TRUE(sefaz->recebidas().empty());
    TDmRegistroCompleto dm;
    ASSERT_TRUE(dm.BuscarNotaFiscal("registroref=" + std::to_string(conta)));
    Dataset& h = dm.memTable(TDmRegistroCompleto::SlotNotaFiscal);
    ASSERT_EQ(h.recordCount(), 1);
    h.first();
    EXPECT_EQ(h.fieldByName("Status").asString(), "Importada");
    EXPECT_EQ(h.fieldByName("Modelo").asString(), "06");
    EXPECT_EQ(h.fieldByName("Serie").asString(), "1");
    EXPECT_EQ(h.fieldByName("Numero").asInteger(), 123456);
    EXPECT_EQ(h.fieldByName("Chave").asString(), chave);
    EXPECT_EQ(h.fieldByName("DataSaida").asDateTime().toBrazilianDate(), "05/12/2026");
    EXPECT_EQ(h.fieldByName("Codigo_Consumo").asString(), "01 - Comercial");
    EXPECT_EQ(h.fieldByName("Tipo_Ligacao").asString(), "3 - Trifásico");
    EXPECT_EQ(h.fieldByName("Grupo_Tensao").asString(), "12 - B3 - Demais Classes");
    EXPECT_EQ(h.fieldByName("BaseCalculo_Icms_Servico").asCurrency(), *Currency::parsePoint("250"));
    EXPECT_EQ(h.fieldByName("Aliquota_ICMS_Servico").asCurrency(), *Currency::parsePoint("18"));
    EXPECT_EQ(h.fieldByName("Cfop_Desc").asString(), energia);
}

TEST_F(NotaFiscalTelasTest, ASaleIsIssuedFromTheNFPageItsDanfeShownAndCancelledFromTheList) {
    // "Emitir Nota Fiscal" of the list opens the record on its NF page.
    std::unique_ptr<TfrmRegistroCompleto> f;
    abrirPaginaNF(f, "2");
    if (HasFatalFailure())
        return;
    auto& nf = dynamic_cast<TfrmRegistroNotaFiscal&>(f->RegistroNotaFiscal());
    EXPECT_EQ(nf.Cabecalho().Modelo, "55");
    // Numbered by the back end in the transaction that stores it.
    EXPECT_EQ(nf.findChild<QLineEdit*>(QStringLiteral("edtNumero"))->text(), QString::fromUtf8("na gravação"));
    EXPECT_EQ(nf.TotalNotaFiscal(), *Currency::parsePoint("47.80")); // 2 x 23.90, the wholesale table
    auto* cfop = nf.findChild<QComboBox*>(QStringLiteral("cbxCfopDescricao"));
    ASSERT_NE(cfop, nullptr);
    EXPECT_TRUE(cfop->currentText().startsWith(QStringLiteral("5.102")));
    desenhar(f.get(), "fiscal-pagina-nf");
    // Reaching the page named the payment in the record's observation.
    const std::string obs = f->RegistroComplemento().RetornoObs();
    EXPECT_NE(obs.find("Forma de Pagamento: " + f->RegistroParcela().Resumo()), std::string::npos) << obs;
    EXPECT_FALSE(f->RegistroParcela().Resumo().empty());

    // The marketplace intermediary: looked up by its reference, a number not
    // registered is not kept, an emptied field clears it.
    const auto intermediario = pedir("PUT", "Intermediador",
                                     nlohmann::json{{"referencia", 0},
                                                    {"baseDadosCliente", ana.refCliente},
                                                    {"referenciaLocal", 0},
                                                    {"referenciaLogin", ana.referenciaLogin},
                                                    {"descricao", "MARKETPLACE BOA COMPRA LTDA"},
                                                    {"cnpj", "12345678000195"},
                                                    {"identificador", "LOJA-77"},
                                                    {"status", "Ativo"}}
                                         .dump())
                                   .value("referencia", std::int64_t{0});
    ASSERT_GT(intermediario, 0);
    auto* edtIntermediador = nf.findChild<QLineEdit*>(QStringLiteral("edtIntermediador_Ref"));
    auto* edtIntermediadorDesc = nf.findChild<QLineEdit*>(QStringLiteral("edtIntermediador_Desc"));
    ASSERT_NE(edtIntermediador, nullptr);
    ASSERT_NE(edtIntermediadorDesc, nullptr);
    EXPECT_TRUE(edtIntermediadorDesc->isReadOnly());
    EXPECT_TRUE(edtIntermediador->isEnabled()); // the record is opened to be viewed, its NF page to be typed in
    edtIntermediador->setText(QString::number(intermediario));
    nf.edtIntermediador_RefExit();
    EXPECT_EQ(edtIntermediadorDesc->text(), QStringLiteral("MARKETPLACE BOA COMPRA LTDA"));
    EXPECT_EQ(edtIntermediadorDesc->cursorPosition(), 0); // the name shows from its start
    EXPECT_EQ(nf.Cabecalho().Intermediador_Ref, intermediario);
    EXPECT_EQ(nf.Cabecalho().Intermediador_Cnpj, "12345678000195");
    EXPECT_EQ(nf.Cabecalho().Intermediador_Identificador, "LOJA-77");
    desenhar(f.get(), "fisc-pagina-nf-intermediador");
    EXPECT_TRUE(textos().empty());
    edtIntermediador->setText(QStringLiteral("987654"));
    nf.edtIntermediador_RefExit();
    EXPECT_EQ(textos(), std::vector<std::string>{"Intermediador não Localizado. Verifique o valor digitado."});
    EXPECT_EQ(edtIntermediador->text(), QString::number(intermediario));
    EXPECT_EQ(nf.Cabecalho().Intermediador_Ref, intermediario);
    // Picked in the list with the search button.
    edtIntermediador->clear();
    nf.edtIntermediador_RefExit();
    EXPECT_EQ(nf.Cabecalho().Intermediador_Ref, 0);
    EXPECT_EQ(nf.Cabecalho().Intermediador_Desc, "");
    EXPECT_EQ(edtIntermediadorDesc->text(), QString());
    servicos->aoExecutarModal = [&](QWidget* w) {
        if (auto* g = dynamic_cast<TfrmGridPadrao*>(w)) {
            selecionar(*g, 0);
            g->btnOkClick(g->btnOk);
        }
    };
    nf.findChild<QPushButton*>(QStringLiteral("btnEditEmpresa_Ref"))->click();
    EXPECT_EQ(nf.Cabecalho().Intermediador_Ref, intermediario);
    EXPECT_EQ(edtIntermediadorDesc->text(), QStringLiteral("MARKETPLACE BOA COMPRA LTDA"));
    // This sale was not made through it: the note goes without.
    edtIntermediador->clear();
    nf.edtIntermediador_RefExit();
    servicos->aoExecutarModal = nullptr;
    EXPECT_TRUE(textos().empty());

    // "Emitir NF": saved, issued, authorised; the DANFE opens in the preview.
    QWidget* danfe = nullptr;
    servicos->aoExecutarModal = [&](QWidget* w) {
        if (dynamic_cast<TfrmVisualizarRelatorio*>(w)) {
            w->resize(900, 1000);
            w->show();
            desenhar(w, "fiscal-danfe");
            danfe = w;
        }
    };
    nf.findChild<QPushButton*>(QStringLiteral("lblEmitirNF"))->click();
    esperar();
    const auto msgs = textos();
    ASSERT_FALSE(msgs.empty());
    EXPECT_TRUE(msgs.back().starts_with("Nota fiscal 1 autorizada. Chave: ")) << msgs.back();
    EXPECT_NE(danfe, nullptr);

    // The NF-e list: the note "Emitida"; cancelled with its reason.
    std::unique_ptr<TfrmNotaFiscalCompleto> lista;
    ASSERT_NO_FATAL_FAILURE(abrirListaNFe(lista, 1280, 700, "Emitida"));
    Dataset* t = lista->TabelaPrincipal();
    desenhar(lista.get(), "fiscal-lista-nfe");
    // The row's picture in the "Status NF" column.
    EXPECT_EQ(lista->lvwListagem->model()->index(0, 0).data(RoleTextos).toMap().value(QStringLiteral("ImagemAuxiliar")),
              QStringLiteral("Emitida"));

    // "Visualizar": the note's record in the record editor's panels, read-only, on its NF page.
    const std::string chaveEmitida = t->fieldByName("Chave").asString();
    transporte->limpar();
    lista->btnVisualizar->click();
    esperar();
    ASSERT_TRUE(lista->rtgEdicao->isVisible()) << testing::PrintToString(textos());
    EXPECT_EQ(lista->tbcDados->currentWidget()->objectName(), QStringLiteral("tbiNotaFiscal"));
    EXPECT_EQ(lista->btnGravar->maximumWidth(), 0); // no "Gravar" while viewing
    TfrmRegistroNotaFiscal& vista = lista->RegistroNotaFiscal();
    const auto texto = [&](const char* nome) {
        auto* e = vista.findChild<QLineEdit*>(QLatin1String(nome));
        return e ? e->text().toStdString() : std::string("(sem ") + nome + ")";
    };
    EXPECT_EQ(texto("edtNumero"), "1");
    EXPECT_EQ(texto("edtSerie"), "1");
    ASSERT_EQ(chaveEmitida.size(), 44u);
    EXPECT_EQ(text::replaceAll(texto("edtChave"), " ", ""), chaveEmitida);
    EXPECT_EQ(texto("edtChave").substr(0, 10), chaveEmitida.substr(0, 4) + " " + chaveEmitida.substr(4, 4) + " ");
    EXPECT_EQ(texto("edtStatus"), "Emitida");
    EXPECT_EQ(texto("edtEmpresa_Desc"), "MERCADINHO DO BAIRRO LTDA");
    EXPECT_TRUE(vista.findChild<QComboBox*>(QStringLiteral("cbxCfopDescricao"))->currentText().startsWith(
        QStringLiteral("5.102-1 - Venda")));
    EXPECT_EQ(vista.findChild<QComboBox*>(QStringLiteral("cbxTipoNotaFiscal"))->currentText(), QStringLiteral("Venda"));
    EXPECT_EQ(vista.findChild<QLabel*>(QStringLiteral("lblTValorProdutos"))->text(), QStringLiteral("47,80"));
    EXPECT_EQ(vista.findChild<QLabel*>(QStringLiteral("lblTValorTotal"))->text(), QStringLiteral("47,80"));
    auto* itensNF = vista.findChild<QTableWidget*>(QStringLiteral("grdItens"));
    ASSERT_EQ(itensNF->rowCount(), 1);
    EXPECT_EQ(itensNF->item(0, 0)->text(), QStringLiteral("ARROZ BRANCO TIPO 1 5KG"));
    EXPECT_EQ(itensNF->item(0, 1)->text(), QStringLiteral("2,000"));
    EXPECT_TRUE(itensNF->item(0, 3)->text().startsWith(QStringLiteral("5.102")));
    // Nothing on the page takes typing, and it cannot issue.
    for (QLineEdit* e : vista.findChildren<QLineEdit*>())
        EXPECT_TRUE(e->isReadOnly() || !e->isEnabled()) << e->objectName().toStdString();
    for (QComboBox* c : vista.findChildren<QComboBox*>())
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    EXPECT_FALSE(vista.findChild<QPushButton*>(QStringLiteral("lblEmitirNF"))->isVisible());
    desenhar(lista.get(), "fisc-visualizar-nf");
    EXPECT_EQ(lista->lblLateralAvancar->text(), QStringLiteral("Retornar"));
    // The other pages with "Avançar", in the record editor's order.
    lista->lblLateralAvancarClick();
    EXPECT_EQ(lista->tbcDados->currentWidget()->objectName(), QStringLiteral("tbiEmpresa"));
    EXPECT_EQ(lista->lblLateralAvancar->text(), QString::fromUtf8("Avançar"));
    ASSERT_TRUE(lista->Empresa().Atual());
    EXPECT_EQ(lista->Empresa().Atual()->referencia, mercadinho);
    desenhar(lista.get(), "fisc-visualizar-empresa");
    lista->lblLateralAvancarClick();
    EXPECT_EQ(lista->tbcDados->currentWidget()->objectName(), QStringLiteral("tbiProduto"));
    ASSERT_FALSE(lista->RegistroProduto().Linhas().empty());
    EXPECT_EQ(lista->RegistroProduto().Linhas().front().Produto_Desc, "ARROZ BRANCO TIPO 1 5KG");
    EXPECT_TRUE(lista->RegistroProduto().Visualizar());
    desenhar(lista.get(), "fisc-visualizar-itens");
    lista->lblLateralAvancarClick();
    EXPECT_EQ(lista->tbcDados->currentWidget()->objectName(), QStringLiteral("tbiParcela"));
    EXPECT_TRUE(lista->RegistroParcela().Visualizar());
    desenhar(lista.get(), "fisc-visualizar-parcelas");
    lista->lblLateralAvancarClick();
    EXPECT_EQ(lista->tbcDados->currentWidget()->objectName(), QStringLiteral("tbiComplemento"));
    EXPECT_TRUE(lista->RegistroComplemento().Visualizar());
    EXPECT_EQ(lista->lblTotal->text(), QStringLiteral("47,80"));
    EXPECT_EQ(lista->lblLateralAvancar->text(), QString::fromUtf8("Avançar"));
    // A page picked on the tab bar gets the same caption as one reached by the walk.
    lista->tbcDados->setCurrentWidget(lista->findChild<QWidget*>(QStringLiteral("tbiNotaFiscal")));
    EXPECT_EQ(lista->lblLateralAvancar->text(), QStringLiteral("Retornar"));
    lista->tbcDados->setCurrentWidget(lista->findChild<QWidget*>(QStringLiteral("tbiEmpresa")));
    EXPECT_EQ(lista->lblLateralAvancar->text(), QString::fromUtf8("Avançar"));
    lista->btnCancelarClick(nullptr);
    EXPECT_FALSE(lista->rtgEdicao->isVisible());
    // Viewing only read: no request stored or changed anything.
    for (const std::string& c : transporte->caminhos()) {
        EXPECT_TRUE(c.starts_with("GET ")) << c;
        for (const char* acao : {"NotaFiscalQV", "AtualizarStatusNF", "AtualizarChaveProtoc", "CartaCorrecaoQV"})
            EXPECT_EQ(c.find(acao), std::string::npos) << c;
    }
    EXPECT_TRUE(textos().empty());

    // A return refers to the issued note: picked in the NF-e list, its record checked.
    {
        TfrmRegistroNotaFiscal devolucao(nullptr);
        devolucao.ConfigurarNotaFiscal("C", "DV", "55", "");
        auto* edt = devolucao.findChild<QLineEdit*>(QStringLiteral("edtDevolucao_Ref"));
        ASSERT_NE(edt, nullptr);
        EXPECT_FALSE(edt->isHidden());
        EXPECT_TRUE(edt->isReadOnly());
        servicos->aoExecutarModal = [&](QWidget* w) {
            if (auto* g = dynamic_cast<TfrmNotaFiscalCompleto*>(w)) {
                selecionar(*g, 0);
                g->btnOkClick(g->btnOk);
            }
        };
        devolucao.findChild<QPushButton*>(QStringLiteral("btnEditNotaFiscal_Ref"))->click();
        servicos->aoExecutarModal = nullptr;
        EXPECT_EQ(devolucao.DevolucaoRef(), t->fieldByName("Referencia").asInteger());
        EXPECT_EQ(edt->text(), QStringLiteral("1"));
        EXPECT_EQ(textos(), std::vector<std::string>{});
        // By a number no note has: nothing is referred to.
        edt->setText(QStringLiteral("999"));
        devolucao.CarregarRegDevolTransf(false);
        EXPECT_EQ(devolucao.DevolucaoRef(), 0);
        EXPECT_EQ(edt->text(), QString());
        EXPECT_EQ(textos(), std::vector<std::string>{"Nota Fiscal não Localizado. Verifique o valor digitado."});
    }

    // The correction letter: written, sent, authorised and printed.
    Impressos impressos;
    report::setDefaultReportViewer(&impressos);
    servicos->aoExecutarModal = [&](QWidget* w) {
        auto* c = dynamic_cast<TFrmCartaCorrecao*>(w);
        if (!c)
            return;
        c->show();
        EXPECT_FALSE(c->Edit[9]->isEnabled());
        c->CheckBox[9]->setChecked(true);
        EXPECT_TRUE(c->Edit[9]->isEnabled());
        c->Edit[9]->setText(QString::fromUtf8("Pedido do cliente número 4521, entrega na loja 2"));
        desenhar(c, "fiscal-carta-correcao-nova");
        EXPECT_EQ(c->SeqEvento(), 1);
        c->xxbtnGravarClick();
        EXPECT_EQ(c->lblStatus->text(), QStringLiteral("Autorizada"));
        EXPECT_FALSE(c->rtgDados->isEnabled());
        desenhar(c, "fiscal-carta-correcao-autorizada");
        c->reject();
    };
    lista->btnCartaCorrecao->click();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Confirma a gravação da Carta de Correção?",
                                                  "Carta de Correção Autorizada.\rDeseja imprimir a Carta de Correção?"}));
    ASSERT_EQ(impressos.mostrados.size(), 1u);
    EXPECT_NE(textoImpresso(impressos.mostrados[0]).find("Outros: Pedido do cliente número 4521"), std::string::npos)
        << textoImpresso(impressos.mostrados[0]);
    if (const char* d = std::getenv("QUORVEL_PNG_DIR"); d && *d)
        std::ofstream(std::filesystem::path(d) / "fiscal-carta-correcao-impressa.png", std::ios::binary)
            << report::renderPng(impressos.mostrados[0], 0, 110);

    // The NF mirror from the list's row, and an e-mail the back end refuses
    // (no recipient address, no mail server here), the reason left in the note's log.
    // The stand-in's report service has no company listing yet: the mirror
    // then says why it was not printed.
    EXPECT_NO_THROW(lista->btnEspelhoNF->click());
    const auto espelho = textos();
    if (impressos.mostrados.size() == 2u) {
        EXPECT_NE(textoImpresso(impressos.mostrados[1]).find("MERCADINHO DO BAIRRO LTDA"), std::string::npos);
    } else {
        ASSERT_EQ(espelho.size(), 1u);
        EXPECT_TRUE(espelho[0].starts_with("Espelho de Nota Fiscal não pôde ser impresso: ")) << espelho[0];
    }
    report::setDefaultReportViewer(nullptr);
    textos();
    lista->btnReenviarEmail->click();
    const auto email = textos();
    ASSERT_FALSE(email.empty());
    EXPECT_EQ(email.back(), "E-mail não foi enviado, consulte o log para mais detalhes");

    // The documents addressed to the company: a supplier's summary and a whole note.
    Dataset* atual = lista->TabelaPrincipal();
    const std::string chave = atual->fieldByName("Chave").asString();
    const std::string outra = "35261299887766000155550010000007771000077712";
    sefaz->comEstado([&](EstadoSefaz& e) {
        e.distribuicao.push_back(
            {"000000000000101", "resNFe_v1.01.xsd", outra,
             "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><chNFe>" + outra +
                 "</chNFe><CNPJ>99887766000155</CNPJ><xNome>DISTRIBUIDORA BOA VISTA LTDA</xNome><IE>111222333444</IE>"
                 "<dhEmi>2026-12-10T09:00:00-03:00</dhEmi><tpNF>1</tpNF><vNF>1520.35</vNF>"
                 "<digVal>vFL68WETQ+mvj1aJAMDx+oVi928=</digVal><dhRecbto>2026-12-10T09:00:05-03:00</dhRecbto>"
                 "<nProt>135260000099999</nProt><cSitNFe>1</cSitNFe></resNFe>",
             {}});
    });
    servicos->aoExecutarModal = [&](QWidget* w) {
        auto* m = dynamic_cast<TfrmManifestacaoDestinatario*>(w);
        if (!m)
            return;
        m->show();
        m->lblbtnConsultarNSU->click();
        EXPECT_EQ(m->edtConsultarNSUUltNSU->text(), QString());
        m->edtConsultarNSUUltNSU->setText(QStringLiteral("0"));
        desenhar(m, "fiscal-manifestacao-nsu");
        m->lblbtnConsultarNSUConsultarClick();
        EXPECT_EQ(m->edtConsultarNSUUltNSU->text(), QStringLiteral("000000000000101"));
        EXPECT_EQ(m->lblStatus->text(), QStringLiteral("Status: 138"));
        ASSERT_EQ(m->Linhas(), 1);
        m->cancelarPainel();
        m->Selecionar(0);
        m->lblbtnEnviarManifestacao->click();
        m->cbxEnviarManifestacaoTipoManifestacao->setCurrentIndex(1);
        m->lblbtnEnviarManifestacaoEnviarClick();
        EXPECT_EQ(m->lblStatus->text(), QStringLiteral("Status: 135"));
        EXPECT_EQ(m->lvwListagem->item(0, 6)->text(), QString::fromUtf8("Ciência da Operação"));
        desenhar(m, "fiscal-manifestacao");
        m->accept();
    };
    lista->lblbtnManifestacaoDestinatario->click();
    esperar();
    textos();

    // The current note's XML, for the accountant.
    const auto pasta = dir.path() / "xml";
    std::filesystem::create_directories(pasta);
    servicos->arquivos = {QString::fromStdString((pasta / (chave + ".xml")).string())};
    servicos->aoExecutarModal = [&](QWidget* w) {
        auto* x = dynamic_cast<TfrmExportarXML*>(w);
        if (!x)
            return;
        x->show();
        EXPECT_FALSE(x->edtDataInicial->isEnabled());
        desenhar(x, "fiscal-exportar-xml");
        x->btnExportarClick();
        x->cbxTipoExportacao->setCurrentIndex(1);
        EXPECT_TRUE(x->edtDataInicial->isEnabled());
        desenhar(x, "fiscal-exportar-xml-periodo");
        x->reject();
    };
    lista->btnExportarXML->click();
    EXPECT_EQ(textos(), std::vector<std::string>{"Exportação concluída"});
    EXPECT_TRUE(std::filesystem::exists(pasta / (chave + ".xml")));
    EXPECT_TRUE(std::filesystem::exists(pasta / (chave + "_110110-procEventoNFe.xml")));

    // The readiness check list against the stand-ins.
    servicos->aoExecutarModal = [&](QWidget* w) {
        auto* c = dynamic_cast<TfrmCheckListNfe*>(w);
        if (!c)
            return;
        c->ConexaoInternet = [] { return true; };
        c->show();
        c->CornerButton1Click();
        EXPECT_EQ(c->Linhas(), 4);
        EXPECT_EQ(c->Label7->text(), QString::fromUtf8("Verificação Concluída"));
        EXPECT_TRUE(c->Label3->text().startsWith(QString::fromUtf8("Conexão com a SEFAZ - ")));
        desenhar(c, "fiscal-check-list");
        c->accept();
    };
    lista->btnCheckList->click();

    servicos->aoExecutarModal = [&](QWidget* w) {
        if (auto* d = dynamic_cast<TfrmCancInutMotivoNF*>(w)) {
            d->memMotivo->setPlainText(QString::fromUtf8("Cliente desistiu da compra no balcão"));
            d->show();
            desenhar(d, "fiscal-motivo-cancelamento");
            d->btnOkClick();
        }
    };
    textos();
    lista->btnCancelarNF->click();
    esperar();
    // A note issued a moment ago is cancelled without a deadline question.
    EXPECT_EQ(textos(), std::vector<std::string>{"Nota Fiscal Cancelada"});
    t = lista->TabelaPrincipal();
    t->first();
    EXPECT_EQ(t->fieldByName("Status").asString(), "Cancelada");
    desenhar(lista.get(), "fiscal-lista-nfe-cancelada");
    EXPECT_EQ(lista->lvwListagem->model()->index(0, 0).data(RoleTextos).toMap().value(QStringLiteral("ImagemAuxiliar")),
              QStringLiteral("Cancelada"));

    // A cancelled note still prints, but is neither viewed, e-mailed, corrected nor issued again.
    selecionar(*lista, 0);
    lista->btnReenviar->click();
    lista->btnReenviarEmail->click();
    lista->btnCartaCorrecao->click();
    lista->btnVisualizar->click();
    EXPECT_FALSE(lista->rtgEdicao->isVisible());
    EXPECT_EQ(textos(), (std::vector<std::string>{
                            "Só é possível reenviar Nota Fiscal Pendente",
                            "Nota Fiscal não pode enviar E-mail pois já está Cancelada",
                            "Só é possível fazer carta de correção para Nota Fiscal emitida pela própria empresa "
                            "modelo 55 e Autorizada",
                            "Não é possível visualizar NF Cancelada"}));

    // A range holding the cancelled note's number is refused, and the log says why.
    const std::string numero = t->fieldByName("Numero").asString();
    const std::string serie = t->fieldByName("Serie").asString();
    int linhasLog = -1;
    QString ultimaLinha;
    servicos->aoExecutarModal = [&](QWidget* w) {
        if (auto* d = dynamic_cast<TfrmCancInutMotivoNF*>(w)) {
            d->edtModelo->setText(QStringLiteral("55"));
            d->edtSerie->setText(QString::fromStdString(serie));
            d->edtNumeroIni->setText(QString::fromStdString(numero));
            d->edtNumeroFin->setText(QString::fromStdString(numero));
            d->memMotivo->setPlainText(QString::fromUtf8("Numeração pulada por falha do sistema"));
            d->btnOkClick();
        } else if (auto* l = dynamic_cast<TfrmLogNFe*>(w)) {
            linhasLog = l->Linhas();
            if (linhasLog > 0)
                ultimaLinha = l->Mensagem(linhasLog - 1);
            l->show();
            desenhar(l, "fiscal-log-nfe-faixa");
        }
    };
    lista->btnInutilizarNfLista->click();
    EXPECT_EQ(textos(), (std::vector<std::string>{"ERRO: O número " + numero + " pertence a uma nota fiscal cancelada",
                                                  "Erro ao inutilizar a Nota Fiscal"}));
    EXPECT_EQ(linhasLog, 1);
    EXPECT_EQ(ultimaLinha.toStdString(), "Inutilização Rejeitada NFe: " + numero + " a " + numero +
                                             " - O número " + numero + " pertence a uma nota fiscal cancelada");
}

TEST_F(NotaFiscalTelasTest, AnIssuedNoteIsViewedReadOnlyAndClosingLeavesTheBackEndAsItWas) {
    std::unique_ptr<TfrmRegistroCompleto> f;
    abrirPaginaNF(f, "3");
    if (HasFatalFailure())
        return;
    f->RegistroNotaFiscal().Layout()->findChild<QPushButton*>(QStringLiteral("lblEmitirNF"))->click();
    esperar();
    {
        const auto msgs = textos();
        ASSERT_FALSE(msgs.empty());
        ASSERT_TRUE(msgs.back().starts_with("Nota fiscal 1 autorizada. Chave: ")) << msgs.back();
    }
    f.reset();

    // As wide as beside the main window's menu on a 1280 screen.
    std::unique_ptr<TfrmNotaFiscalCompleto> lista;
    ASSERT_NO_FATAL_FAILURE(abrirListaNFe(lista, 1216, 760, "Emitida"));
    const auto arquivo = service->stores().fileOf(ana.refCliente);
    int travas = -1;
    const std::string antes = fotografia(arquivo, &travas);
    ASSERT_NE(antes.find("[e_registro_item]\n{"), std::string::npos);
    ASSERT_NE(antes.find("[e_notafiscal]\n{"), std::string::npos);
    EXPECT_EQ(travas, 0);
    transporte->limpar();

    lista->btnVisualizar->click();
    esperar();
    ASSERT_TRUE(lista->rtgEdicao->isVisible()) << testing::PrintToString(textos());
    // Shown like a record being edited, the note is locked for other logins meanwhile.
    fotografia(arquivo, &travas);
    EXPECT_EQ(travas, 1);
    EXPECT_EQ(lista->btnGravar->maximumWidth(), 0);
    // The note's identity reads whole in its fields.
    for (const char* nome : {"edtSerie", "edtNumero", "edtDataSaida", "edtChave", "edtStatus", "edtEmpresa_Desc",
                             "edtCnpjCpf", "edtCidade", "edtEstado"}) {
        auto* e = lista->RegistroNotaFiscal().findChild<QLineEdit*>(QLatin1String(nome));
        ASSERT_NE(e, nullptr) << nome;
        EXPECT_FALSE(e->text().isEmpty()) << nome;
        const int moldura = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e);
        EXPECT_LE(e->fontMetrics().horizontalAdvance(e->text()), e->width() - 2 * moldura - 4)
            << nome << ": " << e->text().toStdString();
    }

    // Every page, walked with F2 from the NF page, offers nothing to change.
    const std::map<std::string, std::string> desenhos = {{"tbiNotaFiscal", "nfview-nota-fiscal"},
                                                         {"tbiEmpresa", "nfview-empresa"},
                                                         {"tbiProduto", "nfview-itens"},
                                                         {"tbiParcela", "nfview-parcelas"},
                                                         {"tbiComplemento", "nfview-complemento"}};
    std::vector<std::string> paginas;
    for (int i = 0; i < 5; ++i) {
        QWidget* atual = lista->tbcDados->currentWidget();
        paginas.push_back(atual->objectName().toStdString());
        EXPECT_EQ(alteraveis(atual), std::vector<std::string>{}) << paginas.back();
        desenhar(lista.get(), desenhos.at(paginas.back()));
        QTest::keyClick(lista.get(), Qt::Key_F2);
    }
    EXPECT_EQ(paginas, (std::vector<std::string>{"tbiNotaFiscal", "tbiEmpresa", "tbiProduto", "tbiParcela",
                                                 "tbiComplemento"}));
    EXPECT_EQ(lista->tbcDados->currentWidget()->objectName(), QStringLiteral("tbiNotaFiscal"));

    // The items grid lists the note's line only: no empty line waits for a product.
    auto* itens = lista->findChild<QTableView*>(QStringLiteral("lvwRegistroItem"));
    ASSERT_NE(itens, nullptr);
    EXPECT_EQ(itens->model()->rowCount(), 1);
    EXPECT_EQ(itens->model()->index(0, 2).data().toString(), QStringLiteral("ARROZ BRANCO TIPO 1 5KG"));
    EXPECT_EQ(itens->model()->index(0, 8).data().toString(), QStringLiteral("71,70"));
    QTest::keyClick(itens, Qt::Key_Delete);
    // What takes the focus takes no typing: the edits keep what they show.
    for (QLineEdit* e : lista->tbcDados->findChildren<QLineEdit*>()) {
        if (!e->isEnabled())
            continue;
        const QString mostrado = e->text();
        e->setFocus();
        QTest::keyClicks(e, QStringLiteral("9"));
        QTest::keyClick(e, Qt::Key_Return);
        lista->btnCancelar->setFocus();
        EXPECT_EQ(e->text(), mostrado) << e->objectName().toStdString();
    }
    // No save: the hidden button does nothing either.
    lista->btnGravarClick(lista->btnGravar);
    EXPECT_EQ(lista->lblTotal->text(), QStringLiteral("71,70"));
    EXPECT_EQ(textos(), std::vector<std::string>{});

    // Closed: the lock is released and nothing of the company's data changed.
    responder(DialogResult::Yes);
    lista->btnCancelar->click();
    EXPECT_FALSE(lista->rtgEdicao->isVisible());
    EXPECT_EQ(textos(), std::vector<std::string>{"Deseja realmente Cancelar a alteração/inclusão deste registro ?"});
    EXPECT_EQ(fotografia(arquivo, &travas), antes);
    EXPECT_EQ(travas, 0);
    for (const std::string& c : transporte->caminhos()) {
        EXPECT_TRUE(c.starts_with("GET ")) << c;
        for (const char* acao : {"NotaFiscalQV", "AtualizarStatusNF", "AtualizarChaveProtoc", "CartaCorrecaoQV"})
            EXPECT_EQ(c.find(acao), std::string::npos) << c;
    }
    EXPECT_EQ(lista->TabelaPrincipal()->fieldByName("Status").asString(), "Emitida");

    // Viewed again, the panels show the note once, not added to what they held.
    lista->btnVisualizar->click();
    esperar();
    ASSERT_TRUE(lista->rtgEdicao->isVisible());
    EXPECT_EQ(itens->model()->rowCount(), 1);
    EXPECT_EQ(lista->RegistroNotaFiscal().findChild<QTableWidget*>(QStringLiteral("grdItens"))->rowCount(), 1);
    EXPECT_EQ(lista->RegistroParcela().Linhas().size(), 1u);
    EXPECT_EQ(lista->lblTotal->text(), QStringLiteral("71,70"));
    lista->btnCancelarClick(nullptr);
    EXPECT_EQ(fotografia(arquivo, &travas), antes);
    EXPECT_EQ(travas, 0);
}

} // namespace
} // namespace qv::test
