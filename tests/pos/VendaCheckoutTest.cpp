// Scripted sales on the offscreen checkout, typed as a cashier types them,
// against the stand-in back end, the SEFAZ stand-in and the TEF stand-in
// over loopback: the tape, the back end's requests, the repository rows,
// the receipts printed and what the TEF client confirmed or undid, for
// each outcome of a sale's NFC-e.

#include "data/classes/entidades/TClassBanco.h"
#include "data/modules/DmDocumentosFiscais.h"
#include "data/modules/DmFinanceiros.h"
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
#include "ui_TfrmNFCe.h"

#include <QApplication>
#include <QListWidget>
#include <QTest>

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
        TDmTipoDocumento dm;
        TClassTipoDocumento dinheiro;
        dinheiro.Descricao = "DINHEIRO";
        dinheiro.forma_Pgto_NFe = "01";
        dinheiro.Status = "Ativo";
        ASSERT_TRUE(dm.Incluir(dinheiro));
        TClassTipoDocumento cartao;
        cartao.Descricao = "CARTÃO DE CRÉDITO";
        cartao.forma_Pgto_NFe = "03";
        cartao.tipo_Integracao_Cartao = "1";
        cartao.cnpj_Credenciadora = "01425787000104";
        cartao.bandeira_Operadora = "01";
        cartao.Status = "Ativo";
        ASSERT_TRUE(dm.Incluir(cartao));
        tipos = {{dinheiro.Referencia, "DINHEIRO", ""}, {cartao.Referencia, "CARTÃO DE CRÉDITO", "1"}};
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
    // Over: the screen is ready for the next sale, the NFC-e printed once.
    EXPECT_EQ(tela->Venda().TotalGeral, Currency());
    EXPECT_THAT(impressos, ElementsAre("NFCe - Via Consumidor"));
    EXPECT_EQ(pdfs.at(0).rfind("%PDF", 0), 0u);
    // The card was charged the rest and confirmed with the document.
    EXPECT_THAT(tefOps(), ElementsAre("CRT", "CNF"));
    EXPECT_THAT(tef.naoConfirmadas(), IsEmpty());

    const int registro = tela->Venda().UltimaReferenciaGerada;
    ASSERT_GT(registro, 0);
    const Cabecalho nf = cabecalho(registro);
    EXPECT_EQ(nf.status, "Emitida");
    EXPECT_EQ(nf.chave.size(), 44u);
    EXPECT_TRUE(contem(tags(nf.referencia), "Retorno_NFE"));
    // The save of the whole record first, then the read of its NF header.
    const auto p = pedidos();
    ASSERT_GE(p.size(), 2u);
    EXPECT_EQ(p[0].rfind("POST ", 0), 0u) << p[0];
    EXPECT_NE(p[1].find("GET "), std::string::npos) << p[1];
    for (const auto& x : p)
        std::cerr << x << "\n";
}

} // namespace
} // namespace qv
