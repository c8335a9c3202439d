#include "operations/TAPIExterna.h"

#include "data/common/FuncoesApoio.h"
#include "data/connection/CurlTransport.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

namespace qv {
namespace {

using Json = nlohmann::json;

const char* const kGrupo = "CONSULTAS PUBLICAS";

const Json* membro(const Json& o, std::string_view nome) {
    for (auto it = o.begin(); it != o.end(); ++it)
        if (text::iequals(it.key(), nome))
            return &*it;
    return nullptr;
}

std::string textoDe(const Json& o, std::string_view nome) {
    const Json* v = membro(o, nome);
    if (!v || v->is_null())
        return {};
    if (v->is_string())
        return v->get<std::string>();
    return v->dump();
}

std::int64_t inteiroDe(const Json& o, std::string_view nome) {
    const Json* v = membro(o, nome);
    if (!v)
        return 0;
    if (v->is_number_integer())
        return v->get<std::int64_t>();
    if (v->is_number())
        return static_cast<std::int64_t>(v->get<double>());
    if (v->is_string()) {
        const std::string d = TFuncoesApoio::SoNumero(v->get<std::string>());
        try {
            return d.empty() || d.size() > 18 ? 0 : std::stoll(d);
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

bool logicoDe(const Json& o, std::string_view nome) {
    const Json* v = membro(o, nome);
    if (!v)
        return false;
    if (v->is_boolean())
        return v->get<bool>();
    if (v->is_string())
        return text::iequals(text::trim(v->get<std::string>()), "true") ||
               text::iequals(text::trim(v->get<std::string>()), "S");
    return false;
}

std::string soDigitos(std::string_view s) {
    std::string d;
    for (char c : s)
        if (c >= '0' && c <= '9')
            d += c;
    return d;
}

std::string configuracao(const char* chave) {
    return text::trim(TFuncoesApoio::ResgatarConfiguracao(kGrupo, chave));
}

} // namespace

ServicosConsulta ServicosConsulta::DaConfiguracao() {
    ServicosConsulta s;
    // `scripts/run` points both lookups at the local stand-in this way.
    if (const char* h = std::getenv("QUORVEL_CONSULTAS"); h && *h)
        s.hostCep = s.hostCnpj = h;
    if (const char* ca = std::getenv("QUORVEL_CONSULTAS_CA"); ca && *ca)
        s.caBundle = ca;
    if (auto h = configuracao("HOST CEP"); !h.empty())
        s.hostCep = h;
    if (auto h = configuracao("HOST CNPJ"); !h.empty())
        s.hostCnpj = h;
    if (auto ca = configuracao("CA CONSULTAS"); !ca.empty())
        s.caBundle = ca;
    return s;
}

TAPIExterna::TAPIExterna() : TAPIExterna(ServicosConsulta::DaConfiguracao()) {}

TAPIExterna::TAPIExterna(ServicosConsulta servicos) : servicos_(std::move(servicos)) {
    TlsOptions o;
    o.caBundle = servicos_.caBundle;
    o.connectTimeout = servicos_.tempoLimite;
    o.readTimeout = servicos_.tempoLimite;
    transporte_ = std::make_shared<CurlTransport>(o);
}

TAPIExterna::TAPIExterna(ServicosConsulta servicos, std::shared_ptr<HttpTransport> transporte)
    : servicos_(std::move(servicos)), transporte_(std::move(transporte)) {}

TAPIExterna::~TAPIExterna() = default;

namespace {

HttpReply pedir(HttpTransport& t, const std::string& host, const std::string& caminho) {
    HttpRequest r;
    r.method = "GET";
    r.url = "https://" + host + caminho;
    r.headers = {"Content-Type: application/json", "Accept: application/json",
                 "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV2"};
    return t.send(r);
}

} // namespace

TClassMunicipio TAPIExterna::ConsultaCEP(std::string_view Cep) {
    TClassMunicipio m;
    const std::string digitos = soDigitos(Cep);
    // Only the eight digits travel: anything else would change the path.
    if (digitos.size() != 8 || servicos_.hostCep.empty())
        return m;
    try {
        const HttpReply r = pedir(*transporte_, servicos_.hostCep, "/ws/" + digitos + "/json");
        if (!r.transportOk || r.status != 200)
            return m;
        const Json j = Json::parse(r.body, nullptr, false);
        if (!j.is_object())
            return m;
        m.Referencia = 1;
        m.Uf = text::trim(textoDe(j, "uf"));
        m.NomeMunicipio = text::trim(textoDe(j, "localidade"));
        m.Logradouro = text::trim(textoDe(j, "logradouro"));
        m.Bairro = text::trim(textoDe(j, "bairro"));
        m.Cep = text::trim(Cep);
    } catch (const std::exception&) {
    }
    return m;
}

std::optional<TClassRetornoCnpj> LerRetornoCnpj(std::string_view json) {
    const Json j = Json::parse(json, nullptr, false);
    if (!j.is_object())
        return std::nullopt;
    TClassRetornoCnpj c;
    c.cnpj = textoDe(j, "cnpj");
    c.identificador_matriz_filial = textoDe(j, "identificador_matriz_filial");
    c.descricao_matriz_filial = textoDe(j, "descricao_matriz_filial");
    c.razao_social = textoDe(j, "razao_social");
    c.nome_fantasia = textoDe(j, "nome_fantasia");
    c.situacao_cadastral = inteiroDe(j, "situacao_cadastral");
    c.descricao_situacao_cadastral = textoDe(j, "descricao_situacao_cadastral");
    c.data_situacao_cadastral = textoDe(j, "data_situacao_cadastral");
    c.motivo_situacao_cadastral = textoDe(j, "motivo_situacao_cadastral");
    c.nome_cidade_exterior = textoDe(j, "nome_cidade_exterior");
    c.codigo_natureza_juridica = inteiroDe(j, "codigo_natureza_juridica");
    c.data_inicio_atividade = textoDe(j, "data_inicio_atividade");
    c.cnae_fiscal = inteiroDe(j, "cnae_fiscal");
    c.cnae_fiscal_descricao = textoDe(j, "cnae_fiscal_descricao");
    c.descricao_tipo_logradouro = textoDe(j, "descricao_tipo_logradouro");
    c.logradouro = textoDe(j, "logradouro");
    c.numero = textoDe(j, "numero");
    c.complemento = textoDe(j, "complemento");
    c.bairro = textoDe(j, "bairro");
    c.cep = inteiroDe(j, "cep");
    c.uf = textoDe(j, "uf");
    c.codigo_municipio = inteiroDe(j, "codigo_municipio");
    c.municipio = textoDe(j, "municipio");
    c.ddd_telefone_1 = textoDe(j, "ddd_telefone_1");
    c.ddd_telefone_2 = textoDe(j, "ddd_telefone_2");
    c.ddd_fax = textoDe(j, "ddd_fax");
    c.qualificacao_do_responsavel = inteiroDe(j, "qualificacao_do_responsavel");
    c.capital_social = inteiroDe(j, "capital_social");
    c.porte = inteiroDe(j, "porte");
    c.descricao_porte = textoDe(j, "descricao_porte");
    c.opcao_pelo_simples = logicoDe(j, "opcao_pelo_simples");
    c.data_opcao_pelo_simples = textoDe(j, "data_opcao_pelo_simples");
    c.data_exclusao_do_simples = textoDe(j, "data_exclusao_do_simples");
    c.opcao_pelo_mei = logicoDe(j, "opcao_pelo_mei");
    c.situacao_especial = textoDe(j, "situacao_especial");
    c.data_situacao_especial = textoDe(j, "data_situacao_especial");
    return c;
}

std::optional<TClassRetornoCnpj> TAPIExterna::ConsultaCNPJ(std::string_view Cnpj) {
    // Only the fourteen digits travel.
    const std::string digitos = soDigitos(Cnpj);
    if (digitos.size() != 14 || servicos_.hostCnpj.empty())
        return std::nullopt;
    try {
        const HttpReply r = pedir(*transporte_, servicos_.hostCnpj, "/api/cnpj/v1/" + digitos);
        if (!r.transportOk || r.status != 200)
            return std::nullopt;
        return LerRetornoCnpj(r.body);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace qv
