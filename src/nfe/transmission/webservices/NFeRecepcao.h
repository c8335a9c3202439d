#pragma once

#include "nfe/transmission/webservices/ConsReciDFe.h"
#include "nfe/transmission/webservices/ConsSitNFe.h"
#include "nfe/transmission/webservices/DFeWebService.h"

#include <memory>
#include <string>

namespace qv {

class TNotasFiscais;
class NotaFiscal;

// Model, state, environment and layout version of a batch: the first
// document's, else the configuration's.
class TNFeLoteWebService : public TNFeWebService {
public:
    TNFeLoteWebService(TDFeWebServiceOwner& owner, TNotasFiscais& notas);

protected:
    void DefinirURL() override;
    void PrepararServico() override;
    // Authorisation layout for this batch, else the older reception one.
    virtual nfe::TLayOut LayoutAutorizacao() const = 0;
    virtual nfe::TLayOut LayoutRecepcao() const = 0;
    bool ehAutorizacao() const { return FPLayout == LayoutAutorizacao(); }
    conf::TfisVersaoDF versaoLote() const;

    TNotasFiscais& FNotasFiscais;
};

// Sends a batch of signed documents (enviNFe); NFC-e always synchronously.
class TNFeRecepcao : public TNFeLoteWebService {
public:
    TNFeRecepcao(TDFeWebServiceOwner& owner, TNotasFiscais& notas);

    void Clear() override;
    std::string ClassName() const override { return "TNFeRecepcao"; }

    std::string Lote;
    bool Sincrono = false;
    bool Zipado = false;
    const std::string& Recibo() const { return recibo_; }

    std::string versao;
    conf::TfisTipoAmbiente TpAmb = conf::TfisTipoAmbiente::taHomologacao;
    std::string verAplic;
    int cStat = 0;
    int cUF = 0;
    std::string xMotivo;
    DateTime dhRecbto;
    int TMed = 0;
    std::string Protocolo;
    // The answer reader of the last synchronous batch.
    const TRetConsSitNFe& NFeRetornoSincrono() const { return *retornoSincrono_; }

protected:
    void PrepararServico() override;
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    std::string MontarMsgLog() override;
    std::string MontarMsgErro(const std::exception& E) override;
    std::string MontarPrefixoArquivo() override;
    nfe::TLayOut LayoutAutorizacao() const override { return nfe::TLayOut::LayNfeAutorizacao; }
    nfe::TLayOut LayoutRecepcao() const override { return nfe::TLayOut::LayNfeRecepcao; }

private:
    bool leituraAssincrona() const;
    bool lerResposta();

    std::string recibo_;
    std::unique_ptr<TRetConsSitNFe> retornoSincrono_;
    std::unique_ptr<TretEnvNFe> retorno_;
};

// Polls the receipt of an asynchronous batch and attaches each protocol to
// its document by key.
class TNFeRetRecepcao : public TNFeLoteWebService {
public:
    TNFeRetRecepcao(TDFeWebServiceOwner& owner, TNotasFiscais& notas);

    void Clear() override;
    bool Executar() override;
    std::string ClassName() const override { return "TNFeRetRecepcao"; }

    std::string Recibo;
    std::string Protocolo, ChaveNFe;
    std::string versao;
    conf::TfisTipoAmbiente TpAmb = conf::TfisTipoAmbiente::taHomologacao;
    std::string verAplic;
    int cStat = 0;
    int cUF = 0;
    std::string xMotivo;
    int cMsg = 0;
    std::string xMsg;
    const TRetConsReciDFe& NFeRetorno() const { return *retorno_; }
    // Calls made by the last Executar.
    int Chamadas() const { return chamadas_; }

protected:
    void DefinirServicoEAction() override;
    void DefinirDadosMsg() override;
    bool TratarResposta() override;
    std::string MontarMsgLog() override;
    std::string MontarMsgErro(const std::exception& E) override;
    std::string MontarPrefixoArquivo() override;
    nfe::TLayOut LayoutAutorizacao() const override { return nfe::TLayOut::LayNfeRetAutorizacao; }
    nfe::TLayOut LayoutRecepcao() const override { return nfe::TLayOut::LayNfeRetRecepcao; }

    // The answer fields emptied, with the status of the service.
    void limparResposta(nfe::TStatusQvNFe status);
    std::string linhasLog() const;

private:
    bool tratarProtocolos();

protected:
    std::unique_ptr<TRetConsReciDFe> retorno_;

private:
    int chamadas_ = 0;
};

// Queries a receipt once without touching the documents (success: 104).
class TNFeRecibo : public TNFeRetRecepcao {
public:
    TNFeRecibo(TDFeWebServiceOwner& owner, TNotasFiscais& notas);

    void Clear() override;
    bool Executar() override { return TNFeLoteWebService::Executar(); }
    std::string ClassName() const override { return "TNFeRecibo"; }

protected:
    bool TratarResposta() override;
    std::string MontarMsgLog() override;
    std::string MontarPrefixoArquivo() override;
};

// Attaches an authorisation protocol to a document: digest check when
// configured, protocol group, nfeProc (processed codes only) and saving.
void AnexarProtocolo(TDFeWebServiceOwner& owner, NotaFiscal& nota, const TProtDFe& prot,
                     const std::string& versaoServico);
// Rewrites the document's own file when it exists and saves it under its
// default name when that differs.
void GravarNotaAtualizada(TDFeWebServiceOwner& owner, NotaFiscal& nota);

} // namespace qv
