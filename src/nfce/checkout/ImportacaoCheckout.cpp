#include "nfce/checkout/ImportacaoCheckout.h"

#include "platform/Text.h"

#include <algorithm>
#include <charconv>

namespace qv {

std::int32_t NumeroImportacao(std::string_view texto) {
    const std::string t = text::trim(texto);
    std::int32_t n = 0;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (t.empty() || erro != std::errc() || fim != t.data() + t.size())
        return 0;
    return n;
}

std::string RecusaImportacaoPedido(const std::vector<ParcelaPedido>& parcelas) {
    if (std::none_of(parcelas.begin(), parcelas.end(), [](const ParcelaPedido& p) { return p.Referencia > 0; }))
        return msg::PedidoNaoEncontrado;
    if (std::any_of(parcelas.begin(), parcelas.end(),
                    [](const ParcelaPedido& p) { return text::upper(text::trim(p.Executado)) == "SIM"; }))
        return msg::PedidoParcelaExecutada;
    if (parcelas.front().NotaFiscal_Ref > 0)
        return msg::PedidoComNF;
    if (parcelas.front().NumeroParcela != 1)
        return msg::PedidoPrimeiraParcela;
    return {};
}

} // namespace qv
