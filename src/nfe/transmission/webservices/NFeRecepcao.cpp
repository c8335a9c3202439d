#include "nfe/transmission/webservices/NFeRecepcao.h"

#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/validation/Estados.h"
#include "nfe/model/writer/TProcNFeW.h"
#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/util/AssinaturaUtil.h"
#include "nfe/transmission/component/NotasFiscais.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/webservices/DFeWebServiceOwner.h"
#include "platform/Base64.h"
#include "platform/Clock.h"
#include "platform/Gzip.h"
#include "platform/Text.h"

#include <filesystem>
#include <thread>

namespace qv {

namespace {

namespace fs = std::filesystem;

std::string dataHoraNFeRecepcao(DateTime d) {
    return d.isZero() ? std::string() : d.format("dd/mm/yyyy hh:nn:ss");
}

bool modeloNFCe(const TConfiguracoesNFe& cfg) {
    return cfg.Geral().ModeloDF() == conf::TfisModeloDF::moNFCe;
}

// The first document of the list whose access key is that of the protocol.
NotaFiscal* notaDaChave(TNotasFiscais& notas, const std::string& chave) {
    const std::string digitos = text::digitsOnly(chave);
    for (int i = 0; i < notas.Count(); ++i)
        if (notas.Items(i).NumID() == digitos)
            return &notas.Items(i);
    return nullptr;
}

} // namespace

void AnexarProtocolo(TDFeWebServiceOwner& owner, NotaFiscal& nota, const TProtDFe& prot,
                     const std::string& versaoServico) {
    auto& cfg = owner.Configuracoes();
    if (cfg.Geral().ValidarDigest && !prot.digVal.empty() && nota.NFe().signature.DigestValue != prot.digVal)
        throw EQvNFeException("DigestValue do documento " + nota.NumID() + " não confere.");
    auto& p = nota.NFe().procNFe;
    p.tpAmb = prot.tpAmb;
    p.verAplic = prot.verAplic;
    p.chNFe = prot.chDFe;
    p.dhRecbto = prot.dhRecbto;
    p.nProt = prot.nProt;
    p.digVal = prot.digVal;
    p.cStat = prot.cStat;
    p.xMotivo = prot.xMotivo;
    p.cMsg = prot.cMSg;
    p.xMsg = prot.xMsg;
    // Only a processed use (authorised or denied) gets its distribution form.
    if (!TQvNFe::CstatProcessado(prot.cStat))
        return;
    nfe::TProcNFeW proc;
    proc.Versao = versaoServico;
    proc.XML_NFe = SemDeclaracaoXml(nota.XMLAssinado());
    proc.XML_prot = prot.XMLprotDFe;
    if (!proc.GerarXML())
        throw EQvNFeException("Falha ao montar o nfeProc do documento " + nota.NumID());
    nota.setXMLOriginal(proc.Gerador.ArquivoFormatoXML);

    const auto& a = cfg.Arquivos();
    if (a.Salvar && (!a.SalvarApenasNFeProcessadas || nota.Processada()))
        GravarNotaAtualizada(owner, nota);
}

void GravarNotaAtualizada(TDFeWebServiceOwner& owner, NotaFiscal& nota) {
    const std::string atual = nota.NomeArq();
    std::error_code ec;
    if (!atual.empty() && fs::exists(atual, ec))
        owner.Gravar(atual, nota.XMLOriginal());
    if (nota.CalcularNomeArquivoCompleto() != atual)
        nota.GravarXML();
}

// ---------------------------------------------------------------------------

TNFeLoteWebService::TNFeLoteWebService(TDFeWebServiceOwner& owner, TNotasFiscais& notas)
    : TNFeWebService(owner), FNotasFiscais(notas) {}

conf::TfisVersaoDF TNFeLoteWebService::versaoLote() const {
    if (FNotasFiscais.empty())
        return FPConfiguracoes.Geral().VersaoDF;
    const double v = FNotasFiscais.Items(0).NFe().infNFe.Versao();
    if (v >= 3.99)
        return conf::TfisVersaoDF::ve400;
    if (v >= 3.09)
        return conf::TfisVersaoDF::ve310;
    if (v >= 2.99)
        return conf::TfisVersaoDF::ve300;
    return conf::TfisVersaoDF::ve200;
}

void TNFeLoteWebService::PrepararServico() {
    TNFeWebService::PrepararServico();
    // The batch's own version decides the SOAP header, not the configured one.
    if (versaoLote() == conf::TfisVersaoDF::ve400)
        FPHeaderElement.clear();
    else
        FPHeaderElement = FOldHeaderElement.empty() ? std::string("nfeCabecMsg") : FOldHeaderElement;
}

void TNFeLoteWebService::DefinirURL() {
    auto& cfg = FPConfiguracoes;
    conf::TfisModeloDF modelo = cfg.Geral().ModeloDF();
    int cUF = cfg.WebServices().UFCodigo();
    if (!FNotasFiscais.empty()) {
        const auto& nfe = FNotasFiscais.Items(0).NFe();
        bool ok = false;
        modelo = nfe::StrToModeloDF(ok, std::to_string(nfe.Ide.modelo));
        if (!ok)
            throw EQvNFeException("Valor string inválido para TfisModeloDF: " + std::to_string(nfe.Ide.modelo));
        cUF = nfe.Ide.cUF;
        if (nfe.Ide.tpAmb != cfg.WebServices().Ambiente)
            throw EQvNFeException("Ambiente do XML (tpAmb) é diferente do configurado no Componente "
                                  "(Configuracoes.WebServices.Ambiente)");
    }
    FPVersaoServico.clear();
    FPURL.clear();
    FPServico.clear();
    FPSoapAction.clear();
    FPLayout = TQvNFe::EhAutorizacao(versaoLote(), modelo, cUF) ? LayoutAutorizacao() : LayoutRecepcao();
    const std::string autorizador = FPDFeOwner.Autorizador(nfe::UFDoCodigo(cUF));
    double versao = VersaoDFNumero(versaoLote());
    FPDFeOwner.LerServicoDeParams(nfe::ModeloDFToPrefixo(modelo), autorizador, cfg.WebServices().Ambiente,
                                  FPLayout, versao, FPURL, FPServico, FPSoapAction);
    FPVersaoServico = VersaoParaTexto(versao);
}

// ---------------------------------------------------------------------------

TNFeRecepcao::TNFeRecepcao(TDFeWebServiceOwner& owner, TNotasFiscais& notas) : TNFeLoteWebService(owner, notas) {
    TNFeRecepcao::Clear();
}

void TNFeRecepcao::Clear() {
    TNFeLoteWebService::Clear();
    FPStatus = nfe::TStatusQvNFe::stNFeRecepcao;
    FPLayout = nfe::TLayOut::LayNfeAutorizacao;
    FPArqEnv = "env-lot";
    FPArqResp = "rec";
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    dhRecbto = {};
    TMed = 0;
    Protocolo.clear();
    recibo_.clear();
    TpAmb = FPConfiguracoes.WebServices().Ambiente;
    cUF = FPConfiguracoes.WebServices().UFCodigo();
    retornoSincrono_ = std::make_unique<TRetConsSitNFe>();
    retorno_ = std::make_unique<TretEnvNFe>();
}

void TNFeRecepcao::PrepararServico() {
    const int n = FNotasFiscais.Count();
    if (modeloNFCe(FPConfiguracoes)) {
        Sincrono = true;
        if (n > 1)
            GerarException("ERRO: Conjunto de NFC-e transmitidas (máximo de 1 NFC-e) excedido. Quantidade atual: " +
                           std::to_string(n));
    } else if (n > 50) {
        GerarException("ERRO: Conjunto de NF-e transmitidas (máximo de 50 NF-e) excedido. Quantidade atual: " +
                       std::to_string(n));
    }
    TNFeLoteWebService::PrepararServico();
    FPArqResp = Sincrono ? "pro-lot" : "rec";
}

void TNFeRecepcao::DefinirServicoEAction() {
    const std::string w = ObterURLWsdl();
    const bool v400 = versaoLote() == conf::TfisVersaoDF::ve400;
    if (!ehAutorizacao()) {
        FPServico = w + "NfeRecepcao2";
        FPSoapAction = FPServico;
    } else if (!v400) {
        FPServico = w + "NfeAutorizacao";
        FPSoapAction = FPServico;
    } else {
        if (FPServico.empty())
            FPServico = w + "NFeAutorizacao4";
        FPSoapAction = FPServico + "/nfeAutorizacaoLote";
    }
    if (Zipado) {
        FPSoapAction += v400 ? "ZIP" : "LoteZip";
        FPBodyElement = "nfeDadosMsgZip";
    } else {
        FPBodyElement = "nfeDadosMsg";
    }
}

void TNFeRecepcao::DefinirDadosMsg() {
    const auto v = versaoLote();
    std::string indSinc;
    if (ehAutorizacao() || modeloNFCe(FPConfiguracoes) || v == conf::TfisVersaoDF::ve310 ||
        v == conf::TfisVersaoDF::ve400)
        indSinc = std::string("<indSinc>") + (Sincrono ? "1" : "0") + "</indSinc>";
    std::string docs;
    for (int i = 0; i < FNotasFiscais.Count(); ++i) {
        const std::string& x = FNotasFiscais.Items(i).XMLAssinado();
        const auto ini = x.find("<NFe");
        const auto fim = ini == std::string::npos ? ini : x.find("</NFe>", ini);
        if (fim == std::string::npos)
            continue;
        docs += x.substr(ini, fim + 6 - ini);
    }
    FPDadosMsg = "<enviNFe xmlns=\"" + FPDFeOwner.GetNameSpaceURI() + "\" versao=\"" + FPVersaoServico +
                 "\"><idLote>" + text::trim(Lote) + "</idLote>" + indSinc + docs + "</enviNFe>";
    if (Zipado)
        FPDadosMsg = base64::encode(ComprimirGzip("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + FPDadosMsg));
    if (FPDadosMsg.size() > 512000)
        GerarException("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: " +
                       std::to_string(FPDadosMsg.size() / 1024) + " Kbytes");
    recibo_.clear();
}

bool TNFeRecepcao::leituraAssincrona() const {
    if (!Sincrono)
        return true;
    const auto v = versaoLote();
    return !modeloNFCe(FPConfiguracoes) && (v == conf::TfisVersaoDF::ve200 || v == conf::TfisVersaoDF::ve300);
}

// The batch reached a server that answered: an answer with no SEFAZ status
// in it (empty, unreadable, another element) says nothing of what became of
// the batch, so it counts as a possible delivery, to be queried.
bool TNFeRecepcao::TratarResposta() {
    bool ok = false;
    try {
        ok = lerResposta();
    } catch (const EQvDFeEntregaIncerta&) {
        throw;
    } catch (const std::exception& e) {
        throw EQvDFeEntregaIncerta(std::string("Resposta sem status da SEFAZ: ") + e.what());
    }
    if (cStat == 0)
        throw EQvDFeEntregaIncerta("Resposta sem status da SEFAZ");
    return ok;
}

bool TNFeRecepcao::lerResposta() {
    std::string resposta =
        SepararResposta({"nfeAutorizacaoLoteResult", "nfeAutorizacaoResult", "nfeAutorizacaoLoteZipResult",
                         "nfeResultMsg", "nfeResultMsgZip", "nfeRecepcaoLote2Result"});

    if (leituraAssincrona()) {
        retorno_->XmlRetorno = resposta;
        retorno_->LerXml();
        versao = retorno_->versao;
        TpAmb = retorno_->tpAmb;
        verAplic = retorno_->verAplic;
        cStat = retorno_->cStat;
        xMotivo = retorno_->xMotivo;
        cUF = retorno_->cUF;
        dhRecbto = retorno_->infRec.dhRecbto;
        TMed = retorno_->infRec.tMed;
        FPMsg = xMotivo;
        recibo_ = text::trim(retorno_->infRec.nRec);
        return cStat == 103;
    }

    // A synchronous answer is read as a situation answer.
    if (resposta.find("retEnviNFe") != std::string::npos)
        resposta = text::replaceAllIgnoreCase(resposta, "retEnviNFe", "retConsSitNFe");
    else if (resposta.find("retConsReciNFe") != std::string::npos)
        resposta = text::replaceAllIgnoreCase(resposta, "retConsReciNFe", "retConsSitNFe");
    auto& r = *retornoSincrono_;
    r.XmlRetorno = resposta;
    r.LerXml();
    versao = r.versao;
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cUF = r.cUF;
    dhRecbto = r.dhRecbto;
    recibo_ = text::trim(r.nRec);
    // SEFAZ may take a synchronous batch asynchronously: 103 with a receipt.
    if (r.cStat == 103) {
        TretEnvNFe a;
        a.XmlRetorno = text::replaceAllIgnoreCase(resposta, "retConsSitNFe", "retEnviNFe");
        a.LerXml();
        recibo_ = text::trim(a.infRec.nRec);
        TMed = a.infRec.tMed;
    }
    cStat = r.protNFe.cStat > 0 ? r.protNFe.cStat : r.cStat;
    xMotivo = !r.protNFe.xMotivo.empty() ? r.protNFe.xMotivo : r.xMotivo;
    FPMsg = xMotivo;
    // Only an authorised protocol of this answer is attached here; a denied
    // use still gets its protocol kept, but the call never reports success.
    const bool processado = r.cStat == 104 && TQvNFe::CstatProcessado(r.protNFe.cStat);
    if (!processado)
        return false;
    Protocolo = r.protNFe.nProt;
    TProtDFe prot = LerProtDFe(r.XMLprotNFe);
    prot.tpAmb = r.tpAmb;
    prot.verAplic = r.verAplic;
    NotaFiscal* n = notaDaChave(FNotasFiscais, prot.chDFe);
    // A protocol for a key not in the batch authorises nothing of ours.
    if (!n)
        return false;
    AnexarProtocolo(FPDFeOwner, *n, prot, FPVersaoServico);
    return TQvNFe::CstatConfirmada(r.protNFe.cStat);
}

std::string TNFeRecepcao::MontarPrefixoArquivo() {
    return Sincrono && !recibo_.empty() ? recibo_ : text::trim(Lote);
}

std::string TNFeRecepcao::MontarMsgLog() {
    std::string s;
    s += "Versão Layout: " + versao + " " + CRLF;
    s += "Ambiente: " + std::to_string(conf::codigoAmbiente(TpAmb)) + " " + CRLF;
    s += "Versão Aplicativo: " + verAplic + " " + CRLF;
    if (Sincrono && !leituraAssincrona()) {
        s += "Status Código: " + std::to_string(cStat) + " " + CRLF;
        s += "Status Descrição: " + xMotivo + " " + CRLF;
        s += "UF: " + nfe::UFDoCodigo(cUF) + " " + CRLF;
        s += "dhRecbto: " + dataHoraNFeRecepcao(dhRecbto) + " " + CRLF;
        s += "chNFe: " + retornoSincrono_->chNfe + " " + CRLF;
    } else {
        s += "Status Código: " + std::to_string(cStat) + " " + CRLF;
        s += "Status Descrição: " + xMotivo + " " + CRLF;
        s += "UF: " + nfe::UFDoCodigo(cUF) + " " + CRLF;
        s += "Recibo: " + recibo_ + " " + CRLF;
        s += "Recebimento: " + dataHoraNFeRecepcao(dhRecbto) + " " + CRLF;
        s += "Tempo Médio: " + std::to_string(TMed) + " " + CRLF;
    }
    return s;
}

std::string TNFeRecepcao::MontarMsgErro(const std::exception&) {
    return std::string("WebService Retorno:") + CRLF + "- Inativo ou Inoperante tente novamente.";
}

// ---------------------------------------------------------------------------

TNFeRetRecepcao::TNFeRetRecepcao(TDFeWebServiceOwner& owner, TNotasFiscais& notas)
    : TNFeLoteWebService(owner, notas) {
    TNFeRetRecepcao::Clear();
}

void TNFeRetRecepcao::Clear() {
    limparResposta(nfe::TStatusQvNFe::stNFeRetRecepcao);
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    Protocolo.clear();
    ChaveNFe.clear();
    // Documents named by the previous answer lose its protocol fields.
    if (retorno_)
        for (const auto& p : retorno_->ProtDFe)
            if (NotaFiscal* n = notaDaChave(FNotasFiscais, p.chDFe))
                n->NFe().procNFe = {};
    retorno_ = std::make_unique<TRetConsReciDFe>("NFe");
}

void TNFeRetRecepcao::limparResposta(nfe::TStatusQvNFe status) {
    TNFeLoteWebService::Clear();
    FPStatus = status;
    FPLayout = nfe::TLayOut::LayNfeRetAutorizacao;
    FPArqEnv = "ped-rec";
    FPArqResp = "pro-rec";
    versao.clear();
    verAplic.clear();
    cStat = 0;
    xMotivo.clear();
    cMsg = 0;
    xMsg.clear();
    TpAmb = FPConfiguracoes.WebServices().Ambiente;
    cUF = FPConfiguracoes.WebServices().UFCodigo();
}

std::string TNFeRetRecepcao::linhasLog() const {
    std::string s;
    s += "Versão Layout: " + versao + " " + CRLF;
    s += "Ambiente: " + std::to_string(conf::codigoAmbiente(TpAmb)) + " " + CRLF;
    s += "Versão Aplicativo: " + verAplic + " " + CRLF;
    s += "Recibo: " + text::trim(Recibo) + " " + CRLF;
    s += "Status Código: " + std::to_string(cStat) + " " + CRLF;
    s += "Status Descrição: " + xMotivo + " " + CRLF;
    s += "UF: " + nfe::UFDoCodigo(cUF) + " " + CRLF;
    return s;
}

bool TNFeRetRecepcao::Executar() {
    FPDFeOwner.SetStatus(nfe::TStatusQvNFe::stNFeRetRecepcao);
    struct Ocioso {
        TDFeWebServiceOwner& o;
        ~Ocioso() { o.SetStatus(nfe::TStatusQvNFe::stIdle); }
    } ocioso{FPDFeOwner};
    auto& ws = FPConfiguracoes.WebServices();
    if (ws.AguardarConsultaRet() > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ws.AguardarConsultaRet()));
    const unsigned intervalo = std::max(1000u, ws.IntervaloTentativas());
    chamadas_ = 1;
    bool continuar = TNFeLoteWebService::Executar();
    while (continuar && chamadas_ <= ws.Tentativas()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(intervalo));
        ++chamadas_;
        continuar = TNFeLoteWebService::Executar();
    }
    return cStat == 104 && tratarProtocolos();
}

void TNFeRetRecepcao::DefinirServicoEAction() {
    const std::string w = ObterURLWsdl();
    if (!ehAutorizacao()) {
        FPServico = w + "NfeRetRecepcao2";
        FPSoapAction = FPServico;
    } else if (versaoLote() != conf::TfisVersaoDF::ve400) {
        FPServico = w + "NfeRetAutorizacao";
        FPSoapAction = FPServico;
    } else {
        if (FPServico.empty())
            FPServico = w + "NFeRetAutorizacao4";
        FPSoapAction = FPServico + "/nfeRetAutorizacaoLote";
    }
}

void TNFeRetRecepcao::DefinirDadosMsg() {
    TConsReciDFe cons(FPVersaoServico, "NFe", "xmlns=\"" + FPDFeOwner.GetNameSpaceURI() + "\"");
    cons.tpAmb = FPConfiguracoes.WebServices().Ambiente;
    cons.nRec = Recibo;
    cons.GerarXML();
    FPDadosMsg = cons.XML;
}

bool TNFeRetRecepcao::TratarResposta() {
    const std::string corpo = SepararResposta(
        {"nfeRetAutorizacaoResult", "nfeRetAutorizacaoLoteResult", "nfeResultMsg", "nfeRetRecepcao2Result"});
    retorno_->XmlRetorno = corpo;
    retorno_->LerXML();
    versao = retorno_->versao;
    TpAmb = retorno_->tpAmb;
    verAplic = retorno_->verAplic;
    cStat = retorno_->cStat;
    cUF = retorno_->cUF;
    xMotivo = retorno_->xMotivo;
    cMsg = retorno_->cMsg;
    xMsg = retorno_->xMsg;
    FPMsg = xMotivo;
    return cStat == 105;
}

bool TNFeRetRecepcao::tratarProtocolos() {
    const auto& prots = retorno_->ProtDFe;
    if (!prots.empty()) {
        FPMsg = prots.front().xMotivo;
        xMotivo = prots.front().xMotivo;
    }
    // Each protocol goes to the document of its own key, whatever the order.
    for (const auto& p : prots)
        if (NotaFiscal* n = notaDaChave(FNotasFiscais, p.chDFe))
            AnexarProtocolo(FPDFeOwner, *n, p, FPVersaoServico);
    bool algumaConfirmada = false;
    std::string pendentes;
    for (int i = 0; i < FNotasFiscais.Count(); ++i) {
        NotaFiscal& n = FNotasFiscais.Items(i);
        if (n.Confirmada()) {
            algumaConfirmada = true;
            continue;
        }
        pendentes += std::to_string(n.NFe().Ide.nNF) + "->" + std::to_string(n.cStat()) + "-" + n.Msg() + CRLF;
    }
    if (!pendentes.empty())
        FPMsg = std::string("Nota(s) não confirmadas:") + CRLF + pendentes;
    if (!prots.empty()) {
        ChaveNFe = prots.front().chDFe;
        Protocolo = prots.front().nProt;
        cStat = prots.front().cStat;
    }
    return algumaConfirmada;
}

std::string TNFeRetRecepcao::MontarPrefixoArquivo() {
    return text::trim(Recibo);
}

std::string TNFeRetRecepcao::MontarMsgLog() {
    std::string s = linhasLog();
    s += "cMsg: " + std::to_string(cMsg) + " " + CRLF;
    s += "xMsg: " + xMsg + " " + CRLF;
    return s;
}

std::string TNFeRetRecepcao::MontarMsgErro(const std::exception&) {
    return std::string("WebService Retorno Recepção:") + CRLF + "- Inativo ou Inoperante tente novamente.";
}

// ---------------------------------------------------------------------------

TNFeRecibo::TNFeRecibo(TDFeWebServiceOwner& owner, TNotasFiscais& notas) : TNFeRetRecepcao(owner, notas) {
    TNFeRecibo::Clear();
}

void TNFeRecibo::Clear() {
    limparResposta(nfe::TStatusQvNFe::stNFeRecibo);
    retorno_ = std::make_unique<TRetConsReciDFe>("NFe");
}

bool TNFeRecibo::TratarResposta() {
    TNFeRetRecepcao::TratarResposta();
    return cStat == 104;
}

std::string TNFeRecibo::MontarPrefixoArquivo() {
    return currentClock().now().format("yyyymmddhhnnss");
}

std::string TNFeRecibo::MontarMsgLog() {
    return linhasLog();
}

} // namespace qv
