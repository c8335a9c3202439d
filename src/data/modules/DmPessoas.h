#pragma once

#include <cstdint>
#include <optional>

#include "data/modules/TDmEntidade.h"

// Companies with their addresses, municipalities, customer types,
// salespeople, carriers with their vehicles, routes.
namespace qv {

class TClassImportaTabelaCompletoE;

class TDmEmpresa : public TDmEntidade {
public:
    TDmEmpresa();
    using TDmEntidade::Alterar;
    using TDmEntidade::BuscarFiltros;
    using TDmEntidade::Excluir;
    using TDmEntidade::Incluir;

    // Restricted to the login's customer type when it has one.
    bool Buscar(const std::string& Filtro, Callback FuncaoSucessoBusca = {}, Callback FuncaoErroBusca = {});
    bool BuscarEmpresaResumo(const std::string& Filtro, Callback FuncaoSucessoBusca = {},
                             Callback FuncaoErroBusca = {});
    bool BuscarItensVendidos(const std::string& Filtro, Callback FuncaoSucessoBusca = {},
                             Callback FuncaoErroBusca = {});
    bool BuscarCadastroUnico(const std::string& Filtro, Callback FuncaoSucessoBusca = {},
                             Callback FuncaoErroBusca = {});
    // `Filtro` is the company's Referencia.
    bool xRegistrosReceber(const std::string& Filtro, Callback FuncaoSucessoBusca = {},
                           Callback FuncaoErroBusca = {});
    bool xRegistrosPagar(const std::string& Filtro, Callback FuncaoSucessoBusca = {},
                         Callback FuncaoErroBusca = {});
    // True when a company other than `Ref` holds the document of `Filtro`
    // ("cnpj=…" or "cpf=…"), among all companies.
    bool CNPJCPFCadastrado(const std::string& Filtro, const std::string& Ref,
                           Callback FuncaoSucessoBusca = {}, Callback FuncaoErroBusca = {});
    // The same, telling a failed read (nullopt) from an answer.
    std::optional<bool> DocumentoEmOutraEmpresa(const std::string& Filtro, const std::string& Ref);
    std::int32_t ImportarPlanilha(TClassImportaTabelaCompletoE& OImportaTabelaCompleto);
    bool ExportarPlanilha(Callback FuncaoSucessoBusca = {}, Callback FuncaoErroBusca = {});

private:
    std::string leitura(std::string_view nome, const std::string& Filtro) const;
};

class TDmEmpresaEndereco : public TDmEntidade {
public:
    TDmEmpresaEndereco();
    using TDmEntidade::Buscar;
    using TDmEntidade::BuscarFiltros;
    using TDmEntidade::Excluir;
};

class TDmMunicipio : public TDmEntidade {
public:
    TDmMunicipio();
    using TDmEntidade::Buscar;
    using TDmEntidade::BuscarFiltros;
};

class TDmTipoCliente : public TDmCadastroPadrao {
public:
    TDmTipoCliente();
};

class TDmVendedor : public TDmCadastroPadrao {
public:
    TDmVendedor();
};

class TDmTransportadora : public TDmCadastroPadrao {
public:
    TDmTransportadora();
};

class TDmTransportadoraVeiculo : public TDmCadastroPadrao {
public:
    TDmTransportadoraVeiculo();
};

class TDmRota : public TDmCadastroPadrao {
public:
    TDmRota();
};

} // namespace qv
