#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/boleto/cnab/Cnab.h"
#include "printing/boleto/cnab/Registro.h"

// The layouts behind gerarRemessa and lerRetorno; they throw Recusa.
namespace qv::cnab::detalhe {

// Records joined, each followed by CR LF.
std::string arquivo(const std::vector<Registro>& registros);

// 01 CPF, 02 CNPJ, by the digits of the number (11 or 14).
int tipoInscricao(std::string_view cnpjCpf, std::string_view oQue);

std::string remessaBradesco400(const Remessa& remessa);
Retorno retornoBradesco400(const std::vector<std::string_view>& linhas);

std::string remessaSantander240(const Remessa& remessa);
Retorno retornoSantander240(const std::vector<std::string_view>& linhas);

} // namespace qv::cnab::detalhe
