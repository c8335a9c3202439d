#include "records/rules/TotaisEditor.h"

#include "records/model/TClassRegistroCompleto.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelItens.h"
#include "records/panels/PainelParcelas.h"

namespace qv {

ResultadoTotais TotaisEditor::Calcular(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor) {
    ResultadoTotais r;
    ComposicaoTotal& c = r.composicao;
    c.valorProdutos = paginaItens ? itens_.ValorTotalProdutos() : complemento_.RetornoValor();
    c.desconto = complemento_.RetornoDesconto();
    c.juros = complemento_.RetornoJuros();
    c.frete = complemento_.RetornoFrete();
    c.despesa = complemento_.RetornoDespesas();
    c.totalNotaFiscal = totalNotaFiscal;
    r.impostos = ImpostosRegistro(c);
    r.total = TotalRegistro(c);
    subTotal_ = c.valorProdutos;
    r.mudou = esquecido_ || r.total != total_;
    esquecido_ = false;
    bool reorganizar = IsReorganizar;
    if (r.mudou) {
        total_ = r.total;
        if (!r.impostos.isZero()) {
            parcelas_.ReorganizarParcelasImpostosNF(r.impostos);
            reorganizar = true;
        } else {
            reorganizar = IsReorganizar || IsReorganizarAlterarValor;
        }
    }
    if (reorganizar)
        parcelas_.ReorganizarParcelas(SomenteValores, c.valorProdutos + r.impostos, c.desconto, c.juros, c.frete,
                                      c.despesa);
    if (paginaItens)
        complemento_.SetValor(total_);
    return r;
}

std::unique_ptr<TClassRegistroCompleto> MontarRegistroCompleto(const PainelItens& itens, PainelParcelas& parcelas,
                                                              std::int32_t empresaRef) {
    auto r = std::make_unique<TClassRegistroCompleto>();
    r->ListaRegistro.create();
    r->ListaRegistroItem.create();
    r->ListaRNotaFiscal.create();
    r->ListaCupomDesconto.create();
    itens.PreencherRegistroProduto(*r);
    parcelas.PreencherRegistroParcela(*r, empresaRef);
    return r;
}

std::unique_ptr<TotaisEditor> LigarPaineis(HostTotais* host, PainelItens& itens, PainelParcelas& parcelas,
                                           PainelComplemento& complemento, std::int32_t refUsuario) {
    parcelas.RefUsuario = refUsuario;
    complemento.RefUsuario = refUsuario;
    itens.RepasseFrmPadrao(host);
    parcelas.RepasseFrmPadrao(host);
    complemento.RepasseFrmPadrao(host);
    complemento.RepasseFrmRegistroParcela(&parcelas);
    parcelas.RepasseFrmRegistroComplemento(&complemento);
    return std::make_unique<TotaisEditor>(itens, parcelas, complemento);
}

} // namespace qv
