// The fiscal service's events beside issuing: the correction letter of an
// issued NF-e, the documents other companies issued to this one (the
// national distribution) with the recipient's manifestation, and the
// readiness checks of the certificate and SEFAZ.

#include "backend/FiscalCommon.h"
#include "backend/Resources.h"
#include "data/common/FuncoesAdicionais.h"
#include "nfe/transmission/component/NotasFiscais.h"
#include "nfe/transmission/mail/QvMailSmtp.h"
#include "nfe/transmission/webservices/DistribuicaoDFe.h"
#include "nfe/transmission/webservices/EventoNFe.h"
#include "nfe/transmission/webservices/NFeConsultaCadastro.h"
#include "nfe/transmission/webservices/NFeStatusServico.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>

namespace qv::backend {

using namespace fiscal;

namespace {

std::size_t characters(const std::string& s)
{
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

// The text of the first element `name` after `from` in `xml`, or empty.
std::string element(const std::string& xml, const std::string& name, std::size_t from = 0)
{
    const std::string open = "<" + name + ">";
    const auto a = xml.find(open, from);
    if (a == std::string::npos)
        return {};
    const auto b = xml.find("</" + name + ">", a);
    return b == std::string::npos ? std::string() : xml.substr(a + open.size(), b - a - open.size());
}

// The company's key/value setting, written by this service for the screens to read back.
void writeSetting(BackendService& service, CompanyStore& store, const std::string& key, const std::string& value)
{
    const auto& config = table(service, "config");
    const DateTime now = service.now();
    for (const auto& row : live(service, store, "config", {{"descricao", false, 0, key}})) {
        store.update(config, memberInt(row, "referencia"),
                     Json{{"conteudo", value}, {"ultimaAlteracao", isoDateTime(now)}}.dump(), now);
        return;
    }
    store.insert(config, Json{{"descricao", key}, {"conteudo", value}, {"ultimaAlteracao", isoDateTime(now)}}.dump(),
                 0, {}, now);
}

int stateCode(const nfce::TDadosMinhaEmpresa& e)
{
    return e.Cod_Munic.size() >= 2 ? std::atoi(e.Cod_Munic.substr(0, 2).c_str()) : 0;
}

// The path's "databasecliente" the sender's, then the company's emitter
// for model 55; `why` says what the company lacks for it.
std::optional<Reply> openEmitter(BackendService& service, Call& call, std::unique_ptr<Emitter>& em,
                                 std::string& why)
{
    if (auto r = resources::checkCompanyRef(call, call.path.filters.get("databasecliente").value_or("")))
        return r;
    auto& store = service.stores().open(call.principal.session.refCliente);
    em = makeEmitter(service, store, call, 0, "55", why);
    if (!em)
        return refused(why);
    return std::nullopt;
}

// "99.999.999/9999-99" or "999.999.999-99"; other texts as they are.
std::string maskedDocument(const std::string& d)
{
    if (d.size() == 14 && text::digitsOnly(d) == d)
        return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12);
    if (d.size() == 11 && text::digitsOnly(d) == d)
        return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9);
    return d;
}

Reply resultRow(const std::string& resultado)
{
    return Reply::data(Json::array({Json{{"Resultado", resultado}}}).dump());
}

// A received document's row: one per key, kept up to date by later answers.
void keepReceived(BackendService& service, CompanyStore& store, const TdocZipCollectionItem& doc)
{
    const auto& lista = table(service, "ManifestacaoDestinatario");
    const auto& entrada = table(service, "RepositorioXMLEntrada");
    const DateTime now = service.now();
    Json row;
    std::string chave;
    switch (doc.schema) {
    case nfe::TSchemaDFe::schresNFe: {
        const TresDFe& r = doc.resDFe;
        chave = r.chDFe;
        row = {{"Emissao", isoDateTime(r.dhEmi)},
               {"Emitente", r.xNome},
               {"Valor", r.vNF.toPointString(2)},
               {"Cnpj", r.CNPJCPF},
               {"InscEstadual", r.IE},
               {"SitNfe", r.cSitDFe == nfe::TSituacaoDFe::snAutorizado ? "Autorizada"
                          : r.cSitDFe == nfe::TSituacaoDFe::snCancelado ? "Cancelada"
                                                                        : "Denegada"}};
        break;
    }
    case nfe::TSchemaDFe::schprocNFe: {
        const std::string& x = doc.XML;
        const auto emit = x.find("<emit>");
        chave = text::digitsOnly(element(x, "chNFe"));
        if (emit == std::string::npos || chave.size() != 44)
            return;
        std::string cnpj = element(x, "CNPJ", emit);
        if (cnpj.empty())
            cnpj = element(x, "CPF", emit);
        row = {{"Emissao", element(x, "dhEmi")},
               {"Emitente", element(x, "xNome", emit)},
               {"Valor", element(x, "vNF")},
               {"Cnpj", cnpj},
               {"InscEstadual", element(x, "IE", emit)},
               {"SitNfe", "Autorizada"}};
        // The whole document, for the purchase import.
        const auto guardados = live(service, store, "RepositorioXMLEntrada", {{"chave", false, 0, chave}});
        const Json xml = {{"Chave", chave}, {"Nsu", doc.NSU}, {"Xml", x}, {"DataCadastro", isoDateTime(now)}};
        if (guardados.empty())
            store.insert(entrada, documentFrom(entrada, xml).dump(), 0, {}, now);
        else
            store.update(entrada, memberInt(guardados.front(), "referencia"), documentFrom(entrada, xml).dump(), now);
        break;
    }
    case nfe::TSchemaDFe::schresEvento:
        if (doc.resEvento.tpEvento != nfe::TfisTpEvento::teCancelamento)
            return;
        chave = doc.resEvento.chDFe;
        row = {{"SitNfe", "Cancelada"}};
        break;
    default:
        return;
    }
    if (chave.empty())
        return;
    row["Chave"] = chave;
    row["Nsu"] = doc.NSU;
    const auto existentes = live(service, store, "ManifestacaoDestinatario", {{"chave", false, 0, chave}});
    if (existentes.empty()) {
        row["SitConf"] = "Sem Manifestação";
        store.insert(lista, documentFrom(lista, row).dump(), 0, {}, now);
    } else {
        store.update(lista, memberInt(existentes.front(), "referencia"), documentFrom(lista, row).dump(), now);
    }
}

struct Manifestacao {
    const char* texto;
    nfe::TfisTpEvento tipo;
};
constexpr Manifestacao kManifestacoes[] = {
    {"Confirmação da Operação", nfe::TfisTpEvento::teManifDestConfirmacao},
    {"Ciência da Operação", nfe::TfisTpEvento::teManifDestCiencia},
    {"Desconhecimento da Operação", nfe::TfisTpEvento::teManifDestDesconhecimento},
    {"Operação não Realizada", nfe::TfisTpEvento::teManifDestOperNaoRealizada},
};

} // namespace

