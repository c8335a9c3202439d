#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {
struct TClassRetornoCnpj;
}

// The rules of the party and carrier registrations and of their address
// lookups, without a screen.
namespace qv::cadastro {

// The 27 states in the order of the state combos.
const std::vector<std::string>& Estados();

// Field values a new record starts with (field name, value).
using Valores = std::vector<std::pair<std::string, std::string>>;
const Valores& PadraoNovaEmpresa();
const Valores& PadraoNovoEnderecoEmpresa();
const Valores& PadraoNovaTransportadora();

// What the save of a party or a carrier reads from its page.
struct DocumentosCadastro {
    std::string cnpj;         // as typed, mask or not
    std::string cpf;
    std::string inscEstadual; // the registration combo's text
    std::string uf;           // state of the main address, for the registration number
};

// Whether another party holds a document ("cnpj=<digits>" or "cpf=<digits>");
// nullopt when the back end could not be asked.
using OutraEmpresaCom = std::function<std::optional<bool>(const std::string& filtro)>;

struct ResultadoGravacao {
    std::string mensagem;             // empty: the save may go on
    std::vector<std::string> avisos;  // shown, not blocking ("Alerta#...")
};

// Party save checks, in their order: CNPJ or CPF required (unless
// `semRestricao`), duplicate documents (unless `duplicada`), then the
// registration rules; the warnings come whatever the result.
ResultadoGravacao ValidarGravacaoEmpresa(const DocumentosCadastro& d, bool semRestricao, bool duplicada,
                                         const OutraEmpresaCom& outra);
// Carrier save checks: the registration rules only.
ResultadoGravacao ValidarGravacaoTransportadora(const DocumentosCadastro& d);

// A municipality row of the list.
struct Municipio {
    std::string referencia;
    std::string uf;
    std::string codigo; // IBGE code
    std::string nome;
};

// What the municipality lookup hands back: the row chosen and the states in
// which a city of the asked name exists ("SP;MG;").
struct RetornoMunicipio {
    bool carregar = false;
    std::string referencia, uf, nome, codigo, estados;
};
// The silent lookup over the rows the name search gave: the row of that name
// in state `uf` (ignoring case), else the first.
RetornoMunicipio EscolherMunicipio(const std::vector<Municipio>& linhas, std::string_view nome, std::string_view uf);

// The city check of an address. On success `cidade` is the list's spelling
// and `estado` its state; otherwise `mensagem` says why and `foco` which
// control should take the focus.
struct ResultadoCidade {
    enum class Foco { Nenhum, Cidade, Estado };
    std::string mensagem;
    Foco foco = Foco::Nenhum;
    bool escrever = false; // city and state are to be written
    std::string cidade, estado;
};
ResultadoCidade ValidarCidade(const RetornoMunicipio& r, std::string_view cidade, std::string_view estado,
                              bool silenciosa);

// Which address fields are open after a postal-code lookup or a move to
// another address: all without a code; with one, those the lookup left blank.
struct CamposEndereco {
    bool cidade = true, logradouro = true, bairro = true, estado = true;
    bool logradouroSomenteLeitura = false;
};
CamposEndereco HabilitarCamposCep(bool comCep, std::string_view cidade, std::string_view logradouro,
                                  std::string_view bairro, std::string_view estado);

// The address a registry answer gives.
struct EnderecoCnpj {
    std::string razaoSocial, nomeFantasia;
    std::string logradouro, numero, complemento, bairro, cidade, uf;
    std::string cep;      // eight digits with the hyphen after the fifth
    std::string cnae;     // decimal
    std::string telefone; // through the phone mask
};
EnderecoCnpj MontarEnderecoCnpj(const TClassRetornoCnpj& r);

// The cart opens with the CNPJ when it has at least 12 characters, else with
// the CPF at 11; empty when neither.
std::string DocumentoCarrinho(std::string_view cnpj, std::string_view cpf);

} // namespace qv::cadastro
