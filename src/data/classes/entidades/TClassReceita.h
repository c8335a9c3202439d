#pragma once

#include <cstdint>
#include <string>

#include "data/classes/ObjectList.h"
#include "data/classes/TClassBase.h"
#include "data/classes/TClassCadastro.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

namespace qv {

// Recipes and dismembering rules, each a master with its parts.

class TClassReceita : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::string Descricao;
    std::int32_t Produto_Ref = 0;
    std::string Produto_Desc;
    double Rendimento = 0;
    DateTime UltimaAlteracao;
    double Venda = 0;
    std::string Serie;
    DateTime DataFabricacao;
    DateTime DataValidade;
    std::string Obs;
};

class TClassReceitaItem : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::int32_t Receita_Ref = 0;
    std::int32_t Produto_Ref = 0;
    std::string Produto_Desc;
    double Quantidade = 0;
    DateTime UltimaAlteracao;
    double Custo = 0;
    double Venda = 0;
};

class TClassReceitaCompleto : public TClassBase {
    QV_DATA_CLASS()

public:
    ObjectList<TClassReceita> ListaClassReceita;
    ObjectList<TClassReceitaItem> ListaClassReceitaItem;
};

class TClassDesmembramento : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::string Descricao;
    std::int32_t Produto_Ref = 0;
    std::string Produto_Desc;
    double Produto_Custo = 0;
    DateTime UltimaAlteracao;
    Currency BC_ST_Ret;
    Currency ICMS_ST_Ret;
    Currency ICMS_Substituto;
    Currency Aliq_ST_Ret;
    Currency BC_FCP_ST_Ret;
    Currency Aliq_FCP_ST_Ret;
    Currency FCP_ST_Ret;
    Currency ICMS_Efetivo;
};

class TClassDesmembramentoItem : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::int32_t Desmembramento_Ref = 0;
    std::int32_t Produto_Ref = 0;
    std::string Produto_Desc;
    Currency Percentual;
    DateTime UltimaAlteracao;
    double Custo = 0;
    double Venda = 0;
};

class TClassDesmembramentoCompleto : public TClassBase {
    QV_DATA_CLASS()

public:
    ObjectList<TClassDesmembramento> ListaClassDesmembramento;
    ObjectList<TClassDesmembramentoItem> ListaClassDesmembramentoItem;
};

} // namespace qv
