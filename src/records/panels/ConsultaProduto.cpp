#include "records/panels/ConsultaProduto.h"

#include <algorithm>
#include <charconv>

#include "platform/Text.h"

namespace qv {

namespace {

bool igual(std::string_view a, std::string_view b) { return text::upper(text::trim(a)) == text::upper(text::trim(b)); }

bool ativo(std::string_view status) { return igual(status, "Ativo"); }

std::uint32_t trigrama(const char* p) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 | static_cast<unsigned char>(p[2]);
}

std::uint64_t chaveItem(std::int32_t tabela, std::int32_t produto) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(tabela)) << 32) | static_cast<std::uint32_t>(produto);
}

} // namespace

ConsultaProduto::ConsultaProduto(std::shared_ptr<FonteProdutos> fonte, std::shared_ptr<AtualizadorProdutos> atualizador)
    : fonte_(std::move(fonte)), atualizador_(std::move(atualizador)) {}

void ConsultaProduto::BuscarTabelaProduto(std::int32_t TabelaProduto_Ref, bool IsSaida, bool isPDV) {
    isSaida_ = IsSaida;
    isPDV_ = isPDV;
    if (TabelaProduto_Ref >= 0)
        tabela_ = TabelaProduto_Ref;
    if (!atualizador_) {
        Reabrir();
        return;
    }
    atualizando_ = true;
    notificar();
    std::weak_ptr<bool> vivo = vivo_;
    atualizador_->Atualizar([this, vivo](bool ok) {
        if (vivo.expired())
            return;
        atualizando_ = false;
        if (ok)
            Reabrir();
        else
            notificar();
    });
}

void ConsultaProduto::Reabrir() {
    try {
        DadosProdutos novos = fonte_->Carregar();
        std::stable_sort(novos.produtos.begin(), novos.produtos.end(),
                         [](const ProdutoLocal& a, const ProdutoLocal& b) { return a.Descricao < b.Descricao; });
        dados_ = std::move(novos);
        precoItem_.clear();
        for (const ItemTabelaPrecoLocal& i : dados_.itensTabela) {
            if (ativo(i.Status))
                precoItem_.emplace(chaveItem(i.TabelaProduto_Ref, i.Produto_Ref), i.Venda);
        }
    } catch (const std::exception&) {
        // A cache that cannot be read keeps what the list held.
    }
    aplicarModo();
    busca_.clear();
    visiveis_ = modo_;
    atual_ = visiveis_.empty() ? -1 : 0;
    notificar();
}

bool ConsultaProduto::doModo(const ProdutoLocal& p) const {
    if (isPDV_)
        return ativo(p.Status) && (igual(p.TipoProduto, "Venda") || text::trim(p.TipoProduto).empty());
    if (isSaida_)
        return ativo(p.Status);
    return !igual(p.Status, "Excluido");
}

void ConsultaProduto::aplicarModo() {
    modo_.clear();
    descricaoMaiuscula_.clear();
    barrasMaiuscula_.clear();
    porBarras_.clear();
    porReferencia_.clear();
    trigramas_.clear();
    for (const ProdutoLocal& p : dados_.produtos) {
        if (!doModo(p))
            continue;
        const auto linha = static_cast<std::uint32_t>(modo_.size());
        modo_.push_back(&p);
        descricaoMaiuscula_.push_back(text::upper(p.Descricao));
        barrasMaiuscula_.push_back(text::upper(p.codigoBarras));
        indexar(linha, descricaoMaiuscula_.back());
        indexar(linha, barrasMaiuscula_.back());
        // The first in description order wins, as a positioning from the top finds it.
        if (!p.codigoBarras.empty())
            porBarras_.emplace(p.codigoBarras, linha);
        porReferencia_.emplace(p.referencia, linha);
    }
}

void ConsultaProduto::indexar(std::uint32_t linha, const std::string& texto) {
    for (std::size_t i = 0; i + 3 <= texto.size(); ++i) {
        std::vector<std::uint32_t>& lista = trigramas_[trigrama(texto.data() + i)];
        if (lista.empty() || lista.back() != linha)
            lista.push_back(linha);
    }
}

void ConsultaProduto::FiltroProduto(std::string_view texto) {
    busca_ = std::string(texto);
    const std::string t = text::upper(texto);
    visiveis_.clear();
    auto contem = [&](std::size_t i) {
        return descricaoMaiuscula_[i].find(t) != std::string::npos || barrasMaiuscula_[i].find(t) != std::string::npos;
    };
    if (text::trim(t).empty()) {
        visiveis_ = modo_;
    } else if (t.size() < 3) {
        for (std::size_t i = 0; i < modo_.size(); ++i) {
            if (contem(i))
                visiveis_.push_back(modo_[i]);
        }
    } else {
        // The rows holding the two rarest sequences of the text, checked one by one.
        std::vector<const std::vector<std::uint32_t>*> listas;
        for (std::size_t i = 0; i + 3 <= t.size(); ++i) {
            const auto it = trigramas_.find(trigrama(t.data() + i));
            if (it == trigramas_.end()) {
                listas.clear();
                break;
            }
            listas.push_back(&it->second);
        }
        std::sort(listas.begin(), listas.end(), [](auto* a, auto* b) { return a->size() < b->size(); });
        std::vector<std::uint32_t> candidatos;
        if (listas.size() >= 2) {
            std::set_intersection(listas[0]->begin(), listas[0]->end(), listas[1]->begin(), listas[1]->end(),
                                  std::back_inserter(candidatos));
        } else if (listas.size() == 1) {
            candidatos = *listas[0];
        }
        for (std::uint32_t i : candidatos) {
            if (contem(i))
                visiveis_.push_back(modo_[i]);
        }
    }
    atual_ = visiveis_.empty() ? -1 : 0;
    notificar();
}

