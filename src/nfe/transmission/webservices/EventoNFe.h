#pragma once

#include "nfe/model/Enumerados.h"
#include "nfe/model/NFe.h"
#include "nfe/model/writer/TimeZoneConf.h"
#include "nfe/transmission/config/ConfigEnums.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv {

// Raised for an event type whose batch has no file name.
class EventoException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The fixed legal text of a correction letter without its own.
extern const char* const CondicaoUsoCCe;

struct TDetEvento {
    std::string versao;
    std::string descEvento;
    std::string xCorrecao;
    const std::string& xCondUso() const { return xCondUso_; }
    // An empty text stores the fixed legal text.
    void setxCondUso(const std::string& v) { xCondUso_ = v.empty() ? std::string(CondicaoUsoCCe) : v; }
    std::string nProt;
    std::string xJust;
    int cOrgaoAutor = 0;
    nfe::TfisTipoAutor tpAutor = nfe::TfisTipoAutor::taEmpresaEmitente;
    std::string verAplic;
    std::string chNFeRef;
    // EPEC
    DateTime dhEmi;
    nfe::TfisTipoNFe tpNF = nfe::TfisTipoNFe::tnSaida;
    std::string IE;
    struct TDestinatario {
        std::string UF, CNPJCPF, idEstrangeiro, IE;
    } dest;
    Currency vNF, vICMS, vST;
    // Extension requests and their cancellation
    struct TitemPedido {
        int numItem = 0;
        Currency qtdeItem;
    };
    std::vector<TitemPedido> itemPedido;
    std::string idPedidoCancelado;
    // Proof of delivery and its cancellation
    DateTime dhEntrega;
    std::string nDoc, xNome;
    double latGPS = 0, longGPS = 0;
    std::string hashComprovante;
    DateTime dhHashComprovante;
    std::string nProtEvento;
    // Interested party
    std::vector<std::string> autXML; // CNPJ or CPF of each party
    bool tpAutorizacaoPermite = false;

private:
    std::string xCondUso_ = CondicaoUsoCCe;
};

struct TInfEvento {
    std::string id;
    // Stored value, else the state code of the key.
    int cOrgao() const;
    void setcOrgao(int v) { cOrgao_ = v; }
    conf::TfisTipoAmbiente tpAmb = conf::TfisTipoAmbiente::taHomologacao;
    std::string CNPJ;
    std::string chNFe;
    DateTime dhEvento;
    nfe::TfisTpEvento tpEvento = nfe::TfisTpEvento::teNaoMapeado;
    int nSeqEvento = 1;
    std::string versaoEvento;
    TDetEvento detEvento;
    std::string DescEvento() const;
    std::string TipoEvento() const;
    // The printed title of an event type; "Não Definido" for types without one.
    static std::string DescricaoTipoEvento(nfe::TfisTpEvento tipo);

private:
    int cOrgao_ = 0;
};

// One registration result (retEvento/infEvento) of an event.
struct TRetEventoInfo {
    std::string Id;
    std::string NomeArquivo;
    conf::TfisTipoAmbiente tpAmb = conf::TfisTipoAmbiente::taHomologacao;
    std::string verAplic;
    int cOrgao = 0;
    int cStat = 0;
    std::string xMotivo;
    std::string chNFe;
    std::string tpEvento; // the six-digit code
    std::string xEvento;
    int nSeqEvento = 0;
    std::string CNPJDest, emailDest;
    int cOrgaoAutor = 0;
    DateTime dhRegEvento;
    std::string nProt;
    std::vector<std::string> chNFePend;
    // The result's infEvento, UTF-8 with its declaration.
    std::string XML;
};
using TRetInfEvento = TRetEventoInfo;

struct TInfEventoCollectionItem {
    TInfEvento InfEvento;
    nfe::TSignature signature;
    TRetInfEvento RetInfEvento;
    std::string XML;         // the text the event was loaded from
    std::string NomeArquivo; // where the procEventoNFe was saved
    std::string XMLProc;     // the procEventoNFe, UTF-8 with its declaration
};

// The event batch envEvento: written unsigned, each evento signed later.
class TEventoNFe {
public:
    long long idLote = 0;
    // A deque: an event filled through New() stays where it is when more are added.
    std::deque<TInfEventoCollectionItem> Evento;
    std::string Versao = "1.00";
    nfe::TTimeZoneConf TimeZoneConf;

    TInfEventoCollectionItem& New() { return Evento.emplace_back(); }
    // Writes the batch into XML and sets each event's id; false with alerts.
    // An event with a signature (signature.URI set) carries its block.
    bool GerarXML();
    std::string XML;
    std::vector<std::string> Alertas;

    // The file name of a batch of this type; EventoException for a type
    // without one.
    std::string ObterNomeArquivo(nfe::TfisTpEvento tipo) const;
    // One stored event (an evento, or a procEventoNFe with its result)
    // appended to Evento; false when the text holds no event. Never raises.
    bool LerXML(const std::string& CaminhoArquivo);
    bool LerXMLFromString(const std::string& AXML);
    // Replaces Evento with the events of an INI text or INI file; with CCe
    // every event is a correction letter. Raises for a text that is neither.
    bool LerFromIni(const std::string& AIniString, bool CCe = false);
};

// The correction letters waiting to be sent.
struct TCartaCorrecao {
    TEventoNFe CCe;
};

// Reads an event text: a batch answer retEnvEvento, a single retEvento, an
// envEvento/evento or a stored procEventoNFe (the event and its result).
class TRetEventoNFe {
public:
    std::string XmlRetorno; // the text to read
    long long idLote = 0;
    std::string versao;
    conf::TfisTipoAmbiente tpAmb = conf::TfisTipoAmbiente::taHomologacao;
    std::string verAplic;
    int cOrgao = 0;
    int cStat = 0;
    std::string xMotivo;
    std::vector<TRetInfEvento> retEvento;
    // The event of the text's evento element, and its signature values.
    TInfEvento InfEvento;
    nfe::TSignature signature;
    std::string XML; // kept by the callers

    // False when the text holds neither an event nor an answer; a second
    // call appends further results.
    bool LerXml();
};

TRetEventoInfo LerRetEvento(const std::string& xmlRetEvento);

} // namespace qv
