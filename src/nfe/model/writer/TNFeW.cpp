#include "nfe/model/writer/TNFeW.h"

#include "nfe/model/ChaveAcesso.h"
#include "nfe/model/Conversao.h"
#include "nfe/model/LayoutTXT.h"
#include "nfe/model/validation/Estados.h"
#include "nfe/model/writer/EscapeXML.h"
#include "nfe/model/writer/TSignatureW.h"
#include "platform/Clock.h"
#include "platform/Text.h"

#include <charconv>

namespace qv::nfe {

namespace {
constexpr const char* NamespaceNFe = "http://www.portalfiscal.inf.br/nfe";

std::string versaoComDuasCasas(double versao) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, versao, std::chars_format::fixed, 2);
    return std::string(buf, r.ptr);
}
} // namespace

TNFeW::TNFeW(TNFe& documento) : NFe(documento) {
    Gerador.IgnorarTagNivel = "|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|";
    Gerador.Opcoes.QuebraLinha = ";";
}

// ---- generator calls -------------------------------------------------------

Campo TNFeW::ajustar(const Campo& c) const {
    Campo r = c;
    switch (c.ajuste) {
    case AjusteCampo::Percentual:
        r.tipo = formatoValor4ou2_;
        r.max = usarDe4_ ? 7 : 5;
        break;
    case AjusteCampo::Unitario:
        r.tipo = formatoValor10ou4_;
        break;
    case AjusteCampo::Nenhum:
        break;
    }
    return r;
}

void TNFeW::grupo(std::string_view tag, std::string_view id, bool identar) {
    Gerador.wGrupo(tag, id, identar);
}

namespace {
// True when the text preparation would change the value: anything but
// printable ASCII, a character that needs an entity, or a run of blanks.
// Most values (codes, numbers, plain names) are left as they are, so the
// preparation is skipped for them; the bytes written are the same.
bool precisaPreparar(std::string_view valor) {
    char anterior = 'x';
    for (char ch : valor) {
        const auto u = static_cast<unsigned char>(ch);
        if (u < 0x20 || u > 0x7e || ch == '&' || ch == '<' || ch == '>' || ch == '"' || ch == '\'')
            return true;
        if (ch == ' ' && anterior == ' ')
            return true;
        anterior = ch;
    }
    return false;
}
} // namespace

void TNFeW::campo(const Campo& c, std::string_view valor, bool parse) {
    const Campo a = ajustar(c);
    Gerador.wCampo(a.tipo, a.id, a.tag, a.min, a.max, a.ocorrencias, TGeradorValor::Vista(valor), a.descricao,
                   parse && precisaPreparar(valor));
}
void TNFeW::campo(const Campo& c, int valor) {
    const Campo a = ajustar(c);
    Gerador.wCampo(a.tipo, a.id, a.tag, a.min, a.max, a.ocorrencias, TGeradorValor(valor), a.descricao);
}
void TNFeW::campo(const Campo& c, Currency valor) {
    const Campo a = ajustar(c);
    Gerador.wCampo(a.tipo, a.id, a.tag, a.min, a.max, a.ocorrencias, TGeradorValor(valor), a.descricao);
}
void TNFeW::campo(const Campo& c, double valor) {
    const Campo a = ajustar(c);
    Gerador.wCampo(a.tipo, a.id, a.tag, a.min, a.max, a.ocorrencias, TGeradorValor(valor), a.descricao);
}
void TNFeW::campo(const Campo& c, DateTime valor) {
    const Campo a = ajustar(c);
    Gerador.wCampo(a.tipo, a.id, a.tag, a.min, a.max, a.ocorrencias, TGeradorValor(valor), a.descricao);
}

void TNFeW::alerta(std::string_view id, std::string_view tag, std::string_view descricao,
                   std::string_view msg) {
    Gerador.wAlerta(id, tag, descricao, msg);
}

void TNFeW::alertaOcorrencias(std::string_view id, std::string_view tag, std::string_view descricao,
                              int maximo) {
    alerta(id, tag, descricao,
           "Número de ocorrências maior que o máximo permitido - Máximo " + std::to_string(maximo));
}

void TNFeW::cnpjCpf(std::string_view id1, std::string_view id2, std::string_view valor, bool obrigatorio,
                    bool preencheZeros) {
    Gerador.wCampoCNPJCPF(id1, id2, valor, obrigatorio, preencheZeros);
}

int TNFeW::anoAtual() const {
    if (AnoAtual > 0)
        return AnoAtual;
    return currentClock().now().parts().year;
}

std::string TNFeW::dataHora(DateTime quando) const {
    if (versao() < 3.0)
        return quando.format("yyyy-mm-dd") + "T" + quando.format("hh:nn:ss");
    return DataHoraComOffset(quando, UFDoCodigo(NFe.Ide.cUF), TimeZoneConf);
}

// ---- envelope ----------------------------------------------------------------

std::string TNFeW::ObterNomeArquivo() const {
    return text::digitsOnly(NFe.infNFe.ID) + "-nfe.xml";
}

