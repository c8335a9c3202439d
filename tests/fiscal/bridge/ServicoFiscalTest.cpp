// The management program's NF-e through the back end's fiscal service: a
// sale saved and taxed as the NF page does it, issued, cancelled and voided
// by the in-process stand-in back end against the SEFAZ stand-in.

#include "fiscal/bridge/ExportacaoXml.h"
#include "fiscal/bridge/LeituraMinhaEmpresa.h"
#include "fiscal/bridge/TDmRegistroFiscal.h"
#include "fiscal/bridge/TributacaoRegistro.h"

#include "backend/DemoPontoVenda.h"
#include "backend/FiscalService.h"
#include "data/classes/entidades/TClassRepositorioXml.h"
#include "data/modules/DmDocumentosFiscais.h"
#include "data/modules/TDmConfiguracao.h"
#include "platform/Base64.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/model/TClassRegistroCompleto.h"
#include "backend/SqliteDirectory.h"
#include "tests/data/connection/ServidorTeste.h"
#include "tests/nfce/ProcessoFilho.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/standins/sefaz/SefazStandIn.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "QuorvelCaminhos.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

int rodar(const std::string& comando) {
    int rc = -1;
    test::executar(comando + " 2>/dev/null", &rc);
    return rc;
}

Currency v(const char* t) { return *Currency::parsePoint(t); }

class ServicoFiscalTest : public test::ServidorTeste {
protected:
    void SetUp() override {
        ServidorTeste::SetUp();
        auto empresa = service->directory().company(ana.refCliente);
        ASSERT_TRUE(empresa);
        auto& store = service->stores().open(ana.refCliente);
        caEmpresa = dir.path() / "ca-empresa.pem";
        ASSERT_TRUE(backend::seedPointOfSaleDemo(*service, store, *empresa, caEmpresa));
        backend::seedNFeDemo(*service, store);
        sefaz = std::make_unique<test::SefazStandIn>(caEmpresa);
        const fs::path ini = dir.path() / "servicos.ini";
        std::ofstream(ini, std::ios::binary) << sefaz->textoServicos();
        setenv("QUORVEL_SEFAZ_SERVICOS", ini.c_str(), 1);
        setenv("QUORVEL_SEFAZ_CA", sefaz->caServidorPem().c_str(), 1);
        minha = LerMinhaEmpresa();
        ASSERT_TRUE(minha);
    }
    void TearDown() override {
        unsetenv("QUORVEL_SEFAZ_SERVICOS");
        unsetenv("QUORVEL_SEFAZ_CA");
        sefaz.reset();
        ServidorTeste::TearDown();
    }

    // Two demo products (codes 1 and 2) sold to a consumer in São Paulo.
    TClassRegistroCompleto venda() {
        TClassRegistroCompleto r;
        for (auto [produto, qtd, preco] : {std::tuple{1, "2", 25.90}, std::tuple{2, "1", 18.49}}) {
            TClassRegistroItem& it = r.ListaRegistroItem.append();
            it.Produto_Ref = produto;
            it.Produto_Desc = "PRODUTO " + std::to_string(produto);
            it.Unidade = "UN";
            it.Ean = "SEM GTIN";
            it.Ean_Tributado = "SEM GTIN";
            it.Quantidade = v(qtd);
            it.ValorUnitario = preco;
            it.ValorTotal = Currency::multiplyHalfAwayFromZero(v(qtd), Currency::fromDoubleHalfAwayFromZero(preco));
        }
        TClassRegistro& p = r.ListaRegistro.append();
        p.TipoRegistro = "C";
        p.ModeloRegistro = "IT";
        p.TipoDocumento_Ref = 1;
        p.NumeroParcela = 1;
        p.Valor = v("70.29");
        p.ValorTotal = v("70.29");
        p.Vencimento = currentClock().now();
        p.DataCadastro = currentClock().now();
        p.Descricao = "Venda";
        return r;
    }

    TClassRNotaFiscal cabecalho(const std::string& uf = "SP") {
        TClassRNotaFiscal h;
        h.Modelo = "55";
        h.TipoRegistro = "C";
        h.ModeloRegistro = "IT";
        h.Status = "Pendente";
        h.TipoConsumidor = "1 - Consumidor Final";
        h.PresencaConsumidor = "1 - Operação presencial";
        h.FretePorConta = "9.Sem Frete";
        h.Empresa_Desc = "MARIA DA SILVA";
        h.Cpf = "52998224725";
        h.Logradouro = "Rua Direita";
        h.EndNumero = "10";
        h.Bairro = "Centro";
        h.Cidade = "São Paulo";
        h.Cod_Munic = "3550308";
        h.Estado = uf;
        h.Cep = "01002000";
        h.DataCadastro = currentClock().now();
        h.DataSaida = h.DataCadastro;
        return h;
    }

    nfce::ContextoTributacao contexto(const std::string& uf = "SP", const std::string& presenca = "1") {
        nfce::ContextoTributacao c;
        c.modeloNF = "55";
        c.tipoNotaFiscal = "Venda";
        c.tipoConsumidor = "1";
        c.presencaConsumidor = presenca;
        c.ufDestinatario = uf;
        return c;
    }

    // Taxed as the NF page does it, then saved; the record's reference.
    int gravar() {
        TClassRegistroCompleto r = venda();
        std::vector<std::string> avisos;
        auto t = TributarRegistroNF(r, cabecalho(), *minha, contexto(), currentClock().now(), avisos);
        EXPECT_TRUE(t) << (t ? "" : t.error().message);
        TDmRegistroCompleto dm;
        r.ReferenciaLocal = dm.RetornarReferenciaLocal();
        EXPECT_TRUE(dm.Incluir(r)) << (ambiente->textos().empty() ? std::string() : ambiente->textos().back());
        return dm.RefRetornoIncluir;
    }

