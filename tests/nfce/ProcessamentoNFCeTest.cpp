// The engine's emission outcomes against the SEFAZ stand-in over loopback
// TLS; every back-end record it makes is kept in order.

#include "nfce/ProcessamentoNFCe.h"
#include "nfce/RegistrosNFCe.h"
#include "nfce/RegistrosNFCeBackEnd.h"
#include "nfce/VendaNFCe.h"
#include "nfce/contingencia/RetornoContingencia.h"

#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/transport/DFeHttpCurl.h"
#include "platform/Text.h"
#include "records/model/TClassRegistroCompleto.h"
#include "data/modules/DmDocumentosFiscais.h"
#include "records/data/TDmRegistroCompleto.h"
#include "tests/data/connection/ServidorTeste.h"
#include "tests/nfce/CadastroTeste.h"
#include "tests/nfce/VendaTeste.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/standins/sefaz/SefazStandIn.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <functional>
#include "QuorvelCaminhos.h"

namespace qv::nfce {
namespace {

namespace fs = std::filesystem;
using namespace teste;
using test::AcaoSefaz;
using E = TEstadoDocumentoVenda;

// Records what the engine asks of the back end, in order, and passes it on
// to the stand-in back end when there is one.
class RegistrosGravados : public TRegistrosNFCe {
public:
    explicit RegistrosGravados(TRegistrosNFCe* destino = nullptr) : destino_(destino) {}
    void AtualizarChaveProtoc(const std::string& chave, const std::string& protocolo, DateTime dh,
                              int registroRef) override {
        chaves.push_back(chave + "|" + protocolo + "|" + std::to_string(registroRef));
        if (destino_)
            destino_->AtualizarChaveProtoc(chave, protocolo, dh, registroRef);
    }
    void AtualizarChaveSubstituta(const std::string& chave, const std::string& pendente, DateTime dh,
                                  int registroRef) override {
        chaves.push_back(chave + "||" + std::to_string(registroRef));
        substituidas.push_back(pendente);
        if (destino_)
            destino_->AtualizarChaveSubstituta(chave, pendente, dh, registroRef);
    }
    void AtualizarStatusNF(const std::string& status, int registroRef) override {
        statuses.push_back(status);
        if (destino_)
            destino_->AtualizarStatusNF(status, registroRef);
    }
    void CancelarRegistroNF(int registroRef) override {
        ++cancelados;
        if (destino_)
            destino_->CancelarRegistroNF(registroRef);
    }
    void LimparReferenciaNF(int registroRef) override {
        ++limpos;
        if (destino_)
            destino_->LimparReferenciaNF(registroRef);
    }
    int NovoNumeroNFCe(int registroRef, int numeroSubstituido) override {
        return destino_ ? destino_->NovoNumeroNFCe(registroRef, numeroSubstituido) : ++ultimoNumero;
    }
    void GravarRepositorio(int nf, const std::string& tipo, const std::string& xml) override {
        tipos += (tipos.empty() ? "" : ",") + tipo;
        ultimoXml[tipo] = xml;
        if (destino_)
            destino_->GravarRepositorio(nf, tipo, xml);
    }
    void GravarLog(int nf, const std::string& m) override {
        logs.push_back(m);
        if (destino_)
            destino_->GravarLog(nf, m);
    }
    std::optional<TNotaFiscalRegistrada> BuscarNotaFiscal(const std::string& filtro) override {
        buscas.push_back(filtro);
        return destino_ ? destino_->BuscarNotaFiscal(filtro) : std::nullopt;
    }
    TRegistrosNFCe* destino_ = nullptr;

    std::vector<std::string> chaves, substituidas, buscas, statuses, logs;
    std::string tipos;
    std::map<std::string, std::string> ultimoXml;
    int cancelados = 0, limpos = 0, ultimoNumero = 42;
};

class ProcessamentoNFCeTest : public test::ServidorTeste {
public:
    // A fresh component per emission: it keeps the service addresses it read.
    void novoComponente() {
        componente = std::make_unique<TQvNFe>();
        configurar(*componente, dir.path(), sefaz.textoServicos());
        instalarTransporteCurl(componente->SSL(), sefaz.caServidorPem().string());
    }
    void SetUp() override {
        ServidorTeste::SetUp();
        // SEFAZ's clock: the sales' emission time.
        sefaz.comEstado([](test::EstadoSefaz& e) { e.relogio = parametros().Agora; });
        backEnd = std::make_unique<TRegistrosNFCeBackEnd>();
        registros = RegistrosGravados(backEnd.get());
        novoComponente();
    }
    void TearDown() override {
        backEnd.reset();
        ServidorTeste::TearDown();
    }

    // The sale saved on the stand-in back end, which numbers its NF.
    void gravar(TClassRegistroCompleto& r) {
        TDmRegistroCompleto dm;
        r.ListaRNotaFiscal[0].Numero = 0;
        r.ReferenciaLocal = dm.RetornarReferenciaLocal();
        ASSERT_TRUE(dm.Incluir(r)) << (ambiente->textos().empty() ? std::string() : ambiente->textos().back());
        ASSERT_TRUE(dm.BuscarNotaFiscal("registroref=" + std::to_string(r.Referencia)));
        TClassRNotaFiscal& nf = r.ListaRNotaFiscal[0];
        nf.Referencia = dm.memTable(4).fieldByName("referencia").asInteger();
        nf.Numero = dm.memTable(4).fieldByName("numero").asInteger();
        nf.Registro_Ref = r.Referencia;
        ASSERT_GT(nf.Numero, 0);
    }

