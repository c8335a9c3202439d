#pragma once

// What the SEFAZ stand-in remembers between calls: documents by access key
// with their protocol and events, receipts of asynchronous batches, voided
// number ranges, and the answers a test scripts for the next calls.

#include "platform/DateTime.h"

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qv::test {

// What the stand-in does with one call, scripted by a test.
enum class AcaoSefaz {
    Normal,
    Atraso,              // processes, then answers after atrasoMs
    DerrubarAposReceber, // processes, then closes the connection unanswered
    DigestErrado,        // authorises with a digest other than the document's
    Denegar301,          // denies the use: emitter irregular
    Denegar302,          // denies the use: recipient irregular
    Rejeitar,            // rejects each document (or a voiding) with cStat; a cadastre query answers it
    LoteSemProtocolo,    // answers 104 without a protocol for the document, processing nothing
    ConsumoIndevido,     // answers 656 (too many requests), processing nothing
    Processar500,        // processes, then answers HTTP 500 with no SEFAZ answer in it
    ProcessarIlegivel,   // processes, then answers 200 with a body that does not read
};

struct PassoSefaz {
    AcaoSefaz acao = AcaoSefaz::Normal;
    int atrasoMs = 0;
    int cStat = 0;
};

struct DocumentoSefaz {
    std::string chave;
    int cStat = 0; // 100, 101, 301, 302
    std::string xMotivo;
    std::string nProt;
    std::string digVal;
    std::string dhRecbto;
    std::string protNFe;               // the authorisation protocol element
    std::vector<std::string> eventos;  // procEventoNFe elements, in order
    std::vector<std::string> tipos;    // their event types
    std::string numero;                // CNPJ + model + series + number
};

struct ReciboSefaz {
    int faltam105 = 0;
    std::vector<std::string> protocolos;
};

struct InutilizacaoSefaz {
    std::string cnpj, modelo;
    int serie = 0, inicio = 0, fim = 0;
    std::string nProt;
};

// One item of the national distribution: its NSU, schema attribute and the
// XML it carries; docZip, when set, is sent as it is instead.
struct ItemDistribuicao {
    std::string nsu;
    std::string schema;
    std::string chave;
    std::string xml;
    std::string docZip;
};

struct CscSefaz {
    int id = 0;
    std::string codigo;
};

class EstadoSefaz {
public:
    // Active security codes by CNPJ root.
    std::map<std::string, std::vector<CscSefaz>> cscs;

    // The distribution, in NSU order, and how many items one answer holds.
    std::vector<ItemDistribuicao> distribuicao;
    int itensPorPagina = 2;
    // A query past the end after a 137 answers 656 (consumption too soon).
    bool distribuicaoEsgotada = false;

    std::map<std::string, DocumentoSefaz> documentos;
    // Manifestations registered, as key + event type.
    std::set<std::string> manifestacoes;
    std::map<std::string, ReciboSefaz> recibos;
    std::vector<InutilizacaoSefaz> inutilizacoes;
    // How many 105 answers a receipt gets before its 104.
    int respostas105 = 2;
    // Answer 103 with a receipt even when the batch asks for synchronous processing.
    bool sempreAssincrono = false;
    // Minutes after authorisation within which a cancellation is accepted.
    int prazoCancelamentoMin = 30 * 24 * 60;

    // The authority the stand-in answers as, by which the business rules of
    // the landed rule table judge every document received: its state (IBGE
    // code; 0: the document's own cUF), its environment (1 production, 2
    // homologation; 0: the document's own tpAmb) and its clock, the local
    // time at -03:00 (unset: now). A document's reception is that time plus
    // the authority's five minutes of allowance.
    int ufAutorizadora = 0;
    int tpAmb = 0;
    std::optional<DateTime> relogio;

    std::string novoProtocolo(char tipo = '1');
    std::string novoRecibo();

private:
    long long sequencia_ = 0;
};

// Mod-11 check digit of the first 43 digits of an access key.
int digitoChave(const std::string& chave43);

} // namespace qv::test
