#include "nfe/transmission/webservices/NFeConsultaCadastro.h"

#include "nfe/model/validation/Estados.h"
#include "nfe/model/writer/EscapeXML.h"
#include "nfe/transmission/webservices/ConsStatServ.h"
#include "nfe/transmission/webservices/DFeWebServiceOwner.h"
#include "nfe/transmission/webservices/FilhoXml.h"
#include "nfe/transmission/xml/LibXml2Doc.h"
#include "platform/Text.h"

namespace qv {

namespace {

using retorno::filho;
using retorno::inteiro;
using retorno::noFilho;

DateTime data(xmlNode* pai, const char* nome) {
    const auto d = LerDataHoraXml(filho(pai, nome));
    return d ? *d : DateTime{};
}

std::string preencher(std::string v, std::size_t n) {
    if (!v.empty() && v.size() < n)
        v.insert(0, n - v.size(), '0');
    return v;
}

} // namespace

std::string TConsCad::GerarXML() const {
    // The values are escaped: a stray "&" or "<" must not change the message.
    std::string x = "<ConsCad xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"" + Versao +
                    "\"><infCons><xServ>CONS-CAD</xServ><UF>" + nfe::EscaparXML(UF) + "</UF>";
    if (!IE.empty())
        x += "<IE>" + nfe::EscaparXML(IE) + "</IE>";
    else if (!CNPJ.empty())
        x += "<CNPJ>" + nfe::EscaparXML(CNPJ) + "</CNPJ>";
    else
        x += "<CPF>" + nfe::EscaparXML(CPF) + "</CPF>";
    return x + "</infCons></ConsCad>";
}

bool TRetConsCad::LerXML() {
    try {
        libxml::iniciar();
        auto doc = libxml::parse(XmlRetorno);
        if (!doc)
            return false;
        xmlNode* raiz = xmlDocGetRootElement(doc.get());
        if (!raiz)
            return true;
        versao = libxml::atributo(raiz, "versao");
        xmlNode* inf = noFilho(raiz, "infCons");
        if (!inf)
            return true;
        CNPJ = preencher(filho(inf, "CNPJ"), 14);
        CPF = preencher(filho(inf, "CPF"), 11);
        verAplic = filho(inf, "verAplic");
        cStat = inteiro(inf, "cStat");
        xMotivo = filho(inf, "xMotivo");
        UF = filho(inf, "UF");
        IE = filho(inf, "IE");
        dhCons = data(inf, "dhCons");
        cUF = inteiro(inf, "cUF");
        InfCad.clear();
        for (xmlNode* n = inf->children; n; n = n->next) {
            if (n->type != XML_ELEMENT_NODE || xmlStrcmp(n->name, BAD_CAST "infCad") != 0)
                continue;
            auto& c = InfCad.emplace_back();
            c.CNPJ = preencher(filho(n, "CNPJ"), 14);
            c.CPF = preencher(filho(n, "CPF"), 11);
            c.IE = filho(n, "IE");
            c.UF = filho(n, "UF");
            c.cSit = inteiro(n, "cSit");
            c.indCredNFe = inteiro(n, "indCredNFe");
            c.indCredCTe = inteiro(n, "indCredCTe");
            c.xNome = filho(n, "xNome");
            c.xFant = filho(n, "xFant");
            c.xRegApur = filho(n, "xRegApur");
            c.CNAE = inteiro(n, "CNAE");
            c.dIniAtiv = data(n, "dIniAtiv");
            c.dUltSit = data(n, "dUltSit");
            c.dBaixa = data(n, "dBaixa");
            c.IEUnica = filho(n, "IEUnica");
            c.IEAtual = filho(n, "IEAtual");
            if (xmlNode* e = noFilho(n, "ender")) {
                c.xLgr = filho(e, "xLgr");
                c.nro = filho(e, "nro");
                c.xCpl = filho(e, "xCpl");
                c.xBairro = filho(e, "xBairro");
                c.cMun = inteiro(e, "cMun");
                c.xMun = filho(e, "xMun");
                c.CEP = inteiro(e, "CEP");
            }
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

TNFeConsultaCadastro::TNFeConsultaCadastro(TDFeWebServiceOwner& owner) : TNFeWebService(owner) {
    TNFeConsultaCadastro::Clear();
}

void TNFeConsultaCadastro::Clear() {
    TNFeWebService::Clear();
    FPStatus = nfe::TStatusQvNFe::stNFeCadastro;
    FPLayout = nfe::TLayOut::LayNfeCadastro;
    FPArqEnv = "ped-cad";
    FPArqResp = "cad";
    versao.clear();
    verAplic.clear();
    xMotivo.clear();
    cStat = 0;
    DhCons = {};
    cUF = FPConfiguracoes.WebServices().UFCodigo();
    retorno_ = TRetConsCad{};
}

void TNFeConsultaCadastro::setIE(const std::string& v) {
    ie_ = v;
    if (!v.empty())
        cnpj_.clear(), cpf_.clear();
}
void TNFeConsultaCadastro::setCNPJ(const std::string& v) {
    cnpj_ = v;
    if (!v.empty())
        ie_.clear(), cpf_.clear();
}
void TNFeConsultaCadastro::setCPF(const std::string& v) {
    cpf_ = v;
    if (!v.empty())
        ie_.clear(), cnpj_.clear();
}

bool TNFeConsultaCadastro::embrulhar() const {
    return FPConfiguracoes.Geral().VersaoDF == conf::TfisVersaoDF::ve400 && text::upper(UF) != "MT";
}

void TNFeConsultaCadastro::PrepararServico() {
    TNFeWebService::PrepararServico();
    if (embrulhar())
        FPBodyElement = "consultaCadastro";
}

void TNFeConsultaCadastro::EncerrarServico() {
    FPBodyElement = "nfeDadosMsg";
    TNFeWebService::EncerrarServico();
}

void TNFeConsultaCadastro::DefinirURL() {
    auto& cfg = FPConfiguracoes;
    if (UF.empty())
        UF = cfg.WebServices().UF();
    FPVersaoServico.clear();
    FPURL.clear();
    double v = VersaoDFNumero(cfg.Geral().VersaoDF);
    FPDFeOwner.LerServicoDeParams(FPDFeOwner.GetNomeModeloDFe(), UF, cfg.WebServices().Ambiente, FPLayout, v, FPURL,
                                  FPServico, FPSoapAction);
    FPVersaoServico = VersaoParaTexto(v);
}

void TNFeConsultaCadastro::DefinirServicoEAction() {
    const std::string w = ObterURLWsdl();
    if (FPConfiguracoes.Geral().VersaoDF == conf::TfisVersaoDF::ve400) {
        if (FPServico.empty())
            FPServico = w + "CadConsultaCadastro4";
        FPSoapAction = FPServico + "/consultaCadastro";
    } else {
        FPServico = w + "CadConsultaCadastro2";
        FPSoapAction = FPServico;
    }
}

void TNFeConsultaCadastro::DefinirDadosMsg() {
    TConsCad c;
    c.UF = UF;
    c.IE = ie_;
    c.CNPJ = cnpj_;
    c.CPF = cpf_;
    c.Versao = FPVersaoServico;
    FPDadosMsg = c.GerarXML();
    if (embrulhar())
        FPDadosMsg = "<nfeDadosMsg>" + FPDadosMsg + "</nfeDadosMsg>";
}

std::string TNFeConsultaCadastro::MontarUFSoap() {
    for (const auto& e : nfe::Estados)
        if (e.sigla == text::upper(UF))
            return "<cUF>" + std::to_string(e.codigo) + "</cUF>";
    return "<cUF></cUF>";
}

bool TNFeConsultaCadastro::TratarResposta() {
    const std::string corpo =
        SepararResposta({"consultaCadastro2Result", "nfeResultMsg", "consultaCadastro4Result"});
    retorno_ = TRetConsCad{};
    retorno_.XmlRetorno = corpo;
    retorno_.LerXML();
    versao = retorno_.versao;
    verAplic = retorno_.verAplic;
    cStat = retorno_.cStat;
    xMotivo = retorno_.xMotivo;
    DhCons = retorno_.dhCons;
    cUF = retorno_.cUF;
    FPMsg = xMotivo;
    return cStat == 111 || cStat == 112;
}

std::string TNFeConsultaCadastro::MontarMsgLog() {
    std::string s;
    s += "Versão Layout: " + versao + " " + CRLF;
    s += "Versão Aplicativo: " + verAplic + " " + CRLF;
    s += "Status Código: " + std::to_string(cStat) + " " + CRLF;
    s += "Status Descrição: " + xMotivo + " " + CRLF;
    s += "UF: " + retorno_.UF + " " + CRLF;
    s += "Consulta: " + (DhCons.isZero() ? std::string() : DhCons.format("dd/mm/yyyy hh:nn:ss")) + " " + CRLF;
    return s;
}

std::string TNFeConsultaCadastro::MontarMsgErro(const std::exception&) {
    return std::string("WebService Consulta Cadastro:") + CRLF + "- Inativo ou Inoperante tente novamente.";
}

} // namespace qv