    // The NF header as the back end holds it now.
    struct Cabecalho {
        std::string status, chave, protocolo;
        int numero = 0;
    };
    Cabecalho cabecalho(int registroRef) {
        TDmRegistroCompleto dm;
        EXPECT_TRUE(dm.BuscarNotaFiscal("registroref=" + std::to_string(registroRef)));
        Dataset& t = dm.memTable(4);
        return {t.fieldByName("status").asString(), t.fieldByName("chave").asString(),
                t.fieldByName("protocolo").asString(), t.fieldByName("numero").asInteger()};
    }

    // The repository tags of one NF, oldest first.
    std::string tiposRepositorio(int nfRef) {
        TDmRepositorioXML dm;
        EXPECT_TRUE(dm.Buscar("codnotafiscal=" + std::to_string(nfRef)));
        std::vector<std::pair<int, std::string>> linhas;
        Dataset& t = dm.memTable(1);
        for (t.first(); !t.eof(); t.next())
            linhas.emplace_back(t.fieldByName("referencia").asInteger(), t.fieldByName("tipo").asString());
        std::sort(linhas.begin(), linhas.end());
        std::string s;
        for (const auto& [ref, tipo] : linhas)
            s += (s.empty() ? "" : ",") + tipo;
        return s;
    }

    TResultadoEmissao emitir(TClassRegistroCompleto& r) {
        TProcessamentoNFCe engine(*componente, registros, empresa(), parametros());
        return engine.EmitirNFCe(r);
    }

    static int rodar(const std::string& comando) {
        int rc = -1;
        test::executar(comando + " 2>/dev/null", &rc);
        return rc;
    }


