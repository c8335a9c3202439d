#include "nfe/transmission/webservices/NFeConsulta.h"

#include "nfe/model/ChaveAcesso.h"
#include "nfe/model/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/validation/Estados.h"
#include "nfe/model/writer/TProcNFeW.h"
#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/util/AssinaturaUtil.h"
#include "nfe/transmission/component/NotasFiscais.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/webservices/ConsReciDFe.h"
#include "nfe/transmission/webservices/DFeWebServiceOwner.h"
#include "nfe/transmission/webservices/NFeRecepcao.h"
#include "platform/Clock.h"
#include "platform/Text.h"

#include <filesystem>

namespace qv {

namespace {

namespace fs = std::filesystem;

// The content of the first element named nome.
std::string conteudoDe(const std::string& xml, const std::string& nome) {
    const std::string e = ElementoXml(xml, nome);
    if (e.empty())
        return {};
    const auto abre = e.find('>');
    const auto fecha = e.rfind("</");
    return abre == std::string::npos || fecha <= abre ? std::string() : e.substr(abre + 1, fecha - abre - 1);
}

} // namespace

TNFeConsulta::TNFeConsulta(TDFeWebServiceOwner& owner, TNotasFiscais& notas)
    : TNFeWebService(owner), FNotasFiscais(notas) {
    TNFeConsulta::Clear();
}

void TNFeConsulta::setNFeChave(const std::string& chave) {
    const std::string digitos = text::digitsOnly(chave);
    if (digitos == chave_)
        return;
    if (!nfe::ValidarChaveAcesso(digitos))
        throw EQvNFeException("Chave \"" + chave + "\" inválida.");
    chave_ = digitos;
}

void TNFeConsulta::Clear() {
    TNFeWebService::Clear();
    FPStatus = nfe::TStatusQvNFe::stNFeConsulta;
    FPLayout = nfe::TLayOut::LayNfeConsulta;
    FPArqEnv = "ped-sit";
    FPArqResp = "sit";
    Protocolo.clear();
    DhRecbto = {};
    XMotivo.clear();
    versao.clear();
    verAplic.clear();
    cStat = 0;
    RetNFeDFe.clear();
    TpAmb = FPConfiguracoes.WebServices().Ambiente;
    cUF = FPConfiguracoes.WebServices().UFCodigo();
    protNFe = {};
    retCancNFe = {};
    procEventoNFe.clear();
    cancelada_ = false;
}

void TNFeConsulta::DefinirURL() {
    auto& cfg = FPConfiguracoes;
    FPVersaoServico.clear();
    FPURL.clear();
    conf::TfisModeloDF modelo = cfg.Geral().ModeloDF();
    if (!chave_.empty()) {
        const std::string m = nfe::ExtrairModeloChave(chave_);
        bool ok = false;
        modelo = nfe::StrToModeloDF(ok, m);
        if (!ok)
            throw EQvNFeException("Valor string inválido para TfisModeloDF: " + m);
        cUF = nfe::ExtrairUFChave(chave_);
    }
    ambiente_ = FNotasFiscais.empty() ? cfg.WebServices().Ambiente : FNotasFiscais.Items(0).NFe().Ide.tpAmb;
    const std::string autorizador = FPDFeOwner.Autorizador(nfe::UFDoCodigo(cUF));
    double v = VersaoDFNumero(cfg.Geral().VersaoDF);
    FPDFeOwner.LerServicoDeParams(nfe::ModeloDFToPrefixo(modelo), autorizador, ambiente_, FPLayout, v, FPURL,
                                  FPServico, FPSoapAction);
    FPVersaoServico = VersaoParaTexto(v);
}

void TNFeConsulta::DefinirServicoEAction() {
    const std::string w = ObterURLWsdl();
    const auto& cfg = FPConfiguracoes;
    if (cfg.Geral().VersaoDF == conf::TfisVersaoDF::ve400) {
        if (FPServico.empty())
            FPServico = w + "NFeConsultaProtocolo4";
        FPSoapAction = FPServico + "/nfeConsultaNF";
    } else if (cfg.WebServices().UFCodigo() == 29 && cfg.Geral().ModeloDF() == conf::TfisModeloDF::moNFe &&
               cfg.Geral().VersaoDF == conf::TfisVersaoDF::ve310 &&
               cfg.Geral().FormaEmissao() == conf::TfisTipoEmissao::teNormal) {
        FPServico = w + "NfeConsulta";
        FPSoapAction = FPServico;
    } else {
        FPServico = w + "NfeConsulta2";
        FPSoapAction = FPServico;
    }
}

void TNFeConsulta::DefinirDadosMsg() {
    TConsSitNFe cons;
    cons.tpAmb = ambiente_;
    cons.chNFe = chave_;
    cons.Versao = FPVersaoServico;
    cons.GerarXML();
    FPDadosMsg = cons.XML;
}

bool TNFeConsulta::TratarResposta() {
    const std::string corpo =
        SepararResposta({"NfeConsultaNF2Result", "NfeConsultaNFResult", "nfeResultMsg"});
    TRetConsSitNFe r;
    r.XmlRetorno = corpo;
    r.LerXml();
    versao = r.versao;
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    XMotivo = r.xMotivo;
    cUF = r.cUF;
    FPMsg = XMotivo;
    cancelada_ = false;
    if (r.retCancNFe.cStat > 0) {
        retCancNFe = r.retCancNFe;
        cancelada_ = true;
        Protocolo = r.retCancNFe.nProt;
        DhRecbto = r.retCancNFe.dhRecbto;
    }
    protNFe = r.protNFe;
    protNFe.PathNFe.clear();
    procEventoNFe = r.procEventoNFe;
    // The last cancellation registered wins.
    for (const auto& ev : procEventoNFe)
        for (const auto& ret : ev.retEvento)
            if (ret.tpEvento == "110111" || ret.tpEvento == "110112") {
                cancelada_ = true;
                Protocolo = ret.nProt;
                DhRecbto = ret.dhRegEvento;
                FPMsg = ret.xMotivo;
            }
    if (!cancelada_ && !protNFe.nProt.empty()) {
        Protocolo = protNFe.nProt;
        DhRecbto = protNFe.dhRecbto;
        FPMsg = protNFe.xMotivo;
    }
    const bool ok = TQvNFe::CstatProcessado(cStat) || TQvNFe::CstatCancelada(cStat);
    if (!ok)
        return false;

    const std::string& msg = r.XmlRetorno;
    std::string eventos;
    if (const auto ini = msg.find("<procEventoNFe"); ini != std::string::npos) {
        const auto fim = msg.find("</retConsSitNFe", ini);
        eventos = msg.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini);
    }
    NotaFiscal* nota = nullptr;
    for (int i = 0; i < FNotasFiscais.Count() && !nota; ++i)
        if (FNotasFiscais.Items(i).NumID() == chave_)
            nota = &FNotasFiscais.Items(i);
    if (nota)
        atualizarNota(*nota, r, eventos);
    else if (FNotasFiscais.empty() && ExtrairEventos && FPConfiguracoes.Arquivos().Salvar && !eventos.empty())
        gravarEventos(eventos, versao);
    return true;
}

