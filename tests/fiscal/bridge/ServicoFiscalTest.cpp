// The management program's NF-e through the back end's fiscal service: a
// sale saved and taxed as the NF page does it, issued, cancelled and voided
// by the in-process stand-in back end against the SEFAZ stand-in.

#include "fiscal/bridge/LeituraMinhaEmpresa.h"
#include "fiscal/bridge/TDmRegistroFiscal.h"
#include "fiscal/bridge/TributacaoRegistro.h"

#include "backend/DemoPontoVenda.h"
#include "backend/FiscalService.h"
#include "data/modules/DmDocumentosFiscais.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/model/TClassRegistroCompleto.h"
#include "tests/data/connection/ServidorTeste.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/standins/sefaz/SefazStandIn.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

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

} // namespace
} // namespace qv
