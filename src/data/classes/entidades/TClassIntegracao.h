#pragma once

#include <cstdint>
#include <string>

#include "data/classes/ObjectList.h"
#include "data/classes/TClassBase.h"
#include "platform/DateTime.h"

namespace qv {

// An integration with an outside sales platform, its settings, and the
// product links sent to the integration service.

class TClassIntegracao : public TClassBase {
    QV_DATA_CLASS()

public:
    std::string Nome;
    std::string Tipo;
    std::string token;
    DateTime validadeToken;
    std::string Status;
    DateTime DataUltimoAcesso;
    std::int32_t Pagina = 0;
};

class TClassIntegracaoDados : public TClassBase {
    QV_DATA_CLASS()

public:
    std::int32_t Integracao_Ref = 0;
    std::string Variavel;
    std::string Valor;
    std::string Funcao;
    std::string Status;
};

class TClassIntegracaoBase : public TClassBase {
    QV_DATA_CLASS()

public:
    std::int32_t Integracao_Ref = 0;
    std::string NomeIntegracao;
};

class TClassIntegracaoInterrupcao : public TClassIntegracaoBase {
    QV_DATA_CLASS()

public:
    std::string idInterrupcao;
    std::string DescricaoInterrupcao;
    DateTime End;
    DateTime Start;
};

class TClassProdutoRefIntegracaoItem : public TClassBase {
    QV_DATA_CLASS()

public:
    std::int32_t Produto_ref = 0;
    std::int32_t Integracao_Ref = 0;
    std::string Status;
};

class TClassProdutoRefIntegracao : public TClassBase {
    QV_DATA_CLASS()

public:
    std::int32_t ProcessoRef = 0;
    ObjectList<TClassProdutoRefIntegracaoItem> ListaProdutoRefIntegracaoItem;
};

} // namespace qv
