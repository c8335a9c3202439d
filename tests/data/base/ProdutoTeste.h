#pragma once

#include "data/classes/TClassCadastro.h"
#include "platform/Currency.h"

#include <string>

namespace qv::test {

// A product as the screens send it, reduced to what the tests need.
class TClassProdutoTeste : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::string Descricao;
    Currency Venda;
    std::string Unidade = "UN";
};

inline const ClassDescriptor& TClassProdutoTeste::classDescriptor() {
    static const ClassDescriptor d = Describe<TClassProdutoTeste>("TClassProdutoTeste")
                                         .property("Descricao", &TClassProdutoTeste::Descricao)
                                         .property("Venda", &TClassProdutoTeste::Venda)
                                         .property("Unidade", &TClassProdutoTeste::Unidade)
                                         .inherit(TClassCadastro::classDescriptor());
    return d;
}

} // namespace qv::test
