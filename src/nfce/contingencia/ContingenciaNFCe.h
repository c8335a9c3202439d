#pragma once

#include "nfce/contingencia/ConfigContingencia.h"
#include "nfce/contingencia/LogContingencia.h"
#include "platform/SharedHandler.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv {
class Clock;
class Dispatcher;
class TNFeConsulta;
class TQvNFe;
} // namespace qv

namespace qv::nfce {

struct TNFCeEmitidaOffLine {
    std::string Chave;
    TStatusNFCe Status = TStatusNFCe::stPendente;
    int CStat = 0;
    std::string Msg;
    DateTime DataHoraTransmissao;
};
using TNFCeOffLineErro = TNFCeEmitidaOffLine;

struct TNFCePendentes {
    std::string Chave;
    std::string ChaveSubst;
    TStatusNFCe Status = TStatusNFCe::stPendente;
    int CStat = 0;
    std::string Msg;
    DateTime DataHoraConsulta;
    bool Cancelada = false;
    bool Inutilizada = false;
};

using TListaNFCeEmitidaOffLine = std::vector<TNFCeEmitidaOffLine>;
using TListaNFCeOffLineErro = std::vector<TNFCeOffLineErro>;
using TListaNFCePendentes = std::vector<TNFCePendentes>;

// The offline contingency worker of the checkout: sends the NFC-e issued
// offline, resolves the pending ones (substitution or voiding), keeps the
// deadline counters and returns the station to online mode.
//
// Decided rules:
// - Every result is handed to the main thread and stored there before its
//   file goes; a result not stored keeps the file, and the next cycle finds
//   it again (a resend then answers 204/539 and the query fetches it).
// - 204/539 and an uncertain delivery are followed by a protocol query,
//   never by a move to the error folder.
// - Denied (110, 301-303) is handed over as denied, never as transmitted.
// - A pending document's substitute is the key its re-issue recorded: beside
//   the pending file (SubstitutaPendente.h), else on the back end through
//   OnLocalizarSubstituta; never its number plus one. Without a recorded
//   substitute an authorised pending document is not cancelled: it waits,
//   reported, for the next cycle. A refused cancellation by substitution is
//   reported and tried again at the next cycle, never dropped.
// - A hand-over abandoned by Parar leaves the file in place, so stopping
//   never waits on a main thread that is itself stopping the worker.
class TContingenciaNFCe {
public:
    // `configurar` sets up the worker's own component; it runs at start and
    // again at the next pass after ConfiguracaoAlterada().
    TContingenciaNFCe(std::function<void(TQvNFe&)> configurar, std::filesystem::path pastaPrograma,
                      Dispatcher& dispatcher, Clock& clock, int intervaloMs = 10000);
    ~TContingenciaNFCe();
    TContingenciaNFCe(const TContingenciaNFCe&) = delete;
    TContingenciaNFCe& operator=(const TContingenciaNFCe&) = delete;

    void Iniciar();
    // Ends the pause at once and waits for the pass to return. Called from a
    // handler (the worker waits on it) it only asks the worker to stop; the
    // join is left to the next Parar, Iniciar or the destructor. Never
    // destroy the worker from inside its own handler.
    void Parar();
    void ChaveOnOff();
    bool EOffLine() const { return config_.OffLine(); }
    void ConfiguracaoAlterada() { configAlterada_ = true; }
    TConfigContigencia& ConfigContigencia() { return config_; }
    int Intervalo() const { return intervaloMs_; }

    // Past the alert and block limits: offline list plus error list.
    int Alerta() const { return alarme_ + alarmeErro_; }
    int Bloqueio() const { return bloqueio_ + bloqueioErro_; }

    // One cycle each, for the loop and for tests.
    void ProcessarTransmissao();
    void AtualizarListas(bool forcar);
    void VerificarPrazoEnvio();
    void AtivarOnLine();

    // Main-thread handlers. Storing ones throw when the result was not stored.
    // Any handler may be set or replaced at any time, also while the worker
    // runs: the worker calls a copy taken when it hands the result over.
    SharedHandler<void(const TListaNFCeEmitidaOffLine&)> OnEmitidasOffLine;
    SharedHandler<void(const TListaNFCePendentes&)> OnNFCePendentes;
    SharedHandler<void(const TListaNFCeOffLineErro&)> OnNFCeOffLineErro;
    SharedHandler<void(const std::string&)> OnLogOffLine;
    SharedHandler<void(int)> OnAlertaOffLine;
    SharedHandler<void(int)> OnBloqueioOffLine;
    SharedHandler<void(const std::string& chave, const std::string& xml)> OnAtualizaTransmissaoOffLine;
    SharedHandler<void(const std::string& chave, const std::string& xml)> OnDenegadaOffLine;
    // `chaveSubstituta`: the offline document that replaced the pending one;
    // its header is where the sale stands after a renumbering.
    SharedHandler<void(char tipo, const std::string& chave, const std::string& xml,
                       const std::string& chaveSubstituta)>
            OnAtualizaTransmissaoPendente;
    // Main-thread lookup of the substitute a pending document's re-issue
    // recorded on the back end (TRetornoContingencia::Ligar sets it); empty
    // when none is recorded. Asked only when no substitute file is beside the
    // pending one, and the answer is kept there.
    SharedHandler<std::string(const std::string& chavePendente)> OnLocalizarSubstituta;
    // Worker-thread hook at each step of a transmission ("antes_envio",
    // "apos_resposta", "apos_gravar", "apos_remover"), for crash tests.
    SharedHandler<void(const char* etapa, const std::string& chave)> Etapa;

