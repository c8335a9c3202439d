#include "nfe/transmission/webservices/EventoNFe.h"

#include "nfe/model/ChaveAcesso.h"
#include "nfe/model/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/reader/TextoEntrada.h"
#include "nfe/model/validation/Estados.h"
#include "nfe/model/writer/EscapeXML.h"
#include "nfe/model/writer/TSignatureW.h"
#include "nfe/transmission/util/TextoIni.h"
#include "nfe/transmission/webservices/ConsReciDFe.h"
#include "nfe/transmission/webservices/LeituraRetorno.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace qv {

using nfe::TfisTpEvento;

const char* const CondicaoUsoCCe =
    "A Carta de Correcao e disciplinada pelo paragrafo 1o-A do art. 7o do Convenio S/N, de 15 de dezembro de 1970 "
    "e pode ser utilizada para regularizacao de erro ocorrido na emissao de documento fiscal, desde que o erro nao "
    "esteja relacionado com: I - as variaveis que determinam o valor do imposto tais como: base de calculo, "
    "aliquota, diferenca de preco, quantidade, valor da operacao ou da prestacao; II - a correcao de dados "
    "cadastrais que implique mudanca do remetente ou do destinatario; III - a data de emissao ou de saida.";

namespace {

const char* const NamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

std::string elementoEventoNFe(const std::string& tag, const std::string& valor) {
    return "<" + tag + ">" + nfe::EscaparXML(valor) + "</" + tag + ">";
}

std::string dataHoraUF(DateTime d, int cOrgao, const nfe::TTimeZoneConf& tz) {
    // The national environments (90, 91) keep the time of DF.
    return d.format("yyyy-mm-dd") + "T" + d.format("hh:nn:ss") + nfe::OffsetUTC(d, nfe::UFDoCodigo(cOrgao), tz);
}

std::string cnpjOuCpfEventoNFe(const std::string& v) {
    const std::string d = text::digitsOnly(v);
    if (d.size() == 11)
        return "<CPF>" + d + "</CPF>";
    if (d.size() == 14)
        return "<CNPJ>" + d + "</CNPJ>";
    return {};
}

std::string decimal(double v, int casas) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*f", casas, v);
    return buf;
}

const char* const CondicaoUsoAtor =
    "O emitente ou destinatário da NF-e, declara que permite o transportador declarado no campo CNPJ/CPF deste "
    "evento a autorizar os transportadores subcontratados ou redespachados a terem acesso ao download da NF-e";

bool manifestacao(TfisTpEvento t) {
    return t == TfisTpEvento::teManifDestConfirmacao || t == TfisTpEvento::teManifDestCiencia ||
           t == TfisTpEvento::teManifDestDesconhecimento || t == TfisTpEvento::teManifDestOperNaoRealizada;
}

} // namespace

int TInfEvento::cOrgao() const {
    if (cOrgao_ != 0)
        return cOrgao_;
    const std::string d = text::digitsOnly(chNFe);
    return d.size() >= 2 ? std::atoi(d.substr(0, 2).c_str()) : 0;
}

std::string TInfEvento::TipoEvento() const {
    return nfe::TpEventoToStr(tpEvento);
}

