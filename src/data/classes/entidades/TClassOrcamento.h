#pragma once

#include <cstdint>
#include <string>

#include "data/classes/ObjectList.h"
#include "data/classes/TClassBase.h"
#include "data/classes/TClassCadastro.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

namespace qv {

// Budgets with their items, and order pads.

class TClassOrcamento : public TClassCadastro {
    QV_DATA_CLASS()

public:
    Currency ValorOriginal;
    Currency Valor;
    Currency Juros;
    Currency Desconto;
    std::int32_t TipoDocumento_Ref = 0;
    std::string TipoDocumento_Desc;
    std::int32_t Vendedor_Ref = 0;
    std::string Vendedor_Nome;
    std::string Documento;
    std::string Descricao;
    std::int32_t Empresa_Ref = 0;
    std::string Empresa_Razao;
    std::string TipoOrcamento;
    std::string ModeloOrcamento;
    std::string Executado;
    std::int32_t Parcela_Ref = 0;
    std::int32_t NumeroParcela = 0;
    Currency ValorTotal;
    Currency Frete;
    Currency Despesa;
    std::int32_t Prazo = 0;
    DateTime Vencimento;
    std::int32_t Transportadora_Ref = 0;
    std::string TipoOrcamento_Desc;
    std::string Obs;
    std::string DataVencimento;
    std::int32_t Banco_Ref = 0;
    std::string Banco_Desc;
    std::int32_t TabelaProduto_Ref = 0;
    std::int32_t FreteTipo_Ref = 0;
    std::string FreteTipo_Desc;
    std::int32_t PlanoContas_Ref = 0;
    std::string PlanoContas_Desc;
    std::int32_t Usuario_Ref = 0;
    std::string FormaPagamento;
    DateTime UltimaAlteracao;
    DateTime DataEntrega;
    DateTime DataPrevisaoEntrega;
    std::string Origem;
    Currency Troco;
};

class TClassOrcamentoItem : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::int32_t Orcamento_Ref = 0;
    std::int32_t Produto_Ref = 0;
    std::string Produto_Desc;
    Currency Quantidade;
    Currency Desconto;
    Currency DescontoItem;
    Currency AcressimoItem;
    double ValorUnitario = 0;
    Currency ValorTotal;
    std::int32_t Tributacao_Ref = 0;
    std::string Unidade;
    std::int32_t Comanda_Ref = 0;
    std::int32_t KitProdutoItem_Ref = 0;
    std::string Serie;
    std::int32_t Produto_Ref_Estoque = 0;
    double Quantidade_Estoque = 0;
    Currency Rateio_Frete;
    Currency Rateio_Despesa;
    std::int32_t ItemSequencial = 0;
    DateTime DataFabricacao;
    DateTime DataValidade;
    DateTime DataEngarrafamento;
    DateTime UltimaAlteracao;
    std::string Obs;
};

class TClassOrcamentoCompleto : public TClassBase {
    QV_DATA_CLASS()

public:
    ObjectList<TClassOrcamento> ListaOrcamento;         // installment rows
    ObjectList<TClassOrcamentoItem> ListaOrcamentoItem; // product lines
};

class TClassComanda : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::int32_t Numero_Comanda = 0;
    std::int32_t Produto_Ref = 0;
    double Quantidade = 0;
    Currency Venda;
    bool Status_Item = false;
    std::string Descricao_Item;
    DateTime UltimaAlteracao;
};

} // namespace qv
