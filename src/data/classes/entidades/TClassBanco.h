#pragma once

#include <cstdint>
#include <string>

#include "data/classes/TClassBase.h"
#include "data/classes/TClassCadastro.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

namespace qv {

// Finance registrations: banks, document types, charts of accounts, card groups, cheques.

class TClassBanco : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::string Numero;
    std::string Descricao;
    std::string Agencia;
    std::string DigitoAG;
    std::string DigitoConta;
    std::string Conta;
    std::int32_t NossoNumero = 0;
    std::string Carteira;
    std::string Subcarteira;
    std::string LocalPagamento;
    std::string EspecieDocumento;
    std::int32_t NumeroRemessa = 0;
    std::string CodigoNoBanco;
    Currency JurosMes;
    std::int32_t DiasJuros = 0;
    Currency Multa;
    Currency DescontoMes;
    Currency TaxaReemissao;
    std::string TipoProtesto;
    std::int32_t DiasProtesto = 0;
    std::string TipoDesconto;
    std::int32_t DiasDesconto = 0;
    std::string ModeloImpBoleto;
    std::string LayoutBoleto;
    std::string Obs;
    std::int32_t PrefixoNossoNumero = 0;
    Currency Saldo;
    DateTime UltimaAlteracao;
    std::string CodigoTransmissao;
    std::string ClientID;
    std::string ClientSecret;
    std::string KeyUser;
    std::string Scope;
    std::string IndicadorPix;
    std::string Convenio;
    std::string DigitoAgenciaConta;
    std::string arquivo_Crt;
    std::string repositorio_Crt;
    std::string arquivo_Key;
    std::string repositorio_Key;
};

class TClassTipoDocumento : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::string Descricao;
    std::string forma_Pgto_NFe;
    std::string tipo_Integracao_Cartao;
    std::string cnpj_Credenciadora;
    std::string bandeira_Operadora;
    std::int32_t GrupoFechamento_Ref = 0;
    std::string Descricao_GrupoFechamento;
    std::int32_t PlanoContas_Ref = 0;
    std::string Descricao_PlanoContas;
    std::int32_t Banco_Ref = 0;
    std::string Descricao_Banco;
    std::string KeyGatewayECommerce;
    std::string MsgClienteECommerce;
    bool Baixa_Automatica = false;
    DateTime UltimaAlteracao;
    std::int32_t Sequencia = 0;
};

class TClassPlanoContas : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::string Descricao;
    std::string Tipo;
    std::string Classificacao;
    DateTime UltimaAlteracao;
};

class TClassPlanoContasContabil : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::string Cod_Cta;
    std::string Descricao;
    std::string Natureza;
    std::string Tipo;
    std::int32_t Nivel = 0;
    std::string Cod_Cta_Ref;
    std::string Cnpj_Est;
    std::string TipoProduto;
    DateTime UltimaAlteracao;
};

class TClassGrupoFechamento : public TClassCadastro {
    QV_DATA_CLASS()

public:
    std::string Descricao;
    Currency TaxaAdm;
    Currency ValorAdm;
    Currency TaxaMes;
    Currency TaxaMes2;
    std::int32_t Prazo = 0;
    std::int32_t Banco_Ref = 0;
    std::int32_t TipoDocumento_Ref = 0;
    std::int32_t Conta_Ref = 0;
    std::int32_t Empresa_Ref = 0;
    std::string Empresa_Razao;
    DateTime UltimaAlteracao;
};

class TClassCheque : public TClassBase {
    QV_DATA_CLASS()

public:
    std::string Status;
    DateTime DataCadastro;
    std::int32_t Empresa_Ref = 0;
    std::string Empresa_Razao;
    std::string Agencia;
    std::string Conta;
    std::string Numero;
    DateTime Vencimento;
    std::string Observacao;
    Currency Valor;
    std::string Executado;
};

} // namespace qv
