// Scripted sales on the offscreen checkout, typed as a cashier types them,
// against the stand-in back end, the SEFAZ stand-in and the TEF stand-in
// over loopback: the tape, the back end's requests, the repository rows,
// the receipts printed and what the TEF client confirmed or undid, for
// each outcome of a sale's NFC-e.

#include "data/classes/entidades/TClassBanco.h"
#include "data/modules/DmDocumentosFiscais.h"
#include "data/modules/DmFinanceiros.h"
#include "nfce/contingencia/ConfigContingencia.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/transport/DFeHttpCurl.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "platform/tef/TQvTEFD.h"
#include "pos/EmissaoNFCeBackEnd.h"
#include "pos/TfrmNFCe.h"
#include "pos/TfrmRegistroParcelaConsulta.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/model/TClassRegistroCompleto.h"
#include "records/panels/ConsultaProduto.h"
#include "tests/app/QtApp.h"
#include "tests/data/connection/ServidorTeste.h"
#include "tests/nfce/CadastroTeste.h"
#include "tests/nfce/VendaTeste.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/records/panels/PainelTeste.h"
#include "tests/standins/sefaz/SefazStandIn.h"
#include "tests/standins/tef/TefStandIn.h"
#include "tests/support/TempDir.h"
#include "ui_TfrmNFCe.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qv {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using nfce::teste::quando;

// The shop sells in RS: SEFAZ-SP refuses NFC-e issued offline.
const std::string Uf = "RS";

class VendaCheckoutTest : public test::ServidorTeste {
protected:
    void SetUp() override {
        ServidorTeste::SetUp();
        test::garantirAplicacao();
        setCurrentClock(relogio);
        sefaz.comEstado([](test::EstadoSefaz& e) { e.relogio = quando(2026, 12, 14, 9, 6, 0); });
        ana = entrar("ana@loja.com.br", "segredo1", "");
        cadastrar();
        tef.iniciarArquivos(dir.path() / "tef" / "troca");
        transporte->limpar();
    }
    void TearDown() override {
        tela.reset();
        tef.parar();
        setCurrentClock(nullptr);
        ServidorTeste::TearDown();
    }

    // Three products with their tax rule, and cash and card on the back end.
    void cadastrar() {
        TClassRegistroCompleto modelo;
        TClassRNotaFiscal& nf = modelo.ListaRNotaFiscal.append();
        nf.Serie = "1";
        for (const char* d : {"ARROZ TIPO 1 5KG", "FEIJAO CARIOCA 1KG", "CAFE TORRADO 500G"})
            modelo.ListaRegistroItem.append().Produto_Desc = d;
        nfce::teste::cadastrarProdutos(modelo, Uf);
        const char* precos[] = {"25.90", "7.49", "15.00"};
        for (std::size_t i = 0; i < 3; ++i) {
            auto p = teste::produto(modelo.ListaRegistroItem[i].Produto_Ref,
                                    modelo.ListaRegistroItem[i].Produto_Desc.c_str(), precos[i]);
            produtos->dados.produtos.push_back(p);
            refs.push_back(std::to_string(p.referencia));
        }
        const auto t = nfce::teste::cadastrarTiposPagamento();
        tipos = {{t.dinheiro, "DINHEIRO", ""}, {t.cartao, "CARTÃO DE CRÉDITO", "1"}};
    }

