#include "nfe/transmission/component/NotaFiscal.h"

#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/reader/TNFeR.h"
#include "nfe/model/reader/TextoEntrada.h"
#include "nfe/model/writer/TNFeW.h"
#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/component/DFeDANFeReport.h"
#include "nfe/transmission/component/QRCodeNFCe.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/regras/RegrasNegocio.h"
#include "nfe/transmission/util/DataHoraFuso.h"
#include "nfe/transmission/util/AssinaturaUtil.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Text.h"

#include <filesystem>
#include <sstream>

namespace qv {

namespace fs = std::filesystem;

namespace {

const char* const DeclaracaoUtf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Content of the first element of that name (empty when missing).
std::string conteudoTag(const std::string& xml, const std::string& tag) {
    const std::string abre = "<" + tag + ">";
    const auto i = xml.find(abre);
    if (i == std::string::npos)
        return {};
    const auto f = xml.find("</" + tag + ">", i);
    return f == std::string::npos ? std::string() : xml.substr(i + abre.size(), f - i - abre.size());
}

std::string elemento(const std::string& xml, const std::string& tag) {
    const auto i = xml.find("<" + tag);
    const std::string fecha = "</" + tag + ">";
    const auto f = i == std::string::npos ? i : xml.find(fecha, i);
    return f == std::string::npos ? std::string() : xml.substr(i, f + fecha.size() - i);
}

conf::TfisVersaoDF versaoDF(double v) {
    bool ok = true;
    const auto r = nfe::DblToVersaoDF(ok, v);
    return ok ? r : conf::TfisVersaoDF::ve400;
}

} // namespace

NotaFiscal::NotaFiscal(TQvNFe& owner)
    : owner_(owner), nfe_(std::make_unique<nfe::TNFe>()), nfeW_(std::make_unique<nfe::TNFeW>(*nfe_)),
      nfeR_(std::make_unique<nfe::TNFeR>(*nfe_)) {
    auto& c = cfg();
    auto& n = *nfe_;
    n.Ide.modelo = c.Geral().ModeloDFCodigo();
    n.infNFe.SetVersao(VersaoDFNumero(c.Geral().VersaoDF));
    n.Ide.tpNF = nfe::TfisTipoNFe::tnSaida;
    n.Ide.indPag = nfe::TfisIndicadorPagamento::ipVista;
    n.Ide.verProc = "QvNFe";
    n.Ide.tpAmb = c.WebServices().Ambiente;
    n.Ide.tpEmis = c.Geral().FormaEmissao();
    if (owner_.DANFE())
        n.Ide.tpImp = owner_.DANFE()->TipoDANFE;
    n.Emit.EnderEmit.nro = "SEM NUMERO";
}

NotaFiscal::~NotaFiscal() = default;

TConfiguracoesNFe& NotaFiscal::cfg() {
    return owner_.Configuracoes();
}

void NotaFiscal::setXMLOriginal(const std::string& x) {
    if (DeclaracaoNomeiaUtf8(x))
        xmlOriginal_ = x;
    else // converted first, so a declaration of another encoding never stays beside ours
        xmlOriginal_ = DeclaracaoUtf8 + SemDeclaracaoXml(nfe::DecodificarTexto(x));
    if (text::lower(xmlOriginal_).find("<signature") != std::string::npos)
        xmlAssinado_ = xmlOriginal_;
    else
        xmlAssinado_.clear();
}

const std::string& NotaFiscal::XMLAssinado() {
    if (xmlAssinado_.empty())
        Assinar();
    return xmlAssinado_;
}

std::string NotaFiscal::NumID() const {
    return text::digitsOnly(nfe_->infNFe.ID);
}

bool NotaFiscal::Confirmada() const {
    return TQvNFe::CstatConfirmada(nfe_->procNFe.cStat);
}
bool NotaFiscal::Processada() const {
    return TQvNFe::CstatProcessado(nfe_->procNFe.cStat);
}
bool NotaFiscal::Cancelada() const {
    return TQvNFe::CstatCancelada(nfe_->procNFe.cStat);
}
bool NotaFiscal::Denegada() const {
    return TQvNFe::CstatDenegada(nfe_->procNFe.cStat);
}

std::string NotaFiscal::gerar(bool txt) {
    auto& c = cfg();
    const std::string idAnterior = nfe_->infNFe.ID;
    auto& g = nfeW_->Gerador.Opcoes;
    g.FormatoAlerta = c.Geral().FormatoAlerta();
    g.RetirarAcentos = c.Geral().RetirarAcentos;
    g.RetirarEspacos = c.Geral().RetirarEspacos;
    g.IdentarXML = c.Geral().IdentarXML;
    auto& o = nfeW_->Opcoes;
    o.NormatizarMunicipios = c.Arquivos().NormatizarMunicipios;
    o.PathArquivoMunicipios = c.Arquivos().PathArquivoMunicipios;
    o.CamposFatObrigatorios = c.Geral().CamposFatObrigatorios;
    o.ForcarGerarTagRejeicao938 = c.Geral().ForcarGerarTagRejeicao938;
    o.ForcarGerarTagRejeicao906 = c.Geral().ForcarGerarTagRejeicao906;
    o.GerarTXTSimultaneamente = txt;
    nfeW_->TimeZoneConf = c.WebServices().TimeZoneConf;
    nfeW_->IdCSRT = c.RespTec().IdCSRT;
    nfeW_->CSRT = c.RespTec().CSRT;

    nfeW_->GerarXml();
    setXMLOriginal(nfeW_->Gerador.ArquivoFormatoXML);
    if (!nomeArq_.empty() && nfe_->infNFe.ID != idAnterior)
        nomeArq_ = CalcularNomeArquivoCompleto({}, fs::path(nomeArq_).parent_path().string());
    lerAlertas();
    o.GerarTXTSimultaneamente = false;
    return txt ? nfeW_->Gerador.ArquivoFormatoTXT : xmlOriginal_;
}

void NotaFiscal::lerAlertas() {
    alertas_.clear();
    for (const auto& a : nfeW_->Gerador.ListaDeAlertas)
        alertas_ += a + "\r\n";
}

std::size_t NotaFiscal::GeracoesXml() const {
    return nfeW_->Geracoes();
}

std::string NotaFiscal::GerarXML() {
    return gerar(false);
}

std::string NotaFiscal::GerarTXT() {
    return gerar(true);
}

void NotaFiscal::Assinar() {
    auto& c = cfg();
    auto& n = *nfe_;
    const bool nfce = n.Ide.modelo == 65;
    if (nfce)
        ValidarCSC(c.Geral().IdCSC(), c.Geral().CSC());
    if (!owner_.SSL().AntesDeAssinar)
        owner_.SSL().ValidarCNPJCertificado(n.Emit.CNPJCPF);

    // The signature covers the bytes of infNFe: they are written without
    // indentation, so that no later rewrap can break it.
    const bool identar = c.Geral().IdentarXML;
    c.Geral().IdentarXML = false;
    struct Restaurar {
        TConfiguracoesNFe& c;
        bool v;
        ~Restaurar() { c.Geral().IdentarXML = v; }
    } restaurar{c, identar};

    // The supplement's QR code holds the digest of the signature being
    // replaced: it is made again below, never signed over.
    if (nfce)
        n.infNFeSupl = {};
    GerarXML();
    const std::string assinado = owner_.SSL().Assinar(xmlOriginal_, "NFe", "infNFe");
    setXMLOriginal(assinado);
    xmlAssinado_ = xmlOriginal_;

    const std::string ref = "<Reference URI=\"";
    const auto r = assinado.find(ref);
    n.signature.URI = r == std::string::npos
                          ? std::string()
                          : assinado.substr(r + ref.size(), assinado.find('"', r + ref.size()) - r - ref.size());
    n.signature.DigestValue = conteudoTag(assinado, "DigestValue");
    n.signature.SignatureValue = conteudoTag(assinado, "SignatureValue");
    n.signature.X509Certificate = conteudoTag(assinado, "X509Certificate");

    if (nfce) {
        const double versao = n.infNFe.Versao();
        const std::string dest =
            !n.Dest.idEstrangeiro.empty() ? n.Dest.idEstrangeiro : text::digitsOnly(n.Dest.CNPJCPF);
        n.infNFeSupl.qrCode = owner_.GetURLQRCode(n.Ide.cUF, n.Ide.tpAmb, NumID(), text::trim(dest), n.Ide.dEmi,
                                                  n.Total.ICMSTot.vNF, n.Total.ICMSTot.vICMS,
                                                  n.signature.DigestValue, versao);
        if (versao >= 4.0)
            n.infNFeSupl.urlChave = owner_.GetURLConsultaNFCe(n.Ide.cUF, n.Ide.tpAmb, versao);
        // The supplement goes into the signed text, before its signature:
        // the document is not written a second time.
        std::string x = xmlOriginal_;
        if (const std::string antigo = elemento(x, "infNFeSupl"); !antigo.empty())
            x.erase(x.find(antigo), antigo.size());
        auto onde = x.find("<Signature");
        if (onde == std::string::npos)
            onde = x.rfind("</NFe>");
        x.insert(onde == std::string::npos ? x.size() : onde, nfeW_->GerarXmlInfNFeSupl());
        lerAlertas();
        setXMLOriginal(x);
        xmlAssinado_ = xmlOriginal_;
    }

    if (c.Arquivos().Salvar && !c.Arquivos().SalvarApenasNFeProcessadas)
        owner_.Gravar(nomeArq_.empty() ? CalcularNomeArquivoCompleto() : nomeArq_, xmlAssinado_);
}

std::string NotaFiscal::textoParaVerificar() {
    return xmlAssinado_.empty() ? xmlOriginal_ : xmlAssinado_;
}

void NotaFiscal::Validar() {
    auto& n = *nfe_;
    const std::string el = ObterElementoComNamespace(textoParaVerificar(), "NFe", owner_.GetNameSpaceURI());
    std::string msg;
    bool ok = false;
    if (el.empty()) {
        msg = "NFe não encontrada no XML";
    } else {
        const auto layout = TQvNFe::EhAutorizacao(versaoDF(n.infNFe.Versao()),
                                                  n.Ide.modelo == 65 ? conf::TfisModeloDF::moNFCe
                                                                     : conf::TfisModeloDF::moNFe,
                                                  n.Ide.cUF)
                                ? nfe::TLayOut::LayNfeAutorizacao
                                : nfe::TLayOut::LayNfeRecepcao;
        double versao = n.infNFe.Versao();
        ok = owner_.SSL().Validar(el, owner_.GerarNomeArqSchema(layout, versao), msg);
    }
    if (ok) {
        erroValidacao_.clear();
        erroValidacaoCompleto_.clear();
        return;
    }
    erroValidacao_ = "Falha na validação dos dados da nota: " + std::to_string(n.Ide.nNF) + "\r\n" + alertas_;
    erroValidacaoCompleto_ = erroValidacao_ + "\r\n" + msg;
    throw EQvNFeException(cfg().Geral().ExibirErroSchema ? erroValidacaoCompleto_ : erroValidacao_);
}

bool NotaFiscal::ValidarRegrasdeNegocios() {
    auto& c = cfg();
    nfe::TAmbienteRegras amb;
    // the authority allows five minutes for clocks that run behind
    amb.recebimento = DataHoraFusoConfigurado(c.WebServices()).addMilliseconds(300'000);
    amb.ufAutorizadora = c.WebServices().UFCodigo();
    amb.ambiente = c.WebServices().Ambiente;
    amb.formaEmissao = c.Geral().FormaEmissao();
    erroRegrasdeNegocios_ = nfe::TextoErroRegras(nfe_->Ide.nNF, nfe::AvaliarRegrasNegocio(*nfe_, amb));
    return erroRegrasdeNegocios_.empty();
}

bool NotaFiscal::VerificarAssinatura() {
    const std::string el = ObterElementoComNamespace(textoParaVerificar(), "NFe", owner_.GetNameSpaceURI());
    std::string msg;
    const bool ok = el.empty() ? (msg = "NFe não encontrada no XML", false)
                               : owner_.SSL().VerificarAssinatura(el, msg, "infNFe");
    if (!ok)
        erroValidacao_ = "Falha na validação da assinatura da nota: " + std::to_string(nfe_->Ide.nNF) + "\r\n" + msg;
    return ok;
}

bool NotaFiscal::LerXML(const std::string& AXML) {
    setXMLOriginal(AXML);
    nfeR_->Leitor.SetArquivo(nfe::PrepararXmlNFe(xmlOriginal_));
    nfeR_->LerXml();
    return true;
}

std::string NotaFiscal::CalcularNomeArquivoCompleto(std::string NomeArquivo, std::string PathArquivo) {
    if (NomeArquivo.empty()) {
        const std::string id = NumID();
        if (id.empty())
            throw EQvNFeException("ID Inválido. Impossível Salvar XML");
        NomeArquivo = id + "-nfe.xml";
    }
    if (fs::path(NomeArquivo).has_parent_path())
        return NomeArquivo;
    fs::path pasta;
    PathArquivo = text::trim(PathArquivo);
    if (PathArquivo.empty()) {
        auto& a = cfg().Arquivos();
        const DateTime data = a.EmissaoPathNFe ? nfe_->Ide.dEmi : currentClock().now();
        pasta = a.GetPathNFe(data, nfe_->Emit.CNPJCPF, nfe_->Emit.IE, nfe_->Ide.modelo);
    } else {
        pasta = PathArquivo;
    }
    return (pasta / NomeArquivo).string();
}

bool NotaFiscal::GravarXML(const std::string& NomeArquivo, const std::string& PathArquivo) {
    if (xmlOriginal_.empty())
        GerarXML();
    nomeArq_ = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    return owner_.Gravar(nomeArq_, xmlOriginal_, {}, true);
}

bool NotaFiscal::GravarTXT(const std::string& NomeArquivo, const std::string& PathArquivo) {
    nomeArq_ = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    const std::string txt = GerarTXT();
    try {
        fs::path destino(nomeArq_);
        destino.replace_extension(".txt");
        if (destino.has_parent_path())
            fs::create_directories(destino.parent_path());
        writeFileAtomically(destino, txt);
        return true;
    } catch (const std::exception& e) {
        owner_.GerarException("Erro ao salvar.", &e);
        return false;
    }
}

bool NotaFiscal::GravarStream(std::ostream& AStream) {
    if (xmlOriginal_.empty())
        GerarXML();
    AStream << xmlOriginal_;
    return true;
}

namespace {
TQvDFeDANFeReport& danfeDoDocumento(TQvNFe& owner) {
    if (!owner.DANFE())
        throw EQvNFeException("Componente DA" + owner.GetNomeModeloDFe() + " não associado.");
    return *owner.DANFE();
}
} // namespace

void NotaFiscal::Imprimir() {
    danfeDoDocumento(owner_).ImprimirDANFE(nfe_.get());
}

void NotaFiscal::ImprimirPDF() {
    danfeDoDocumento(owner_).ImprimirDANFEPDF(nfe_.get());
}

bool NotaFiscal::ImprimirPDF(std::ostream& AStream) {
    auto& d = danfeDoDocumento(owner_);
    d.ImprimirDANFEPDF(AStream, nfe_.get());
    return true;
}

void NotaFiscal::EnviarEmail(const std::string& sPara, const std::string& sAssunto,
                             const std::vector<std::string>& sMensagem, bool EnviaPDF,
                             const std::vector<std::string>& sCC, const std::vector<std::string>& Anexos,
                             const std::vector<std::string>& sReplyTo) {
    if (!owner_.MAIL())
        throw EQvNFeException("Componente QvMail não associado");
    std::vector<std::string> anexos = Anexos;
    std::ostringstream xml;
    GravarStream(xml);
    if (EnviaPDF && owner_.DANFE()) {
        owner_.DANFE()->ImprimirDANFEPDF(nfe_.get());
        anexos.push_back(owner_.DANFE()->ArquivoPDF);
    }
    const std::string conteudo = xml.str();
    owner_.EnviarEmail(sPara, sAssunto, sMensagem, sCC, anexos, &conteudo, NumID() + "-nfe.xml", sReplyTo, {});
}

} // namespace qv
