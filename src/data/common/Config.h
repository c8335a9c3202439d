#pragma once

#include "platform/DateTime.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qv {

// The login state of the running program: who is logged in, with which
// company and credentials, and the company settings screens consult.
// One per process. Readers take an immutable snapshot with config(), so a
// worker keeps consistent values for a whole request while the main thread
// publishes the state of a new login or company.
struct TConfig {
    std::string DataBase;
    std::string Token;
    std::string RefUsuario;
    std::string Usuario;
    std::string Vendedor;
    std::string TipoCliente;
    std::string CnpjCpf;
    std::string NomeEmpresa;
    bool Administrador = false;
    std::string Regime;
    std::string VersaoSistema;
    std::int32_t formaCampo = 0;
    std::int32_t RefCliente = 0;
    std::string TipoBalanca;
    std::string CasasEtiqueta;
    DateTime DataServidor;
    std::string TipoImpressaoPDV;
    std::string TipoImpressaoDesktop;
    std::string TipoImpressaoOrcamento;
    double MultiplicadorPreco = 0;
    std::string PrioridadeCodigoProduto;
    std::string Telefone;
    std::string Cep;
    std::string Logradouro;
    std::string Numero;
    std::string Bairro;
    std::string Cidade;
    std::string Uf;
    std::string OrigemIntegracaoBaseProduto;
    std::string OrigemIntegracaoBaseEmpresa;
    bool AmbienteTeste = false;
    std::int32_t ReferenciaLogin = 0;
    std::int32_t ReferenciaLocal = 0;
    // The end (exclusive) of the block of local references reserved for this
    // login on the station (ReservarReferenciasLocais); 0: none yet.
    std::int32_t ReferenciaLocalFim = 0;
    std::string PermitirProdutoSemDadosFiscais;
    std::string BloquearVendaEstoqueNegativo;
    std::string TipoMercadoriaPadraoNF;
    bool NaoPreencherFormaPagamentoOBS = false;
    std::string EtiquetaMargemSuperior;
    std::string EtiquetaMargemEsquerda;
    std::string TipoEtiqueta;
    bool ExibirPrecoSugerido = false;
    std::int32_t TokenEquipamentoRef = 0;
};

// The current login state; never null (all fields empty before a login).
std::shared_ptr<const TConfig> config();

// Replaces the whole state (the login, a company switch).
void publishConfig(TConfig state);

// Changes fields of the current state and publishes the result; changes
// from several threads never lose one another. Returns the new state.
std::shared_ptr<const TConfig> updateConfig(const std::function<void(TConfig&)>& change);

// Advances ReferenciaLocal and returns the new value: a reference never used
// before on this station (a new block is reserved at the first call after a
// login and whenever the block is spent).
std::int32_t nextReferenciaLocal();

// Fills the settings-derived fields from the company settings, `setting`
// giving the value of a key (empty when missing; the settings store returns
// values upper-cased).
void applyCompanySettings(TConfig& state, const std::function<std::string(std::string_view key)>& setting);

} // namespace qv
