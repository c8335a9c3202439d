#include "registrations/RegrasEmpresa.h"

#include "data/common/FuncoesApoio.h"
#include "operations/TAPIExterna.h"
#include "platform/InscricaoEstadual.h"
#include "platform/Text.h"

#include <cstdio>

namespace qv::cadastro {
namespace {

bool mesmoTexto(std::string_view a, std::string_view b) {
    return text::lower(a) == text::lower(b);
}

const char* const kIsento = "Isento";
const char* const kNaoContribuinte = "Não Contribuinte";

// The registration rules both screens share, after the document checks.
std::string ValidarInscricao(const std::string& cnpj, const std::string& cpf, std::string_view ie) {
    if (!cnpj.empty() && !cpf.empty())
        return "Gravação abortada. Não é permitido o preecnhimento de CNPJ e CPF. Deve-se preencher somente um "
               "dos dois.";
    if (!cnpj.empty() && text::trim(ie).empty())
        return "Gravação abortada. A \"Inscrição Estadual\" deve conter valores \"Isento\", \"Não Contribuinte\" "
               "ou a número da inscrição quando CNPJ preenchido.";
    if (cnpj.empty() && ie != kIsento && ie != kNaoContribuinte)
        return "Gravação abortada. A \"Inscrição Estadual\" somente pode conter os valores \"Isento\" ou \"Não "
               "Contribuinte\" quando CNPJ não preenchido.";
    return {};
}

// A registration number that the state's check digits refuse would have the
// NF-e refused later: said now, without stopping the save.
void avisarNumeroInscricao(const DocumentosCadastro& d, std::vector<std::string>& avisos) {
    const std::string uf = text::asciiUpper(text::trim(d.uf));
    if (text::digitsOnly(d.inscEstadual).empty() || uf.size() != 2)
        return;
    if (!documents::isValidIe(d.inscEstadual, uf))
        avisos.push_back("Alerta#Inscrição Estadual " + text::trim(d.inscEstadual) + " inválida para o estado " +
                         uf + ". Verifique o número digitado.");
}

} // namespace

const std::vector<std::string>& Estados() {
    static const std::vector<std::string> e = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                                               "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI",
                                               "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
    return e;
}

const Valores& PadraoNovaEmpresa() {
    static const Valores v = {{"Status", "Ativo"},
                              {"Tipo", "Cliente"},
                              {"InscEstadual", kIsento},
                              {"TipoConsumidor", "1 - Consumidor Final"},
                              {"PresencaConsumidor", "1 - Operação presencial"}};
    return v;
}

const Valores& PadraoNovoEnderecoEmpresa() {
    static const Valores v = {{"Tipo", "Principal"}, {"Estado", "AC"}};
    return v;
}

const Valores& PadraoNovaTransportadora() {
    static const Valores v = {{"Status", "Ativo"}, {"Tipo", "Próprio"}, {"InscEstadual", kIsento}, {"Uf", ""}};
    return v;
}

ResultadoGravacao ValidarGravacaoEmpresa(const DocumentosCadastro& d, bool semRestricao, bool duplicada,
                                         const OutraEmpresaCom& outra) {
    ResultadoGravacao r;
    const std::string cnpj = text::digitsOnly(d.cnpj);
    const std::string cpf = text::digitsOnly(d.cpf);
    if (!semRestricao && cnpj.empty() && cpf.empty())
        r.mensagem = "Gravação abortada. Preencha o CNPJ ou o CPF para gravar a empresa";
    if (r.mensagem.empty() && !duplicada && outra && (!cnpj.empty() || !cpf.empty())) {
        const bool porCnpj = !cnpj.empty();
        const std::string nome = porCnpj ? "CNPJ" : "CPF";
        const std::optional<bool> achou = outra(porCnpj ? "cnpj=" + cnpj : "cpf=" + cpf);
        // Not knowing is no reason to let a duplicate in.
        if (!achou)
            r.mensagem = "Gravação abortada. Não foi possível verificar se o " + nome +
                         " já está cadastrado. Tente novamente.";
        else if (*achou)
            r.mensagem = "Gravação abortada. " + nome + " já está cadastrado na base de dados.";
    }
    if (r.mensagem.empty())
        r.mensagem = ValidarInscricao(cnpj, cpf, d.inscEstadual);
    if (!cnpj.empty() && text::digitsOnly(d.inscEstadual).empty())
        r.avisos.push_back("Alerta#Cnpj está preenchido e a Inscrição Estadual não está preenchida. Verifique se a "
                           "empresa possui Inscrição Estadual.");
    avisarNumeroInscricao(d, r.avisos);
    return r;
}

ResultadoGravacao ValidarGravacaoTransportadora(const DocumentosCadastro& d) {
    ResultadoGravacao r;
    r.mensagem = ValidarInscricao(text::digitsOnly(d.cnpj), text::digitsOnly(d.cpf), d.inscEstadual);
    avisarNumeroInscricao(d, r.avisos);
    return r;
}

RetornoMunicipio EscolherMunicipio(const std::vector<Municipio>& linhas, std::string_view nome, std::string_view uf) {
    RetornoMunicipio r;
    if (linhas.empty())
        return r;
    // The row of that name in that state; else one of that name, so a name
    // the search also finds inside longer ones is judged by its state.
    const Municipio* escolhido = nullptr;
    for (const Municipio& m : linhas)
        if (m.uf == uf && mesmoTexto(m.nome, nome)) {
            escolhido = &m;
            break;
        }
    for (const Municipio& m : linhas)
        if (escolhido == nullptr && mesmoTexto(m.nome, nome))
            escolhido = &m;
    if (escolhido == nullptr)
        escolhido = &linhas.front();
    r.carregar = true;
    r.referencia = escolhido->referencia;
    r.uf = escolhido->uf;
    r.nome = escolhido->nome;
    r.codigo = escolhido->codigo;
    for (const Municipio& m : linhas)
        if (mesmoTexto(m.nome, nome))
            r.estados += m.uf + ";";
    return r;
}

ResultadoCidade ValidarCidade(const RetornoMunicipio& r, std::string_view cidade, std::string_view estado,
                              bool silenciosa) {
    using Foco = ResultadoCidade::Foco;
    ResultadoCidade c;
    if (!r.carregar) {
        c.foco = Foco::Cidade;
        // Silently, a city the list does not have is no city.
        if (silenciosa)
            c.mensagem = "Cídade inválida. Consulte lista de cidades.";
        return c;
    }
    if (silenciosa && !mesmoTexto(cidade, r.nome)) {
        c.foco = Foco::Cidade;
        c.mensagem = "Cídade inválida. Consulte lista de cidades.";
        return c;
    }
    if (silenciosa && estado != r.uf && !r.estados.empty() &&
        r.estados.find(std::string(estado) + ";") == std::string::npos) {
        c.foco = Foco::Estado;
        c.mensagem = "Estado inválido. Consulte lista de estados para esta cidade.";
        return c;
    }
    c.cidade = r.nome.empty() ? std::string(cidade) : r.nome;
    if (r.uf.empty()) {
        c.foco = Foco::Cidade;
        c.mensagem = "Cídade/Estado inválido. Consulte lista de cidades/estados.";
        return c;
    }
    c.escrever = true;
    c.estado = text::asciiUpper(r.uf);
    return c;
}

CamposEndereco HabilitarCamposCep(bool comCep, std::string_view cidade, std::string_view logradouro,
                                  std::string_view bairro, std::string_view estado) {
    CamposEndereco c;
    if (!comCep)
        return c;
    c.cidade = text::trim(cidade).empty();
    c.logradouro = text::trim(logradouro).empty();
    c.bairro = text::trim(bairro).empty();
    c.estado = text::trim(estado).empty();
    c.logradouroSomenteLeitura = !c.logradouro;
    return c;
}

EnderecoCnpj MontarEnderecoCnpj(const TClassRetornoCnpj& r) {
    EnderecoCnpj e;
    e.razaoSocial = r.razao_social;
    e.nomeFantasia = r.nome_fantasia;
    e.logradouro = text::trim(r.descricao_tipo_logradouro + " " + r.logradouro);
    e.numero = r.numero;
    e.complemento = r.complemento;
    e.bairro = r.bairro;
    e.cidade = r.municipio;
    e.uf = r.uf;
    if (r.cep > 0 && r.cep <= 99999999) {
        char b[16];
        std::snprintf(b, sizeof b, "%08lld", static_cast<long long>(r.cep));
        e.cep = std::string(b, 5) + "-" + std::string(b + 5, 3);
    }
    e.cnae = r.cnae_fiscal > 0 ? std::to_string(r.cnae_fiscal) : std::string();
    e.telefone = TFuncoesApoio::MascaraTelefoneStr(r.ddd_telefone_1);
    return e;
}

std::string DocumentoCarrinho(std::string_view cnpj, std::string_view cpf) {
    if (text::length(text::trim(cnpj)) > 11)
        return text::trim(cnpj);
    if (text::length(text::trim(cpf)) > 10)
        return text::trim(cpf);
    return {};
}

} // namespace qv::cadastro