    test::SefazStandIn sefaz{test::TestPki::get().caPem};
    test::TempDir dir;
    std::unique_ptr<TQvNFe> componente;
    std::unique_ptr<TRegistrosNFCeBackEnd> backEnd;
    RegistrosGravados registros;
    std::size_t inicioChamadas = 0;
};

struct Caso {
    const char* nome;
    std::function<void(ProcessamentoNFCeTest&, TClassRegistroCompleto&)> preparar;
    E estado;
    int cStat;
    const char* tipos;   // repository rows of the emission, in order
    const char* status;  // last status of the NF
    const char* chamadas; // SEFAZ services called by the emission
    bool protocolo;      // the key update carries a protocol
};

// A first emission authorised, so the next send of the sale repeats it.
void jaAutorizada(ProcessamentoNFCeTest& t, TClassRegistroCompleto& r) {
    TQvNFe outra;
    fs::create_directories(t.dir.path() / "antes");
    configurar(outra, t.dir.path() / "antes", t.sefaz.textoServicos());
    instalarTransporteCurl(outra.SSL(), t.sefaz.caServidorPem().string());
    RegistrosGravados descartados;
    TProcessamentoNFCe(outra, descartados, empresa(), parametros()).EmitirNFCe(r);
}

const Caso Casos[] = {
    {"100 in a processed lot (104)", nullptr, E::Emitida, 100, "Emitir_NFE,Assinada_NFE,Retorno_NFE",
     "Emitida", "NFeAutorizacao4", true},
    {"103 then query 100",
     [](ProcessamentoNFCeTest& t, TClassRegistroCompleto&) {
         t.sefaz.comEstado([](test::EstadoSefaz& e) {
             e.sempreAssincrono = true;
             e.respostas105 = 0;
         });
     },
     E::Emitida, 100, "Emitir_NFE,Assinada_NFE,Pendente_NFE,Enviar_NFE,Consulta_NFE,Retorno_NFE", "Emitida",
     "NFeAutorizacao4,NFeConsultaProtocolo4", true},
    {"204 then query 100", jaAutorizada, E::Emitida, 100,
     "Emitir_NFE,Assinada_NFE,Pendente_NFE,Enviar_NFE,Consulta_NFE,Retorno_NFE", "Emitida",
     "NFeAutorizacao4,NFeConsultaProtocolo4", true},
    {"539 then query, still pending",
     [](ProcessamentoNFCeTest& t, TClassRegistroCompleto& r) {
         jaAutorizada(t, r);
         r.ListaRNotaFiscal[0].cNF = 0; // the same number under another key
     },
     E::Pendente, 217, "Emitir_NFE,Assinada_NFE,Pendente_NFE,Enviar_NFE,Consulta_NFE", "Pendente",
     "NFeAutorizacao4,NFeConsultaProtocolo4", false},
    {"104 without a protocol for the document: pending, not queried",
     [](ProcessamentoNFCeTest& t, TClassRegistroCompleto&) {
         t.sefaz.programar("NFeAutorizacao4", {AcaoSefaz::LoteSemProtocolo, 0});
     },
     E::Pendente, 104, "Emitir_NFE,Assinada_NFE,Pendente_NFE", "Pendente", "NFeAutorizacao4", false},
    {"656 too many requests: pending, no query that would be refused too",
     [](ProcessamentoNFCeTest& t, TClassRegistroCompleto&) {
         t.sefaz.programar("NFeAutorizacao4", {AcaoSefaz::ConsumoIndevido, 0});
     },
     E::Pendente, 656, "Emitir_NFE,Assinada_NFE,Pendente_NFE", "Pendente", "NFeAutorizacao4", false},
    {"110 denied",
     [](ProcessamentoNFCeTest& t, TClassRegistroCompleto&) {
         t.sefaz.programar("NFeAutorizacao4", {AcaoSefaz::Rejeitar, 0, 110});
     },
     E::Denegada, 110, "Emitir_NFE,Assinada_NFE,Retorno_Cancelamento", "Cancelada", "NFeAutorizacao4", false},
    {"301 denied with its protocol",
     [](ProcessamentoNFCeTest& t, TClassRegistroCompleto&) {
         t.sefaz.programar("NFeAutorizacao4", {AcaoSefaz::Denegar301, 0});
     },
     E::Denegada, 301, "Emitir_NFE,Assinada_NFE,Retorno_Cancelamento", "Cancelada", "NFeAutorizacao4", false},
    {"other rejection",
     [](ProcessamentoNFCeTest& t, TClassRegistroCompleto&) {
         t.sefaz.programar("NFeAutorizacao4", {AcaoSefaz::Rejeitar, 0, 704});
     },
     E::Rejeitada, 704, "Emitir_NFE,Assinada_NFE,Ret_NFE", "Rejeitada", "NFeAutorizacao4", false},
    {"answer lost after sending, query 100",
     [](ProcessamentoNFCeTest& t, TClassRegistroCompleto&) {
         t.sefaz.programar("NFeAutorizacao4", {AcaoSefaz::DerrubarAposReceber, 0});
     },
     E::Emitida, 100, "Emitir_NFE,Assinada_NFE,Pendente_NFE,Enviar_NFE,Consulta_NFE,Retorno_NFE", "Emitida",
     "NFeAutorizacao4,NFeConsultaProtocolo4", true},
    // An answer without a SEFAZ status after the batch arrived: it may be
    // authorised, so the query comes first, never an offline re-issue.
    {"HTTP 500 after SEFAZ processed it, query 100",
     [](ProcessamentoNFCeTest& t, TClassRegistroCompleto&) {
         t.sefaz.programar("NFeAutorizacao4", {AcaoSefaz::Processar500, 0});
     },
     E::Emitida, 100, "Emitir_NFE,Assinada_NFE,Pendente_NFE,Enviar_NFE,Consulta_NFE,Retorno_NFE", "Emitida",
     "NFeAutorizacao4,NFeConsultaProtocolo4", true},
    {"unreadable answer after SEFAZ processed it, query 100",
     [](ProcessamentoNFCeTest& t, TClassRegistroCompleto&) {
         t.sefaz.programar("NFeAutorizacao4", {AcaoSefaz::ProcessarIlegivel, 0});
     },
     E::Emitida, 100, "Emitir_NFE,Assinada_NFE,Pendente_NFE,Enviar_NFE,Consulta_NFE,Retorno_NFE", "Emitida",
     "NFeAutorizacao4,NFeConsultaProtocolo4", true},
    {"HTTP 500 before SEFAZ got it: query 217, still pending",
     [](ProcessamentoNFCeTest& t, TClassRegistroCompleto&) {
         t.sefaz.falhar("NFeAutorizacao4", test::FalhaSefaz::Status500, 0, "<html>erro</html>");
     },
     E::Pendente, 217, "Emitir_NFE,Assinada_NFE,Pendente_NFE,Enviar_NFE,Consulta_NFE", "Pendente",
     "NFeAutorizacao4,NFeConsultaProtocolo4", false},
    {"time-out after sending, query 100",
     [](ProcessamentoNFCeTest& t, TClassRegistroCompleto&) {
         t.componente->Configuracoes().WebServices().setTimeOut(1000);
         t.sefaz.programar("NFeAutorizacao4", {AcaoSefaz::Atraso, 2500});
     },
     E::Emitida, 100, "Emitir_NFE,Assinada_NFE,Pendente_NFE,Enviar_NFE,Consulta_NFE,Retorno_NFE", "Emitida",
     "NFeAutorizacao4,NFeConsultaProtocolo4", true},
    {"connection refused: offline under a new number",
     [](ProcessamentoNFCeTest& t, TClassRegistroCompleto&) {
         const fs::path ini = t.dir.path() / "fechado.ini";
         std::ofstream(ini, std::ios::binary) << text::replaceAll(
             test::lerArquivo(t.componente->Configuracoes().Arquivos().IniServicos()),
             ":" + std::to_string(t.sefaz.porta()) + "/", ":1/");
         t.componente->Configuracoes().Arquivos().setIniServicos(ini.string());
     },
     E::OffLine, 0, "Emitir_NFE,Assinada_NFE,Emitir_NFE_OffLine,Assinada_NFE,Retorno_NFE_OffLine", "Emitida",
     "", false},
};

TEST_F(ProcessamentoNFCeTest, EveryOutcomeKeepsTheSaleAndRecordsItsRowsFilesAndCalls) {
    for (const Caso& c : Casos) {
        SCOPED_TRACE(c.nome);
        registros = RegistrosGravados(backEnd.get());
        novoComponente();
        sefaz.comEstado([](test::EstadoSefaz& e) { e.sempreAssincrono = false; });
        sefaz.limparFalhas();
        TClassRegistroCompleto r = venda();
        gravar(r);
        const int numero = r.ListaRNotaFiscal[0].Numero;
        if (c.preparar)
            c.preparar(*this, r);
        const auto antes = sefaz.recebidas().size();
        const TResultadoEmissao res = emitir(r);

        EXPECT_EQ(res.Estado, c.estado) << res.xMotivo;
        EXPECT_EQ(res.cStat, c.cStat) << res.xMotivo;
        EXPECT_EQ(res.Finalizada(), c.estado == E::Emitida || c.estado == E::OffLine);
        EXPECT_EQ(registros.tipos, c.tipos);
        ASSERT_FALSE(registros.statuses.empty());
        EXPECT_EQ(registros.statuses.back(), c.status);
        std::string chamadas;
        const auto recebidas = sefaz.recebidas();
        for (auto i = antes; i < recebidas.size(); ++i)
            chamadas += (chamadas.empty() ? "" : ",") +
                        recebidas[i].caminho.substr(recebidas[i].caminho.rfind('/') + 1);
        EXPECT_EQ(chamadas, c.chamadas);
        // The key update of the build, then the protocol's.
        ASSERT_FALSE(registros.chaves.empty());
        const std::string refreg = "||" + std::to_string(r.Referencia);
        EXPECT_EQ(registros.chaves.front().substr(44), refreg);
        EXPECT_EQ(registros.chaves.back().ends_with(refreg), !c.protocolo) << registros.chaves.back();
        // What the back end holds: the same rows, the status, key and protocol.
        EXPECT_EQ(tiposRepositorio(r.ListaRNotaFiscal[0].Referencia), c.tipos);
        const Cabecalho h = cabecalho(r.Referencia);
        EXPECT_EQ(h.status, c.status);
        EXPECT_EQ(h.chave, res.Chave);
        EXPECT_EQ(h.protocolo, c.protocolo ? res.Protocolo : std::string());
        EXPECT_EQ(h.numero, r.ListaRNotaFiscal[0].Numero);
        EXPECT_TRUE(ambiente->textos().empty()) << (ambiente->textos().empty() ? "" : ambiente->textos().front());
        // The document is on disk under its key, whatever the outcome.
        ASSERT_EQ(res.Chave.size(), 44u);
        EXPECT_EQ(res.Arquivo, fs::path(componente->Configuracoes().Arquivos().PathNFe) / (res.Chave + "-nfe.xml"));
        EXPECT_TRUE(fs::exists(res.Arquivo));
        if (c.estado == E::Emitida) {
            EXPECT_EQ(res.Protocolo.size(), 15u);
            EXPECT_NE(test::lerArquivo(res.Arquivo).find("<nfeProc"), std::string::npos);
        }
        if (c.estado == E::Denegada) {
            EXPECT_EQ(registros.cancelados, 1);
            if (c.cStat == 301) { // denied with a protocol: kept with it
                EXPECT_EQ(res.Protocolo.size(), 15u);
                EXPECT_NE(registros.ultimoXml["Retorno_Cancelamento"].find("<cStat>301</cStat>"), std::string::npos);
            }
        }
        // Whatever is on disk verifies and passes its schema.
        const std::string noDisco = test::lerArquivo(res.Arquivo);
        const bool comProtocolo = noDisco.find("<nfeProc") != std::string::npos;
        EXPECT_EQ(rodar("xmlsec1 --verify --id-attr:Id infNFe --trusted-pem " + test::TestPki::get().caPem.string() +
                        " " + res.Arquivo.string()),
                  0);
        EXPECT_EQ(rodar("xmllint --noout --nonet --schema " + std::string(QUORVEL_SCHEMA_DIR) +
                        (comProtocolo ? "/procNFe_v4.00.xsd " : "/nfe_v4.00.xsd ") + res.Arquivo.string()),
                  0);
        if (c.estado == E::OffLine) {
            // QR 2.00 offline: key|2|tpAmb|day of emission|vNF|digest in hex|CSC id, then the SHA-1.
            const auto d0 = noDisco.find("<DigestValue>") + 13;
            const std::string digest = noDisco.substr(d0, noDisco.find("</DigestValue>") - d0);
            std::string hex;
            for (unsigned char ch : digest) {
                static const char* h = "0123456789abcdef";
                hex += h[ch >> 4];
                hex += h[ch & 15];
            }
            const std::string p = res.Chave + "|2|2|14|60.00|" + hex + "|1";
            EXPECT_NE(noDisco.find("2?p=" + p + "|" + sha1(p + CSC) + "]]>"), std::string::npos);
            EXPECT_EQ(res.Chave[34], '9');
            // A new number, the next of the series, never the online attempt's.
            EXPECT_GT(r.ListaRNotaFiscal[0].Numero, numero);
            EXPECT_EQ(std::stoi(res.Chave.substr(25, 9)), r.ListaRNotaFiscal[0].Numero);
            EXPECT_NE(test::lerArquivo(res.Arquivo).find("<tpEmis>9</tpEmis>"), std::string::npos);
            // The key of the attempt it replaces goes with the new key; the
            // back end finds the substitute by it.
            EXPECT_EQ(res.ChavePendente.size(), 44u);
            EXPECT_EQ(registros.substituidas, std::vector<std::string>{res.ChavePendente});
            const auto substituta = backEnd->BuscarNotaFiscal("chavesubstituida=" + res.ChavePendente);
            ASSERT_TRUE(substituta.has_value());
            EXPECT_EQ(substituta->Chave, res.Chave);
            EXPECT_EQ(substituta->RegistroRef, r.Referencia);
        }
    }
}

} // namespace
} // namespace qv::nfce