    struct Cabecalho {
        int referencia = 0, numero = 0;
        std::string status, chave, protocolo;
    };
    Cabecalho lido(int registro) {
        TDmRegistroCompleto dm;
        EXPECT_TRUE(dm.BuscarNotaFiscal("registroref=" + std::to_string(registro)));
        Dataset& t = dm.memTable(TDmRegistroCompleto::SlotNotaFiscal);
        t.first();
        return {t.fieldByName("referencia").asInteger(), t.fieldByName("numero").asInteger(),
                t.fieldByName("status").asString(), t.fieldByName("chave").asString(),
                t.fieldByName("protocolo").asString()};
    }
    std::string repositorio(int nf, const char* tipo) {
        TDmRepositorioXML dm;
        EXPECT_TRUE(dm.Buscar("codnotafiscal=" + std::to_string(nf) + "&tipo=" + tipo));
        Dataset& t = dm.memTable(1);
        if (t.isEmpty())
            return {};
        t.moveTo(t.recordCount() - 1);
        return t.fieldByName("Xml").asString();
    }
    int autorizacoes() const {
        int n = 0;
        for (const auto& r : sefaz->recebidas())
            n += r.caminho.find("NFeAutorizacao4") != std::string::npos;
        return n;
    }
    std::string ultimaMensagem() const {
        return ambiente->textos().empty() ? std::string() : ambiente->textos().back();
    }

    // A letter of note `nf` with sequence `seq` and its corrections (item, text).
    int carta(int nf, int seq, const std::vector<std::pair<int, std::string>>& correcoes) {
        TDmCartaCorrecao dm;
        TClassCartaCorrecao c;
        c.DataCorrecao = currentClock().now();
        c.NotaFiscal_Ref = nf;
        c.SequenciaEvento = seq;
        c.ReferenciaLocal = dm.RetornarReferenciaLocal();
        EXPECT_TRUE(dm.Incluir(c)) << ultimaMensagem();
        for (const auto& [item, texto] : correcoes) {
            TDmCartaCorrecao_Item di;
            TClassCartaCorrecaoItem i;
            i.Especificacao = item == 10 ? "Outros" : "Descrição dos Produtos";
            i.Correcao = texto;
            i.CartaCorrecao_Ref = dm.RefRetornoIncluir;
            i.Item = item;
            i.ReferenciaLocal = di.RetornarReferenciaLocal();
            EXPECT_TRUE(di.Incluir(i)) << ultimaMensagem();
        }
        return dm.RefRetornoIncluir;
    }
    nlohmann::json pedir(const std::string& metodo, const std::string& caminho) {
        const std::string auth = "Basic " + base64::encode(ana.login + ":" + ana.token);
        backend::ServiceRequest req{backend::ServiceKind::Adm, metodo, service->settings().basePath + caminho, auth, {}};
        const auto r = service->handle(req);
        EXPECT_EQ(r.status, 200) << caminho << ": " << r.body;
        return nlohmann::json::parse(r.body, nullptr, false);
    }
    int eventos(const char* tipo) const {
        int n = 0;
        for (const auto& r : sefaz->recebidas())
            n += r.caminho.find("RecepcaoEvento") != std::string::npos &&
                 r.mensagem.find(std::string("<tpEvento>") + tipo + "</tpEvento>") != std::string::npos;
        return n;
    }
    std::string configuracao(const char* chave) {
        TDmConfiguracao c;
        c.Buscar();
        return c.ObterConfiguracao(chave);
    }
    // A file as written, its mark and line ends checked, then the schema and the signature.
    void conferir(const fs::path& arquivo, const char* esquema, const char* idAttr) {
        SCOPED_TRACE(arquivo.string());
        const std::string t = test::lerArquivo(arquivo);
        ASSERT_GT(t.size(), 3u);
        EXPECT_EQ(t.substr(0, 3), "\xEF\xBB\xBF");
        for (std::size_t i = t.find('\n'); i != std::string::npos; i = t.find('\n', i + 1))
            EXPECT_EQ(t[i - 1], '\r');
        EXPECT_EQ(rodar("xmllint --noout --nonet --schema " + std::string(QUORVEL_SCHEMA_DIR) + "/" + esquema + " " +
                        arquivo.string()),
                  0);
        EXPECT_EQ(rodar("xmlsec1 --verify --id-attr:Id " + std::string(idAttr) + " --trusted-pem " +
                        caEmpresa.string() + " " + arquivo.string()),
                  0);
    }

    fs::path caEmpresa;
    std::unique_ptr<test::SefazStandIn> sefaz;
    std::optional<nfce::TDadosMinhaEmpresa> minha;
};

