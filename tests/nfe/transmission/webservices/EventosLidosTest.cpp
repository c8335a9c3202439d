// Events, correction letters and voidings sent to the SEFAZ stand-in, then
// read back from the files the component saved, as a reprint or the
// management program's fiscal screens read them.

#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/component/QvNFe.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "tests/nfe/transmission/NFeFixture.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/nfe/transmission/webservices/ConfigurarStandIn.h"
#include "tests/standins/sefaz/SefazStandIn.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace qv {
namespace {

namespace fs = std::filesystem;
using nfe::TfisTpEvento;
using test::TestPki;

const std::string CSC = "0123456789ABCDEF0123456789ABCDEF";

class EventosLidos : public ::testing::Test {
protected:
    void SetUp() override {
        // SEFAZ's clock: a minute after the fixture's emission.
        sefaz.comEstado([](test::EstadoSefaz& e) {
            e.relogio = *DateTime::fromParts({2024, 3, 5, 10, 16, 0, 0});
        });
        configurar(nfe);
    }

    void configurar(TQvNFe& c) {
        auto& cfg = c.Configuracoes();
        test::configurarEmissor(cfg, dir.path(), conf::TfisModeloDF::moNFCe, CSC);
        cfg.WebServices().setTimeOut(4000);
        std::string servicos = sefaz.textoServicos();
        servicos = text::replaceAll(servicos, "[NFCe_SP_H]\r\n",
                                    "[NFCe_SP_H]\r\nURL-QRCode=https://qr.exemplo/c\r\n"
                                    "URL-ConsultaNFCe=https://consulta.exemplo/nfce\r\n");
        const fs::path ini = dir.path() / "servicos.ini";
        std::ofstream(ini, std::ios::binary) << servicos;
        cfg.Arquivos().setIniServicos(ini.string());
        instalarTransporteCurl(c.SSL(), sefaz.caServidorPem().string());
    }

    NotaFiscal& autorizada(int numero) {
        std::string x = test::nfeFixture(1);
        x = text::replaceAll(x, "<mod>55</mod>", "<mod>65</mod>");
        x = text::replaceAll(x, "<tpImp>1</tpImp>", "<tpImp>4</tpImp>");
        EXPECT_TRUE(nfe.NotasFiscais().LoadFromString(x));
        NotaFiscal& n = nfe.NotasFiscais().Items(nfe.NotasFiscais().Count() - 1);
        n.NFe().Ide.nNF = numero;
        n.NFe().Ide.cNF = 10000000 + numero;
        n.NFe().Emit.IE = "110042490114"; // SEFAZ checks it: SP's check digits
        n.Assinar();
        EXPECT_TRUE(nfe.Enviar(numero, false, true));
        return n;
    }

    fs::path achar(const std::string& nome) {
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            if (e.path().filename() == nome)
                return e.path();
        return {};
    }

    test::SefazStandIn sefaz{TestPki::get().caPem};
    test::TempDir dir;
    TQvNFe nfe;
};

TEST_F(EventosLidos, StoredCancellationReadsBackWithItsRegistrationAndSignature) {
    NotaFiscal& n = autorizada(10);
    const std::string autorizacao = n.NFe().procNFe.nProt;
    ASSERT_TRUE(nfe.Cancelamento("Venda cancelada a pedido do cliente", 11));
    const auto enviado = nfe.EventoNFe().Evento.at(0);
    const fs::path arquivo = achar(text::digitsOnly(enviado.InfEvento.id) + "-procEventoNFe.xml");
    ASSERT_FALSE(arquivo.empty());

    // A reprint on another component, days later: only the file is left.
    TQvNFe reimpressao;
    TEventoNFe& eventos = reimpressao.EventoNFe();
    ASSERT_TRUE(eventos.LerXML(arquivo.string()));
    ASSERT_EQ(eventos.Evento.size(), 1u);
    const auto& item = eventos.Evento[0];
    const TInfEvento& e = item.InfEvento;
    EXPECT_EQ(e.id, enviado.InfEvento.id);
    EXPECT_EQ(e.tpEvento, TfisTpEvento::teCancelamento);
    EXPECT_EQ(e.chNFe, n.NumID());
    EXPECT_EQ(e.cOrgao(), 35);
    EXPECT_EQ(e.CNPJ, "12345678000195");
    EXPECT_EQ(e.nSeqEvento, 1);
    EXPECT_EQ(e.versaoEvento, "1");
    EXPECT_EQ(e.tpAmb, conf::TfisTipoAmbiente::taHomologacao);
    EXPECT_EQ(e.dhEvento.format("dd/mm/yyyy hh:nn:ss"), enviado.InfEvento.dhEvento.format("dd/mm/yyyy hh:nn:ss"));
    EXPECT_EQ(e.detEvento.nProt, autorizacao);
    EXPECT_EQ(e.detEvento.xJust, "Venda cancelada a pedido do cliente");
    EXPECT_EQ(e.detEvento.descEvento, "Cancelamento");
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(e.tpEvento), "CANCELAMENTO DE NF-e");
    EXPECT_EQ(item.signature.URI, "#" + e.id);
    EXPECT_FALSE(item.signature.DigestValue.empty());
    EXPECT_FALSE(item.signature.SignatureValue.empty());
    EXPECT_FALSE(item.signature.X509Certificate.empty());