namespace qv::nfce {
namespace {

TEST_F(ProcessamentoNFCeTest, AuthorisationStandsWhenTheBackEndRefusesToStoreIt) {
    TClassRegistroCompleto r = venda();
    gravar(r);
    armar(R"({"modo":"status500","vezes":1,"recurso":"AtualizarStatusNF"})");
    const TResultadoEmissao res = emitir(r);
    EXPECT_EQ(res.Estado, E::Emitida) << res.cStat << " " << res.xMotivo;
    EXPECT_TRUE(res.Finalizada());
    EXPECT_NE(res.ErroBackEnd.find("AtualizarStatusNF"), std::string::npos) << res.ErroBackEnd;
    // The authorised XML is on disk to store again; the header still has no status from us.
    EXPECT_NE(test::lerArquivo(res.Arquivo).find("<nfeProc"), std::string::npos);
    EXPECT_NE(cabecalho(r.Referencia).status, "Emitida");
}

// The offline re-issue's number, asked again with the same request (the
// data layer's retry after a lost answer): the same number, no gap after it.
TEST_F(ProcessamentoNFCeTest, ANewNumberAskedAgainIsTheNumberAlreadyGiven) {
    TClassRegistroCompleto r = venda();
    gravar(r);
    const int pendente = r.ListaRNotaFiscal[0].Numero;
    const int novo = backEnd->NovoNumeroNFCe(r.Referencia, pendente);
    EXPECT_GT(novo, pendente);
    EXPECT_EQ(backEnd->NovoNumeroNFCe(r.Referencia, pendente), novo);
    EXPECT_EQ(cabecalho(r.Referencia).numero, novo);
    TClassRegistroCompleto seguinte = venda();
    gravar(seguinte);
    EXPECT_EQ(seguinte.ListaRNotaFiscal[0].Numero, novo + 1);
}

// Saving the sale then issuing: the back end numbers it, a pending answer
// goes offline under a new number, a rejection voids the number; the sale
// record always stays.
TEST_F(ProcessamentoNFCeTest, SavingTheSaleIssuesItsNFCeAndKeepsTheRecordWhateverHappens) {
    struct Caso {
        const char* nome;
        std::function<void(ProcessamentoNFCeTest&, TClassRegistroCompleto&)> preparar;
        E estado;
        const char* status;
        bool novoNumero;
    };
    const Caso casos[] = {
        {"authorised", nullptr, E::Emitida, "Emitida", false},
        {"no final answer: offline under a new number",
         [](ProcessamentoNFCeTest& t, TClassRegistroCompleto& r) {
             // Already authorised under another key: 539, and the query finds nothing.
             t.gravar(r);
             jaAutorizada(t, r);
             r.ListaRNotaFiscal[0].cNF = 0;
         },
         E::OffLine, "Emitida", true},
        {"656 too many requests: offline under a new number",
         [](ProcessamentoNFCeTest& t, TClassRegistroCompleto&) {
             t.sefaz.programar("NFeAutorizacao4", {AcaoSefaz::ConsumoIndevido, 0});
         },
         E::OffLine, "Emitida", true},
        {"rejected: the number voided",
         [](ProcessamentoNFCeTest& t, TClassRegistroCompleto&) {
             t.sefaz.programar("NFeAutorizacao4", {AcaoSefaz::Rejeitar, 0, 704});
         },
         E::Inutilizada, "Inutilizada", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        registros = RegistrosGravados(backEnd.get());
        novoComponente();
        TClassRegistroCompleto r = venda();
        r.ListaRNotaFiscal[0].Numero = 0;
        if (c.preparar)
            c.preparar(*this, r);
        cadastrarProdutos(r);
        TProcessamentoNFCe engine(*componente, registros, empresa(), parametros());
        const int antes = r.ListaRNotaFiscal[0].Numero;
        const TResultadoEmissao res = TVendaNFCe(engine).GravarVenda(r);
        EXPECT_EQ(res.Estado, c.estado) << res.xMotivo;
        EXPECT_EQ(res.Finalizada(), c.estado != E::Inutilizada);
        ASSERT_GT(r.Referencia, 0);
        const Cabecalho h = cabecalho(r.Referencia);
        EXPECT_EQ(h.status, c.status);
        EXPECT_EQ(h.numero, r.ListaRNotaFiscal[0].Numero);
        EXPECT_TRUE(fs::exists(res.Arquivo));
        if (c.novoNumero) {
            EXPECT_GT(r.ListaRNotaFiscal[0].Numero, antes);
            ASSERT_EQ(res.ChavePendente.size(), 44u);
            EXPECT_NE(res.ChavePendente, res.Chave);
            // The pending document stays on disk under its own key.
            EXPECT_TRUE(fs::exists(res.Arquivo.parent_path() / (res.ChavePendente + "-nfe.xml")));
        }
        EXPECT_TRUE(ambiente->textos().empty());
    }
}

// The checkout's lines arrive with quantities and prices only: the save
// spreads the sale's discount over them and taxes them from their products
// and rules; a product whose rule has no row for the state stops the sale
// before anything is saved or sent.
TEST_F(ProcessamentoNFCeTest, TheSaleIsApportionedAndTaxedFromItsProductsBeforeItIsSaved) {
    TClassRegistroCompleto r = venda();
    r.Referencia = 0;
    r.ListaRNotaFiscal[0].Numero = 0;
    r.ListaRNotaFiscal[0].Cfop_Desc.clear();
    TClassRegistro& dinheiro = r.ListaRegistro[0];
    dinheiro.Desconto = v("10.00");
    dinheiro.ValorTotal = v("40.00");
    cadastrarProdutos(r);
    TProcessamentoNFCe engine(*componente, registros, empresa(), parametros());
    const TResultadoEmissao res = TVendaNFCe(engine).GravarVenda(r);
    ASSERT_EQ(res.Estado, E::Emitida) << res.xMotivo;
    EXPECT_EQ(r.ListaRNotaFiscal[0].ValorTotal, v("50.00"));
    EXPECT_EQ(r.ListaRNotaFiscal[0].Cfop_Desc, "VENDA 5.102-1");
    Currency descontos;
    for (const auto& it : r.ListaRegistroItem) {
        EXPECT_EQ(it->Cst_Icms, "0102");
        EXPECT_EQ(it->Operacao, "5.102");
        EXPECT_EQ(it->Ncm, "19059090");
        EXPECT_EQ(it->Cst_Pis, "49");
        EXPECT_EQ(it->Cst_Cofins, "49");
        EXPECT_EQ(it->Cst_Ipi, "50");
        EXPECT_GT(it->Tributacao_Ref, 0);
        descontos += it->Desconto;
    }
    EXPECT_EQ(descontos, v("10.00"));
    const std::string xml = test::lerArquivo(res.Arquivo);
    EXPECT_NE(xml.find("<CSOSN>102</CSOSN>"), std::string::npos);
    EXPECT_NE(xml.find("<CFOP>5102</CFOP>"), std::string::npos);
    EXPECT_NE(xml.find("<NCM>19059090</NCM>"), std::string::npos);
    EXPECT_NE(xml.find("<natOp>VENDA 5.102-1</natOp>"), std::string::npos);
    EXPECT_NE(xml.find("<vDesc>10.00</vDesc><vII>"), std::string::npos);
    EXPECT_NE(xml.find("<vNF>50.00</vNF>"), std::string::npos);

    struct Recusa {
        const char* nome;
        std::function<void(ProcessamentoNFCeTest&, TClassRegistroCompleto&)> preparar;
        const char* motivo;
    } const recusas[] = {
        {"the rule has no row for the state",
         [](ProcessamentoNFCeTest&, TClassRegistroCompleto& s) { cadastrarProdutos(s, "RJ"); },
         "Alerta#O produto PRODUTO 1 não possui regra de tributação para o estado SP"},
        {"a product not registered",
         [](ProcessamentoNFCeTest&, TClassRegistroCompleto& s) {
             cadastrarProdutos(s);
             s.ListaRegistroItem[1].Produto_Ref = 999999;
         },
         "Alerta#O produto PRODUTO 2 não foi encontrado no cadastro"},
        {"a discount the lines cannot take",
         [](ProcessamentoNFCeTest&, TClassRegistroCompleto& s) {
             cadastrarProdutos(s);
             for (auto& p : s.ListaRegistro) {
                 p->Desconto = p->ValorTotal;
                 p->ValorTotal = Currency();
             }
         },
         "Alerta#O desconto da venda é maior que o valor dos itens"},
    };
    for (const Recusa& c : recusas) {
        SCOPED_TRACE(c.nome);
        registros = RegistrosGravados(backEnd.get());
        inicioChamadas = sefaz.recebidas().size();
        TClassRegistroCompleto s = venda();
        s.Referencia = 0;
        c.preparar(*this, s);
        const TResultadoEmissao recusada = TVendaNFCe(engine).GravarVenda(s);
        EXPECT_FALSE(recusada.Finalizada());
        EXPECT_EQ(recusada.Estado, E::Gravada);
        EXPECT_TRUE(recusada.xMotivo.starts_with(c.motivo)) << recusada.xMotivo;
        EXPECT_EQ(s.Referencia, 0); // nothing saved, nothing sent
        EXPECT_EQ(sefaz.recebidas().size(), inicioChamadas);
        EXPECT_TRUE(registros.tipos.empty());
    }
}

struct CasoFim {
    const char* nome;
    // Runs the operation on a saved sale.
    std::function<TResultadoEmissao(ProcessamentoNFCeTest&, TProcessamentoNFCe&, TClassRegistroCompleto&)> agir;
    E estado;
    int cStat;
    const char* tipos;    // repository rows the operation adds
    const char* status;   // last status of the NF
    const char* chamadas; // SEFAZ services the operation called
};

const std::string Motivo = "Venda cancelada a pedido do cliente";

// What came before the operation under test is not its record.
void recomecar(ProcessamentoNFCeTest& t) {
    t.registros = RegistrosGravados(t.backEnd.get());
    t.inicioChamadas = t.sefaz.recebidas().size();
}

TResultadoEmissao autorizarECancelar(ProcessamentoNFCeTest& t, TProcessamentoNFCe& engine,
                                     TClassRegistroCompleto& r) {
    EXPECT_EQ(engine.EmitirNFCe(r).Estado, E::Emitida);
    recomecar(t);
    return engine.CancelarNFCe(r, Motivo);
}

TResultadoEmissao inutilizar(ProcessamentoNFCeTest&, TProcessamentoNFCe& engine, TClassRegistroCompleto& r) {
    return engine.InutilizarNFCe(r, "Numeracao pulada por falha na emissao");
}

const CasoFim CasosFim[] = {
    // The component checks the document's situation before the event.
    {"cancellation 135", autorizarECancelar, E::Cancelada, 135, "Retorno_Cancelamento", "Cancelada",
     "NFeConsultaProtocolo4,NFeRecepcaoEvento4"},
    {"cancellation refused, query 101",
     [](ProcessamentoNFCeTest& t, TProcessamentoNFCe& engine, TClassRegistroCompleto& r) {
         autorizarECancelar(t, engine, r);
         recomecar(t);
         return engine.CancelarNFCe(r, Motivo); // a second event is refused (573)
     },
     E::Cancelada, 101, "Consulta_NFE,Retorno_Cancelamento", "Cancelada",
     "NFeConsultaProtocolo4,NFeRecepcaoEvento4,NFeConsultaProtocolo4"},
    {"voiding 102", inutilizar, E::Inutilizada, 102, "Retorno_Inutilizacao", "Inutilizada", "NFeInutilizacao4"},
    {"voiding 206, already voided",
     [](ProcessamentoNFCeTest& t, TProcessamentoNFCe& engine, TClassRegistroCompleto& r) {
         t.sefaz.programar("NFeInutilizacao4", {AcaoSefaz::Rejeitar, 0, 206});
         return inutilizar(t, engine, r);
     },
     E::Inutilizada, 206, "Retorno_Inutilizacao", "Inutilizada", "NFeInutilizacao4"},
    {"voiding 563, the same number asked again",
     [](ProcessamentoNFCeTest& t, TProcessamentoNFCe& engine, TClassRegistroCompleto& r) {
         inutilizar(t, engine, r);
         recomecar(t);
         return inutilizar(t, engine, r);
     },
     E::Inutilizada, 563, "Retorno_Inutilizacao", "Inutilizada", "NFeInutilizacao4"},
};

TEST_F(ProcessamentoNFCeTest, CancellationAndVoidingRecordTheirEventsAndKeepTheSale) {
    for (const CasoFim& c : CasosFim) {
        SCOPED_TRACE(c.nome);
        registros = RegistrosGravados(backEnd.get());
        novoComponente();
        TClassRegistroCompleto r = venda();
        gravar(r);
        inicioChamadas = sefaz.recebidas().size();
        TProcessamentoNFCe engine(*componente, registros, empresa(), parametros());
        const TResultadoEmissao res = c.agir(*this, engine, r);

        EXPECT_EQ(res.Estado, c.estado) << res.xMotivo;
        EXPECT_EQ(res.cStat, c.cStat) << res.xMotivo;
        EXPECT_FALSE(res.Finalizada());
        EXPECT_EQ(registros.tipos, c.tipos);
        ASSERT_FALSE(registros.statuses.empty());
        EXPECT_EQ(registros.statuses.back(), c.status);
        std::string chamadas;
        const auto recebidas = sefaz.recebidas();
        for (auto i = inicioChamadas; i < recebidas.size(); ++i)
            chamadas += (chamadas.empty() ? "" : ",") +
                        recebidas[i].caminho.substr(recebidas[i].caminho.rfind('/') + 1);
        EXPECT_EQ(chamadas, c.chamadas);
        // The sale stays on the back end with the outcome as its status.
        const Cabecalho h = cabecalho(r.Referencia);
        EXPECT_EQ(h.status, c.status);
        EXPECT_EQ(h.numero, r.ListaRNotaFiscal[0].Numero);
        EXPECT_TRUE(ambiente->textos().empty());
        if (c.estado == E::Inutilizada) {
            EXPECT_EQ(registros.limpos, 1);
            EXPECT_NE(registros.ultimoXml["Retorno_Inutilizacao"].find("<cStat>" + std::to_string(c.cStat)),
                      std::string::npos);
        } else {
            EXPECT_EQ(registros.cancelados, 1);
            EXPECT_FALSE(res.Protocolo.empty());
        }
    }
}

} // namespace
} // namespace qv::nfce

namespace qv::nfce {
namespace {

// A key of series 001 with the given number, issued offline (tpEmis 9).
std::string chaveOffLine(int numero) {
    char n[10];
    std::snprintf(n, sizeof n, "%09d", numero);
    return std::string("352612") + "12345678000195" + "65" + "001" + n + "9" + "12345678" + "0";
}

// The contingency worker's results stored through the stand-in back end:
// an offline document answered later, authorised or denied.
TEST_F(ProcessamentoNFCeTest, OffLineResultsAreStoredUnderTheDocumentsOwnHeaderWithTheirProtocol) {
    struct {
        const char* tag;
        const char* cStat;
        const char* xMotivo;
        const char* status;
        const char* log;
    } const casos[] = {
        {"Retorno_NFE", "100", "Autorizado o uso da NF-e", "Emitida", "Transferido para o servidor da SEFAZ"},
        {"Ret_NFE", "301", "Uso Denegado: Irregularidade fiscal do emitente", "Cancelada", "Erro(2): Uso Denegado"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.tag);
        TClassRegistroCompleto r = venda();
        gravar(r);
        const TClassRNotaFiscal& nf = r.ListaRNotaFiscal[0];
        const std::string chave = chaveOffLine(nf.Numero);
        backEnd->AtualizarChaveProtoc(chave, "", DateTime::fromMilliseconds(1'700'000'000'000), r.Referencia);
        const std::string protocolo = "13526000000000" + std::string(caso.cStat).substr(0, 1);
        TRetornoContingencia(registros).GravarRetornoContingencia(
                chave,
                "<nfeProc><NFe/><protNFe><infProt><chNFe>" + chave +
                        "</chNFe><dhRecbto>2026-12-17T10:00:00-03:00</dhRecbto><nProt>" + protocolo +
                        "</nProt><cStat>" + caso.cStat + "</cStat><xMotivo>" + caso.xMotivo +
                        "</xMotivo></infProt></protNFe></nfeProc>",
                caso.tag);
        Cabecalho c = cabecalho(r.Referencia);
        EXPECT_EQ(c.protocolo, protocolo);
        EXPECT_EQ(c.status, caso.status);
        EXPECT_EQ(c.chave, chave);
        EXPECT_EQ(tiposRepositorio(nf.Referencia), caso.tag);
        EXPECT_NE(registros.logs.back().find(caso.log), std::string::npos) << registros.logs.back();
    }
}

TEST_F(ProcessamentoNFCeTest, SubstitutionEventIsFiledUnderTheSubstituteByKeyAndTheSaleStays) {
    TClassRegistroCompleto outra = venda();
    gravar(outra);
    backEnd->AtualizarChaveProtoc(chaveOffLine(outra.ListaRNotaFiscal[0].Numero), "135260000000009",
                                  DateTime::fromMilliseconds(1'700'000'000'000), outra.Referencia);
    TClassRegistroCompleto r = venda();
    gravar(r);
    const TClassRNotaFiscal& nf = r.ListaRNotaFiscal[0];
    // The sale re-issued offline under its header's number; the pending one
    // had the number before it, so "number plus one" would land on this sale.
    const std::string substituta = chaveOffLine(nf.Numero);
    const int numeroPendente = nf.Numero - 1;
    const std::string pendente = chaveOffLine(numeroPendente).replace(34, 1, "1");
    backEnd->AtualizarChaveProtoc(substituta, "135260000000002", DateTime::fromMilliseconds(1'700'000'000'000),
                                  r.Referencia);
    backEnd->AtualizarStatusNF("Emitida", r.Referencia);
    TRetornoContingencia retorno(registros);
    const int cancelados = registros.cancelados;

    retorno.GravarRetornoContingencia(
            pendente,
            "<procEventoNFe><evento><infEvento><chNFe>" + pendente + "</chNFe><detEvento><chNFeRef>" + substituta +
                    "</chNFeRef></detEvento></infEvento></evento><retEvento><infEvento><cStat>135</cStat>"
                    "</infEvento></retEvento></procEventoNFe>",
            "Retorno_Cancelamento");
    EXPECT_EQ(registros.buscas.back(), "chave=" + substituta);
    Cabecalho c = cabecalho(r.Referencia);
    EXPECT_EQ(c.status, "Emitida");
    EXPECT_EQ(c.chave, substituta);
    EXPECT_EQ(registros.cancelados, cancelados);
    EXPECT_EQ(tiposRepositorio(nf.Referencia), "Retorno_Cancelamento");
    EXPECT_EQ(tiposRepositorio(outra.ListaRNotaFiscal[0].Referencia), "");
    EXPECT_EQ(registros.logs.back(), "Cancelamento por Substituição Homologado NFe: " +
                                             std::to_string(numeroPendente) +
                                             ". Valor original: " + nf.ValorTotal.toPointString(2));
}

// The voiding identifier's digits for one number of series 001.
std::string idInutilizacao(int numero) {
    char n[10];
    std::snprintf(n, sizeof n, "%09d", numero);
    return std::string("3526") + "12345678000195" + "65" + "001" + n + n;
}

TEST_F(ProcessamentoNFCeTest, VoidingTouchesOnlyTheHeaderStillCarryingThatNumber) {
    TClassRegistroCompleto r = venda();
    gravar(r);
    const TClassRNotaFiscal& nf = r.ListaRNotaFiscal[0];
    backEnd->AtualizarStatusNF("Emitida", r.Referencia);
    TRetornoContingencia retorno(registros);
    const std::string xml = "<procInutNFe><retInutNFe><infInut><cStat>102</cStat></infInut></retInutNFe></procInutNFe>";

    // The next number has no header of its own: never the sale before it.
    retorno.GravarRetornoContingencia(idInutilizacao(nf.Numero + 1), xml, "Retorno_Inutilizacao");
    EXPECT_EQ(cabecalho(r.Referencia).status, "Emitida");
    EXPECT_EQ(tiposRepositorio(nf.Referencia), "");
    EXPECT_EQ(registros.logs.back(), "Inutilização por Substituição Homologado NFe: " +
                                             std::to_string(nf.Numero + 1) + ". Valor original: 0.00");

    retorno.GravarRetornoContingencia(idInutilizacao(nf.Numero), xml, "Retorno_Inutilizacao");
    EXPECT_EQ(cabecalho(r.Referencia).status, "Inutilizada");
    EXPECT_EQ(tiposRepositorio(nf.Referencia), "Retorno_Inutilizacao");
}

// A pending sale renumbered offline: no header keeps the voided number, so
// the voiding is filed under the substitute's, which stays issued.
TEST_F(ProcessamentoNFCeTest, VoidingOfARenumberedPendingIsFiledUnderItsSubstitute) {
    TClassRegistroCompleto r = venda();
    gravar(r);
    const TClassRNotaFiscal& nf = r.ListaRNotaFiscal[0];
    const std::string substituta = chaveOffLine(nf.Numero);
    backEnd->AtualizarChaveProtoc(substituta, "", DateTime::fromMilliseconds(1'700'000'000'000), r.Referencia);
    backEnd->AtualizarStatusNF("Emitida", r.Referencia);
    const int numeroPendente = nf.Numero - 1;
    const std::string xml = "<procInutNFe><retInutNFe><infInut><cStat>102</cStat></infInut></retInutNFe></procInutNFe>";

    TRetornoContingencia(registros).GravarRetornoContingencia(idInutilizacao(numeroPendente), xml,
                                                              "Retorno_Inutilizacao", substituta);
    EXPECT_EQ(tiposRepositorio(nf.Referencia), "Retorno_Inutilizacao");
    const Cabecalho c = cabecalho(r.Referencia);
    EXPECT_EQ(c.status, "Emitida");
    EXPECT_EQ(c.chave, substituta);
    EXPECT_EQ(registros.limpos, 0);
    EXPECT_EQ(registros.logs.back(), "Inutilização por Substituição Homologado NFe: " +
                                             std::to_string(numeroPendente) +
                                             ". Valor original: " + nf.ValorTotal.toPointString(2));
}

} // namespace
} // namespace qv::nfce