namespace resources {

// EnviarCartaCorrecaoQV/<letter>/<client>: the stored letter's corrections
// sent as event 110110 of its note; an authorised letter keeps its protocol
// and its event XML ("Retorno_CCe_" + sequence). A letter already
// authorised is answered again, never sent twice.
Reply sendCorrectionLetter(BackendService& service, Call& call)
{
    if (auto r = checkCompanyRef(call, call.path.arg(1)))
        return *r;
    const auto ref = parseId(call.path.arg(0));
    if (!ref)
        return refused("Identificador da carta de correção inválido");
    auto& store = service.stores().open(call.principal.session.refCliente);
    std::lock_guard<std::mutex> one(companyLock(call.principal.session.refCliente));
    const auto cartas = live(service, store, "CartaCorrecao", {}, *ref);
    if (cartas.empty())
        return refused("Carta de correção não encontrada");
    const Json& carta = cartas.front();
    if (memberInt(carta, "statusCorrecao") == 3)
        return accepted("Carta de correção já autorizada. Protocolo: " + textOf(carta, "protocolo"));
    const std::int64_t seq = memberInt(carta, "sequenciaEvento");
    if (seq < 1 || seq > 20)
        return refused("A sequência da carta de correção deve ser de 1 a 20");

    auto itens = live(service, store, "CartaCorrecao_Item", {{"cartaCorrecao_Ref", true, *ref, {}}});
    std::stable_sort(itens.begin(), itens.end(),
                     [](const Json& a, const Json& b) { return memberInt(a, "item") < memberInt(b, "item"); });
    TFuncoesAdicionais f;
    std::string correcao;
    for (const auto& i : itens) {
        const std::string texto = f.AjusteLinhaSemAcentos(textOf(i, "correcao"));
        if (texto.empty())
            continue;
        correcao += (correcao.empty() ? "" : "| ") + f.AjusteLinhaSemAcentos(textOf(i, "especificacao")) + " : " + texto;
    }
    if (characters(correcao) < 15 || characters(correcao) > 1000)
        return refused("A correção deve ter de 15 a 1000 caracteres");

    const std::int64_t nfRef = memberInt(carta, "notaFiscal_Ref");
    const auto notas = live(service, store, "notafiscal", {}, nfRef);
    if (notas.empty())
        return refused("Nota fiscal da carta de correção não encontrada");
    const Json& nf = notas.front();
    if (!text::iequals(textOf(nf, "status"), "Emitida") || textOf(nf, "modelo") != "55")
        return refused("Só é possível enviar carta de correção de NF-e modelo 55 autorizada");
    const auto xml = storedXml(service, store, nfRef, "Retorno_NFE");
    if (!xml || xml->empty())
        return refused("XML autorizado da nota fiscal não encontrado no repositório");
    std::string why;
    auto em = makeEmitter(service, store, call, memberInt(nf, "registro_Ref"), "55", why);
    if (!em)
        return refused(why);
    if (!em->qv.NotasFiscais().LoadFromString(*xml) || em->qv.NotasFiscais().empty())
        return refused("XML autorizado da nota fiscal ilegível");

    const std::string numero = std::to_string(memberInt(nf, "numero"));
    TInfEvento& e = em->qv.CartaCorrecao().CCe.New().InfEvento;
    e.chNFe = text::digitsOnly(em->qv.NotasFiscais().Items(0).NumID());
    e.CNPJ = em->empresa.CnpjCpf;
    e.dhEvento = service.now();
    e.tpEvento = nfe::TfisTpEvento::teCCe;
    e.nSeqEvento = static_cast<int>(seq);
    e.detEvento.xCorrecao = correcao;
    std::string erro;
    try {
        em->qv.EnviarCartaCorrecao(*ref);
    } catch (const std::exception& ex) {
        erro = text::trim(ex.what());
    }
    const auto& eventos = em->qv.EventoNFe().Evento;
    const int cStat = eventos.empty() ? 0 : eventos.front().RetInfEvento.cStat;
    if (cStat == 135 || cStat == 136) {
        const auto& ev = eventos.front();
        const auto& cc = table(service, "CartaCorrecao");
        store.transaction([&] {
            storeRepository(service, store, nfRef, "Retorno_CCe_" + std::to_string(seq), ev.XMLProc);
            store.update(cc, *ref,
                         Json{{"statusCorrecao", 3},
                              {"protocolo", ev.RetInfEvento.nProt},
                              {"dataHoraProcessamento", isoDateTime(ev.RetInfEvento.dhRegEvento.isZero()
                                                                        ? service.now()
                                                                        : ev.RetInfEvento.dhRegEvento)}}
                             .dump(),
                         service.now());
            storeLog(service, store, nfRef,
                     "Carta de Correção Homologada NFe: " + numero + " Sequência: " + std::to_string(seq));
        });
        return accepted("Carta de correção autorizada. Protocolo: " + ev.RetInfEvento.nProt);
    }
    const std::string motivo = cStat != 0 ? std::to_string(cStat) + " - " + eventos.front().RetInfEvento.xMotivo
                                          : (erro.empty() ? std::string("sem resposta da SEFAZ") : erro);
    storeLog(service, store, nfRef, "Carta de Correção NFe: " + numero + ". Erro: " + motivo);
    return refused("Carta de correção não homologada: " + motivo);
}

// BuscarNFeManifestacaoNsuChave/ultnsu=<nsu>&… or /chave=<key>&…: the
// documents the national environment holds for the company, kept in the
// list of received documents; the outcome in the NSU settings.
Reply fetchReceivedInvoices(BackendService& service, Call& call)
{
    std::unique_ptr<Emitter> em;
    std::string why;
    if (auto r = openEmitter(service, call, em, why))
        return *r;
    const auto& f = call.path.filters;
    const std::string chave = text::digitsOnly(f.get("chave").value_or(""));
    const std::string nsu = text::digitsOnly(f.get("ultnsu").value_or(""));
    if (!f.has("chave") && !f.has("ultnsu"))
        return refused("Informe o último NSU ou a chave de acesso");
    if (f.has("chave") && chave.size() != 44)
        return refused("A chave de acesso deve ter 44 dígitos");
    auto& store = service.stores().open(call.principal.session.refCliente);
    std::lock_guard<std::mutex> one(companyLock(call.principal.session.refCliente));
    auto& dist = em->qv.WebServices().DistribuicaoDFe();
    std::string erro;
    try {
        if (f.has("chave"))
            em->qv.DistribuicaoDFePorChaveNFe(stateCode(em->empresa), em->empresa.CnpjCpf, chave);
        else
            em->qv.DistribuicaoDFePorUltNSU(stateCode(em->empresa), em->empresa.CnpjCpf, nsu.empty() ? "0" : nsu);
    } catch (const std::exception& ex) {
        erro = text::trim(ex.what());
    }
    auto& ret = dist.retDistDFeInt();
    if (ret.cStat == 0) {
        writeSetting(service, store, "RetornoNSU", "");
        writeSetting(service, store, "MensagemNSU", erro.empty() ? "Sem resposta da SEFAZ" : erro);
        return refused(erro.empty() ? "Sem resposta da SEFAZ" : erro);
    }
    store.transaction([&] {
        for (const auto& doc : ret.docZip)
            keepReceived(service, store, doc);
        writeSetting(service, store, "RetornoNSU", std::to_string(ret.cStat));
        writeSetting(service, store, "MensagemNSU",
                     ret.xMotivo + (ret.docZip.empty() ? std::string()
                                                       : " (" + std::to_string(ret.docZip.size()) + " documento(s))"));
        if (!f.has("chave")) {
            writeSetting(service, store, "MaximoNSU", ret.maxNSU);
            if (!ret.ultNSU.empty())
                writeSetting(service, store, "UltimoNSU", ret.ultNSU);
        }
    });
    if (ret.cStat != 137 && ret.cStat != 138)
        return refused(std::to_string(ret.cStat) + " - " + ret.xMotivo);
    return accepted(std::to_string(ret.cStat) + " - " + ret.xMotivo);
}

// EnviarNFeManifestacao/chave=…&tipomanifestacao=<type text>&justificativa=…&…:
// the recipient's event on a received document.
Reply sendManifestation(BackendService& service, Call& call)
{
    std::unique_ptr<Emitter> em;
    std::string why;
    if (auto r = openEmitter(service, call, em, why))
        return *r;
    const auto& f = call.path.filters;
    const std::string chave = text::digitsOnly(f.get("chave").value_or(""));
    const std::string tipo = text::trim(f.get("tipomanifestacao").value_or(""));
    const std::string justificativa = text::trim(f.get("justificativa").value_or(""));
    if (chave.size() != 44)
        return refused("A chave de acesso deve ter 44 dígitos");
    const Manifestacao* m = nullptr;
    for (const auto& k : kManifestacoes)
        if (text::iequals(k.texto, tipo))
            m = &k;
    if (!m)
        return refused("Tipo de manifestação desconhecido: " + tipo);
    const bool naoRealizada = m->tipo == nfe::TfisTpEvento::teManifDestOperNaoRealizada;
    if (naoRealizada && (characters(justificativa) < 15 || characters(justificativa) > 255))
        return refused("A justificativa deve ter de 15 a 255 caracteres");
    auto& store = service.stores().open(call.principal.session.refCliente);
    std::lock_guard<std::mutex> one(companyLock(call.principal.session.refCliente));
    const auto recebidas = live(service, store, "ManifestacaoDestinatario", {{"chave", false, 0, chave}});
    // Sent before (a retry after a lost answer): answered again.
    if (!recebidas.empty() && text::iequals(textOf(recebidas.front(), "sitConf"), m->texto))
        return accepted("Manifestação já registrada: " + std::string(m->texto));

    TInfEvento& e = em->qv.EventoNFe().New().InfEvento;
    e.setcOrgao(91);
    e.chNFe = chave;
    e.CNPJ = em->empresa.CnpjCpf;
    e.dhEvento = service.now();
    e.tpEvento = m->tipo;
    e.nSeqEvento = 1;
    if (naoRealizada)
        e.detEvento.xJust = TFuncoesAdicionais().AjusteLinhaSemAcentos(justificativa);
    std::string erro;
    try {
        em->qv.EnviarEvento(1);
    } catch (const std::exception& ex) {
        erro = text::trim(ex.what());
    }
    const auto& eventos = em->qv.EventoNFe().Evento;
    const int cStat = eventos.front().RetInfEvento.cStat;
    const std::string motivo = cStat != 0 ? eventos.front().RetInfEvento.xMotivo
                                          : (erro.empty() ? std::string("Sem resposta da SEFAZ") : erro);
    store.transaction([&] {
        writeSetting(service, store, "RetornoNSU", cStat != 0 ? std::to_string(cStat) : std::string());
        writeSetting(service, store, "MensagemNSU", motivo);
        if ((cStat == 135 || cStat == 136) && !recebidas.empty())
            store.update(table(service, "ManifestacaoDestinatario"), memberInt(recebidas.front(), "referencia"),
                         Json{{"sitConf", m->texto}}.dump(), service.now());
    });
    if (cStat == 135 || cStat == 136)
        return accepted("Manifestação registrada: " + std::string(m->texto));
    return refused("Manifestação não registrada: " + (cStat != 0 ? std::to_string(cStat) + " - " : "") + motivo);
}

// VerificarCertificado/: the company's certificate opens and is in force.
Reply checkCertificate(BackendService& service, Call& call)
{
    std::unique_ptr<Emitter> em;
    std::string why;
    if (auto r = openEmitter(service, call, em, why))
        return why.empty() ? *r : resultRow(why);
    try {
        auto& ssl = em->qv.SSL();
        ssl.CarregarCertificado();
        const DateTime venc = ssl.CertDataVenc();
        if (venc < service.now())
            return resultRow("Certificado vencido em " + venc.toBrazilianDate());
        return resultRow("Certificado instalado corretamente. Titular: " + ssl.CertRazaoSocial() + " CNPJ: " +
                         maskedDocument(ssl.CertCNPJ()) + " Validade: " + venc.toBrazilianDate());
    } catch (const std::exception& ex) {
        return resultRow("Certificado não carregado: " + text::trim(ex.what()));
    }
}

// VerificarConexaoSEFAZ/modelo=…: the status service of the company's state.
Reply checkSefazConnection(BackendService& service, Call& call)
{
    std::unique_ptr<Emitter> em;
    std::string why;
    if (auto r = openEmitter(service, call, em, why))
        return why.empty() ? *r : resultRow(why);
    try {
        em->qv.StatusServico();
    } catch (const std::exception& ex) {
        const auto& s = em->qv.WebServices().StatusServico();
        if (s.cStat == 0)
            return resultRow("Sem resposta da SEFAZ: " + text::trim(ex.what()));
    }
    const auto& s = em->qv.WebServices().StatusServico();
    return resultRow(std::to_string(s.cStat) + " - " + s.xMotivo);
}

// VerificarCadastroSEFAZ/modelo=…: the company's registration in its state.
Reply checkSefazRegistration(BackendService& service, Call& call)
{
    std::unique_ptr<Emitter> em;
    std::string why;
    if (auto r = openEmitter(service, call, em, why))
        return why.empty() ? *r : resultRow(why);
    auto& c = em->qv.WebServices().ConsultaCadastro();
    try {
        c.UF = em->empresa.Uf;
        c.setCNPJ(em->empresa.CnpjCpf);
        c.Executar();
    } catch (const std::exception& ex) {
        if (c.cStat == 0)
            return resultRow("Sem resposta da SEFAZ: " + text::trim(ex.what()));
    }
    return resultRow(std::to_string(c.cStat) + " - " + c.xMotivo);
}

// EnviarEmailNFeQV/<record>/<client>: the record's issued NF-e to its
// recipient's address, with the authorised XML attached, through the own
// company's mail server. The outcome is one line of the note's log.
Reply invoiceEmail(BackendService& service, Call& call)
{
    if (auto refusedCall = checkCompanyRef(call, call.path.arg(1)))
        return *refusedCall;
    const auto ref = parseId(call.path.arg(0));
    if (!ref)
        return refused("Identificador do registro inválido");
    auto& store = service.stores().open(call.principal.session.refCliente);
    const auto registros = live(service, store, "registro", {}, *ref);
    if (registros.empty())
        return refused("Registro não encontrado");
    const std::int64_t parcela = memberInt(registros.front(), "parcela_Ref");
    const std::int64_t group = parcela > 0 ? parcela : *ref;
    const auto notas = live(service, store, "notafiscal", {{"registro_Ref", true, group, {}}});
    if (notas.empty())
        return refused("Registro sem nota fiscal");
    const Json& nf = notas.front();
    const std::int64_t nfRef = memberInt(nf, "referencia");
    if (!text::iequals(textOf(nf, "status"), "Emitida"))
        return refused("Só uma nota fiscal emitida pode ser enviada por e-mail");
    const auto falhou = [&](const std::string& motivo) {
        const std::string m = "E-mail não enviado. Erro(1): " + motivo;
        storeLog(service, store, nfRef, m);
        return refused(m);
    };
    const auto xml = storedXml(service, store, nfRef, "Retorno_NFE");
    if (!xml || xml->empty())
        return falhou("XML autorizado da nota fiscal não encontrado no repositório");
    TQvNFe leitor;
    bool lido = false;
    try {
        lido = leitor.NotasFiscais().LoadFromString(*xml) && !leitor.NotasFiscais().empty();
    } catch (const std::exception&) {
    }
    if (!lido)
        return falhou("XML autorizado da nota fiscal ilegível");
    const auto& nota = leitor.NotasFiscais().Items(0);
    const nfe::TNFe& doc = nota.NFe();
    const std::string para = text::trim(doc.Dest.Email);
    if (para.empty())
        return falhou("o destinatário da nota fiscal não tem e-mail cadastrado.");
    if (!plainAddress(para))
        return falhou("o e-mail do destinatário (" + para + ") não é um endereço válido.");
    TQvMailSmtp mail;
    if (auto falta = ownCompanySmtp(service, store, mail))
        return falhou(*falta);

    std::string numero = std::to_string(doc.Ide.nNF);
    numero.insert(0, numero.size() < 9 ? 9 - numero.size() : 0, '0');
    const std::string chave = text::digitsOnly(nota.NumID());
    mail.AddAddress(para, doc.Dest.xNome);
    mail.Subject = "NFe : " + numero + " de " + doc.Emit.xNome;
    mail.AltBody = {"Comunicamos a emissão da NFe : " + numero, "Chave de Acesso : " + chave,
                    "CNPJ Emitente : " + maskedDocument(doc.Emit.CNPJCPF),
                    "Consulta de autenticidade no site da Sefaz Autorizadora.",
                    "Em anexo NFe emitida em nome de " + doc.Dest.xNome};
    mail.AddAttachment(*xml, chave + "-nfe.xml");
    try {
        mail.Send();
    } catch (const std::exception& e) {
        return falhou(text::trim(e.what()));
    }
    storeLog(service, store, nfRef, "E-mail enviado para " + para);
    return accepted("E-mail enviado");
}

} // namespace resources
} // namespace qv::backend
