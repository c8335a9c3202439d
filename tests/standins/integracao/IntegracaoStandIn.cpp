#include "tests/standins/integracao/IntegracaoStandIn.h"

#include "backend/TlsMaterial.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <stdexcept>
#include <thread>

namespace qv::test {
namespace {

using Json = nlohmann::json;

struct Fase {
    std::string funcao, descricao, tiposEntrega, situacao;
    std::vector<std::pair<std::string, std::string>> opcoes; // funcao, descricao
};

struct Evento {
    std::string tipo, descricao;
    bool entregue = false;
};

struct Pedido {
    PedidoPlataforma dados;
    std::string situacao = "Novo";
    std::string fase;
    bool cancelavel = true;
    std::string motivo;   // "codigo|razao" of the shop's request
    std::string resposta; // the shop's answer to the customer's request
    std::vector<Evento> eventos;
};

struct Plataforma {
    std::string nomeLoja;
    bool aberta = true;
    std::string reconexao;
    std::vector<std::string> reabertura;
    std::vector<Fase> fases;
    std::map<std::string, std::string> tokens; // token -> login
    std::vector<std::string> ordem;           // order ids in arrival order
    std::map<std::string, Pedido> pedidos;
    std::vector<Json> produtos;
    int consultasPedidos = 0, consultasLoja = 0, proximo = 1000;
};

std::vector<Fase> fasesIfood() {
    return {{"CONFIRMED", "Confirmar", "DELIVERY;TAKEOUT;INDOOR", "Confirmado", {}},
            {"START_PREPARATION", "Preparando", "DELIVERY;TAKEOUT;INDOOR", "Preparando", {}},
            {"READY_TO_PICKUP", "Pronto para Retirada", "TAKEOUT;INDOOR", "Pronto", {}},
            {"DISPATCH", "Despachar", "DELIVERY", "Entregando", {}},
            {"CONCLUDED", "Concluir", "TAKEOUT;INDOOR", "Entregue", {}}};
}

std::vector<Fase> fasesTray() {
    return {{"APROVAR", "Aprovar", "ENVIO;RETIRADA", "Confirmado", {}},
            {"SelecionarOpcaoEnvio", "Enviar", "ENVIO", "Entregando",
             {{"ENVIO_CORREIOS", "Correios"}, {"ENVIO_TRANSPORTADORA", "Transportadora"}}},
            {"CONCLUIR", "Concluir", "ENVIO;RETIRADA", "Entregue", {}}};
}

Json pedidoJson(const Pedido& p) {
    const auto& d = p.dados;
    Json itens = Json::array(), pagamentos = Json::array(), eventos = Json::array();
    for (const auto& i : d.itens)
        itens.push_back({{"produto", i.produto}, {"descricao", i.descricao}, {"quantidade", i.quantidade},
                         {"unitario", i.unitario}, {"obs", i.obs}});
    for (const auto& g : d.pagamentos)
        pagamentos.push_back({{"metodo", g.metodo}, {"valor", g.valor}, {"trocoPara", g.trocoPara}});
    for (const auto& e : p.eventos)
        if (!e.entregue)
            eventos.push_back({{"tipo", e.tipo}, {"descricao", e.descricao}});
    return {{"id", d.id},          {"cliente", d.cliente},     {"documento", d.documento},
            {"telefone", d.telefone}, {"logradouro", d.logradouro}, {"numero", d.numero},
            {"bairro", d.bairro},  {"cidade", d.cidade},       {"estado", d.estado},
            {"cep", d.cep},        {"tipoEntrega", d.tipoEntrega}, {"obs", d.obs},
            {"frete", d.frete},    {"despesa", d.despesa},     {"situacao", p.situacao},
            {"itens", itens},      {"pagamentos", pagamentos}, {"eventos", eventos}};
}

PedidoPlataforma pedidoDe(const Json& j) {
    PedidoPlataforma p;
    auto txt = [&](const char* k) { return j.contains(k) && j[k].is_string() ? j[k].get<std::string>() : std::string(); };
    auto num = [](const Json& o, const char* k) { return o.contains(k) && o[k].is_number() ? o[k].get<double>() : 0.0; };
    p.id = txt("id");
    p.cliente = txt("cliente");
    p.documento = txt("documento");
    p.telefone = txt("telefone");
    p.logradouro = txt("logradouro");
    p.numero = txt("numero");
    p.bairro = txt("bairro");
    p.cidade = txt("cidade");
    p.estado = txt("estado");
    p.cep = txt("cep");
    if (auto t = txt("tipoEntrega"); !t.empty())
        p.tipoEntrega = t;
    p.obs = txt("obs");
    p.frete = num(j, "frete");
    p.despesa = num(j, "despesa");
    if (j.contains("itens") && j["itens"].is_array())
        for (const auto& i : j["itens"])
            p.itens.push_back({i.value("produto", ""), i.value("descricao", ""), num(i, "quantidade"),
                               num(i, "unitario"), i.value("obs", "")});
    if (j.contains("pagamentos") && j["pagamentos"].is_array())
        for (const auto& g : j["pagamentos"])
            p.pagamentos.push_back({g.value("metodo", ""), num(g, "valor"), num(g, "trocoPara")});
    return p;
}

void responderJson(httplib::Response& res, const Json& j, int status = 200) {
    res.status = status;
    res.set_content(j.dump(), "application/json; charset=utf-8");
}

} // namespace

struct IntegracaoStandIn::Impl {
    backend::TlsFiles tls;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread listener;
    int porta = 0;
    mutable std::mutex m;
    std::map<std::string, Plataforma> plataformas;
    std::mt19937_64 sorteio{std::random_device{}()};

