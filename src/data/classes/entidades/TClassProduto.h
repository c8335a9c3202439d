#pragma once

#include <cstdint>
#include <string>

#include "data/classes/ObjectList.h"
#include "data/classes/TClassBase.h"
#include "data/classes/TClassCadastro.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

namespace qv {

// A product, its complements and pictures, and the spreadsheet batch of the import.

class TClassProduto : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::string Descricao;
    Currency Venda;
    double Estoque = 0;
    double Estoque_Inventario = 0;
    double Estoque_Inventario_Inicial = 0;
    double Estoque_Minimo = 0;
    std::string Unidade;
    Currency Custo;
    std::string Ncm;
    std::int32_t Tributacao_Ref = 0;
    std::string Tributacao_Desc;
    std::string Cst_Icms;
    Currency Icms;
    std::string Cst_Ipi;
    Currency Ipi;
    std::string Cest;
    Currency Mva;
    Currency Icms_St;
    std::string CodigoBarras;
    Currency BC_ST_Ret;
    Currency ICMS_ST_Ret;
    Currency ICMS_Substituto;
    Currency Aliq_ST_Ret;
    Currency BC_FCP_ST_Ret;
    Currency Aliq_FCP_ST_Ret;
    Currency FCP_ST_Ret;
    Currency ICMS_Efetivo;
    DateTime ultimaAlteracao;
    std::string sincronizado;
    std::string ean;
    std::string ean_Tributado;
    std::string codigo_ANP;
    Currency percentual_GLP_Petroleo;
    Currency percentual_GLP_GN_Nacional;
    Currency percentual_GLP_GN_Importado;
    Currency valor_KG_GLP;
    std::string Departamento;
    bool AlterouDepartamento = false;
    Currency PrecoPromocao;
    std::string Obs;
    std::string InfProduto;
    std::string FichaTecnica;
    std::int32_t Peso = 0;
    std::string Formato;
    std::int32_t Comprimento = 0;
    std::int32_t Largura = 0;
    std::int32_t Diametro = 0;
    std::int32_t TabelaProduto_Ref = 0;
    bool ApresentaECommerce = false;
    std::int32_t Produto_Ref_Substituto = 0;
    double Quantidade_Substituto = 0;
    std::string Descricao_Substituto;
    std::int32_t DiasValidade = 0;
    bool Produto_Destaque = false;
    std::string RegistroMapa;
    std::string TipoProduto;
    std::string DirImagem;
    Currency CustoUltimaCompra;
    Currency CustoMedio;
    std::string Marca;
    std::string Modelo;
    Currency MargemPreco;
    DateTime UltimoReajustePreco;
    std::string Composicao;
    std::string TipoItemSped;
    Currency PrecoSugerido;
    DateTime InicioVigenciaPrecoSugerido;
    DateTime FimVigenciaPrecoSugerido;
    std::string EspecificacaoGeral;
};

class TClassProdutoComplemento : public TClassBase {
    QV_DATA_CLASS()

public:
    std::int32_t Produto_Ref = 0;
    std::int32_t Produto_Complemento = 0;
    std::string Descricao;
    Currency Venda;
    std::string Status;
    DateTime ultimaAlteracao;
};

class TClassProdutoImagens : public TClassBase {
    QV_DATA_CLASS()

public:
    std::string Imagem;
    std::int32_t RefProduto = 0;
};

class TClassImportaTabela : public TClassBase {
    QV_DATA_CLASS()

public:
    std::string Descricao;
    std::string Unidade;
    double Custo = 0;
    double Venda = 0;
    std::string Ncm;
    std::string Cest;
    std::int32_t RefDadosTributarios = 0;
    std::string CodigoBarras;
    double BaseCalculoSTREtidoAnteriormente = 0;
    double ICMSStRetidoAnteriormente = 0;
    double ICMSSubstituto = 0;
    double AliaquotaSTRetornoAnteriormente = 0;
    double BaseCalculoFCPStRetidoAnteriormente = 0;
    double AliquotaFCPStRetidoAnteriormente = 0;
    double FCPStRetidoAnteriormente = 0;
    std::string CodigoEAN;
    std::string COdigoEANTributado;
    std::string CodigoANP;
    double PercentualGLPPetroleo = 0;
    double PercentualGLPGasNaturalNacional = 0;
    double PercentualGLPGasNaturalImportado = 0;
    double ValorKGGLP = 0;
    std::string CodigoSequencial;
    double EstoqueInicial = 0;
    std::string Departamento;
    double Estoque_Inventario_Inicial = 0;
};

class TClassImportaTabelaCompleto : public TClassBase {
    QV_DATA_CLASS()

public:
    ObjectList<TClassImportaTabela> ListaClassImportaTabela;
};

} // namespace qv
