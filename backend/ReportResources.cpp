#include "backend/BuiltInReports.h"
#include "backend/EntityActions.h"
#include "backend/Resources.h"
#include "data/catalog/CatalogSecrets.h"
#include "data/catalog/DefBancoDados.h"
#include "data/catalog/DefCampo.h"
#include "platform/AtomicFile.h"
#include "platform/Base64.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace qv::backend::resources {
namespace {

// A version name becomes part of a file name only when it is plain.
bool plainName(std::string_view s)
{
    if (s.empty() || s.size() > 60 || s.front() == '.')
        return false;
    for (unsigned char c : s)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}

std::filesystem::path reportFolder(BackendService& service, std::int64_t company)
{
    return service.settings().dataFolder / "relatorios" / std::to_string(company);
}

std::string fileStem(std::int64_t definicao, std::string_view versao)
{
    return std::to_string(definicao) + "_" + std::string(versao);
}

// The members of a table that a report may show: never a password, token or key.
std::vector<const FieldDescriptor*> shownFields(const EntityDescriptor& e)
{
    std::vector<std::string> secret;
    if (e.tableId > 0)
        for (const auto& c : DefBancoDados(e.tableId).ListaCampos())
            if (isCatalogSecret(e.tableId, c.NomeCampo))
                secret.push_back(text::asciiLower(c.nomeDataset()));
    std::vector<const FieldDescriptor*> out;
    for (const auto& f : e.fields)
        if (std::find(secret.begin(), secret.end(), text::asciiLower(f.name)) == secret.end())
            out.push_back(&f);
    return out;
}

// The rows of one table as ";"-separated text: a header, then a line per row.
// For people (the PDF) the header speaks Portuguese and the bookkeeping
// members stay out.
std::string tableText(const EntityDescriptor& e, const std::vector<StoredRow>& rows, bool legendas = false)
{
    auto fields = shownFields(e);
    if (legendas)
        std::erase_if(fields, [](const FieldDescriptor* f) {
            for (const char* t : {"referencia", "ultimaAlteracao", "sincronizado", "referenciaLocal", "referenciaLogin",
                                  "baseDadosCliente", "excluido"})
                if (text::iequals(f->name, t))
                    return true;
            return false;
        });
    auto cell = [](const Json& v) {
        std::string s = v.is_string() ? v.get<std::string>() : v.is_null() ? std::string() : v.dump();
        for (char& c : s)
            if (c == ';' || c == '\n' || c == '\r')
                c = ' ';
        return s;
    };
    auto titulo = [legendas](const std::string& nome) {
        if (!legendas || nome.empty())
            return nome;
        std::string n = nome;
        n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
        return LegendaCampo(n);
    };
    std::string out = legendas ? "Código" : "referencia";
    for (const auto* f : fields)
        out += ";" + titulo(f->name);
    out += "\n";
    for (const auto& row : rows) {
        Json d = Json::parse(row.document);
        out += std::to_string(row.referencia);
        for (const auto* f : fields)
            out += ";" + (d.contains(f->name) ? cell(d[f->name]) : std::string());
        out += "\n";
    }
    return out;
}

// The conditions of the first table as store conditions, on members of the
// table only; the values are compared, never put into a query's text.
std::optional<Reply> reportConditions(const EntityDescriptor& e, const Json& tabela, EntityQuery& q)
{
    auto& out = q.conditions;
    for (const Json& c : listItems(tabela, "listaClassEmitirRelatorioFiltroTabela")) {
        auto textoDe = [&c](const char* m) {
            const Json* v = findMember(c, m);
            return v && v->is_string() ? v->get<std::string>() : std::string();
        };
        std::string campo = textoDe("campoTabela");
        if (const auto ponto = campo.rfind('.'); ponto != std::string::npos)
            campo = campo.substr(ponto + 1);
        const FieldDescriptor* f = campo == "referencia" ? nullptr : e.field(campo);
        if (!f && campo != "referencia")
            return Reply::writeRefusal(400, "Campo do filtro desconhecido: " + campo);
        const std::string nomeCampo = f ? f->name : std::string("referencia");
        const bool numerico = !f || f->type == FieldType::Integer;
        const std::string op = textoDe("operador"), valor = textoDe("opcao");
        if (op == "ENTRE") {
            out.push_back({nomeCampo, false, 0, valor, FieldCondition::Match::FromDay});
            out.push_back({nomeCampo, false, 0, textoDe("opcaoFinal"), FieldCondition::Match::UntilDay});
        } else if (op == "CONTEM") {
            out.push_back({nomeCampo, false, 0, valor, FieldCondition::Match::Contains});
        } else if (numerico) {
            const auto n = parseId(valor);
            if (!n)
                return Reply::writeRefusal(400, "Valor do filtro inválido: " + valor);
            if (!f)
                q.id = *n; // the row's own number is no member of its document
            else
                out.push_back({nomeCampo, true, *n, {}});
        } else {
            out.push_back({nomeCampo, false, 0, valor});
        }
    }
    return std::nullopt;
}

} // namespace

// RelatorioReferencia/<name>/<company>: the definition by its report file
// name, or else by its description.
Reply reportReference(BackendService& service, Call& call)
{
    if (auto refused = checkCompanyRef(call, call.path.arg(1)))
        return *refused;
    const std::string name = text::trim(call.path.arg(0));
    const auto& rel = tableOf(service, "Relatorio");
    auto& store = storeOf(service, call);
    auto rows = liveRows(store, rel, {{"arqRelatorio", false, 0, name}});
    if (rows.empty())
        rows = liveRows(store, rel, {{"descricao", false, 0, name}});
    if (rows.empty())
        return Reply::emptyResult();
    rows.resize(1);
    return Reply::data(replyRowsText(rel, {{rows.front().referencia, rows.front().document}}));
}