bool TNFeW::GerarXml() {
    ++geracoes_;
    Gerador.ListaDeAlertas.clear();
    versaoNumero_ = NFe.infNFe.Versao();
    usarDe4_ = versaoNumero_ >= 3.10;
    formatoValor4ou2_ = usarDe4_ ? TfisTipoCampo::tcDe4 : TfisTipoCampo::tcDe2;
    formatoValor10ou4_ = versaoNumero_ < 2.0 ? TfisTipoCampo::tcDe4 : TfisTipoCampo::tcDe10;
    versao_ = versaoComDuasCasas(versaoNumero_);

    // The key is rebuilt on every call; a drawn code is stored back so the
    // next call gives the same key. A read cNF of 0 (held as -2) stays -2.
    const std::string dono = text::trim(NFe.Avulsa.CNPJ).empty() ? NFe.Emit.CNPJCPF : NFe.Avulsa.CNPJ;
    int tpEmis = 0;
    std::from_chars(TipoEmissaoToStr(NFe.Ide.tpEmis).data(),
                    TipoEmissaoToStr(NFe.Ide.tpEmis).data() + TipoEmissaoToStr(NFe.Ide.tpEmis).size(),
                    tpEmis);
    chaveNFe_ = MontarChaveAcesso(NFe.Ide.cUF, NFe.Ide.dEmi, dono, NFe.Ide.serie, NFe.Ide.nNF, tpEmis,
                                  NFe.Ide.cNF, NFe.Ide.modelo);
    NFe.infNFe.ID = "NFe" + chaveNFe_;
    NFe.Ide.cDV = ExtrairDigitoChave(chaveNFe_);
    const int codigo = ExtrairCodigoNumericoChave(chaveNFe_);
    if (!(NFe.Ide.cNF < -1 && codigo == 0))
        NFe.Ide.cNF = codigo;

    // A signed document is never indented: the signature covers the bytes.
    const TSignature& s = NFe.signature;
    const bool assinado = !s.DigestValue.empty() || !s.SignatureValue.empty() || !s.X509Certificate.empty();
    const bool identar = Gerador.Opcoes.IdentarXML;
    if (assinado)
        Gerador.Opcoes.IdentarXML = false;

    Gerador.LayoutArquivoTXT.clear();
    if (Opcoes.GerarTXTSimultaneamente) {
        char versao[16];
        const auto fim = std::to_chars(versao, versao + sizeof versao, NFe.infNFe.Versao(),
                                       std::chars_format::fixed, 2);
        for (auto& l : text::split(ObterLayoutTXT(std::string_view(versao, fim.ptr - versao)), "\r\n"))
            if (!l.empty())
                Gerador.LayoutArquivoTXT.push_back(std::move(l));
    }
    // Room for a document like the last one, so the text is not regrown.
    Gerador.ArquivoFormatoXML.clear();
    Gerador.ArquivoFormatoXML.reserve(tamanhoAnterior_ + tamanhoAnterior_ / 8);
    Gerador.ArquivoFormatoTXT.clear();

    const bool comProtocolo = !NFe.procNFe.nProt.empty();
    if (comProtocolo)
        grupo("nfeProc " + NFe.infNFe.VersaoStr() + " xmlns=\"" + NamespaceNFe + "\"");
    grupo(std::string("NFe xmlns=\"") + NamespaceNFe + "\"");
    grupo("infNFe " + NFe.infNFe.VersaoStr() + " Id=\"" + NFe.infNFe.ID + "\"");
    GerarInfNFe();
    grupo("/infNFe");
    GerarInfNFeSupl();
    GerarSignature();
    grupo("/NFe");
    if (comProtocolo) {
        Gerador.wTexto(TextoProtocolo());
        grupo("/nfeProc");
    }
    Gerador.gtAjustarRegistros(NFe.infNFe.ID);
    Gerador.Opcoes.IdentarXML = identar;
    tamanhoAnterior_ = Gerador.ArquivoFormatoXML.size();
    return Gerador.ListaDeAlertas.empty();
}

void TNFeW::GerarInfNFe() {
    GerarGrupoIde();
    GerarGrupoEmit();
    GerarGrupoAvulsa();
    const bool comDest = !NFe.Dest.CNPJCPF.empty() || !NFe.Dest.idEstrangeiro.empty() ||
                         NFe.Dest.EnderDest.UF == "EX" || NFe.Ide.modelo != 65;
    if (comDest)
        GerarGrupoDest();
    GerarGrupoRetirada();
    GerarGrupoEntrega();
    GerarGrupoAutXML();
    GerarGrupoDet();
    GerarGrupoTotal();
    GerarGrupoTransp();
    GerarGrupoCobr();
    if ((versao() >= 3.0 && NFe.Ide.modelo != 55) || versao() >= 4.0)
        GerarGrupoPag();
    if (versao() >= 4.0)
        GerarGrupoInfIntermed();
    GerarGrupoInfAdic();
    GerarGrupoExporta();
    GerarGrupoCompra();
    GerarGrupoCana();
    if (versao() >= 4.0)
        GerarGrupoInfRespTec();
}

