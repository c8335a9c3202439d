#pragma once

#include "nfe/transmission/component/NotasFiscais.h"
#include "nfe/transmission/webservices/NFeInutilizacao.h"
#include "nfe/transmission/webservices/DFeWebServiceOwner.h"
#include "nfe/transmission/webservices/WebServices.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace qv {

class TQvDFeDANFeReport;
class TQvMail;

// The NF-e component: configuration, facade, document list, service objects,
// printing and e-mail links, and the operations the programs call. Not shared
// between threads: each thread that issues documents makes its own.
class TQvNFe : public TDFeWebServiceOwner {
public:
    TQvNFe();
    ~TQvNFe() override;

    TNotasFiscais& NotasFiscais() { return *notasFiscais_; }
    TWebServices& WebServices() { return *webServices_; }
    // The events the application fills for EnviarEvento and Cancelamento.
    TEventoNFe& EventoNFe() { return *eventoNFe_; }
    // The correction letters EnviarCartaCorrecao sends.
    TCartaCorrecao& CartaCorrecao() { return *cartaCorrecao_; }
    // A voiding read back (LerXML) for printing.
    TinutNFe& InutNFe() { return *inutNFe_; }

    // Not owned. A DANFE component unlinks itself when destroyed.
    TQvDFeDANFeReport* DANFE() const { return danfe_; }
    void setDANFE(TQvDFeDANFeReport* d);
    // Not owned; the caller keeps it alive while linked.
    TQvMail* MAIL() const { return mail_; }
    void setMAIL(TQvMail* m) { mail_ = m; }

    // Answer-code sets. Denied uses (110, 301, 302, 303) are processed, with
    // their protocol kept, but never confirmed: only 100 and 150 authorise.
    static bool CstatConfirmada(int AValue);
    static bool CstatProcessado(int AValue);
    static bool CstatCancelada(int AValue);
    static bool CstatDenegada(int AValue);
    // Authorisation schema (rather than reception) for the document.
    static bool EhAutorizacao(conf::TfisVersaoDF AVersao, conf::TfisModeloDF AModelo, int AUFCodigo);

    // An address of the services text for a model, state and environment.
    std::string LerURLDeParams(const std::string& ModeloDFe, const std::string& UF, conf::TfisTipoAmbiente Ambiente,
                               const std::string& NomeServico, double VersaoBase);
    std::string GetURLConsultaNFCe(int CUF, conf::TfisTipoAmbiente TipoAmbiente, double Versao);
    std::string GetURLQRCode(int CUF, conf::TfisTipoAmbiente TipoAmbiente, const std::string& AChaveNFe,
                             const std::string& Destinatario, DateTime DataHoraEmissao, Currency ValorTotalNF,
                             Currency ValorTotalICMS, const std::string& DigestValue, double Versao);
    // The schema file of a service layout; VersaoServico becomes the file's version.
    std::string GerarNomeArqSchema(nfe::TLayOut ALayOut, double& VersaoServico);

    // Printing through the DANFE component (events and voidings read from here).
    void ImprimirEvento();
    void ImprimirEventoPDF();
    void ImprimirInutilizacao();
    void ImprimirInutilizacaoPDF();

    // One message through the e-mail component; status stNFeEmail meanwhile.
    void EnviarEmail(const std::string& sPara, const std::string& sAssunto, const std::vector<std::string>& sMensagem,
                     const std::vector<std::string>& sCC = {}, const std::vector<std::string>& Anexos = {},
                     const std::string* StreamNFe = nullptr, const std::string& NomeArq = {},
                     const std::vector<std::string>& sReplyTo = {}, const std::vector<std::string>& sBCC = {});

    // Transmission. Each checks its input, prepares the documents and hands
    // them to the SEFAZ service.
    bool Enviar(int ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
    bool Enviar(const std::string& ALote, bool Imprimir = true, bool Sincrono = false, bool Zipado = false);
    bool Consultar(const std::string& AChave = {}, bool AExtrairEventos = false);
    bool Cancelamento(const std::string& AJustificativa, int ALote = 0);
    bool EnviarEvento(long long idLote);
    // Every letter of CartaCorrecao().CCe sent as a correction letter.
    bool EnviarCartaCorrecao(long long idLote);
    // The event batch XML (generated first when there is none yet).
    bool GravarStream(std::ostream& AStream);
    // The event XML, named after the first event's id, and its PDF (which
    // needs the DANFE component) e-mailed.
    void EnviarEmailEvento(const std::string& sPara, const std::string& sAssunto,
                           const std::vector<std::string>& sMensagem, const std::vector<std::string>& sCC = {},
                           const std::vector<std::string>& Anexos = {},
                           const std::vector<std::string>& sReplyTo = {});
    bool Inutilizar(const std::string& ACNPJ, const std::string& AJustificativa, int AAno, int ASerie,
                    int ANumInicial, int ANumFinal);
    bool AdministrarCSC(const std::string& ARaizCNPJ, nfe::TfisIndOperacao AIndOP, int AIdCSC,
                        const std::string& ACodigoCSC);
    bool DistribuicaoDFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU,
                         const std::string& ANSU, const std::string& AchNFe = {});
    bool DistribuicaoDFePorUltNSU(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AultNSU);
    bool DistribuicaoDFePorNSU(int AcUFAutor, const std::string& ACNPJCPF, const std::string& ANSU);
    bool DistribuicaoDFePorChaveNFe(int AcUFAutor, const std::string& ACNPJCPF, const std::string& AchNFe);
    // The service-status query (cStat 107: running).
    bool StatusServico();

private:
    friend class TQvDFeDANFeReport;
    TQvDFeDANFeReport& danfeObrigatorio();

    std::unique_ptr<TNotasFiscais> notasFiscais_;
    std::unique_ptr<TCartaCorrecao> cartaCorrecao_;
    std::unique_ptr<TEventoNFe> eventoNFe_;
    std::unique_ptr<TinutNFe> inutNFe_;
    std::unique_ptr<TWebServices> webServices_;
    TQvDFeDANFeReport* danfe_ = nullptr;
    TQvMail* mail_ = nullptr;
};

} // namespace qv