    Plataforma* plataforma(const std::string& nome) {
        auto it = plataformas.find(nome);
        return it == plataformas.end() ? nullptr : &it->second;
    }
    const Plataforma& plataformaOuErro(const std::string& nome) const {
        auto it = plataformas.find(nome);
        if (it == plataformas.end())
            throw std::invalid_argument("plataforma desconhecida: " + nome);
        return it->second;
    }

    // The platform of the request when its token is one it issued.
    Plataforma* autorizado(const httplib::Request& req, httplib::Response& res) {
        Plataforma* p = plataforma(req.matches[1]);
        if (!p) {
            responderJson(res, {{"erro", "plataforma desconhecida"}}, 404);
            return nullptr;
        }
        const std::string a = req.get_header_value("Authorization");
        if (a.rfind("Bearer ", 0) != 0 || !p->tokens.count(a.substr(7))) {
            responderJson(res, {{"erro", "token inválido"}}, 401);
            return nullptr;
        }
        return p;
    }

    Pedido* pedido(Plataforma& p, const std::string& id, httplib::Response& res) {
        auto it = p.pedidos.find(id);
        if (it == p.pedidos.end()) {
            responderJson(res, {{"erro", "pedido desconhecido"}}, 404);
            return nullptr;
        }
        return &it->second;
    }

    std::string incluir(Plataforma& p, PedidoPlataforma dados) {
        if (dados.id.empty())
            dados.id = std::to_string(++p.proximo);
        Pedido novo;
        novo.dados = std::move(dados);
        novo.eventos.push_back({"CONFIRMAPEDIDO", "Novo pedido " + novo.dados.id + " de " + novo.dados.cliente});
        const std::string id = novo.dados.id;
        if (!p.pedidos.count(id))
            p.ordem.push_back(id);
        p.pedidos[id] = std::move(novo);
        return id;
    }

