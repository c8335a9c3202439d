#include "tests/exchange/CompraTeste.h"

#include "platform/Base64.h"

#include <utility>
#include <vector>

namespace qv::test {

using Json = nlohmann::json;

void CompraTeste::SetUp() {
    ServidorTeste::SetUp();
    regra = inserir("Tributacao", {{"descricao", "Revenda"},
                                   {"status", "Ativo"},
                                   {"cst_Icms", "60"},
                                   {"icms", 0},
                                   {"icms_St", 0},
                                   {"cst_Pis_Ent", "50"},
                                   {"pis_Ent", 1.65},
                                   {"cst_Cofins_Ent", "50"},
                                   {"cofins_Ent", 7.6}});
    const std::vector<std::pair<std::string, std::string>> cfops = {
        {"1.102-1", "Compra para comercialização"},
        {"1.403-1", "Compra para comercialização em operação com mercadoria sujeita ao regime de substituição "
                    "tributária"},
        {"1.101-1", "Compra para industrialização"},
        {"2.102-1", "Compra para comercialização"},
        {"5.102-1", "Venda de mercadoria adquirida ou recebida de terceiros"}};
    for (const auto& [codigo, descricao] : cfops)
        inserir("Cfop", {{"codigo", codigo},
                         {"descricao", descricao},
                         {"status", "Ativo"},
                         {"tributacao_Ref", codigo == "1.403-1" ? regra : 0}});
    inserir("TipoDocumento", {{"descricao", "Boleto"}, {"status", "Ativo"}});
    inserir("PlanoContas", {{"descricao", "Compras de mercadorias"}, {"status", "Ativo"}});
}

int CompraTeste::inserir(const std::string& recurso, Json corpo) {
    corpo["referencia"] = 0;
    corpo["baseDadosCliente"] = ana.refCliente;
    corpo["referenciaLogin"] = ana.referenciaLogin;
    const std::string auth = "Basic " + base64::encode(ana.login + ":" + ana.token);
    backend::ServiceRequest req{backend::ServiceKind::Adm, "PUT", service->settings().basePath + recurso, auth,
                                corpo.dump()};
    const auto r = service->handle(req);
    EXPECT_EQ(r.status, 200) << recurso << " " << r.body;
    const Json j = Json::parse(r.body, nullptr, false);
    return j.is_object() ? j.value("referencia", j.value("Referencia", 0)) : 0;
}

} // namespace qv::test