std::string TInfEvento::DescEvento() const {
    switch (tpEvento) {
    case TfisTpEvento::teCCe: return "Carta de Correcao";
    case TfisTpEvento::teCancelamento: return "Cancelamento";
    case TfisTpEvento::teCancSubst: return "Cancelamento por substituicao";
    case TfisTpEvento::teManifDestConfirmacao: return "Confirmacao da Operacao";
    case TfisTpEvento::teManifDestCiencia: return "Ciencia da Operacao";
    case TfisTpEvento::teManifDestDesconhecimento: return "Desconhecimento da Operacao";
    case TfisTpEvento::teManifDestOperNaoRealizada: return "Operacao nao Realizada";
    case TfisTpEvento::teEPECNFe: return "EPEC";
    case TfisTpEvento::tePedProrrog1:
    case TfisTpEvento::tePedProrrog2: return "Pedido de Prorrogacao";
    case TfisTpEvento::teCanPedProrrog1:
    case TfisTpEvento::teCanPedProrrog2: return "Cancelamento de Pedido de Prorrogacao";
    case TfisTpEvento::teComprEntregaNFe: return "Comprovante de Entrega da NF-e";
    case TfisTpEvento::teCancComprEntregaNFe: return "Cancelamento Comprovante de Entrega da NF-e";
    case TfisTpEvento::teAtorInteressadoNFe: return "Ator interessado na NF-e";
    case TfisTpEvento::teComprEntrega: return "Comprovante de Entrega do CT-e";
    case TfisTpEvento::teRegistroCTe: return "CT-e Autorizado para NF-e";
    case TfisTpEvento::teCTeCancelado: return "CT-e Cancelado";
    case TfisTpEvento::teMDFeAutorizado: return "MDF-e Autorizado";
    case TfisTpEvento::teVistoriaSuframa: return "Vistoria SUFRAMA";
    case TfisTpEvento::teConfInternalizacao: return "Confirmacao de Internalizacao da Mercadoria na SUFRAMA";
    case TfisTpEvento::teEncerramento: return "Encerramento";
    case TfisTpEvento::teEPEC: return "EPEC";
    case TfisTpEvento::teInclusaoCondutor: return "Inclusao Condutor";
    case TfisTpEvento::teMultiModal: return "Registro Multimodal";
    case TfisTpEvento::teRegistroPassagem: return "Registro de Passagem";
    case TfisTpEvento::teRegistroPassagemBRId: return "Registro de Passagem BRId";
    case TfisTpEvento::teRegistroPassagemNFeCancelado: return "Registro de Passagem para NF-e Cancelado";
    case TfisTpEvento::teRegistroPassagemNFeRFID: return "Registro de Passagem para NF-e RFID";
    case TfisTpEvento::teMDFeCancelado:
    case TfisTpEvento::teMDFeCancelado2: return "MDF-e Cancelado";
    case TfisTpEvento::teEventoFiscoPP1:
    case TfisTpEvento::teEventoFiscoPP2:
    case TfisTpEvento::teEventoFiscoCPP1:
    case TfisTpEvento::teEventoFiscoCPP2: return "Evento Fisco";
    case TfisTpEvento::teRegistroPassagemNFe: return "Registro de Passagem NF-e";
    case TfisTpEvento::teCTeAutorizado: return "CT-e Autorizado";
    case TfisTpEvento::teMDFeAutorizado2: return "MDF-e Autorizado";
    default: return {};
    }
}

std::string TInfEvento::DescricaoTipoEvento(TfisTpEvento tipo) {
    switch (tipo) {
    case TfisTpEvento::teCCe: return "CARTA DE CORREÇÃO ELETRÔNICA";
    case TfisTpEvento::teCancelamento: return "CANCELAMENTO DE NF-e";
    case TfisTpEvento::teManifDestConfirmacao: return "CONFIRMAÇÃO DA OPERAÇÃO";
    case TfisTpEvento::teManifDestCiencia: return "CIÊNCIA DA OPERAÇÃO";
    case TfisTpEvento::teManifDestDesconhecimento: return "DESCONHECIMENTO DA OPERAÇÃO";
    case TfisTpEvento::teManifDestOperNaoRealizada: return "OPERAÇÃO NÃO REALIZADA";
    case TfisTpEvento::teEncerramento: return "ENCERRAMENTO";
    case TfisTpEvento::teInclusaoCondutor: return "INCLUSAO CONDUTOR";
    case TfisTpEvento::teMultiModal: return "REGISTRO MULTIMODAL";
    case TfisTpEvento::teRegistroPassagem: return "REGISTRO DE PASSAGEM";
    case TfisTpEvento::teRegistroPassagemBRId: return "REGISTRO DE PASSAGEM BRId";
    case TfisTpEvento::teRegistroPassagemNFe: return "REGISTRO DE PASSAGEM NF-e";
    default: {
        TInfEvento e;
        e.tpEvento = tipo;
        const std::string d = e.DescEvento();
        return d.empty() ? std::string("Não Definido") : d;
    }
    }
}

