#include "nfe/transmission/webservices/NFeInutilizacao.h"

#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/reader/TextoEntrada.h"
#include "nfe/model/writer/TSignatureW.h"
#include "nfe/transmission/webservices/LeituraRetorno.h"
#include "nfe/model/validation/Estados.h"
#include "nfe/model/writer/EscapeXML.h"
#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/util/AssinaturaUtil.h"
#include "nfe/transmission/util/ValidadorCNPJCPF.h"
#include "nfe/transmission/webservices/ConsReciDFe.h"
#include "nfe/transmission/webservices/DFeWebServiceOwner.h"
#include "platform/Text.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qv {

namespace {

std::string zeros(long long v, int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", n, v);
    return std::string(buf).substr(0, static_cast<std::size_t>(std::max(n, 1)));
}

using retorno::inteiro;

} // namespace

bool TinutNFe::GerarXML() {
    Alertas.clear();
    std::string doc = text::digitsOnly(CNPJ);
    if (cUF == 51 && doc.size() == 11)
        doc = "000" + doc;
    ID = "ID" + zeros(cUF, 2) + zeros(ano % 100, 2) + doc + zeros(modelo, 2) + zeros(serie, 3) + zeros(nNFIni, 9) +
         zeros(nNFFin, 9);
    if (ID.size() < 43)
        Alertas += "DP04-ID: ID de inutilização inválido\r\n";
    if (ano > 2000)
        ano -= 2000;
    std::string x = "<inutNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"" + Versao + "\"><infInut Id=\"" +
                    ID + "\"><tpAmb>" + std::to_string(conf::codigoAmbiente(tpAmb)) +
                    "</tpAmb><xServ>INUTILIZAR</xServ><cUF>" + zeros(cUF, 2) + "</cUF><ano>" + zeros(ano, 2) + "</ano>";
    if (nfe::UFDoCodigo(cUF).empty())
        Alertas += "DP07-cUF: Conteúdo inválido\r\n";
    const std::string d = text::digitsOnly(CNPJ);
    if (cUF == 51 && d.size() <= 11) {
        x += "<CPF>" + zeros(std::atoll(d.c_str()), 11) + "</CPF>";
    } else {
        if (!ValidarCNPJ(d))
            Alertas += "DP09-CNPJ: Conteúdo inválido\r\n";
        x += "<CNPJ>" + d + "</CNPJ>";
    }
    if (nNFFin < nNFIni)
        Alertas += "DP13-nNFFin: O numero final não pode ser menor que o inicial\r\n";
    std::string just = text::trim(text::replaceAll(text::replaceAll(text::replaceAll(xJust, "\r\n", ";"), "\r", ";"),
                                                   "\n", ";"));
    if (just.size() < 15)
        Alertas += "CP14-xJust: Tamanho menor que o mínimo permitido\r\n";
    x += "<mod>" + zeros(modelo, 2) + "</mod><serie>" + std::to_string(serie) + "</serie><nNFIni>" +
         std::to_string(nNFIni) + "</nNFIni><nNFFin>" + std::to_string(nNFFin) + "</nNFFin><xJust>" +
         nfe::EscaparXML(just) + "</xJust></infInut>";
    if (!signature.URI.empty()) {
        nfe::TSignatureW w;
        static_cast<nfe::TSignature&>(w) = signature;
        w.GerarXML();
        x += w.Gerador.ArquivoFormatoXML;
    }
    x += "</inutNFe>";
    XML = std::move(x);
    return Alertas.empty();
}

std::string TinutNFe::ObterNomeArquivo() const {
    return text::digitsOnly(ID) + "-ped-inu.xml";
}

