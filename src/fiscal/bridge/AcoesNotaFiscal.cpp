#include "fiscal/bridge/AcoesNotaFiscal.h"

#include "platform/Text.h"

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

} // namespace qv
