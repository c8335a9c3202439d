#include "data/base/TDmLog.h"

#include "data/common/FuncoesApoio.h"

namespace qv {

bool TDmLog::Incluir(TClassLog& registro) { return Incluir01(1, nullptr, nullptr, registro, "Log"); }

void InstalarGravacaoLog() {
    TFuncoesApoio::setAuditLogSender(
        [](const std::string& tabela, const std::string& acao, int valorRef, const std::string& usuario) {
            TClassLog registro;
            registro.Tabela = tabela;
            registro.Acao = acao;
            registro.ValorRef = valorRef;
            registro.Usuario = usuario;
            TDmLog dm;
            dm.Incluir(registro);
        });
}

} // namespace qv