    DependenciasCheckout dependencias() {
        DependenciasCheckout d;
        d.produtos = produtos;
        d.itens = std::make_shared<teste::FonteItensMemoria>();
        d.usuarios = std::make_shared<SemUsuarios>();
        d.empresas = [] { return std::vector<EmpresaCheckout>{}; };
        d.configurar = [this](nfce::TDadosMinhaEmpresa& e, nfce::TConfiguracaoNFCe& c) {
            e = nfce::teste::empresa(Uf);
            c = nfce::teste::configuracao(dir.path() / "estacao", sefaz.textoServicos(), Uf);
        };
        d.usuarioLogado = [] { return std::string("1"); };
        d.configuracaoItens = ConfiguracaoItens{"", "2", "N", false};
        d.tiposDocumento = [this] { return tipos; };
        d.servicos.lerConfiguracao = [this] { return estacao; };
        d.servicos.novaReferenciaLocal = [this] { return ++referencias; };
        d.configuracaoTef = [this](const ConfiguracaoNFCe&, const nfce::TDadosMinhaEmpresa&) {
            tef::TefConfiguracao c;
            c.PastaTroca = dir.path() / "tef" / "troca";
            c.PastaEstado = dir.path() / "tef" / "estado";
            c.EsperaAtivoMs = 3000;
            c.EsperaRespostaSeg = 20;
            return c;
        };
        d.emissao = [this](const nfce::TDadosMinhaEmpresa& e, const nfce::TConfiguracaoNFCe& c) {
            auto emissao = std::make_shared<EmissaoNFCeBackEnd>(e, c, [this](const std::string& pdf,
                                                                             const std::string& titulo) {
                impressos.push_back(titulo);
                pdfs.push_back(pdf);
                return true;
            });
            emissao->prepararComponente = [this](TQvNFe& qv) {
                qv.Configuracoes().WebServices().setTimeOut(4000);
                qv.Configuracoes().WebServices().TimeZoneConf = {nfe::TTimeZoneModoDeteccao::tzManual, "-03:00"};
                instalarTransporteCurl(qv.SSL(), sefaz.caServidorPem().string());
            };
            emissao->agora = [] { return quando(2026, 12, 14, 9, 5, 10); };
            emissao->VersaoSistema = "Quorvel 1.0";
            emissao->offline = [this] { return offline; };
            fs::create_directories(dir.path() / "programa");
            auto contingencia = std::make_shared<nfce::TConfigContigencia>("ConfigContingencia.ini",
                                                                           dir.path() / "programa");
            contingencia->CarregarArquivo();
            emissao->contingencia = contingencia;
            return emissao;
        };
        return d;
    }

    void abrir() {
        tela.reset(CriarFormulario<TfrmNFCe>(nullptr, ModoCriacao::Create, dependencias()));
        tela->resize(1366, 768);
        tela->show();
        QApplication::processEvents();
        tela->lblCaixaBotaoClick();
        ASSERT_TRUE(tela->AbaVenda());
    }
    void digitar(const std::string& texto) {
        QWidget* entrada = tela->ui().edtVendaEdit;
        for (char c : texto) {
            if (c == '\r')
                QTest::keyClick(entrada, Qt::Key_Return);
            else
                QTest::keyClick(entrada, c);
        }
    }
    // The amount typed (empty: the rest), then F and the payment type.
    void pagar(const std::string& valor, int tipo) {
        digitar(valor + "F");
        ASSERT_FALSE(tela->ui().rtgFinalizador->isHidden());
        tela->fParcelaConsulta()->ltbParcela()->setCurrentRow(tipo);
        tela->fParcelaConsulta()->lblAdicionarTipoDocumentoClick();
        QApplication::processEvents();
    }
    void venderTresItens() {
        digitar("2*" + refs[0] + "\r");
        digitar(refs[1] + "\r");
        digitar(refs[2] + "\r");
        ASSERT_EQ(tela->Venda().TotalGeral, teste::m("74.29"));
    }

