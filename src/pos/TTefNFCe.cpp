#include "pos/TTefNFCe.h"

#include "data/common/ConfiguracaoTEF.h"
#include "data/common/ExibirMensagem.h"
#include "platform/Text.h"
#include "platform/tef/TQvTEFD.h"

#include <exception>

namespace qv {

namespace {
constexpr const char* kUnidadeTefNFCe = "uFrmNFCe";
} // namespace

TTefNFCe::TTefNFCe(tef::TQvTEFD& componente, std::string modeloTef)
    : tef_(componente), modeloTef_(std::move(modeloTef)) {}

void TTefNFCe::Inicializar() {
    using tef::TefTipoCliente;
    const TefTipoCliente tipo = TipoClienteTEF(modeloTef_);
    if (tipo == TefTipoCliente::gpNenhum)
        return;
    const char* recurso = tipo == TefTipoCliente::gpPayGo      ? "Inicialização Pay & Go. "
                          : tipo == TefTipoCliente::gpCliSiTef ? "Inicialização Sitef. "
                                                               : "Inicialização Sitef Modular. ";
    try {
        // The PayGo exchange folder is made by the component itself.
        tef_.Inicializar(tipo);
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(kUnidadeTefNFCe, "Alerta#Erro na Configuração Arquivos NFCe. Verifique recurso : <S1>.",
                                {std::string(recurso) + e.what()});
    }
}

bool TTefNFCe::TransacaoTEF(Currency Valor) {
    using tef::TefTipoCliente;
    try {
        if (tef_.GPAtual() == TefTipoCliente::gpCliSiTef || tef_.GPAtual() == TefTipoCliente::gpCliSiTefModular)
            tef_.OperacaoCRT = 0;
        if (!tef_.CRT(Valor, "01", {}, 0))
            return false;
        if (!tef_.RespostasPendentes().empty()) {
            const auto& r = tef_.RespostasPendentes().back();
            TEF_NSU = r.NSU;
            TEF_Rede = r.Rede;
            TEF_RedeCNPJ = r.CNPJCredenciadora;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TTefNFCe::AdministrativoTEF() {
    if (TipoClienteTEF(modeloTef_) == tef::TefTipoCliente::gpNenhum) {
        TExibirMensagem::Exibir(kUnidadeTefNFCe, "Alerta#TEF não está configurado.");
        return;
    }
    if (mostrarRtgTEF)
        mostrarRtgTEF(true);
    try {
        tef_.ADM(tef::TefTipoCliente::gpNenhum);
    } catch (const std::exception& e) {
        TExibirMensagem::Exibir(kUnidadeTefNFCe, "Alerta#<S1>", {e.what()});
    }
    if (mostrarRtgTEF)
        mostrarRtgTEF(false);
}

} // namespace qv
