// quorvel-backend: the stand-in back end.
//   quorvel-backend [--dados DIR] [--demo] [--teste] [--porta-base N]
//   quorvel-backend criar-empresa [--dados DIR] --cnpj N --nome TEXTO --login EMAIL [--ambiente teste|producao]
// The first user's password comes from QUORVEL_SENHA_INICIAL or is asked for.
#include "backend/Administration.h"
#include "backend/BackendService.h"
#include "backend/DemoPontoVenda.h"
#include "backend/FiscalService.h"
#include "backend/FilterSeeds.h"
#include "backend/FiscalSeeds.h"
#include "backend/HttpServer.h"
#include "backend/RequestLog.h"
#include "backend/SqliteDirectory.h"
#include "backend/TlsMaterial.h"

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>

#include <pthread.h>
#include <termios.h>
#include <unistd.h>

using namespace qv;
using namespace qv::backend;

namespace {

struct Options {
    std::string command;
    std::map<std::string, std::string> values;
    bool demo = false;
    bool test = false;
};

const char* const kUsage =
    "Uso:\n"
    "  quorvel-backend [--dados PASTA] [--demo] [--teste] [--porta-base N]\n"
    "  quorvel-backend criar-empresa [--dados PASTA] --cnpj N --nome TEXTO --login EMAIL [--cidade T] [--uf UF]\n"
    "                               [--ambiente teste|producao]\n"
    "  quorvel-backend importar-tabela [--dados PASTA] --tabela Ncm|Cest|NaturezaReceita --arquivo ARQ\n"
    "                               [--empresa N]\n"
    "\n"
    "  --dados PASTA    pasta dos dados (padrão ~/.quorvel-backend ou $QUORVEL_BACKEND_DADOS)\n"
    "  --demo           cria a empresa de demonstração na primeira vez e mostra seu login\n"
    "  --teste          habilita ControleTeste e o registro das requisições na saída de erro\n"
    "  --porta-base N   portas N a N+3 para Adm, Rel, Int e Cnf (0: portas livres)\n"
    "  --ambiente A     teste (padrão: os programas chamam de servidor de teste este serviço na\n"
    "                   própria máquina ou na rede local) ou producao (servidor com endereço público)\n"
    "A senha do primeiro usuário vem de QUORVEL_SENHA_INICIAL ou é pedida no terminal.\n"
    "Um login que já existe em outra empresa passa a ter acesso também à nova, com a senha\n"
    "que já tem (informe-a).\n"
    "importar-tabela carrega numa empresa (ou em todas) a tabela oficial baixada: NCM do arquivo\n"
    "JSON do Siscomex ou linhas \"codigo;descricao\"; CEST em linhas \"cest;ncm;descricao\";\n"
    "natureza da receita em linhas \"codigo;cst;descricao\".\n"
    "Ajustes em PASTA/servidor.ini, seção SERVIDOR.\n";

Options parseArgs(int argc, char** argv)
{
    static const char* const withValue[] = {"dados", "porta-base", "cnpj",   "nome",    "login",  "cidade",
                                            "uf",    "ambiente",   "tabela", "arquivo", "empresa"};
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h")
            o.command = "ajuda";
        else if (a == "--demo")
            o.demo = true;
        else if (a == "--teste")
            o.test = true;
        else if (a.rfind("--", 0) == 0 &&
                 std::find(std::begin(withValue), std::end(withValue), a.substr(2)) != std::end(withValue)) {
            if (i + 1 >= argc || std::string_view(argv[i + 1]).rfind("--", 0) == 0)
                throw std::runtime_error("a opção " + a + " precisa de um valor");
            o.values[a.substr(2)] = argv[++i];
        }
        else if (o.command.empty() && a.rfind("--", 0) != 0)
            o.command = a;
        else
            throw std::runtime_error("argumento desconhecido: " + a + " (veja --help)");
    }
    return o;
}

std::filesystem::path dataFolder(const Options& o)
{
    if (auto it = o.values.find("dados"); it != o.values.end())
        return it->second;
    if (const char* env = std::getenv("QUORVEL_BACKEND_DADOS"); env && *env)
        return env;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home ? home : ".") / ".quorvel-backend";
}

std::string askPassword()
{
    if (const char* env = std::getenv("QUORVEL_SENHA_INICIAL"); env && *env)
        return env;
    std::cerr << "Senha do primeiro usuário: " << std::flush;
    termios old{};
    bool tty = tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty) {
        termios silent = old;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    std::string line;
    std::getline(std::cin, line);
    if (tty)
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
    std::cerr << "\n";
    return line;
}

std::unique_ptr<BackendService> openService(const Options& o, const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    auto settings = ServerSettings::load(folder);
    if (!settings)
        throw std::runtime_error(settings.error().message);
    settings->testMode = o.test;
    if (auto it = o.values.find("porta-base"); it != o.values.end()) {
        int base = -1;
        auto r = std::from_chars(it->second.data(), it->second.data() + it->second.size(), base);
        if (r.ec != std::errc() || r.ptr != it->second.data() + it->second.size() || base < 0 || base > 65532)
            throw std::runtime_error("--porta-base: informe um número de 0 a 65532");
        for (int i = 0; i < 4; ++i)
            settings->ports[static_cast<std::size_t>(i)] = base == 0 ? 0 : base + i;
    }
    auto directory = std::make_shared<SqliteDirectory>(settings->directoryFile());
    return std::make_unique<BackendService>(*settings, builtinEntities(), directory);
}

