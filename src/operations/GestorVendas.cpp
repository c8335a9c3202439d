#include "operations/GestorVendas.h"

#include "platform/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace qv::vendas {

std::string EscaparValor(std::string_view valor) {
    return text::replaceAll(text::replaceAll(std::string(valor), "/", "!@"), "&", "!~");
}

std::string MontarConsulta(std::initializer_list<std::pair<std::string_view, std::string>> pares, bool barraFinal) {
    std::string out;
    for (const auto& [chave, valor] : pares) {
        if (!out.empty())
            out += '&';
        out += chave;
        out += '=';
        out += EscaparValor(valor);
    }
    if (barraFinal)
        out += '&';
    return out;
}

std::string Formatar2(Currency v) { return v.roundHalfAwayFromZero(2).toCommaString(2); }
std::string Formatar2(double v) { return Formatar2(Currency::fromDoubleHalfAwayFromZero(v)); }

std::vector<ItemVenda> AgruparVendas(const std::vector<LinhaVenda>& linhas) {
    std::vector<ItemVenda> itens;
    std::optional<std::int32_t> anterior;
    for (const LinhaVenda& l : linhas) {
        if (!anterior || *anterior != l.Parcela_Ref) {
            itens.emplace_back();
            anterior = l.Parcela_Ref;
        }
        ItemVenda& it = itens.back();
        it.total += l.ValorTotal;
        it.tag = l.Parcela_Ref;
        it.StatusVenda = l.StatusVenda;
        it.Origem = l.Origem;
        it.RazaoSocial = l.Empresa_Razao;
        it.Documento = l.Documento;
        it.TipoEntregaPedido = l.TipoEntregaPedido;
        it.TipoDocumento_Ref = l.TipoDocumento_Ref;
        if (l.DataPrevisaoEntrega.find("1899") == std::string::npos)
            it.DataPrevisaoEntrega = l.DataPrevisaoEntrega;
        it.ValorTotal = "R$ " + Formatar2(it.total);
    }
    return itens;
}

int IndiceSelecao(const std::vector<ItemVenda>& itens, std::int32_t tagLembrada) {
    for (std::size_t i = 0; i < itens.size(); ++i)
        if (itens[i].tag == tagLembrada)
            return static_cast<int>(i);
    return 0;
}

std::optional<std::size_t> PrimeiraLinha(const std::vector<LinhaVenda>& linhas, std::int32_t tag) {
    for (std::size_t i = 0; i < linhas.size(); ++i)
        if (linhas[i].Parcela_Ref == tag)
            return i;
    return std::nullopt;
}

std::string DetalhePagamentos::SubTotal() const { return "SubTotal R$ " + Formatar2(total - frete - despesa); }
std::string DetalhePagamentos::TextoFrete() const { return "Frete R$ " + Formatar2(frete); }
std::string DetalhePagamentos::TextoDespesa() const { return "Despesa R$ " + Formatar2(despesa); }
std::string DetalhePagamentos::TotalPedido() const { return "TotalPedido R$ " + Formatar2(total); }

DetalhePagamentos Pagamentos(const std::vector<LinhaVenda>& linhas, std::size_t primeira) {
    DetalhePagamentos d;
    if (primeira >= linhas.size())
        return d;
    const std::int32_t tag = linhas[primeira].Parcela_Ref;
    for (std::size_t i = primeira; i < linhas.size() && linhas[i].Parcela_Ref == tag; ++i) {
        const LinhaVenda& l = linhas[i];
        PagamentoDetalhe p;
        p.tag = l.Referencia;
        p.Descricao = "R$ " + Formatar2(l.ValorACobrar) + " " + l.MetodoPagamento;
        if (l.TrocoPara.raw() > 0)
            p.Troco = "Troco Para R$ " + Formatar2(l.TrocoPara);
        d.pagamentos.push_back(std::move(p));
        d.frete += l.Frete;
        d.despesa += l.Despesa;
        d.total += l.ValorTotal;
    }
    return d;
}

