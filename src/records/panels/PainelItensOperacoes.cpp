#include "records/panels/PainelItens.h"

#include <charconv>

#include "platform/Text.h"
#include "records/model/TClassRegistroCompleto.h"
#include "records/money/ArredondamentoRegistro.h"
#include "records/panels/TextoNumero.h"

namespace qv {

namespace {

const Currency kUmPainelItensOperacoes = Currency::fromUnits(1);

Currency totalLinhaPainelItensOperacoes(const LinhaItem& l) {
    return ValorTotalLinha(l.Quantidade, l.ValorUnitario.toDouble(), l.DescontoItem, l.AcressimoItem);
}

std::int32_t lerInteiro(std::string_view s) {
    std::int32_t n = 0;
    const std::string t = text::trim(s);
    const auto [p, e] = std::from_chars(t.data(), t.data() + t.size(), n);
    return e == std::errc() && p == t.data() + t.size() ? n : 0;
}

} // namespace

void PainelItens::Zerar() {
    totais_ = {};
    itemSequencial_ = 1;
    linhas_.assign(1, LinhaItem{});
    atual_ = 0;
    isCodigoBalanca_ = false;
    if (politica_.zerarLimpaCodigo)
        codigo_.clear();
    notificar();
}

bool PainelItens::Carregar(std::int32_t RegistroRef, bool isNotaFiscal) {
    totais_ = {};
    itemSequencial_ = 1;
    achouProduto_ = false;
    auto lidas = fonte_ ? fonte_->BuscarLinhas(RegistroRef) : std::nullopt;
    linhas_.clear();
    if (lidas) {
        for (LinhaItem& l : *lidas) {
            l.ItemSequencial = itemSequencial_++;
            if (politica_.recalcularAoCarregar && !isNotaFiscal) {
                l.Desconto = Currency();
                l.Rateio_Despesa = Currency();
                l.Rateio_Frete = Currency();
                l.ValorTotal = totalLinhaPainelItensOperacoes(l);
            }
            if (l.Produto_Ref > 0)
                achouProduto_ = true;
            linhas_.push_back(std::move(l));
        }
    }
    // The loaded lines count in full, their own discounts and surcharges too.
    totais_ = SomarLinhas();
    linhas_.emplace_back();
    atual_ = linhas_.size() - 1;
    codigo_.clear();
    notificar();
    return lidas.has_value();
}

void PainelItens::BuscarTabelaProduto(std::int32_t TabelaProduto_Ref, bool isPDV) {
    consultaVisivel_ = false;
    focar(CampoPainel::Produto);
    if (TipoRegistro != antTipoRegistro_ || TabelaProduto_Ref != antTabelaProduto_Ref_) {
        consulta_->BuscarTabelaProduto(TabelaProduto_Ref, TipoRegistro == "C", isPDV);
        antTipoRegistro_ = TipoRegistro;
        antTabelaProduto_Ref_ = TabelaProduto_Ref;
    }
    notificar();
}

void PainelItens::SetTabelaProdutoRef(std::int32_t TabelaProdutoRef, bool AtualizarPrecos) {
    consulta_->SetTabelaProdutoTexto(std::to_string(TabelaProdutoRef));
    if (!AtualizarPrecos)
        return;
    for (LinhaItem& l : linhas_) {
        if (l.Produto_Ref < 1)
            continue;
        if (const ProdutoLocal* p = consulta_->ProdutoPorReferencia(l.Produto_Ref)) {
            l.ValorUnitario = consulta_->PrecoProduto(*p);
            l.ValorTotal = totalLinhaPainelItensOperacoes(l);
        }
    }
    // A line whose product is gone keeps its values and still counts.
    totais_ = SomarLinhas();
    chamarHost(true, false, true);
    notificar();
}

void PainelItens::PreencherRegistroProduto(TClassRegistroCompleto& registro) const {
    registro.ListaRegistroItem.create();
    for (const LinhaItem& l : linhas_) {
        if (l.Produto_Ref < 1)
            continue; // an empty or refused line is not part of the record
        TClassRegistroItem& i = registro.ListaRegistroItem.append();
        i.ItemSequencial = l.ItemSequencial;
        i.Produto_Ref = l.Produto_Ref;
        i.Produto_Desc = l.Produto_Desc;
        i.Unidade = l.Unidade;
        i.Quantidade = l.Quantidade;
        i.ValorUnitario = l.ValorUnitario.toDouble();
        i.DescontoItem = l.DescontoItem;
        i.AcressimoItem = l.AcressimoItem;
        i.ValorTotal = l.ValorTotal;
        i.Desconto = l.Desconto;
        i.Rateio_Frete = l.Rateio_Frete;
        i.Rateio_Despesa = l.Rateio_Despesa;
        i.KitProdutoItem_Ref = l.KitProdutoItem_Ref;
        i.Comanda_Ref = l.Comanda_Ref;
        i.Serie = l.Serie;
        i.DataFabricacao = l.DataFabricacao;
        i.DataValidade = l.DataValidade;
        i.DataEngarrafamento = l.DataEngarrafamento;
        i.NumeroPedido = l.NumeroPedido;
        i.NumeroItemPedido = l.NumeroItemPedido;
        i.Obs = l.Obs;
    }
}

bool PainelItens::ImportarComanda(std::int32_t NumeroComanda) {
    if (!politica_.comandas || !fonte_)
        return false;
    // The pad's lines go after the lines typed, never over the current one.
    AdicionarLinhaProduto();
    int tomadas = 0;
    for (const LinhaComanda& c : fonte_->BuscarComanda(NumeroComanda)) {
        if (c.Quantidade <= Currency())
            continue;
        ++tomadas;
        codigo_ = std::to_string(c.Produto_Ref);
        AdicionarProduto(false, c.Quantidade);
        atual().Comanda_Ref = LinhaAtual().Produto_Ref > 0 ? c.Referencia : 0;
        AdicionarLinhaProduto();
    }
    if (tomadas == 0) {
        exibir("Alerta#Comanda não encontrada.");
        return false;
    }
    AdicionarLinhaProduto();
    return true;
}

void PainelItens::ImportarItensOrcamento(const std::vector<LinhaItem>& itens) {
    AdicionarLinhaProduto();
    for (const LinhaItem& o : itens) {
        if (o.Quantidade <= Currency())
            continue;
        codigo_ = std::to_string(o.Produto_Ref);
        AdicionarProduto(false, o.Quantidade);
        if (LinhaAtual().Produto_Ref > 0) {
            AjusteTotalProdutos("-");
            atual().ValorUnitario = o.ValorUnitario;
            // The quote's own line discounts and surcharges come along: the sale costs what was quoted.
            atual().DescontoItem = o.DescontoItem;
            atual().AcressimoItem = o.AcressimoItem;
            atual().ValorTotal = totalLinhaPainelItensOperacoes(LinhaAtual());
            AjusteTotalProdutos("+");
            chamarHost(true, false, true);
        }
        AdicionarLinhaProduto();
    }
    AdicionarLinhaProduto();
}

void PainelItens::ImportarItensExecucao(const std::vector<LinhaItem>& itens) {
    AdicionarLinhaProduto();
    for (const LinhaItem& o : itens) {
        if (o.Quantidade.isZero() || !consulta_->LocalizaProduto(std::to_string(o.Produto_Ref), true))
            continue;
        const ProdutoLocal p = *consulta_->ProdutoAtual();
        // A run's lines carry no value, and moving on to a new line waits for
        // a line with a total: each line is appended here, or the next one
        // would take its place.
        if (LinhaAtual().Produto_Ref > 0) {
            linhas_.emplace_back();
            atual_ = linhas_.size() - 1;
            codigo_.clear();
        }
        AjusteTotalProdutos("-");
        LinhaItem& l = atual();
        l.Produto_Ref = p.referencia;
        l.ItemSequencial = itemSequencial_++;
        l.Produto_Desc = p.Descricao;
        l.Unidade = p.Unidade;
        l.Quantidade = o.Quantidade.cutThenHalfAwayFromZero(3);
        l.ValorUnitario = Currency();
        l.Serie = o.Serie;
        l.DataValidade = o.DataValidade;
        l.ValorTotal = totalLinhaPainelItensOperacoes(l);
        AjusteTotalProdutos("+");
        chamarHost(true, false, true);
    }
    AdicionarLinhaProduto();
}

void PainelItens::SetarProdutoNFCe(std::string_view Linha) {
    isNFCe_ = true;
    AdicionarLinhaProduto();
    Currency quantidade = kUmPainelItensOperacoes;
    std::string codigo(Linha);
    if (const auto estrela = Linha.find('*'); estrela != std::string_view::npos) {
        const auto lida = LerQuantidadeEntrada(Linha.substr(0, estrela));
        if (!lida) {
            exibir("Alerta#Quantidade inválida: use a vírgula para as casas decimais (por exemplo 2,5*789).");
            if (procProduto_)
                procProduto_(-1, false);
            return;
        }
        if (*lida > Currency())
            quantidade = *lida;
        codigo = std::string(Linha.substr(estrela + 1));
    }
    codigo_ = codigo;
    if (politica_.kits && text::upper(text::left(codigo, 3)) == "KIT") {
        CarregarKitProduto(text::trim(codigo.substr(3)), quantidade);
        return;
    }
    const bool achou = AdicionarProduto(false, quantidade);
    if (procProduto_)
        procProduto_(achou ? 0 : -1, false);
}

bool PainelItens::SetarCancelamentoNFCe(std::int32_t ItemSequencial) {
    for (std::size_t i = 0; i < linhas_.size(); ++i) {
        if (linhas_[i].ItemSequencial == ItemSequencial && linhas_[i].Produto_Ref > 0) {
            atual_ = i;
            ExcluirProduto();
            return true;
        }
    }
    return false;
}

void PainelItens::AbrirConsultaProdutoNfCe(Currency Quant) {
    quantidadeAtual_ = Quant;
    AdicionarLinhaProduto();
    MostrarConsultaProduto();
}

void PainelItens::VisualizarVendas() { EsconderConsultaProduto(); }

void PainelItens::CarregarKitProduto(std::string_view RefKit, Currency Quant) {
    if (!politica_.kits || !fonte_)
        return;
    if (Quant.isZero())
        Quant = kUmPainelItensOperacoes;
    try {
        const std::int32_t numero = lerInteiro(RefKit);
        const auto kit = fonte_->BuscarKit(numero);
        const Currency a = kit ? Currency::multiplyHalfEven(kit->ValorTotal, Quant) : Currency();
        if (!kit || a.isZero()) {
            exibir("Alerta#Kit não encontrado.");
            return;
        }
        std::vector<ItemKitProduto> itens;
        for (const ItemKitProduto& i : fonte_->BuscarItensKit(numero)) {
            if (i.Quantidade > Currency())
                itens.push_back(i);
        }
        Currency c;
        for (const ItemKitProduto& i : itens)
            c += Currency::multiplyHalfEven(Quant, i.VendaTotal);
        if (itens.empty() || c.isZero()) {
            exibir("Alerta#Itens do Kit não encontrados.");
            return;
        }
        Currency s;
        std::optional<std::size_t> ultima;
        for (const ItemKitProduto& i : itens) {
            AdicionarLinhaProduto();
            codigo_ = std::to_string(i.Produto_Ref);
            AdicionarProduto(true, Currency::multiplyHalfEven(Quant, i.Quantidade));
            const std::size_t linha = atual_;
            if (LinhaAtual().Produto_Ref > 0) {
                atual().KitProdutoItem_Ref = i.Referencia;
                // Every line priced by the kit's factor a ÷ c, then the line rules.
                const Currency unitario = Currency::mulDivHalfEven(LinhaAtual().ValorUnitario, a.raw(), c.raw());
                aplicarRegrasLinha(LinhaAtual().Quantidade, unitario);
                ultima = linha;
            }
            if (procProduto_)
                procProduto_(0, false);
            s += linhas_[linha].ValorTotal;
        }
        // The rounding rest on the kit's own last line, so the kit adds up to its value.
        const Currency d = Arredondar2(a - s);
        if (ultima && !d.isZero()) {
            const bool desconto = d < Currency();
            ajustarLinha(*ultima, desconto, desconto ? -d : d);
            if (procTexto_)
                procTexto_(std::string(desconto ? "Desconto Item R$ : " : "Acrescimo Item R$ : ") +
                           (desconto ? -d : d).toCommaString(2));
        }
        chamarHost(false, false, true);
        AdicionarLinhaProduto();
    } catch (const std::exception&) {
        // The lines made so far stay.
        notificar();
    }
}

void PainelItens::ConsultarKitProduto(std::string_view Linha) {
    if (!politica_.kits || !fonte_)
        return;
    Currency quantidade = kUmPainelItensOperacoes;
    if (const auto estrela = Linha.find('*'); estrela != std::string_view::npos) {
        const auto lida = LerNumeroDigitado(Linha.substr(0, estrela));
        if (lida && *lida > Currency())
            quantidade = *lida;
    }
    if (const auto kit = fonte_->EscolherKit())
        CarregarKitProduto(std::to_string(*kit), quantidade);
}

} // namespace qv
