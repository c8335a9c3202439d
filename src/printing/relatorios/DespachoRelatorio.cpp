#include "printing/relatorios/DespachoRelatorio.h"

#include <cctype>

namespace qv::relatorios {
namespace {

using Tipo = PlanoRelatorio::Tipo;

struct Entrada {
    const char* nome;
    const char* caminho;
    const char* filtroFixo; // sent before the caller's filter ("" none)
    const char* modelo;
    Tipo tipo;
};

const Entrada kTabela[] = {
    {"ListagemEmpresa", "Relatorio/ListagemEmpresa/", "", "frxListagemEmpresa", Tipo::Listagem},
    {"FaturamentoEmpresa", "Relatorio/FaturamentoEmpresa/", "", "frxFaturamentoEmpresa", Tipo::Listagem},
    {"InventarioFinanceiro", "Relatorio/InventarioFinanceiro/", "", "frxInventarioFinanceiro", Tipo::Listagem},
    {"ListagemProdutoDepartamento", "Relatorio/ListagemProdutoDepartamento/", "", "frxListagemProdutoDepartamento",
     Tipo::Listagem},
    {"ListagemBanco", "Banco/", "", "frxListagemBanco", Tipo::Listagem},
    {"ListagemPlanoContas", "PlanoContas/", "", "frxListagemPlanoContas", Tipo::Listagem},
    {"ListagemTipoDocumento", "TipoDocumento/", "", "frxListagemTipoDocumento", Tipo::Listagem},
    {"ListagemVendedor", "Vendedor/", "", "frxListagemVendedor", Tipo::Listagem},
    {"ListagemUsuario", "Usuario/", "", "frxListagemUsuario", Tipo::Listagem},
    {"ListagemCpr", "Relatorio/ListagemCpr/", "", "frxListagemCpr", Tipo::Listagem},
    {"ListagemEntrada", "Relatorio/ListagemEntradaSaida/", "tipo=D&modeloreg=it", "frxListagemEntrada", Tipo::Listagem},
    {"EntradaProduto", "Relatorio/ListagemEntradaSaida/", "tipo=D&modeloreg=it", "frxEntradaProduto", Tipo::Listagem},
    {"ListagemSaida", "Relatorio/ListagemEntradaSaida/", "tipo=C&modeloreg=it", "frxListagemSaida", Tipo::Listagem},
    {"SaidaProduto", "Relatorio/ListagemEntradaSaida/", "tipo=C&modeloreg=it", "frxSaidaProduto", Tipo::Listagem},
    {"PerdaProduto", "Relatorio/ListagemEntradaSaida/", "modeloreg=pd&tipo=C", "frxPerdaProduto", Tipo::Listagem},
    {"FluxoCaixaSintetico", "", "", "frxFluxoCaixaSintetico", Tipo::FluxoCaixa},
    {"TotPlanoContas", "Relatorio/TotPlanoContas/", "", "frxTotPlanoContas", Tipo::Listagem},
    {"Pedido", "Relatorio/Pedido/id=", "", "frxPedido", Tipo::Pedido},
    {"Compra", "Relatorio/Pedido/id=", "", "frxCompra", Tipo::Compra},
    {"ListagemNF", "Relatorio/ListagemNF/", "", "frxListagemNF", Tipo::Listagem},
    {"ComissaoVendedor", "Relatorio/ComissaoVendedor/", "", "frxComissaoVendedor", Tipo::Listagem},
};

std::string soDigitos(const std::string& s) {
    std::string out;
    for (unsigned char c : s)
        if (std::isdigit(c))
            out += static_cast<char>(c);
    return out;
}

std::string cliente(int c) { return "&databasecliente=" + std::to_string(c); }

} // namespace

std::optional<PlanoRelatorio> PlanejarRelatorio(const std::string& rel, const std::string& filtro, int c) {
    const Entrada* e = nullptr;
    for (const auto& x : kTabela)
        if (rel == x.nome)
            e = &x;
    if (!e)
        return std::nullopt;
    PlanoRelatorio p;
    p.tipo = e->tipo;
    p.modelo = e->modelo;
    switch (e->tipo) {
    case Tipo::Listagem: {
        std::string enviado = filtro;
        if (*e->filtroFixo)
            enviado = filtro.empty() ? std::string(e->filtroFixo) : std::string(e->filtroFixo) + "&" + filtro;
        p.requisicoes.push_back({"Rel", e->caminho + enviado + cliente(c), 1});
        break;
    }
    case Tipo::FluxoCaixa:
        p.requisicoes.push_back({"Rel", "Relatorio/FluxoCaixaDia/" + filtro + cliente(c), 1});
        p.requisicoes.push_back({"Rel", "Relatorio/FluxoCaixaMes/" + filtro + cliente(c), 2});
        p.requisicoes.push_back({"Rel", "Relatorio/SaldoCaixa/" + filtro + cliente(c), 3});
        break;
    case Tipo::Pedido:
        if (!filtro.empty() && filtro.front() == 'T')
            p.modelo = "frxPedidoTermico";
        p.requisicoes.push_back({"Rel", e->caminho + soDigitos(filtro) + cliente(c), 0});
        break;
    case Tipo::Compra:
        p.requisicoes.push_back({"Rel", e->caminho + soDigitos(filtro) + cliente(c), 1});
        break;
    }
    return p;
}

const std::vector<std::string>& NomesRelatorios() {
    static const std::vector<std::string> nomes = [] {
        std::vector<std::string> v;
        for (const auto& e : kTabela)
            v.emplace_back(e.nome);
        return v;
    }();
    return nomes;
}

RequisicaoRelatorio RequisicaoMinhaEmpresa(int c) {
    return {"Adm", "MinhaEmpresa/databasecliente=" + std::to_string(c), 0};
}

RequisicaoRelatorio RequisicaoParte(long long empresa, int c) {
    const std::string e = std::to_string(empresa);
    return {"Rel", "Relatorio/ListagemEmpresa/idi=" + e + "&idf=" + e + cliente(c), 1};
}

} // namespace qv::relatorios
