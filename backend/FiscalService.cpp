#include "backend/FiscalService.h"
#include "backend/FiscalCommon.h"

#include "backend/Crypto.h"
#include "backend/JsonValues.h"
#include "backend/Resources.h"
#include "data/classes/DataObjectJson.h"
#include "nfce/ConfiguracaoQV.h"
#include "nfce/ProcessamentoNFCe.h"
#include "nfce/RegistrosNFCe.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/transmission/component/NotasFiscais.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/config/Configuracoes.h"
#include "nfe/transmission/webservices/NFeInutilizacao.h"
#include "nfe/transmission/webservices/WebServices.h"
#include "platform/AtomicFile.h"
#include "platform/Base64.h"
#include "platform/DataFolder.h"
#include "platform/Text.h"
#include "records/model/TClassRegistroCompleto.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>

// The fiscal service: the back end issues, cancels and voids the NF-e of a
// saved record and keeps the outcome in the NF header, the NF-e log and the
// XML repository. Answers are texts; a refusal carries "ERRO", a success
// never does.
namespace qv::backend {

namespace {
EtapaFiscal& etapaFiscal()
{
    static EtapaFiscal e;
    return e;
}
} // namespace

void DefinirEtapaFiscal(EtapaFiscal etapa) { etapaFiscal() = std::move(etapa); }

SefazAccess SefazAccess::fromEnvironment()
{
    SefazAccess a;
    if (const char* s = std::getenv("QUORVEL_SEFAZ_SERVICOS"))
        a.servicesFile = s;
    if (const char* c = std::getenv("QUORVEL_SEFAZ_CA"))
        a.caFile = c;
    return a;
}

namespace fiscal {

const EntityDescriptor& table(BackendService& service, const char* name)
{
    const EntityDescriptor* e = service.registry().byTable(name);
    if (!e)
        throw std::logic_error(std::string("tabela ausente: ") + name);
    return *e;
}

std::vector<Json> live(BackendService& service, CompanyStore& store, const char* name,
                       std::vector<FieldCondition> conditions, std::optional<std::int64_t> id)
{
    EntityQuery q;
    q.excludeDeleted = true;
    q.conditions = std::move(conditions);
    q.id = id;
    std::vector<Json> out;
    for (const auto& row : store.query(table(service, name), q)) {
        Json doc = Json::parse(row.document, nullptr, false);
        if (doc.is_object()) {
            doc["referencia"] = row.referencia;
            out.push_back(std::move(doc));
        }
    }
    return out;
}

std::string textOf(const Json& doc, const char* member)
{
    const Json* v = findMember(doc, member);
    return v && v->is_string() ? text::trim(v->get<std::string>()) : std::string();
}

Reply refused(const std::string& message) { return Reply::data(Json("ERRO: " + message).dump()); }
Reply accepted(const std::string& message) { return Reply::doneWithMessage(message); }

std::mutex& companyLock(std::int64_t refCliente)
{
    static std::mutex guard;
    static std::map<std::int64_t, std::unique_ptr<std::mutex>> locks;
    std::lock_guard<std::mutex> g(guard);
    auto& m = locks[refCliente];
    if (!m)
        m = std::make_unique<std::mutex>();
    return *m;
}

// The log's message column holds 200 characters.
std::string fitLog(const std::string& texto)
{
    std::size_t chars = 0;
    for (std::size_t i = 0; i < texto.size(); ++i)
        if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80 && ++chars > 200)
            return texto.substr(0, i);
    return texto;
}

void storeRepository(BackendService& service, CompanyStore& store, std::int64_t notaFiscalRef,
                     const std::string& tipo, const std::string& xml)
{
    const auto& e = table(service, "repositorioxml");
    Json doc = {{"NotaFiscal_Ref", notaFiscalRef},
                {"Tipo", tipo.substr(0, 20)},
                {"Xml", xml},
                {"DataCadastro", isoDateTime(service.now())}};
    store.insert(e, documentFrom(e, doc).dump(), 0, {}, service.now());
}

void storeLog(BackendService& service, CompanyStore& store, std::int64_t notaFiscalRef, const std::string& mensagem)
{
    const auto& e = table(service, "LogNFe");
    Json doc = {{"NotaFiscal_Ref", notaFiscalRef},
                {"DataHora", isoDateTime(service.now())},
                {"Mensagem", fitLog(mensagem)}};
    store.insert(e, documentFrom(e, doc).dump(), 0, {}, service.now());
}

// The engine's records, written straight into the company's store.
class StoredRecords final : public nfce::TRegistrosNFCe {
public:
    StoredRecords(BackendService& service, CompanyStore& store, std::int64_t group)
        : service_(service), store_(store), group_(group)
    {
    }

