#include "nfce/LeituraMinhaEmpresa.h"

#include "platform/Text.h"
#include "platform/dataset/Dataset.h"

namespace qv::nfce {

namespace {
std::string campo(Dataset& d, const char* nome) {
    auto f = d.findField(nome);
    return f ? text::trim(f->asString()) : std::string();
}
} // namespace

TDadosMinhaEmpresa DadosMinhaEmpresa(Dataset& d) {
    TDadosMinhaEmpresa e;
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
    e.sequencial_CSC = campo(d, "sequencial_CSC");
    e.CSC = campo(d, "CSC");
    e.ambiente_NFCe = campo(d, "ambiente_NFCe");
    return e;
}

} // namespace qv::nfce