bool ListaAlertas::Adicionar(const LinhaVenda& l) {
    for (const TAlerta& a : alertas_)
        if (a.LogRef == l.LogRef)
            return false;
    TAlerta a;
    a.RegistroRef = l.Referencia;
    a.LogRef = l.LogRef;
    a.Descricao = l.DescricaoLog;
    a.AcaoAlerta = l.AcaoAlerta;
    a.Documento = l.Documento;
    a.NomeIntegracao = l.Origem;
    a.idPedido = l.idPedido;
    a.IntegracaoRef = l.Integracao_Ref;
    alertas_.push_back(std::move(a));
    return true;
}

std::optional<std::size_t> ListaAlertas::Proximo() const {
    for (std::size_t i = 0; i < alertas_.size(); ++i)
        if (!alertas_[i].Confirmado)
            return i;
    return std::nullopt;
}

namespace {
std::string maiusculas(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}
} // namespace

TextosAlerta TextosDoAlerta(std::string_view acaoAlerta) {
    const std::string k = maiusculas(acaoAlerta);
    if (k == "CONFIRMAPEDIDO")
        return {"Confirma Pedido", "Confirma Pedido", "Mensagem Recebida", false};
    if (k == "CANCELAMENTONEGARAPROVAR")
        return {"Cancelamento Pedido", "Aceita Cancelamento", "Nega Cancelamento", true};
    return {"Mensagem", "Mensagem Recebida", "Mensagem Recebida", false};
}

Comandos ComandosDoPedido(const ItemVenda& item, const std::vector<TSetarPedido>* fases) {
    Comandos c;
    c.finalizar = item.TipoDocumento_Ref == 0;
    if (item.StatusVenda == "Cancelado" || item.StatusVenda == "Entregue")
        return c;
    c.cancelar = true;
    if (item.StatusVenda == "Entregando" || !fases || item.TipoEntregaPedido.empty())
        return c;
    for (std::size_t i = 0; i < fases->size() && i < c.fases.size(); ++i) {
        const TSetarPedido& f = (*fases)[i];
        if (f.TipoEntregaPedido.find(item.TipoEntregaPedido) == std::string::npos)
            continue;
        BotaoFase& b = c.fases[i];
        b.visivel = true;
        b.x = 5 + 85 * static_cast<int>(i);
        b.fase = static_cast<int>(i);
        b.legenda = f.Descricao;
    }
    return c;
}

std::string PlataformaDoRegistro(std::string_view nome) {
    const std::string n = maiusculas(nome);
    return n == "IFOOD" || n == "TRAY" ? n : std::string();
}

TStatusIntegracao NovoBloco(const std::string& plataforma, std::string integracaoRef, DateTime agora) {
    TStatusIntegracao b;
    b.nome = plataforma;
    b.IntegracaoRef = std::move(integracaoRef);
    b.UltimoAcessoLoja = agora;
    b.lblInfo = plataforma;
    b.botoes[0] = {"Ativar", true};
    if (plataforma == "IFOOD") {
        b.botoes[1] = {"Reabertura", false};
        b.botoes[2] = {"Mensagens", false};
        b.botoes[3] = {"Interrupção", false};
        b.botoes[4] = {"Log Conexão", false};
    } else {
        b.botoes[2] = {"Mensagens", false};
        b.botoes[4] = {"Log Conexão", false};
    }
    return b;
}

std::vector<TSetarPedido> FasesDasOpcoes(const std::vector<LinhaOpcao>& opcoes) {
    std::vector<TSetarPedido> fases;
    for (const LinhaOpcao& o : opcoes)
        if (o.Variavel == "SetarPedido")
            fases.push_back({o.Funcao, o.Valor, o.TipoEntregaPedido});
    return fases;
}

namespace {
// TRAY never places buttons 2 and 4.
void mostrar(TStatusIntegracao& b, int botao, bool visivel) {
    if (visivel && b.nome == "TRAY" && (botao == 1 || botao == 3))
        return;
    b.botoes[botao].visivel = visivel;
}
void ocultar2a5(TStatusIntegracao& b) {
    for (int i = 1; i < 5; ++i)
        b.botoes[i].visivel = false;
}
} // namespace

void Desativar(TStatusIntegracao& b) {
    b.ReativarStatus = false;
    b.Ativado = false;
    b.botoes[0].legenda = "Ativar";
    b.cor1 = Cor::Laranja;
    b.lblInfo = "Desativado";
    ocultar2a5(b);
}