    void AtualizarChaveProtoc(const std::string& chave, const std::string& protocolo, DateTime recebimento,
                              int) override
    {
        Json change = {{"chave", chave}, {"dhRecbto", isoDateTime(recebimento)}};
        // The key's random code stays with the header, so a retry builds the same key.
        if (chave.size() == 44)
            change["cNF"] = std::atoi(chave.substr(35, 8).c_str());
        if (!protocolo.empty())
            change["protocolo"] = protocolo;
        headers(change);
    }
    void AtualizarChaveSubstituta(const std::string& chave, const std::string&, DateTime recebimento,
                                  int registroRef) override
    {
        AtualizarChaveProtoc(chave, "", recebimento, registroRef);
    }
    void AtualizarStatusNF(const std::string& status, int) override { headers(Json{{"status", status}}); }
    void CancelarRegistroNF(int) override { headers(Json{{"status", "Cancelada"}}); }
    void LimparReferenciaNF(int) override
    {
        const auto& registro = table(service_, "registro");
        Json change = {{"notaFiscal_Ref", 0}, {"notaFiscal_Numero", ""}};
        store_.transaction([&] {
            for (const auto& row : live(service_, store_, "registro", {{"parcela_Ref", true, group_, {}}}))
                store_.update(registro, memberInt(row, "referencia"), change.dump(), service_.now());
        });
    }
    int NovoNumeroNFCe(int, int) override { throw std::runtime_error("NF-e não é emitida fora de linha"); }
    void GravarRepositorio(int notaFiscalRef, const std::string& tipo, const std::string& xml) override
    {
        storeRepository(service_, store_, notaFiscalRef, tipo, xml);
    }
    void GravarLog(int notaFiscalRef, const std::string& mensagem) override
    {
        storeLog(service_, store_, notaFiscalRef, mensagem);
    }
    std::optional<nfce::TNotaFiscalRegistrada> BuscarNotaFiscal(const std::string&) override { return std::nullopt; }

private:
    void headers(const Json& change)
    {
        const auto& nf = table(service_, "notafiscal");
        store_.transaction([&] {
            for (const auto& row : live(service_, store_, "notafiscal", {{"registro_Ref", true, group_, {}}}))
                store_.update(nf, memberInt(row, "referencia"), documentFrom(nf, change).dump(), service_.now());
        });
    }

