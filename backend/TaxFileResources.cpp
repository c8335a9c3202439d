// The tax-file jobs of the stand-in: Sintegra, SPED Fiscal and SPED
// Contribuições are produced as a server job whose Conteudo names the file,
// fetched afterwards through AtualizaArquivo with the job's reference. The
// files are minimal but well formed: the opening and closing registers with
// the company's data and the period, no movement registers.
#include "backend/EntityActions.h"
#include "backend/JsonValues.h"
#include "backend/Resources.h"
#include "platform/AtomicFile.h"
#include "platform/Base64.h"
#include "platform/DateTime.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>

namespace qv::backend::resources {
namespace {

std::filesystem::path taxFolder(BackendService& service, std::int64_t company)
{
    return service.settings().dataFolder / "arquivosfiscais" / std::to_string(company);
}

std::string member(const Json& d, std::string_view name)
{
    const Json* v = d.is_object() ? findMember(d, name) : nullptr;
    if (!v || v->is_null())
        return {};
    return v->is_string() ? v->get<std::string>() : v->dump();
}

Json ownCompany(BackendService& service, CompanyStore& store)
{
    const EntityDescriptor* e = service.registry().byTable("minhaempresa");
    if (!e)
        return Json::object();
    EntityQuery q;
    q.excludeDeleted = true;
    for (const auto& r : store.query(*e, q))
        return Json::parse(r.document, nullptr, false);
    return Json::object();
}

// yyyy-mm-dd (the "/" escape undone) to a date, or nothing.
std::optional<DateTime> periodDate(std::string v)
{
    v = text::replaceAll(v, "!@", "/");
    if (v.size() != 10 || v[4] != '-' || v[7] != '-')
        return std::nullopt;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
        if (v[i] < '0' || v[i] > '9')
            return std::nullopt;
    return DateTime::fromDate(std::stoi(v.substr(0, 4)), std::stoi(v.substr(5, 2)), std::stoi(v.substr(8, 2)));
}

std::string yyyymmdd(const DateTime& d) { return d.format("yyyymmdd"); }
std::string ddmmyyyy(const DateTime& d) { return d.format("ddmmyyyy"); }

std::string ascii(std::string s, std::size_t width)
{
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e || c == '|')
            c = ' ';
    s = text::asciiUpper(s);
    return text::padRight(s.substr(0, std::min(s.size(), width)), width);
}

std::string digits(std::string_view s, std::size_t width)
{
    std::string d = text::digitsOnly(s);
    if (d.size() > width)
        d = d.substr(d.size() - width);
    return text::padLeft(d, width, '0');
}

// The own company's CNPJ or CPF, stored masked or not.
std::string documento(const Json& company)
{
    std::string d = text::digitsOnly(member(company, "cnpjCpf"));
    return d.empty() ? text::digitsOnly(member(company, "cnpj")) : d;
}

// Registers 10, 11 and 90 of the magnetic-media layout, 126 characters each.
std::string sintegra(const Json& company, const DateTime& start, const DateTime& end, const std::string& operation,
                     const std::string& purpose)
{
    const std::string cnpj = digits(documento(company), 14);
    const std::string ie = ascii(text::digitsOnly(member(company, "inscEstadual")), 14);
    const std::string op = operation.empty() ? "3" : operation.substr(0, 1);
    const std::string fin = purpose.empty() ? "1" : purpose.substr(0, 1);
    std::string r10 = "10" + cnpj + ie + ascii(member(company, "razaoSocial"), 35) +
                      ascii(member(company, "cidade"), 30) + ascii(member(company, "uf"), 2) +
                      digits(member(company, "fax"), 10) + yyyymmdd(start) + yyyymmdd(end) + "3" + op + fin;
    std::string r11 = "11" + ascii(member(company, "logradouro"), 34) + digits(member(company, "numero"), 5) +
                      ascii(member(company, "complemento"), 22) + ascii(member(company, "bairro"), 15) +
                      digits(member(company, "cep"), 8) + ascii(member(company, "razaoSocial"), 28) +
                      digits(member(company, "telefone"), 12);
    // Totals: the 10 and 11 registers plus this one ("99"), one 90 register.
    std::string r90 = "90" + cnpj + ie + "99" + digits("3", 8);
    r90 += std::string(125 - r90.size(), ' ') + "1";
    return r10 + "\r\n" + r11 + "\r\n" + r90 + "\r\n";
}

// The opening, the empty block 0 close and block 9 with its register counts.
std::string sped(const Json& company, const DateTime& start, const DateTime& end, bool contribuicoes)
{
    std::vector<std::string> lines;
    const std::string doc = documento(company);
    const std::string cnpj = doc.size() == 14 ? doc : std::string();
    const std::string cpf = doc.size() == 11 ? doc : std::string();
    const std::string nome = text::trim(member(company, "razaoSocial"));
    const std::string uf = text::trim(member(company, "uf"));
    if (contribuicoes)
        lines.push_back("|0000|006|0|||" + ddmmyyyy(start) + "|" + ddmmyyyy(end) + "|" + nome + "|" + cnpj + "|" + uf +
                        "||||00|2|");
    else
        lines.push_back("|0000|017|0|" + ddmmyyyy(start) + "|" + ddmmyyyy(end) + "|" + nome + "|" + cnpj + "|" + cpf + "|" + uf +
                        "|" + text::digitsOnly(member(company, "inscEstadual")) + "||||A|1|");
    lines.push_back("|0001|1|");
    lines.push_back("|0990|3|");
    lines.push_back("|9001|0|");
    const std::vector<std::string> regs = {"0000", "0001", "0990", "9001", "9900", "9990", "9999"};
    for (const auto& r : regs)
        lines.push_back("|9900|" + r + "|" + (r == "9900" ? std::to_string(regs.size()) : "1") + "|");
    lines.push_back("|9990|" + std::to_string(regs.size() + 3) + "|");
    lines.push_back("|9999|" + std::to_string(lines.size() + 1) + "|");
    std::string out;
    for (const auto& l : lines)
        out += l + "\r\n";
    return out;
}

enum class Kind { Sintegra, SpedFiscal, SpedPisCofins };

Reply startTaxFile(BackendService& service, Call& call, Kind kind)
{
    const auto inicio = periodDate(call.path.filters.get("datai").value_or(""));
    const auto fim = periodDate(call.path.filters.get("dataf").value_or(""));
    const EntityDescriptor* processo = service.registry().byTable("Processo");
    if (!processo)
        return Reply::readRefusal(500, "Tabela de processos ausente");
    std::int64_t company = call.principal.session.refCliente;
    auto& store = service.stores().open(company);
    if (!inicio || !fim || fim->toDays() < inicio->toDays()) {
        Json row = {{"referencia", 0}, {"conteudo", "ERRO Período inválido"}};
        return Reply::data(Json::array({row}).dump());
    }
    const char* prefix = kind == Kind::Sintegra ? "SINTEGRA" : kind == Kind::SpedFiscal ? "SPEDFISCAL" : "SPEDPISCOFINS";
    const std::string nome = std::string(prefix) + "_" + yyyymmdd(*inicio).substr(0, 6) + ".txt";
    std::string conteudo;
    const Json empresa = ownCompany(service, store);
    if (kind == Kind::Sintegra)
        conteudo = sintegra(empresa, *inicio, *fim, call.path.filters.get("operacao").value_or(""),
                            call.path.filters.get("finalidade").value_or(""));
    else
        conteudo = sped(empresa, *inicio, *fim, kind == Kind::SpedPisCofins);

    Json doc = {{"descricao", std::string("Geração ") + prefix}, {"conteudo", ""}, {"percentual", 0}};
    auto ref = store.insert(*processo, doc.dump(), 0, retryOwner(call), service.now()).referencia;
    const auto pasta = taxFolder(service, company);
    std::filesystem::create_directories(pasta);
    writeFileAtomically(pasta / (std::to_string(ref) + "_" + nome), conteudo);
    runProcess(service, company, ref, 4, [](CompanyStore&, int) {}, nome);
    return Reply::data(Json::array({replyRow(*processo, ref, doc)}).dump());
}

} // namespace

