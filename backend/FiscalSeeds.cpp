#include "backend/FiscalSeeds.h"

#include "backend/BackendService.h"
#include "backend/JsonValues.h"
#include "backend/Storage.h"
#include "platform/DataFolder.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>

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

} // namespace qv::backend
