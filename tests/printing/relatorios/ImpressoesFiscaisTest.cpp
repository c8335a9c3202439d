// The runner's DANFE and NFC-e receipt against the stand-in back end: the
// note's XML is read from the server's repository and printed through the
// NF-e component's templates.
#include "data/modules/DmDocumentosFiscais.h"
#include "data/modules/DmRelatorios.h"
#include "data/classes/entidades/TClassRepositorioXml.h"
#include "nfe/transmission/component/NotaFiscal.h"
#include "nfe/transmission/component/QvNFe.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "printing/relatorios/TRelatorio.h"
#include "printing/report/JsonDatasets.h"
#include "printing/report/ReportRenderer.h"
#include "printing/report/ReportViewer.h"
#include "tests/data/connection/ServidorTeste.h"
#include "tests/printing/danfe/DanfeAmostras.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>
#include "QuorvelCaminhos.h"

namespace qv::test {
namespace {

namespace fs = std::filesystem;

class Gravador : public report::ReportViewer {
public:
    void show(const report::PreparedReport& r, const report::ViewerOptions&, const report::ViewerActions&) override {
        mostrados.push_back(r);
    }
    bool choosePrinter(report::PrintJob&) override { return false; }
    std::vector<report::PreparedReport> mostrados;
};

// Every text of the prepared pages in one line, to look for phrases.
std::string texto(const report::PreparedReport& r) {
    std::string out;
    for (const auto& p : r.pages)
        for (const auto& item : p.items)
            if (const auto* t = std::get_if<report::TextItem>(&item))
                out += t->markup + "\n";
    return out;
}

std::string xmlDe(const nfe::TNFe& n) {
    TQvNFe qv;
    qv.NotasFiscais().Add().NFe() = n;
    return qv.NotasFiscais()[0].GerarXML();
}

// Set QUORVEL_IMPRESSOS to a folder to keep PNGs of what the runner showed.
void guardarPng(const report::PreparedReport& r, const std::string& nome) {
    const char* pasta = std::getenv("QUORVEL_IMPRESSOS");
    if (!pasta || !*pasta || r.pages.empty())
        return;
    std::ofstream(fs::path(pasta) / (nome + ".png"), std::ios::binary) << report::renderPng(r, 0, 150);
}

class ImpressoesFiscaisTest : public ServidorTeste {
protected:
    void SetUp() override {
        ServidorTeste::SetUp();
        relatorio = std::make_unique<TRelatorio>(std::make_unique<TDmRelatorio>());
        relatorio->PastaModelos = fs::path(QUORVEL_SOURCE_DIR) / "data/relatorios/internos";
        relatorio->Visualizador = &visto;
    }
    void guardar(int nf, const char* tipo, const std::string& xml) {
        TDmRepositorioXML repo;
        ASSERT_TRUE(repo.Incluir(*TDmRepositorioXML::CarregarObjetoRepositorioXml(nf, tipo, xml)));
    }
    std::unique_ptr<Dataset> nota(int referencia, const std::string& chave = {}, const std::string& status = {}) {
        auto ds = std::make_unique<Dataset>();
        report::loadJsonDataset(*ds, nullptr,
                                nlohmann::json::array({{{"Referencia", referencia},
                                                        {"Empresa_Ref", 7},
                                                        {"Chave", chave},
                                                        {"status", status}}})
                                    .dump());
        return ds;
    }
    Dataset vazio;
    Gravador visto;
    std::unique_ptr<TRelatorio> relatorio;
};

TEST_F(ImpressoesFiscaisTest, DanfeDaNotaGuardadaNaTelaOuEmPdf) {
    const nfe::TNFe amostra = AmostraDanfe("nfe-homologacao");
    guardar(41, "Retorno_NFE", xmlDe(amostra));
    auto nf = nota(41);
    relatorio->Danfe(*nf, vazio, vazio, vazio, vazio, false, "");
    ASSERT_EQ(visto.mostrados.size(), 1u);
    const std::string t = texto(visto.mostrados[0]);
    EXPECT_NE(t.find("SEM VALOR FISCAL"), std::string::npos) << "a test-environment note says so by its own XML";
    EXPECT_NE(t.find(amostra.Emit.xNome), std::string::npos) << t;
    guardarPng(visto.mostrados[0], "reports-danfe");

    // Asked for a PDF with a name: the file, no window.
    TempDir saida;
    const fs::path pdf = saida.path() / "danfe.pdf";
    relatorio->Danfe(*nf, vazio, vazio, vazio, vazio, true, pdf.string());
    EXPECT_EQ(visto.mostrados.size(), 1u);
    std::ifstream in(pdf, std::ios::binary);
    std::string inicio(4, '\0');
    in.read(inicio.data(), 4);
    EXPECT_EQ(inicio, "%PDF");
    EXPECT_TRUE(ambiente->textos().empty());

    // The header row's status marks a cancelled note.
    EXPECT_EQ(t.find("CANCELADA"), std::string::npos);
    auto cancelada = nota(41, "", "Cancelada");
    relatorio->Danfe(*cancelada, vazio, vazio, vazio, vazio, false, "");
    ASSERT_EQ(visto.mostrados.size(), 2u);
    EXPECT_NE(texto(visto.mostrados[1]).find("NFE CANCELADA"), std::string::npos);
}

TEST_F(ImpressoesFiscaisTest, ReciboNFCeUmaViaOuDuasEmContingencia) {
    struct Caso {
        const char* amostra;
        int nf;
        std::vector<std::string> vias;
    };
    for (const Caso& c : {Caso{"nfce", 51, {"Via Consumidor"}},
                          Caso{"nfce-offline", 52, {"Via Consumidor", "Via Estabelecimento"}}}) {
        SCOPED_TRACE(c.amostra);
        visto.mostrados.clear();
        const nfe::TNFe n = AmostraDanfe(c.amostra);
        // A receipt still waiting for authorisation has only its signed XML.
        guardar(c.nf, c.nf == 52 ? "Retorno_NFE_OffLine" : "Retorno_NFE", xmlDe(n));
        auto nf = nota(c.nf, text::digitsOnly(n.infNFe.ID));
        relatorio->DanfeNFCe(*nf, vazio, vazio, vazio, vazio, false, "");
        ASSERT_EQ(visto.mostrados.size(), c.vias.size());
        for (std::size_t i = 0; i < c.vias.size(); ++i)
            EXPECT_NE(texto(visto.mostrados[i]).find(c.vias[i]), std::string::npos) << i;
        guardarPng(visto.mostrados.back(), std::string("reports-") + c.amostra);
    }
    // A cancelled contingency receipt says so on both copies.
    visto.mostrados.clear();
    auto cancelada = nota(52, text::digitsOnly(AmostraDanfe("nfce-offline").infNFe.ID), "Cancelada");
    relatorio->DanfeNFCe(*cancelada, vazio, vazio, vazio, vazio, false, "");
    ASSERT_EQ(visto.mostrados.size(), 2u);
    for (const auto& via : visto.mostrados)
        EXPECT_NE(texto(via).find("CANCELADA"), std::string::npos);
    EXPECT_TRUE(ambiente->textos().empty());
}

TEST_F(ImpressoesFiscaisTest, CartaDeCorrecaoSobreANotaGuardada) {
    guardar(43, "Retorno_NFE", xmlDe(AmostraDanfe("nfe-homologacao")));
    auto nf = nota(43);
    auto carta = std::make_unique<Dataset>();
    report::loadJsonDataset(*carta, nullptr,
                            R"([{"Protocolo": "135260000077777", "SequenciaEvento": 2, "StatusCorrecao": 1,
                                 "DataCorrecao": "2026-12-16T10:20:00.000Z",
                                 "DataHoraProcessamento": "2026-12-16T10:20:05.000Z"}])");
    auto itens = std::make_unique<Dataset>();
    report::loadJsonDataset(*itens, nullptr,
                            R"([{"Especificacao": "Endereço", "Correcao": "Rua Sete, 77", "Item": 1},
                                {"Especificacao": "", "Correcao": "", "Item": 2},
                                {"Especificacao": "Peso", "Correcao": "12,5 kg", "Item": 3}])");
    relatorio->CartaCorrecao(*nf, *carta, *itens);
    ASSERT_EQ(visto.mostrados.size(), 1u);
    const std::string t = texto(visto.mostrados[0]);
    EXPECT_NE(t.find("CARTA DE CORREÇÃO ELETRÔNICA"), std::string::npos) << t;
    EXPECT_NE(t.find("135260000077777"), std::string::npos);
    EXPECT_NE(t.find("Evento registrado e vinculado a NF-e"), std::string::npos);
    EXPECT_NE(t.find("Endereço: Rua Sete, 77"), std::string::npos) << t;
    EXPECT_NE(t.find("Peso: 12,5 kg"), std::string::npos);
    EXPECT_NE(t.find("16/12/2026 10:20:05"), std::string::npos) << "the dates come as the server writes them";
    guardarPng(visto.mostrados[0], "reports-carta-correcao");

    // Without the note's XML there is no sheet.
    auto outra = nota(44);
    relatorio->CartaCorrecao(*outra, *carta, *itens);
    EXPECT_EQ(visto.mostrados.size(), 1u);
    EXPECT_EQ(ambiente->textos(), std::vector<std::string>{"O XML desta nota não está guardado no servidor"});
}

TEST_F(ImpressoesFiscaisTest, SemXmlGuardadoAvisaENaoMostra) {
    guardar(61, "Retorno_NFE", "<NFe><infNFe"); // cut short
    for (int nf : {60, 61, 0}) {
        SCOPED_TRACE(nf);
        auto n = nota(nf);
        relatorio->Danfe(*n, vazio, vazio, vazio, vazio, false, "");
        relatorio->DanfeNFCe(*n, vazio, vazio, vazio, vazio, false, "");
        EXPECT_EQ(ambiente->textos(), (std::vector<std::string>{"O XML desta nota não está guardado no servidor",
                                                                "O XML desta nota não está guardado no servidor"}));
        ambiente->mensagens().clear();
    }
    EXPECT_TRUE(visto.mostrados.empty());
}

} // namespace
} // namespace qv::test