    BackendService& service_;
    CompanyStore& store_;
    std::int64_t group_;
};

// The saved record as the engine reads it: rows, NF header and lines.
struct SavedRecord {
    std::int64_t group = 0;
    Json header; // the first live NF header
    TClassRegistroCompleto registro;
};

// Built in place: the record's lists own their elements.
std::unique_ptr<SavedRecord> loadRecord(BackendService& service, CompanyStore& store, std::int64_t ref,
                                        std::string& why)
{
    auto own = live(service, store, "registro", {}, ref);
    if (own.empty()) {
        why = "Registro não encontrado";
        return nullptr;
    }
    auto p = std::make_unique<SavedRecord>();
    SavedRecord& r = *p;
    r.group = memberInt(own.front(), "parcela_Ref") > 0 ? memberInt(own.front(), "parcela_Ref") : ref;
    auto rows = live(service, store, "registro", {{"parcela_Ref", true, r.group, {}}});
    if (rows.empty())
        rows = own;
    auto headers = live(service, store, "notafiscal", {{"registro_Ref", true, r.group, {}}});
    if (headers.empty()) {
        why = "Registro sem nota fiscal";
        return nullptr;
    }
    r.header = headers.front();
    Json doc = {{"referencia", r.group},
                {"listaClassregistro", rows},
                {"listaClassRNotaFiscal", Json::array({r.header})},
                {"listaClassregistroItem", live(service, store, "registro_item", {{"registro_Ref", true, r.group, {}}})}};
    if (auto ok = fromJson(doc.dump(), r.registro); !ok) {
        why = "Registro ilegível: " + ok.error().message;
        return nullptr;
    }
    r.registro.Referencia = static_cast<std::int32_t>(r.group);
    return p;
}

TemporaryFile::~TemporaryFile()
{
    std::error_code ec;
    if (!path.empty())
        std::filesystem::remove(path, ec);
}

std::unique_ptr<Emitter> makeEmitter(BackendService& service, CompanyStore& store, const Call& call,
                                     std::int64_t group, const std::string& modelo, std::string& why)
{
    auto own = live(service, store, "minhaempresa", {});
    if (own.empty()) {
        why = "Empresa própria não cadastrada em Minha Empresa";
        return nullptr;
    }
    const Json& d = own.front();
    auto em = std::make_unique<Emitter>();
    auto& e = em->empresa;
    e.CnpjCpf = textOf(d, "cnpjCpf");
    e.InscEstadual = textOf(d, "inscEstadual");
    e.RazaoSocial = textOf(d, "razaoSocial");
    e.NomeFantasia = textOf(d, "nomeFantasia");
    e.Telefone = textOf(d, "telefone");
    e.Cep = textOf(d, "cep");
    e.Logradouro = textOf(d, "logradouro");
    e.Numero = textOf(d, "numero");
    e.Complemento = textOf(d, "complemento");
    e.Bairro = textOf(d, "bairro");
    e.Cod_Munic = textOf(d, "cod_Munic");
    e.Cidade = textOf(d, "cidade");
    e.Uf = text::upper(textOf(d, "uf"));
    e.Regime = textOf(d, "regime");
    e.Contador_Cnpj = textOf(d, "contador_Cnpj");
    e.Contador_Cpf = textOf(d, "contador_Cpf");
    e.sequencial_CSC = textOf(d, "sequencial_CSC");
    e.CSC = textOf(d, "csc");
    // The component's environment is the one of the document's model.
    e.ambiente_NFCe = textOf(d, modelo == "65" ? "ambiente_NFCe" : "ambiente_NFe");

    auto pfx = base64::decode(textOf(d, "repositorio_PFX"));
    if (!pfx || pfx->empty()) {
        why = "Certificado digital da empresa não cadastrado em Minha Empresa";
        return nullptr;
    }
    const auto folder = service.settings().dataFolder / "nfe" / std::to_string(call.principal.session.refCliente);
    std::filesystem::create_directories(folder / "temp");
    em->pfx.path = folder / "temp" / (crypto::randomHex(8) + ".pfx");
    writeFileAtomically(em->pfx.path, *pfx, true);

    auto& c = em->configuracao;
    c.ArquivoPFX = em->pfx.path.string();
    c.SenhaPFX = textOf(d, "senha_PFX");
    c.DirSchema = (dataFolder() / "schemas" / "PL_009_V4").string();
    c.PastaNFe = (folder / "xml").string();
    const SefazAccess sefaz = SefazAccess::fromEnvironment();
    c.IniServicos = sefaz.servicesFile;
    c.ArquivoCA = sefaz.caFile;
    nfce::ConfigurarQV(em->qv, e, c);
    bool ok = true;
    em->qv.Configuracoes().Geral().setModeloDF(nfe::StrToModeloDF(ok, modelo));

    nfce::TParametrosMontagem p;
    p.VersaoSistema = service.settings().versaoSistema;
    p.Agora = service.now();
    p.BuscarTipoDocumento = [&service, &store](int referencia) {
        nfce::TTipoDocumentoNFCe t;
        auto rows = live(service, store, "tipodocumento", {}, referencia);
        if (rows.empty())
            return t;
        t.forma_Pgto_NFe = textOf(rows.front(), "forma_Pgto_NFe");
        t.Tipo_Integracao_Cartao = textOf(rows.front(), "tipo_Integracao_Cartao");
        t.cnpj_Credenciadora = textOf(rows.front(), "cnpj_Credenciadora");
        t.bandeira_Operadora = textOf(rows.front(), "bandeira_Operadora");
        return t;
    };
    em->records = std::make_unique<StoredRecords>(service, store, group);
    em->engine = std::make_unique<nfce::TProcessamentoNFCe>(em->qv, *em->records, e, std::move(p));
    em->engine->Etapa = etapaFiscal();
    // An NF-e has no offline form here: nothing sent stays pending for a new try.
    em->engine->OffLinePermitido = false;
    return em;
}

std::optional<std::string> storedXml(BackendService& service, CompanyStore& store, std::int64_t nfRef,
                                     const char* tipo)
{
    auto rows = live(service, store, "repositorioxml",
                     {{"notaFiscal_Ref", true, nfRef, {}}, {"tipo", false, 0, tipo}});
    if (rows.empty())
        return std::nullopt;
    // The latest of its kind.
    return textOf(rows.back(), "xml");
}

std::string issuedMessage(const Json& header)
{
    return "Nota fiscal " + std::to_string(memberInt(header, "numero")) + " autorizada. Chave: " +
           textOf(header, "chave") + " Protocolo: " + textOf(header, "protocolo");
}

// Reasons travel cleaned by the client; SEFAZ takes 15 to 255 characters.
std::optional<std::string> reasonOf(const Call& call, std::string& why)
{
    std::string motivo = text::trim(call.path.filters.get("motivo").value_or(""));
    std::size_t chars = 0;
    for (unsigned char c : motivo)
        chars += (c & 0xC0) != 0x80;
    if (chars < 15 || chars > 255) {
        why = "A justificativa deve ter de 15 a 255 caracteres";
        return std::nullopt;
    }
    return motivo;
}

std::optional<std::int64_t> recordRef(const Call& call, bool inFilters)
{
    if (inFilters) {
        auto id = call.path.filters.get("id");
        return id ? resources::parseId(*id) : std::nullopt;
    }
    return resources::parseId(call.path.arg(0));
}

} // namespace fiscal

