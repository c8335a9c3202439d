#pragma once

#include "nfe/model/NFe.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace qv {

namespace nfe {
class TNFeW;
class TNFeR;
} // namespace nfe
class TQvNFe;
class TQvDFeDANFeReport;
class TConfiguracoesNFe;

// One document of the list: the model with its writer and reader, its XML
// texts and the results of generating, signing and validating it.
class NotaFiscal {
public:
    explicit NotaFiscal(TQvNFe& owner);
    ~NotaFiscal();
    NotaFiscal(const NotaFiscal&) = delete;
    NotaFiscal& operator=(const NotaFiscal&) = delete;

    nfe::TNFe& NFe() { return *nfe_; }
    const nfe::TNFe& NFe() const { return *nfe_; }

    std::string GerarXML();
    std::string GerarTXT();
    // How many times the document's XML has been written.
    std::size_t GeracoesXml() const;
    // Checks the certificate, generates, signs, adds the NFC-e QR code and
    // saves when configured. Failures raise and nothing is saved.
    void Assinar();
    // Schema check; raises EQvNFeException with the message of the failure.
    void Validar();
    bool VerificarAssinatura();
    // The authority's rejection rules run locally; false with the failures
    // in ErroRegrasdeNegocios. Never raises; the document is not changed.
    bool ValidarRegrasdeNegocios();
    bool LerXML(const std::string& AXML);
    // The INI text itself (it holds "[", "]" and "=") or the name of an INI
    // file; fills the model and generates the XML. Every failure raises.
    bool LerArqIni(const std::string& AIniString);
    // Raises EQvNFeException when the document has no valid access key yet.
    std::string GerarNFeIni();
    bool GravarXML(const std::string& NomeArquivo = {}, const std::string& PathArquivo = {});
    // The TXT form under the computed name with the extension ".txt".
    bool GravarTXT(const std::string& NomeArquivo = {}, const std::string& PathArquivo = {});
    bool GravarStream(std::ostream& AStream);
    std::string CalcularNomeArquivoCompleto(std::string NomeArquivo = {}, std::string PathArquivo = {});

    void Imprimir();
    void ImprimirPDF();
    bool ImprimirPDF(std::ostream& AStream);
    // The XML goes attached as <key>-nfe.xml; the DANFE PDF too when asked
    // for and a DANFE component is linked.
    void EnviarEmail(const std::string& sPara, const std::string& sAssunto, const std::vector<std::string>& sMensagem,
                     bool EnviaPDF = false, const std::vector<std::string>& sCC = {},
                     const std::vector<std::string>& Anexos = {}, const std::vector<std::string>& sReplyTo = {});

    const std::string& XML() const { return xmlOriginal_; }
    void setXML(const std::string& x) { LerXML(x); }
    const std::string& XMLOriginal() const { return xmlOriginal_; }
    // Kept in UTF-8 with its declaration; a text holding a signature is also
    // the signed text.
    void setXMLOriginal(const std::string& x);
    // Signs first when there is no signed text yet.
    const std::string& XMLAssinado();

    const std::string& NomeArq() const { return nomeArq_; }
    void setNomeArq(std::string n) { nomeArq_ = std::move(n); }
    bool Confirmada() const;
    bool Processada() const;
    bool Cancelada() const;
    bool Denegada() const;
    int cStat() const { return nfe_->procNFe.cStat; }
    const std::string& Msg() const { return nfe_->procNFe.xMotivo; }
    std::string NumID() const;
    const std::string& Alertas() const { return alertas_; }
    const std::string& ErroValidacao() const { return erroValidacao_; }
    const std::string& ErroValidacaoCompleto() const { return erroValidacaoCompleto_; }
    const std::string& ErroRegrasdeNegocios() const { return erroRegrasdeNegocios_; }

private:
    std::string gerar(bool txt);
    void lerAlertas();
    std::string textoParaVerificar();
    TConfiguracoesNFe& cfg();

    TQvNFe& owner_;
    std::unique_ptr<nfe::TNFe> nfe_;
    std::unique_ptr<nfe::TNFeW> nfeW_;
    std::unique_ptr<nfe::TNFeR> nfeR_;
    std::string xmlAssinado_, xmlOriginal_, alertas_, erroValidacao_, erroValidacaoCompleto_, erroRegrasdeNegocios_,
        nomeArq_;
};

} // namespace qv
