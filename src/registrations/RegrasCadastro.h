#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The rules of the simple registrations, without a screen.
namespace qv::cadastro {

// Series and model: the number may not go down. `anterior` is the highest
// number known (when the page opened, or stored since); empty when it may be saved.
std::string ValidarNumeracao(std::int64_t anterior, std::int64_t nova);

// Payment methods: whether a payment code (its first two characters) is a
// card, which needs the card data; whether an integration type (its first
// character) needs the acquirer's CNPJ.
bool FormaExigeCartao(std::string_view formaPgto);
bool IntegracaoExigeCnpj(std::string_view tipoIntegracao);

// Freight: the description a neighbourhood is saved with when it has none.
std::string DescricaoBairro(std::string_view cidade, std::string_view bairro, std::string_view descricao);

// One line of the freight check list: a procedure starting with "*" is a
// problem (in red, the result as given); any other line is in green with
// the time before the result.
struct LinhaCheckList {
    std::string procedimento;
    std::string resultado;
    bool problema = false;
};
LinhaCheckList MontarLinhaCheckList(std::string_view procedimento, std::string_view resultado,
                                    std::string_view hora);

// The check of the registered neighbourhoods from the descriptions the back
// end reported: no description means every freight is in order.
struct VerificacaoBairros {
    bool aprovado = true;
    std::vector<LinhaCheckList> linhas;
};
VerificacaoBairros VerificarBairros(bool consultou, const std::vector<std::string>& descricoes,
                                    std::string_view titulo, std::string_view hora);

// Salespeople: whether `usuario` is linked to another salesperson than
// `referencia`. An empty user code is never a shared one.
struct VinculoVendedor {
    std::string referencia;
    std::string usuario;
};
bool UsuarioEmOutroVendedor(const std::vector<VinculoVendedor>& vendedores, std::string_view usuario,
                            std::string_view referencia);

} // namespace qv::cadastro
