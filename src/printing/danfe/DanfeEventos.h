#pragma once

#include "nfe/model/Enumerados.h"
#include "platform/DateTime.h"

#include <string>
#include <vector>

namespace qv {
class Dataset;
class TEventoNFe;
class TRetInutNFe;
class TinutNFe;
class TNFeInutilizacao;
} // namespace qv

// The event and voiding sheets: what the NF-e component hands over of an
// event list entry and of a voiding answer, and the datasets they fill.
namespace qv::danfe {

struct EventoDanfe {
    std::string id; // "ID" + code + key + sequence
    std::string chNFe;
    nfe::TfisTpEvento tpEvento = nfe::TfisTpEvento::teNaoMapeado;
    std::string DescricaoTipoEvento;
    std::string TipoEvento; // six-digit code
    std::string DescEvento;
    int cOrgao = 0; // 0: the first two digits of the key
    nfe::TfisTipoAmbiente tpAmb = nfe::TfisTipoAmbiente::taProducao;
    DateTime dhEvento;
    int nSeqEvento = 1;
    std::string versaoEvento;
    int cStat = 0;
    std::string xMotivo;
    std::string nProt;
    DateTime dhRegEvento;
    std::string xJust, xCondUso, xCorrecao;
};

struct InutilizacaoDanfe {
    std::string Id, CNPJ, nProt, xJust, versao, verAplic, xMotivo;
    int Modelo = 0, Serie = 0, Ano = 0, nNFIni = 0, nNFFin = 0, cStat = 0, cUF = 0;
    nfe::TfisTipoAmbiente tpAmb = nfe::TfisTipoAmbiente::taProducao;
    DateTime dhRecbto;
};

// What the NF-e component holds: its event list, its voiding (sent or read
// back) and the voiding service's last answer.
std::vector<EventoDanfe> EventosDanfe(const TEventoNFe& eventos);
InutilizacaoDanfe InutilizacaoDanfeDe(const TRetInutNFe& ret);
InutilizacaoDanfe InutilizacaoDanfeDe(const TinutNFe& inut);
InutilizacaoDanfe InutilizacaoDanfeDe(const TNFeInutilizacao& servico);

// `quebraDeLinha` is the configured line-break marker of correction letters.
void CarregaDadosEventos(Dataset& ds, const std::vector<EventoDanfe>& eventos,
                         const std::string& quebraDeLinha);
void CarregaDadosInutilizacao(Dataset& ds, const InutilizacaoDanfe& inut);

} // namespace qv::danfe
