#pragma once

#include "platform/tef/TefMensagem.h"
#include "platform/tef/TefTipos.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qv::tef {

class TefPorta;

// Our TEF client component: one front door per client kind (request and
// answer files for PayGo, the interactive local socket for the CliSiTef
// kinds), the approved transactions kept until they are confirmed and printed
// or undone, and kept on disk so that a restart after a crash settles them.
class TQvTEFD {
public:
    TQvTEFD(TefConfiguracao configuracao, TefEventos eventos);
    ~TQvTEFD();
    TQvTEFD(const TQvTEFD&) = delete;
    TQvTEFD& operator=(const TQvTEFD&) = delete;

    TefConfiguracao& Configuracao() { return cfg_; }
    TefEventos& Eventos() { return ev_; }

    // Starts the client of `tipo`: checks that it answers (TefErro when not)
    // and undoes any transaction a previous run left unconfirmed.
    void Inicializar(TefTipoCliente tipo);
    TefTipoCliente GPAtual() const { return tipo_; }
    bool Inicializado() const { return tipo_ != TefTipoCliente::gpNenhum; }

    // Operation code of the interactive client's card request; 0 is the default.
    int OperacaoCRT = 0;

    // One card transaction. TefErro when no client was started.
    bool CRT(Currency valor, const std::string& indiceFPG, const std::string& documentoVinculado = {},
             int moeda = 0);
    // The administrative menu; only after the supervisor release (OnLiberarAdministrativo).
    bool ADM(TefTipoCliente tipo = TefTipoCliente::gpNenhum);
    // Confirms the pending transactions and prints their receipts; false when
    // a receipt could not be printed (the client is told so) or a
    // confirmation failed.
    bool ImprimirTransacoesPendentes();
    // Undoes every transaction not confirmed yet.
    void CancelarTransacoesPendentes();
    // Cancels a confirmed transaction (a cancelled sale's card payment).
    bool CancelarTransacao(const TefResposta& confirmada);

    const std::vector<TefResposta>& RespostasPendentes() const { return pendentes_; }
    const TefResposta& UltimaResposta() const { return ultima_; }

private:
    TefMensagem novoPedido(const std::string& operacao);
    bool trocar(TefMensagem& pedido, TefResposta& resposta);
    bool notificar(const std::string& operacao, const TefResposta& alvo, const std::string& situacao = {});
    bool imprimir(const TefResposta& r);
    bool liquidar(TefResposta& p);
    bool liquidarAvulsa(TefResposta r);
    void mensagem(TefOperacaoMensagem op, const std::string& texto);
    void gravarLog(const std::string& linha);
    void salvarPendentes();
    std::vector<TefResposta> lerPendentes() const;
    std::filesystem::path arquivoPendentes() const;
    std::filesystem::path arquivoEmCurso() const;
    void gravarEmCurso(const TefMensagem& pedido);
    void encerrarEmCurso();
    void recuperarEmCurso();

    TefConfiguracao cfg_;
    TefEventos ev_;
    TefTipoCliente tipo_ = TefTipoCliente::gpNenhum;
    std::unique_ptr<TefPorta> porta_;
    std::vector<TefResposta> pendentes_;
    TefResposta ultima_;
    std::optional<TefMensagem> emCurso_;
    unsigned contador_ = 0;
};

// A card is never charged more than what is left to pay.
Currency LimitarValorCartao(Currency digitado, Currency restante);

// The answer fields as a transaction record, and back.
TefResposta respostaDaMensagem(const TefMensagem& m);
TefMensagem mensagemDaResposta(const TefResposta& r);

} // namespace qv::tef