int createCompanyCommand(const Options& o)
{
    auto service = openService(o, dataFolder(o));
    auto get = [&](const char* k) {
        auto it = o.values.find(k);
        return it == o.values.end() ? std::string() : it->second;
    };
    NewCompany req;
    req.company.cnpjCpf = get("cnpj");
    req.company.nome = get("nome");
    req.company.cidade = get("cidade");
    req.company.uf = get("uf");
    req.adminLogin = get("login");
    if (req.company.nome.empty() || req.adminLogin.empty()) {
        std::cerr << "Uso: quorvel-backend criar-empresa --cnpj N --nome TEXTO --login EMAIL [--dados DIR] "
                     "[--ambiente teste|producao]\n";
        return 2;
    }
    auto environment = companyEnvironment(get("ambiente"));
    if (!environment) {
        std::cerr << environment.error().message << "\n";
        return 2;
    }
    req.company.ambienteTeste = *environment;
    req.adminPassword = askPassword();
    auto created = createCompany(*service, req);
    if (!created) {
        std::cerr << created.error().message << "\n";
        return 1;
    }
    std::cout << "Empresa " << created->refCliente << " criada (ambiente "
              << (req.company.ambienteTeste ? "de teste" : "de produção") << "); primeiro usuário " << req.adminLogin
              << "\n";
    return 0;
}

int importTableCommand(const Options& o)
{
    auto service = openService(o, dataFolder(o));
    auto get = [&](const char* k) {
        auto it = o.values.find(k);
        return it == o.values.end() ? std::string() : it->second;
    };
    if (get("tabela").empty() || get("arquivo").empty()) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string empresa = get("empresa");
    int empresas = 0;
    for (const auto& company : service->directory().companies()) {
        if (!empresa.empty() && std::to_string(company.refCliente) != empresa)
            continue;
        auto r = importReferenceTable(*service, service->stores().open(company.refCliente), get("tabela"),
                                      get("arquivo"));
        if (!r) {
            std::cerr << r.error().message << "\n";
            return r.error().code == 2 ? 2 : 1;
        }
        std::cout << "Empresa " << company.refCliente << ": " << *r << " linhas de " << get("tabela") << "\n";
        ++empresas;
    }
    if (empresas == 0) {
        std::cerr << "Nenhuma empresa encontrada\n";
        return 1;
    }
    return 0;
}

// The demo company and what the point of sale needs for it, with a test
// certificate whose CA a SEFAZ stand-in is told to trust.
void announceDemo(BackendService& service)
{
    const DemoStart demo = ensureDemo(service);
    std::cout << demo.message << "\n";
    if (!demo.exists)
        return;
    const auto caCertificados = service.settings().dataFolder / "demo" / "ca-certificados.pem";
    for (const auto& company : service.directory().companies())
        if (company.cnpjCpf == kDemoCnpj) {
            auto& store = service.stores().open(company.refCliente);
            seedPointOfSaleDemo(service, store, company, caCertificados);
            seedNFeDemo(service, store);
        }
    std::cout << "CA do certificado de teste da empresa: " << caCertificados.string() << "\n";
}

int serve(const Options& o)
{
    auto folder = dataFolder(o);
    auto service = openService(o, folder);
    auto tls = ensureTlsMaterial(service->settings().tlsFolder(), service->settings().certificateNames);
    if (o.demo)
        announceDemo(*service);
    // Companies made by an older version get the screens and search fields
    // they lack.
    for (const auto& company : service->directory().companies())
        seedCompany(*service, service->stores().open(company.refCliente));
    RequestLog log(service->settings().logFolder() / "requisicoes.log", o.test);

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    HttpServer server(*service, tls, log);
    if (auto started = server.start(); !started) {
        std::cerr << started.error().message << "\n";
        return 1;
    }
    for (auto kind : kServiceKinds)
        std::cout << serviceKindName(kind) << ": " << server.baseAddress(kind) << "\n";
    std::cout << "Certificado da CA local: " << tls.caCertificate.string() << "\n"
              << "Dados: " << folder.string() << "\n"
              << "Ctrl+C encerra." << std::endl;

    int sig = 0;
    sigwait(&signals, &sig);
    std::cout << "Encerrando..." << std::endl;
    server.stop();
    service->stop();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        Options o = parseArgs(argc, argv);
        if (o.command == "ajuda") {
            std::cout << kUsage;
            return 0;
        }
        if (o.command == "criar-empresa")
            return createCompanyCommand(o);
        if (o.command == "importar-tabela")
            return importTableCommand(o);
        if (!o.command.empty()) {
            std::cerr << "comando desconhecido: " << o.command << "\n" << kUsage;
            return 2;
        }
        return serve(o);
    } catch (const std::exception& e) {
        std::cerr << "quorvel-backend: " << e.what() << "\n";
        return 1;
    }
}