// Produces the report under the caller's process: the rows of the first
// named table (or the definition's own table) as text, kept for the download.
// The conditions of the request are the report service's to interpret and
// never reach a query here.
Reply issueReport(BackendService& service, Call& call)
{
    Json body;
    if (auto refused = readWriteBody(call, body))
        return *refused;
    const auto& rel = tableOf(service, "Relatorio");
    const auto& processo = tableOf(service, "Processo");
    auto& store = storeOf(service, call);
    const std::int64_t definicao = memberInt(body, "referencia_Ref");
    const std::int64_t proc = memberInt(body, "processo_Ref");
    const Json* v = findMember(body, "versao");
    const std::string versao = v && v->is_string() ? v->get<std::string>() : std::string();
    auto def = liveRow(store, rel, definicao);
    auto p = liveRow(store, processo, proc);
    const bool embutido = !def && isBuiltInReport(definicao);
    if ((!def && !embutido) || !p)
        return Reply::writeRefusal(404, "Relatório ou processo não encontrado");
    if (!plainName(versao))
        return Reply::writeRefusal(400, "Versão inválida");
    const std::string descricao = "Relatório " + std::to_string(definicao) + " " + versao;
    if (p->value("descricao", "") == descricao)
        return Reply::done(); // a retry of a request already accepted
    if (embutido) {
        // A budget or an order printed by number: one document, named by its own reference.
        const auto alvo = builtInReportTarget(definicao, body);
        if (!alvo)
            return Reply::writeRefusal(400, "Condição do relatório inválida");
        store.update(processo, proc, Json{{"descricao", descricao}, {"conteudo", ""}, {"percentual", 0}}.dump(),
                     service.now());
        const auto folder = reportFolder(service, call.principal.session.refCliente);
        const std::string nome = fileStem(definicao, versao) + ".pdf";
        const EntityRegistry& registry = service.registry();
        const BuiltInTarget documento = *alvo;
        auto step = [&registry, folder, nome, definicao, documento](CompanyStore& s, int i) {
            if (i != 1)
                return;
            auto pdf = builtInReportPdf(registry, s, definicao, documento);
            if (!pdf)
                throw std::runtime_error("documento " + std::to_string(documento.referencia) + " não encontrado");
            std::filesystem::create_directories(folder);
            writeFileAtomically(folder / nome, *pdf);
        };
        runProcess(service, call.principal.session.refCliente, proc, 2, step, "Relatório gerado");
        return Reply::done();
    }

    std::string tabela = def->value("sessao", "");
    const auto tabelas = listItems(body, "listaClassEmitirRelatorioTabela");
    if (!tabelas.empty())
        if (const Json* t = findMember(tabelas.front(), "tabela"); t && t->is_string() && !t->get<std::string>().empty())
            tabela = t->get<std::string>();
    const EntityDescriptor* fonte = service.registry().byResource(tabela);
    if (!fonte)
        return Reply::writeRefusal(400, "Tabela do relatório desconhecida");
    EntityQuery consulta;
    consulta.excludeDeleted = true;
    if (!tabelas.empty())
        if (auto recusa = reportConditions(*fonte, tabelas.front(), consulta))
            return *recusa;

    store.update(processo, proc, Json{{"descricao", descricao}, {"conteudo", ""}, {"percentual", 0}}.dump(),
                 service.now());
    const bool csv = body.value("csv", false);
    const auto folder = reportFolder(service, call.principal.session.refCliente);
    const std::string nome = fileStem(definicao, versao) + (csv ? ".csv" : ".pdf");
    const std::string titulo = def->value("descricao", "");
    auto step = [fonte, folder, nome, titulo, csv, consulta](CompanyStore& s, int i) {
        if (i != 1)
            return;
        const auto rows = s.query(*fonte, consulta);
        std::filesystem::create_directories(folder);
        writeFileAtomically(folder / nome, csv ? titulo + "\n" + tableText(*fonte, rows) : listingPdf(titulo, tableText(*fonte, rows, true)));
    };
    runProcess(service, call.principal.session.refCliente, proc, 2, step, "Relatório gerado");
    return Reply::done();
}

Reply reportFile(BackendService& service, Call& call)
{
    // The chooser names the file by the definition plus a kind's offset:
    // 9999000 custom CSV, 9000000 CSV, 999000 custom PDF.
    std::int64_t definicao = parseId(call.path.arg(1)).value_or(0);
    for (std::int64_t deslocamento : {9999000, 9000000, 999000})
        if (definicao > deslocamento) {
            definicao -= deslocamento;
            break;
        }
    const std::string versao = call.path.arg(3);
    if (!plainName(versao))
        return Reply::readRefusal(400, "Versão inválida");
    const auto folder = reportFolder(service, call.principal.session.refCliente);
    for (const char* ext : {".pdf", ".txt", ".csv"}) {
        const std::string nome = fileStem(definicao, versao) + ext;
        std::ifstream in(folder / nome, std::ios::binary);
        if (!in)
            continue;
        std::ostringstream ss;
        ss << in.rdbuf();
        nlohmann::ordered_json out;
        out["arquivo"] = base64::encode(ss.str());
        out["nomeArquivo"] = nome;
        return Reply::data(out.dump());
    }
    return Reply::readRefusal(404, "Relatório não encontrado");
}

} // namespace qv::backend::resources
