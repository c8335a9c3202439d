#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// One installment row of an order, as the record query answers it.
struct ParcelaPedido {
    std::int32_t Referencia = 0;
    std::string Executado;
    std::int32_t NotaFiscal_Ref = 0;
    std::int32_t NumeroParcela = 0;
};

// The number typed in the order-pad or order panel; 0 when blank or not a
// whole number.
std::int32_t NumeroImportacao(std::string_view texto);

// Why the order of these installment rows cannot become the sale (the first
// problem found), or empty when it can.
std::string RecusaImportacaoPedido(const std::vector<ParcelaPedido>& parcelas);

namespace msg {
inline constexpr const char* PedidoNaoEncontrado = "Pedido não encontrado.";
inline constexpr const char* PedidoParcelaExecutada = "Para importar pedido não podem haver parcelas executadas. "
                                                      "Recupere todas as parcelas para importar o pedido.";
inline constexpr const char* PedidoComNF = "Pedido com NF vinculada. Não pode ser importado.";
inline constexpr const char* PedidoPrimeiraParcela =
    "Para emitir Nota Fiscal deve selecionar a primeira parcela do pedido.";
inline constexpr const char* ComandaNaoEncontrada = "Alerta#Comanda não encontrada.";
inline constexpr const char* EmpresaInativaPedido =
    "Alerta#Empresa Inativa!\rSomente empresas ativas podem ser utilizadas.";
} // namespace msg

} // namespace qv
