#include "fiscal/bridge/TDmRegistroFiscal.h"

#include "data/common/Config.h"
#include "data/common/FuncoesAdicionais.h"
#include "data/modules/DmDocumentosFiscais.h"
#include "nfe/model/NFe.h"
#include "nfe/transmission/component/NotaFiscal.h"
#include "nfe/transmission/component/NotasFiscais.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/webservices/EventoNFe.h"
#include "platform/AtomicFile.h"
#include "platform/DataFolder.h"
#include "platform/Text.h"
#include "platform/UserFolder.h"
#include "printing/danfe/TQvNFeDANFeFR.h"
#include "printing/report/ReportRenderer.h"
#include "records/data/TDmRegistroCompleto.h"

#include <nlohmann/json.hpp>

namespace qv {

namespace {

std::string baseCliente() { return std::to_string(config()->RefCliente); }

std::string campoRegistroFiscal(Dataset& d, const char* nome) {
    auto f = d.findField(nome);
    return f ? f->asString() : std::string();
}

} // namespace

TDmRegistroFiscal::TDmRegistroFiscal() : TDmBase("uDmRegistroFiscal"), QvNFe1(std::make_unique<TQvNFe>()) {}
TDmRegistroFiscal::~TDmRegistroFiscal() = default;

std::string TDmRegistroFiscal::ValorNoCaminho(const std::string& valor) {
    return text::replaceAll(text::replaceAll(valor, "/", "!@"), "&", "!~");
}

std::string TDmRegistroFiscal::MotivoNoCaminho(const std::string& motivo) {
    return ValorNoCaminho(TFuncoesAdicionais().AjusteLinhaSemAcentos(motivo));
}

bool TDmRegistroFiscal::pedir(const std::string& caminho, bool refazer) {
    // The back end judges a repeated request by the state it left, so the
    // data layer's one retry after a lost answer issues nothing twice.
    return Buscar02(caminho, "", refazer);
}

std::string TDmRegistroFiscal::resultado(const std::string& recurso) {
    if (!Buscar01(1, 0, true, true, nullptr, nullptr, recurso))
        return {};
    Dataset& t = memTable(1);
    if (t.isEmpty())
        return {};
    t.first();
    return text::trim(campoRegistroFiscal(t, "Resultado"));
}

bool TDmRegistroFiscal::EnviarEmailNFeQV(std::int32_t AID) {
    return pedir("EnviarEmailNFeQV/" + std::to_string(AID) + "/" + baseCliente());
}

bool TDmRegistroFiscal::EnviarCartaCorrecaoQV(std::int32_t AID) {
    return pedir("EnviarCartaCorrecaoQV/" + std::to_string(AID) + "/" + baseCliente());
}

bool TDmRegistroFiscal::EnviarNFeManifestacao(const std::string& vChave, const std::string& vTipoManifestacao,
                                              const std::string& vJustificativa) {
    return pedir("EnviarNFeManifestacao/chave=" + ValorNoCaminho(vChave) + "&tipomanifestacao=" +
                     ValorNoCaminho(vTipoManifestacao) + "&justificativa=" + ValorNoCaminho(vJustificativa) +
                     "&databasecliente=" + baseCliente(),
                 false);
}

bool TDmRegistroFiscal::BuscarNFeManifestacaoChave(const std::string& vChave) {
    return pedir("BuscarNFeManifestacaoNsuChave/chave=" + ValorNoCaminho(vChave) + "&databasecliente=" + baseCliente(),
                 false);
}

bool TDmRegistroFiscal::BuscarNFeManifestacaoNSU(const std::string& vNSU) {
    return pedir("BuscarNFeManifestacaoNsuChave/ultnsu=" + ValorNoCaminho(vNSU) + "&databasecliente=" + baseCliente(),
                 false);
}

std::string TDmRegistroFiscal::BuscarXMLManifestacaoDestinatario(const std::string& Filtro) {
    if (!Buscar01(4, 0, true, true, nullptr, nullptr, "RepositorioXMLEntrada/" + Filtro))
        return {};
    Dataset& t = memTable(4);
    if (t.isEmpty())
        return {};
    t.first();
    return campoRegistroFiscal(t, "Xml");
}

std::string TDmRegistroFiscal::VerificarCertificado() { return resultado("VerificarCertificado/"); }

std::string TDmRegistroFiscal::VerificarConexaoSEFAZ(const std::string& vModelo) {
    return resultado("VerificarConexaoSEFAZ/modelo=" + ValorNoCaminho(vModelo));
}

std::string TDmRegistroFiscal::VerificarCadastroSEFAZ(const std::string& vModelo) {
    return resultado("VerificarCadastroSEFAZ/modelo=" + ValorNoCaminho(vModelo));
}

std::string TDmRegistroFiscal::UltimaResposta() const {
    std::string t = text::trim(RESTResponseX.texto);
    const auto j = nlohmann::json::parse(t, nullptr, false);
    if (j.is_string())
        t = j.get<std::string>();
    if (t.starts_with("OK|Msg:"))
        t = t.substr(7);
    return text::trim(t);
}

bool TDmRegistroFiscal::EnviarNotaFiscalQV(std::int32_t AID) {
    return pedir("EnviarNotaFiscalQV/" + std::to_string(AID) + "/" + baseCliente());
}

bool TDmRegistroFiscal::CancelarNotaFiscalQV(std::int32_t AID, const std::string& vMotivo) {
    return pedir("CancelarNotaFiscalQV/id=" + std::to_string(AID) + "&motivo=" + MotivoNoCaminho(vMotivo) +
                 "&databasecliente=" + baseCliente());
}

bool TDmRegistroFiscal::InutilizarNotaFiscalQV(std::int32_t AID, const std::string& vMotivo) {
    return pedir("InutilizarNotaFiscalQV/id=" + std::to_string(AID) + "&motivo=" + MotivoNoCaminho(vMotivo) +
                 "&databasecliente=" + baseCliente());
}

bool TDmRegistroFiscal::InutilizarNotaFiscalQVLista(std::int32_t vIdi, std::int32_t vIdf, const std::string& VSerie,
                                                    const std::string& VModelo, const std::string& vMotivo) {
    return pedir("InutilizarNotaFiscalQVLista/idi=" + std::to_string(vIdi) + "&idf=" + std::to_string(vIdf) +
                 "&serie=" + ValorNoCaminho(VSerie) + "&modelo=" + ValorNoCaminho(VModelo) +
                 "&motivo=" + MotivoNoCaminho(vMotivo) + "&databasecliente=" + baseCliente());
}

std::string TDmRegistroFiscal::repositorio(std::int32_t notaFiscalRef, const char* tipo) {
    TDmRepositorioXML dm;
    if (!dm.Buscar("codnotafiscal=" + std::to_string(notaFiscalRef) + "&tipo=" + tipo))
        return {};
    Dataset& d = dm.memTable(1);
    if (d.isEmpty())
        return {};
    d.moveTo(d.recordCount() - 1); // the latest row of the tag
    return campoRegistroFiscal(d, "Xml");
}

TQvNFe* TDmRegistroFiscal::CarregarXMLNotaFiscalQV(std::int32_t VReferencia) {
    cancelada_ = false;
    if (VReferencia <= 0)
        return nullptr;
    TDmRegistroCompleto dm;
    if (!dm.BuscarNotaFiscal("registroref=" + std::to_string(VReferencia)))
        return nullptr;
    Dataset& t = dm.memTable(TDmRegistroCompleto::SlotNotaFiscal);
    if (t.isEmpty())
        return nullptr;
    t.first();
    const int R = t.fieldByName("referencia").asInteger();
    if (R <= 0)
        return nullptr;
    const bool cancelada = text::upper(campoRegistroFiscal(t, "status")) == "CANCELADA";
    QvNFe1->NotasFiscais().Clear();
    QvNFe1->EventoNFe().Evento.clear();
    try {
        std::string xml = repositorio(R, cancelada ? "Retorno_Cancelamento" : "Retorno_NFE");
        if (text::trim(xml).empty())
            xml = repositorio(R, cancelada ? "Retorno_Canc_OffLine" : "Retorno_NFE_OffLine");
        if (!text::trim(xml).empty() && xml.find("<nfeProc") != std::string::npos) {
            QvNFe1->NotasFiscais().LoadFromString(xml);
            cancelada_ = cancelada;
            return QvNFe1.get();
        }
        const std::string nfe = repositorio(R, "Retorno_NFE");
        if (text::trim(nfe).empty())
            return QvNFe1.get();
        QvNFe1->NotasFiscais().LoadFromString(nfe);
        const std::string evento = repositorio(R, "Retorno_Cancelamento");
        if (!text::trim(evento).empty()) {
            QvNFe1->EventoNFe().LerXMLFromString(evento);
            if (!QvNFe1->NotasFiscais().empty())
                QvNFe1->NotasFiscais().Items(0).NFe().procNFe.cStat = 101;
            cancelada_ = true;
        }
    } catch (const std::exception&) {
        QvNFe1->NotasFiscais().Clear();
    }
    return QvNFe1.get();
}

std::optional<std::filesystem::path> TDmRegistroFiscal::GerarPDFNotaFiscalQVNovo(std::int32_t AID,
                                                                                 const std::string& ForcarDiretorio) {
    TQvNFe* qv = CarregarXMLNotaFiscalQV(AID);
    if (!qv || qv->NotasFiscais().empty())
        return std::nullopt;
    try {
        namespace fs = std::filesystem;
        const fs::path pasta = text::trim(ForcarDiretorio).empty() ? userFolder() / "NFCe" / "Arquivos" / "PDF"
                                                                   : fs::path(text::trim(ForcarDiretorio));
        fs::create_directories(pasta);
        const auto modelos = dataFolder() / "relatorios";
        TQvNFeDANFEFR danfe;
        danfe.FastFile() = (modelos / "DANFeRetrato.fr3").string();
        danfe.FastFileEvento() = (modelos / "EVENTOS.fr3").string();
        danfe.FastFileInutilizacao() = (modelos / "INUTILIZACAO.fr3").string();
        danfe.MostraPreview = false;
        danfe.Cancelada = cancelada_;
        danfe.Sistema = "Emitido por Quorvel - www.quorvel.com.br";
        qv->setDANFE(&danfe);
        std::optional<report::PreparedReport> paginas;
        try {
            paginas = danfe.PreparedReport();
        } catch (...) {
            qv->setDANFE(nullptr);
            throw;
        }
        qv->setDANFE(nullptr);
        if (!paginas)
            return std::nullopt;
        const std::string chave = text::digitsOnly(qv->NotasFiscais().Items(0).NFe().infNFe.ID);
        const std::string pdf = report::renderPdf(*paginas, report::PdfInfo{"DANFE " + chave, danfe.Sistema, {}, {}});
        const fs::path arquivo = pasta / (chave + "-nfe.pdf");
        writeFileAtomically(arquivo, pdf);
        return arquivo;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace qv
