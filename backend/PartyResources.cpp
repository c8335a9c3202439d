#include "backend/EntityActions.h"
#include "backend/Resources.h"
#include "platform/DataFolder.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <mutex>

namespace qv::backend::resources {
namespace {

struct MunicipioIbge {
    std::int64_t codigo = 0;
    std::string uf, nome, chave; // chave: the name folded for the search
};

// Case and the accents of Portuguese folded away, so "sao paulo" finds "São Paulo".
std::string dobrar(std::string_view s)
{
    static const std::pair<const char*, const char*> kLetras[] = {
        {"á", "a"}, {"à", "a"}, {"â", "a"}, {"ã", "a"}, {"ä", "a"}, {"é", "e"}, {"ê", "e"}, {"è", "e"},
        {"í", "i"}, {"ì", "i"}, {"î", "i"}, {"ó", "o"}, {"ô", "o"}, {"õ", "o"}, {"ò", "o"}, {"ö", "o"},
        {"ú", "u"}, {"ù", "u"}, {"û", "u"}, {"ü", "u"}, {"ç", "c"}, {"ñ", "n"}};
    std::string r = text::lower(text::trim(s));
    for (const auto& [de, para] : kLetras)
        r = text::replaceAll(r, de, para);
    return r;
}

// The IBGE table the programs ship, read once.
const std::vector<MunicipioIbge>& municipios()
{
    static std::once_flag once;
    static std::vector<MunicipioIbge> lista;
    std::call_once(once, [] {
        std::ifstream in(dataFolder() / "tabelas" / "QvIBGE.txt");
        std::string linha;
        while (std::getline(in, linha)) {
            if (!linha.empty() && linha.back() == '\r')
                linha.pop_back();
            if (linha.empty() || linha.front() == '#')
                continue;
            auto partes = text::split(linha, ";");
            auto codigo = partes.size() == 3 ? parseId(partes[0]) : std::nullopt;
            if (!codigo)
                continue; // the header line
            lista.push_back({*codigo, partes[1], partes[2], dobrar(partes[2])});
        }
        std::sort(lista.begin(), lista.end(), [](const MunicipioIbge& a, const MunicipioIbge& b) {
            return a.chave != b.chave ? a.chave < b.chave : a.uf < b.uf;
        });
    });
    return lista;
}

} // namespace

std::optional<std::int64_t> codigoMunicipioIbge(std::string_view cidade, std::string_view uf)
{
    const std::string chave = dobrar(cidade), estado = text::asciiUpper(text::trim(uf));
    if (chave.empty() || estado.size() != 2)
        return std::nullopt;
    for (const auto& m : municipios())
        if (m.chave == chave && m.uf == estado)
            return m.codigo;
    return std::nullopt;
}

void completarMunicipio(const EntityDescriptor& entity, Json& doc)
{
    const auto* cod = entity.field("Cod_Munic");
    const auto* cidade = entity.field("Cidade");
    const auto* estado = entity.field("Estado");
    if (!cod || !cidade || !estado || !doc.is_object())
        return;
    const auto texto = [&](const FieldDescriptor* f) {
        auto it = doc.find(f->name);
        return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    const std::string atual = text::trim(texto(cod));
    std::optional<std::int64_t> c = atual.empty() || atual == "0" ? codigoMunicipioIbge(texto(cidade), texto(estado))
                                                                   : parseId(atual);
    if (!c || *c < 1000000)
        return;
    doc[cod->name] = std::to_string(*c);
    // The state's code is the first two digits of the city's.
    if (const auto* uf = entity.field("Cod_Uf"); uf && text::trim(texto(uf)).empty())
        doc[uf->name] = std::to_string(*c / 100000);
}

// Municipio/<filters>: the IBGE municipality list, read-only; "id" is the
// IBGE code, "nomeMunicipio" finds the text anywhere in the name, "uf" keeps
// one state; paged like any list.
Reply municipalities(BackendService& service, Call& call)
{
    if (call.request.method != "GET")
        return Reply::refusal(call.request.method, 405, "A lista de municípios não é alterada");
    const auto& f = call.path.filters;
    std::optional<std::int64_t> id;
    if (auto v = f.get("id"); v && !text::trim(*v).empty()) {
        id = parseId(text::trim(*v));
        if (!id)
            return Reply::readRefusal(400, "Identificador inválido");
    }
    std::string nome, uf;
    for (const char* n : {"nomemunicipio", "nome", "descricao"})
        if (auto v = f.get(n))
            nome = dobrar(*v);
    if (auto v = f.get("uf"))
        uf = text::asciiUpper(text::trim(*v));
    if (auto v = f.get("codigomunicipio"); v && !text::trim(*v).empty()) {
        id = parseId(text::trim(*v));
        if (!id)
            return Reply::emptyResult();
    }
    std::vector<const MunicipioIbge*> achados;
    for (const auto& m : municipios())
        if ((!id || m.codigo == *id) && (uf.empty() || m.uf == uf) &&
            (nome.empty() || m.chave.find(nome) != std::string::npos))
            achados.push_back(&m);
    // An exact name comes before the names that only contain it.
    std::stable_partition(achados.begin(), achados.end(),
                          [&](const MunicipioIbge* m) { return !nome.empty() && m->chave == nome; });
    std::size_t inicio = 0, fim = achados.size();
    auto page = f.get("paginacaopaginaatual");
    auto size = f.get("paginacaonumeroregistros");
    if (page || size) {
        auto p = parseId(page.value_or("")), n = parseId(size.value_or(""));
        if (!p || !n || *p < 1 || *n < 1)
            return Reply::readRefusal(400, "Paginação inválida");
        const auto tamanho = static_cast<std::size_t>(std::min<std::int64_t>(*n, service.settings().maxPageSize));
        inicio = std::min(achados.size(), static_cast<std::size_t>(*p - 1) * tamanho);
        fim = std::min(achados.size(), inicio + tamanho);
    }
    if (inicio >= fim)
        return Reply::emptyResult();
    const auto& entity = tableOf(service, "Municipio");
    std::vector<std::pair<std::int64_t, std::string>> docs;
    for (std::size_t i = inicio; i < fim; ++i) {
        const auto* m = achados[i];
        Json d = {{"uf", m->uf}, {"codigoMunicipio", std::to_string(m->codigo)}, {"nomeMunicipio", m->nome},
                  {"logradouro", ""}, {"bairro", ""}, {"cep", ""}};
        docs.emplace_back(m->codigo, d.dump());
    }
    return Reply::data(replyRowsText(entity, docs));
}

} // namespace qv::backend::resources