    // Snapshots (worker's lists change between passes).
    TListaNFCeEmitidaOffLine ListaNFCeEmitidaOffLine() const;
    TListaNFCePendentes ListaNFCePendentes() const;
    TListaNFCeOffLineErro ListaNFCeOffLineErro() const;

    // The key of the offline document that replaced a pending one, as its
    // re-issue recorded it; empty when none is recorded.
    std::string GerarChaveSubstituta(const std::string& chavePendente);

private:
    void executar();
    bool terminado() const { return terminar_; }
    // Joining from here would wait on ourselves.
    bool podeJuntar() const;
    bool online() const { return !terminar_ && !config_.OffLine(); }
    // Runs on the main thread and waits; false when abandoned by Parar or
    // when the handler threw (its text in `erro`).
    bool entregar(std::function<void()> tarefa, std::string* erro = nullptr);
    // A storing hand-over; on failure the entry says so and its file stays.
    bool gravarRetorno(const std::function<void()>& tarefa, TStatusNFCe& status, std::string& msg);
    void avisarEmitidas();
    void avisarPendentes();
    void avisarErros();
    void log(const std::string& texto);
    void etapa(const char* nome, const std::string& chave);
    void garantirComponente();
    // Works on each entry by index, from a copy taken under the lock, while
    // online; `trabalho` false skips the entry, `depois` runs for the others
    // after the entry is written back. True when the list had entries.
    template <class T, class Trabalho, class Depois>
    bool percorrer(std::vector<T>& lista, Trabalho&& trabalho, Depois&& depois) {
        std::size_t n;
        {
            std::lock_guard l(listas_);
            n = lista.size();
        }
        for (std::size_t i = 0; i < n && online(); ++i) {
            T e;
            {
                std::lock_guard l(listas_);
                if (i >= lista.size())
                    break;
                e = lista[i];
            }
            if (!trabalho(e))
                continue;
            {
                std::lock_guard l(listas_);
                if (i < lista.size())
                    lista[i] = e;
            }
            depois(e);
        }
        return n > 0;
    }

    void carregarNFCeOffLine();
    void carregarNFCePendentes();
    void carregarNFCeOffLineErro();
    void transmitirNFCeOffLine();
    void transmitir(TNFCeEmitidaOffLine& e);
    void processarNFCePendentes();
    void resolver(TNFCePendentes& p);
    void cancelarPorSubstituicao(const std::string& protocolo, TNFCePendentes& p);
    void cancelada(const TNFeConsulta& c, TNFCePendentes& p);
    void inutilizarPendente(TNFCePendentes& p);
    bool verificarPrazo(const std::filesystem::path& arquivo, const std::string& chave, std::string& msg, int& alarme,
                        int& bloqueio);
    void alertas();
    bool removerArquivo(const std::filesystem::path& arquivo);
    void moverParaOffLineErro(TNFCeEmitidaOffLine& e);

    std::function<void(TQvNFe&)> configurar_;
    Dispatcher& dispatcher_;
    Clock& clock_;
    int intervaloMs_;
    TConfigContigencia config_;
    TLogContingencia log_;
    std::unique_ptr<TQvNFe> nfe_;
    std::atomic<bool> configAlterada_{true};

    mutable std::mutex listas_;
    TListaNFCeEmitidaOffLine offLine_;
    TListaNFCePendentes pendentes_;
    TListaNFCeOffLineErro erros_;
    std::atomic<int> alarme_{0}, bloqueio_{0}, alarmeErro_{0}, bloqueioErro_{0};

    std::atomic<bool> terminar_{false};
    // The thread running one of this worker's hand-overs, while it runs.
    std::atomic<std::thread::id> threadEntrega_{};
    std::mutex pausa_;
    std::condition_variable acordar_;
    std::thread thread_;
};

// The digits of a contingency file name when they are a key (exactly 44).
std::string ChaveDoArquivo(const std::filesystem::path& arquivo);

} // namespace qv::nfce
