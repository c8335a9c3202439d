#include "data/modules/DmIntegracao.h"

#include "data/modules/DescritoresEntidades.h"

#include <utility>

namespace qv {

TDmIntegracao::TDmIntegracao() : TDmEntidade(entidades::Integracao) {}

bool TDmIntegracao::BuscarDados(const std::string& f, Callback s, Callback e) {
    return Ler(2, 94, "IntegracaoDados/excluido=false&" + f, std::move(s), std::move(e));
}
bool TDmIntegracao::BuscarBase(const std::string& f, Callback s, Callback e) {
    return Ler(3, 93, "IntegracaoBase/excluido=false&" + f, std::move(s), std::move(e));
}
bool TDmIntegracao::BuscarDadosBase(const std::string& f, Callback s, Callback e) {
    return Ler(4, 94, "IntegracaoDadosBase/excluido=false&" + f, std::move(s), std::move(e));
}
bool TDmIntegracao::BuscarSincronizacaoIntegracao(const std::string& f, Callback s, Callback e) {
    return Ler(5, 97, "SincronizacaoIntegracao/excluido=false&" + f, std::move(s), std::move(e));
}
bool TDmIntegracao::BuscarLog(const std::string& f, Callback s, Callback e) {
    return Ler(6, 95, "IntegracaoLog/" + f, std::move(s), std::move(e));
}
bool TDmIntegracao::DadosIncluir(TClassIntegracaoDados& o) {
    return Incluir01(2, nullptr, nullptr, o, "IntegracaoDados");
}
bool TDmIntegracao::DadosAlterar(TClassIntegracaoDados& o) {
    return Alterar01(2, nullptr, nullptr, o, "IntegracaoDados");
}
bool TDmIntegracao::DadosExcluir(const std::string& AID) {
    return Excluir01(true, AID, "IntegracaoDados/" + AID);
}
bool TDmIntegracao::ProdutoRefIntegracaoAjustar(TClassProdutoRefIntegracao& o) {
    return AlterarPost("ProdutoRefIntegracaoAjustar", &o, nullptr, nullptr, msg::ErroAlterar);
}

TDmIntegracaoExterno::TDmIntegracaoExterno() : TDmEntidade(entidades::IntegracaoExterno) {}

bool TDmIntegracaoExterno::IntegracaoLogin(const std::string& f, Callback s, Callback e) {
    return Ler(1, 98, "IntegracaoLogin/" + f, std::move(s), std::move(e));
}
bool TDmIntegracaoExterno::IntegracaoAtualizaProduto(const std::string& f, Callback s, Callback e) {
    return Ler(1, 98, "IntegracaoAtualizaProduto/" + f, std::move(s), std::move(e));
}
bool TDmIntegracaoExterno::IntegracaoStatus(const std::string& f, Callback s, Callback e) {
    return Ler(2, 99, "IntegracaoStatus/" + f, std::move(s), std::move(e));
}
bool TDmIntegracaoExterno::IntegracaoInterrupcao(const std::string& f, Callback s, Callback e) {
    return Ler(3, 100, "IntegracaoInterrupcao/" + f, std::move(s), std::move(e));
}
bool TDmIntegracaoExterno::SetarPedidoFaseIntegracao(const std::string& f, Callback s, Callback e) {
    return Ler(4, 96, "SetarPedidoFaseIntegracao/" + f, std::move(s), std::move(e));
}
bool TDmIntegracaoExterno::SincronizarProduto(const std::string& f, Callback s, Callback e) {
    return Ler(4, 96, "IntegracaoSincronizarProduto/" + f, std::move(s), std::move(e));
}
bool TDmIntegracaoExterno::BuscarOpcao(const std::string& f, Callback s, Callback e) {
    return Ler(4, 96, "IntegracaoOpcao/" + f, std::move(s), std::move(e));
}
bool TDmIntegracaoExterno::BuscarOpcaoFase(const std::string& f, Callback s, Callback e) {
    return Ler(4, 96, "IntegracaoOpcaoFases/" + f, std::move(s), std::move(e));
}
bool TDmIntegracaoExterno::ValidarIntegracao(const std::string& f, Callback s, Callback e) {
    return Ler(4, 96, "IntegracaoValidar/" + f, std::move(s), std::move(e));
}
bool TDmIntegracaoExterno::ConfirmaPedidoIntegracao(const std::string& f, Callback s, Callback e) {
    return Ler(4, 96, "ConfirmaPedidoIntegracao/" + f, std::move(s), std::move(e));
}
bool TDmIntegracaoExterno::ConsultaPedidosIntegracao(const std::string& f, Callback s, Callback e) {
    return Ler(4, 96, "ConsultaPedidosIntegracao/" + f, std::move(s), std::move(e));
}
bool TDmIntegracaoExterno::BuscarFasesIntegracao(const std::string& f, Callback s, Callback e) {
    return Ler(5, 96, "BuscarFasesIntegracao/" + f, std::move(s), std::move(e));
}
bool TDmIntegracaoExterno::CancelarPedidoIntegracao(const std::string& f, Callback s, Callback e) {
    return Ler(6, 96, "CancelarPedidoIntegracao/" + f, std::move(s), std::move(e));
}
bool TDmIntegracaoExterno::IntegracaoInterrupcaoIncluir(TClassIntegracaoInterrupcao& o) {
    return Incluir01(3, nullptr, nullptr, o, "IntegracaoInterrupcao");
}
bool TDmIntegracaoExterno::IntegracaoInterrupcaoAlterar(TClassIntegracaoInterrupcao& o) {
    return Alterar01(3, nullptr, nullptr, o, "IntegracaoInterrupcao");
}

} // namespace qv
