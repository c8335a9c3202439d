#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

class HttpTransport;

// The postal-code answer handed to the screens: `Referencia` 1 when the
// service answered, 0 otherwise; an empty `NomeMunicipio` is an unknown code.
struct TClassMunicipio {
    std::int32_t Referencia = 0;
    std::string Uf;
    std::string CodigoMunicipio;
    std::string NomeMunicipio;
    std::string Logradouro;
    std::string Bairro;
    std::string Cep;
};

// The company-registry answer, member by key of the same name.
struct TClassRetornoCnpj {
    std::string cnpj;
    std::string identificador_matriz_filial;
    std::string descricao_matriz_filial;
    std::string razao_social;
    std::string nome_fantasia;
    std::int64_t situacao_cadastral = 0;
    std::string descricao_situacao_cadastral;
    std::string data_situacao_cadastral;
    std::string motivo_situacao_cadastral;
    std::string nome_cidade_exterior;
    std::int64_t codigo_natureza_juridica = 0;
    std::string data_inicio_atividade;
    std::int64_t cnae_fiscal = 0;
    std::string cnae_fiscal_descricao;
    std::string descricao_tipo_logradouro;
    std::string logradouro;
    std::string numero;
    std::string complemento;
    std::string bairro;
    std::int64_t cep = 0;
    std::string uf;
    std::int64_t codigo_municipio = 0;
    std::string municipio;
    std::string ddd_telefone_1;
    std::string ddd_telefone_2;
    std::string ddd_fax;
    std::int64_t qualificacao_do_responsavel = 0;
    std::int64_t capital_social = 0;
    std::int64_t porte = 0;
    std::string descricao_porte;
    bool opcao_pelo_simples = false;
    std::string data_opcao_pelo_simples;
    std::string data_exclusao_do_simples;
    bool opcao_pelo_mei = false;
    std::string situacao_especial;
    std::string data_situacao_especial;
};

// Where the two public services are: host names (a port may follow) and,
// for a service whose certificate is not in the system store, the CA file.
struct ServicosConsulta {
    std::string hostCep = "viacep.com.br";
    std::string hostCnpj = "brasilapi.com.br";
    std::filesystem::path caBundle;
    std::chrono::milliseconds tempoLimite{10000};

    // The settings of the user's configuration file ("CONSULTAS PUBLICAS":
    // "HOST CEP", "HOST CNPJ", "CA CONSULTAS"); the public services when unset.
    static ServicosConsulta DaConfiguracao();
};

// The public postal-code and company-registry lookups. Synchronous; neither
// raises nor shows a message: the callers judge the answer.
class TAPIExterna {
public:
    TAPIExterna();
    explicit TAPIExterna(ServicosConsulta servicos);
    // Through another transport (tests).
    TAPIExterna(ServicosConsulta servicos, std::shared_ptr<HttpTransport> transporte);
    ~TAPIExterna();

    TClassMunicipio ConsultaCEP(std::string_view Cep);
    std::optional<TClassRetornoCnpj> ConsultaCNPJ(std::string_view Cnpj);
    TClassMunicipio ConsultaCEPMobile(std::string_view Cep) { return ConsultaCEP(Cep); }

    const ServicosConsulta& Servicos() const { return servicos_; }

private:
    ServicosConsulta servicos_;
    std::shared_ptr<HttpTransport> transporte_;
};

// The registry answer of a JSON text; none for JSON null or anything that is
// not an object. Keys are matched without regard to case.
std::optional<TClassRetornoCnpj> LerRetornoCnpj(std::string_view json);

} // namespace qv