void TNFeConsulta::atualizarNota(NotaFiscal& nota, const TRetConsSitNFe& r, const std::string& eventos) {
    auto& cfg = FPConfiguracoes;
    bool atualizar = !r.XMLprotNFe.empty();
    if (TQvNFe::CstatCancelada(cStat) && !cfg.Geral().AtualizarXMLCancelado)
        atualizar = false;
    if (TQvNFe::CstatProcessado(protNFe.cStat))
        atualizar = true;
    const std::string& digest = nota.NFe().signature.DigestValue;
    if (cfg.Geral().ValidarDigest && !protNFe.digVal.empty() && !digest.empty() &&
        !text::iequals(protNFe.digVal, digest))
        throw EQvNFeException("DigestValue do documento " + nota.NumID() + " não confere.");
    auto& p = nota.NFe().procNFe;
    p.cStat = cStat;
    if (atualizar) {
        if (TQvNFe::CstatCancelada(cStat) && cfg.Geral().AtualizarXMLCancelado) {
            p.tpAmb = TpAmb;
            p.verAplic = verAplic;
            p.chNFe = chave_;
            p.dhRecbto = DhRecbto;
            p.nProt = Protocolo;
            p.digVal = protNFe.digVal;
            p.xMotivo = XMotivo;
            p.Versao = protNFe.Versao;
            nota.GerarXML();
        } else {
            const std::string xml = nota.XMLOriginal();
            p = protNFe;
            nfe::TProcNFeW proc;
            proc.Versao = protNFe.Versao.empty() ? FPVersaoServico : protNFe.Versao;
            proc.XML_NFe = SemDeclaracaoXml(xml);
            proc.XML_prot = text::replaceAll(r.XMLprotNFe, "'", "\"");
            if (proc.GerarXML())
                nota.setXMLOriginal(proc.Gerador.ArquivoFormatoXML);
        }
    }
    RetNFeDFe.clear();
    if (!eventos.empty())
        RetNFeDFe = std::string(DeclaracaoXml) + "<NFeDFe><procNFe versao=\"" + versao + "\">" +
                    conteudoDe(nota.XMLOriginal(), "nfeProc") + "</procNFe><procEventoNFe versao=\"" + versao +
                    "\">" + eventos + "</procEventoNFe></NFeDFe>";
    if (!cfg.Arquivos().Salvar || !atualizar)
        return;
    auto& a = cfg.Arquivos();
    const auto& n = nota.NFe();
    const DateTime data = a.EmissaoPathNFe ? n.Ide.dEmi : currentClock().now();
    const std::string pasta = a.GetPathNFe(data, n.Emit.CNPJCPF, n.Emit.IE, n.Ide.modelo);
    if (!RetNFeDFe.empty())
        FPDFeOwner.Gravar(chave_ + "-NFeDFe.xml", RetNFeDFe, pasta);
    GravarNotaAtualizada(FPDFeOwner, nota);
    if (ExtrairEventos && !eventos.empty())
        gravarEventos(eventos, versao);
}

