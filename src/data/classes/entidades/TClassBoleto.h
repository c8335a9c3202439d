#pragma once

#include <cstdint>
#include <string>

#include "data/classes/TClassBase.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

namespace qv {

// A boleto issued for one installment of a credit record.
class TClassBoleto : public TClassBase {
    QV_DATA_CLASS()

public:
    std::int32_t Registro_Ref = 0;
    std::int32_t Banco_Ref = 0;
    std::string NossoNumero;
    std::string DigitoNossoNumero;
    std::int32_t DiasProtesto = 0;
    DateTime DataImpressao;
    DateTime DataProtesto;
    Currency Valor;
    DateTime Vencimento;
    std::string Status;
    std::string StatusRemessa;
    std::int32_t NumeroRemessa_Cobranca = 0;
    std::int32_t NumeroRemessa_Cancelamento = 0;
    std::int32_t Empresa_Ref = 0;
    std::string Empresa_Razao;
    std::string Banco_Desc;
    DateTime DataPagamento;
    DateTime UltimaAlteracao;
};

// One row of a bank return file as the back end read it, and the settlement
// request of one of them.
class TClassBoletoRetorno : public TClassBase {
    QV_DATA_CLASS()

public:
    std::string NossoNumero;
    std::string Empresa;
    std::string Banco;
    std::string Agencia;
    std::string Conta;
    Currency Valor;
    Currency Juros;
    DateTime DataPagamento;
    std::string Status;
    std::int32_t Registro_Ref = 0;
};

} // namespace qv
