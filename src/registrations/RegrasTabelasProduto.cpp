#include "registrations/RegrasTabelasProduto.h"

namespace qv::cadastro {

int IndiceTipoTabela(std::string_view tipo) {
    if (tipo == "Multiplicador")
        return 0;
    if (tipo == "Por Produto")
        return 1;
    return 2;
}

AreasTipoTabela AreasDoTipoTabela(int indice) {
    switch (indice) {
    case 0:
        return {true, false};
    case 1:
        return {false, true};
    default:
        return {true, true};
    }
}

EscolhaItemTabela EscolherItemTabela(const std::vector<std::int32_t>& produtos, int atual, std::int32_t escolhido,
                                     bool silencioso) {
    EscolhaItemTabela e;
    e.indice = atual;
    const bool atualVazio = atual < 0 || atual >= static_cast<int>(produtos.size()) ||
                            produtos[static_cast<std::size_t>(atual)] <= 0;
    if (atualVazio || silencioso) {
        for (std::size_t i = 0; i < produtos.size(); ++i)
            if (static_cast<int>(i) != atual && produtos[i] == escolhido && escolhido > 0) {
                e.indice = static_cast<int>(i);
                e.limparAtual = true;
                break;
            }
    }
    if (e.indice >= 0 && e.indice < static_cast<int>(produtos.size()))
        e.precoInicial = produtos[static_cast<std::size_t>(e.indice)] != escolhido;
    return e;
}

double QuantidadeItemKit(double quantidade) {
    return quantidade <= 0 ? 1 : quantidade;
}

Currency TotalItemKit(Currency unitario, double quantidade) {
    return Currency::multiplyHalfAwayFromZero(unitario, Currency::fromDoubleHalfAwayFromZero(quantidade));
}

} // namespace qv::cadastro