bool TRetInutNFe::LerXml() {
    try {
        nfe::TLeitor l;
        l.SetArquivo(XmlRetorno);
        if (l.Extrair(1, "inutNFe"))
            Id = l.rAtributo("Id", "infInut");
        std::string raiz = "retInutNFe";
        if (!l.Extrair(1, raiz)) {
            raiz = "infInut";
            if (!l.Extrair(1, raiz))
                return false;
        }
        versao = l.rAtributo("versao", raiz);
        tpAmb = retorno::ambiente(l.Conteudo("tpAmb"));
        verAplic = l.Conteudo("verAplic");
        cStat = inteiro(l, "cStat");
        xMotivo = l.Conteudo("xMotivo");
        cUF = inteiro(l, "cUF");
        ano = inteiro(l, "ano");
        CNPJ = l.Conteudo("CNPJ");
        if (CNPJ.empty() && cUF == 51)
            CNPJ = l.Conteudo("CPF");
        Modelo = inteiro(l, "mod");
        Serie = inteiro(l, "serie");
        nNFIni = inteiro(l, "nNFIni");
        nNFFin = inteiro(l, "nNFFin");
        dhRecbto = retorno::dataHora(l, "dhRecbto");
        nProt = l.Conteudo("nProt");
        nfe::TLeitor j;
        j.SetArquivo(XmlRetorno);
        if (j.Extrair(1, "infInut"))
            xJust = j.Conteudo("xJust");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TinutNFe::LerXML(const std::string& CaminhoArquivo) {
    std::ifstream in(CaminhoArquivo, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return LerXMLFromString(bytes.str());
}

bool TinutNFe::LerXMLFromString(const std::string& AXML) {
    const std::string texto = nfe::DecodificarTexto(AXML);
    try {
        nfe::TLeitor l;
        l.SetArquivo(texto);
        if (l.Extrair(1, "infInut")) {
            XML = AXML;
            ID = l.rAtributo("Id", "infInut");
            Versao = l.rAtributo("versao", "infInut");
            tpAmb = retorno::ambiente(l.Conteudo("tpAmb"));
            cUF = inteiro(l, "cUF");
            ano = inteiro(l, "ano");
            CNPJ = l.Conteudo("CNPJ");
            if (CNPJ.empty() && cUF == 51)
                CNPJ = l.Conteudo("CPF");
            modelo = inteiro(l, "mod");
            serie = inteiro(l, "serie");
            nNFIni = inteiro(l, "nNFIni");
            nNFFin = inteiro(l, "nNFFin");
            xJust = l.Conteudo("xJust");
        }
        nfe::TLeitor a;
        a.SetArquivo(texto);
        if (a.Extrair(1, "Signature")) {
            signature.URI = a.rAtributo("URI", "Reference");
            signature.DigestValue = a.Conteudo("DigestValue");
            signature.SignatureValue = a.Conteudo("SignatureValue");
            signature.X509Certificate = a.Conteudo("X509Certificate");
        }
    } catch (const std::exception&) {
        return false;
    }
    TRetInutNFe r;
    r.XmlRetorno = texto;
    const bool ok = r.LerXml();
    if (ID.empty()) {
        ID = r.Id;
        tpAmb = r.tpAmb;
    }
    const std::string versaoAnterior = RetInutNFe.versao;
    RetInutNFe = r;
    RetInutNFe.versao = versaoAnterior;
    RetInutNFe.XmlRetorno.clear();
    return ok;
}

TNFeInutilizacao::TNFeInutilizacao(TDFeWebServiceOwner& owner) : TNFeWebService(owner) {
    TNFeInutilizacao::Clear();
}

void TNFeInutilizacao::Clear() {
    TNFeWebService::Clear();
    FPStatus = nfe::TStatusQvNFe::stNFeInutilizacao;
    FPLayout = nfe::TLayOut::LayNfeInutilizacao;
    FPArqEnv = "ped-inu";
    FPArqResp = "inu";
    Protocolo.clear();
    versao.clear();
    verAplic.clear();
    xMotivo.clear();
    cStat = 0;
    dhRecbto = {};
    XML_ProcInutNFe.clear();
    TpAmb = FPConfiguracoes.WebServices().Ambiente;
    cUF = FPConfiguracoes.WebServices().UFCodigo();
}

void TNFeInutilizacao::setJustificativa(const std::string& j) {
    const std::string t = text::trim(j);
    if (t.empty())
        GerarException("Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica");
    else if (text::length(t) < 15)
        GerarException("A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no minimo "
                       "15 caracteres");
    justificativa_ = t;
}

void TNFeInutilizacao::DefinirURL() {
    auto& cfg = FPConfiguracoes;
    FPVersaoServico.clear();
    FPURL.clear();
    bool ok = false;
    const auto modelo = nfe::StrToModeloDF(ok, std::to_string(Modelo));
    if (!ok)
        throw EQvNFeException("Valor string inválido para TfisModeloDF: " + std::to_string(Modelo));
    double v = VersaoDFNumero(cfg.Geral().VersaoDF);
    FPDFeOwner.LerServicoDeParams(nfe::ModeloDFToPrefixo(modelo), cfg.WebServices().UF(), cfg.WebServices().Ambiente,
                                  FPLayout, v, FPURL, FPServico, FPSoapAction);
    FPVersaoServico = VersaoParaTexto(v);
}

void TNFeInutilizacao::DefinirServicoEAction() {
    const std::string w = ObterURLWsdl();
    const auto& cfg = FPConfiguracoes;
    if (cfg.Geral().VersaoDF == conf::TfisVersaoDF::ve400) {
        if (FPServico.empty())
            FPServico = w + "NFeInutilizacao4";
        FPSoapAction = FPServico + "/nfeInutilizacaoNF";
    } else if (cfg.WebServices().UFCodigo() == 29 && Modelo == 55 && cfg.Geral().VersaoDF == conf::TfisVersaoDF::ve310 &&
               cfg.Geral().FormaEmissao() == conf::TfisTipoEmissao::teNormal) {
        if (FPServico.empty())
            FPServico = w + "NfeInutilizacao";
        FPSoapAction = FPServico + "/NfeInutilizacao";
    } else {
        FPServico = w + "NfeInutilizacao2";
        FPSoapAction = FPServico;
    }
}

void TNFeInutilizacao::DefinirDadosMsg() {
    TinutNFe inut;
    inut.tpAmb = FPConfiguracoes.WebServices().Ambiente;
    inut.cUF = FPConfiguracoes.WebServices().UFCodigo();
    inut.ano = Ano;
    inut.CNPJ = CNPJ;
    inut.modelo = Modelo;
    inut.serie = Serie;
    inut.nNFIni = NumeroInicial;
    inut.nNFFin = NumeroFinal;
    inut.xJust = justificativa_;
    inut.Versao = FPVersaoServico;
    inut.GerarXML();
    AssinarConteudoXML(inut.XML, "inutNFe", "infInut", "Falha ao assinar Inutilização Nota Fiscal Eletrônica ");
    // The signed text travels inside the SOAP body: no declaration there.
    FPDadosMsg = SemDeclaracaoXml(FPDadosMsg);
    id_ = inut.ID;
}

bool TNFeInutilizacao::TratarResposta() {
    const std::string corpo =
        SepararResposta({"nfeInutilizacaoNF2Result", "nfeInutilizacaoNFResult", "nfeResultMsg"});
    TRetInutNFe r;
    r.XmlRetorno = corpo;
    r.LerXml();
    versao = r.versao;
    TpAmb = r.tpAmb;
    verAplic = r.verAplic;
    cStat = r.cStat;
    xMotivo = r.xMotivo;
    cUF = r.cUF;
    dhRecbto = r.dhRecbto;
    Protocolo = r.nProt;
    FPMsg = xMotivo;
    if (cStat == 102 || cStat == 563) {
        const std::string resposta = ElementoXml(r.XmlRetorno, "retInutNFe");
        XML_ProcInutNFe = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ProcInutNFe versao=\"" + FPVersaoServico +
                          "\" xmlns=\"" + FPDFeOwner.GetNameSpaceURI() + "\">" + FPDadosMsg + resposta +
                          "</ProcInutNFe>";
        auto& a = FPConfiguracoes.Arquivos();
        const std::string pasta = a.GetPathInu(a.SepararPorCNPJ ? CNPJ : std::string());
        NomeArquivo = (std::filesystem::path(pasta) / (MontarPrefixoArquivo() + "-procInutNFe.xml")).string();
        if (a.Salvar)
            FPDFeOwner.Gravar(NomeArquivo, XML_ProcInutNFe);
    }
    return cStat == 102;
}

std::string TNFeInutilizacao::MontarPrefixoArquivo() {
    return text::trim(text::digitsOnly(id_));
}

std::string TNFeInutilizacao::MontarMsgLog() {
    std::string s;
    s += "Versão Layout: " + versao + " " + CRLF;
    s += "Ambiente: " + std::to_string(conf::codigoAmbiente(TpAmb)) + " " + CRLF;
    s += "Versão Aplicativo: " + verAplic + " " + CRLF;
    s += "Status Código: " + std::to_string(cStat) + " " + CRLF;
    s += "Status Descrição: " + xMotivo + " " + CRLF;
    s += "UF: " + nfe::UFDoCodigo(cUF) + " " + CRLF;
    s += "Recebimento: " + (dhRecbto.isZero() ? std::string() : dhRecbto.format("dd/mm/yyyy hh:nn:ss")) + " " + CRLF;
    return s;
}

std::string TNFeInutilizacao::MontarMsgErro(const std::exception&) {
    return std::string("WebService Inutilização:") + CRLF + "- Inativo ou Inoperante tente novamente.";
}

} // namespace qv
