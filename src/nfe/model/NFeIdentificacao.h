#pragma once

#include "nfe/model/Enumerados.h"
#include "nfe/model/EnumeradosNFe.h"
#include "nfe/model/QvObjectList.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <string>

// The root's header groups: infNFe, ide with its referenced documents, emit,
// avulsa, dest, retirada, entrega, autXML. Fields are named as their layout
// tags; every field starts zero (empty text, 0, the empty date, the first
// enumerator) unless a default is given. Dates are exact to the millisecond;
// amounts are Currency (four decimals).
namespace qv::nfe {

class TInfNFe {
public:
    std::string ID; // "NFe" + the 44-digit key

    TInfNFe() = default;
    // A copy stores the source's Versao() (2.0 when the source's was unset).
    TInfNFe(const TInfNFe& origem);
    TInfNFe& operator=(const TInfNFe& origem);
    void Assign(const TInfNFe& origem) { *this = origem; }

    // The stored layout version when greater than 0, else 2.0.
    double Versao() const;
    void SetVersao(double versao) { versao_ = versao; }
    // The stored value as is (0 when never set).
    double VersaoArmazenada() const { return versao_; }
    // versao="4.00": two decimals and a point whatever the locale; "2.00" when unset.
    std::string VersaoStr() const;

private:
    double versao_ = 0;
};

struct TRefNF : TQvGrupo<TRefNF> {
    int cUF = 0;
    std::string AAMM;
    std::string CNPJ;
    int modelo = 0; // tag mod
    int serie = 0;
    int nNF = 0;
};

struct TRefNFP : TQvGrupo<TRefNFP> {
    int cUF = 0;
    std::string AAMM;
    std::string CNPJCPF;
    std::string IE;
    std::string modelo; // tag mod, the decimal text of the model
    int serie = 0;
    int nNF = 0;
};

struct TRefECF : TQvGrupo<TRefECF> {
    TfisECFModRef modelo{}; // tag mod
    std::string nECF;
    std::string nCOO;
};

// Which reference an entry carries follows from the fields filled.
struct TNFrefCollectionItem : TQvGrupo<TNFrefCollectionItem> {
    std::string refNFe;
    std::string refNFeSig;
    std::string refCTe;
    TRefNF RefNF;
    TRefNFP RefNFP;
    TRefECF RefECF;
};
using TNFrefCollection = TQvObjectList<TNFrefCollectionItem>;

struct TIde : TQvGrupo<TIde> {
    int cUF = 0;
    int cNF = 0; // -2: the document read had cNF 0
    std::string natOp;
    TfisIndicadorPagamento indPag = TfisIndicadorPagamento::ipVista; // ide-level, before 4.00
    int modelo = 0;                                                  // tag mod
    int serie = 0;
    int nNF = 0;
    DateTime dEmi;    // dEmi before 3.00, dhEmi from 3.00
    DateTime dSaiEnt; // dSaiEnt or dhSaiEnt
    DateTime hSaiEnt; // before 3.00 only
    TfisTipoNFe tpNF = TfisTipoNFe::tnEntrada;
    TfisDestinoOperacao idDest{};
    int cMunFG = 0;
    TNFrefCollection NFref;
    TfisTipoImpressao tpImp = TfisTipoImpressao::tiSemGeracao;
    TfisTipoEmissao tpEmis{};
    int cDV = 0;
    TfisTipoAmbiente tpAmb = TfisTipoAmbiente::taProducao;
    TfisFinalidadeNFe finNFe{};
    TfisConsumidorFinal indFinal{};
    TfisPresencaComprador indPres{};
    TindIntermed indIntermed{};
    TfisProcessoEmissao procEmi{};
    std::string verProc;
    DateTime dhCont;
    std::string xJust;
};

// enderEmit and enderDest carry the same fields.
struct TEndereco {
    std::string xLgr;
    std::string nro;
    std::string xCpl;
    std::string xBairro;
    int cMun = 0;
    std::string xMun;
    std::string UF;
    int CEP = 0;
    int cPais = 0;
    std::string xPais;
    std::string fone;
};
struct TenderEmit : TEndereco, TQvGrupo<TenderEmit> {};
struct TenderDest : TEndereco, TQvGrupo<TenderDest> {};

struct TEmit : TQvGrupo<TEmit> {
    std::string CNPJCPF; // CNPJ or CPF tag
    std::string xNome;
    std::string xFant;
    TenderEmit EnderEmit;
    std::string IE;
    std::string IEST;
    std::string IM;
    std::string CNAE;
    TfisCRT CRT = TfisCRT::crtRegimeNormal;
};

struct TAvulsa : TQvGrupo<TAvulsa> {
    std::string CNPJ;
    std::string xOrgao;
    std::string matr;
    std::string xAgente;
    std::string fone;
    std::string UF;
    std::string nDAR;
    DateTime dEmi;
    Currency vDAR;
    std::string repEmi;
    DateTime dPag;
};

struct TDest : TQvGrupo<TDest> {
    std::string CNPJCPF;
    std::string idEstrangeiro;
    std::string xNome;
    TenderDest EnderDest;
    TfisindIEDest indIEDest{};
    std::string IE;
    std::string ISUF;
    std::string IM;
    std::string Email; // tag email
};

// retirada and entrega carry the same fields.
struct TLocal {
    std::string CNPJCPF;
    std::string xNome;
    std::string xLgr;
    std::string nro;
    std::string xCpl;
    std::string xBairro;
    int cMun = 0;
    std::string xMun;
    std::string UF;
    int CEP = 0;
    int cPais = 0;
    std::string xPais;
    std::string fone;
    std::string Email; // tag email
    std::string IE;
};
struct TRetirada : TLocal, TQvGrupo<TRetirada> {};
struct TEntrega : TLocal, TQvGrupo<TEntrega> {};

struct TautXMLCollectionItem : TQvGrupo<TautXMLCollectionItem> {
    std::string CNPJCPF;
};
using TautXMLCollection = TQvObjectList<TautXMLCollectionItem>;

} // namespace qv::nfe