    struct Cabecalho {
        std::string status, chave;
        int numero = 0, referencia = 0;
    };
    Cabecalho cabecalho(int registroRef) {
        TDmRegistroCompleto dm;
        EXPECT_TRUE(dm.BuscarNotaFiscal("registroref=" + std::to_string(registroRef)));
        Dataset& t = dm.memTable(TDmRegistroCompleto::SlotNotaFiscal);
        t.first();
        if (t.eof())
            return {};
        return {text::trim(t.fieldByName("status").asString()), text::trim(t.fieldByName("chave").asString()),
                t.fieldByName("numero").asInteger(), t.fieldByName("referencia").asInteger()};
    }
    std::vector<std::string> tags(int notaFiscalRef) {
        TDmRepositorioXML dm;
        std::vector<std::string> r;
        if (!dm.Buscar("codnotafiscal=" + std::to_string(notaFiscalRef)))
            return r;
        Dataset& d = dm.memTable(1);
        for (int i = 0; i < d.recordCount(); ++i) {
            d.moveTo(i);
            r.push_back(d.fieldByName("Tipo").asString());
        }
        return r;
    }
    // The back end's requests, method and resource without the query.
    std::vector<std::string> pedidos() {
        std::vector<std::string> r;
        for (std::string c : transporte->caminhos()) {
            c = c.substr(0, c.find_first_of("/?", c.find(' ') + 1));
            r.push_back(c);
        }
        return r;
    }
    static bool contem(const std::vector<std::string>& v, const std::string& x) {
        return std::find(v.begin(), v.end(), x) != v.end();
    }
    std::vector<std::string> tefOps() {
        auto r = tef.operacoes();
        r.erase(std::remove(r.begin(), r.end(), std::string("ATV")), r.end());
        return r;
    }

    struct SemUsuarios final : FonteUsuariosLiberacao {
        std::optional<UsuarioLiberacao> PorReferencia(std::string_view) override { return std::nullopt; }
        std::optional<UsuarioLiberacao> PorLogin(std::string_view) override { return std::nullopt; }
    };

    std::shared_ptr<FixedClock> relogio = std::make_shared<FixedClock>(quando(2026, 12, 14, 9, 5, 3));
    test::SefazStandIn sefaz{test::TestPki::get().caPem};
    test::TefStandIn tef;
    std::shared_ptr<teste::FonteProdutosMemoria> produtos = std::make_shared<teste::FonteProdutosMemoria>();
    std::vector<std::string> refs;
    std::vector<TipoDocumentoPicker> tipos;
    ConfiguracaoNFCe estacao = [] {
        ConfiguracaoNFCe c;
        c.Serie = "1";
        c.ModeloTef = "Pay & Go";
        c.ImprimirDanfeDireto = true;
        return c;
    }();
    int referencias = 0;
    bool offline = false;
    std::vector<std::string> impressos, pdfs;
    std::unique_ptr<TfrmNFCe> tela;
};

const std::vector<std::string> kItens = {
    "1)Produto : <1>  ARROZ TIPO 1 5KG",
    "                        Quant : 2,000 * 25,90 = 51,80",
    "2)Produto : <2>  FEIJAO CARIOCA 1KG",
    "                        Quant : 1,000 * 7,49 = 7,49",
    "3)Produto : <3>  CAFE TORRADO 500G",
    "                        Quant : 1,000 * 15,00 = 15,00",
};

