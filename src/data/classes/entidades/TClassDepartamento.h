#pragma once

#include <cstdint>
#include <string>

#include "data/classes/TClassBase.h"
#include "data/classes/TClassCadastro.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

namespace qv {

// Departments, kits, price tables, the price update list, shopping list and cart.

class TClassDepartamento : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::string Descricao;
    std::string DepartamentoPai;
    DateTime UltimaAlteracao;
};

class TClassKitProduto : public TClassBase {
    QV_DATA_CLASS()

public:
    std::string Status;
    std::string Descricao;
    Currency ValorTotal;
    DateTime UltimaAlteracao;
};

class TClassKitProdutoItem : public TClassBase {
    QV_DATA_CLASS()

public:
    std::string Status;
    std::int32_t KitProduto_Ref = 0;
    std::int32_t Produto_Ref = 0;
    std::string Descricao;
    double Quantidade = 0;
    Currency VendaUnitario;
    Currency VendaTotal;
    Currency CustoUnitario;
    Currency CustoTotal;
    DateTime UltimaAlteracao;
};

class TClassTabelaProduto : public TClassBase {
    QV_DATA_CLASS()

public:
    std::string Status;
    std::string Descricao;
    std::string TipoTabelaProduto;
    double Multiplicador = 0;
    DateTime UltimaAlteracao;
};

class TClassTabelaProdutoItem : public TClassBase {
    QV_DATA_CLASS()

public:
    std::string Status;
    std::int32_t TabelaProduto_Ref = 0;
    std::int32_t Produto_Ref = 0;
    std::string Descricao;
    Currency Venda;
    DateTime UltimaAlteracao;
};

class TClassAtualizaPreco : public TClassBase {
    QV_DATA_CLASS()

public:
    std::string TabelaProduto;
    std::int32_t Produto_Ref = 0;
    std::int32_t TabelaProdutoItem_Ref = 0;
    std::string Descricao;
    Currency PrecoAtual;
    double AtualizacaoCusto = 0;
    Currency PrecoSugerido;
    Currency PrecoNovo;
    Currency CustoAtual;
    Currency CustoNovo;
};

class TClassListaCompra : public TClassBase {
    QV_DATA_CLASS()

public:
    std::string Status;
    std::int32_t Produto_Ref = 0;
    std::string Descricao;
    double Quantidade = 0;
    std::string Unidade;
    double Estoque = 0;
};

class TClassCarrinho : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::string CPF_CNPJ;
    std::int32_t RefProduto = 0;
    std::string Descricao;
    double Quantidade = 0;
    Currency PrecoPago;
    DateTime UltimaAlteracao;
    std::string DirImagem;
};

} // namespace qv
