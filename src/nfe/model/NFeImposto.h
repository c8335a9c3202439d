#pragma once

#include "nfe/model/Enumerados.h"
#include "nfe/model/EnumeradosNFe.h"
#include "nfe/model/QvObjectList.h"
#include "platform/Currency.h"

#include <string>

// The imposto group of an item. Every item has every group; which layout
// sub-group is written follows from CST and CSOSN (the writer decides).
namespace qv::nfe {

// Every ICMS variant in one flat group. CST also tells the two groups that
// reuse a code: cstPart10/cstPart90 (ICMSPart) and cstRep41/cstRep60 (ICMSST).
// modBCST, motDesICMS and motDesICMSST may hold ValorAusente (no code).
struct TICMS : TQvGrupo<TICMS> {
    TfisOrigemMercadoria orig{};
    TfisCSTIcms CST{};
    TfisCSOSNIcms CSOSN{};
    TfisDeterminacaoBaseIcms modBC{};
    Currency pRedBC;
    Currency vBC;
    Currency pICMS;
    Currency vICMS;
    TfisDeterminacaoBaseIcmsST modBCST{};
    Currency pMVAST;
    Currency pRedBCST;
    Currency vBCST;
    Currency pICMSST;
    Currency vICMSST;
    std::string UFST;
    Currency pBCOp;
    Currency vBCSTRet;
    Currency vICMSSTRet;
    TfisMotivoDesoneracaoICMS motDesICMS{};
    Currency pCredSN;
    Currency vCredICMSSN;
    Currency vBCSTDest;
    Currency vICMSSTDest;
    Currency vICMSDeson;
    Currency vICMSOp;
    Currency pDif;
    Currency vICMSDif;
    Currency vBCFCP;
    Currency pFCP;
    Currency vFCP;
    Currency vBCFCPST;
    Currency pFCPST;
    Currency vFCPST;
    Currency vBCFCPSTRet;
    Currency pFCPSTRet;
    Currency vFCPSTRet;
    Currency pST;
    Currency pRedBCEfet;
    Currency vBCEfet;
    Currency pICMSEfet;
    Currency vICMSEfet;
    Currency vICMSSubstituto;
    Currency vICMSSTDeson;
    TfisMotivoDesoneracaoICMS motDesICMSST{};
    Currency pFCPDif;
    Currency vFCPDif;
    Currency vFCPEfet;
    Currency adRemICMS;
    Currency vICMSMono;
    Currency qBCMono;
    Currency adRemICMSReten;
    Currency vICMSMonoReten;
    Currency qBCMonoReten;
    Currency pRedAdRem;
    TmotRedAdRem motRedAdRem{};
    Currency vICMSMonoOp;
    Currency vICMSMonoDif;
    Currency adRemICMSRet;
    Currency vICMSMonoRet;
    Currency qBCMonoRet;
    TIndicador indDeduzDeson = TIndicador::tiNao;
};

struct TICMSUFDest : TQvGrupo<TICMSUFDest> {
    Currency vBCUFDest;
    Currency vBCFCPUFDest;
    Currency pFCPUFDest;
    Currency pICMSUFDest;
    Currency pICMSInter;
    Currency pICMSInterPart;
    Currency vFCPUFDest;
    Currency vICMSUFDest;
    Currency vICMSUFRemet;
};

struct TIPI : TQvGrupo<TIPI> {
    std::string clEnq;
    std::string CNPJProd;
    std::string cSelo;
    int qSelo = 0;
    std::string cEnq;
    TfisCstIpi CST{};
    Currency vBC;
    Currency qUnid;
    Currency vUnid;
    Currency pIPI;
    Currency vIPI;
};

struct TII : TQvGrupo<TII> {
    Currency vBc; // tag vBC
    Currency vDespAdu;
    Currency vII;
    Currency vIOF;
};

struct TPIS : TQvGrupo<TPIS> {
    TfisCstPis CST{};
    Currency vBC;
    Currency pPIS;
    Currency vPIS;
    Currency qBCProd;
    Currency vAliqProd;
};

struct TPISST : TQvGrupo<TPISST> {
    Currency vBc;  // tag vBC
    Currency pPis; // tag pPIS
    Currency qBCProd;
    Currency vAliqProd;
    Currency vPIS;
    TIndSomaPISST indSomaPISST{};
};

struct TCOFINS : TQvGrupo<TCOFINS> {
    TfisCstCofins CST{};
    Currency vBC;
    Currency pCOFINS;
    Currency vCOFINS;
    Currency vBCProd; // no layout tag: held and copied only
    Currency vAliqProd;
    Currency qBCProd;
};

struct TCOFINSST : TQvGrupo<TCOFINSST> {
    Currency vBC;
    Currency pCOFINS;
    Currency qBCProd;
    Currency vAliqProd;
    Currency vCOFINS;
    TIndSomaCOFINSST indSomaCOFINSST{};
};

// cSitTrib belongs to the 2.00 layouts; vDeducao to indIncentivo to 3.10 and
// later; indISSRet is held and copied only.
struct TISSQN : TQvGrupo<TISSQN> {
    Currency vBC;
    Currency vAliq;
    Currency vISSQN;
    int cMunFG = 0;
    std::string cListServ;
    TfisISSQNcSitTrib cSitTrib{};
    Currency vDeducao;
    Currency vOutro;
    Currency vDescIncond;
    Currency vDescCond;
    TfisindISSRet indISSRet{};
    Currency vISSRet;
    TfisindISS indISS{};
    std::string cServico;
    int cMun = 0;
    int cPais = 0;
    std::string nProcesso;
    TfisindIncentivo indIncentivo{};
};

struct TImposto : TQvGrupo<TImposto> {
    Currency vTotTrib;
    TICMS ICMS;
    TIPI IPI;
    TII II;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
    TICMSUFDest ICMSUFDest;
};

} // namespace qv::nfe
