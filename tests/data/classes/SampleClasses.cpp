#include "tests/data/classes/SampleClasses.h"

namespace qv::sample {

const ClassDescriptor& TClassItem::classDescriptor() {
    static const ClassDescriptor d = Describe<TClassItem>("TClassItem")
                                         .property("Produto_Ref", &TClassItem::Produto_Ref)
                                         .property("Descricao", &TClassItem::Descricao)
                                         .property("Valor", &TClassItem::Valor)
                                         .property("Quantidade", &TClassItem::Quantidade)
                                         .inherit(TClassBase::classDescriptor());
    return d;
}

const ClassDescriptor& TClassEndereco::classDescriptor() {
    static const ClassDescriptor d = Describe<TClassEndereco>("TClassEndereco")
                                         .property("Cep", &TClassEndereco::Cep)
                                         .property("Cidade", &TClassEndereco::Cidade)
                                         .inherit(TClassBase::classDescriptor());
    return d;
}

const ClassDescriptor& TClassCliente::classDescriptor() {
    static const ClassDescriptor d = Describe<TClassCliente>("TClassCliente")
                                         .property("Nome", &TClassCliente::Nome)
                                         .property("Cst_Icms", &TClassCliente::Cst_Icms)
                                         .property("Codigo64", &TClassCliente::Codigo64)
                                         .property("LimiteCredito", &TClassCliente::LimiteCredito)
                                         .property("Estoque", &TClassCliente::Estoque)
                                         .property("Ativo", &TClassCliente::Ativo)
                                         .property("UltimaAlteracao", &TClassCliente::UltimaAlteracao)
                                         .property("Tipo", &TClassCliente::Tipo, {"tpFisica", "tpJuridica"})
                                         .property("Endereco", &TClassCliente::Endereco)
                                         .property("EnderecoCobranca", &TClassCliente::EnderecoCobranca)
                                         .property("ListaClassItem", &TClassCliente::ListaClassItem)
                                         .property("ListaClassVazia", &TClassCliente::ListaClassVazia)
                                         .property("ListaClassNaoCriada", &TClassCliente::ListaClassNaoCriada)
                                         .inherit(TClassCadastro::classDescriptor());
    return d;
}

} // namespace qv::sample
