#pragma once

#include "nfe/transmission/component/NotaFiscal.h"

#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace qv {

// The documents held by an NF-e component, in order.
class TNotasFiscais {
public:
    explicit TNotasFiscais(TQvNFe& owner) : owner_(owner) {}

    TQvNFe& QvNFe() { return owner_; }
    int Count() const { return static_cast<int>(itens_.size()); }
    bool empty() const { return itens_.empty(); }
    // A new document with the configuration's defaults.
    NotaFiscal& Add();
    NotaFiscal& Insert(int Index);
    // std::out_of_range outside the list.
    NotaFiscal& Items(int Index);
    NotaFiscal& operator[](int Index) { return Items(Index); }
    void Delete(int Index);
    void Clear() { itens_.clear(); }

    void GerarNFe();
    // In order; the first failure raises and stops.
    void Assinar();
    void Validar();
    bool VerificarAssinatura(std::string& Erros);
    // Every document's rule validation; each distinct error text once.
    bool ValidarRegrasdeNegocios(std::string& Erros);

    // Every NFe (or nfeProc) of the text becomes a document; true when the
    // list is not empty afterwards.
    bool LoadFromString(const std::string& AXMLString, bool AGerarNFe = false);
    bool LoadFromStream(std::istream& AStream, bool AGerarNFe = false);
    bool LoadFromFile(const std::string& CaminhoArquivo, bool AGerarNFe = false);
    bool GravarXML(const std::string& APathNomeArquivo = {});
    // Every document's TXT form in one file headed "NOTA FISCAL|<count>"
    // (default: NFe.TXT in the saving folder); true only when written.
    bool GravarTXT(const std::string& APathNomeArquivo = {});
    // Appends an empty document and reads the INI into it; the document stays
    // in the list, filled as far as the read came, when the read fails.
    bool LoadFromIni(const std::string& AIniString);
    // The INI of the first document; empty for an empty list.
    std::string GerarIni();

    void Imprimir();
    void ImprimirCancelado();
    void ImprimirResumido();
    void ImprimirPDF();
    void ImprimirPDF(std::ostream& AStream);
    void ImprimirResumidoPDF();
    void ImprimirResumidoPDF(std::ostream& AStream);

private:
    TQvDFeDANFeReport& danfe();

    TQvNFe& owner_;
    std::vector<std::unique_ptr<NotaFiscal>> itens_;
};

} // namespace qv