Reply startSintegra(BackendService& service, Call& call) { return startTaxFile(service, call, Kind::Sintegra); }
Reply startSpedFiscal(BackendService& service, Call& call) { return startTaxFile(service, call, Kind::SpedFiscal); }
Reply startSpedPisCofins(BackendService& service, Call& call)
{
    return startTaxFile(service, call, Kind::SpedPisCofins);
}

std::optional<Reply> taxFile(BackendService& service, Call& call, const std::string& name, std::int64_t ref)
{
    for (const char* prefix : {"SINTEGRA_", "SPEDFISCAL_", "SPEDPISCOFINS_"})
        if (text::startsWith(name, prefix)) {
            std::ifstream in(taxFolder(service, call.principal.session.refCliente) / (std::to_string(ref) + "_" + name),
                             std::ios::binary);
            if (!in)
                return Reply::readRefusal(404, "Arquivo não encontrado");
            std::ostringstream ss;
            ss << in.rdbuf();
            nlohmann::ordered_json out;
            out["arquivo"] = base64::encode(ss.str());
            out["nomeArquivo"] = name;
            return Reply::data(out.dump());
        }
    return std::nullopt;
}

// ProdutoUnidade/<company>: the distinct units of the live products.
Reply productUnits(BackendService& service, Call& call)
{
    if (auto r = checkCompanyRef(call, call.path.arg(0)))
        return *r;
    auto& store = storeOf(service, call);
    std::set<std::string> vistos;
    Json rows = Json::array();
    for (const auto& row : liveRows(store, tableOf(service, "produto"))) {
        const std::string u = text::trim(member(Json::parse(row.document, nullptr, false), "unidade"));
        if (!u.empty() && vistos.insert(u).second)
            rows.push_back({{"unidade", u}});
    }
    return Reply::data(rows.dump());
}

} // namespace qv::backend::resources
