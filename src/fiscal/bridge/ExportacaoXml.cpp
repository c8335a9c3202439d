#include "fiscal/bridge/ExportacaoXml.h"

#include "data/modules/DmDocumentosFiscais.h"
#include "fiscal/bridge/TDmRegistroFiscal.h"
#include "platform/AtomicFile.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "records/data/TDmRegistroCompleto.h"

#include <cctype>

namespace qv {

namespace fs = std::filesystem;

namespace {

std::string campo(Dataset& d, const char* nome) {
    auto f = d.findField(nome);
    return f ? text::trim(f->asString()) : std::string();
}

int inteiro(Dataset& d, const char* nome) {
    auto f = d.findField(nome);
    return f ? f->asInteger() : 0;
}

bool chaveValida(const std::string& chave) {
    if (chave.size() != 44)
        return false;
    for (unsigned char c : chave)
        if (!std::isdigit(c))
            return false;
    return true;
}

// The authorised letters of a note, each written over the one before it.
void exportarCartas(std::int32_t nfRef, const fs::path& arquivo, ResultadoExportacao& r) {
    TDmCartaCorrecao cartas;
    if (!cartas.Buscar("notafiscalref=" + std::to_string(nfRef)))
        return;
    Dataset& t = cartas.memTable(1);
    for (t.first(); !t.eof(); t.next()) {
        if (inteiro(t, "StatusCorrecao") != 3)
            continue;
        const std::string xml =
            TDmRepositorioXML::UltimoXml(nfRef, "Retorno_CCe_" + std::to_string(inteiro(t, "SequenciaEvento")));
        if (GravarXmlExportado(arquivo, xml))
            ++r.arquivos;
    }
}

} // namespace

std::string TextoBomCrlf(const std::string& xml) {
    std::string out = "\xEF\xBB\xBF";
    out.reserve(xml.size() + 3);
    const std::size_t inicio = xml.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    for (std::size_t i = inicio; i < xml.size(); ++i) {
        const char c = xml[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < xml.size() && xml[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

bool GravarXmlExportado(const fs::path& arquivo, const std::string& xml) {
    if (text::trim(xml).empty())
        return false;
    try {
        writeFileAtomically(arquivo, TextoBomCrlf(xml));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string ProtocoloInutilizacao(const std::string& xml) {
    const auto p = xml.find("<nProt>");
    return p == std::string::npos ? std::string() : text::digitsOnly(xml.substr(p + 7, 20));
}

std::string NomeArquivoCCe(const std::string& arquivoNota) {
    return (arquivoNota.size() > 4 ? arquivoNota.substr(0, arquivoNota.size() - 4) : std::string()) +
           "_110110-procEventoNFe.xml";
}

void ExportarNota(TDmRegistroFiscal& fiscal, const NotaExportada& nota, const fs::path& pasta, bool danfe,
                  ResultadoExportacao& r, const fs::path& arquivo) {
    const bool cancelada = nota.status == "Cancelada";
    // The key names the files: only a real one does.
    if ((!cancelada && nota.status != "Emitida") || !chaveValida(nota.chave))
        return;
    const fs::path destino =
        arquivo.empty() ? pasta / (nota.chave + (cancelada ? "-Canc.xml" : ".xml")) : arquivo;
    const std::string xml =
        TDmRepositorioXML::UltimoXml(nota.referencia, cancelada ? "Retorno_Cancelamento" : "Retorno_NFE");
    if (GravarXmlExportado(destino, xml))
        ++r.arquivos;
    else
        ++r.semXml;
    if (danfe && !fiscal.GerarPDFNotaFiscalQVNovo(nota.registroRef, pasta.string()))
        ++r.pdfsFalhos;
    exportarCartas(nota.referencia,
                   arquivo.empty() ? pasta / (nota.chave + "_110110-procEventoNFe.xml")
                                   : fs::path(NomeArquivoCCe(arquivo.string())),
                   r);
}

ResultadoExportacao ExportarPeriodo(TDmRegistroFiscal& fiscal, const fs::path& pasta, bool danfe, DateTime inicio,
                                    DateTime fim, const std::string& modelo,
                                    const std::function<void(int, int)>& progresso) {
    ResultadoExportacao r;
    const std::string periodo = "datai=" + inicio.format("yyyy-mm-dd") + "&dataf=" + fim.format("yyyy-mm-dd");
    std::vector<std::int32_t> referencias;
    {
        TDmRegistroCompleto dm;
        if (dm.BuscarReferenciaNF(periodo + (modelo.empty() ? std::string() : "&modelo=" + modelo))) {
            Dataset& t = dm.memTable(TDmRegistroCompleto::SlotNotaFiscal);
            for (t.first(); !t.eof(); t.next())
                if (const int ref = inteiro(t, "Referencia"); ref > 0)
                    referencias.push_back(ref);
        }
    }
    const int total = static_cast<int>(referencias.size());
    for (int i = 0; i < total; ++i) {
        if (progresso)
            progresso(i + 1, total);
        TDmRegistroCompleto dm;
        if (!dm.BuscarNotaFiscal("id=" + std::to_string(referencias[static_cast<std::size_t>(i)])))
            continue;
        Dataset& t = dm.memTable(TDmRegistroCompleto::SlotNotaFiscal);
        if (t.isEmpty())
            continue;
        t.first();
        NotaExportada n{inteiro(t, "Referencia"), inteiro(t, "Registro_Ref"), campo(t, "Status"), campo(t, "Chave")};
        if (n.referencia < 1)
            continue;
        ExportarNota(fiscal, n, pasta, danfe, r);
    }
    // The voidings of the period, whatever their model; one without a
    // protocol was never authorised and has no file name.
    TDmRepositorioXML inutilizacoes;
    if (inutilizacoes.Buscar(periodo + "&tipo=Retorno_Inutilizacao")) {
        Dataset& t = inutilizacoes.memTable(1);
        for (t.first(); !t.eof(); t.next()) {
            const std::string xml = campo(t, "Xml");
            const std::string protocolo = ProtocoloInutilizacao(xml);
            if (!protocolo.empty() && GravarXmlExportado(pasta / (protocolo + "-Inut.xml"), xml))
                ++r.arquivos;
        }
    }
    return r;
}

} // namespace qv