namespace {
// cOrgaoAutor, tpAutor and verAplic: the author block of the newer events.
std::string blocoAutor(const TDetEvento& d) {
    return "<cOrgaoAutor>" + std::to_string(d.cOrgaoAutor) + "</cOrgaoAutor><tpAutor>" +
           nfe::TipoAutorToStr(d.tpAutor) + "</tpAutor>" + elementoEventoNFe("verAplic", d.verAplic);
}
} // namespace

bool TEventoNFe::GerarXML() {
    XML = "<envEvento xmlns=\"" + std::string(NamespaceNFe) + "\" versao=\"" + Versao + "\">";
    const std::string lote = std::to_string(idLote);
    if (lote.size() > 15)
        Alertas.push_back("HP03-idLote: Tamanho maior que o máximo permitido");
    XML += "<idLote>" + lote + "</idLote>";
    for (auto& item : Evento) {
        TInfEvento& e = item.InfEvento;
        const std::string chave = text::digitsOnly(e.chNFe);
        char seq[8];
        std::snprintf(seq, sizeof seq, "%02d", e.nSeqEvento);
        e.id = "ID" + e.TipoEvento() + chave + seq;
        XML += "<evento xmlns=\"" + std::string(NamespaceNFe) + "\" versao=\"" + Versao + "\"><infEvento Id=\"" +
               e.id + "\">";
        if (e.id.size() < 54)
            Alertas.push_back("HP07-ID: ID de Evento inválido");
        XML += "<cOrgao>" + std::to_string(e.cOrgao()) + "</cOrgao>";
        XML += "<tpAmb>" + std::to_string(conf::codigoAmbiente(e.tpAmb)) + "</tpAmb>";
        std::string autor = text::digitsOnly(e.CNPJ);
        if (autor.empty())
            autor = nfe::ExtrairCNPJCPFChave(chave);
        const int serie = chave.size() == 44 ? std::atoi(chave.substr(22, 3).c_str()) : 0;
        if (autor.size() == 14 && serie >= 910 && serie <= 969 && !manifestacao(e.tpEvento))
            autor = autor.substr(3);
        if (autor.size() == 11)
            XML += "<CPF>" + autor + "</CPF>";
        else if (autor.size() == 14)
            XML += "<CNPJ>" + autor + "</CNPJ>";
        if (!nfe::ValidarChaveAcesso(chave))
            Alertas.push_back("HP12-chNFe: Chave de NFe inválida");
        XML += "<chNFe>" + chave + "</chNFe>";
        XML += "<dhEvento>" + dataHoraUF(e.dhEvento, e.cOrgao(), TimeZoneConf) + "</dhEvento>";
        XML += "<tpEvento>" + e.TipoEvento() + "</tpEvento><nSeqEvento>" + std::to_string(e.nSeqEvento) +
               "</nSeqEvento><verEvento>" + Versao + "</verEvento>";
        XML += "<detEvento versao=\"" + Versao + "\">" + elementoEventoNFe("descEvento", e.DescEvento());
        const TDetEvento& d = e.detEvento;
        auto exigir = [this](const char* id, const std::string& valor, std::size_t min, std::size_t max) {
            if (valor.empty())
                Alertas.push_back(std::string(id) + ": Nenhum valor informado");
            else if (valor.size() < min)
                Alertas.push_back(std::string(id) + ": Tamanho menor que o mínimo permitido");
            else if (valor.size() > max)
                Alertas.push_back(std::string(id) + ": Tamanho maior que o máximo permitido");
        };
        switch (e.tpEvento) {
        case TfisTpEvento::teCCe:
            exigir("HP20-xCorrecao", d.xCorrecao, 15, 1000);
            XML += elementoEventoNFe("xCorrecao", d.xCorrecao) + elementoEventoNFe("xCondUso", d.xCondUso());
            break;
        case TfisTpEvento::teCancelamento:
            exigir("HP20-nProt", d.nProt, 15, 15);
            exigir("HP21-xJust", d.xJust, 15, 255);
            XML += elementoEventoNFe("nProt", d.nProt) + elementoEventoNFe("xJust", d.xJust);
            break;
        case TfisTpEvento::teManifDestOperNaoRealizada:
            exigir("HP21-xJust", d.xJust, 15, 255);
            XML += elementoEventoNFe("xJust", d.xJust);
            break;
        case TfisTpEvento::teCancSubst:
            exigir("HP23-nProt", d.nProt, 15, 15);
            exigir("HP30-xJust", d.xJust, 15, 255);
            if (!nfe::ValidarChaveAcesso(text::digitsOnly(d.chNFeRef)))
                Alertas.push_back("HP31-chNFeRef: Chave de NFe Refenciada inválida");
            XML += "<cOrgaoAutor>" + std::to_string(d.cOrgaoAutor) + "</cOrgaoAutor><tpAutor>1</tpAutor>" +
                   elementoEventoNFe("verAplic", d.verAplic) + elementoEventoNFe("nProt", d.nProt) + elementoEventoNFe("xJust", d.xJust) +
                   elementoEventoNFe("chNFeRef", text::digitsOnly(d.chNFeRef));
            break;
        case TfisTpEvento::teEPECNFe: {
            XML += blocoAutor(d) + "<dhEmi>" + dataHoraUF(d.dhEmi, d.cOrgaoAutor, TimeZoneConf) + "</dhEmi><tpNF>" +
                   (d.tpNF == nfe::TfisTipoNFe::tnEntrada ? "0" : "1") + "</tpNF>" + elementoEventoNFe("IE", d.IE);
            const std::string ident = !d.dest.idEstrangeiro.empty() || d.dest.UF == "EX"
                                          ? elementoEventoNFe("idEstrangeiro", d.dest.idEstrangeiro)
                                          : cnpjOuCpfEventoNFe(d.dest.CNPJCPF);
            const std::string totais =
                "<vNF>" + d.vNF.toPointString(2) + "</vNF><vICMS>" + d.vICMS.toPointString(2) + "</vICMS>";
            if (chave.size() == 44 && chave.substr(20, 2) == "55") {
                XML += "<dest>" + elementoEventoNFe("UF", d.dest.UF) + ident;
                if (!d.dest.IE.empty())
                    XML += elementoEventoNFe("IE", d.dest.IE);
                XML += totais + "<vST>" + d.vST.toPointString(2) + "</vST></dest>";
            } else {
                if (!d.dest.UF.empty() && (!d.dest.CNPJCPF.empty() || !d.dest.idEstrangeiro.empty()))
                    XML += "<dest>" + elementoEventoNFe("UF", d.dest.UF) + ident + "</dest>";
                XML += totais;
            }
            break;
        }
        case TfisTpEvento::tePedProrrog1:
        case TfisTpEvento::tePedProrrog2:
            exigir("P19-nProt", d.nProt, 15, 15);
            XML += elementoEventoNFe("nProt", d.nProt);
            for (const auto& i : d.itemPedido)
                XML += "<itemPedido numItem=\"" + std::to_string(i.numItem) + "\"><qtdeItem>" +
                       i.qtdeItem.toPointString(2) + "</qtdeItem></itemPedido>";
            break;
        case TfisTpEvento::teCanPedProrrog1:
        case TfisTpEvento::teCanPedProrrog2:
            exigir("P19-idPedidoCancelado", d.idPedidoCancelado, 54, 54);
            XML += elementoEventoNFe("idPedidoCancelado", d.idPedidoCancelado) + elementoEventoNFe("nProt", d.nProt);
            break;
        case TfisTpEvento::teComprEntregaNFe:
            XML += blocoAutor(d) + "<dhEntrega>" + dataHoraUF(d.dhEntrega, d.cOrgaoAutor, TimeZoneConf) + "</dhEntrega>" +
                   elementoEventoNFe("nDoc", d.nDoc) + elementoEventoNFe("xNome", d.xNome);
            if (d.latGPS != 0)
                XML += "<latGPS>" + decimal(d.latGPS, 6) + "</latGPS>";
            if (d.longGPS != 0)
                XML += "<longGPS>" + decimal(d.longGPS, 6) + "</longGPS>";
            exigir("P35-hashComprovante", d.hashComprovante, 28, 28);
            XML += elementoEventoNFe("hashComprovante", d.hashComprovante) + "<dhHashComprovante>" +
                   dataHoraUF(d.dhHashComprovante, d.cOrgaoAutor, TimeZoneConf) + "</dhHashComprovante>";
            break;
        case TfisTpEvento::teCancComprEntregaNFe:
            XML += blocoAutor(d) + elementoEventoNFe("nProtEvento", d.nProtEvento);
            break;
        case TfisTpEvento::teAtorInteressadoNFe:
            XML += blocoAutor(d);
            for (const auto& a : d.autXML)
                XML += "<autXML>" + cnpjOuCpfEventoNFe(a) + "</autXML>";
            XML += std::string("<tpAutorizacao>") + (d.tpAutorizacaoPermite ? "1" : "0") + "</tpAutorizacao>";
            if (d.tpAutorizacaoPermite)
                XML += elementoEventoNFe("xCondUso", CondicaoUsoAtor);
            break;
        default:
            break;
        }
        XML += "</detEvento></infEvento>";
        if (!item.signature.URI.empty()) {
            nfe::TSignatureW w;
            static_cast<nfe::TSignature&>(w) = item.signature;
            w.GerarXML();
            XML += w.Gerador.ArquivoFormatoXML;
        }
        XML += "</evento>";
    }
    XML += "</envEvento>";
    return Alertas.empty();
}