using namespace fiscal;

namespace resources {

// EnviarNotaFiscalQV/<record>/<client>: builds the record's NF-e, signs it,
// sends it and stores the outcome. A note already authorised is answered
// again, never issued twice.
Reply issueInvoice(BackendService& service, Call& call)
{
    if (auto r = checkCompanyRef(call, call.path.arg(1)))
        return *r;
    auto ref = recordRef(call, false);
    if (!ref)
        return refused("Identificador do registro inválido");
    auto& store = service.stores().open(call.principal.session.refCliente);
    std::lock_guard<std::mutex> one(companyLock(call.principal.session.refCliente));
    std::string why;
    auto rec = loadRecord(service, store, *ref, why);
    if (!rec)
        return refused(why);
    const std::string status = textOf(rec->header, "status");
    if (text::iequals(status, "Emitida"))
        return accepted(issuedMessage(rec->header));
    if (text::iequals(status, "Cancelada") || text::iequals(status, "Inutilizada"))
        return refused("Nota fiscal " + text::lower(status) + " não pode ser emitida novamente");
    const std::string modelo = textOf(rec->header, "modelo");
    if (modelo != "55")
        return refused("Modelo " + modelo + " não é emitido pelo serviço fiscal");
    if (live(service, store, "registro_item", {{"registro_Ref", true, rec->group, {}}}).empty())
        return refused("Registro sem produtos");
    auto em = makeEmitter(service, store, call, rec->group, modelo, why);
    if (!em)
        return refused(why);
    const nfce::TResultadoEmissao r = em->engine->EmitirNFCe(rec->registro);
    if (r.Estado == nfce::TEstadoDocumentoVenda::Emitida) {
        auto again = loadRecord(service, store, *ref, why);
        return accepted(issuedMessage(again ? again->header : rec->header));
    }
    std::string motivo = r.xMotivo;
    if (r.cStat != 0)
        motivo = "Rejeição " + std::to_string(r.cStat) + " - " + motivo;
    if (r.Estado == nfce::TEstadoDocumentoVenda::Pendente)
        motivo = "sem resposta final da SEFAZ; emita de novo para consultar. " + motivo;
    return refused(motivo);
}

// What cancelling and voiding a record's note start from: the company, the
// record and the reason, read under the company's fiscal lock, which the
// result keeps held.
struct NotaDoRegistro {
    CompanyStore* store = nullptr;
    std::unique_lock<std::mutex> lock;
    std::unique_ptr<SavedRecord> rec;
    std::optional<std::string> motivo;
};

std::optional<Reply> abrirNotaDoRegistro(BackendService& service, Call& call, NotaDoRegistro& n)
{
    if (auto r = checkCompanyRef(call, call.path.filters.get("databasecliente").value_or("")))
        return r;
    auto ref = recordRef(call, true);
    if (!ref)
        return refused("Identificador do registro inválido");
    std::string why;
    n.motivo = reasonOf(call, why);
    if (!n.motivo)
        return refused(why);
    n.store = &service.stores().open(call.principal.session.refCliente);
    n.lock = std::unique_lock<std::mutex>(companyLock(call.principal.session.refCliente));
    n.rec = loadRecord(service, *n.store, *ref, why);
    if (!n.rec)
        return refused(why);
    return std::nullopt;
}

// CancelarNotaFiscalQV/id=<record>&motivo=…&databasecliente=…
Reply cancelInvoice(BackendService& service, Call& call)
{
    std::string why;
    NotaDoRegistro n;
    if (auto r = abrirNotaDoRegistro(service, call, n))
        return *r;
    auto& store = *n.store;
    auto& rec = n.rec;
    const auto& motivo = n.motivo;
    const std::string status = textOf(rec->header, "status");
    if (text::iequals(status, "Cancelada"))
        return accepted("Nota fiscal " + std::to_string(memberInt(rec->header, "numero")) + " cancelada");
    if (!text::iequals(status, "Emitida"))
        return refused("Só uma nota fiscal emitida pode ser cancelada");
    auto xml = storedXml(service, store, memberInt(rec->header, "referencia"), "Retorno_NFE");
    if (!xml || xml->empty())
        return refused("XML autorizado da nota fiscal não encontrado no repositório");
    auto em = makeEmitter(service, store, call, rec->group, textOf(rec->header, "modelo"), why);
    if (!em)
        return refused(why);
    em->qv.NotasFiscais().Clear();
    if (!em->qv.NotasFiscais().LoadFromString(*xml))
        return refused("XML autorizado da nota fiscal ilegível");
    const auto r = em->engine->CancelarNFCe(rec->registro, *motivo);
    if (r.Estado == nfce::TEstadoDocumentoVenda::Cancelada)
        return accepted("Nota fiscal " + std::to_string(memberInt(rec->header, "numero")) + " cancelada. Protocolo: " +
                        r.Protocolo);
    return refused("Cancelamento não homologado: " + std::to_string(r.cStat) + " - " + r.xMotivo);
}

// InutilizarNotaFiscalQV/id=<record>&motivo=…&databasecliente=…: the number
// of a note never authorised.
Reply voidInvoice(BackendService& service, Call& call)
{
    std::string why;
    NotaDoRegistro n;
    if (auto r = abrirNotaDoRegistro(service, call, n))
        return *r;
    auto& store = *n.store;
    auto& rec = n.rec;
    const auto& motivo = n.motivo;
    const std::string status = textOf(rec->header, "status");
    if (text::iequals(status, "Inutilizada"))
        return accepted("Número " + std::to_string(memberInt(rec->header, "numero")) + " inutilizado");
    if (text::iequals(status, "Emitida") || text::iequals(status, "Cancelada"))
        return refused("Nota fiscal " + text::lower(status) + " não pode ser inutilizada");
    auto em = makeEmitter(service, store, call, rec->group, textOf(rec->header, "modelo"), why);
    if (!em)
        return refused(why);
    const auto r = em->engine->InutilizarNFCe(rec->registro, *motivo);
    if (r.Estado == nfce::TEstadoDocumentoVenda::Inutilizada)
        return accepted("Número " + std::to_string(memberInt(rec->header, "numero")) +
                        " inutilizado. Protocolo: " + r.Protocolo);
    return refused("Inutilização não homologada: " + std::to_string(r.cStat) + " - " + r.xMotivo);
}

// InutilizarNotaFiscalQVLista/idi=…&idf=…&serie=…&modelo=…&motivo=…&databasecliente=…:
// a range of numbers of one series; the headers of those numbers that were
// never authorised become "Inutilizada".
Reply voidInvoiceRange(BackendService& service, Call& call)
{
    const auto& f = call.path.filters;
    if (auto r = checkCompanyRef(call, f.get("databasecliente").value_or("")))
        return *r;
    auto idi = parseId(f.get("idi").value_or(""));
    auto idf = parseId(f.get("idf").value_or(""));
    auto serie = parseId(f.get("serie").value_or(""));
    const std::string modelo = text::trim(f.get("modelo").value_or(""));
    if (!idi || !idf || !serie || *idi < 1 || *idf < *idi || *idf > 999999999 || *serie > 999 ||
        (modelo != "55" && modelo != "65"))
        return refused("Faixa, série ou modelo inválidos");
    std::string why;
    auto motivo = reasonOf(call, why);
    if (!motivo)
        return refused(why);
    auto& store = service.stores().open(call.principal.session.refCliente);
    std::lock_guard<std::mutex> one(companyLock(call.principal.session.refCliente));
    // A refused range is logged apart from any note, for the log screen.
    auto recusada = [&](const std::string& motivoRecusa) {
        storeLog(service, store, 0,
                 "Inutilização Rejeitada NFe: " + std::to_string(*idi) + " a " + std::to_string(*idf) + " - " +
                     motivoRecusa);
        return refused(motivoRecusa);
    };
    // Numbers of authorised notes are never voided.
    std::vector<Json> afetadas;
    for (const auto& h : live(service, store, "notafiscal", {{"modelo", false, 0, modelo}})) {
        const std::int64_t n = memberInt(h, "numero");
        if (n < *idi || n > *idf || std::atoll(textOf(h, "serie").c_str()) != *serie)
            continue;
        const std::string st = textOf(h, "status");
        if (text::iequals(st, "Emitida") || text::iequals(st, "Cancelada"))
            return recusada("O número " + std::to_string(n) + " pertence a uma nota fiscal " + text::lower(st));
        afetadas.push_back(h);
    }
    auto em = makeEmitter(service, store, call, 0, modelo, why);
    if (!em)
        return recusada(why);
    auto& inu = em->qv.WebServices().Inutilizacao();
    try {
        em->qv.Inutilizar(em->empresa.CnpjCpf, *motivo, service.now().parts().year, static_cast<int>(*serie),
                          static_cast<int>(*idi), static_cast<int>(*idf));
    } catch (const std::exception& ex) {
        if (inu.cStat != 102 && inu.cStat != 206 && inu.cStat != 256 && inu.cStat != 563)
            return recusada("Inutilização não homologada: " + std::to_string(inu.cStat) + " - " + ex.what());
    }
    if (inu.cStat != 102 && inu.cStat != 206 && inu.cStat != 256 && inu.cStat != 563)
        return recusada("Inutilização não homologada: " + std::to_string(inu.cStat) + " - " + inu.xMotivo);
    const auto& nf = table(service, "notafiscal");
    const std::string xml = inu.XML_ProcInutNFe.empty() ? inu.RetornoWS() : inu.XML_ProcInutNFe;
    // Numbers no header holds: the voiding is kept and logged apart from any note.
    if (afetadas.empty()) {
        storeRepository(service, store, 0, "Retorno_Inutilizacao", xml);
        storeLog(service, store, 0,
                 "Inutilização Homologada NFe: " + std::to_string(*idi) + " a " + std::to_string(*idf));
    }
    for (const auto& h : afetadas) {
        const std::int64_t nfRef = memberInt(h, "referencia");
        StoredRecords rec(service, store, memberInt(h, "registro_Ref"));
        store.update(nf, nfRef, Json{{"status", "Inutilizada"}}.dump(), service.now());
        rec.GravarRepositorio(static_cast<int>(nfRef), "Retorno_Inutilizacao", xml);
        rec.GravarLog(static_cast<int>(nfRef), "Inutilização Homologada NFe: " + std::to_string(memberInt(h, "numero")));
    }
    return accepted("Números " + std::to_string(*idi) + " a " + std::to_string(*idf) + " inutilizados. Protocolo: " +
                    inu.Protocolo);
}

} // namespace resources