TEST_F(ServicoFiscalTest, ASavedSaleIsIssuedSignedStoredAndARetryIssuesNothingMore) {
    const int ref = gravar();
    ASSERT_GT(ref, 0);
    TDmRegistroFiscal dm;
    ASSERT_TRUE(dm.EnviarNotaFiscalQV(ref)) << ultimaMensagem();
    const Cabecalho h = lido(ref);
    EXPECT_EQ(h.status, "Emitida");
    ASSERT_EQ(h.chave.size(), 44u);
    EXPECT_FALSE(h.protocolo.empty());
    EXPECT_EQ(dm.UltimaResposta(), "Nota fiscal " + std::to_string(h.numero) + " autorizada. Chave: " + h.chave +
                                       " Protocolo: " + h.protocolo);

    const std::string xml = repositorio(h.referencia, "Retorno_NFE");
    ASSERT_NE(xml.find("<nfeProc"), std::string::npos);
    EXPECT_NE(xml.find("<mod>55</mod>"), std::string::npos);
    EXPECT_NE(xml.find("<CFOP>5102</CFOP>"), std::string::npos);
    EXPECT_NE(xml.find("<vNF>70.29</vNF>"), std::string::npos);
    const fs::path arquivo = dir.path() / "nfeProc.xml";
    std::ofstream(arquivo, std::ios::binary) << xml;
    EXPECT_EQ(rodar("xmllint --noout --nonet --schema " + std::string(QUORVEL_SCHEMA_DIR) + "/procNFe_v4.00.xsd " +
                    arquivo.string()),
              0);
    EXPECT_EQ(rodar("xmlsec1 --verify --id-attr:Id infNFe --trusted-pem " + caEmpresa.string() + " " +
                    arquivo.string()),
              0);

    // Asked again (a retry after a lost answer): the same note, nothing sent.
    ASSERT_TRUE(dm.EnviarNotaFiscalQV(ref));
    EXPECT_EQ(lido(ref).chave, h.chave);
    EXPECT_EQ(autorizacoes(), 1);

    const auto pdf = dm.GerarPDFNotaFiscalQVNovo(ref, (dir.path() / "pdf").string());
    ASSERT_TRUE(pdf);
    EXPECT_EQ(test::lerArquivo(*pdf).substr(0, 5), "%PDF-");
    EXPECT_EQ(pdf->filename().string(), h.chave + "-nfe.pdf");
}

TEST_F(ServicoFiscalTest, ARejectionIsShownWithErroAndLeftInTheLog) {
    const int ref = gravar();
    sefaz->programar("NFeAutorizacao4", {test::AcaoSefaz::Rejeitar, 0, 225});
    TDmRegistroFiscal dm;
    EXPECT_FALSE(dm.EnviarNotaFiscalQV(ref));
    EXPECT_EQ(ultimaMensagem(), "ERRO: Rejeição 225 - Rejeição: Falha no Schema XML do lote de NFe");
    const Cabecalho h = lido(ref);
    EXPECT_EQ(h.status, "Rejeitada");
    TDmLogNFe log;
    ASSERT_TRUE(log.Buscar("codnotafiscal=" + std::to_string(h.referencia)));
    bool erro = false;
    Dataset& t = log.memTable(1);
    for (t.first(); !t.eof(); t.next())
        erro = erro || t.fieldByName("Mensagem").asString().find("Erro(1): ") != std::string::npos;
    EXPECT_TRUE(erro);
    // Issued again once SEFAZ accepts it: the same number.
    ASSERT_TRUE(dm.EnviarNotaFiscalQV(ref)) << ultimaMensagem();
    EXPECT_EQ(lido(ref).status, "Emitida");
    EXPECT_EQ(lido(ref).numero, h.numero);
}

TEST_F(ServicoFiscalTest, AnIssuedNoteIsCancelledOnceAndANumberRangeIsVoided) {
    const int ref = gravar();
    TDmRegistroFiscal dm;
    ASSERT_TRUE(dm.EnviarNotaFiscalQV(ref)) << ultimaMensagem();

    EXPECT_FALSE(dm.CancelarNotaFiscalQV(ref, "curto demais"));
    EXPECT_EQ(ultimaMensagem(), "ERRO: A justificativa deve ter de 15 a 255 caracteres");
    ASSERT_TRUE(dm.CancelarNotaFiscalQV(ref, "Cliente desistiu & pediu/outra nota")) << ultimaMensagem();
    const Cabecalho h = lido(ref);
    EXPECT_EQ(h.status, "Cancelada");
    EXPECT_NE(repositorio(h.referencia, "Retorno_Cancelamento").find("<tpEvento>110111</tpEvento>"),
              std::string::npos);
    // The reason travels cleaned: "&" as "e", "/" kept through its escape.
    bool motivo = false;
    for (const auto& r : sefaz->recebidas())
        motivo = motivo || r.mensagem.find("<xJust>Cliente desistiu e pediu/outra nota</xJust>") != std::string::npos;
    EXPECT_TRUE(motivo);
    ASSERT_TRUE(dm.CancelarNotaFiscalQV(ref, "Cliente desistiu e pediu outra nota"));
    EXPECT_EQ(dm.UltimaResposta(), "Nota fiscal " + std::to_string(h.numero) + " cancelada");
    // A cancelled note's DANFE still prints, marked cancelled.
    EXPECT_TRUE(dm.GerarPDFNotaFiscalQVNovo(ref, (dir.path() / "pdf").string()));

    EXPECT_FALSE(dm.InutilizarNotaFiscalQVLista(h.numero, h.numero + 2, "1", "55", "Numeracao pulada por falha"));
    EXPECT_EQ(ultimaMensagem(), "ERRO: O número " + std::to_string(h.numero) +
                                    " pertence a uma nota fiscal cancelada");
    ASSERT_TRUE(dm.InutilizarNotaFiscalQVLista(h.numero + 5, h.numero + 7, "1", "55", "Numeracao pulada por falha"))
        << ultimaMensagem();
    EXPECT_TRUE(dm.UltimaResposta().starts_with("Números " + std::to_string(h.numero + 5) + " a " +
                                                std::to_string(h.numero + 7) + " inutilizados. Protocolo: "));
}

