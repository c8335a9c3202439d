#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Currency.h"
#include "platform/DateTime.h"

// The rules of the sales manager, without screens: the order list built from
// the order rows, the detail's payments, the alert queue, the phase buttons
// of an order, the platforms' status blocks and their polling schedule, and
// the query texts sent to the integration service.
namespace qv::vendas {

// ---- queries ----

// A value put into a path: "/" as "!@", "&" as "!~".
std::string EscaparValor(std::string_view valor);
// key=value pairs joined by "&", each value escaped; `barraFinal` adds a last "&".
std::string MontarConsulta(std::initializer_list<std::pair<std::string_view, std::string>> pares,
                           bool barraFinal = false);

// ---- order rows and list items ----

// One row of the order rows (one payment of an order).
struct LinhaVenda {
    std::int32_t Parcela_Ref = 0;
    std::int32_t Referencia = 0;
    std::string StatusVenda, Origem, idPedido;
    std::int32_t Integracao_Ref = 0;
    std::string TipoEntregaPedido;
    std::int32_t TipoDocumento_Ref = 0;
    std::int32_t Empresa_Ref = 0;
    std::string Empresa_Razao, Descricao, Documento, Obs;
    std::string DataPrevisaoEntrega; // as the row carries it (text)
    Currency ValorTotal, ValorACobrar, TrocoPara, Frete, Despesa;
    std::string MetodoPagamento;
    bool Alerta = false;
    std::string AcaoAlerta, DescricaoLog;
    std::int32_t LogRef = 0;
};

// One list item: an order, with the texts of its last row.
struct ItemVenda {
    std::int32_t tag = 0; // Parcela_Ref
    std::string StatusVenda, Origem, RazaoSocial, Documento, TipoEntregaPedido, DataPrevisaoEntrega;
    std::string ValorTotal; // "R$ " + the running total
    Currency total;
    std::int32_t TipoDocumento_Ref = 0;
};

// Amounts as the screen shows them: two decimals, decimal comma.
std::string Formatar2(Currency v);
std::string Formatar2(double v);

// Consecutive rows of one Parcela_Ref make one item; its total sums their
// ValorTotal; the last row gives the texts; an empty date ("1899") stays blank.
std::vector<ItemVenda> AgruparVendas(const std::vector<LinhaVenda>& linhas);
// The index to select after a rebuild: the item of the remembered tag, or 0.
int IndiceSelecao(const std::vector<ItemVenda>& itens, std::int32_t tagLembrada);
// The first row of the order with this tag, or none.
std::optional<std::size_t> PrimeiraLinha(const std::vector<LinhaVenda>& linhas, std::int32_t tag);

struct PagamentoDetalhe {
    std::int32_t tag = 0;
    std::string Descricao, Troco;
};
struct DetalhePagamentos {
    std::vector<PagamentoDetalhe> pagamentos;
    Currency frete, despesa, total;
    std::string SubTotal() const;
    std::string TextoFrete() const;
    std::string TextoDespesa() const;
    std::string TotalPedido() const;
};
// From the order's first row while Parcela_Ref stays the same.
DetalhePagamentos Pagamentos(const std::vector<LinhaVenda>& linhas, std::size_t primeira);

// ---- alerts ----

struct TAlerta {
    std::int32_t RegistroRef = 0;
    std::int32_t LogRef = 0;
    std::string Descricao, AcaoAlerta, Documento;
    bool Confirmado = false;
    std::string NomeIntegracao, idPedido;
    std::int32_t IntegracaoRef = 0;
};

// The alerts met while the screen is open; identity is LogRef.
class ListaAlertas {
public:
    // False when an alert with that LogRef is already in the list.
    bool Adicionar(const LinhaVenda& linha);
    // The first alert not yet answered, or none.
    std::optional<std::size_t> Proximo() const;
    TAlerta& operator[](std::size_t i) { return alertas_[i]; }
    const TAlerta& operator[](std::size_t i) const { return alertas_[i]; }
    std::size_t size() const { return alertas_.size(); }

private:
    std::vector<TAlerta> alertas_;
};

struct TextosAlerta {
    std::string titulo, botao1, botao2;
    bool mostraBotao2 = false;
};
TextosAlerta TextosDoAlerta(std::string_view acaoAlerta);

// ---- phases and commands ----

struct TSetarPedido {
    std::string Funcao, Descricao, TipoEntregaPedido;
};

struct BotaoFase {
    bool visivel = false;
    int x = 0;
    int fase = -1; // index into the platform's phases
    std::string legenda;
};

struct Comandos {
    bool finalizar = false;
    bool cancelar = false;
    std::array<BotaoFase, 5> fases{};
};
// What the command area shows for an order; `fases` null when its platform has no block.
Comandos ComandosDoPedido(const ItemVenda& item, const std::vector<TSetarPedido>* fases);

// ---- status blocks ----

struct TStatusMensagens {
    std::string Codigo, Status, Titulo, SubTitulo, Descricao;
};

struct LinhaStatus {
    std::string TipoStatus, Status, Operacao, Codigos, MensagemTitulo, MensagemSubTitulo, MensagemDescricao;
};

enum class Cor { Laranja, Verde };
inline constexpr std::uint32_t kCorLaranja = 0xFFE67E22;
inline constexpr std::uint32_t kCorVerde = 0xFF16A085;

struct BotaoBloco {
    std::string legenda;
    bool visivel = false;
};

// The state of one platform's block.
struct TStatusIntegracao {
    bool ReativarStatus = false;
    std::string nome; // "IFOOD" or "TRAY"
    std::string IntegracaoRef;
    bool Ativado = false;
    std::array<BotaoBloco, 5> botoes{};
    Cor cor1 = Cor::Laranja;
    std::string lblInfo;
    std::vector<TStatusMensagens> Mensagens, Reabertura;
    std::vector<TSetarPedido> SetarPedido;
    int IntervaloAcessoSegundos = 20;
    DateTime UltimoAcessoLoja;
};

// The block a record name makes ("IFOOD", "TRAY" in any case), or "" for none.
std::string PlataformaDoRegistro(std::string_view nome);
// A new block of a known platform, created at `agora`.
TStatusIntegracao NovoBloco(const std::string& plataforma, std::string integracaoRef, DateTime agora);
// The phase rows: each "SetarPedido" row adds a phase.
struct LinhaOpcao {
    std::string Variavel, Valor, Funcao, TipoEntregaPedido;
};
std::vector<TSetarPedido> FasesDasOpcoes(const std::vector<LinhaOpcao>& opcoes);
// "Desativar" pressed: no server call.
void Desativar(TStatusIntegracao& b);
// After a successful validation with "OK": lists emptied, buttons 2-5 hidden.
void PrepararAtivacao(TStatusIntegracao& b);
// The login answered.
void LoginConcluido(TStatusIntegracao& b, const std::string& nomeLoja);
// A status answer.
void AplicarStatus(TStatusIntegracao& b, const std::vector<LinhaStatus>& linhas);
// Polled at this tick: active (or closed after open) and its interval passed.
bool Devido(const TStatusIntegracao& b, DateTime agora);
// The first block whose nome occurs in the text (case-sensitive).
const TStatusIntegracao* Localizar(const std::vector<TStatusIntegracao>& blocos, std::string_view texto);
TStatusIntegracao* Localizar(std::vector<TStatusIntegracao>& blocos, std::string_view texto);

// ---- product synchronisation ----

struct LinhaSincronizacao {
    bool CheckItem = false;
    std::int32_t Referencia = 0;
    std::int32_t ProdutoRefIntegracao = 0;
    std::string Status, Departamento;
};
struct ItemAjuste {
    std::int32_t Referencia = 0; // the link
    std::int32_t Produto_ref = 0;
    std::string Status;          // "Ativo" or "Excluido"
};
struct AjusteMarcas {
    std::vector<ItemAjuste> itens;
    std::optional<std::int32_t> produtoSemDepartamento; // the walk stopped there
};
// The mark changes to send, in list order; a newly marked product without
// department stops the walk.
AjusteMarcas AjustarMarcas(const std::vector<LinhaSincronizacao>& linhas);

} // namespace qv::vendas
