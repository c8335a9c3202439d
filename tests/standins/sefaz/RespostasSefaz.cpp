#include "tests/standins/sefaz/RespostasSefaz.h"

#include "tests/standins/sefaz/RegrasSefaz.h"

#include <cstdlib>
#include <ctime>

namespace qv::test {

namespace {

std::string motivo(int cStat) {
    switch (cStat) {
    case 100: return "Autorizado o uso da NF-e";
    case 101: return "Cancelamento de NF-e homologado";
    case 103: return "Lote recebido com sucesso";
    case 104: return "Lote processado";
    case 105: return "Lote em processamento";
    case 106: return "Lote não localizado";
    case 107: return "Serviço em Operação";
    case 108: return "Serviço Paralisado Momentaneamente (curto prazo)";
    case 109: return "Serviço Paralisado sem Previsão";
    case 204: return "Rejeição: Duplicidade de NF-e";
    case 206:
        return "Rejeição: NF-e já está inutilizada na Base de dados da SEFAZ";
    case 215: return "Rejeição: Falha no schema XML";
    case 217: return "Rejeição: NF-e não consta na base de dados da SEFAZ";
    case 225: return "Rejeição: Falha no Schema XML do lote de NFe";
    case 297: return "Rejeição: Assinatura difere do calculado";
    case 301: return "Uso Denegado: Irregularidade fiscal do emitente";
    case 302: return "Uso Denegado: Irregularidade fiscal do destinatário";
    case 502: return "Rejeição: Erro na Chave de Acesso - Campo Id não corresponde à concatenação dos campos "
                     "correspondentes";
    case 704: return "Rejeição: NFC-e com Data-Hora de emissão atrasada";
    case 539: return "Rejeição: Duplicidade de NF-e, com diferença na Chave de Acesso";
    case 656: return "Rejeição: Consumo Indevido";
    default: return "Rejeição";
    }
}

std::string cabecalho(const std::string& raiz, const std::string& tpAmb) {
    return "<" + raiz + " versao=\"4.00\" xmlns=\"" + NFeNs + "\"><tpAmb>" + (tpAmb.empty() ? "2" : tpAmb) +
           "</tpAmb><verAplic>" + VerAplic + "</verAplic>";
}

std::string situacao(int cStat, const std::string& cUF = "35") {
    return "<cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + motivo(cStat) + "</xMotivo><cUF>" + cUF +
           "</cUF>";
}

std::string responderStatus(ChamadaSefaz& c) {
    int cStat = c.cStat == 0 ? 107 : c.cStat;
    std::string tpAmb = valorTag(c.mensagem, "tpAmb");
    std::string cUF = valorTag(c.mensagem, "cUF");
    if (cUF.empty())
        cUF = "35";
    std::string r = cabecalho("retConsStatServ", tpAmb) + situacao(cStat, cUF) + "<dhRecbto>" + agoraSefaz() +
                    "</dhRecbto><tMed>1</tMed>";
    if (cStat == 108)
        r += "<dhRetorno>" + agoraSefaz() + "</dhRetorno>";
    if (cStat == 108 || cStat == 109)
        r += "<xObs>Manutencao programada</xObs>";
    return r + "</retConsStatServ>";
}

std::string protocolo(const std::string& chave, const std::string& dh, const std::string& nProt,
                      const std::string& digVal, int cStat, const std::string& xMotivo = {}) {
    std::string p = "<protNFe versao=\"4.00\"><infProt" +
                    (nProt.empty() ? std::string() : " Id=\"ID" + nProt + "\"") + "><tpAmb>2</tpAmb><verAplic>" +
                    VerAplic + "</verAplic><chNFe>" + chave + "</chNFe><dhRecbto>" + dh + "</dhRecbto>";
    if (!nProt.empty())
        p += "<nProt>" + nProt + "</nProt>";
    if (!digVal.empty())
        p += "<digVal>" + digVal + "</digVal>";
    return p + "<cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" +
           (xMotivo.empty() ? motivo(cStat) : xMotivo) + "</xMotivo></infProt></protNFe>";
}

// The key of a document must be the concatenation of its identification.
bool chaveConfere(const std::string& nfe, const std::string& chave) {
    if (chave.size() != 44)
        return false;
    const std::string dh = valorTag(nfe, "dhEmi");
    auto pad = [](const std::string& s, std::size_t n) {
        return s.size() >= n ? s.substr(s.size() - n) : std::string(n - s.size(), '0') + s;
    };
    const std::string emit = elementoTag(nfe, "emit");
    const std::string esperada = pad(valorTag(nfe, "cUF"), 2) + (dh.size() >= 7 ? dh.substr(2, 2) + dh.substr(5, 2) : "") +
                                 pad(valorTag(emit, "CNPJ"), 14) + pad(valorTag(nfe, "mod"), 2) +
                                 pad(valorTag(nfe, "serie"), 3) + pad(valorTag(nfe, "nNF"), 9) +
                                 valorTag(nfe, "tpEmis") + pad(valorTag(nfe, "cNF"), 8) + valorTag(nfe, "cDV");
    return esperada == chave && digitoChave(chave.substr(0, 43)) == chave[43] - '0';
}

// The number of the key lies in a range the authority voided.
bool numeroInutilizado(const EstadoSefaz& e, const std::string& chave) {
    const std::string cnpj = chave.substr(6, 14), modelo = chave.substr(20, 2);
    const int serie = std::atoi(chave.substr(22, 3).c_str()), n = std::atoi(chave.substr(25, 9).c_str());
    for (const auto& i : e.inutilizacoes)
        if (i.cnpj == cnpj && i.modelo == modelo && i.serie == serie && n >= i.inicio && n <= i.fim)
            return true;
    return false;
}

// The first rule of the table the document breaks for this authority.
std::optional<RejeicaoRegra> regraQuebrada(const EstadoSefaz& e, const std::string& nfe) {
    const int cUF = e.ufAutorizadora != 0 ? e.ufAutorizadora : std::atoi(valorTag(nfe, "cUF").c_str());
    const int tpAmb = e.tpAmb != 0 ? e.tpAmb : std::atoi(valorTag(nfe, "tpAmb").c_str());
    std::optional<DateTime> recebimento;
    if (e.relogio)
        recebimento = e.relogio->addMilliseconds(300'000);
    try {
        return rejeicaoPorRegras(nfe, cUF, tpAmb, recebimento);
    } catch (const std::exception&) {
        return RejeicaoRegra{225, "Rejeição: Falha no Schema XML do lote de NFe"};
    }
}

// Judges one document of a batch; an accepted one is stored by its key.
std::string processarNFe(ChamadaSefaz& c, const std::string& nfe, const std::string& dh) {
    EstadoSefaz& e = c.estado;
    const auto id = nfe.find("Id=\"NFe");
    const std::string chave = id == std::string::npos ? std::string() : nfe.substr(id + 7, 44);
    const std::string digest = valorTag(nfe, "DigestValue");
    if (c.assinado && !c.assinaturaValida)
        return protocolo(chave, dh, {}, digest, 297);
    if (c.passo.acao == AcaoSefaz::Rejeitar)
        return protocolo(chave, dh, {}, digest, c.passo.cStat);
    if (auto r = regraQuebrada(e, nfe))
        return protocolo(chave, dh, {}, digest, r->cStat, r->xMotivo);
    if (!chaveConfere(nfe, chave))
        return protocolo(chave, dh, {}, digest, 502);
    if (numeroInutilizado(e, chave))
        return protocolo(chave, dh, {}, digest, 206);
    const std::string numero = chave.substr(6, 14) + chave.substr(20, 14);
    if (auto it = e.documentos.find(chave); it != e.documentos.end()) {
        // The same document again: its protocol is not given twice.
        return protocolo(chave, dh, {}, it->second.digVal, 204);
    }
    for (const auto& [k, d] : e.documentos)
        if (d.numero == numero)
            return protocolo(chave, dh, {}, digest, 539);
    int cStat = 100;
    if (c.passo.acao == AcaoSefaz::Denegar301)
        cStat = 301;
    else if (c.passo.acao == AcaoSefaz::Denegar302)
        cStat = 302;
    DocumentoSefaz d;
    d.chave = chave;
    d.cStat = cStat;
    d.xMotivo = motivo(cStat);
    d.nProt = e.novoProtocolo();
    d.digVal = c.passo.acao == AcaoSefaz::DigestErrado ? std::string("AAAAAAAAAAAAAAAAAAAAAAAAAAA=") : digest;
    d.dhRecbto = dh;
    d.numero = numero;
    d.protNFe = protocolo(chave, dh, d.nProt, d.digVal, cStat);
    e.documentos[chave] = d;
    return d.protNFe;
}

std::string responderAutorizacao(ChamadaSefaz& c) {
    const std::string& m = c.mensagem;
    const std::string dh = agoraSefaz();
    std::string r = cabecalho("retEnviNFe", valorTag(m, "tpAmb"));
    if (c.cStat != 0)
        return r + situacao(c.cStat) + "<dhRecbto>" + dh + "</dhRecbto></retEnviNFe>";
    if (c.passo.acao == AcaoSefaz::LoteSemProtocolo)
        return r + situacao(104) + "<dhRecbto>" + dh + "</dhRecbto></retEnviNFe>";
    std::vector<std::string> protocolos;
    for (int n = 1;; ++n) {
        const std::string nfe = elementoTag(m, "NFe", n);
        if (nfe.empty())
            break;
        protocolos.push_back(processarNFe(c, nfe, dh));
    }
    const bool sincrono = valorTag(m, "indSinc") == "1" && !c.estado.sempreAssincrono;
    if (sincrono && protocolos.size() == 1)
        return r + situacao(104) + "<dhRecbto>" + dh + "</dhRecbto>" + protocolos.front() + "</retEnviNFe>";
    const std::string nRec = c.estado.novoRecibo();
    c.estado.recibos[nRec] = ReciboSefaz{c.estado.respostas105, protocolos};
    return r + situacao(103) + "<dhRecbto>" + dh + "</dhRecbto><infRec><nRec>" + nRec +
           "</nRec><tMed>1</tMed></infRec></retEnviNFe>";
}

std::string responderRetAutorizacao(ChamadaSefaz& c) {
    const std::string nRec = valorTag(c.mensagem, "nRec");
    std::string r = cabecalho("retConsReciNFe", valorTag(c.mensagem, "tpAmb")) + "<nRec>" + nRec + "</nRec>";
    const auto it = c.estado.recibos.find(nRec);
    const int cStat = c.cStat != 0 ? c.cStat : it == c.estado.recibos.end() ? 106 : it->second.faltam105 > 0 ? 105 : 104;
    r += situacao(cStat) + "<dhRecbto>" + agoraSefaz() + "</dhRecbto>";
    if (cStat == 105)
        --it->second.faltam105;
    if (cStat == 104)
        for (const auto& p : it->second.protocolos)
            r += p;
    return r + "</retConsReciNFe>";
}

std::string responderConsulta(ChamadaSefaz& c) {
    const std::string chave = valorTag(c.mensagem, "chNFe");
    std::string r = cabecalho("retConsSitNFe", valorTag(c.mensagem, "tpAmb"));
    const auto it = c.estado.documentos.find(chave);
    const int cStat = c.cStat != 0 ? c.cStat : it == c.estado.documentos.end() ? 217 : it->second.cStat;
    r += situacao(cStat) + "<dhRecbto>" + agoraSefaz() + "</dhRecbto><chNFe>" + chave + "</chNFe>";
    if (it != c.estado.documentos.end() && cStat != 217) {
        r += it->second.protNFe;
        for (const auto& ev : it->second.eventos)
            r += ev;
    }
    return r + "</retConsSitNFe>";
}

std::string schemaFixo(const char* nome) {
    return nome;
}

} // namespace

const std::vector<ServicoSefaz>& servicosSefaz() {
    static const std::vector<ServicoSefaz> s = {
        {"NFeStatusServico4", "NfeStatusServico", [](const std::string&) { return schemaFixo("consStatServ_v4.00.xsd"); },
         responderStatus},
        {"NFeAutorizacao4", "NfeAutorizacao", [](const std::string&) { return schemaFixo("enviNFe_v4.00.xsd"); },
         responderAutorizacao},
        {"NFeRetAutorizacao4", "NfeRetAutorizacao",
         [](const std::string&) { return schemaFixo("consReciNFe_v4.00.xsd"); }, responderRetAutorizacao},
        {"NFeConsultaProtocolo4", "NfeConsultaProtocolo",
         [](const std::string&) { return schemaFixo("consSitNFe_v4.00.xsd"); }, responderConsulta},
        {"NFeRecepcaoEvento4", "RecepcaoEvento", schemaEvento, responderEvento},
        // The NFC-e EPEC of SP has a key of its own in the services text.
        {"NFeRecepcaoEvento4", "EventoEPEC", schemaEvento, responderEvento},
        {"NFeInutilizacao4", "NfeInutilizacao", [](const std::string&) { return schemaFixo("inutNFe_v4.00.xsd"); },
         responderInutilizacao},
        {"CadConsultaCadastro4", "NfeConsultaCadastro",
         [](const std::string&) { return schemaFixo("consCad_v2.00.xsd"); }, responderCadastro},
        {"NFeDistribuicaoDFe", "NFeDistribuicaoDFe",
         [](const std::string&) { return schemaFixo("distDFeInt_v1.01.xsd"); }, responderDistribuicao, "1.01"},
        // The schema package brings no admCscNFCe schema.
        {"CscNFCe", "AdministrarCSCNFCe", [](const std::string&) { return std::string(); }, responderCsc, "1.00"},
    };
    return s;
}

const ServicoSefaz* servicoSefaz(const std::string& nomeWsdl) {
    for (const auto& s : servicosSefaz())
        if (s.nomeWsdl == nomeWsdl)
            return &s;
    return nullptr;
}

std::string envelopeResposta(const std::string& nomeResultado, const std::string& nomeWsdl,
                             const std::string& conteudo) {
    std::string e = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                    "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
                    "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                    "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>";
    if (nomeResultado.empty())
        e += conteudo;
    else
        e += "<nfeResultMsg xmlns=\"" + std::string(NFeNs) + "/wsdl/" + nomeWsdl + "\">" + conteudo +
             "</nfeResultMsg>";
    return e + "</soap:Body></soap:Envelope>";
}

std::string valorTag(const std::string& xml, const std::string& tag) {
    const auto a = xml.find("<" + tag + ">");
    if (a == std::string::npos)
        return {};
    const auto ini = a + tag.size() + 2;
    const auto b = xml.find("</" + tag + ">", ini);
    return b == std::string::npos ? std::string() : xml.substr(ini, b - ini);
}

std::string elementoTag(const std::string& xml, const std::string& tag, int n) {
    std::size_t pos = 0;
    for (int i = 1;; ++i) {
        std::size_t ini = std::string::npos;
        for (std::size_t p = xml.find("<" + tag, pos); p != std::string::npos; p = xml.find("<" + tag, p + 1)) {
            const char d = p + tag.size() + 1 < xml.size() ? xml[p + tag.size() + 1] : '\0';
            if (d == '>' || d == ' ') {
                ini = p;
                break;
            }
        }
        if (ini == std::string::npos)
            return {};
        const std::string fecha = "</" + tag + ">";
        const auto fim = xml.find(fecha, ini);
        if (fim == std::string::npos)
            return {};
        if (i == n)
            return xml.substr(ini, fim + fecha.size() - ini);
        pos = fim + fecha.size();
    }
}

std::string agoraSefaz() {
    const std::time_t t = std::time(nullptr) - 3 * 3600;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[40];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S-03:00", &tm);
    return buf;
}

} // namespace qv::test
