#include "nfe/transmission/webservices/NFeEnvEvento.h"

#include "nfe/model/ChaveAcesso.h"
#include "nfe/model/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/validation/Estados.h"
#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/webservices/ConsReciDFe.h"
#include "nfe/transmission/webservices/DFeWebServiceOwner.h"
#include "nfe/transmission/webservices/EntidadesXml.h"
#include "platform/Text.h"

#include <filesystem>

namespace qv {

using nfe::TfisTpEvento;

namespace {

// Events the document's own authoriser registers; the others go to AN.
bool doAutorizador(TfisTpEvento t) {
    switch (t) {
    case TfisTpEvento::teCCe:
    case TfisTpEvento::teCancelamento:
    case TfisTpEvento::teCancSubst:
    case TfisTpEvento::tePedProrrog1:
    case TfisTpEvento::tePedProrrog2:
    case TfisTpEvento::teCanPedProrrog1:
    case TfisTpEvento::teCanPedProrrog2:
        return true;
    default:
        return false;
    }
}

bool registrado(int cStat) {
    return cStat == 135 || cStat == 136 || cStat == 155;
}

} // namespace

std::string SchemaEnvioEvento(TfisTpEvento tipo) {
    switch (tipo) {
    case TfisTpEvento::teCancelamento: return "envEventoCancNFe";
    case TfisTpEvento::teCancSubst: return "envEventoCancSubst";
    case TfisTpEvento::teCCe: return "envCCe";
    case TfisTpEvento::teManifDestConfirmacao:
    case TfisTpEvento::teManifDestCiencia:
    case TfisTpEvento::teManifDestDesconhecimento:
    case TfisTpEvento::teManifDestOperNaoRealizada: return "envConfRecebto";
    case TfisTpEvento::teEPECNFe: return "envEPEC";
    case TfisTpEvento::tePedProrrog1:
    case TfisTpEvento::tePedProrrog2:
    case TfisTpEvento::teCanPedProrrog1:
    case TfisTpEvento::teCanPedProrrog2: return "envEvento";
    case TfisTpEvento::teComprEntregaNFe: return "envEventoEntregaNFe";
    case TfisTpEvento::teCancComprEntregaNFe: return "envEventoCancEntregaNFe";
    case TfisTpEvento::teAtorInteressadoNFe: return "envEventoAtorInteressado";
    default: return {};
    }
}

std::string SchemaDetalheEvento(TfisTpEvento tipo) {
    switch (tipo) {
    case TfisTpEvento::tePedProrrog1:
    case TfisTpEvento::tePedProrrog2: return "envPProrrogNFe";
    case TfisTpEvento::teCanPedProrrog1:
    case TfisTpEvento::teCanPedProrrog2: return "envCancelPProrrogNFe";
    default: return {};
    }
}

TNFeEnvEvento::TNFeEnvEvento(TDFeWebServiceOwner& owner, TEventoNFe& eventos)
    : TNFeWebService(owner), FEvento(eventos) {
    TNFeEnvEvento::Clear();
}

void TNFeEnvEvento::Clear() {
    TNFeWebService::Clear();
    FPStatus = nfe::TStatusQvNFe::stNFeEvento;
    FPLayout = nfe::TLayOut::LayNFeEvento;
    FPArqEnv = "ped-eve";
    FPArqResp = "eve";
    cStat = 0;
    xMotivo.clear();
    cnpj_.clear();
    ie_.clear();
    TpAmb = FPConfiguracoes.WebServices().Ambiente;
    retorno_ = TRetEventoNFe{};
}

void TNFeEnvEvento::DefinirURL() {
    auto& cfg = FPConfiguracoes;
    FPLayout = nfe::TLayOut::LayNFeEvento;
    conf::TfisModeloDF modelo = cfg.Geral().ModeloDF();
    std::string autorizador = cfg.WebServices().UF();
    TfisTpEvento tipo = TfisTpEvento::teNaoMapeado;
    if (!FEvento.Evento.empty()) {
        const TInfEvento& e = FEvento.Evento.front().InfEvento;
        cnpj_ = e.CNPJ;
        TpAmb = e.tpAmb;
        tipo = e.tpEvento;
        const std::string chave = text::digitsOnly(e.chNFe);
        if (!chave.empty()) {
            const std::string m = nfe::ExtrairModeloChave(chave);
            bool ok = false;
            modelo = nfe::StrToModeloDF(ok, m);
            if (!ok)
                throw EQvNFeException("Valor string inválido para TfisModeloDF: " + m);
            autorizador = nfe::UFDoCodigo(nfe::ExtrairUFChave(chave));
        }
    }
    autorizador = FPDFeOwner.Autorizador(autorizador);
    if (tipo == TfisTpEvento::teEPECNFe && cfg.WebServices().UFCodigo() == 35 &&
        cfg.Geral().ModeloDF() == conf::TfisModeloDF::moNFCe) {
        FPLayout = nfe::TLayOut::LayNFCeEPEC;
    } else if (!doAutorizador(tipo)) {
        FPLayout = nfe::TLayOut::LayNFeEventoAN;
        autorizador = "AN";
    }
    double v = VersaoDFNumero(cfg.Geral().VersaoDF);
    FPURL.clear();
    FPDFeOwner.LerServicoDeParams(nfe::ModeloDFToPrefixo(modelo), autorizador, TpAmb, FPLayout, v, FPURL, FPServico,
                                  FPSoapAction);
    FPVersaoServico = VersaoParaTexto(v);
}

void TNFeEnvEvento::DefinirServicoEAction() {
    const std::string w = ObterURLWsdl();
    if (FPConfiguracoes.Geral().VersaoDF == conf::TfisVersaoDF::ve400) {
        if (FPServico.empty())
            FPServico = w + "NFeRecepcaoEvento4";
        FPSoapAction = FPServico + "/nfeRecepcaoEvento";
    } else {
        FPServico = w + "RecepcaoEvento";
        FPSoapAction = FPServico;
    }
}

void TNFeEnvEvento::DefinirDadosMsg() {
    FEvento.idLote = idLote;
    // The event layout has one version whatever the documents' layout.
    FEvento.Versao = "1.00";
    FEvento.TimeZoneConf = FPConfiguracoes.WebServices().TimeZoneConf;
    FEvento.Alertas.clear();
    FEvento.GerarXML();
    const std::string& texto = FEvento.XML;
    const auto ini = texto.find("<evento ");
    const auto fim = texto.rfind("</envEvento>");
    if (ini == std::string::npos || fim == std::string::npos)
        throw EQvNFeException("Falha na validação da Mensagem do Evento: Schema do Evento não foi definido");
    const std::string cabeca = texto.substr(0, ini);
    const std::string corpo = texto.substr(ini, fim - ini);

    std::string assinados;
    for (std::size_t p = 0; (p = corpo.find("<evento ", p)) != std::string::npos;) {
        const auto f = corpo.find("</evento>", p);
        const std::string evento = corpo.substr(p, f + 9 - p);
        p = f + 9;
        FPDadosMsg.clear(); // a failure taken by the log leaves nothing signed
        AssinarConteudoXML(evento, "evento", "infEvento", "Falha ao assinar o Envio de Evento ");
        assinados += FPDadosMsg;
    }
    // A declaration the signer put in front of an event is dropped: the
    // message travels inside the SOAP body, where none may stand.
    std::string resto = assinados;
    for (std::size_t d; (d = resto.find("<?xml")) != std::string::npos;) {
        const auto f = resto.find("?>", d);
        resto.erase(d, f == std::string::npos ? std::string::npos : f + 2 - d);
    }
    FPDadosMsg = cabeca + resto + "</envEvento>";

    const std::string nomeSchema =
        FEvento.Evento.empty() ? std::string() : SchemaEnvioEvento(FEvento.Evento.back().InfEvento.tpEvento);
    std::string erro = "Schema do Evento não foi definido";
    bool valido = false;
    if (!nomeSchema.empty()) {
        double v = 1.00;
        const std::string arquivo = FPDFeOwner.Schemas().LocalizarArquivoSchema(nomeSchema, v);
        valido = !arquivo.empty() && FPDFeOwner.SSL().Validar(FPDadosMsg, arquivo, erro);
        if (arquivo.empty())
            erro = "Arquivo de schema " + nomeSchema + " não encontrado";
    }
    if (!valido)
        throw EQvNFeException("Falha na validação da Mensagem do Evento: " + erro);

    // Details the batch schema leaves open are checked against their own schema.
    for (std::size_t n = 0; n < FEvento.Evento.size(); ++n) {
        const std::string nome = SchemaDetalheEvento(FEvento.Evento[n].InfEvento.tpEvento);
        if (nome.empty())
            continue;
        const std::string det = ElementoXml(corpo, "detEvento", static_cast<int>(n) + 1);
        const auto abre = det.find('>');
        const std::string conteudo = det.substr(abre + 1, det.size() - abre - 1 - std::string("</detEvento>").size());
        const std::string detalhe = "<detEvento versao=\"" + FEvento.Versao + "\" xmlns=\"" + FPDFeOwner.GetNameSpaceURI() +
                                  "\">" + conteudo + "</detEvento>";
        double v = 1.00;
        const std::string arquivo = FPDFeOwner.Schemas().LocalizarArquivoSchema(nome, v);
        std::string msg = "Arquivo de schema " + nome + " não encontrado";
        if (arquivo.empty() || !FPDFeOwner.SSL().Validar(detalhe, arquivo, msg))
            throw EQvNFeException("Falha na validação dos dados do Evento: " + msg);
    }
}

bool TNFeEnvEvento::TratarResposta() {
    const std::string corpo =
        SepararResposta({"nfeRecepcaoEventoResult", "nfeRecepcaoEventoNFResult", "nfeResultMsg"});
    FEvento.idLote = idLote;
    retorno_ = TRetEventoNFe{};
    retorno_.XmlRetorno = corpo;
    retorno_.LerXml();
    cStat = retorno_.cStat;
    xMotivo = retorno_.xMotivo;
    FPMsg = xMotivo;
    TpAmb = retorno_.tpAmb;
    if (cStat != 128)
        return false;

    auto& a = FPConfiguracoes.Arquivos();
    const std::string v = "1.00";
    for (std::size_t n = 0; n < FEvento.Evento.size(); ++n) {
        auto& item = FEvento.Evento[n];
        const TInfEvento& e = item.InfEvento;
        const std::string chave = text::digitsOnly(e.chNFe);
        // Matched by key, type and sequence: two events of one document in a
        // batch each get their own registration.
        const TRetInfEvento* ret = nullptr;
        std::size_t m = 0;
        for (std::size_t i = 0; i < retorno_.retEvento.size() && !ret; ++i) {
            const auto& r = retorno_.retEvento[i];
            if (r.chNFe == chave && r.tpEvento == e.TipoEvento() && r.nSeqEvento == e.nSeqEvento) {
                ret = &r;
                m = i;
            }
        }
        for (std::size_t i = 0; i < retorno_.retEvento.size() && !ret; ++i)
            if (retorno_.retEvento[i].chNFe == chave && retorno_.retEvento[i].tpEvento.empty()) {
                ret = &retorno_.retEvento[i];
                m = i;
            }
        item.RetInfEvento = ret ? *ret : TRetInfEvento{};
        item.XMLProc.clear();
        item.NomeArquivo.clear();
        if (!ret || !registrado(ret->cStat))
            continue;
        const std::string infEnviado = ElementoXml(FPDadosMsg, "infEvento", static_cast<int>(n) + 1);
        const std::string signedInfo = ElementoXml(FPDadosMsg, "SignedInfo", static_cast<int>(n) + 1);
        const std::string valor = ElementoXml(FPDadosMsg, "SignatureValue", static_cast<int>(n) + 1);
        const std::string keyInfo = ElementoXml(FPDadosMsg, "KeyInfo", static_cast<int>(n) + 1);
        const std::string infRetorno = ElementoXml(retorno_.retEvento[m].XML, "infEvento");
        std::string proc = "<procEventoNFe versao=\"" + v + "\" xmlns=\"" + FPDFeOwner.GetNameSpaceURI() +
                           "\"><evento versao=\"" + v + "\">" + infEnviado +
                           "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">" + signedInfo + valor + keyInfo +
                           "</Signature></evento><retEvento versao=\"" + v + "\">" + infRetorno +
                           "</retEvento></procEventoNFe>";
        proc = DecodificarEntidades(proc);
        if (proc.rfind("<?xml", 0) != 0)
            proc = DeclaracaoXml + proc;
        if (a.Salvar) {
            const std::string pasta =
                a.GetPathEvento(FEvento.Evento.front().InfEvento.TipoEvento(), e.CNPJ, ie_);
            const std::string nome = text::digitsOnly(e.id) + "-procEventoNFe.xml";
            FPDFeOwner.Gravar(nome, proc, pasta);
            item.NomeArquivo = (std::filesystem::path(pasta) / nome).string();
            item.RetInfEvento.XML = proc;
        }
        item.XMLProc = proc;
    }
    return true;
}

std::string TNFeEnvEvento::MontarMsgLog() {
    std::string s;
    s += "Versão Layout: " + retorno_.versao + " " + CRLF;
    s += "Ambiente: " + std::to_string(conf::codigoAmbiente(retorno_.tpAmb)) + " " + CRLF;
    s += "Versão Aplicativo: " + retorno_.verAplic + " " + CRLF;
    s += "Status Código: " + std::to_string(retorno_.cStat) + " " + CRLF;
    s += "Status Descrição: " + retorno_.xMotivo + " " + CRLF;
    if (!retorno_.retEvento.empty()) {
        const DateTime d = retorno_.retEvento.front().dhRegEvento;
        s += "Recebimento: " + (d.isZero() ? std::string() : d.format("dd/mm/yyyy hh:nn:ss")) + " " + CRLF;
    }
    return s;
}

std::string TNFeEnvEvento::MontarMsgErro(const std::exception&) {
    return std::string("WebService Evento:") + CRLF + "- Inativo ou Inoperante tente novamente.";
}

} // namespace qv
