/*
 * Keeps the item lines of a record, the code being typed and the running totals, and turns typed
 * codes, scale labels and lookup picks into filled lines. A code goes through AdicionarProduto,
 * which finds the product, applies the stock and price rules and writes the current line; later
 * edits of quantity and price go through aplicarRegrasLinha. Edits to a line's amounts take the
 * line out of the totals, change it and add it back, and only then call the host or the screen,
 * because both calls assert that the totals match the lines. At least one line must exist, with
 * atual_ pointing at a valid one.
 */
#include "records/panels/PainelItens.h"

#include <cassert>
#include <charconv>

#include "data/common/ExibirMensagem.h"
#include "platform/Text.h"
#include "records/money/ArredondamentoRegistro.h"
#include "records/panels/TextoNumero.h"

namespace qv {

// The flags are positional, so their order must follow the member order of PoliticaItens;
// inserting a member in the middle there shifts the meaning of the values after it in both
// constants.
const PoliticaItens PoliticaItens::Registro{"uFrmRegistroProduto", true, true, true, true, true, true, true,
                                            true, true, false, false, true};
const PoliticaItens PoliticaItens::Orcamento{"uFrmOrcamentoProduto", false, false, false, false, false, false,
                                             false, false, false, true, true, false};

namespace {

// A raw Currency times label digits can exceed 64 bits, so those products are formed in 128 bits
// before the division brings them back.
__extension__ typedef __int128 Int128PainelItens;

// Serves as the quantity when none is given and as the replacement for a quantity or price that is
// zero or below in aplicarRegrasLinha.
const Currency kUm = Currency::fromUnits(1);

Currency arredondar3(Currency v) { return v.cutThenHalfAwayFromZero(3); }

// Reads quantity, price, discount and addition from the line itself, so all four must be stored
// before the call.
Currency totalLinha(const LinhaItem& l) {
    return ValorTotalLinha(l.Quantidade, l.ValorUnitario.toDouble(), l.DescontoItem, l.AcressimoItem);
}


// A weighing-scale label: product part and value part.
struct Etiqueta {
    // Positions count from 1, and callers subtract 1 before substr. In each layout the value part
    // ends at position 12 (for instance 6 + 7 - 1), which leaves position 13 for the check digit.
    std::size_t posProduto, tamProduto, posValor, tamValor;
    // True when the value part is an amount of money to be divided by the unit price; false when
    // it is the quantity itself.
    bool preco;
};

// Case and surrounding blanks are ignored. A type outside A to F gives no layout, and the code is
// then looked up as an ordinary product code.
std::optional<Etiqueta> layoutBalanca(std::string_view tipo) {
    const std::string t = text::upper(text::trim(tipo));
    if (t == "A") return Etiqueta{2, 4, 6, 7, true};
    if (t == "B") return Etiqueta{2, 4, 6, 7, false};
    if (t == "C") return Etiqueta{2, 5, 7, 6, true};
    if (t == "D") return Etiqueta{2, 5, 7, 6, false};
    if (t == "E") return Etiqueta{2, 6, 8, 5, false};
    if (t == "F") return Etiqueta{2, 6, 8, 5, true};
    return std::nullopt;
}

// Returns -1 as soon as a character is not a digit, which doubles as the test for a purely numeric
// code. An empty text gives 0.
std::int64_t lerDigitos(std::string_view s) {
    std::int64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

// Only the product and the three amounts count: a line that holds just a serial number or dates is
// still empty and can be removed when the cursor leaves it.
bool LinhaItem::Vazia() const {
    return Produto_Ref < 1 && Quantidade.isZero() && ValorUnitario.isZero() && ValorTotal.isZero();
}

// consulta is used without a null check and must be given, while fonte may be null. The callback
// registered here holds this object's address, so the panel must stay in place for as long as the
// lookup can call it.
PainelItens::PainelItens(const PoliticaItens& politica, std::shared_ptr<ConsultaProduto> consulta,
                         std::shared_ptr<FonteItens> fonte, ConfiguracaoItens configuracao)
    : politica_(politica), consulta_(std::move(consulta)), fonte_(std::move(fonte)),
      config_(std::move(configuracao)) {
    // The policy wins over the configuration: extra decimals in the unit price stay off when the
    // policy does not honour that setting.
    if (!politica_.respeitaLiberarCasas)
        config_.LiberarCasasValorUnitario = false;
    linhas_.emplace_back();
    consulta_->RepasseFuncaoAdicionaProduto(
        [this](int item, bool forcar) { AdicionaProdutoConsulta(item, forcar); });
}

// Under a policy without sale text the function is dropped silently, so procTexto_ stays as it
// was.
void PainelItens::RepasseFuncaoAdicionaTextoNFce(TProcAdicionaTextoVenda f) {
    if (politica_.textoVenda)
        procTexto_ = std::move(f);
}

int PainelItens::exibir(std::string_view mensagem) const {
    return TExibirMensagem::Exibir(politica_.unidade, mensagem);
}

// The totals are checked before the host runs, so a caller must have added the line back with
// AjusteTotalProdutos("+") first. Without a host only the check happens.
void PainelItens::chamarHost(bool a, bool b, bool c) {
    conferir();
    if (host_)
        host_->CalculoValorTotal(a, b, c);
}

void PainelItens::focar(CampoPainel campo) {
    if (PedirFoco)
        PedirFoco(campo);
}

void PainelItens::notificar() {
    conferir();
    if (AoMudar)
        AoMudar();
}

// Being an assert, this costs a full pass over the lines in debug builds and disappears when
// NDEBUG is defined.
void PainelItens::conferir() const {
    // The running totals must follow the lines through every path.
    assert(TotaisConferem());
}

// Recomputes from scratch what AjusteTotalProdutos maintains step by step. The two must use the
// same formula per field; a total added to one has to be added to the other.
TotaisPainelItens PainelItens::SomarLinhas() const {
    TotaisPainelItens t;
    for (const LinhaItem& l : linhas_) {
        t.produtos += l.ValorTotal + l.Desconto;
        t.desconto += l.DescontoItem;
        t.acressimo += l.AcressimoItem;
        t.quantidade += l.Quantidade;
    }
    return t;
}

// "-" takes the current line out of the totals and any other text adds it. Call it with "-" before
// touching the amounts and with "+" after: a line going from 2 to 3 units moves the quantity total
// by -2 and then +3. Changing an amount outside such a pair leaves the totals wrong.
void PainelItens::AjusteTotalProdutos(std::string_view Tipo) {
    const LinhaItem& l = LinhaAtual();
    if (Tipo == "-") {
        totais_.produtos -= l.ValorTotal + l.Desconto;
        totais_.desconto -= l.DescontoItem;
        totais_.acressimo -= l.AcressimoItem;
        totais_.quantidade -= l.Quantidade;
    } else {
        totais_.produtos += l.ValorTotal + l.Desconto;
        totais_.desconto += l.DescontoItem;
        totais_.acressimo += l.AcressimoItem;
        totais_.quantidade += l.Quantidade;
    }
}

// The current line is left out because its quantity is about to be replaced. With 10 in stock and
// 4 of the product on other lines, 6 remain for this one.
Currency PainelItens::quantidadeOutrosItens(std::int32_t produto) const {
    Currency soma;
    for (std::size_t i = 0; i < linhas_.size(); ++i) {
        if (i != atual_ && linhas_[i].Produto_Ref == produto)
            soma += linhas_[i].Quantidade;
    }
    return soma;
}

// The letters of "KIT" are let through in either case only where kits are allowed, since
// edtProdutoKeyUp recognises that prefix on Enter.
bool PainelItens::CaractereAceito(char32_t c) const {
    if ((c >= U'0' && c <= U'9') || c == U'.')
        return true;
    if (!politica_.kits)
        return false;
    return c == U'k' || c == U'i' || c == U't' || c == U'K' || c == U'I' || c == U'T';
}

// Used when a code is refused. Whether the line held amounts is read before they are cleared, so
// the host recalculates only if something really changed. A null message empties the line
// silently.
void PainelItens::esvaziarLinha(const char* mensagem) {
    LinhaItem& l = atual();
    const bool tinhaValores = !l.Quantidade.isZero() || !l.ValorUnitario.isZero() || !l.ValorTotal.isZero();
    AjusteTotalProdutos("-");
    codigo_.clear();
    l.Produto_Ref = 0;
    l.Produto_Desc.clear();
    l.Unidade.clear();
    l.Quantidade = Currency();
    l.ValorUnitario = Currency();
    l.ValorTotal = Currency();
    l.DescontoItem = Currency();
    l.AcressimoItem = Currency();
    AjusteTotalProdutos("+");
    if (tinhaValores)
        chamarHost(true, false, true);
    if (mensagem)
        exibir(mensagem);
}

// Zeroes the amounts but keeps codigo_ and Produto_Ref, so a code just typed survives and can
// still be confirmed. A line with neither quantity nor price above zero is left alone and the host
// is not called.
void PainelItens::LimparItem() {
    LinhaItem& l = atual();
    if (l.Quantidade <= Currency() && l.ValorUnitario <= Currency())
        return;
    AjusteTotalProdutos("-");
    l.Produto_Desc.clear();
    l.Quantidade = Currency();
    l.ValorUnitario = Currency();
    l.ValorTotal = Currency();
    l.AcressimoItem = Currency();
    l.DescontoItem = Currency();
    AjusteTotalProdutos("+");
    chamarHost(true, false, true);
}

// False means the code was empty, the label was unreadable or the product was not found. True does
// not promise a filled line: it is also returned when a product is found but refused by a rule,
// and when the same code is confirmed again. Refusals empty codigo_, which is how the key handlers
// know to keep the focus on the product field.
bool PainelItens::AdicionarProduto(bool ForcarConsultaReferencia, Currency Quant) {
    if (Quant.isZero())
        Quant = kUm;
    // Cleared before the first return, so a label read earlier cannot make edtProdutoExit ignore
    // the next code.
    isCodigoBalanca_ = false;
    std::string codigo = text::trim(codigo_);
    if (codigo.empty())
        return false;

    Currency quantidade = Quant;
    std::optional<Etiqueta> etiqueta;
    std::int64_t valorEtiqueta = 0;
    // The length test keeps eight-digit codes that start with 2 as ordinary codes instead of
    // reading them as labels.
    if (codigo.front() == '2' && codigo.size() > 8)
        etiqueta = layoutBalanca(config_.TipoBalanca);
    if (etiqueta) {
        isCodigoBalanca_ = true;
        // A full EAN-13 label carries a check digit: a misread one must not sell another product or weight.
        const bool digitos = lerDigitos(codigo) >= 0;
        // The check digit is tested only on 13 digits. A 12-digit label passes on its length
        // alone, and anything shorter would make the value part incomplete.
        if (!digitos || (codigo.size() == 13 && !DigitoEan13Confere(codigo)) ||
            codigo.size() < etiqueta->posValor - 1 + etiqueta->tamValor) {
            esvaziarLinha("Alerta#Etiqueta de balança inválida: o dígito verificador não confere. Passe o "
                          "produto novamente.");
            focar(CampoPainel::Produto);
            notificar();
            return false;
        }
        // Going through a number drops leading zeros: in layout A, digits 2 to 5 reading "0123"
        // look up product "123".
        const std::int64_t produto = lerDigitos(codigo.substr(etiqueta->posProduto - 1, etiqueta->tamProduto));
        valorEtiqueta = lerDigitos(codigo.substr(etiqueta->posValor - 1, etiqueta->tamValor));
        codigo = std::to_string(produto);
        if (!etiqueta->preco) {
            // Label digits 1500 mean 1.500 with the usual divisor and 15.00 when CasasEtiqueta is
            // "2"; the result is multiplied by the quantity asked for.
            const std::int64_t divisor = config_.CasasEtiqueta == "2" ? 100 : 1000;
            quantidade = Currency::fractionCutThenHalfAwayFromZero(static_cast<Int128PainelItens>(Quant.raw()) * valorEtiqueta,
                                                                   divisor, 3);
        }
    }
    quantidade = arredondar3(quantidade);

    if (!consulta_->LocalizaProduto(codigo, ForcarConsultaReferencia)) {
        esvaziarLinha("Alerta#Produto não existe.");
        focar(CampoPainel::Produto);
        notificar();
        return false;
    }
    // Taken as a copy, so later calls to the lookup cannot change the product while the line is
    // being filled. ProdutoAtual is dereferenced only after LocalizaProduto succeeded.
    const ProdutoLocal p = *consulta_->ProdutoAtual();
    const Currency valorUnitario = TipoRegistro == "D" ? p.Custo : consulta_->BuscarPreco();
    if (etiqueta && etiqueta->preco) {
        // Value ÷ 100 (or ÷ 1000) ÷ price, three decimals; 1 when the product has no price.
        const std::int64_t escala = config_.CasasEtiqueta == "3" ? 10 : 100;
        // The label amount is scaled to raw Currency and then by Scale once more, because the
        // divisor is a raw price too. Digits 1500 at two decimals are 15.00; at a price of 10.00
        // the quantity becomes 1.5. The price test also prevents a division by zero.
        quantidade = valorUnitario <= Currency()
                         ? kUm
                         : Currency::fractionCutThenHalfAwayFromZero(
                               static_cast<Int128PainelItens>(valorEtiqueta) * escala * Currency::Scale, valorUnitario.raw(),
                               3);
    }
    LinhaItem& l = atual();
    const Currency disponivel = p.Estoque - quantidadeOutrosItens(p.referencia);

    // These refusals apply to type "C" alone. Inactive products and stock depend on the policy,
    // but a price of zero or less is refused under either policy.
    if (TipoRegistro == "C") {
        if (politica_.regrasEstoqueStatus && text::upper(p.Status) == "INATIVO") {
            esvaziarLinha("Alerta#Produto Inativo");
            focar(CampoPainel::Produto);
            notificar();
            return true;
        }
        const bool bloqueia = politica_.regrasEstoqueStatus && config_.BloquearVendaEstoqueNegativo == "S";
        if (bloqueia && disponivel <= Currency()) {
            esvaziarLinha("Alerta#Produto com estoque negativo. Venda bloqueada.");
            focar(CampoPainel::Produto);
            notificar();
            return true;
        }
        // Runs after the label quantity is known, so labels are capped too. With 5 in stock, 3 on
        // other lines and 4 asked for, the line gets 2.
        if (bloqueia && quantidade > disponivel) {
            exibir("Alerta#Produto com estoque negativo. Quantidade ajustada para o máximo permitido.");
            quantidade = disponivel;
        }
        if (valorUnitario <= Currency()) {
            esvaziarLinha("Alerta#Produto com valor unitário zerado.");
            focar(CampoPainel::Produto);
            notificar();
            return true;
        }
    }

    // A different product frees the line by zeroing its amounts; the same product keeps them and
    // is caught by the next test, so confirming a code twice does not reset an edited quantity.
    if (std::to_string(p.referencia) != std::to_string(l.Produto_Ref))
        LimparItem();
    if (!l.Quantidade.isZero() || !l.ValorUnitario.isZero()) {
        notificar();
        return true; // the same code confirmed again on a filled line
    }
    AjusteTotalProdutos("-");
    codigo_ = std::to_string(p.referencia);
    l.Produto_Ref = p.referencia;
    // The sequence number is used up only here, after all refusals, so rejected codes do not
    // consume one.
    l.ItemSequencial = itemSequencial_++;
    l.Produto_Desc = p.Descricao;
    l.Unidade = p.Unidade;
    l.Quantidade = quantidade;
    l.ValorUnitario = valorUnitario;
    l.ValorTotal = totalLinha(l);
    AjusteTotalProdutos("+");
    if (politica_.linhaPreenchidaReorganiza)
        chamarHost(true, true, true);
    else
        chamarHost(true, false, true);
    // A scanned label opens the next line at once, ready for another scan, except when isNFCe_ is
    // set. This may reallocate linhas_, so the reference l must not be used after it.
    if (isCodigoBalanca_ && !isNFCe_)
        AdicionarLinhaProduto();
    notificar();
    return true;
}

// A new line is added at the end only if the current one has a total above zero, which stops
// repeated calls from piling up blank lines. References to lines taken before the call may no
// longer be valid.
void PainelItens::AdicionarLinhaProduto() {
    if (LinhaAtual().ValorTotal > Currency()) {
        linhas_.emplace_back();
        atual_ = linhas_.size() - 1;
        codigo_.clear();
    }
    focar(CampoPainel::Produto);
    notificar();
}

// The order matters: defaults first, then the promotional price, stock and rounding, and only then
// are the values stored. The old quantity stays in the line until the end because the stock rule
// may fall back on it. No host call may happen between the two total adjustments.
void PainelItens::aplicarRegrasLinha(Currency quantidade, Currency valorUnitario) {
    LinhaItem& l = atual();
    if (l.Produto_Ref < 1) {
        l.Quantidade = Currency();
        l.ValorUnitario = Currency();
        return;
    }
    AjusteTotalProdutos("-");
    if (quantidade <= Currency())
        quantidade = kUm;
    if (valorUnitario <= Currency())
        valorUnitario = kUm;
    const ProdutoLocal* p = consulta_->ProdutoPorReferencia(l.Produto_Ref);
    // For type "C" the promotional price is a floor: an emptied price becomes 1 and is then raised
    // to 8.50 if that is the promotional price.
    if (TipoRegistro == "C" && p && valorUnitario < p->PrecoPromocao)
        valorUnitario = p->PrecoPromocao;
    quantidade = arredondar3(quantidade);
    // The lookup comes last in the condition because it also makes this product the current one,
    // whose stock is read below. If it is not found, the stock limit is skipped.
    if (TipoRegistro == "C" && politica_.regrasEstoqueStatus && config_.BloquearVendaEstoqueNegativo == "S" &&
        consulta_->LocalizaProduto(std::to_string(l.Produto_Ref), true)) {
        const Currency disponivel = consulta_->ProdutoAtual()->Estoque - quantidadeOutrosItens(l.Produto_Ref);
        if (disponivel < quantidade) {
            exibir("Alerta#Produto com estoque negativo. Quantidade ajustada para o máximo permitido.");
            // Never below what the line can hold: with no stock left the line keeps its quantity.
            if (disponivel > Currency())
                quantidade = disponivel;
            else
                quantidade = l.Quantidade;
        }
    }
    if (!config_.LiberarCasasValorUnitario)
        valorUnitario = Arredondar2(valorUnitario);
    l.Quantidade = quantidade;
    l.ValorUnitario = valorUnitario;
    l.ValorTotal = totalLinha(l);
    AjusteTotalProdutos("+");
    chamarHost(true, false, true);
}

// Both texts are checked before anything is stored, so a refused entry leaves the line exactly as
// it was. Quantity errors are reported ahead of price errors, one message at a time.
bool PainelItens::edtQuantidadeExit(std::string_view textoQuantidade, std::string_view textoValorUnitario) {
    const LinhaItem& l = LinhaAtual();
    if (l.Produto_Ref < 1) {
        aplicarRegrasLinha(Currency(), Currency());
        notificar();
        return true;
    }
    // An emptied field reads as 0, which the line rules turn into 1.
    auto ler = [](std::string_view t) {
        return text::trim(t).empty() ? std::optional<Currency>(Currency()) : LerNumeroDigitado(t);
    };
    const auto quantidade = ler(textoQuantidade);
    const auto valor = ler(textoValorUnitario);
    const char* erro = nullptr;
    if (!quantidade)
        erro = "Alerta#Quantidade inválida. Digite somente números, com vírgula para as casas decimais.";
    else if (*quantidade < Currency())
        erro = "Alerta#Quantidade não pode ser negativa.";
    else if (!valor)
        erro = "Alerta#Valor unitário inválido. Digite somente números, com vírgula para as casas decimais.";
    else if (*valor < Currency())
        erro = "Alerta#Valor unitário não pode ser negativo.";
    if (erro) {
        exibir(erro);
        notificar(); // the screen shows the line's values again
        return false;
    }
    aplicarRegrasLinha(*quantidade, *valor);
    notificar();
    return true;
}

// The line leaves the totals while it is still reachable, and garantirLinha must run before the
// current line is read again. The cursor ends on the line that followed, or on the new last one.
void PainelItens::ExcluirProduto() {
    if (linhas_.empty())
        return;
    AjusteTotalProdutos("-");
    linhas_.erase(linhas_.begin() + static_cast<std::ptrdiff_t>(atual_));
    codigo_.clear();
    garantirLinha();
    chamarHost(true, false, true);
    if (politica_.codigoAposExcluir && LinhaAtual().Produto_Ref > 0)
        codigo_ = std::to_string(LinhaAtual().Produto_Ref);
    notificar();
}

// Restores the rule that there is a line and atual_ is inside the list. The line is added first,
// because size() - 1 on an empty list would wrap around.
void PainelItens::garantirLinha() {
    if (linhas_.empty())
        linhas_.emplace_back();
    if (atual_ >= linhas_.size())
        atual_ = linhas_.size() - 1;
}

void PainelItens::tirarLinhaVaziaAoSair(std::size_t destino) {
    // A line appended and never typed on goes when the cursor leaves it.
    if (destino != atual_ && linhas_.size() > 1 && LinhaAtual().Vazia()) {
        linhas_.erase(linhas_.begin() + static_cast<std::ptrdiff_t>(atual_));
        if (destino > atual_)
            --destino;
    }
    atual_ = destino;
}

void PainelItens::MoverLinha(int delta) {
    const auto destino = static_cast<std::ptrdiff_t>(atual_) + delta;
    if (destino < 0 || destino >= static_cast<std::ptrdiff_t>(linhas_.size()))
        return;
    tirarLinhaVaziaAoSair(static_cast<std::size_t>(destino));
    codigo_ = LinhaAtual().Produto_Ref > 0 ? std::to_string(LinhaAtual().Produto_Ref) : std::string();
    notificar();
}

void PainelItens::SelecionarLinha(std::size_t indice) {
    if (indice >= linhas_.size())
        return;
    tirarLinhaVaziaAoSair(indice);
    codigo_ = LinhaAtual().Produto_Ref > 0 ? std::to_string(LinhaAtual().Produto_Ref) : std::string();
    notificar();
}

// The character has already reached codigo_ when the key is released, so the "+" and "-" shortcuts
// remove it again before opening their lookup. Nothing happens in view mode.
void PainelItens::edtProdutoKeyUp(TeclaItem tecla, char32_t c) {
    if (visualizar_)
        return;
    if (c == U'+') {
        if (!codigo_.empty() && codigo_.back() == '+')
            codigo_.pop_back();
        notificar();
        MostrarConsultaProduto();
        return;
    }
    if (c == U'-' && politica_.kits) {
        if (!codigo_.empty() && codigo_.back() == '-')
            codigo_.pop_back();
        notificar();
        ConsultarKitProduto("");
        return;
    }
    switch (tecla) {
    case TeclaItem::Enter: {
        const std::string codigo = text::trim(codigo_);
        // The prefix is matched in either case and cut off: "kit 12" loads kit "12" with quantity
        // 1.
        if (politica_.kits && text::upper(text::left(codigo, 3)) == "KIT") {
            CarregarKitProduto(text::trim(codigo.substr(3)), kUm);
            return;
        }
        AdicionarProduto(false, kUm);
        // codigo_ is empty here after a refusal or after a label opened a new line; in both cases
        // the focus belongs on the product field, so only a remaining code moves it to the
        // quantity.
        if (!text::trim(codigo_).empty())
            focar(CampoPainel::Quantidade);
        return;
    }
    case TeclaItem::Cima: MoverLinha(-1); return;
    case TeclaItem::Baixo: MoverLinha(1); return;
    case TeclaItem::Backspace: return;
    case TeclaItem::Escape:
    case TeclaItem::Outra:
        // Typing digits leaves the line's amounts until the code is confirmed, while other keys,
        // Escape included, zero them.
        if (c >= U'0' && c <= U'9')
            return;
        LimparItem();
        notificar();
        return;
    }
}

void PainelItens::edtProdutoExit() {
    // A label has already been added and the focus placed when the field is left, so nothing is
    // confirmed a second time.
    if (visualizar_ || isCodigoBalanca_)
        return;
    AdicionarProduto(false, kUm);
    if (!text::trim(codigo_).empty())
        focar(CampoPainel::Quantidade);
}

void PainelItens::edtSerieExit(std::string_view serie) {
    atual().Serie = std::string(serie);
    AbrirDadosAuxiliares(serie);
}

void PainelItens::edtSerieKeyUp(TeclaItem tecla, char32_t c, std::string_view serie) {
    if (c == U'+') {
        atual().Serie.clear();
        notificar();
        if (fonte_)
            fonte_->ConsultarEstoqueSerie(LinhaAtual().Produto_Ref);
        return;
    }
    if (tecla == TeclaItem::Enter) {
        // Stored before the next call, since that call can move the cursor to a new line.
        atual().Serie = std::string(serie);
        AdicionarLinhaProduto();
    }
}

void PainelItens::AbrirDadosAuxiliares(std::string_view serie) {
    LinhaItem& l = atual();
    l.Serie = std::string(text::trim(serie));
    const DateTime inicio = *DateTime::fromDate(1900, 1, 1);
    // A date not later than 1 January 1900 counts as not filled in. Depending on the policy, the
    // serial number's dates are fetched only when both are missing, or fetched anyway and written
    // over the existing ones.
    const bool semDatas = !(l.DataFabricacao > inicio) && !(l.DataValidade > inicio);
    if (fonte_ && !l.Serie.empty() && !text::trim(codigo_).empty() && (semDatas || !politica_.serieSomenteSemDatas)) {
        if (auto d = fonte_->BuscarSerie(l.Produto_Ref, l.Serie)) {
            l.DataFabricacao = d->DataFabricacao;
            l.DataValidade = d->DataValidade;
        }
    }
    notificar();
}

void PainelItens::SetDadosAuxiliares(std::string_view numeroPedido, std::string_view numeroItemPedido,
                                     DateTime fabricacao, DateTime validade, DateTime engarrafamento,
                                     std::string_view obs) {
    LinhaItem& l = atual();
    l.NumeroPedido = std::string(numeroPedido);
    l.NumeroItemPedido = std::string(numeroItemPedido);
    l.DataFabricacao = fabricacao;
    l.DataValidade = validade;
    l.DataEngarrafamento = engarrafamento;
    l.Obs = text::left(obs, 100);
    notificar();
}

void PainelItens::MostrarConsultaProduto() {
    consultaVisivel_ = true;
    focar(CampoPainel::ConsultaProduto);
    notificar();
}

void PainelItens::EsconderConsultaProduto() {
    consultaVisivel_ = false;
    focar(CampoPainel::Produto);
    notificar();
}

// Enter passes 0 and Escape passes -1, the negative value that AdicionaProdutoConsulta takes as
// closing without a choice. The arrows move the selection only from the search field, and other
// keys filter again.
void PainelItens::ConsultaProdutoKeyUp(TeclaItem tecla, bool doCampoBusca, std::string_view textoBusca) {
    switch (tecla) {
    case TeclaItem::Enter: consulta_->AdicionarProdutoEditVenda(0, false); return;
    case TeclaItem::Escape: consulta_->AdicionarProdutoEditVenda(-1, false); return;
    case TeclaItem::Cima:
    case TeclaItem::Baixo:
        if (doCampoBusca)
            consulta_->SetLinhaAtual(consulta_->LinhaAtual() + (tecla == TeclaItem::Cima ? -1 : 1));
        return;
    default: consulta_->FiltroProduto(textoBusca); return;
    }
}

void PainelItens::AdicionaProdutoConsulta(int Item, bool ForcarConsultaReferencia) {
    if (Item < 0) {
        if (procProduto_ && !politica_.consultaFechaSemCallback)
            procProduto_(Item, false);
        else
            EsconderConsultaProduto();
        return;
    }
    const ProdutoLocal* p = consulta_->ProdutoAtual();
    if (!p)
        return;
    // The bar code replaces the reference only when the search is not forced to references, the
    // priority is "CB" and the product has one. A forced search would otherwise be handed a bar
    // code.
    const bool barras = !ForcarConsultaReferencia && text::upper(consulta_->PrioridadeCodigoProduto) == "CB" &&
                        !text::trim(p->codigoBarras).empty();
    codigo_ = barras ? p->codigoBarras : std::to_string(p->referencia);
    if (procProduto_) {
        // Without this, picking the product already on the line would count as a repeated
        // confirmation and the new quantity would be ignored.
        LimparItem();
        AdicionarProduto(ForcarConsultaReferencia, quantidadeAtual_);
        procProduto_(Item, politica_.repassaForcarConsulta ? ForcarConsultaReferencia : false);
        return;
    }
    // With no callback set, the pick only fills in the code; the product is added when the field
    // is confirmed or left.
    EsconderConsultaProduto();
}

// AjusteTotalProdutos works on the current line, so the cursor is moved to the target and put back
// afterwards. Nothing may notify in between.
void PainelItens::ajustarLinha(std::size_t indice, bool desconto, Currency valor) {
    const std::size_t antes = atual_;
    atual_ = indice;
    LinhaItem& l = atual();
    AjusteTotalProdutos("-");
    (desconto ? l.DescontoItem : l.AcressimoItem) = valor;
    l.ValorTotal = totalLinha(l);
    AjusteTotalProdutos("+");
    atual_ = antes;
}

void PainelItens::irParaUltimaLinha() {
    // An appended line nobody typed on is not the last line of the record.
    if (linhas_.size() > 1 && linhas_.back().Vazia())
        linhas_.pop_back();
    atual_ = linhas_.size() - 1;
}

// Applies to the last line of the record, not to the one under the cursor, and leaves the cursor
// there.
void PainelItens::SetDescontoItem(Currency Valor) {
    irParaUltimaLinha();
    ajustarLinha(atual_, true, Valor);
    notificar();
}

void PainelItens::SetAcressimoItem(Currency Valor) {
    irParaUltimaLinha();
    ajustarLinha(atual_, false, Valor);
    notificar();
}

} // namespace qv
