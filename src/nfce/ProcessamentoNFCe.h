#pragma once

#include "nfce/DocumentoVenda.h"
#include "nfce/MontagemNFCe.h"

#include <filesystem>
#include <functional>
#include <string>

namespace qv {
class TClassRegistroCompleto;
class TQvNFe;
} // namespace qv

namespace qv::nfce {

class TRegistrosNFCe;
struct TNotaFiscalRegistrada;

struct TResultadoEmissao {
    TEstadoDocumentoVenda Estado = TEstadoDocumentoVenda::Gravada;
    int cStat = 0;
    std::string xMotivo;
    std::string Chave;
    std::string Protocolo;
    std::filesystem::path Arquivo; // the XML on disk (signed, or with its protocol)
    // Set when the back end refused a record after SEFAZ answered: the
    // outcome stands (the file on disk holds it) but is not stored yet.
    std::string ErroBackEnd;
    // An offline re-issue: the key of the pending document it replaces.
    std::string ChavePendente;
    // A pending attempt the sale was re-issued over (RetomarEmissao, Estado
    // Gravada): the key of the offline document that replaced it, as the back
    // end recorded it; empty when none is recorded.
    std::string ChaveSubstituta;
    // The tape's line about the consumer e-mail; empty when none was sent.
    std::string Email;
    // True only when the sale is done: authorised, or issued offline.
    bool Finalizada() const {
        return Estado == TEstadoDocumentoVenda::Emitida || Estado == TEstadoDocumentoVenda::OffLine;
    }
};

// The NFC-e engine of the checkout: builds the sale's document, signs,
// validates and sends it, and records every step (see DocumentoVenda.h).
// The component comes configured (certificate, CSC, service environment);
// PathNFe of its configuration is where the XML files go.
class TProcessamentoNFCe {
public:
    TProcessamentoNFCe(TQvNFe& nfe, TRegistrosNFCe& registros, TDadosMinhaEmpresa empresa,
                       TParametrosMontagem parametros);

    const TDadosMinhaEmpresa& Empresa() const { return empresa_; }
    TRegistrosNFCe& Registros() { return registros_; }

    TResultadoEmissao EmitirNFCe(TClassRegistroCompleto& venda);
    // Issued offline under a new number in place of the attempt of key
    // `chavePendente` (empty: none), whose key the back end keeps with the
    // new one.
    TResultadoEmissao EmitirNFCeOffLine(TClassRegistroCompleto& venda, const std::string& chavePendente = {});
    // The component holds the authorised document (as an emission leaves it,
    // or loaded from the repository). Cancelada when SEFAZ holds it cancelled.
    TResultadoEmissao CancelarNFCe(TClassRegistroCompleto& venda, const std::string& motivo);
    // Withdraws the number of a document never authorised; the sale stays.
    TResultadoEmissao InutilizarNFCe(TClassRegistroCompleto& venda, const std::string& motivo);
    // A signed document whose outcome a stop left open (its copy in
    // PastaEmEnvio): what SEFAZ holds under its key is stored; one SEFAZ never
    // got is sent again under its own number; an offline one is stored as
    // issued. A header found by the key that holds another number was
    // renumbered for an offline re-issue the stop cut short: the re-issue is
    // completed from the document (Estado OffLine, ChavePendente the
    // document's key). Estado Gravada: no header holds the key (a pending
    // attempt the sale was re-issued over; ChaveSubstituta its substitute).
    // Throws when the back end refuses a record.
    TResultadoEmissao RetomarEmissao(const std::filesystem::path& arquivo);

    // While a signed document's outcome is open a copy waits here under its
    // key (empty: none); whoever settles the outcome moves or removes it.
    std::filesystem::path PastaEmEnvio;
    // Whether a document that never left goes out offline under a new
    // number; without it (an NF-e) it waits, unsent, for a new attempt.
    bool OffLinePermitido = true;
    // Hook at each step of an emission ("apos_montar", "antes_envio",
    // "apos_resposta", "apos_gravar"; offline "apos_renumerar",
    // "apos_assinar", "apos_numerar"), for crash tests.
    std::function<void(const char* etapa, const std::string& chave)> Etapa;

private:
    struct Emissao;
    // `gravarChave`: the key goes to the back end now (not for an offline
    // re-issue, whose key the back end takes only once it is signed).
    bool montar(Emissao& e, const char* etapa, bool gravarChave = true);
    // The offline document in place of the loaded one: tpEmis 9, new key.
    void contingencia(Emissao& e);
    // Signs the offline document, stores its key with the pending one's and
    // records it issued.
    void emitidaOffLine(Emissao& e, const std::string& chavePendente);
    // The re-issue a stop cut short after the renumbering, from the pending
    // document loaded in the component.
    void completarReemissao(Emissao& e, const TNotaFiscalRegistrada& nf);
    void assinar(Emissao& e);
    // Sends and classifies; false when nothing left the station.
    bool enviar(Emissao& e);
    void etapa(const char* nome, const Emissao& e);
    void classificarEnvio(Emissao& e, int cStat, const std::string& mensagem);
    void consultar(Emissao& e);
    void autorizada(Emissao& e);
    void denegadaOuCancelada(Emissao& e, int cStat, const std::string& motivo);
    void rejeitada(Emissao& e, int cStat, const std::string& motivo);
    void pendente(Emissao& e);
    bool consultarSituacao(Emissao& e);
    void cancelada(Emissao& e, const std::string& xml);
    bool referencias(Emissao& e);
    void log(const Emissao& e, const std::string& texto);
    void repositorio(const Emissao& e, const char* tipo, const std::string& xml);
    void status(const Emissao& e, const char* texto);
    std::filesystem::path gravarArquivo(const std::string& chave, const std::string& xml);

    TQvNFe& nfe_;
    TRegistrosNFCe& registros_;
    TDadosMinhaEmpresa empresa_;
    TParametrosMontagem parametros_;
};

} // namespace qv::nfce