    void rotas() {
        auto& s = *server;
        s.Post(R"(/(IFOOD|TRAY)/login)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard g(m);
            Plataforma& p = plataformas[req.matches[1]];
            const Json b = Json::parse(req.body, nullptr, false);
            const std::string usuario = b.is_object() ? b.value("usuario", "") : "";
            const std::string senha = b.is_object() ? b.value("senha", "") : "";
            if (usuario.empty() || senha.empty())
                return responderJson(res, {{"erro", "credenciais inválidas"}}, 401);
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(sorteio()));
            p.tokens[hex] = usuario;
            responderJson(res, {{"token", hex}, {"nomeLoja", p.nomeLoja}, {"razaoSocial", p.nomeLoja + " Ltda"}});
        });
        s.Get(R"(/(IFOOD|TRAY)/loja)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard g(m);
            Plataforma* p = autorizado(req, res);
            if (!p)
                return;
            ++p->consultasLoja;
            Json out = Json::array();
            out.push_back({{"tipo", "PRINCIPAL"},
                           {"status", p->aberta ? "ABERTO" : "FECHADO"},
                           {"operacao", "DELIVERY"},
                           {"codigos", p->aberta ? "OK" : "CLOSED"},
                           {"titulo", p->aberta ? "Loja aberta" : "Loja fechada"},
                           {"subtitulo", p->aberta ? "Recebendo pedidos" : "Fora do horário"},
                           {"descricao", p->aberta ? "A loja aparece para os clientes"
                                                   : "A loja não aparece para os clientes"}});
            for (const auto& r : p->reabertura)
                out.push_back({{"tipo", "REABERTURA"}, {"status", "AGENDADA"}, {"operacao", "DELIVERY"},
                               {"codigos", "REOPEN"}, {"titulo", r}, {"subtitulo", "Reabertura"},
                               {"descricao", "A loja reabre no próximo horário"}});
            if (!p->reconexao.empty())
                out.push_back({{"tipo", "RECONEXAO"}, {"status", ""}, {"operacao", ""},
                               {"codigos", p->reconexao}, {"titulo", ""}, {"subtitulo", ""}, {"descricao", ""}});
            responderJson(res, out);
        });
        s.Get(R"(/(IFOOD|TRAY)/fases)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard g(m);
            Plataforma* p = autorizado(req, res);
            if (!p)
                return;
            Json out = Json::array();
            for (const auto& f : p->fases) {
                Json opcoes = Json::array();
                for (const auto& [funcao, descricao] : f.opcoes)
                    opcoes.push_back({{"funcao", funcao}, {"descricao", descricao}});
                out.push_back({{"funcao", f.funcao}, {"descricao", f.descricao}, {"tiposEntrega", f.tiposEntrega},
                               {"opcoes", opcoes}});
            }
            responderJson(res, out);
        });
        s.Get(R"(/(IFOOD|TRAY)/pedidos)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard g(m);
            Plataforma* p = autorizado(req, res);
            if (!p)
                return;
            ++p->consultasPedidos;
            Json out = Json::array();
            for (const auto& id : p->ordem) {
                Pedido& ped = p->pedidos[id];
                out.push_back(pedidoJson(ped));
                for (auto& e : ped.eventos) // each event is handed over once
                    e.entregue = true;
            }
            responderJson(res, out);
        });
        s.Post(R"(/(IFOOD|TRAY)/pedidos/([^/]+)/fase)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard g(m);
            Plataforma* p = autorizado(req, res);
            if (!p)
                return;
            Pedido* ped = pedido(*p, req.matches[2], res);
            if (!ped)
                return;
            const Json b = Json::parse(req.body, nullptr, false);
            const std::string funcao = b.is_object() ? b.value("funcao", "") : "";
            for (const auto& f : p->fases) {
                bool achou = f.funcao == funcao;
                for (const auto& o : f.opcoes)
                    achou = achou || o.first == funcao;
                if (!achou)
                    continue;
                if (f.tiposEntrega.find(ped->dados.tipoEntrega) == std::string::npos)
                    return responderJson(res, {{"erro", "fase não se aplica a este tipo de entrega"}}, 409);
                if (ped->situacao == "Cancelado")
                    return responderJson(res, {{"erro", "pedido cancelado"}}, 409);
                ped->fase = funcao;
                ped->situacao = f.situacao;
                return responderJson(res, {{"ok", true}, {"situacao", ped->situacao}});
            }
            responderJson(res, {{"erro", "fase desconhecida"}}, 400);
        });
        s.Post(R"(/(IFOOD|TRAY)/pedidos/([^/]+)/confirmar)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard g(m);
            Plataforma* p = autorizado(req, res);
            if (!p)
                return;
            Pedido* ped = pedido(*p, req.matches[2], res);
            if (!ped)
                return;
            if (ped->situacao == "Novo")
                ped->situacao = "Confirmado";
            responderJson(res, {{"ok", true}, {"situacao", ped->situacao}});
        });
        s.Get(R"(/(IFOOD|TRAY)/pedidos/([^/]+)/motivos)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard g(m);
            Plataforma* p = autorizado(req, res);
            if (!p)
                return;
            Pedido* ped = pedido(*p, req.matches[2], res);
            if (!ped)
                return;
            Json out = Json::array();
            if (ped->cancelavel && ped->situacao != "Cancelado" && ped->situacao != "Entregue") {
                out.push_back({{"codigo", "501"}, {"descricao", "Problemas de sistema"}});
                out.push_back({{"codigo", "503"}, {"descricao", "Item/produto indisponível"}});
                out.push_back({{"codigo", "506"}, {"descricao", "Área de entrega fora do alcance"}});
            }
            responderJson(res, out);
        });
        s.Post(R"(/(IFOOD|TRAY)/pedidos/([^/]+)/cancelar)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard g(m);
            Plataforma* p = autorizado(req, res);
            if (!p)
                return;
            Pedido* ped = pedido(*p, req.matches[2], res);
            if (!ped)
                return;
            const Json b = Json::parse(req.body, nullptr, false);
            if (!ped->cancelavel || !b.is_object() || b.value("codigo", "").empty())
                return responderJson(res, {{"erro", "cancelamento não permitido"}}, 409);
            ped->motivo = b.value("codigo", "") + "|" + b.value("razao", "");
            ped->situacao = "Cancelado";
            responderJson(res, {{"ok", true}, {"situacao", ped->situacao}});
        });
        s.Post(R"(/(IFOOD|TRAY)/pedidos/([^/]+)/cancelamento/(aceitar|negar))",
               [this](const httplib::Request& req, httplib::Response& res) {
                   std::lock_guard g(m);
                   Plataforma* p = autorizado(req, res);
                   if (!p)
                       return;
                   Pedido* ped = pedido(*p, req.matches[2], res);
                   if (!ped)
                       return;
                   const bool aceitar = req.matches[3] == "aceitar";
                   ped->resposta = aceitar ? "Aceitar" : "Negar";
                   if (aceitar)
                       ped->situacao = "Cancelado";
                   responderJson(res, {{"ok", true}, {"situacao", ped->situacao}});
               });
        s.Get(R"(/(IFOOD|TRAY)/opcoes/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard g(m);
            Plataforma* p = autorizado(req, res);
            if (!p)
                return;
            Json out = Json::array();
            const std::string funcao = req.matches[2];
            if (funcao == "Lojas") {
                out.push_back({{"variavel", "LOJA"}, {"valor", "1001"}});
                out.push_back({{"variavel", "LOJA"}, {"valor", "1002"}});
            } else if (funcao == "Categorias") {
                out.push_back({{"variavel", "CATEGORIA"}, {"valor", "Lanches"}});
                out.push_back({{"variavel", "CATEGORIA"}, {"valor", "Bebidas"}});
            }
            responderJson(res, out);
        });
        s.Post(R"(/(IFOOD|TRAY)/produtos)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard g(m);
            Plataforma* p = autorizado(req, res);
            if (!p)
                return;
            const Json b = Json::parse(req.body, nullptr, false);
            if (!b.is_array())
                return responderJson(res, {{"erro", "lista de produtos esperada"}}, 400);
            for (const auto& prod : b) {
                if (!prod.is_object() || prod.value("departamento", "").empty())
                    return responderJson(res, {{"erro", "produto sem departamento"}}, 422);
                p->produtos.push_back(prod);
            }
            responderJson(res, {{"ok", true}, {"recebidos", b.size()}});
        });

        // Control.
        s.Post(R"(/controle/(IFOOD|TRAY)/loja)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard g(m);
            Plataforma& p = plataformas[req.matches[1]];
            const Json b = Json::parse(req.body, nullptr, false);
            if (!b.is_object())
                return responderJson(res, {{"erro", "objeto esperado"}}, 400);
            if (b.contains("aberta") && b["aberta"].is_boolean())
                p.aberta = b["aberta"].get<bool>();
            if (b.contains("reconexao") && b["reconexao"].is_string())
                p.reconexao = b["reconexao"].get<std::string>();
            if (b.contains("reabertura") && b["reabertura"].is_array()) {
                p.reabertura.clear();
                for (const auto& r : b["reabertura"])
                    if (r.is_string())
                        p.reabertura.push_back(r.get<std::string>());
            }
            responderJson(res, {{"ok", true}});
        });
        s.Post(R"(/controle/(IFOOD|TRAY)/pedido)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard g(m);
            const Json b = Json::parse(req.body, nullptr, false);
            if (!b.is_object())
                return responderJson(res, {{"erro", "objeto esperado"}}, 400);
            responderJson(res, {{"id", incluir(plataformas[req.matches[1]], pedidoDe(b))}});
        });
        s.Post(R"(/controle/(IFOOD|TRAY)/pedido/([^/]+)/cancelamento)",
               [this](const httplib::Request& req, httplib::Response& res) {
                   std::lock_guard g(m);
                   Plataforma& p = plataformas[req.matches[1]];
                   Pedido* ped = pedido(p, req.matches[2], res);
                   if (!ped)
                       return;
                   ped->eventos.push_back({"CANCELAMENTONEGARAPROVAR",
                                           "O cliente pediu o cancelamento do pedido " + ped->dados.id});
                   responderJson(res, {{"ok", true}});
               });
        s.Get(R"(/controle/(IFOOD|TRAY))", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard g(m);
            const Plataforma& p = plataformas[req.matches[1]];
            Json pedidos = Json::array();
            for (const auto& id : p.ordem) {
                const Pedido& ped = p.pedidos.at(id);
                pedidos.push_back({{"id", id}, {"situacao", ped.situacao}, {"fase", ped.fase},
                                   {"motivo", ped.motivo}, {"resposta", ped.resposta}});
            }
            responderJson(res, {{"aberta", p.aberta},
                                {"consultasPedidos", p.consultasPedidos},
                                {"consultasLoja", p.consultasLoja},
                                {"produtos", p.produtos},
                                {"pedidos", pedidos}});
        });
    }
};