void TNFeW::GerarInfNFeSupl() {
    const std::string& qr = NFe.infNFeSupl.qrCode;
    if (qr.empty())
        return;
    static constexpr Campo qrCode{
        "qrCode", "ZX02", TfisTipoCampo::tcStr, 100, 600, 1, "Texto com o QR-Code impresso no DANFE NFC-e."};
    static constexpr Campo urlChave{"urlChave",
                                    "ZX03",
                                    TfisTipoCampo::tcStr,
                                    21,
                                    85,
                                    1,
                                    "URL de consulta por chave de acesso a ser impressa no DANFE NFC-e"};
    grupo("infNFeSupl");
    // The sizes are checked on the text itself; it is then always written in
    // a CDATA section, since the "&" between its parameters would break the
    // document written bare.
    Gerador.Opcoes.SomenteValidar = true;
    campo(qrCode, qr, false);
    Gerador.Opcoes.SomenteValidar = false;
    Gerador.wTexto("<qrCode><![CDATA[" + text::replaceAll(qr, "]]>", "]]]]><![CDATA[>") + "]]></qrCode>");
    if (versao() >= 4.0)
        campo(urlChave, NFe.infNFeSupl.urlChave, false);
    grupo("/infNFeSupl");
}

std::string TNFeW::GerarXmlInfNFeSupl() {
    versaoNumero_ = NFe.infNFe.Versao();
    // Written into a text of its own; the document's text stays as it was.
    struct Restaurar {
        TGerador& g;
        std::string documento;
        bool identar;
        ~Restaurar() {
            g.ArquivoFormatoXML = std::move(documento);
            g.Opcoes.IdentarXML = identar;
        }
    } restaurar{Gerador, std::move(Gerador.ArquivoFormatoXML), Gerador.Opcoes.IdentarXML};
    Gerador.ArquivoFormatoXML.clear();
    Gerador.Opcoes.IdentarXML = false;
    GerarInfNFeSupl();
    return std::move(Gerador.ArquivoFormatoXML);
}

void TNFeW::GerarSignature() {
    const TSignature& s = NFe.signature;
    const bool algum = !s.DigestValue.empty() || !s.SignatureValue.empty() || !s.X509Certificate.empty();
    const bool todos = !s.DigestValue.empty() && !s.SignatureValue.empty() && !s.X509Certificate.empty();
    bool gerar = false;
    switch (Opcoes.GerarTagAssinatura) {
    case TfisTagAssinatura::taSempre:
        gerar = true;
        break;
    case TfisTagAssinatura::taNunca:
        gerar = false;
        break;
    case TfisTagAssinatura::taSomenteSeAssinada:
        gerar = todos;
        break;
    case TfisTagAssinatura::taSomenteParaNaoAssinada:
        gerar = !algum;
        break;
    }
    if (!gerar)
        return;
    NFe.signature.URI = "#NFe" + text::digitsOnly(NFe.infNFe.ID);
    TSignatureW assinatura;
    static_cast<TSignature&>(assinatura) = NFe.signature;
    // The block is never indented: the signature is computed over the
    // unindented template.
    assinatura.GerarXML();
    Gerador.wTexto(assinatura.Gerador.ArquivoFormatoXML);
    for (const auto& a : assinatura.Gerador.ListaDeAlertas)
        Gerador.ListaDeAlertas.push_back(a);
}

std::string TNFeW::TextoProtocolo() const {
    const TProcNFe& p = NFe.procNFe;
    const auto esc = [](const std::string& v) { return EscaparXML(v); };
    const std::string recebimento =
        versao() >= 3.10 ? DataHoraComOffset(p.dhRecbto, UFDoCodigo(NFe.Ide.cUF), TimeZoneConf)
                         : p.dhRecbto.format("yyyy-mm-dd") + "T" + p.dhRecbto.format("hh:nn:ss");
    std::string t = "<protNFe " + NFe.infNFe.VersaoStr() + "><infProt><tpAmb>" + TipoAmbienteToStr(p.tpAmb) +
                    "</tpAmb><verAplic>" + esc(p.verAplic) + "</verAplic><chNFe>" + esc(p.chNFe) +
                    "</chNFe><dhRecbto>" + recebimento + "</dhRecbto><nProt>" + esc(p.nProt) +
                    "</nProt><digVal>" + esc(p.digVal) + "</digVal><cStat>" + std::to_string(p.cStat) +
                    "</cStat><xMotivo>" + esc(p.xMotivo) + "</xMotivo>";
    if (p.cMsg > 0 || !p.xMsg.empty())
        t += "<cMsg>" + std::to_string(p.cMsg) + "</cMsg><xMsg>" + esc(p.xMsg) + "</xMsg>";
    return t + "</infProt></protNFe>";
}

} // namespace qv::nfe
