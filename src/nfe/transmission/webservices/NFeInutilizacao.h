#pragma once

#include "nfe/model/NFe.h"
#include "nfe/transmission/config/ConfigEnums.h"
#include "nfe/transmission/webservices/DFeWebService.h"
#include "platform/DateTime.h"

#include <string>

namespace qv {

// The voiding answer retInutNFe (or the infInut of a stored request).
class TRetInutNFe {
public:
    std::string XmlRetorno;
    std::string versao, Id, verAplic, xMotivo, xJust, CNPJ, nProt;
    conf::TfisTipoAmbiente tpAmb = conf::TfisTipoAmbiente::taHomologacao;
    int cStat = 0, cUF = 0, ano = 0, Modelo = 0, Serie = 0, nNFIni = 0, nNFFin = 0;
    DateTime dhRecbto;

    // CNPJ, or in state 51 (where a person may void) CPF when no CNPJ.
    bool LerXml();
};

// The voiding request inutNFe with its infInut; the signature block is
// written when signature.URI is set.
class TinutNFe {
public:
    conf::TfisTipoAmbiente tpAmb = conf::TfisTipoAmbiente::taHomologacao;
    int cUF = 0;
    int ano = 0;
    std::string CNPJ;
    int modelo = 0;
    int serie = 0;
    int nNFIni = 0;
    int nNFFin = 0;
    std::string xJust;
    std::string ID;
    std::string Versao;
    std::string XML;
    std::string Alertas;
    nfe::TSignature signature;
    TRetInutNFe RetInutNFe;

    bool GerarXML();
    std::string ObterNomeArquivo() const;
    // A stored request, or a stored pair of request and answer (procInutNFe),
    // read back; the answer goes to RetInutNFe. Never raises.
    bool LerXML(const std::string& CaminhoArquivo);
    bool LerXMLFromString(const std::string& AXML);
};

// Voids a range of numbers of one model and series (success: cStat 102).
class TNFeInutilizacao : public TNFeWebService {
public:
    explicit TNFeInutilizacao(TDFeWebServiceOwner& owner);

    void Clear() override;
    std::string ClassName() const override { return "TNFeInutilizacao"; }

    std::string CNPJ;
    int Modelo = 55;
    int Serie = 0;
    int Ano = 0;
    int NumeroInicial = 0;
    int NumeroFinal = 0;
    const std::string& Justificativa() const { return justificativa_; }
    // Trimmed; empty or shorter than 15 characters is refused.
    void setJustificativa(const std::string& j);
    const std::string& ID() const { return id_; }

    std::string Protocolo;
    std::string versao, verAplic, xMotivo;
    conf::TfisTipoAmbiente TpAmb = conf::TfisTipoAmbiente::taHomologacao;
    int cStat = 0;
    int cUF = 0;
    DateTime dhRecbto;
    std::string XML_ProcInutNFe;
    std::string NomeArquivo;

protected:
    void DefinirURL() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    std::string MontarMsgLog() override;
    std::string MontarMsgErro(const std::exception& E) override;
    std::string MontarPrefixoArquivo() override;

private:
    std::string justificativa_, id_;
};

} // namespace qv