namespace {

using retorno::ambiente;
using retorno::dataHora;
using retorno::inteiro;

const char* const DeclaracaoUTF8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string comDeclaracao(const std::string& xml) {
    const std::string inicio = text::lower(xml.substr(0, 50));
    const auto enc = inicio.find("encoding");
    if (enc != std::string::npos && inicio.find("utf-8", enc) != std::string::npos)
        return xml;
    return DeclaracaoUTF8 + xml;
}

// "1.00" reads as the number 1 and is kept as its Brazilian text.
std::string versaoComoNumero(const std::string& v) {
    double d = 0;
    if (v.empty() || !nfe::TLeitor::LerNumero(v, d))
        return v.empty() ? std::string() : "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", d);
    return text::replaceAll(buf, ".", ",");
}

double decimalDe(const nfe::TLeitor& l, std::string_view tag) {
    double d = 0;
    const std::string c = l.Conteudo(tag);
    return !c.empty() && nfe::TLeitor::LerNumero(c, d) ? d : 0;
}

Currency valorDe(const nfe::TLeitor& l, std::string_view tag) {
    try {
        return l.rCampoValor(tag);
    } catch (const std::exception&) {
        return {};
    }
}

// The event of an evento element into `e`.
void lerEvento(const std::string& evento, TInfEvento& e) {
    nfe::TLeitor l;
    l.SetArquivo(evento);
    if (!l.Extrair(1, "infEvento"))
        return;
    e.id = l.rAtributo("Id", "infEvento");
    e.setcOrgao(inteiro(l, "cOrgao", "detEvento"));
    e.tpAmb = ambiente(l.Conteudo("tpAmb"));
    e.CNPJ = l.Conteudo("CNPJ", "detEvento");
    if (e.CNPJ.empty())
        e.CNPJ = l.Conteudo("CPF", "detEvento");
    e.chNFe = l.Conteudo("chNFe");
    e.dhEvento = dataHora(l, "dhEvento");
    bool ok = false;
    e.tpEvento = nfe::StrToTpEventoNFe(ok, l.Conteudo("tpEvento"));
    e.nSeqEvento = inteiro(l, "nSeqEvento");
    e.versaoEvento = versaoComoNumero(l.Conteudo("verEvento"));
    if (!l.Extrair(2, "detEvento"))
        return;
    TDetEvento& d = e.detEvento;
    d.descEvento = l.Conteudo("descEvento");
    d.xCorrecao = l.Conteudo("xCorrecao");
    d.setxCondUso(l.Conteudo("xCondUso"));
    d.nProt = l.Conteudo("nProt");
    d.xJust = l.Conteudo("xJust");
    d.cOrgaoAutor = inteiro(l, "cOrgaoAutor");
    if (const std::string t = l.Conteudo("tpAutor"); !t.empty())
        d.tpAutor = nfe::StrToTipoAutor(ok, t);
    d.verAplic = l.Conteudo("verAplic");
    d.dhEmi = dataHora(l, "dhEmi");
    d.tpNF = l.Conteudo("tpNF") == "0" ? nfe::TfisTipoNFe::tnEntrada : nfe::TfisTipoNFe::tnSaida;
    d.IE = l.Conteudo("IE", "dest");
    d.chNFeRef = l.Conteudo("chNFeRef");
    d.dhEntrega = dataHora(l, "dhEntrega");
    d.nDoc = l.Conteudo("nDoc");
    d.xNome = l.Conteudo("xNome");
    d.latGPS = decimalDe(l, "latGPS");
    d.longGPS = decimalDe(l, "longGPS");
    d.hashComprovante = l.Conteudo("hashComprovante");
    d.dhHashComprovante = dataHora(l, "dhHashComprovante");
    d.nProtEvento = l.Conteudo("nProtEvento");
    d.tpAutorizacaoPermite = l.Conteudo("tpAutorizacao") == "1";
    d.vNF = valorDe(l, "vNF");
    d.vICMS = valorDe(l, "vICMS");
    d.vST = valorDe(l, "vST");
    for (int n = 1;; ++n) {
        const std::string aut = ElementoXml(std::string(l.Grupo()), "autXML", n);
        if (aut.empty())
            break;
        nfe::TLeitor a;
        a.SetArquivo(aut);
        a.Extrair(1, "autXML");
        d.autXML.push_back(a.rCampoCNPJCPF());
    }
    if (l.Extrair(3, "dest")) {
        d.dest.UF = l.Conteudo("UF");
        d.dest.CNPJCPF = l.rCampoCNPJCPF();
        d.dest.idEstrangeiro = l.Conteudo("idEstrangeiro");
        d.dest.IE = l.Conteudo("IE");
    }
}

