#pragma once

#include "data/classes/entidades/TClassIntegracao.h"
#include "data/modules/TDmEntidade.h"

// The two modules of the integration service ("Int"): the integration
// records with their settings, templates, product lists and log; and the
// actions on the outside platforms. Every search takes the filter and the
// callbacks: with a success callback it runs in the background.
namespace qv {

class TDmIntegracao : public TDmEntidade {
public:
    TDmIntegracao();
    using TDmEntidade::Alterar;
    using TDmEntidade::Buscar;
    using TDmEntidade::Excluir;
    using TDmEntidade::Incluir;

    bool BuscarDados(const std::string& Filtro, Callback s = {}, Callback e = {});
    bool BuscarBase(const std::string& Filtro, Callback s = {}, Callback e = {});
    bool BuscarDadosBase(const std::string& Filtro, Callback s = {}, Callback e = {});
    bool BuscarSincronizacaoIntegracao(const std::string& Filtro, Callback s = {}, Callback e = {});
    bool BuscarLog(const std::string& Filtro, Callback s = {}, Callback e = {});
    bool DadosIncluir(TClassIntegracaoDados& o);
    bool DadosAlterar(TClassIntegracaoDados& o);
    bool DadosExcluir(const std::string& AID);
    bool ProdutoRefIntegracaoAjustar(TClassProdutoRefIntegracao& o);
};

class TDmIntegracaoExterno : public TDmEntidade {
public:
    TDmIntegracaoExterno();

    bool IntegracaoLogin(const std::string& Filtro, Callback s = {}, Callback e = {});
    bool IntegracaoAtualizaProduto(const std::string& Filtro, Callback s = {}, Callback e = {});
    bool IntegracaoStatus(const std::string& Filtro, Callback s = {}, Callback e = {});
    bool IntegracaoInterrupcao(const std::string& Filtro, Callback s = {}, Callback e = {});
    bool SetarPedidoFaseIntegracao(const std::string& Filtro, Callback s = {}, Callback e = {});
    bool SincronizarProduto(const std::string& Filtro, Callback s = {}, Callback e = {});
    bool BuscarOpcao(const std::string& Filtro, Callback s = {}, Callback e = {});
    bool BuscarOpcaoFase(const std::string& Filtro, Callback s = {}, Callback e = {});
    bool ValidarIntegracao(const std::string& Filtro, Callback s = {}, Callback e = {});
    bool ConfirmaPedidoIntegracao(const std::string& Filtro, Callback s = {}, Callback e = {});
    bool ConsultaPedidosIntegracao(const std::string& Filtro, Callback s = {}, Callback e = {});
    bool BuscarFasesIntegracao(const std::string& Filtro, Callback s = {}, Callback e = {});
    bool CancelarPedidoIntegracao(const std::string& Filtro, Callback s = {}, Callback e = {});
    bool IntegracaoInterrupcaoIncluir(TClassIntegracaoInterrupcao& o);
    bool IntegracaoInterrupcaoAlterar(TClassIntegracaoInterrupcao& o);
};

} // namespace qv