TEST_F(VendaCheckoutTest, AuthorisedSalePaidInCashAndByCardIsPrintedAndItsCardConfirmed) {
    abrir();
    venderTresItens();
    pagar("50,00", 0);
    EXPECT_EQ(tela->Venda().TotalPago, teste::m("50"));
    EXPECT_TRUE(tela->ui().rtgFinalizador->isHidden()); // each payment closes the list
    transporte->limpar();
    pagar("", 1); // the rest by card: 24.29 through the TEF client

    std::vector<std::string> esperado;
    for (std::string l : kItens) {
        for (int i = 0; i < 3; ++i)
            l = text::replaceAll(l, "<" + std::to_string(i + 1) + ">", refs[i]);
        esperado.push_back(l);
    }
    esperado.insert(esperado.end(), {"", "", "", "DINHEIRO   R$        50,00", "CARTÃO DE CRÉDITO   R$        24,29",
                                     "Finalizando...", "Finalizado.", "", "PRÓXIMO POR FAVOR"});
    EXPECT_EQ(tela->Fita(), esperado);
    // The back end, in order: the lines' taxation reads, the save of the
    // whole record, the read of its NF header, the emission's own traffic,
    // then the receipt read back from the repository.
    const auto caminhos = transporte->caminhos();
    const auto p = pedidos();
    const auto salvar = std::find(p.begin(), p.end(), "PUT RegistroCompleto");
    ASSERT_NE(salvar, p.end());
    EXPECT_EQ(std::count(p.begin(), p.end(), "PUT RegistroCompleto"), 1);
    EXPECT_EQ(*(salvar + 1), "GET RegistroNotaFiscal");
    for (auto it = p.begin(); it != salvar; ++it)
        EXPECT_TRUE(*it == "GET Produto" || *it == "GET Cfop" || *it == "GET Tributacao" || *it == "GET Tributacao_Item")
            << *it;
    EXPECT_TRUE(contem(p, "GET AtualizarChaveProtoc"));
    EXPECT_TRUE(contem(p, "PUT RepositorioXML"));
    ASSERT_GE(caminhos.size(), 2u);
    EXPECT_EQ(caminhos[caminhos.size() - 2].rfind("GET RegistroNotaFiscal/excluido=N&registroref=", 0), 0u);
    EXPECT_NE(caminhos.back().find("GET RepositorioXML/codnotafiscal="), std::string::npos);
    EXPECT_NE(caminhos.back().find("&tipo=Retorno_NFE&"), std::string::npos);

    // Over: the screen is ready for the next sale, the NFC-e printed once.
    EXPECT_EQ(tela->Venda().TotalGeral, Currency());
    EXPECT_THAT(impressos, ElementsAre("NFCe - Via Consumidor"));
    EXPECT_EQ(pdfs.at(0).rfind("%PDF", 0), 0u);
    // The card was charged the rest and confirmed with the document, its
    // receipt printed.
    EXPECT_THAT(tefOps(), ElementsAre("CRT", "CNF", "IMP"));
    EXPECT_THAT(tef.naoConfirmadas(), IsEmpty());
    for (const auto& r : tef.registros())
        if (r.op == "CRT")
            EXPECT_EQ(r.valor, "24.29");

    const int registro = tela->Venda().UltimaReferenciaGerada;
    ASSERT_GT(registro, 0);
    const Cabecalho nf = cabecalho(registro);
    EXPECT_EQ(nf.status, "Emitida");
    EXPECT_EQ(nf.chave.size(), 44u);
    EXPECT_THAT(tags(nf.referencia), ::testing::IsSupersetOf({"Emitir_NFE", "Assinada_NFE", "Retorno_NFE"}));
    // Settled: no journal and no copy in flight are left.
    ASSERT_TRUE(fs::exists(dir.path() / "programa" / "EmEnvio"));
    for (const auto& f : fs::recursive_directory_iterator(dir.path() / "programa" / "EmEnvio"))
        EXPECT_FALSE(f.is_regular_file()) << f.path();
}

// The closing part of the tape after the three items.
std::vector<std::string> depoisDosItens(const std::vector<std::string>& fita) {
    return fita.size() > 6 ? std::vector<std::string>(fita.begin() + 6, fita.end()) : std::vector<std::string>{};
}

TEST_F(VendaCheckoutTest, ARejectedDocumentIsVoidedTheSaleEndsAndTheCardIsUndone) {
    sefaz.programar("NFeAutorizacao4", {test::AcaoSefaz::Rejeitar, 0, 704});
    abrir();
    venderTresItens();
    pagar("", 1);
    EXPECT_EQ(depoisDosItens(tela->Fita()),
              (std::vector<std::string>{"", "", "", "CARTÃO DE CRÉDITO   R$        74,29", "Finalizando...",
                                        "NFCe Inutilizada"}));
    EXPECT_THAT(ambiente->textos(), ElementsAre("Nota Fiscal não foi autorizada. Consulte o Log para mais detalhes."));
    EXPECT_EQ(tela->Venda().TotalGeral, Currency()); // the sale is over
    EXPECT_THAT(impressos, IsEmpty());
    // Nothing of the customer's stays charged.
    const auto ops = tefOps();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops.front(), "CRT");
    EXPECT_FALSE(contem(ops, "CNF"));
    EXPECT_TRUE(contem(ops, "NCN"));
    EXPECT_THAT(tef.naoConfirmadas(), IsEmpty());
    // The record stays, flagged, with its voiding stored.
    const int registro = tela->Venda().UltimaReferenciaGerada;
    ASSERT_GT(registro, 0);
    const Cabecalho nf = cabecalho(registro);
    EXPECT_EQ(nf.status, "Inutilizada");
    EXPECT_TRUE(contem(tags(nf.referencia), "Retorno_Inutilizacao"));
}