// The page's pass over the same lines: in the state, the internal CFOP and
// the Simples rule; a state the rule has no row for is refused; the
// point of sale's pass over the same lines gives the same amounts.
TEST_F(ServicoFiscalTest, ThePagePassGivesEachItemItsCfopAndTheTotalsOfThePointOfSale) {
    struct Caso {
        const char* uf;
        const char* presenca;
        const char* cfop; // empty: refused
        const char* erro;
    };
    const Caso casos[] = {
        {"SP", "1", "5.102", ""},
        {"SP", "2", "5.102", ""}, // over the internet, in the state: internal
        {"RJ", "2", "", "não possui regra de tributação para o estado RJ"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.uf) + " presença " + c.presenca);
        TClassRegistroCompleto r = venda();
        std::vector<std::string> avisos;
        auto t = TributarRegistroNF(r, cabecalho(c.uf), *minha, contexto(c.uf, c.presenca), currentClock().now(),
                                    avisos);
        if (!*c.cfop) {
            ASSERT_FALSE(t);
            EXPECT_NE(t.error().message.find(c.erro), std::string::npos) << t.error().message;
            continue;
        }
        ASSERT_TRUE(t) << t.error().message;
        for (const auto& it : r.ListaRegistroItem) {
            EXPECT_EQ(text::left(it->Operacao, 5), c.cfop);
            EXPECT_EQ(it->Cst_Icms, "0102");
        }
        EXPECT_EQ(t->Valor_Total_Produtos, v("70.29"));
        EXPECT_EQ(t->ValorTotal, v("70.29"));
        EXPECT_EQ(t->Valor_Total_ICMS, Currency());

        // The checkout's pass over the same lines.
        TClassRegistroCompleto pdv = venda();
        TClassRNotaFiscal& nf = pdv.ListaRNotaFiscal.append();
        nf = cabecalho(c.uf);
        nf.Modelo = "65";
        auto tabelas = nfce::LerTabelasFiscaisVenda(pdv, minha->Uf);
        ASSERT_TRUE(nfce::ConfigurarTributacaoVenda(pdv, *minha, tabelas, currentClock().now()));
        const TotaisNotaFiscal tp = nfce::CalcularImpostosVenda(pdv, *minha);
        EXPECT_EQ(tp.ValorTotal, t->ValorTotal);
        EXPECT_EQ(tp.Valor_Total_ICMS, t->Valor_Total_ICMS);
        EXPECT_EQ(tp.Valor_Total_PIS, t->Valor_Total_PIS);
    }
}

