#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "records/panels/ConsultaProduto.h"
#include "records/panels/FonteItens.h"
#include "records/panels/PainelItens.h"
#include "tests/support/ValoresTeste.h"

namespace qv::teste {

// Messages recorded and a fixed "today" for one test.
class AmbientePainel {
public:
    explicit AmbientePainel(DateTime agora = dia(2025, 1, 31))
        : mensagens_(std::make_shared<ScriptedMessageService>()), relogio_(std::make_shared<FixedClock>(agora)) {
        setMessageService(mensagens_);
        setCurrentClock(relogio_);
    }
    ~AmbientePainel() {
        setMessageService(nullptr);
        setCurrentClock(nullptr);
    }
    std::vector<std::string> textos() const { return mensagens_->texts(); }
    void limpar() { mensagens_->clear(); }
    ScriptedMessageService& mensagens() { return *mensagens_; }
    FixedClock& relogio() { return *relogio_; }

private:
    std::shared_ptr<ScriptedMessageService> mensagens_;
    std::shared_ptr<FixedClock> relogio_;
};

inline ProdutoLocal produto(std::int32_t ref, const char* desc, const char* venda, const char* barras = "",
                            const char* estoque = "100", const char* status = "Ativo", const char* tipo = "") {
    ProdutoLocal p;
    p.referencia = ref;
    p.Descricao = desc;
    p.codigoBarras = barras;
    p.Unidade = "UN";
    p.Status = status;
    p.TipoProduto = tipo;
    p.Venda = m(venda);
    p.Custo = m(venda);
    p.Estoque = m(estoque);
    return p;
}

class FonteProdutosMemoria final : public FonteProdutos {
public:
    DadosProdutos dados;
    int leituras = 0;
    DadosProdutos Carregar() override {
        ++leituras;
        return dados;
    }
};

// A refresh that ends only when the test says so.
class AtualizadorManual final : public AtualizadorProdutos {
public:
    std::function<void(bool)> pendente;
    void Atualizar(std::function<void(bool)> fim) override { pendente = std::move(fim); }
    void terminar(bool ok) {
        auto f = std::move(pendente);
        pendente = nullptr;
        f(ok);
    }
};

class FonteItensMemoria final : public FonteItens {
public:
    std::map<std::int32_t, std::vector<LinhaItem>> registros;
    std::map<std::int32_t, KitProduto> kits;
    std::map<std::int32_t, std::vector<ItemKitProduto>> itensKit;
    std::map<std::int32_t, std::vector<LinhaComanda>> comandas;
    std::optional<std::int32_t> kitEscolhido;
    std::vector<std::int32_t> kitsPedidos;

    std::optional<std::vector<LinhaItem>> BuscarLinhas(std::int32_t ref) override {
        auto it = registros.find(ref);
        if (it == registros.end())
            return std::nullopt;
        return it->second;
    }
    std::optional<KitProduto> BuscarKit(std::int32_t ref) override {
        kitsPedidos.push_back(ref);
        auto it = kits.find(ref);
        if (it == kits.end())
            return std::nullopt;
        return it->second;
    }
    std::vector<ItemKitProduto> BuscarItensKit(std::int32_t ref) override { return itensKit[ref]; }
    std::optional<std::int32_t> EscolherKit() override { return kitEscolhido; }
    std::vector<LinhaComanda> BuscarComanda(std::int32_t n) override { return comandas[n]; }
};

// A host that records what the panels asked and answers a fixed total.
class HostGravador final : public HostTotais {
public:
    std::vector<std::tuple<bool, bool, bool>> pedidos;
    Currency total;
    std::function<Currency(bool, bool, bool)> aoPedir;
    Currency CalculoValorTotal(bool a, bool b, bool c) override {
        pedidos.emplace_back(a, b, c);
        return aoPedir ? aoPedir(a, b, c) : total;
    }
};

// The products most tests sell: 789 (bar code 7891000100103), 123, 45 and a few with rules.
inline DadosProdutos produtosPadrao() {
    DadosProdutos d;
    d.produtos = {
        produto(789, "ARROZ TIPO 1 5KG", "25.90", "7891000100103"),
        produto(123, "QUEIJO PRATO KG", "5.00", "", "50"),
        produto(45, "PRESUNTO KG", "8.00", "", "50"),
        produto(10, "FEIJAO CARIOCA 1KG", "7.49", "7891000200209", "3"),
        produto(11, "CAFE TORRADO 500G", "15.00", "", "0"),
        produto(12, "BOLACHA INATIVA", "3.00", "", "10", "Inativo"),
        produto(13, "BRINDE SEM PRECO", "0", ""),
        produto(20, "SABAO EM PO 1KG", "33.33"),
        produto(21, "AMACIANTE 2L", "33.33"),
        produto(22, "ALVEJANTE 1L", "33.33"),
    };
    d.produtos[1].PrecoPromocao = m("4.50");
    return d;
}

struct Painel {
    std::shared_ptr<FonteProdutosMemoria> produtos = std::make_shared<FonteProdutosMemoria>();
    std::shared_ptr<FonteItensMemoria> itens = std::make_shared<FonteItensMemoria>();
    std::shared_ptr<ConsultaProduto> consulta;
    std::unique_ptr<PainelItens> painel;
    HostGravador host;
    std::vector<std::pair<int, bool>> chamadas;
    std::vector<std::string> textosVenda;

    explicit Painel(ConfiguracaoItens config = {}, const PoliticaItens& politica = PoliticaItens::Registro,
                    DadosProdutos dados = produtosPadrao()) {
        produtos->dados = std::move(dados);
        consulta = std::make_shared<ConsultaProduto>(produtos);
        painel = std::make_unique<PainelItens>(politica, consulta, itens, std::move(config));
        painel->RepasseFrmPadrao(&host);
        painel->RepasseFuncaoAdicionaProdutoNFce([this](int i, bool f) { chamadas.emplace_back(i, f); });
        painel->RepasseFuncaoAdicionaTextoNFce([this](const std::string& t) { textosVenda.push_back(t); });
        painel->TipoRegistro = "C";
        painel->Zerar();
        painel->BuscarTabelaProduto(0, true);
    }
    // The lines with a product, as "code qty × price = total".
    std::vector<std::string> linhas() const {
        std::vector<std::string> r;
        for (const LinhaItem& l : painel->Linhas()) {
            if (l.Produto_Ref > 0)
                r.push_back(std::to_string(l.Produto_Ref) + " " + l.Quantidade.toPointString(3) + " x " +
                            l.ValorUnitario.toPointString(2) + " = " + l.ValorTotal.toPointString(2));
        }
        return r;
    }
};

} // namespace qv::teste
