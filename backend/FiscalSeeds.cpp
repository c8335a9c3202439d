#include "backend/FiscalSeeds.h"

#include "backend/BackendService.h"
#include "backend/JsonValues.h"
#include "backend/Storage.h"
#include "platform/DataFolder.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <iterator>
#include <map>

namespace qv::backend {
namespace {

// The data lines of a shipped table: comments and the header line skipped,
// fields split by `separador`.
std::vector<std::vector<std::string>> linhas(const std::filesystem::path& arquivo, char separador) {
    std::vector<std::vector<std::string>> r;
    std::ifstream in(arquivo);
    std::string l;
    bool cabecalho = true;
    while (std::getline(in, l)) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        if (l.empty() || l.front() == '#')
            continue;
        if (cabecalho) {
            cabecalho = false;
            continue;
        }
        std::vector<std::string> campos;
        std::size_t ini = 0;
        for (;;) {
            const std::size_t fim = l.find(separador, ini);
            campos.push_back(l.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini));
            if (fim == std::string::npos)
                break;
            ini = fim + 1;
        }
        r.push_back(std::move(campos));
    }
    return r;
}

bool vazia(CompanyStore& store, const EntityDescriptor& e) {
    EntityQuery q;
    q.page = 1;
    q.pageSize = 1;
    return store.query(e, q).empty();
}

// Fills a reference table the first time only: the shop may have loaded a
// newer official file into it since.
int semear(BackendService& service, CompanyStore& store, const char* tabela, const char* arquivo, char separador,
           std::size_t minimo, const std::function<Json(const std::vector<std::string>&)>& linha) {
    const EntityDescriptor* e = service.registry().byTable(tabela);
    if (e == nullptr || !vazia(store, *e))
        return 0;
    const auto dados = linhas(dataFolder() / "tabelas" / arquivo, separador);
    const std::string agora = isoDateTime(service.now());
    int n = 0;
    store.transaction([&] {
        for (const auto& campos : dados) {
            if (campos.size() < minimo)
                continue;
            Json doc = linha(campos);
            doc["ultimaAlteracao"] = agora;
            store.insert(*e, documentFrom(*e, doc).dump(), 0, {}, service.now());
            ++n;
        }
    });
    return n;
}

// Lines of a "codigo;…" text the shop made from an official table: a header
// line or comments are skipped when their first field has no digit.
std::vector<std::vector<std::string>> linhasDoArquivo(const std::filesystem::path& arquivo) {
    std::vector<std::vector<std::string>> r;
    std::ifstream in(arquivo);
    std::string l;
    while (std::getline(in, l)) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        std::vector<std::string> campos;
        std::size_t ini = 0;
        for (;;) {
            const std::size_t fim = l.find(';', ini);
            campos.push_back(text::trim(l.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini)));
            if (fim == std::string::npos)
                break;
            ini = fim + 1;
        }
        if (!campos.empty() && !text::digitsOnly(campos[0]).empty())
            r.push_back(std::move(campos));
    }
    return r;
}

} // namespace

int seedFiscalTables(BackendService& service, CompanyStore& store) {
    int n = semear(service, store, "CstVerificacao", "cst_verificacao.csv", ';', 5, [](const auto& c) {
        return Json{{"campo", c[0]}, {"cst", c[1]}, {"isAliquota", c[2]}, {"isSubstituicao", c[3]},
                    {"isReducao", c[4]}};
    });
    n += semear(service, store, "Operacao", "operacoes_cfop.csv", '|', 5, [](const auto& c) {
        return Json{{"codigo", c[0]}, {"descricao", c[1]}, {"emitente", c[2]}, {"modelo", c[3]},
                    {"subs_Tributaria", c[4]}, {"exibir_Total_Impostos", "Sim"}};
    });
    n += semear(service, store, "Municipio", "QvIBGE.txt", ';', 3, [](const auto& c) {
        return Json{{"codigoMunicipio", c[0]}, {"uf", c[1]}, {"nomeMunicipio", c[2]}};
    });
    return n;
}

Result<int> importReferenceTable(BackendService& service, CompanyStore& store, std::string_view tabela,
                                 const std::filesystem::path& arquivo) {
    const EntityDescriptor* e = service.registry().byTable(tabela);
    const bool ncm = text::iequals(tabela, "Ncm"), cest = text::iequals(tabela, "Cest"),
               natureza = text::iequals(tabela, "NaturezaReceita");
    if (e == nullptr || !(ncm || cest || natureza))
        return Error{2, "--tabela: informe Ncm, Cest ou NaturezaReceita"};
    std::ifstream in(arquivo, std::ios::binary);
    if (!in)
        return Error{1, "Não foi possível ler o arquivo " + arquivo.string()};
    std::string conteudo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (conteudo.rfind("\xEF\xBB\xBF", 0) == 0)
        conteudo.erase(0, 3);

    std::vector<Json> docs;
    const std::string inicio = text::trim(conteudo.substr(0, 64));
    if (ncm && !inicio.empty() && inicio.front() == '{') {
        const Json j = Json::parse(conteudo, nullptr, false);
        const Json* lista = j.is_object() ? findMember(j, "Nomenclaturas") : nullptr;
        if (lista == nullptr || !lista->is_array())
            return Error{1, "O arquivo não traz a lista \"Nomenclaturas\" da tabela NCM"};
        for (const Json& n : *lista) {
            const Json* c = findMember(n, "Codigo");
            const Json* d = findMember(n, "Descricao");
            if (!c || !c->is_string())
                continue;
            const std::string codigo = text::digitsOnly(c->get<std::string>());
            if (codigo.size() == 8)
                docs.push_back({{"codigo", codigo}, {"descricao", d && d->is_string() ? d->get<std::string>() : ""}});
        }
    } else {
        for (const auto& c : linhasDoArquivo(arquivo)) {
            if (ncm && c.size() >= 2 && text::digitsOnly(c[0]).size() == 8)
                docs.push_back({{"codigo", text::digitsOnly(c[0])}, {"descricao", c[1]}});
            else if (cest && c.size() >= 3 && text::digitsOnly(c[0]).size() == 7)
                docs.push_back({{"codigo", text::digitsOnly(c[0])}, {"ncm", c[1]}, {"descricao", c[2]}});
            else if (natureza && c.size() >= 3)
                docs.push_back({{"codigo", c[0]}, {"cst", c[1]}, {"descricao", c[2]}});
        }
    }
    if (docs.empty())
        return Error{1, "Nenhuma linha da tabela foi reconhecida no arquivo " + arquivo.string()};

    const std::string agora = isoDateTime(service.now());
    int n = 0;
    store.transaction([&] {
        std::map<std::string, std::int64_t> existentes;
        EntityQuery q;
        q.excludeDeleted = true;
        for (const auto& r : store.query(*e, q)) {
            const Json d = Json::parse(r.document, nullptr, false);
            if (const Json* c = findMember(d, "codigo"); c && c->is_string())
                existentes[c->get<std::string>()] = r.referencia;
        }
        for (Json& d : docs) {
            d["ultimaAlteracao"] = agora;
            const std::string doc = documentFrom(*e, d).dump();
            if (auto it = existentes.find(d["codigo"].get<std::string>()); it != existentes.end())
                store.update(*e, it->second, doc, service.now());
            else
                store.insert(*e, doc, 0, {}, service.now());
            ++n;
        }
    });
    return n;
}

} // namespace qv::backend