    const TRetInfEvento& ret = item.RetInfEvento;
    EXPECT_EQ(ret.cStat, 135);
    EXPECT_EQ(ret.nProt, enviado.RetInfEvento.nProt);
    EXPECT_EQ(ret.chNFe, n.NumID());
    EXPECT_EQ(ret.tpEvento, "110111");
    EXPECT_FALSE(ret.dhRegEvento.isZero());
    EXPECT_EQ(ret.XML.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><infEvento", 0), 0u) << ret.XML;
    EXPECT_EQ(item.XMLProc, item.XML);
    EXPECT_NE(item.XML.find("<procEventoNFe"), std::string::npos);
}

TEST_F(EventosLidos, CorrectionLetterIsSentFromCartaCorrecaoAndReadBackFromItsFile) {
    NotaFiscal& n = autorizada(20);
    TInfEvento& carta = nfe.CartaCorrecao().CCe.New().InfEvento;
    carta.chNFe = n.NumID();
    carta.CNPJ = "12345678000195";
    carta.dhEvento = currentClock().now();
    carta.tpEvento = TfisTpEvento::teCancelamento; // forced to a correction letter when sent
    carta.nSeqEvento = 1;
    carta.detEvento.xCorrecao = "Endereco do destinatario corrigido para Rua B, 2";
    ASSERT_TRUE(nfe.EnviarCartaCorrecao(21));

    const auto recebida = sefaz.recebidas().back();
    EXPECT_EQ(recebida.caminho, "/ws/NFeRecepcaoEvento4");
    EXPECT_TRUE(recebida.schemaValido) << recebida.erroSchema;
    EXPECT_TRUE(recebida.assinaturaValida);
    EXPECT_NE(recebida.mensagem.find("<tpEvento>110110</tpEvento>"), std::string::npos);
    const auto& enviado = nfe.EventoNFe().Evento.at(0);
    EXPECT_EQ(enviado.RetInfEvento.cStat, 135);
    ASSERT_FALSE(enviado.NomeArquivo.empty());

    TEventoNFe lido;
    ASSERT_TRUE(lido.LerXML(enviado.NomeArquivo));
    ASSERT_EQ(lido.Evento.size(), 1u);
    const auto& e = lido.Evento[0].InfEvento;
    EXPECT_EQ(e.tpEvento, TfisTpEvento::teCCe);
    EXPECT_EQ(e.id, "ID110110" + n.NumID() + "01");
    EXPECT_EQ(e.detEvento.xCorrecao, "Endereco do destinatario corrigido para Rua B, 2");
    EXPECT_EQ(e.detEvento.xCondUso(), CondicaoUsoCCe);
    EXPECT_EQ(TInfEvento::DescricaoTipoEvento(e.tpEvento), "CARTA DE CORREÇÃO ELETRÔNICA");
    EXPECT_EQ(lido.Evento[0].RetInfEvento.cStat, 135);
    EXPECT_EQ(lido.Evento[0].RetInfEvento.nProt, enviado.RetInfEvento.nProt);
    EXPECT_EQ(lido.ObterNomeArquivo(e.tpEvento), "0-cce.xml");
}

TEST_F(EventosLidos, VoidingIsReadBackFromItsStoredPair) {
    const std::string justificativa = "Numeracao pulada por falha no sistema";
    ASSERT_TRUE(nfe.Inutilizar("12345678000195", justificativa, 2024, 1, 300, 302));
    const auto& inu = nfe.WebServices().Inutilizacao();
    ASSERT_FALSE(inu.NomeArquivo.empty());
    ASSERT_TRUE(fs::exists(inu.NomeArquivo));

    TQvNFe reimpressao;
    TinutNFe& lida = reimpressao.InutNFe();
    ASSERT_TRUE(lida.LerXML(inu.NomeArquivo));
    EXPECT_EQ(lida.ID, "ID35241234567800019565001000000300000000302");
    EXPECT_EQ(lida.cUF, 35);
    EXPECT_EQ(lida.ano, 24);
    EXPECT_EQ(lida.CNPJ, "12345678000195");
    EXPECT_EQ(lida.modelo, 65);
    EXPECT_EQ(lida.serie, 1);
    EXPECT_EQ(lida.nNFIni, 300);
    EXPECT_EQ(lida.nNFFin, 302);
    EXPECT_EQ(lida.xJust, justificativa);
    EXPECT_EQ(lida.signature.URI, "#" + lida.ID);
    EXPECT_FALSE(lida.signature.DigestValue.empty());
    EXPECT_EQ(lida.RetInutNFe.cStat, 102);
    EXPECT_EQ(lida.RetInutNFe.nProt, inu.Protocolo);
    EXPECT_EQ(lida.RetInutNFe.xJust, justificativa);
    EXPECT_EQ(lida.RetInutNFe.nNFIni, 300);
    EXPECT_FALSE(lida.RetInutNFe.dhRecbto.isZero());
}

// The situation answer keeps every field of each registered event, and a
// loaded copy of the document follows the cancellation as configured.
TEST_F(EventosLidos, SituationQueryKeepsEveryEventFieldAndUpdatesTheLoadedDocument) {
    NotaFiscal& n = autorizada(30);
    const std::string chave = n.NumID();
    const std::string xml = n.XMLOriginal();
    const std::string digest = n.NFe().signature.DigestValue;
    ASSERT_TRUE(nfe.Cancelamento("Venda cancelada a pedido do cliente", 31));
    const auto cancelamento = nfe.EventoNFe().Evento.at(0).RetInfEvento;

    struct Caso {
        const char* nome;
        bool atualizarCancelado;
        int cStat;
        std::string nProt;
    };
    const Caso casos[] = {
        {"the authorised nfeProc kept", false, 100, n.NFe().procNFe.nProt},
        {"the cancellation written in", true, 101, cancelamento.nProt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TQvNFe outra;
        configurar(outra);
        outra.Configuracoes().Geral().AtualizarXMLCancelado = c.atualizarCancelado;
        outra.Configuracoes().Arquivos().Salvar = true;
        ASSERT_TRUE(outra.NotasFiscais().LoadFromString(xml));
        auto& consulta = outra.WebServices().Consulta();
        consulta.ExtrairEventos = true;
        consulta.setNFeChave(chave);
        ASSERT_TRUE(consulta.Executar());
        NotaFiscal& doc = outra.NotasFiscais().Items(0);
        EXPECT_EQ(doc.cStat(), c.cStat);
        EXPECT_EQ(doc.NFe().procNFe.nProt, c.nProt);
        EXPECT_NE(doc.XMLOriginal().find("<nfeProc"), std::string::npos);

        ASSERT_EQ(consulta.procEventoNFe.size(), 1u);
        const TRetEventoNFe& ev = consulta.procEventoNFe[0].RetEventoNFe;
        EXPECT_EQ(ev.InfEvento.id, "ID110111" + chave + "01");
        EXPECT_EQ(ev.InfEvento.tpAmb, conf::TfisTipoAmbiente::taHomologacao);
        EXPECT_EQ(ev.InfEvento.CNPJ, "12345678000195");
        EXPECT_FALSE(ev.InfEvento.dhEvento.isZero());
        EXPECT_EQ(ev.InfEvento.versaoEvento, "1");
        EXPECT_EQ(ev.InfEvento.detEvento.nProt, n.NFe().procNFe.nProt);
        EXPECT_EQ(ev.InfEvento.detEvento.xJust, "Venda cancelada a pedido do cliente");
        EXPECT_EQ(ev.InfEvento.detEvento.xCondUso(), CondicaoUsoCCe); // none in a cancellation
        EXPECT_EQ(ev.cStat, 135);
        ASSERT_EQ(ev.retEvento.size(), 1u);
        EXPECT_EQ(ev.retEvento[0].nProt, cancelamento.nProt);
        EXPECT_FALSE(ev.signature.DigestValue.empty());

        // The joined document-and-events file and the event file.
        const fs::path juntos = achar(chave + "-NFeDFe.xml");
        ASSERT_FALSE(juntos.empty());
        const std::string texto = test::lerArquivo(juntos);
        EXPECT_EQ(texto.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?><NFeDFe><procNFe versao=\"4.00\">", 0), 0u)
            << texto.substr(0, 120);
        EXPECT_NE(texto.find("<procEventoNFe versao=\"4.00\"><procEventoNFe"), std::string::npos);
        EXPECT_NE(texto.find(cancelamento.nProt), std::string::npos);
        EXPECT_FALSE(achar("110111" + chave + "01-procEventoNFe.xml").empty());
        fs::remove(juntos);
    }

    // A copy whose signature is not the authorised one is refused.
    TQvNFe alterada;
    configurar(alterada);
    alterada.Configuracoes().Geral().ValidarDigest = true;
    ASSERT_TRUE(alterada.NotasFiscais().LoadFromString(xml));
    alterada.NotasFiscais().Items(0).NFe().signature.DigestValue = "AAAA" + digest.substr(4);
    auto& consulta = alterada.WebServices().Consulta();
    consulta.setNFeChave(chave);
    try {
        consulta.Executar();
        ADD_FAILURE() << "a copy with another digest was updated";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("DigestValue do documento " + chave + " não confere."), std::string::npos)
            << e.what();
    }
}

} // namespace
} // namespace qv
