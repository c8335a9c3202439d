#include "data/modules/DmPessoas.h"

#include "data/classes/entidades/TClassEmpresa.h"
#include "data/common/Config.h"
#include "data/modules/DescritoresEntidades.h"
#include "platform/Text.h"

namespace qv {

TDmEmpresa::TDmEmpresa() : TDmEntidade(entidades::Empresa) {}
TDmEmpresaEndereco::TDmEmpresaEndereco() : TDmEntidade(entidades::EmpresaEndereco) {}
TDmMunicipio::TDmMunicipio() : TDmEntidade(entidades::Municipio) {}
TDmTipoCliente::TDmTipoCliente() : TDmCadastroPadrao(entidades::TipoCliente) {}
TDmVendedor::TDmVendedor() : TDmCadastroPadrao(entidades::Vendedor) {}
TDmTransportadora::TDmTransportadora() : TDmCadastroPadrao(entidades::Transportadora) {}
TDmTransportadoraVeiculo::TDmTransportadoraVeiculo() : TDmCadastroPadrao(entidades::TransportadoraVeiculo) {}
TDmRota::TDmRota() : TDmCadastroPadrao(entidades::Rota) {}

std::string TDmEmpresa::leitura(std::string_view nome, const std::string& Filtro) const {
    const std::string tipo = config()->TipoCliente;
    std::string restricao = tipo.empty() ? std::string() : "restricaotipocliente=" + tipo + "&";
    return ComRamo(nome, restricao + Filtro);
}

bool TDmEmpresa::Buscar(const std::string& Filtro, Callback s, Callback e) {
    return Ler(1, 7, leitura("Cliente", Filtro), std::move(s), std::move(e));
}
bool TDmEmpresa::BuscarEmpresaResumo(const std::string& Filtro, Callback s, Callback e) {
    return Ler(7, 111, leitura("ClienteResumo", Filtro), std::move(s), std::move(e));
}
bool TDmEmpresa::BuscarItensVendidos(const std::string& Filtro, Callback s, Callback e) {
    return Ler(8, 112, "ClienteItensVendidos/" + Filtro, std::move(s), std::move(e));
}
bool TDmEmpresa::BuscarCadastroUnico(const std::string& Filtro, Callback s, Callback e) {
    return Ler(10, 119, "CadastroUnico/" + Filtro, std::move(s), std::move(e));
}
bool TDmEmpresa::xRegistrosReceber(const std::string& Filtro, Callback s, Callback e) {
    return LerCaminho(3, 51, "EmpresaRegistrosReceber/" + Filtro + "/" + RefCliente(), std::move(s),
                      std::move(e));
}
bool TDmEmpresa::xRegistrosPagar(const std::string& Filtro, Callback s, Callback e) {
    return LerCaminho(2, 52, "EmpresaRegistrosPagar/" + Filtro + "/" + RefCliente(), std::move(s),
                      std::move(e));
}

bool TDmEmpresa::CNPJCPFCadastrado(const std::string& Filtro, const std::string& Ref, Callback, Callback) {
    return DocumentoEmOutraEmpresa(Filtro, Ref).value_or(false);
}

std::optional<bool> TDmEmpresa::DocumentoEmOutraEmpresa(const std::string& Filtro, const std::string& Ref) {
    bool achou = false;
    try {
        if (!Ler(9, 7, ComRamo("Cliente", Filtro)))
            return std::nullopt;
        Dataset& t = memTable(9);
        if (!t.isActive())
            return false;
        for (t.first(); !t.eof(); t.next()) {
            auto f = t.findField("referencia");
            const std::string ref = f ? text::trim(f->asString()) : std::string();
            if (ref != Ref && !ref.empty() && ref != "0")
                achou = true;
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return achou;
}

std::int32_t TDmEmpresa::ImportarPlanilha(TClassImportaTabelaCompletoE& OImportaTabelaCompleto) {
    if (!Incluir01(6, nullptr, nullptr, OImportaTabelaCompleto, "EmpresaImportarPlanilha"))
        return 0;
    return OImportaTabelaCompleto.Referencia;
}

bool TDmEmpresa::ExportarPlanilha(Callback s, Callback e) {
    return Buscar01(5, 0, false, true, std::move(e), std::move(s), "EmpresaExportarPlanilha/" + RefCliente());
}

} // namespace qv