bool ConsultaProduto::LocalizaProduto(std::string_view CodigoProduto, bool ForcarConsultaReferencia) {
    if (!busca_.empty())
        FiltroProduto("");
    const std::string codigo(CodigoProduto);
    constexpr std::int64_t kNenhum = -1;
    auto porBarras = [&]() -> std::int64_t {
        auto it = porBarras_.find(codigo);
        return it == porBarras_.end() ? kNenhum : it->second;
    };
    auto porReferencia = [&]() -> std::int64_t {
        std::int32_t ref = 0;
        const auto [fim, erro] = std::from_chars(codigo.data(), codigo.data() + codigo.size(), ref);
        if (erro != std::errc() || fim != codigo.data() + codigo.size() || std::to_string(ref) != codigo)
            return kNenhum;
        auto it = porReferencia_.find(ref);
        return it == porReferencia_.end() ? kNenhum : it->second;
    };
    const bool barrasPrimeiro = !ForcarConsultaReferencia && text::upper(PrioridadeCodigoProduto) == "CB";
    auto procurar = [&] {
        std::int64_t l = barrasPrimeiro ? porBarras() : porReferencia();
        return l == kNenhum ? (barrasPrimeiro ? porReferencia() : porBarras()) : l;
    };
    std::int64_t linha = procurar();
    // Not in the cache: the back end may have it since the last refresh.
    if (linha == kNenhum && atualizador_ && !atualizando_ && atualizador_->AtualizarAgora()) {
        Reabrir();
        linha = procurar();
    }
    if (linha == kNenhum)
        return false;
    // The list shows every product of the mode now, in the same order as modo_.
    atual_ = static_cast<int>(linha);
    notificar();
    return true;
}

const ProdutoLocal* ConsultaProduto::ProdutoAtual() const {
    return atual_ >= 0 && static_cast<std::size_t>(atual_) < visiveis_.size() ? visiveis_[atual_] : nullptr;
}

const ProdutoLocal* ConsultaProduto::ProdutoPorReferencia(std::int32_t referencia) const {
    auto it = porReferencia_.find(referencia);
    return it == porReferencia_.end() ? nullptr : modo_[it->second];
}

void ConsultaProduto::SetLinhaAtual(int linha) {
    if (linha >= 0 && static_cast<std::size_t>(linha) < visiveis_.size() && linha != atual_) {
        atual_ = linha;
        notificar();
    }
}

void ConsultaProduto::SetTabelaProdutoTexto(std::string_view ref) {
    std::int32_t n = 0;
    const std::string t = text::trim(ref);
    std::from_chars(t.data(), t.data() + t.size(), n);
    tabela_ = n;
}

Currency ConsultaProduto::BuscarPreco() const {
    const ProdutoLocal* p = ProdutoAtual();
    return p ? PrecoProduto(*p) : Currency();
}

Currency ConsultaProduto::PrecoProduto(const ProdutoLocal& produto) const {
    Currency preco = produto.Venda;
    const auto tabela = std::find_if(dados_.tabelas.begin(), dados_.tabelas.end(), [&](const TabelaPrecoLocal& t) {
        return t.Referencia == tabela_ && ativo(t.Status);
    });
    if (tabela == dados_.tabelas.end())
        return preco;
    const std::string tipo = text::trim(tabela->TipoTabelaProduto);
    const bool multiplicador = tipo == "Multiplicador" || tipo == "Multip + Produto";
    const bool porProduto = tipo == "Por Produto" || tipo == "Multip + Produto";
    if (multiplicador && tabela->Multiplicador > 0)
        preco = Currency::fromDoubleHalfEven(produto.Venda.toDouble() * tabela->Multiplicador);
    if (porProduto) {
        const auto item = precoItem_.find(chaveItem(tabela_, produto.referencia));
        if (item != precoItem_.end())
            preco = item->second;
        else if (!multiplicador)
            preco = produto.Venda;
    }
    return preco;
}

void ConsultaProduto::AdicionarProdutoEditVenda(int Item, bool ForcarConsultaReferencia) {
    if (adiciona_)
        adiciona_(Item, ForcarConsultaReferencia);
}

void ConsultaProduto::notificar() {
    if (AoMudar)
        AoMudar();
}

} // namespace qv