// Party, rule row and the company's regime against the item CFOP and the
// totals of the NF page's pass; where the point of sale can sell the same
// (in the own state, to whoever walks in) its pass over the same lines and
// tables gives the same amounts. The lines: 2 × 25,90 and 1 × 18,49.
TEST_F(ServicoFiscalTest, EachPartyAndRuleRowGivesTheItemCfopAndTheSameTotalsAsThePointOfSale) {
    struct Caso {
        const char* nome;
        const char* regime;
        const char* uf;         // the recipient's state
        bool contribuinte;      // a registered company, consumer type "0"
        const char* cst;        // origin and CST of the rule row for that state
        const char* icms;
        const char* icmsSt;
        const char* mva;
        const char* pis;        // with CST 01, and COFINS
        const char* cofins;
        const char* cfopNFe;
        const char* cfopPdv;    // empty: the point of sale does not sell it
        const char* baseIcms, *valorIcms, *baseSt, *valorSt, *valorPis, *valorCofins, *total;
    };
    const Caso casos[] = {
        {"Simples, consumidor no estado", "Simples Nacional", "SP", false, "0102", "0", "0", "0", "0", "0", "5.102",
         "5.102", "0", "0", "0", "0", "0", "0", "70.29"},
        {"normal, ICMS 18%", "Regime Normal", "SP", false, "000", "18", "0", "0", "1.65", "7.6", "5.102", "5.102",
         "70.29", "12.65", "0", "0", "0.95", "4.38", "70.29"}, // PIS and COFINS on the value less the ICMS
        // A consumer is not charged the ST a contributor is; the point of sale sells to consumers only.
        {"normal, ST cobrada aqui, consumidor", "Regime Normal", "SP", false, "010", "18", "18", "40", "0", "0",
         "5.405", "5.405", "70.29", "12.65", "0", "0", "0", "0", "70.29"},
        {"normal, ST cobrada aqui, contribuinte", "Regime Normal", "SP", true, "010", "18", "18", "40", "0", "0",
         "5.403", "", "70.29", "12.65", "98.41", "5.06", "0", "0", "75.35"},
        {"normal, ST retida antes, consumidor", "Regime Normal", "SP", false, "060", "0", "0", "0", "0", "0",
         "5.405", "5.405", "0", "0", "0", "0", "0", "0", "70.29"},
        {"normal, ST retida antes, contribuinte", "Regime Normal", "SP", true, "060", "0", "0", "0", "0", "0",
         "5.403", "5.405", "0", "0", "0", "0", "0", "0", "70.29"},
        {"normal, outro estado, contribuinte", "Regime Normal", "RJ", true, "000", "12", "0", "0", "0", "0", "6.102",
         "", "70.29", "8.44", "0", "0", "0", "0", "70.29"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        nfce::TDadosMinhaEmpresa empresa = *minha;
        empresa.Regime = c.regime;
        nfce::TTabelasFiscaisVenda tabelas;
        for (std::int64_t produto : {1, 2}) {
            ProdutoFiscal p;
            p.referencia = produto;
            p.Tributacao_Ref = 70;
            p.Ncm = "10063021";
            p.Unidade = "UN";
            p.TipoItemSped = "00 - Mercadoria para Revenda (Venda)";
            tabelas.tabelas.produtos.push_back(p);
        }
        for (const char* uf : {"SP", c.uf}) {
            TributacaoItem t;
            t.referencia = 70;
            t.Estado = uf;
            t.Cst_Icms = c.cst;
            t.Icms = v(c.icms);
            t.Icms_Nao_Contribuinte = v(c.icms); // the same for whoever buys
            t.Icms_St = v(c.icmsSt);
            t.Mva = v(c.mva);
            t.Cst_Pis_Sai = v(c.pis).isZero() ? "49" : "01";
            t.Pis_Sai = v(c.pis);
            t.Cst_Cofins_Sai = v(c.cofins).isZero() ? "49" : "01";
            t.Cofins_Sai = v(c.cofins);
            tabelas.tabelas.tributacoes.push_back(t);
        }
        std::int64_t ref = 0;
        for (const char* modelo : {"55", "65"})
            for (const char* codigo : {"5.102-1", "5.403-1", "5.405-1", "6.102-1"})
                tabelas.cfops.push_back(
                    {++ref, codigo, std::string("Venda ") + codigo, modelo, "1", "Venda;", "Ativo", "Não", 0});

        TClassRNotaFiscal h = cabecalho(c.uf);
        // A shop customer is served in the shop; a company elsewhere orders from afar.
        nfce::ContextoTributacao ctx = contexto(c.uf, std::string(c.uf) == "SP" ? "1" : "9");
        h.PresencaConsumidor = ctx.presencaConsumidor == "1" ? "1 - Operação presencial"
                                                             : "9 - Operação não presencial, outros";
        if (c.contribuinte) {
            h.Cpf.clear();
            h.Cnpj = "11222333000181";
            h.InscEstadual = "110042490114";
            h.TipoConsumidor = "0 - Normal";
            ctx.tipoConsumidor = "0";
        }
        TClassRegistroCompleto r = venda();
        std::vector<std::string> avisos;
        auto t = TributarRegistroNF(r, h, empresa, ctx, currentClock().now(), avisos,
                                    [&](const TClassRegistroCompleto&, const std::string&) { return tabelas; });
        ASSERT_TRUE(t) << t.error().message;
        for (const auto& it : r.ListaRegistroItem)
            EXPECT_EQ(text::left(it->Operacao, 5), c.cfopNFe) << it->Produto_Desc;
        EXPECT_EQ(r.ListaRNotaFiscal[0].Cfop_Desc, std::string("Venda ") + c.cfopNFe + "-1"); // the header's row
        EXPECT_EQ(t->Valor_Total_Base_ICMS, v(c.baseIcms));
        EXPECT_EQ(t->Valor_Total_ICMS, v(c.valorIcms));
        EXPECT_EQ(t->Valor_Total_Base_ICMS_ST, v(c.baseSt));
        EXPECT_EQ(t->Valor_Total_ICMS_ST, v(c.valorSt));
        EXPECT_EQ(t->Valor_Total_PIS, v(c.valorPis));
        EXPECT_EQ(t->Valor_Total_COFINS, v(c.valorCofins));
        EXPECT_EQ(t->ValorTotal, v(c.total));
        if (!*c.cfopPdv)
            continue;

        TClassRegistroCompleto pdv = venda();
        TClassRNotaFiscal& nf = pdv.ListaRNotaFiscal.append();
        nf = cabecalho("SP");
        nf.Modelo = "65";
        ASSERT_TRUE(nfce::ConfigurarTributacaoVenda(pdv, empresa, tabelas, currentClock().now()));
        const TotaisNotaFiscal tp = nfce::CalcularImpostosVenda(pdv, empresa);
        for (const auto& it : pdv.ListaRegistroItem)
            EXPECT_EQ(text::left(it->Operacao, 5), c.cfopPdv) << it->Produto_Desc;
        EXPECT_EQ(tp.Valor_Total_Base_ICMS, t->Valor_Total_Base_ICMS);
        EXPECT_EQ(tp.Valor_Total_ICMS, t->Valor_Total_ICMS);
        EXPECT_EQ(tp.Valor_Total_Base_ICMS_ST, t->Valor_Total_Base_ICMS_ST);
        EXPECT_EQ(tp.Valor_Total_ICMS_ST, t->Valor_Total_ICMS_ST);
        EXPECT_EQ(tp.Valor_Total_PIS, t->Valor_Total_PIS);
        EXPECT_EQ(tp.Valor_Total_COFINS, t->Valor_Total_COFINS);
        EXPECT_EQ(tp.ValorTotal, t->ValorTotal);
    }
}

// A correction letter is stored, sent as event 110110, authorised once, and
// exported with its note; the exported files still verify.
TEST_F(ServicoFiscalTest, ACorrectionLetterIsAuthorisedOnceAndExportedWithItsNote) {
    const int ref = gravar();
    TDmRegistroFiscal dm;
    ASSERT_TRUE(dm.EnviarNotaFiscalQV(ref)) << ultimaMensagem();
    const Cabecalho h = lido(ref);

    const int curta = carta(h.referencia, 1, {{10, "curto"}});
    EXPECT_FALSE(dm.EnviarCartaCorrecaoQV(curta));
    EXPECT_EQ(ultimaMensagem(), "ERRO: A correção deve ter de 15 a 1000 caracteres");

    const int letra = carta(h.referencia, 2, {{3, "Arroz branco tipo 1, pacote de 5 kg"}, {10, "Pedido nº 77 & 78"}});
    ASSERT_TRUE(dm.EnviarCartaCorrecaoQV(letra)) << ultimaMensagem();
    EXPECT_TRUE(dm.UltimaResposta().starts_with("Carta de correção autorizada. Protocolo: ")) << dm.UltimaResposta();
    ASSERT_EQ(eventos("110110"), 1);
    for (const auto& r : sefaz->recebidas())
        if (r.mensagem.find("<tpEvento>110110</tpEvento>") != std::string::npos) {
            EXPECT_TRUE(r.schemaValido) << r.erroSchema;
            EXPECT_TRUE(r.assinaturaValida);
            EXPECT_NE(r.mensagem.find("<nSeqEvento>2</nSeqEvento>"), std::string::npos);
            EXPECT_NE(r.mensagem.find("<xCorrecao>Descricao dos Produtos : Arroz branco tipo 1, pacote de 5 kg| "
                                      "Outros : Pedido n 77 e 78</xCorrecao>"),
                      std::string::npos)
                << r.mensagem;
        }
    TDmCartaCorrecao lidas;
    ASSERT_TRUE(lidas.Buscar("notafiscalref=" + std::to_string(h.referencia)));
    Dataset& t = lidas.memTable(1);
    ASSERT_EQ(t.recordCount(), 2);
    for (t.first(); !t.eof(); t.next()) {
        const bool autorizada = t.fieldByName("Referencia").asInteger() == letra;
        EXPECT_EQ(t.fieldByName("StatusCorrecao").asInteger(), autorizada ? 3 : 0);
        EXPECT_EQ(t.fieldByName("Protocolo").asString().empty(), !autorizada);
    }
    // Sent again (a retry): answered from what is stored.
    ASSERT_TRUE(dm.EnviarCartaCorrecaoQV(letra));
    EXPECT_EQ(eventos("110110"), 1);
    EXPECT_NE(repositorio(h.referencia, "RETORNO_CCe_2").find("<procEventoNFe"), std::string::npos)
        << "tags are compared without regard to case";

    // The current note: the chosen file and the letter beside it.
    const fs::path pasta = dir.path() / "contador";
    fs::create_directories(pasta);
    ResultadoExportacao r;
    ExportarNota(dm, {h.referencia, ref, "Emitida", h.chave}, pasta, true, r, pasta / "nota.xml");
    EXPECT_EQ(r.arquivos, 2);
    EXPECT_EQ(r.pdfsFalhos, 0);
    conferir(pasta / "nota.xml", "procNFe_v4.00.xsd", "infNFe");
    conferir(pasta / "nota_110110-procEventoNFe.xml", "procCCeNFe_v1.00.xsd", "infEvento");
    EXPECT_TRUE(fs::exists(pasta / (h.chave + "-nfe.pdf")));
}

// The period: an issued note, a cancelled one (only its cancellation) and
// a voided range; model 65 alone still brings the voidings.
TEST_F(ServicoFiscalTest, APeriodExportWritesEachNoteOnceAndTheVoidingsOfThePeriod) {
    TDmRegistroFiscal dm;
    const int emitida = gravar();
    const int cancelada = gravar();
    ASSERT_TRUE(dm.EnviarNotaFiscalQV(emitida)) << ultimaMensagem();
    ASSERT_TRUE(dm.EnviarNotaFiscalQV(cancelada)) << ultimaMensagem();
    ASSERT_TRUE(dm.CancelarNotaFiscalQV(cancelada, "Cliente desistiu da compra no balcao")) << ultimaMensagem();
    const Cabecalho e = lido(emitida), c = lido(cancelada);
    ASSERT_TRUE(dm.InutilizarNotaFiscalQVLista(c.numero + 3, c.numero + 4, "1", "55", "Numeracao pulada por falha"))
        << ultimaMensagem();
    ASSERT_TRUE(carta(e.referencia, 1, {{10, "Pedido do cliente numero 1234"}}) > 0);
    TDmCartaCorrecao cartas;
    ASSERT_TRUE(cartas.Buscar("notafiscalref=" + std::to_string(e.referencia)));
    ASSERT_TRUE(dm.EnviarCartaCorrecaoQV(cartas.memTable(1).fieldByName("Referencia").asInteger())) << ultimaMensagem();

    const DateTime hoje = currentClock().now();
    const fs::path todos = dir.path() / "todos";
    fs::create_directories(todos);
    std::vector<std::pair<int, int>> passos;
    const ResultadoExportacao r =
        ExportarPeriodo(dm, todos, false, hoje.addDays(-1), hoje, "", [&](int f, int n) { passos.emplace_back(f, n); });
    EXPECT_EQ(passos, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    EXPECT_EQ(r.semXml, 0);
    std::set<std::string> nomes;
    for (const auto& f : fs::directory_iterator(todos))
        nomes.insert(f.path().filename().string());
    ASSERT_EQ(nomes.size(), 4u) << testing::PrintToString(nomes);
    EXPECT_TRUE(nomes.count(e.chave + ".xml"));
    EXPECT_TRUE(nomes.count(e.chave + "_110110-procEventoNFe.xml"));
    EXPECT_TRUE(nomes.count(c.chave + "-Canc.xml"));
    EXPECT_FALSE(nomes.count(c.chave + ".xml"));
    std::string inutilizacao;
    for (const auto& n : nomes)
        if (n.ends_with("-Inut.xml"))
            inutilizacao = n;
    ASSERT_FALSE(inutilizacao.empty());
    conferir(todos / (e.chave + ".xml"), "procNFe_v4.00.xsd", "infNFe");
    conferir(todos / (c.chave + "-Canc.xml"), "procEventoCancNFe_v1.00.xsd", "infEvento");
    conferir(todos / inutilizacao, "procInutNFe_v4.00.xsd", "infInut");

    const fs::path nfce = dir.path() / "nfce";
    fs::create_directories(nfce);
    ExportarPeriodo(dm, nfce, false, hoje.addDays(-1), hoje, "65");
    std::vector<std::string> soInutilizacao;
    for (const auto& f : fs::directory_iterator(nfce))
        soInutilizacao.push_back(f.path().filename().string());
    EXPECT_EQ(soInutilizacao, std::vector<std::string>{inutilizacao});
}

// The documents other companies issued to this one: fetched by NSU (the
// last NSU kept in the settings), by key, manifested once.
TEST_F(ServicoFiscalTest, ReceivedDocumentsAreFetchedByNsuAndKeyAndManifested) {
    // A note issued here stands for one a supplier issued: its procNFe and a summary.
    TDmRegistroFiscal dm;
    const int ref = gravar();
    ASSERT_TRUE(dm.EnviarNotaFiscalQV(ref)) << ultimaMensagem();
    const Cabecalho h = lido(ref);
    const std::string proc = repositorio(h.referencia, "Retorno_NFE");
    const std::string outra = "35261299887766000155550010000007771000077712";
    const std::string resumo = "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><chNFe>" + outra +
                               "</chNFe><CNPJ>99887766000155</CNPJ><xNome>FORNECEDOR DE TESTE LTDA</xNome>"
                               "<IE>111222333444</IE><dhEmi>2026-12-10T09:00:00-03:00</dhEmi><tpNF>1</tpNF>"
                               "<vNF>1520.35</vNF><digVal>vFL68WETQ+mvj1aJAMDx+oVi928=</digVal>"
                               "<dhRecbto>2026-12-10T09:00:05-03:00</dhRecbto><nProt>135260000099999</nProt>"
                               "<cSitNFe>1</cSitNFe></resNFe>";
    sefaz->comEstado([&](test::EstadoSefaz& e) {
        e.distribuicao.push_back({"000000000000101", "resNFe_v1.01.xsd", outra, resumo, {}});
        e.distribuicao.push_back({"000000000000102", "procNFe_v4.00.xsd", h.chave, proc, {}});
    });

    ASSERT_TRUE(dm.BuscarNFeManifestacaoNSU("0")) << ultimaMensagem();
    EXPECT_EQ(configuracao("RetornoNSU"), "138");
    EXPECT_EQ(configuracao("UltimoNSU"), "000000000000102");
    EXPECT_EQ(configuracao("MaximoNSU"), "000000000000102");
    EXPECT_EQ(configuracao("MensagemNSU"), "DOCUMENTO LOCALIZADO (2 DOCUMENTO(S))");
    const auto lista = pedir("GET", "ManifestacaoDestinatario/excluido=false&");
    ASSERT_TRUE(lista.is_array()) << lista.dump();
    ASSERT_EQ(lista.size(), 2u);
    for (const auto& row : lista) {
        EXPECT_EQ(row.value("sitConf", ""), "Sem Manifestação");
        if (row.value("chave", "") == outra) {
            EXPECT_EQ(row.value("emitente", ""), "FORNECEDOR DE TESTE LTDA");
            EXPECT_EQ(row.value("valor", 0.0), 1520.35);
        }
    }
    EXPECT_NE(dm.BuscarXMLManifestacaoDestinatario("chave=" + h.chave).find("<nfeProc"), std::string::npos);
    EXPECT_EQ(dm.BuscarXMLManifestacaoDestinatario("chave=" + outra), "");

    // Nothing after the last NSU.
    ASSERT_TRUE(dm.BuscarNFeManifestacaoNSU(configuracao("UltimoNSU"))) << ultimaMensagem();
    EXPECT_EQ(configuracao("RetornoNSU"), "137");
    // By key.
    ASSERT_TRUE(dm.BuscarNFeManifestacaoChave(h.chave)) << ultimaMensagem();
    EXPECT_EQ(configuracao("RetornoNSU"), "138");

    EXPECT_FALSE(dm.EnviarNFeManifestacao(outra, "Operação não Realizada", "curta"));
    EXPECT_EQ(ultimaMensagem(), "ERRO: A justificativa deve ter de 15 a 255 caracteres");
    ASSERT_TRUE(dm.EnviarNFeManifestacao(outra, "Ciência da Operação", "")) << ultimaMensagem();
    ASSERT_TRUE(dm.EnviarNFeManifestacao(outra, "Ciência da Operação", "")) << "a retry is answered again";
    EXPECT_EQ(eventos("210210"), 1);
    for (const auto& r : sefaz->recebidas())
        if (r.mensagem.find("<tpEvento>210210</tpEvento>") != std::string::npos) {
            EXPECT_TRUE(r.schemaValido) << r.erroSchema;
            EXPECT_NE(r.mensagem.find("<cOrgao>91</cOrgao>"), std::string::npos);
        }
    EXPECT_EQ(configuracao("RetornoNSU"), "135");
    ASSERT_TRUE(dm.EnviarNFeManifestacao(outra, "Operação não Realizada", "Mercadoria devolvida na portaria / sem nota"))
        << ultimaMensagem();
    for (const auto& row : pedir("GET", "ManifestacaoDestinatario/excluido=false&chave=" + outra + "&"))
        EXPECT_EQ(row.value("sitConf", ""), "Operação não Realizada");
    // A key the distribution never gave is unknown at SEFAZ.
    EXPECT_FALSE(dm.EnviarNFeManifestacao(std::string(44, '1'), "Confirmação da Operação", ""));
}

TEST_F(ServicoFiscalTest, TheReadinessChecksAnswerFromTheCertificateAndSefaz) {
    TDmRegistroFiscal dm;
    EXPECT_NE(dm.VerificarCertificado().find("corretamente"), std::string::npos) << dm.VerificarCertificado();
    EXPECT_TRUE(dm.VerificarConexaoSEFAZ("55").starts_with("107")) << dm.VerificarConexaoSEFAZ("55");
    EXPECT_TRUE(dm.VerificarCadastroSEFAZ("55").starts_with("111")) << dm.VerificarCadastroSEFAZ("55");
    sefaz->falhar("NFeStatusServico4", test::FalhaSefaz::ForaServico108);
    EXPECT_TRUE(dm.VerificarConexaoSEFAZ("55").starts_with("108")) << dm.VerificarConexaoSEFAZ("55");
}

} // namespace
} // namespace qv

