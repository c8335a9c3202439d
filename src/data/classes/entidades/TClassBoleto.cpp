#include "data/classes/entidades/TClassBoleto.h"

namespace qv {

const ClassDescriptor& TClassBoleto::classDescriptor() {
    static const ClassDescriptor d = Describe<TClassBoleto>("TClassBoleto")
                                         .property("Registro_Ref", &TClassBoleto::Registro_Ref)
                                         .property("Banco_Ref", &TClassBoleto::Banco_Ref)
                                         .property("NossoNumero", &TClassBoleto::NossoNumero)
                                         .property("DigitoNossoNumero", &TClassBoleto::DigitoNossoNumero)
                                         .property("DiasProtesto", &TClassBoleto::DiasProtesto)
                                         .property("DataImpressao", &TClassBoleto::DataImpressao)
                                         .property("DataProtesto", &TClassBoleto::DataProtesto)
                                         .property("Valor", &TClassBoleto::Valor)
                                         .property("Vencimento", &TClassBoleto::Vencimento)
                                         .property("Status", &TClassBoleto::Status)
                                         .property("StatusRemessa", &TClassBoleto::StatusRemessa)
                                         .property("NumeroRemessa_Cobranca", &TClassBoleto::NumeroRemessa_Cobranca)
                                         .property("NumeroRemessa_Cancelamento",
                                                   &TClassBoleto::NumeroRemessa_Cancelamento)
                                         .property("Empresa_Ref", &TClassBoleto::Empresa_Ref)
                                         .property("Empresa_Razao", &TClassBoleto::Empresa_Razao)
                                         .property("Banco_Desc", &TClassBoleto::Banco_Desc)
                                         .property("DataPagamento", &TClassBoleto::DataPagamento)
                                         .property("UltimaAlteracao", &TClassBoleto::UltimaAlteracao)
                                         .inherit(TClassBase::classDescriptor());
    return d;
}

const ClassDescriptor& TClassBoletoRetorno::classDescriptor() {
    static const ClassDescriptor d = Describe<TClassBoletoRetorno>("TClassBoletoRetorno")
                                         .property("NossoNumero", &TClassBoletoRetorno::NossoNumero)
                                         .property("Empresa", &TClassBoletoRetorno::Empresa)
                                         .property("Banco", &TClassBoletoRetorno::Banco)
                                         .property("Agencia", &TClassBoletoRetorno::Agencia)
                                         .property("Conta", &TClassBoletoRetorno::Conta)
                                         .property("Valor", &TClassBoletoRetorno::Valor)
                                         .property("Juros", &TClassBoletoRetorno::Juros)
                                         .property("DataPagamento", &TClassBoletoRetorno::DataPagamento)
                                         .property("Status", &TClassBoletoRetorno::Status)
                                         .property("Registro_Ref", &TClassBoletoRetorno::Registro_Ref)
                                         .inherit(TClassBase::classDescriptor());
    return d;
}

} // namespace qv