void lerAssinatura(const std::string& texto, nfe::TSignature& s) {
    nfe::TLeitor l;
    l.SetArquivo(texto);
    if (!l.Extrair(1, "Signature"))
        return;
    s.URI = l.rAtributo("URI", "Reference");
    s.DigestValue = l.Conteudo("DigestValue");
    s.SignatureValue = l.Conteudo("SignatureValue");
    s.X509Certificate = l.Conteudo("X509Certificate");
}

} // namespace

TRetEventoInfo LerRetEvento(const std::string& xml) {
    TRetEventoInfo r;
    const std::string inf = ElementoXml(xml, "infEvento");
    r.XML = comDeclaracao(inf.empty() ? xml : inf);
    nfe::TLeitor l;
    l.SetArquivo(xml);
    if (!l.Extrair(1, "infEvento"))
        return r;
    r.Id = l.rAtributo("Id", "infEvento");
    r.tpAmb = ambiente(l.Conteudo("tpAmb"));
    r.verAplic = l.Conteudo("verAplic");
    r.cOrgao = inteiro(l, "cOrgao");
    r.cStat = inteiro(l, "cStat");
    r.xMotivo = l.Conteudo("xMotivo");
    r.chNFe = l.Conteudo("chNFe");
    r.tpEvento = l.Conteudo("tpEvento");
    r.xEvento = l.Conteudo("xEvento");
    r.nSeqEvento = inteiro(l, "nSeqEvento");
    r.CNPJDest = l.Conteudo("CNPJDest");
    if (r.CNPJDest.empty())
        r.CNPJDest = l.Conteudo("CPFDest");
    r.emailDest = l.Conteudo("emailDest");
    r.cOrgaoAutor = inteiro(l, "cOrgaoAutor");
    r.dhRegEvento = dataHora(l, "dhRegEvento");
    r.nProt = l.Conteudo("nProt");
    for (int n = 1;; ++n) {
        const std::string p = ElementoXml(inf, "chNFePend", n);
        if (p.empty())
            break;
        const auto abre = p.find('>');
        const auto fecha = p.rfind('<');
        if (abre != std::string::npos && fecha != std::string::npos && fecha > abre)
            r.chNFePend.push_back(text::trim(p.substr(abre + 1, fecha - abre - 1)));
    }
    return r;
}

