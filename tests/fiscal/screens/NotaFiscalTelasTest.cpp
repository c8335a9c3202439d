// A sale saved in the record editor, its NF-e issued from the NF page
// through the stand-in back end and the SEFAZ stand-in, its DANFE shown;
// then cancelled from the NF-e list. Each screen is drawn (QUORVEL_PNG_DIR).

#include "fiscal/screens/TelasFiscais.h"
#include "fiscal/screens/TfrmCancInutMotivoNF.h"
#include "fiscal/screens/TfrmNotaFiscalCompleto.h"
#include "fiscal/screens/TfrmRegistroNotaFiscal.h"

#include "app/TListView.h"
#include "app/TfrmVisualizarRelatorio.h"
#include "backend/DemoPontoVenda.h"
#include "backend/FiscalService.h"
#include "data/connection/TDmPrincipal.h"
#include "platform/dataset/Dataset.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/editors/AcoesRegistro.h"
#include "records/editors/PainelEmpresaEditor.h"
#include "records/editors/TfrmRegistroCompleto.h"
#include "tests/records/editors/EditoresTeste.h"
#include "tests/standins/sefaz/SefazStandIn.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <fstream>

namespace qv::test {
namespace {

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

    std::unique_ptr<SefazStandIn> sefaz;
    std::int64_t arroz = 0;
    std::int64_t mercadinho = 0;
};

TEST_F(NotaFiscalTelasTest, ASaleIsIssuedFromTheNFPageItsDanfeShownAndCancelledFromTheList) {
    std::unique_ptr<TfrmRegistroCompleto> f(CriarFormulario<TfrmRegistroCompleto>(nullptr, ModoCriacao::Create));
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
    adicionar(*f, arroz, "2");
    f->lblLateralAvancarClick();
    f->lblLateralAvancarClick();
    ASSERT_EQ(pagina(*f), "tbiComplemento");
    responder(DialogResult::Yes);
    f->btnGravarClick(f->btnGravar);
    ASSERT_FALSE(f->rtgEdicao->isVisible()) << testing::PrintToString(textos());
    textos();

    // "Emitir Nota Fiscal" of the list opens the record on its NF page.
    selecionar(*f, 0);
    f->Acoes().btnEmitirNF->click();
    esperar();
    ASSERT_TRUE(f->rtgEdicao->isVisible()) << testing::PrintToString(textos());
    for (int i = 0; i < 6 && pagina(*f) != "tbiNotaFiscal"; ++i)
        f->lblLateralAvancarClick();
    ASSERT_EQ(pagina(*f), "tbiNotaFiscal") << testing::PrintToString(textos());
    auto& nf = dynamic_cast<TfrmRegistroNotaFiscal&>(f->RegistroNotaFiscal());
    EXPECT_EQ(nf.Cabecalho().Modelo, "55");
    EXPECT_EQ(nf.TotalNotaFiscal(), *Currency::parsePoint("47.80")); // 2 x 23.90, the wholesale table
    auto* cfop = nf.findChild<QComboBox*>(QStringLiteral("cbxCfopDescricao"));
    ASSERT_NE(cfop, nullptr);
    EXPECT_TRUE(cfop->currentText().startsWith(QStringLiteral("5.102")));
    desenhar(f.get(), "fiscal-pagina-nf");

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
    std::unique_ptr<TfrmNotaFiscalCompleto> lista(
        CriarFormulario<TfrmNotaFiscalCompleto>(nullptr, ModoCriacao::Create));
    lista->resize(1280, 700);
    lista->show();
    lista->btnBuscarNovoClick(nullptr);
    esperar();
    Dataset* t = lista->TabelaPrincipal();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->recordCount(), 1);
    EXPECT_EQ(t->fieldByName("Status").asString(), "Emitida");
    selecionar(*lista, 0);
    desenhar(lista.get(), "fiscal-lista-nfe");

    servicos->aoExecutarModal = [&](QWidget* w) {
        if (auto* d = dynamic_cast<TfrmCancInutMotivoNF*>(w)) {
            d->memMotivo->setPlainText(QString::fromUtf8("Cliente desistiu da compra no balcão"));
            d->show();
            desenhar(d, "fiscal-motivo-cancelamento");
            d->btnOkClick();
        }
    };
    lista->btnCancelarNF->click();
    esperar();
    // The stand-in's clock and the screen's differ here, so the 24-hour question may come first.
    const auto ditos = textos();
    ASSERT_FALSE(ditos.empty());
    EXPECT_EQ(ditos.back(), "Nota Fiscal Cancelada");
    t = lista->TabelaPrincipal();
    t->first();
    EXPECT_EQ(t->fieldByName("Status").asString(), "Cancelada");
    desenhar(lista.get(), "fiscal-lista-nfe-cancelada");
}

} // namespace
} // namespace qv::test