namespace qv {
namespace {

// The fiscal service as a process of its own: the back end on the data folder
// QV_KILL_DIR issues the NF-e of each record of QV_KILL_REGISTROS ("a,b") as
// "Reenviar NF-e" asks it, writing each answer to resposta-<record>.txt, and
// dies by SIGKILL at the first step QV_KILL_ETAPA of an emission.
TEST(EmissaoNFeKillFilho, Filho) {
    const char* d = std::getenv("QV_KILL_DIR");
    if (!d)
        GTEST_SKIP() << "run by the crash test";
    backend::ServerSettings settings;
    settings.dataFolder = d;
    settings.ports = {0, 0, 0, 0};
    settings.threads = 2;
    settings.testMode = true;
    settings.passwordIterations = 1000;
    settings.jobStepMs = 1;
    auto directory = std::make_shared<backend::SqliteDirectory>(settings.directoryFile());
    backend::BackendService service(settings, backend::builtinEntities(), directory);
    const std::string morrerEm = std::getenv("QV_KILL_ETAPA") ? std::getenv("QV_KILL_ETAPA") : "";
    backend::DefinirEtapaFiscal([morrerEm](const char* etapa, const std::string&) {
        if (morrerEm == etapa)
            ::raise(SIGKILL);
    });
    const auto pedir = [&](const std::string& auth, const std::string& caminho) {
        backend::ServiceRequest req{backend::ServiceKind::Adm, "GET", settings.basePath + caminho, auth, {}};
        return service.handle(req);
    };
    const std::string login = std::getenv("QV_KILL_LOGIN");
    const auto entrada = pedir("Basic " + base64::encode(login + ":" + std::getenv("QV_KILL_SENHA")),
                               "Token/usuario=" + login + "&tokenequipamento=&databasecliente=0&");
    ASSERT_EQ(entrada.status, 200) << entrada.body;
    const auto sessao = nlohmann::json::parse(entrada.body, nullptr, false);
    ASSERT_TRUE(sessao.is_array() && !sessao.empty()) << entrada.body;
    const std::string auth = "Basic " + base64::encode(login + ":" + sessao[0].value("token", std::string()));
    const std::string cliente = std::to_string(sessao[0].value("refCliente", 0));
    for (const std::string& registro : text::split(std::getenv("QV_KILL_REGISTROS"), ",")) {
        if (registro.empty())
            continue;
        const auto r = pedir(auth, "EnviarNotaFiscalQV/" + registro + "/" + cliente);
        std::ofstream(fs::path(d) / ("resposta-" + registro + ".txt"), std::ios::binary)
            << r.status << " " << r.body;
    }
    service.stop();
}

// The fiscal service killed while it issues, at each step of the emission,
// then started again on the same data and asked again: no number is
// authorised twice or under two keys, and every note SEFAZ authorised is
// recorded on its header with its key, protocol and nfeProc.
TEST_F(ServicoFiscalTest, KilledWhileIssuingTheServiceNeverLosesNorRepeatsANote) {
    const char* etapas[] = {"apos_montar", "antes_envio", "apos_resposta", "apos_gravar"};
    std::vector<int> registros;
    for (std::size_t i = 0; i < std::size(etapas); ++i)
        registros.push_back(gravar());
    ASSERT_FALSE(HasFailure());
    std::string todos;
    for (int r : registros)
        todos += std::to_string(r) + ",";

    // The data folder is the children's alone while they run.
    server->stop();
    service->stop();
    server.reset();
    service.reset();
    const auto filho = [&](const std::string& etapa, const std::string& lista, const std::string& saida) {
        std::vector<std::string> env = {"QV_KILL_DIR=" + dir.path().string(), "QV_KILL_REGISTROS=" + lista,
                                        "QV_KILL_LOGIN=ana@loja.com.br", "QV_KILL_SENHA=segredo1"};
        if (!etapa.empty())
            env.push_back("QV_KILL_ETAPA=" + etapa);
        return nfce::teste::LancarFilho("EmissaoNFeKillFilho.Filho", env, dir.path() / saida);
    };
    for (std::size_t i = 0; i < std::size(etapas); ++i) {
        SCOPED_TRACE(etapas[i]);
        const pid_t pid = filho(etapas[i], std::to_string(registros[i]), std::string("filho-") + etapas[i] + ".txt");
        EXPECT_TRUE(nfce::teste::MorreuPorKill(pid)) << test::lerArquivo(dir.path() / (std::string("filho-") +
                                                                                         etapas[i] + ".txt"));
    }
    const pid_t pid = filho("", todos, "filho-reinicio.txt");
    ASSERT_TRUE(nfce::teste::TerminouBem(pid)) << test::lerArquivo(dir.path() / "filho-reinicio.txt");

    ligarServidor();
    conectar();
    setDmPrincipal(principal);
    ana = entrar("ana@loja.com.br", "segredo1");
    std::map<std::string, std::string> porNumero; // number at SEFAZ -> its key
    std::set<std::string> chaves;
    sefaz->comEstado([&](test::EstadoSefaz& e) {
        for (const auto& [chave, doc] : e.documentos) {
            if (doc.cStat != 100)
                continue;
            EXPECT_TRUE(porNumero.emplace(doc.numero, chave).second) << "número autorizado duas vezes: " << doc.numero;
            chaves.insert(chave);
        }
    });
    EXPECT_EQ(chaves.size(), registros.size());
    std::set<int> numeros;
    for (std::size_t i = 0; i < registros.size(); ++i) {
        SCOPED_TRACE(etapas[i]);
        const std::string resposta =
            test::lerArquivo(dir.path() / ("resposta-" + std::to_string(registros[i]) + ".txt"));
        EXPECT_TRUE(resposta.starts_with("200 ")) << resposta;
        EXPECT_NE(resposta.find("autorizada"), std::string::npos) << resposta;
        const Cabecalho h = lido(registros[i]);
        EXPECT_EQ(h.status, "Emitida");
        EXPECT_TRUE(chaves.count(h.chave)) << h.chave;
        EXPECT_FALSE(h.protocolo.empty());
        EXPECT_TRUE(numeros.insert(h.numero).second) << h.numero;
        const std::string proc = repositorio(h.referencia, "Retorno_NFE");
        EXPECT_NE(proc.find("<nfeProc"), std::string::npos);
        EXPECT_NE(proc.find("<nProt>" + h.protocolo + "</nProt>"), std::string::npos);
    }
}

} // namespace
} // namespace qv