bool TRetEventoNFe::LerXml() {
    bool lido = false;
    try {
        const std::string evento = ElementoXml(XmlRetorno, "evento");
        if (!evento.empty()) {
            lerEvento(evento, InfEvento);
            lerAssinatura(evento, signature);
            lido = true;
        }
        std::string raiz = "retEnvEvento";
        std::string grupo = ElementoXml(XmlRetorno, raiz);
        if (grupo.empty()) {
            raiz = "retEvento";
            grupo = ElementoXml(XmlRetorno, raiz);
        }
        if (grupo.empty())
            return lido;
        nfe::TLeitor l;
        l.SetArquivo(grupo);
        l.Extrair(1, raiz);
        versao = l.rAtributo("versao", raiz);
        const std::string lote = text::digitsOnly(l.Conteudo("idLote"));
        idLote = lote.empty() ? 0 : std::atoll(lote.substr(0, 18).c_str());
        tpAmb = ambiente(l.Conteudo("tpAmb"));
        verAplic = l.Conteudo("verAplic");
        cOrgao = inteiro(l, "cOrgao");
        cStat = inteiro(l, "cStat");
        xMotivo = l.Conteudo("xMotivo");
        for (int n = 1;; ++n) {
            const std::string inf = ElementoXml(grupo, "infEvento", n);
            if (inf.empty())
                break;
            retEvento.push_back(LerRetEvento(inf));
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::string TEventoNFe::ObterNomeArquivo(TfisTpEvento tipo) const {
    const std::string lote = std::to_string(idLote);
    const std::string chave = Evento.empty() ? std::string() : Evento.front().InfEvento.chNFe;
    switch (tipo) {
    case TfisTpEvento::teCCe: return lote + "-cce.xml";
    case TfisTpEvento::teCancelamento:
    case TfisTpEvento::teCancSubst: return lote + "-can-eve.xml";
    case TfisTpEvento::teEPECNFe: return chave + "-ped-epec.xml";
    case TfisTpEvento::tePedProrrog1:
    case TfisTpEvento::tePedProrrog2: return chave + "-ped-prorr.xml";
    case TfisTpEvento::teCanPedProrrog1:
    case TfisTpEvento::teCanPedProrrog2: return chave + "-can-prorr.xml";
    case TfisTpEvento::teManifDestConfirmacao:
    case TfisTpEvento::teManifDestCiencia:
    case TfisTpEvento::teManifDestDesconhecimento:
    case TfisTpEvento::teManifDestOperNaoRealizada: return lote + "-man-des.xml";
    default: throw EventoException("Obter nome do arquivo de Evento não Implementado!");
    }
}

bool TEventoNFe::LerXML(const std::string& CaminhoArquivo) {
    std::ifstream in(CaminhoArquivo, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return LerXMLFromString(nfe::DecodificarTexto(bytes.str()));
}

bool TEventoNFe::LerXMLFromString(const std::string& AXML) {
    TRetEventoNFe r;
    r.XmlRetorno = AXML;
    const bool ok = r.LerXml();
    auto& item = New();
    item.XML = AXML;
    item.InfEvento = r.InfEvento;
    item.signature = r.signature;
    if (!r.retEvento.empty()) {
        item.RetInfEvento = r.retEvento.front();
        // A stored pair is the procEventoNFe itself.
        if (AXML.find("<procEventoNFe") != std::string::npos)
            item.XMLProc = AXML;
    }
    return ok;
}

bool TEventoNFe::LerFromIni(const std::string& AIniString, bool CCe) {
    const IniFile ini = IniFile::parse(TextoIni(AIniString));
    Evento.clear();
    const std::string lote = ini.readString("EVENTO", "idLote", ini.readString("CCE", "idLote", "0"));
    idLote = std::atoll(text::digitsOnly(lote).substr(0, 18).c_str());
    auto texto = [&](const std::string& s, const char* k, const char* padrao = "") {
        return ini.readString(s, k, padrao);
    };
    auto inteiroIni = [&](const std::string& s, const char* k, int padrao) {
        const std::string v = text::trim(texto(s, k));
        char* fim = nullptr;
        const long n = std::strtol(v.c_str(), &fim, 10);
        return v.empty() || *fim ? padrao : static_cast<int>(n);
    };
    auto dataIni = [&](const std::string& s, const char* k) {
        const auto d = DateTime::parseBrazilian(text::trim(texto(s, k)));
        return d ? *d : DateTime{};
    };
    auto decimalIni = [&](const std::string& s, const char* k) {
        double d = 0;
        const std::string v = text::trim(texto(s, k));
        return !v.empty() && nfe::TLeitor::LerNumero(v, d) ? d : 0.0;
    };
    auto valorIni = [&](const std::string& s, const char* k) {
        Currency c;
        const std::string v = text::trim(texto(s, k));
        return !v.empty() && nfe::TLeitor::LerValor(v, c) ? c : Currency{};
    };
    auto autorIni = [&](const std::string& s, TDetEvento& d) {
        d.cOrgaoAutor = inteiroIni(s, "cOrgaoAutor", 0);
        bool ok = false;
        d.tpAutor = nfe::StrToTipoAutor(ok, texto(s, "tpAutor", "1"));
        d.verAplic = texto(s, "verAplic", "1.0");
    };
    for (int n = 1;; ++n) {
        char nome[24];
        std::snprintf(nome, sizeof nome, "EVENTO%03d", n);
        const std::string sec = nome;
        const std::string chave = text::trim(texto(sec, "chNFe"));
        if (chave.empty() || text::upper(chave) == "FIM")
            break;
        TInfEvento& e = New().InfEvento;
        e.setcOrgao(inteiroIni(sec, "cOrgao", 0));
        e.CNPJ = texto(sec, "CNPJ");
        e.chNFe = chave;
        e.dhEvento = dataIni(sec, "dhEvento");
        bool ok = false;
        e.tpEvento = CCe ? TfisTpEvento::teCCe : nfe::StrToTpEventoNFe(ok, text::trim(texto(sec, "tpEvento")));
        e.nSeqEvento = inteiroIni(sec, "nSeqEvento", 1);
        e.versaoEvento = texto(sec, "versaoEvento", "1.00");
        TDetEvento& d = e.detEvento;
        if (e.tpEvento == TfisTpEvento::teEPECNFe) {
            autorIni(sec, d);
            d.dhEmi = dataIni(sec, "dhEmi");
            d.tpNF = texto(sec, "tpNF", "1") == "0" ? nfe::TfisTipoNFe::tnEntrada : nfe::TfisTipoNFe::tnSaida;
            d.IE = texto(sec, "IE");
            d.dest.UF = texto("DEST", "DestUF");
            d.dest.CNPJCPF = texto("DEST", "DestCNPJCPF");
            d.dest.IE = texto("DEST", "DestIE");
            d.vNF = valorIni(sec, "vNF");
            d.vICMS = valorIni(sec, "vICMS");
            d.vST = valorIni(sec, "vST");
            continue;
        }
        d.xCorrecao = texto(sec, "xCorrecao");
        d.setxCondUso(texto(sec, "xCondUso"));
        d.nProt = texto(sec, "nProt");
        d.xJust = texto(sec, "xJust");
        d.cOrgaoAutor = inteiroIni(sec, "cOrgaoAutor", 0);
        d.verAplic = texto(sec, "verAplic", "1.0");
        d.chNFeRef = texto(sec, "chNFeRef");
        d.nProtEvento = texto(sec, "nProtEvento");
        switch (e.tpEvento) {
        case TfisTpEvento::teComprEntregaNFe:
            autorIni(sec, d);
            d.dhEntrega = dataIni(sec, "dhEntrega");
            d.nDoc = texto(sec, "nDoc");
            d.xNome = texto(sec, "xNome");
            d.latGPS = decimalIni(sec, "latGPS");
            d.longGPS = decimalIni(sec, "longGPS");
            d.hashComprovante = texto(sec, "hashComprovante");
            d.dhHashComprovante = dataIni(sec, "dhHashComprovante");
            break;
        case TfisTpEvento::teCancComprEntregaNFe:
            autorIni(sec, d);
            d.nProtEvento = texto(sec, "nProtEvento");
            break;
        case TfisTpEvento::teAtorInteressadoNFe:
            autorIni(sec, d);
            d.tpAutorizacaoPermite = texto(sec, "tpAutorizacao", "0") == "1";
            for (int m = 1;; ++m) {
                char a[24];
                std::snprintf(a, sizeof a, "autXML%02d", m);
                const std::string v = text::trim(texto(a, "CNPJCPF"));
                if (v.empty() || text::upper(v) == "FIM")
                    break;
                d.autXML.push_back(text::digitsOnly(v));
            }
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace qv
