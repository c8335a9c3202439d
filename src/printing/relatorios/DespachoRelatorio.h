#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qv::relatorios {

// One GET of a built-in report: the service, the resource path (filter and
// client included) and the runner's table it fills (1, 2 or 3; 0 the order
// table).
struct RequisicaoRelatorio {
    std::string servico = "Rel";
    std::string recurso;
    int tabela = 1;
};

// What `Carregar` does for one report name: its requests in order, the
// template, whether the own company is read first, and which empty message
// a reply without rows gives.
struct PlanoRelatorio {
    enum class Tipo { Listagem, FluxoCaixa, Pedido, Compra };
    Tipo tipo = Tipo::Listagem;
    std::string modelo;
    std::vector<RequisicaoRelatorio> requisicoes;
};

// The dispatch table: names compared exactly; none for an unknown name.
std::optional<PlanoRelatorio> PlanejarRelatorio(const std::string& rel, const std::string& filtro, int cliente);

// Every name the table knows, in its order.
const std::vector<std::string>& NomesRelatorios();

// The own company's row, read before the order, purchase, fiscal prints and labels.
RequisicaoRelatorio RequisicaoMinhaEmpresa(int cliente);

// The party of a fiscal print: the company listing between E and E.
RequisicaoRelatorio RequisicaoParte(long long empresa, int cliente);

} // namespace qv::relatorios
