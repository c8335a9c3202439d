#include "fiscal/bridge/AcoesNotaFiscal.h"

#include "data/common/FuncoesAdicionais.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstdio>

#include <cstdlib>

namespace qv {

namespace {

using T = DecisaoAcao::Tipo;

DecisaoAcao msg(const char* m) { return {T::Mensagem, m}; }

// "Pendente", "Rejeitada" or an empty status: never issued.
bool naoEmitida(const std::string& s) { return s.empty() || s == "Pendente" || s == "Rejeitada"; }

std::size_t caracteres(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

} // namespace

DecisaoAcao DecidirImpressaoDanfe(const std::string& status) {
    const std::string s = text::trim(status);
    if (s == "Cancelada" || s == "Emitida")
        return {T::Pedir, {}};
    if (s == "Inutilizada")
        return msg("Alerta#Nota Fiscal não pode ser impressa pois está Inutilizada");
    if (naoEmitida(s))
        return msg("Alerta#Nota Fiscal não pode ser impressa pois não foi emitida");
    if (s == "Importada")
        return msg("Alerta#Nota Fiscal não pode ser impressa pois foi emitida por outra empresa");
    return {};
}

DecisaoAcao DecidirReenvio(const std::string& status) {
    if (naoEmitida(text::trim(status)))
        return {T::Pedir, {}};
    return msg("Alerta#Só é possível reenviar Nota Fiscal Pendente");
}

DecisaoAcao DecidirReenvioEmail(const std::string& status) {
    const std::string s = text::trim(status);
    if (s == "Emitida")
        return {T::Pedir, {}};
    if (s == "Cancelada")
        return msg("Alerta#Nota Fiscal não pode enviar E-mail pois já está Cancelada");
    if (s == "Inutilizada")
        return msg("Alerta#Nota Fiscal não pode enviar E-mail pois está Inutilizada");
    if (naoEmitida(s))
        return msg("Alerta#Nota Fiscal não pode enviar E-mail pois não foi emitida");
    if (s == "Importada")
        return msg("Alerta#Nota Fiscal não pode enviar E-mail pois foi emitida por outra empresa");
    return {};
}

DecisaoAcao DecidirVisualizacao(const std::string& status) {
    const std::string s = text::upper(text::trim(status));
    if (s == "CANCELADA")
        return msg("Não é possível visualizar NF Cancelada");
    if (s == "INUTILIZADA")
        return msg("Não é possível visualizar NF Inutilizada");
    return {T::Pedir, {}};
}

DecisaoAcao DecidirCancelamento(const std::string& status, bool podeExcluir) {
    const std::string s = text::trim(status);
    if (!podeExcluir)
        return msg("Alerta#Cancelamento de NF não permitida para este usuário. Libere a exclusão de Nota Fiscal para "
                   "permitir.");
    if (s == "Cancelada")
        return msg("Alerta#Nota Fiscal já está Cancelada");
    if (s == "Inutilizada")
        return msg("Alerta#Nota Fiscal já está Inutilizada");
    if (naoEmitida(s))
        return msg("Alerta#Nota Fiscal não pode ser cancelada pois não foi emitida.");
    if (s == "Importada")
        return {T::Confirmar, "Confirma#Deseja realmente excluir este registro ?"};
    if (s == "Emitida")
        return {T::Pedir, {}};
    return {};
}

DecisaoAcao DecidirInutilizacao(const std::string& status, bool podeExcluir) {
    const std::string s = text::trim(status);
    if (!podeExcluir)
        return msg("Alerta#Inutilização de NF não permitida para este usuário. Libere a exclusão de Nota Fiscal para "
                   "permitir.");
    if (s == "Inutilizada")
        return msg("Alerta#Nota Fiscal já está Inutilizada");
    if (s == "Cancelada")
        return msg("Alerta#Nota Fiscal já está Cancelada");
    if (s == "Emitida")
        return msg("Alerta#Nota Fiscal não pode ser inutilizada pois já foi Emitida");
    if (s == "Importada")
        return msg("Alerta#Nota Fiscal não pode ser inutilizada pois foi emitida por outra empresa");
    if (naoEmitida(s))
        return {T::Pedir, {}};
    return {};
}

std::string PerguntaPrazoCancelamento(const std::string& modelo, DateTime recebimento, DateTime agora) {
    const std::int64_t ms = std::llabs(agora.milliseconds() - recebimento.milliseconds());
    if (ms / 3'600'000 > 24 && modelo == "55")
        return "Confirma#Nota Fiscal Eletrônica (impressa) somente pode ser cancelada até 24 horas da "
               "emissão.\rDeseja Cancelar mesmo após 24 horas?";
    if (ms / 60'000 > 30 && modelo == "65")
        return "Confirma#Nota Fiscal de Consumidor Eletrônica (impressa) somente pode ser cancelada até 30 minutos "
               "da emissão.\rDeseja Cancelar mesmo após 30 minutos?";
    return {};
}

std::string RecusaMotivoCancelamento(const std::string& motivo) {
    const std::string m = text::trim(motivo);
    if (!m.empty() && caracteres(m) < 15)
        return "Alerta#O motivo do cancelamento deve ter no mínimo 15 caracteres.";
    return {};
}

std::string MotivoInutilizacao(const std::string& motivo) {
    const std::string m = text::trim(motivo);
    return caracteres(m) < 15 ? "Inutilização por motivo de erro ou falha no sistema emissor." : m;
}

ImagemStatusNF ImagemStatus(const std::string& status, bool temReferencia) {
    const std::string s = text::trim(status);
    if (s == "Emitida")
        return {5, "Emitida", "#27AE60"};
    if (s == "Rejeitada")
        return {7, "Rejeitada", "#C0392B"};
    if (s == "Cancelada")
        return {8, "Cancelada", "#7F8C8D"};
    if (s == "Inutilizada")
        return {9, "Inutilizada", "#8E44AD"};
    if (s == "Importada" || !temReferencia)
        return {-1, "", ""};
    if (s.empty())
        return {};
    return {6, "Pendente", "#D35400"};
}

DecisaoAcao DecidirCartaCorrecao(const std::string& status, const std::string& modelo) {
    if (text::trim(status) == "Emitida" && text::trim(modelo) == "55")
        return {T::Pedir, {}};
    return msg("Alerta#Só é possível fazer carta de correção para Nota Fiscal emitida pela própria empresa modelo 55 e "
               "Autorizada");
}

std::string TextoCorrecao(const std::vector<CorrecaoMarcada>& itens) {
    TFuncoesAdicionais f;
    std::string t;
    for (const auto& i : itens) {
        if (!i.marcada)
            continue;
        if (!t.empty())
            t += "| ";
        t += f.AjusteLinhaSemAcentos(i.especificacao) + " : " + f.AjusteLinhaSemAcentos(i.correcao);
    }
    return t;
}

std::string RecusaCorrecao(const std::vector<CorrecaoMarcada>& itens) {
    // Only a checked kind with its text becomes an item of the letter.
    const bool alguma = std::any_of(itens.begin(), itens.end(),
                                    [](const CorrecaoMarcada& i) { return i.marcada && !text::trim(i.correcao).empty(); });
    if (!alguma)
        return "Alerta#Não existe nenhuma correção preenchida.\rFavor preencher os campos";
    if (caracteres(TextoCorrecao(itens)) > 1000)
        return "Alerta#O texto digitado excede o limite de 1000 caracteres.\rOperacao abortada";
    return {};
}

int ProximaSequenciaEvento(const std::vector<int>& sequencias) {
    int maior = 0;
    for (int s : sequencias)
        maior = std::max(maior, s);
    return maior + 1;
}

std::string JustificativaManifestacao(const std::string& texto) {
    const std::string t = text::trim(texto);
    std::size_t n = 0;
    for (std::size_t i = 0; i < t.size(); ++i)
        if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80 && ++n > 255)
            return t.substr(0, i);
    return t;
}

bool JustificativaCurta(const std::string& texto) { return caracteres(text::trim(texto)) < 15; }

bool CertificadoVerificado(const std::string& resultado) {
    return resultado.find("corretamente") != std::string::npos;
}

bool ConexaoSefazVerificada(const std::string& resultado) { return text::trim(resultado).starts_with("107"); }

bool CadastroSefazVerificado(const std::string& resultado) {
    const std::string r = text::trim(resultado);
    return r.starts_with("111") || r.starts_with("112");
}

std::vector<std::string> LinhasDetalhe(const std::string& texto) {
    std::vector<std::string> linhas;
    std::string atual;
    std::size_t n = 0;
    for (std::size_t i = 0; i < texto.size();) {
        std::size_t j = i + 1;
        while (j < texto.size() && (static_cast<unsigned char>(texto[j]) & 0xC0) == 0x80)
            ++j;
        atual.append(texto, i, j - i);
        i = j;
        if (++n >= 65 && !text::trim(atual).empty()) {
            linhas.push_back(text::trim(atual));
            atual.clear();
            n = 0;
        }
    }
    if (!text::trim(atual).empty())
        linhas.push_back(text::trim(atual));
    return linhas;
}

std::string TempoDecorrido(std::int64_t milissegundos) {
    const std::int64_t s = (milissegundos < 0 ? 0 : milissegundos / 1000) % 86400;
    char t[16];
    std::snprintf(t, sizeof t, "%02d:%02d:%02d", static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60),
                  static_cast<int>(s % 60));
    return t;
}

} // namespace qv