TEST_F(VendaCheckoutTest, WhenVoidingFailsTheSaleWaitsAndTheFinishingKeySendsItAgain) {
    sefaz.programar("NFeAutorizacao4", {test::AcaoSefaz::Rejeitar, 0, 704});
    sefaz.programar("NFeInutilizacao4", {test::AcaoSefaz::Rejeitar, 0, 241});
    abrir();
    venderTresItens();
    pagar("100", 0);
    EXPECT_TRUE(tela->Venda().isFinalizado);
    EXPECT_EQ(tela->Venda().TotalGeral, teste::m("74.29")); // still on screen
    EXPECT_THAT(ambiente->textos(), ElementsAre("Nota Fiscal não foi autorizada. Consulte o Log para mais detalhes.",
                                                "Erro ao gravar a NFCe. Tente gravar novamente."));
    ambiente->mensagens().clear();
    const std::size_t antes = tela->Fita().size();
    transporte->limpar();
    digitar("F"); // resend: SEFAZ answers normally now
    const auto fita = tela->Fita();
    EXPECT_EQ(std::vector<std::string>(fita.begin() + antes, fita.end()),
              (std::vector<std::string>{"Reenviando...", "", "Finalizado.", "", "PRÓXIMO POR FAVOR"}));
    EXPECT_THAT(ambiente->textos(), IsEmpty());
    EXPECT_THAT(impressos, ElementsAre("NFCe - Via Consumidor"));
    const Cabecalho nf = cabecalho(tela->Venda().UltimaReferenciaGerada);
    EXPECT_EQ(nf.status, "Emitida");
    // The resend updated the record saved the first time.
    for (const auto& p : pedidos())
        EXPECT_EQ(p.find("POST RegistroCompleto"), std::string::npos) << p;
}

TEST_F(VendaCheckoutTest, WithoutAFinalAnswerTheSaleIsIssuedOfflineAndPrintedTwice) {
    sefaz.programar("NFeAutorizacao4", {test::AcaoSefaz::ConsumoIndevido, 0});
    abrir();
    venderTresItens();
    pagar("", 0);
    EXPECT_EQ(depoisDosItens(tela->Fita()),
              (std::vector<std::string>{"", "", "", "DINHEIRO   R$        74,29", "Finalizando...", "Finalizado.", "",
                                        "PRÓXIMO POR FAVOR"}));
    EXPECT_THAT(ambiente->textos(), IsEmpty());
    EXPECT_THAT(impressos, ElementsAre("NFCe - Via Consumidor", "NFCe - Via Estabelecimento"));
    const Cabecalho nf = cabecalho(tela->Venda().UltimaReferenciaGerada);
    EXPECT_TRUE(contem(tags(nf.referencia), "Retorno_NFE_OffLine"));
    EXPECT_EQ(nf.chave.substr(34, 1), "9"); // tpEmis 9: offline contingency
}

