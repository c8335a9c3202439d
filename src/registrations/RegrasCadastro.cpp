#include "registrations/RegrasCadastro.h"

#include "platform/Text.h"

namespace qv::cadastro {

std::string ValidarNumeracao(std::int64_t anterior, std::int64_t nova) {
    if (nova >= anterior)
        return {};
    return "Não é possível alterar a numeração da Nota para um número menor que o anterior. Número anterior: " +
           std::to_string(anterior);
}

bool FormaExigeCartao(std::string_view formaPgto) {
    const std::string codigo = text::left(std::string(formaPgto), 2);
    return codigo == "03" || codigo == "04";
}

bool IntegracaoExigeCnpj(std::string_view tipoIntegracao) {
    return !tipoIntegracao.empty() && tipoIntegracao.front() == '1';
}

std::string DescricaoBairro(std::string_view cidade, std::string_view bairro, std::string_view descricao) {
    if (!text::trim(descricao).empty())
        return std::string(descricao);
    return std::string(cidade) + " : " + std::string(bairro);
}

LinhaCheckList MontarLinhaCheckList(std::string_view procedimento, std::string_view resultado,
                                    std::string_view hora) {
    LinhaCheckList l;
    l.procedimento = std::string(procedimento);
    l.problema = !procedimento.empty() && procedimento.front() == '*';
    l.resultado = l.problema ? std::string(resultado) : std::string(hora) + " - " + std::string(resultado);
    return l;
}

VerificacaoBairros VerificarBairros(bool consultou, const std::vector<std::string>& descricoes,
                                    std::string_view titulo, std::string_view hora) {
    VerificacaoBairros v;
    const std::string problema = "*" + std::string(titulo);
    if (!consultou) {
        v.aprovado = false;
        v.linhas.push_back(MontarLinhaCheckList(problema, "Erro ao consultar bairros cadastrados", hora));
        return v;
    }
    for (const std::string& d : descricoes) {
        if (text::trim(d).empty())
            continue;
        v.aprovado = false;
        v.linhas.push_back(MontarLinhaCheckList(problema, d, hora));
    }
    if (v.aprovado)
        v.linhas.push_back(MontarLinhaCheckList(titulo, "Todos os bairros cadastrados estão com frete ok", hora));
    return v;
}

bool UsuarioEmOutroVendedor(const std::vector<VinculoVendedor>& vendedores, std::string_view usuario,
                            std::string_view referencia) {
    const std::string u = text::trim(usuario);
    if (u.empty() || u == "0")
        return false;
    for (const VinculoVendedor& v : vendedores)
        if (text::trim(v.usuario) == u && text::trim(v.referencia) != text::trim(referencia))
            return true;
    return false;
}

} // namespace qv::cadastro
