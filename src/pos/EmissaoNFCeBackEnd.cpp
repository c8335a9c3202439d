#include "pos/EmissaoNFCeBackEnd.h"

#include "data/modules/DmDocumentosFiscais.h"
#include "data/modules/DmFinanceiros.h"
#include "nfce/DocumentosEmEnvio.h"
#include "nfce/ProcessamentoNFCe.h"
#include "nfce/RegistrosNFCeBackEnd.h"
#include "nfce/VendaNFCe.h"
#include "nfe/transmission/component/NotaFiscal.h"
#include "nfe/transmission/component/QvNFe.h"
#include "platform/Clock.h"
#include "platform/DataFolder.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "printing/danfe/AquecimentoNFCe.h"
#include "printing/danfe/TQvNFeDANFeFR.h"
#include "printing/report/ReportRenderer.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/model/TClassRegistroCompleto.h"

#include <exception>

namespace qv {

namespace {

std::string campoEmissaoNFCeBackEnd(Dataset& d, std::string_view nome) {
    auto f = d.findField(nome);
    return f ? f->asString() : std::string();
}

// The payment type's NFC-e data; a failed read raises, as the engine expects.
nfce::TTipoDocumentoNFCe tipoDocumento(int referencia) {
    TDmTipoDocumento dm;
    if (!dm.Buscar("id=" + std::to_string(referencia)))
        throw std::runtime_error("TipoDocumento: leitura recusada pelo servidor");
    Dataset& d = dm.memTable(1);
    if (d.isEmpty())
        return {"99", "", "", ""};
    d.moveTo(0);
    return {campoEmissaoNFCeBackEnd(d, "forma_Pgto_NFe"), campoEmissaoNFCeBackEnd(d, "tipo_Integracao_Cartao"), campoEmissaoNFCeBackEnd(d, "cnpj_Credenciadora"),
            campoEmissaoNFCeBackEnd(d, "bandeira_Operadora")};
}

std::string repositorio(int notaFiscalRef, const char* tipo) {
    return TDmRepositorioXML::UltimoXml(notaFiscalRef, tipo);
}

struct Cabecalho {
    int referencia = 0, numero = 0;
    std::string status, serie;
};

std::optional<Cabecalho> cabecalho(int registroRef) {
    TDmRegistroCompleto dm;
    if (!dm.BuscarNotaFiscal("registroref=" + std::to_string(registroRef)))
        return std::nullopt;
    Dataset& t = dm.memTable(TDmRegistroCompleto::SlotNotaFiscal);
    t.first();
    if (t.eof())
        return std::nullopt;
    Cabecalho c{t.fieldByName("referencia").asInteger(), t.fieldByName("numero").asInteger(),
                text::upper(text::trim(campoEmissaoNFCeBackEnd(t, "status"))), campoEmissaoNFCeBackEnd(t, "serie")};
    if (c.referencia <= 0)
        return std::nullopt;
    return c;
}

} // namespace

EmissaoNFCeBackEnd::EmissaoNFCeBackEnd(nfce::TDadosMinhaEmpresa empresa, nfce::TConfiguracaoNFCe configuracao,
                                       Impressora impressora)
    : empresa_(std::move(empresa)), configuracao_(std::move(configuracao)), impressora_(std::move(impressora)) {}

EmissaoNFCeBackEnd::~EmissaoNFCeBackEnd() {
    if (aquecimento_.valid())
        aquecimento_.wait();
}

void EmissaoNFCeBackEnd::AquecerEmSegundoPlano() {
    if (aquecimento_.valid())
        return;
    aquecimento_ = std::async(std::launch::async, [this] {
        try {
            auto qv = componente();
            AquecerNFCe(*qv, modeloRecibo(false));
        } catch (const std::exception&) {
            // The first sale meets the same fault and says so.
        }
    });
}

std::string EmissaoNFCeBackEnd::modeloRecibo(bool evento) const {
    const auto pasta = dataFolder() / "relatorios";
    const char* nome = evento ? (Danfe57 ? "EventosNFCe_57.fr3" : "EventosNFCe.fr3")
                              : (Danfe57 ? "DANFeNFCe5_00_57.fr3" : "DANFeNFCe5_00.fr3");
    const auto arquivo = pasta / nome;
    if (std::filesystem::exists(arquivo))
        return arquivo.string();
    return (pasta / (evento ? "EventosNFCe.fr3" : "DANFeNFCe5_00.fr3")).string();
}

std::unique_ptr<TQvNFe> EmissaoNFCeBackEnd::componente() {
    auto qv = std::make_unique<TQvNFe>();
    nfce::ConfigurarQV(*qv, empresa_, configuracao_);
    if (prepararComponente)
        prepararComponente(*qv);
    return qv;
}

nfce::TResultadoEmissao EmissaoNFCeBackEnd::GravarVenda(TClassRegistroCompleto& venda) {
    nfce::TResultadoEmissao r;
    try {
        auto qv = componente();
        nfce::TRegistrosNFCeBackEnd registros;
        nfce::TParametrosMontagem p;
        p.VersaoSistema = VersaoSistema;
        p.RespTec = RespTec;
        p.Agora = agora ? agora() : currentClock().now();
        p.BuscarTipoDocumento = tipoDocumento;
        nfce::TProcessamentoNFCe engine(*qv, registros, empresa_, p);
        engine.Etapa = Etapa;
        nfce::TVendaNFCe vendaNFCe(engine);
        std::unique_ptr<nfce::TDocumentosEmEnvio> emEnvio;
        if (contingencia) {
            emEnvio = std::make_unique<nfce::TDocumentosEmEnvio>(engine, *contingencia);
            vendaNFCe.setDocumentosEmEnvio(emEnvio.get());
        }
        return vendaNFCe.GravarVenda(venda);
    } catch (const std::exception& e) {
        // The component could not be set up (certificate, schemas): nothing
        // was sent; the sale waits for a resend.
        r.xMotivo = text::trim(e.what());
        return r;
    }
}

int EmissaoNFCeBackEnd::Retomar() {
    if (!contingencia)
        return 0;
    try {
        auto qv = componente();
        nfce::TRegistrosNFCeBackEnd registros;
        nfce::TParametrosMontagem p;
        p.VersaoSistema = VersaoSistema;
        p.RespTec = RespTec;
        p.Agora = agora ? agora() : currentClock().now();
        p.BuscarTipoDocumento = tipoDocumento;
        nfce::TProcessamentoNFCe engine(*qv, registros, empresa_, p);
        engine.Etapa = Etapa;
        nfce::TDocumentosEmEnvio emEnvio(engine, *contingencia);
        nfce::TVendaNFCe vendaNFCe(engine);
        vendaNFCe.setDocumentosEmEnvio(&emEnvio);
        return vendaNFCe.Retomar();
    } catch (const std::exception&) {
        // The back end or the certificate is out of reach: the next start tries again.
        return -1;
    }
}

bool EmissaoNFCeBackEnd::CarregarNFCeRepositorio(std::int32_t registroRef, TQvNFe& qv, bool& cancelada,
                                                 bool emitidaOffLine) {
    cancelada = false;
    if (registroRef <= 0)
        return false;
    try {
        const auto c = cabecalho(registroRef);
        if (!c)
            return false;
        if (emitidaOffLine) {
            const std::string offline = repositorio(c->referencia, "Retorno_NFE_OffLine");
            return !text::trim(offline).empty() && qv.NotasFiscais().LoadFromString(offline);
        }
        cancelada = c->status == "CANCELADA";
        std::string xml = repositorio(c->referencia, cancelada ? "Retorno_Cancelamento" : "Retorno_NFE");
        if (xml.empty())
            xml = repositorio(c->referencia, cancelada ? "Retorno_Canc_OffLine" : "Retorno_NFE_OffLine");
        if (!text::trim(xml).empty() && xml.find("<nfeProc") != std::string::npos)
            return qv.NotasFiscais().LoadFromString(xml);
        const std::string nfe = repositorio(c->referencia, "Retorno_NFE");
        if (!text::trim(nfe).empty())
            qv.NotasFiscais().LoadFromString(nfe);
        const std::string evento = repositorio(c->referencia, "Retorno_Cancelamento");
        if (!text::trim(evento).empty()) {
            qv.EventoNFe().LerXMLFromString(evento);
            cancelada = true;
        }
        return !qv.NotasFiscais().empty() || cancelada;
    } catch (const std::exception&) {
        return false;
    }
}

bool EmissaoNFCeBackEnd::imprimir(TQvNFe& qv, bool cancelada, bool viaConsumidor) {
    TQvNFeDANFCEFR recibo;
    recibo.FastFile() = modeloRecibo(false);
    recibo.FastFileEvento() = modeloRecibo(true);
    recibo.ViaConsumidor = viaConsumidor;
    recibo.MostraPreview = false;
    qv.setDANFE(&recibo);
    const std::string titulo = cancelada      ? "Cancelamento NFCe"
                               : viaConsumidor ? "NFCe - Via Consumidor"
                                               : "NFCe - Via Estabelecimento";
    std::string pdf;
    try {
        // The copy asked for, as the printer would get it.
        const auto paginas = cancelada ? recibo.PreparedReportEvento() : recibo.PreparedReport();
        if (paginas)
            pdf = report::renderPdf(*paginas, report::PdfInfo{titulo, recibo.Sistema, {}, {}});
    } catch (const std::exception&) {
        pdf.clear();
    }
    qv.setDANFE(nullptr);
    if (pdf.empty() || !impressora_)
        return false;
    return impressora_(pdf, titulo);
}

bool EmissaoNFCeBackEnd::ImprimirNFCe(std::int32_t registroRef, bool duasVias, bool emitidaOffLine) {
    try {
        auto qv = componente();
        bool cancelada = false;
        if (!CarregarNFCeRepositorio(registroRef, *qv, cancelada, emitidaOffLine))
            return false;
        if (cancelada)
            return imprimir(*qv, true, false);
        const bool consumidor = imprimir(*qv, false, true);
        const bool estabelecimento = duasVias && imprimir(*qv, false, false);
        return consumidor || estabelecimento;
    } catch (const std::exception&) {
        return false;
    }
}

nfce::TResultadoEmissao EmissaoNFCeBackEnd::CancelarNFCe(std::int32_t registroRef, const std::string& motivo) {
    nfce::TResultadoEmissao r;
    try {
        auto qv = componente();
        bool cancelada = false;
        const auto c = cabecalho(registroRef);
        if (!c || !CarregarNFCeRepositorio(registroRef, *qv, cancelada, false) || cancelada) {
            r.xMotivo = "Nenhum documento autorizado carregado";
            return r;
        }
        nfce::TRegistrosNFCeBackEnd registros;
        nfce::TParametrosMontagem p;
        p.VersaoSistema = VersaoSistema;
        p.Agora = agora ? agora() : currentClock().now();
        p.BuscarTipoDocumento = tipoDocumento;
        nfce::TProcessamentoNFCe engine(*qv, registros, empresa_, p);
        TClassRegistroCompleto venda;
        venda.Referencia = registroRef;
        TClassRNotaFiscal& nf = venda.ListaRNotaFiscal.append();
        nf.Referencia = c->referencia;
        nf.Numero = c->numero;
        nf.Serie = c->serie;
        nf.Modelo = "65";
        nf.Registro_Ref = registroRef;
        return engine.CancelarNFCe(venda, motivo);
    } catch (const std::exception& e) {
        r.xMotivo = text::trim(e.what());
        return r;
    }
}

} // namespace qv