TEST_F(VendaCheckoutTest, ReprintAndCancelTheLastNFCe) {
    abrir();
    tela->ExecutarAcao({AcaoCheckout::ReimprimirUltima, {}, {}});
    EXPECT_THAT(ambiente->textos(), ElementsAre("Sem a última referencia emitida."));
    ambiente->mensagens().clear();
    venderTresItens();
    pagar("", 1);
    ASSERT_THAT(impressos, ElementsAre("NFCe - Via Consumidor"));
    tela->ExecutarAcao({AcaoCheckout::ReimprimirUltima, {}, {}});
    EXPECT_THAT(impressos, ElementsAre("NFCe - Via Consumidor", "NFCe - Via Consumidor"));
    // F8 with no sale on screen cancels the last NFC-e and refunds its card.
    tela->ui().rtgCancelarNFCe->show();
    tela->lblCancelarNFCeOKClick();
    EXPECT_EQ(tela->Fita().back(), "NFCe CANCELADA");
    EXPECT_FALSE(tela->ui().rtgImprimirDANFE->isHidden());
    EXPECT_EQ(tela->ui().lblImprimirDANFEMensagem->text().toStdString(), "Deseja imprimir o Cancelamento?");
    EXPECT_EQ(cabecalho(tela->Venda().UltimaReferenciaGerada).status, "Cancelada");
    EXPECT_TRUE(contem(tefOps(), "CNC"));
    tela->lblImprimirDANFEConfirmarClick();
    EXPECT_THAT(impressos, ElementsAre("NFCe - Via Consumidor", "NFCe - Via Consumidor", "Cancelamento NFCe"));
}

TEST_F(VendaCheckoutTest, CancellingASaleOnScreenUndoesItsApprovedCard) {
    abrir();
    transporte->limpar();
    venderTresItens();
    pagar("20", 1);
    EXPECT_EQ(tela->Venda().TotalPago, teste::m("20"));
    tela->ui().rtgCancelarNFCe->show();
    tela->lblCancelarNFCeOKClick();
    EXPECT_EQ(tela->Fita().back(), "NFCe CANCELADA");
    EXPECT_EQ(tela->Venda().TotalGeral, Currency());
    EXPECT_THAT(tef.naoConfirmadas(), IsEmpty());
    EXPECT_FALSE(contem(tefOps(), "CNF"));
    EXPECT_THAT(transporte->caminhos(), IsEmpty()); // nothing was saved, nothing sent
}

// The selling screens as a cashier sees them, and the receipt PDF, under
// QUORVEL_PNG_DIR (a temporary folder otherwise).
TEST_F(VendaCheckoutTest, SellingScreensAndTheReceiptAreDrawn) {
    test::TempDir tmp;
    const char* d = std::getenv("QUORVEL_PNG_DIR");
    const fs::path pasta = d && *d ? fs::path(d) : tmp.path();
    fs::create_directories(pasta);
    auto desenhar = [&](const char* nome) {
        QApplication::processEvents();
        EXPECT_TRUE(tela->grab().save(QString::fromStdString((pasta / nome).string())));
    };
    estacao.ImprimirDanfeDireto = false;
    abrir();
    venderTresItens();
    tela->ExecutarAcao({AcaoCheckout::PainelDescontoAcrescimoTotal, {}, {}});
    QTest::keyClick(tela->ui().edtDescontoAcressimoTotal, '-');
    tela->ui().edtDescontoAcressimoTotal->setText("0,71");
    desenhar("venda-acrescimo.png");
    EXPECT_EQ(tela->ui().lblDescontoAcressimoTotalTipo->text().toStdString(), "Acréscimo");
    tela->lblDescontoAcressimoTotalOkClick();
    EXPECT_EQ(tela->Fita().back(), "Acrescimo Total R$ : 0,71");
    EXPECT_EQ(tela->Venda().TotalGeral, teste::m("75"));
    pagar("50", 1);
    desenhar("venda-parcial.png");
    pagar("30", 0);
    desenhar("venda-pergunta-impressao.png");
    EXPECT_FALSE(tela->ui().rtgImprimirDANFE->isHidden());
    EXPECT_EQ(tela->ui().lblImprimirDANFEMensagem->text().toStdString(), "Deseja imprimir a NFCe ?");
    EXPECT_EQ(tela->Fita().at(tela->Fita().size() - 5), "Troco R$         5,00");
    tela->lblImprimirDANFEConfirmarClick();
    ASSERT_EQ(pdfs.size(), 1u);
    std::ofstream(pasta / "recibo-nfce.pdf", std::ios::binary) << pdfs[0];
}

} // namespace
} // namespace qv