void PrepararAtivacao(TStatusIntegracao& b) {
    b.Mensagens.clear();
    b.Reabertura.clear();
    ocultar2a5(b);
}

void LoginConcluido(TStatusIntegracao& b, const std::string& nomeLoja) {
    b.lblInfo = nomeLoja;
    mostrar(b, 4, true);
}

void AplicarStatus(TStatusIntegracao& b, const std::vector<LinhaStatus>& linhas) {
    if (b.nome != "IFOOD" && b.nome != "TRAY") {
        b.lblInfo = "INTEGRAÇÃO DESATIVADA : " + b.nome;
        return;
    }
    b.Mensagens.clear();
    b.Reabertura.clear();
    for (const LinhaStatus& l : linhas) {
        if (l.TipoStatus == "PRINCIPAL") {
            if (l.Status == "ABERTO") {
                b.ReativarStatus = true;
                b.Ativado = true;
                b.botoes[0].legenda = "Desativar";
                b.cor1 = Cor::Verde;
                b.lblInfo = "Aberto";
                mostrar(b, 3, true);
            } else {
                b.Ativado = false;
                b.botoes[0].legenda = "Ativar";
                b.cor1 = Cor::Laranja;
                b.lblInfo = "Fechado - Verifique Mensagens";
                ocultar2a5(b);
            }
            b.Mensagens.push_back({l.Operacao + " : " + l.Codigos, l.Status, l.MensagemTitulo, l.MensagemSubTitulo,
                                   l.MensagemDescricao});
            mostrar(b, 2, true);
        } else if (l.TipoStatus == "REABERTURA") {
            if (b.nome != "IFOOD")
                continue;
            b.Reabertura.push_back({l.Codigos, l.Status, l.MensagemTitulo, l.MensagemSubTitulo, l.MensagemDescricao});
            mostrar(b, 1, true);
        } else if (l.TipoStatus == "MENSAGEM") {
            b.Mensagens.push_back({l.Codigos, l.Status, l.MensagemTitulo, l.MensagemSubTitulo, l.MensagemDescricao});
            mostrar(b, 2, true);
        } else if (l.TipoStatus == "RECONEXAO") {
            int s = 0;
            const std::string t = text::trim(l.Codigos);
            const auto r = std::from_chars(t.data(), t.data() + t.size(), s);
            if (r.ec != std::errc() || r.ptr != t.data() + t.size())
                s = 0; // bad text counts as 0
            b.IntervaloAcessoSegundos = s;
        }
    }
    if (b.nome == "IFOOD" && b.Ativado)
        b.botoes[1].visivel = false;
}

bool Devido(const TStatusIntegracao& b, DateTime agora) {
    if (!b.Ativado && !b.ReativarStatus)
        return false;
    return b.UltimoAcessoLoja.addMilliseconds(std::int64_t(b.IntervaloAcessoSegundos) * 1000).milliseconds() <
           agora.milliseconds();
}

TStatusIntegracao* Localizar(std::vector<TStatusIntegracao>& blocos, std::string_view texto) {
    for (auto& b : blocos)
        if (!b.nome.empty() && texto.find(b.nome) != std::string_view::npos)
            return &b;
    return nullptr;
}

const TStatusIntegracao* Localizar(const std::vector<TStatusIntegracao>& blocos, std::string_view texto) {
    return Localizar(const_cast<std::vector<TStatusIntegracao>&>(blocos), texto);
}

AjusteMarcas AjustarMarcas(const std::vector<LinhaSincronizacao>& linhas) {
    AjusteMarcas a;
    for (const LinhaSincronizacao& l : linhas) {
        const bool ativo = l.Status == "Ativo";
        if (l.CheckItem && !ativo) {
            if (text::trim(l.Departamento).empty()) {
                a.produtoSemDepartamento = l.Referencia;
                break;
            }
            a.itens.push_back({l.ProdutoRefIntegracao, l.Referencia, "Ativo"});
        } else if (!l.CheckItem && ativo) {
            a.itens.push_back({l.ProdutoRefIntegracao, l.Referencia, "Excluido"});
        }
    }
    return a;
}

} // namespace qv::vendas
