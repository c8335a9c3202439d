#pragma once

#include "nfe/model/Enumerados.h"
#include "nfe/model/EnumeradosNFe.h"
#include "nfe/model/NFeImposto.h"
#include "nfe/model/QvObjectList.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <string>

// The items of a document (det) and their product groups. Quantities and
// values are Currency (four decimals, as the layout's quantities); the two
// unit prices are doubles (up to ten decimals in the layout).
namespace qv::nfe {

struct TNVECollectionItem : TQvGrupo<TNVECollectionItem> {
    std::string NVE;
};
using TNVECollection = TQvObjectList<TNVECollectionItem>;

struct TAdiCollectionItem : TQvGrupo<TAdiCollectionItem> {
    int nAdicao = 0;
    int nSeqAdi = 0; // tag nSeqAdic
    std::string cFabricante;
    Currency vDescDI;
    std::string nDraw;
};
using TAdiCollection = TQvObjectList<TAdiCollectionItem>;

struct TDICollectionItem : TQvGrupo<TDICollectionItem> {
    std::string nDi; // tag nDI
    DateTime dDi;    // tag dDI
    std::string xLocDesemb;
    std::string UFDesemb;
    DateTime dDesemb;
    TfisTipoViaTransp tpViaTransp{};
    Currency vAFRMM;
    TfisTipoIntermedio tpIntermedio{};
    std::string CNPJ; // CNPJ or CPF of the acquirer
    std::string UFTerceiro;
    std::string cExportador;
    TAdiCollection adi;
};
using TDICollection = TQvObjectList<TDICollectionItem>;

struct TdetExportCollectionItem : TQvGrupo<TdetExportCollectionItem> {
    std::string nDraw;
    std::string nRE;   // exportInd
    std::string chNFe; // exportInd
    Currency qExport;  // exportInd
};
using TdetExportCollection = TQvObjectList<TdetExportCollectionItem>;

struct TRastroCollectionItem : TQvGrupo<TRastroCollectionItem> {
    std::string nLote;
    Currency qLote;
    DateTime dFab;
    DateTime dVal;
    std::string cAgreg;
};
using TRastroCollection = TQvObjectList<TRastroCollectionItem>;

// Weights, power, displacement and distance are the layout's text.
struct TveicProd : TQvGrupo<TveicProd> {
    TfisTipoOperacao tpOP{}; // tag tpOp
    std::string chassi;
    std::string cCor;
    std::string xCor;
    std::string pot;
    std::string Cilin; // tag cilin
    std::string pesoL;
    std::string pesoB;
    std::string nSerie;
    std::string tpComb;
    std::string nMotor;
    std::string CMT;
    std::string dist;
    int anoMod = 0;
    int anoFab = 0;
    std::string tpPint;
    int tpVeic = 0;
    int espVeic = 0;
    std::string VIN;
    TfisCondicaoVeiculo condVeic{};
    std::string cMod;
    std::string cCorDENATRAN;
    int lota = 0;
    int tpRest = 0;

    // The fuel description of tpComb ("02 - GASOLINA"); an unknown code gives tpComb itself.
    std::string CombDescricao() const;
};

struct TmedCollectionItem : TQvGrupo<TmedCollectionItem> {
    std::string cProdANVISA;
    std::string xMotivoIsencao;
    std::string nLote;
    Currency qLote;
    DateTime dFab;
    DateTime dVal;
    Currency vPMC;
};
using TmedCollection = TQvObjectList<TmedCollectionItem>;

struct TarmaCollectionItem : TQvGrupo<TarmaCollectionItem> {
    TfisTipoArma tpArma{};
    std::string nSerie;
    std::string nCano;
    std::string descr;
};
using TarmaCollection = TQvObjectList<TarmaCollectionItem>;

struct TCIDE : TQvGrupo<TCIDE> {
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCIDE;
};

struct TICMSComb : TQvGrupo<TICMSComb> {
    Currency vBCICMS;
    Currency vICMS;
    Currency vBCICMSST;
    Currency vICMSST;
};

struct TICMSInter : TQvGrupo<TICMSInter> {
    Currency vBCICMSSTDest;
    Currency vICMSSTDest;
};

struct TICMSCons : TQvGrupo<TICMSCons> {
    Currency vBCICMSSTCons;
    Currency vICMSSTCons;
    std::string UFcons; // tag UFCons
};

struct Tencerrante : TQvGrupo<Tencerrante> {
    int nBico = 0;
    int nBomba = 0;
    int nTanque = 0;
    Currency vEncIni;
    Currency vEncFin;
};

struct TorigCombCollectionItem : TQvGrupo<TorigCombCollectionItem> {
    TindImport indImport{};
    int cUFOrig = 0;
    Currency pOrig;
};
using TorigCombCollection = TQvObjectList<TorigCombCollectionItem>;

struct TComb : TQvGrupo<TComb> {
    int cProdANP = 0;
    Currency pMixGN;
    std::string descANP;
    Currency pGLP;
    Currency pGNn;
    Currency pGNi;
    Currency vPart;
    std::string CODIF;
    Currency qTemp;
    std::string UFcons; // tag UFCons
    TCIDE CIDE;
    TICMSComb ICMS; // the ICMSComb group
    TICMSInter ICMSInter;
    TICMSCons ICMSCons;
    Tencerrante encerrante;
    Currency pBio;
    TorigCombCollection origComb;
};

struct TProd : TQvGrupo<TProd> {
    std::string cProd;
    int nItem = 0; // the det's nItem attribute
    std::string cEAN;
    std::string cBarra;
    std::string xProd;
    std::string NCM;
    TNVECollection NVE;
    std::string EXTIPI;
    std::string CFOP;
    std::string uCom;
    Currency qCom;
    double vUnCom = 0;
    Currency vProd;
    std::string cEANTrib;
    std::string cBarraTrib;
    std::string uTrib;
    Currency qTrib;
    double vUnTrib = 0;
    Currency vFrete;
    Currency vSeg;
    Currency vDesc;
    Currency vOutro;
    TfisIndicadorTotal IndTot{}; // tag indTot
    TDICollection DI;
    std::string xPed;
    std::string nItemPed;
    TdetExportCollection detExport;
    TRastroCollection rastro;
    TveicProd veicProd;
    TmedCollection med;
    TarmaCollection arma;
    TComb comb;
    std::string nRECOPI;
    std::string nFCI;
    std::string CEST;
    TfisIndEscala indEscala = TfisIndEscala::ieNenhum;
    std::string CNPJFab;
    std::string cBenef;
};

struct TobsItem : TQvGrupo<TobsItem> {
    std::string xCampo; // attribute
    std::string xTexto;
};

struct TDetCollectionItem : TQvGrupo<TDetCollectionItem> {
    TProd Prod;
    TImposto Imposto;
    Currency pDevol;    // impostoDevol
    Currency vIPIDevol; // impostoDevol
    std::string infAdProd;
    TobsItem obsCont;  // obsItem
    TobsItem obsFisco; // obsItem
};
// In document order; the item number lives in Prod.nItem.
using TDetCollection = TQvObjectList<TDetCollectionItem>;

} // namespace qv::nfe
