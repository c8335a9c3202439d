#pragma once

#include "nfe/transmission/component/DFeDANFeReport.h"
#include "platform/Currency.h"
#include "printing/danfe/DanfeOpcoes.h"

#include <ostream>
#include <string>

namespace qv {

struct TExpandeLogoMarcaConfig {
    int Altura = 0, Esquerda = 0, Topo = 0, Largura = 0;
    bool Dimensionar = false;
    bool Esticar = true;
};

// The settings of any fiscal-document report and of the DANFE family, and the
// print entry points the NF-e component calls. Entry points a concrete
// component does not print raise "<operação> não implementado em: <classe>".
class TQvDFeReport : public TQvDFeDANFeReport {
public:
    ~TQvDFeReport() override;

    // Printer and copies; an empty printer is the default queue.
    std::string Impressora;
    int NumCopias() const { return numCopias_; }
    void SetNumCopias(int n); // a negative count is ignored
    bool MostraPreview = true;
    bool MostraSetup = false;
    bool MostraStatus = true;

    // PDF name and folder: a folder in the name goes to the folder, a file in
    // the folder goes to the name.
    const std::string& NomeDocumento() const { return nomeDocumento_; }
    void SetNomeDocumento(const std::string& valor);
    void SetPathPDF(const std::string& valor);
    // The folder PDFs go to: the stored one, else the program's "pdf/".
    std::string PathPDF() const;
    bool UsaSeparadorPathPDF = false;

    std::string Logo; // a file name, or the image itself
    std::string Sistema = "Quorvel - Automação Comercial";
    std::string Usuario, Site, Email;
    double MargemInferior = 8.0, MargemSuperior = 8.0, MargemEsquerda = 6.0, MargemDireita = 5.1;
    bool ExpandeLogoMarca = false;
    TExpandeLogoMarcaConfig ExpandeLogoMarcaConfig;
    danfe::TCasasDecimais CasasDecimais;
    // Carried with the component; the layouts fix their own scale and form.
    bool AlterarEscalaPadrao = false;
    int NovaEscala = 96;
    bool FormularioContinuo = false;

    // DANFE family.
    bool QuebraLinhaEmDetalhamentos = true;
    bool ImprimeTotalLiquido = false;
    danfe::TfisTributos ImprimeTributos = danfe::TfisTributos::trbNormal;
    bool ExibeICMSDesoneradoComoDesconto = false;
    bool ExibeTotalTributosItem = false;
    danfe::TinfAdcProd ExibeInforAdicProduto = danfe::TinfAdcProd::infDescricao;
    bool ImprimeCodigoEan = false;
    bool ImprimeInfContr = true;
    bool ImprimeNomeFantasia = false;
    bool ImprimeXPedNItemPed = false;
    // Per print, not stored.
    std::string Protocolo;
    bool Cancelada = false;
    Currency vTribFed, vTribEst, vTribMun;
    std::string FonteTributos, ChaveTributos;

    // The folder of each document when UsaSeparadorPathPDF is set.
    virtual std::string SepararPathPDF(const std::string& pasta) const;
    std::string FormatarQuantidade(double valor, bool forcarDecimais = false) const;
    std::string FormatarValorUnitario(double valor) const;
    std::string FormatarAliquota(double valor) const;
    std::string SeparadorDetalhamentos() const { return QuebraLinhaEmDetalhamentos ? "\r\n" : " - "; }

    // What the dataset fillers read: these settings and the class's own.
    virtual danfe::DanfeOpcoes Opcoes() const;
    virtual const char* ClassName() const = 0;

    void ImprimirDANFE(const nfe::TNFe* NFe) override;
    // Prints with Cancelada set, and clears it again whatever happens.
    void ImprimirDANFECancelado(const nfe::TNFe* NFe) override;
    void ImprimirDANFEResumido(const nfe::TNFe* NFe) override;
    void ImprimirDANFEPDF(const nfe::TNFe* NFe) override;
    void ImprimirDANFEPDF(std::ostream& AStream, const nfe::TNFe* NFe) override;
    void ImprimirDANFEResumidoPDF(const nfe::TNFe* NFe) override;
    void ImprimirDANFEResumidoPDF(std::ostream& AStream, const nfe::TNFe* NFe) override;
    void ImprimirEVENTO(const nfe::TNFe* NFe) override;
    void ImprimirEVENTOPDF(const nfe::TNFe* NFe) override;
    void ImprimirEVENTOPDF(std::ostream& AStream, const nfe::TNFe* NFe) override;
    void ImprimirINUTILIZACAO(const nfe::TNFe* NFe) override;
    void ImprimirINUTILIZACAOPDF(const nfe::TNFe* NFe) override;
    void ImprimirINUTILIZACAOPDF(std::ostream& AStream, const nfe::TNFe* NFe) override;

protected:
    TQvDFeReport() = default;
    [[noreturn]] void naoImplementado(const char* operacao) const;

private:
    int numCopias_ = 1;
    std::string nomeDocumento_;
    std::string pathPDF_;
};

} // namespace qv
