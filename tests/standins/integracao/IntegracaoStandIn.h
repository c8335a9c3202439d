#pragma once

// The outside sales platforms the back end's integration service talks to:
// a food-delivery marketplace ("IFOOD") and an e-commerce platform ("TRAY"),
// on loopback HTTPS with a CA of their own. Each keeps its state: logins and
// their tokens, the store's status (open or closed, messages, reopening
// notices, reconnection interval), the order phases with their delivery
// kinds, the orders and their phase, customers' cancellation requests, the
// cancellation reasons, and the products sent to it.
//
// Platform API, JSON bodies, "Authorization: Bearer <token>" after login:
//   POST /<p>/login {"usuario","senha"}          -> {"token","nomeLoja","razaoSocial"} | 401
//   GET  /<p>/loja                               -> [{"tipo","status","operacao","codigos","titulo","subtitulo","descricao"}]
//   GET  /<p>/fases                              -> [{"funcao","descricao","tiposEntrega","opcoes":[...]}]
//   GET  /<p>/pedidos                            -> every order with its phase and pending events
//   POST /<p>/pedidos/<id>/fase {"funcao"}
//   POST /<p>/pedidos/<id>/confirmar
//   GET  /<p>/pedidos/<id>/motivos               -> [{"codigo","descricao"}] (empty: not cancellable)
//   POST /<p>/pedidos/<id>/cancelar {"codigo","razao"}
//   POST /<p>/pedidos/<id>/cancelamento/aceitar | negar
//   GET  /<p>/opcoes/<funcao>                    -> [{"variavel","valor"}]
//   POST /<p>/produtos [{"referencia","descricao","venda","departamento","status"}]
// Control (tests and the demonstration), no token:
//   POST /controle/<p>/loja {"aberta":bool,"reconexao":"60","mensagens":[...],"reabertura":[...]}
//   POST /controle/<p>/pedido {order}           -> {"id"}
//   POST /controle/<p>/pedido/<id>/cancelamento  (the customer asks to cancel)
//   GET  /controle/<p>                           -> state: orders, products, counters

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qv::test {

struct PagamentoPlataforma {
    std::string metodo;   // "Crédito", "Dinheiro", …
    double valor = 0;     // what is charged with it
    double trocoPara = 0; // cash the customer pays with (change to give)
};

struct ItemPlataforma {
    std::string produto; // the shop's product reference, as text
    std::string descricao;
    double quantidade = 0;
    double unitario = 0;
    std::string obs;
};

struct PedidoPlataforma {
    std::string id; // given by the platform when empty
    std::string cliente;
    std::string documento; // CPF/CNPJ
    std::string telefone;
    std::string logradouro, numero, bairro, cidade, estado, cep;
    std::string tipoEntrega = "DELIVERY"; // "DELIVERY", "TAKEOUT", "INDOOR"
    std::string obs;
    double frete = 0;
    double despesa = 0;
    std::vector<ItemPlataforma> itens;
    std::vector<PagamentoPlataforma> pagamentos;
};

class IntegracaoStandIn {
public:
    // `pasta` keeps the CA and the server's key; port 0 takes a free one.
    explicit IntegracaoStandIn(const std::filesystem::path& pasta, int porta = 0);
    ~IntegracaoStandIn();
    IntegracaoStandIn(const IntegracaoStandIn&) = delete;
    IntegracaoStandIn& operator=(const IntegracaoStandIn&) = delete;

    std::string host() const; // "127.0.0.1:<port>"
    const std::filesystem::path& caPem() const;

    // Store status of a platform ("IFOOD" or "TRAY"); open at start.
    void abrirLoja(const std::string& plataforma, bool aberta);
    // The "RECONEXAO" seconds the status answer carries ("" for none).
    void reconexao(const std::string& plataforma, const std::string& segundos);
    // A reopening notice ("REABERTURA" row) in the status answer.
    void reabertura(const std::string& plataforma, const std::string& titulo);
    // A new order; its id.
    std::string novoPedido(const std::string& plataforma, PedidoPlataforma pedido);
    // The customer asks the platform to cancel the order.
    void clienteSolicitaCancelamento(const std::string& plataforma, const std::string& id);
    // The order can no longer be cancelled (no reasons offered).
    void semCancelamento(const std::string& plataforma, const std::string& id);

    // What the platform has seen: the order's phase ("" when unknown), how
    // many order and status queries arrived, the last cancellation reason
    // received ("codigo|razao"), the answer to the customer's request
    // ("Aceitar"/"Negar"), the products received (count).
    std::string fase(const std::string& plataforma, const std::string& id) const;
    int consultasPedidos(const std::string& plataforma) const;
    int consultasLoja(const std::string& plataforma) const;
    std::string motivoRecebido(const std::string& plataforma, const std::string& id) const;
    std::string respostaCancelamento(const std::string& plataforma, const std::string& id) const;
    int produtosRecebidos(const std::string& plataforma) const;

    // Orders and store settings from a JSON file {"IFOOD": {"pedidos": [...]}}.
    void carregar(const std::filesystem::path& arquivo);
    // Serves until the process ends (the stand-in program).
    void esperar();

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace qv::test
