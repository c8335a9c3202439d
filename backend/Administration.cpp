#include "backend/Administration.h"
#include "backend/FilterSeeds.h"

#include "backend/Crypto.h"
#include "backend/DemoData.h"
#include "backend/JsonValues.h"
#include "backend/UserCredentials.h"
#include "platform/DocumentNumbers.h"
#include "platform/IniFile.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace qv::backend {

const std::vector<std::pair<std::string, std::string>>& defaultSettings()
{
    static const std::vector<std::pair<std::string, std::string>> keys = {
        {"FormaCampo", "0"},
        {"TipoBalanca", ""},
        {"CasasEtiqueta", "2"},
        {"TipoImpressaoPDV", "T"},
        {"TipoImpressaoDesktop", ""},
        {"TipoImpressaoOrcamento", ""},
        {"PrioridadeCodigoProduto", ""},
        {"NaoPreencherDataSaida", "N"},
        {"PermitirEmpresaSemRestricao", "N"},
        {"PermitirEmpresaDuplicada", "N"},
        {"LiberarCasasValorUnitario", "N"},
        {"PermitirProdutoSemDadosFiscais", "N"},
        {"BloquearVendaEstoqueNegativo", "N"},
        {"NaoPreencherFormaPagamentoOBS", "N"},
        {"EnviarEmailNFCe", "N"},
        {"PlanoFidelidade", "N"},
        {"PlanoFidelidadeValor", "0"},
        {"OrigemIntegracaoBaseProduto", ""},
        {"OrigemIntegracaoBaseEmpresa", ""},
        {"TipoMercadoriaPadraoNF", ""},
        {"ExibirPrecoSugerido", "N"},
    };
    return keys;
}

Result<bool> companyEnvironment(std::string_view option)
{
    std::string v = text::asciiLower(text::trim(option));
    if (v.empty() || v == "teste")
        return true;
    if (v == "producao" || v == "produção")
        return false;
    return Error{1, "--ambiente: informe teste ou producao"};
}

Result<CreatedCompany> createCompany(BackendService& service, const NewCompany& request)
{
    std::string login = text::trim(request.adminLogin);
    if (login.empty() || !text::contains(login, "@"))
        return Error{1, "O login do primeiro usuário deve ser um e-mail"};
    if (request.adminPassword.size() < 6)
        return Error{1, "A senha do primeiro usuário deve ter ao menos 6 caracteres"};
    std::string document = text::digitsOnly(request.company.cnpjCpf);
    if (document.size() != 11 && document.size() != 14)
        return Error{1, "Informe o CNPJ ou CPF da empresa (11 ou 14 dígitos)"};
    if (document.size() == 14 ? !documents::isValidCnpj(document) : !documents::isValidCpf(document))
        return Error{1, std::string(document.size() == 14 ? "CNPJ" : "CPF") + " inválido: confira os dígitos"};
    auto& dir = service.directory();
    // A login of another company becomes this company's first user too, with
    // the password it has: whoever creates the company must know it.
    const bool existing = !dir.accesses(login).empty();
    if (existing) {
        auto hash = dir.passwordHash(login);
        if (!hash || !passwordMatches(request.adminPassword, *hash))
            return Error{1, "Este login já pertence a outra empresa e a senha não confere: informe a senha "
                            "dele para dar-lhe acesso também à nova empresa"};
    }

    Company company = request.company;
    company.cnpjCpf = text::digitsOnly(company.cnpjCpf);
    CreatedCompany created;
    created.refCliente = dir.createCompany(company);
    auto& store = service.stores().open(created.refCliente);
    DateTime now = service.now();

    const EntityDescriptor* config = service.registry().byTable("config");
    const EntityDescriptor* usuario = service.registry().byTable("usuario");
    if (!config || !usuario)
        return Error{1, "Tabelas de configuração e usuários ausentes"};
    for (const auto& [key, value] : defaultSettings()) {
        Json doc = {{"descricao", key}, {"conteudo", value}, {"ultimaAlteracao", isoDateTime(now)}};
        store.insert(*config, doc.dump(), 0, {}, now);
    }
    Json user = {{"dataCadastro", isoDateTime(now)}, {"status", "Ativo"},
                 {"nome", request.adminName},        {"sobrenome", ""},
                 {"senha", clientPasswordDigest(request.adminPassword)},
                 {"administrador", true},            {"login", login},
                 {"master", true},                   {"operador_NFCe", "Master"},
                 {"ultimaAlteracao", isoDateTime(now)}};
    created.usuarioRef = store.insert(*usuario, documentFrom(*usuario, user).dump(), 0, {}, now).referencia;
    seedCompany(service, store);
    dir.grantAccess(login, created.refCliente, created.usuarioRef);
    if (!existing)
        dir.setPasswordHash(login,
                            credentialFromPassword(request.adminPassword, service.settings().passwordIterations));
    return created;
}

DemoStart ensureDemo(BackendService& service)
{
    auto file = service.settings().dataFolder / "demo.ini";
    IniFile ini = IniFile::load(file);
    if (service.directory().companies().empty()) {
        NewCompany req;
        req.company = {0, kDemoCnpj, "Empresa Demonstração", "(11)3333-0000", "01001-000", "Praça da Sé",
                       "100", "Sé", "São Paulo", "SP", true};
        req.adminLogin = "demo@quorvel.com.br";
        req.adminPassword = crypto::randomHex(6);
        auto created = createCompany(service, req);
        if (!created)
            throw std::runtime_error(created.error().message);
        seedDemoData(service, service.stores().open(created->refCliente));
        ini.writeString("DEMO", "Login", req.adminLogin);
        ini.writeString("DEMO", "Senha", req.adminPassword);
        ini.save(file, true);
    }
    const std::string login = ini.readString("DEMO", "Login");
    // A folder whose first company was made with criar-empresa gets no demo.
    if (login.empty())
        return {false,
                "Sem empresa de demonstração: esta pasta de dados já tem empresas; entre com o login de uma delas."};
    for (const auto& company : service.directory().companies())
        if (company.cnpjCpf == kDemoCnpj) {
            seedDemoCustomerTypes(service, service.stores().open(company.refCliente));
            seedDemoIntegrations(service, service.stores().open(company.refCliente));
        }
    return {true, "Login de demonstração: " + login + "  senha: " + ini.readString("DEMO", "Senha")};
}

} // namespace qv::backend
