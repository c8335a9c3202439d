#pragma once

#include "data/classes/ObjectList.h"
#include "data/classes/TClassCadastro.h"

// Small data classes covering every property kind, for the JSON form tests.
namespace qv::sample {

enum class TipoPessoa { tpFisica, tpJuridica };

class TClassItem : public TClassBase {
    QV_DATA_CLASS()

public:
    std::int32_t Produto_Ref = 0;
    std::string Descricao;
    Currency Valor;
    double Quantidade = 0;
};

class TClassEndereco : public TClassBase {
    QV_DATA_CLASS()

public:
    std::string Cep;
    std::string Cidade;
};

class TClassCliente : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::string Nome;
    std::string Cst_Icms;
    std::int64_t Codigo64 = 0;
    Currency LimiteCredito;
    double Estoque = 0;
    bool Ativo = false;
    DateTime UltimaAlteracao;
    TipoPessoa Tipo = TipoPessoa::tpFisica;
    std::unique_ptr<TClassEndereco> Endereco;
    std::unique_ptr<TClassEndereco> EnderecoCobranca;
    ObjectList<TClassItem> ListaClassItem;
    ObjectList<TClassItem> ListaClassVazia;
    ObjectList<TClassItem> ListaClassNaoCriada;
};

} // namespace qv::sample
