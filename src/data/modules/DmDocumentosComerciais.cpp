#include "data/modules/DmDocumentosComerciais.h"

#include "data/modules/DescritoresEntidades.h"

#include <charconv>

namespace qv {

TDmOrcamentoCompleto::TDmOrcamentoCompleto() : TDmCadastroPadrao(entidades::OrcamentoCompleto) {}
TDmReceita::TDmReceita() : TDmCadastroPadrao(entidades::Receita) {}
TDmReceitaItem::TDmReceitaItem() : TDmCadastroPadrao(entidades::ReceitaItem) {}
TDmDesmembramento::TDmDesmembramento() : TDmCadastroPadrao(entidades::Desmembramento) {}
TDmDesmembramentoItem::TDmDesmembramentoItem() : TDmCadastroPadrao(entidades::DesmembramentoItem) {}
TDmComanda::TDmComanda() : TDmCadastroPadrao(entidades::Comanda) {}
TDmRegistroVendas::TDmRegistroVendas() : TDmEntidade(entidades::RegistroVendas) {}

bool TDmOrcamentoCompleto::BuscarItem(const std::string& Filtro, Callback s, Callback e) {
    return Ler(2, 108, "OrcamentoItem/excluido=false&" + Filtro, std::move(s), std::move(e));
}

bool TDmOrcamentoCompleto::ExecutarOrcamento(const std::string& id) {
    return AcaoSemCorpo("ExecutarOrcamento", id);
}

bool TDmReceita::AtualizarCusto(std::int32_t Produto_Ref, double Custo) {
    char buf[32];
    auto [fim, ec] = std::to_chars(buf, buf + sizeof buf, Custo);
    std::string custo(buf, ec == std::errc() ? fim : buf);
    for (char& c : custo)
        if (c == '.')
            c = ','; // the decimal separator of the Brazilian settings
    return Buscar02("ReceitaAtualizarCusto/" + std::to_string(Produto_Ref) + "/" + RefCliente() + "/" + custo,
                    "", false);
}

bool TDmReceita::AtualizarCustoUnitario(std::int32_t Produto_Ref, Currency CustoUnitario) {
    const std::int64_t centesimos = CustoUnitario.roundHalfAwayFromZero(2).raw() / (Currency::Scale / 100);
    return Buscar02("ReceitaAtualizarCusto/" + std::to_string(Produto_Ref) + "/" + RefCliente() + "/" +
                        std::to_string(centesimos),
                    "", false);
}

bool TDmRegistroVendas::BuscarVendas(const std::string& Filtro, Callback s, Callback e) {
    return Buscar(Filtro, std::move(s), std::move(e));
}

bool TDmRegistroVendas::BuscarVendasLog(const std::string& Filtro, Callback s, Callback e) {
    return Ler(2, 79, "VendasLog/excluido=false&" + Filtro, std::move(s), std::move(e));
}

bool TDmRegistroVendas::VendasLogAlertaOk(const std::string& id) {
    return ExcluirSemDeletar("VendasLogAlertaOk/" + id + "/" + RefCliente(), nullptr, nullptr);
}

} // namespace qv