IntegracaoStandIn::IntegracaoStandIn(const std::filesystem::path& pasta, int porta) : d_(std::make_unique<Impl>()) {
    d_->plataformas["IFOOD"].nomeLoja = "Lanchonete Quorvel";
    d_->plataformas["IFOOD"].fases = fasesIfood();
    d_->plataformas["TRAY"].nomeLoja = "Loja Virtual Quorvel";
    d_->plataformas["TRAY"].fases = fasesTray();
    d_->tls = backend::ensureTlsMaterial(pasta, {"127.0.0.1", "localhost"});
    d_->server = std::make_unique<httplib::SSLServer>(d_->tls.serverCertificate.c_str(), d_->tls.serverKey.c_str());
    if (!d_->server->is_valid())
        throw std::runtime_error("stand-in das integrações: servidor TLS");
    d_->rotas();
    if (porta > 0) {
        if (!d_->server->bind_to_port("127.0.0.1", porta))
            throw std::runtime_error("stand-in das integrações: porta " + std::to_string(porta) + " em uso");
        d_->porta = porta;
    } else {
        d_->porta = d_->server->bind_to_any_port("127.0.0.1");
    }
    d_->listener = std::thread([this] { d_->server->listen_after_bind(); });
    while (!d_->server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

IntegracaoStandIn::~IntegracaoStandIn() {
    d_->server->stop();
    if (d_->listener.joinable())
        d_->listener.join();
}

std::string IntegracaoStandIn::host() const { return "127.0.0.1:" + std::to_string(d_->porta); }
const std::filesystem::path& IntegracaoStandIn::caPem() const { return d_->tls.caCertificate; }

void IntegracaoStandIn::abrirLoja(const std::string& plataforma, bool aberta) {
    std::lock_guard g(d_->m);
    d_->plataformas[plataforma].aberta = aberta;
}

void IntegracaoStandIn::reconexao(const std::string& plataforma, const std::string& segundos) {
    std::lock_guard g(d_->m);
    d_->plataformas[plataforma].reconexao = segundos;
}

void IntegracaoStandIn::reabertura(const std::string& plataforma, const std::string& titulo) {
    std::lock_guard g(d_->m);
    d_->plataformas[plataforma].reabertura.push_back(titulo);
}

std::string IntegracaoStandIn::novoPedido(const std::string& plataforma, PedidoPlataforma pedido) {
    std::lock_guard g(d_->m);
    return d_->incluir(d_->plataformas[plataforma], std::move(pedido));
}

void IntegracaoStandIn::clienteSolicitaCancelamento(const std::string& plataforma, const std::string& id) {
    std::lock_guard g(d_->m);
    auto& ped = d_->plataformas[plataforma].pedidos.at(id);
    ped.eventos.push_back({"CANCELAMENTONEGARAPROVAR", "O cliente pediu o cancelamento do pedido " + id});
}

void IntegracaoStandIn::semCancelamento(const std::string& plataforma, const std::string& id) {
    std::lock_guard g(d_->m);
    d_->plataformas[plataforma].pedidos.at(id).cancelavel = false;
}

std::string IntegracaoStandIn::fase(const std::string& plataforma, const std::string& id) const {
    std::lock_guard g(d_->m);
    const auto& p = d_->plataformaOuErro(plataforma);
    auto it = p.pedidos.find(id);
    return it == p.pedidos.end() ? std::string() : it->second.fase;
}

int IntegracaoStandIn::consultasPedidos(const std::string& plataforma) const {
    std::lock_guard g(d_->m);
    return d_->plataformaOuErro(plataforma).consultasPedidos;
}

int IntegracaoStandIn::consultasLoja(const std::string& plataforma) const {
    std::lock_guard g(d_->m);
    return d_->plataformaOuErro(plataforma).consultasLoja;
}

std::string IntegracaoStandIn::motivoRecebido(const std::string& plataforma, const std::string& id) const {
    std::lock_guard g(d_->m);
    return d_->plataformaOuErro(plataforma).pedidos.at(id).motivo;
}

std::string IntegracaoStandIn::respostaCancelamento(const std::string& plataforma, const std::string& id) const {
    std::lock_guard g(d_->m);
    return d_->plataformaOuErro(plataforma).pedidos.at(id).resposta;
}

int IntegracaoStandIn::produtosRecebidos(const std::string& plataforma) const {
    std::lock_guard g(d_->m);
    return static_cast<int>(d_->plataformaOuErro(plataforma).produtos.size());
}

void IntegracaoStandIn::carregar(const std::filesystem::path& arquivo) {
    std::ifstream in(arquivo);
    const auto j = Json::parse(in, nullptr, false);
    if (!j.is_object())
        throw std::runtime_error("stand-in das integrações: " + arquivo.string() + " não é um objeto JSON");
    std::lock_guard g(d_->m);
    for (auto it = j.begin(); it != j.end(); ++it) {
        Plataforma& p = d_->plataformas[it.key()];
        const Json& c = it.value();
        if (c.contains("aberta") && c["aberta"].is_boolean())
            p.aberta = c["aberta"].get<bool>();
        if (c.contains("reconexao") && c["reconexao"].is_string())
            p.reconexao = c["reconexao"].get<std::string>();
        if (c.contains("pedidos") && c["pedidos"].is_array())
            for (const auto& ped : c["pedidos"])
                d_->incluir(p, pedidoDe(ped));
    }
}

void IntegracaoStandIn::esperar() {
    if (d_->listener.joinable())
        d_->listener.join();
}

} // namespace qv::test