void seedNFeDemo(BackendService& service, CompanyStore& store)
{
    const auto& cfop = table(service, "cfop");
    if (!live(service, store, "cfop", {{"modelo", false, 0, "55"}}).empty())
        return;
    auto regras = live(service, store, "tributacao", {});
    if (regras.empty() || live(service, store, "minhaempresa", {}).empty())
        return;
    const std::int64_t regra = memberInt(regras.front(), "referencia");
    const DateTime agora = service.now();
    auto incluir = [&](const EntityDescriptor& e, Json linha) {
        linha["ultimaAlteracao"] = isoDateTime(agora);
        return store.insert(e, documentFrom(e, linha).dump(), 0, {}, agora).referencia;
    };
    store.transaction([&] {
        const std::int64_t serie = incluir(table(service, "cfop_seriemodelo"), {{"Descricao", "NF-e"},
                                                                             {"Serie", "1"},
                                                                             {"Modelo", "55"},
                                                                             {"Numeracao_Nf", 0},
                                                                             {"Status", "Ativo"}});
        for (const auto& [codigo, descricao] :
             {std::pair{"5.102-1", "Venda de mercadoria adquirida ou recebida de terceiros"},
              std::pair{"6.102-1", "Venda de mercadoria adquirida ou recebida de terceiros (outro estado)"}})
            incluir(cfop, {{"Codigo", codigo},
                           {"Descricao", descricao},
                           {"SerieModelo_Ref", serie},
                           {"Serie", "1"},
                           {"Modelo", "55"},
                           {"Prioridade", "Sim"},
                           {"Status", "Ativo"},
                           {"Tributacao_Ref", regra},
                           {"TipoNotaFiscal", "Venda;"}});
        // An NF-e names the recipient's address: demo parties without one get one in the shop's city.
        const Json& propria = live(service, store, "minhaempresa", {}).front();
        const auto& enderecos = table(service, "empresa_endereco");
        for (const auto& p : live(service, store, "empresa", {})) {
            const std::int64_t ref = memberInt(p, "referencia");
            if (!live(service, store, "empresa_endereco", {{"empresa_Ref", true, ref, {}}}).empty())
                continue;
            // The shop's city; without one, the state capital of the demo (São Paulo).
            std::string municipio = textOf(propria, "cod_Munic"), cidade = textOf(propria, "cidade"),
                        uf = text::upper(textOf(propria, "uf"));
            if (municipio.size() != 7 || cidade.empty() || uf.size() != 2) {
                municipio = "3550308";
                cidade = "SAO PAULO";
                uf = "SP";
            }
            incluir(enderecos, {{"Empresa_Ref", ref},
                                {"DataCadastro", isoDateTime(agora)},
                                {"Tipo", "Principal"},
                                {"Cep", textOf(propria, "cep")},
                                {"Logradouro", "RUA DAS FLORES"},
                                {"Numero", std::to_string(100 + ref)},
                                {"Bairro", "CENTRO"},
                                {"Cidade", cidade},
                                {"Estado", uf},
                                {"Cod_Uf", municipio.substr(0, 2)},
                                {"Cod_Munic", municipio},
                                {"Status", "Ativo"}});
        }
        // The CFOP of a line follows its product's purpose: demo products without one are for resale.
        const auto& produto = table(service, "produto");
        for (const auto& p : live(service, store, "produto", {}))
            if (textOf(p, "tipoItemSped").empty())
                store.update(produto, memberInt(p, "referencia"),
                             Json{{"tipoItemSped", "00 - Mercadoria para Revenda (Venda)"}}.dump(), agora);
    });
}

} // namespace qv::backend