void TNFeConsulta::gravarEventos(const std::string& eventos, const std::string& versaoResposta) {
    auto& a = FPConfiguracoes.Arquivos();
    for (int i = 1;; ++i) {
        const std::string ev = ElementoXml(eventos, "procEventoNFe", i);
        if (ev.empty())
            break;
        const auto abre = ev.find('>');
        const std::string conteudo = ev.substr(abre + 1, ev.size() - abre - 1 - std::string("</procEventoNFe>").size());
        const std::string texto = "<procEventoNFe versao=\"" + versaoResposta + "\" xmlns=\"" +
                                  FPDFeOwner.GetNameSpaceURI() + "\">" + conteudo + "</procEventoNFe>";
        std::string stem;
        if (const auto id = texto.find("Id="); id != std::string::npos && id + 6 + 52 <= texto.size())
            stem = texto.substr(id + 6, 52);
        // The name comes from the answer: only digits may make a file name.
        if (stem.size() != 52 || text::digitsOnly(stem) != stem)
            stem = currentClock().now().format("yyyymmddhhnnss");
        bool ok = false;
        const auto tipo = nfe::StrToTpEventoNFe(ok, conteudoDe(texto, "tpEvento"));
        const std::string pasta = a.GetPathEvento(ok ? nfe::TpEventoToStr(tipo) : std::string(),
                                                  conteudoDe(texto, "CNPJ"));
        FPDFeOwner.Gravar(stem + "-procEventoNFe.xml", texto, pasta);
    }
}

std::string TNFeConsulta::MontarMsgLog() {
    std::string s;
    s += "Versão Layout: " + versao + " " + CRLF;
    s += "Identificador: " + chave_ + " " + CRLF;
    s += "Ambiente: " + std::to_string(conf::codigoAmbiente(TpAmb)) + " " + CRLF;
    s += "Versão Aplicativo: " + verAplic + " " + CRLF;
    s += "Status Código: " + std::to_string(cStat) + " " + CRLF;
    s += "Status Descrição: " + XMotivo + " " + CRLF;
    s += "UF: " + nfe::UFDoCodigo(cUF) + " " + CRLF;
    s += "Chave Acesso: " + chave_ + " " + CRLF;
    s += "Recebimento: " + (DhRecbto.isZero() ? std::string() : DhRecbto.format("dd/mm/yyyy hh:nn:ss")) + " " + CRLF;
    s += "Protocolo: " + Protocolo + " " + CRLF;
    s += "Digest Value: " + protNFe.digVal + " " + CRLF;
    return s;
}

std::string TNFeConsulta::MontarMsgErro(const std::exception&) {
    return std::string("WebService Consulta:") + CRLF + "- Inativo ou Inoperante tente novamente.";
}

} // namespace qv
