#include "fiscal/bridge/LeituraMinhaEmpresa.h"

#include "data/modules/TDmMinhaEmpresa.h"
#include "platform/Text.h"

namespace qv {

namespace {
std::string campo(Dataset& d, const char* nome) {
    auto f = d.findField(nome);
    return f ? text::trim(f->asString()) : std::string();
}
} // namespace

std::optional<nfce::TDadosMinhaEmpresa> LerMinhaEmpresa() {
    TDmMinhaEmpresa dm;
    if (!dm.Buscar())
        return std::nullopt;
    Dataset& d = dm.memTable(1);
    if (d.isEmpty())
        return std::nullopt;
    d.moveTo(0);
    nfce::TDadosMinhaEmpresa e;
    e.CnpjCpf = campo(d, "CnpjCpf");
    e.InscEstadual = campo(d, "InscEstadual");
    e.RazaoSocial = campo(d, "RazaoSocial");
    e.NomeFantasia = campo(d, "NomeFantasia");
    e.Telefone = campo(d, "Telefone");
    e.Cep = campo(d, "Cep");
    e.Logradouro = campo(d, "Logradouro");
    e.Numero = campo(d, "Numero");
    e.Complemento = campo(d, "Complemento");
    e.Bairro = campo(d, "Bairro");
    e.Cod_Munic = campo(d, "Cod_Munic");
    e.Cidade = campo(d, "Cidade");
    e.Uf = text::upper(campo(d, "Uf"));
    e.Regime = campo(d, "Regime");
    e.Contador_Cnpj = campo(d, "Contador_Cnpj");
    e.Contador_Cpf = campo(d, "Contador_Cpf");
    e.ambiente_NFCe = campo(d, "ambiente_NFe");
    return e;
}

} // namespace qv
