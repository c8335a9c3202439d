#include "backend/Crypto.h"
#include "platform/Base64.h"
#include "backend/EntityActions.h"
#include "backend/Resources.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace qv::backend::resources {
namespace {

// A name from a path becomes a file name only as a plain base name.
bool isSafeFileName(const std::string& name)
{
    if (name.empty() || name.size() > 200 || name[0] == '.')
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == '/' || c == '\\' || c == ':')
            return false;
    return true;
}

std::optional<std::string> readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

Reply systemVersion(BackendService& service, Call& call)
{
    static constexpr std::string_view prereq = "Lm@Info!Prerequisito$";
    std::string what = call.path.arg(0);
    nlohmann::ordered_json row;
    if (text::startsWith(what, prereq)) {
        if (call.principal.kind == Principal::Kind::Session)
            if (auto r = checkCompanyRef(call, what.substr(prereq.size())))
                return *r;
        row["prerequisito"] = service.settings().prerequisito;
    } else {
        row["versao"] = service.settings().versaoSistema;
    }
    return Reply::data(nlohmann::ordered_json::array({row}).dump());
}

// AtualizaArquivo/<name>/<ref>/<company>/<MD5 of the local copy or version>:
// the company's own copy first, then the common one; a matching digest
// answers an empty file, meaning the local copy is current.
Reply supportFile(BackendService& service, Call& call)
{
    std::string name = call.path.arg(0);
    if (!isSafeFileName(name))
        return Reply::readRefusal(400, "Nome de arquivo inválido");
    if (auto r = checkCompanyRef(call, call.path.arg(2)))
        return *r;
    // A produced report is fetched by its definition and version.
    if (name == "RELATORIO" && parseId(call.path.arg(1)).value_or(0) > 0)
        return reportFile(service, call);
    if (auto ref = parseId(call.path.arg(1)).value_or(0); ref > 0)
        if (auto r = taxFile(service, call, name, ref))
            return *r;
    auto folder = service.settings().supportFolder();
    std::optional<std::string> content =
        readFile(folder / std::to_string(call.principal.session.refCliente) / name);
    if (!content)
        content = readFile(folder / name);
    if (!content)
        return Reply::readRefusal(404, "Arquivo não encontrado");
    nlohmann::ordered_json out;
    if (text::iequals(call.path.arg(3), crypto::md5UpperHex(*content))) {
        out["arquivo"] = "";
        out["nomeArquivo"] = "";
    } else {
        out["arquivo"] = base64::encode(*content);
        out["nomeArquivo"] = name;
    }
    return Reply::data(out.dump());
}

// Recorded for the administrator; the answer is the same whether or not the
// address has an account, so it cannot be used to find accounts.
Reply resetPassword(BackendService& service, Call& call)
{
    std::string email = text::trim(call.path.arg(0));
    if (email.empty() || !text::contains(email, "@"))
        return Reply::writeRefusal(500, "Informe um e-mail válido");
    if (service.directory().passwordHash(email))
        service.directory().recordPasswordReset(email, service.now());
    return Reply::done();
}

Reply testControl(BackendService& service, Call& call)
{
    auto body = nlohmann::json::parse(call.request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return Reply::writeRefusal(400, "Corpo da requisição inválido");
    auto modeIt = body.find("modo");
    std::string mode = modeIt != body.end() && modeIt->is_string() ? modeIt->get<std::string>() : std::string();
    if (mode == "limpar") {
        service.faults().clear();
        return Reply::done();
    }
    auto m = FaultInjector::modeFromName(mode);
    if (!m)
        return Reply::writeRefusal(400, "Modo desconhecido");
    auto number = [&](const char* name, int fallback) -> std::optional<int> {
        auto it = body.find(name);
        if (it == body.end())
            return fallback;
        if (!it->is_number_integer() || *it < -1'000'000'000 || *it > 1'000'000'000)
            return std::nullopt;
        return it->get<int>();
    };
    auto text = [&](const char* name) {
        auto it = body.find(name);
        return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    auto times = number("vezes", 1);
    auto delay = number("atrasoMs", 0);
    auto skip = number("depois", 0);
    if (!times || !delay || !skip)
        return Reply::writeRefusal(400, "vezes, atrasoMs e depois devem ser números inteiros");
    FaultInjector::Fault f;
    f.mode = *m;
    f.times = std::max(1, *times);
    f.delayMs = std::clamp(*delay, 0, 120'000);
    f.skip = std::max(0, *skip);
    f.resourcePrefix = text("recurso");
    f.service = text("servico");
    f.method = text("metodo");
    service.faults().arm(std::move(f));
    return Reply::done();
}

} // namespace qv::backend::resources
