#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "platform/DateTime.h"

// A supplier's NF-e or a carrier's CT-e as the purchase import needs it: the
// header, the issuer, the items with their taxes and the duplicates, taken
// from the XML without Qt. Amounts keep the XML's four decimals.
namespace qv {

struct EnderecoEmitente {
    std::string Logradouro, Numero, Complemento, Bairro, Cidade, Estado, Cep, Telefone;
};

struct ItemEntrada {
    int nItem = 0;
    std::string cProd, cEAN, xProd, NCM, CEST, CFOP, uCom;
    Currency qCom;
    double vUnCom = 0;
    Currency vDesc, vFrete, vOutro;
    // ICMS
    std::string CstIcms;
    Currency vBC, pICMS, vICMS;
    Currency pMVAST, vBCST, pICMSST, vICMSST;
    Currency vBCFCP, pFCP, vFCP, vBCFCPST, pFCPST, vFCPST;
    Currency vBCSTRet, pST, vICMSSTRet, vICMSSubstituto;
    Currency vBCFCPSTRet, pFCPSTRet, vFCPSTRet, pICMSEfet;
    // IPI, PIS, COFINS
    std::string CstIpi;
    Currency vBCIpi, pIPI, vIPI;
    std::string CstPis, CstCofins;
    Currency vPIS, vCOFINS;
    // first traceability group
    bool TemRastro = false;
    std::string nLote;
    DateTime dFab, dVal;
};

struct DuplicataEntrada {
    DateTime dVenc;
    Currency vDup;
};

struct DocumentoEntrada {
    enum class Tipo { NFe, CTe };
    Tipo tipo = Tipo::NFe;
    std::string Id; // infNFe / infCTe Id ("NFe3519…")
    int Numero = 0;
    std::string NaturezaOperacao, Modelo, Serie;
    DateTime Emissao;
    Currency Valor; // vNF or vTPrest
    // issuer
    std::string Cnpj, Nome, IE;
    EnderecoEmitente Endereco;
    // protocol
    std::string Protocolo;
    DateTime Recebimento;
    // NF-e only
    Currency vFrete, vOutro, vST;
    std::string modFrete, indFinal, indPres; // the layout's codes
    bool TemVolume = false;
    int qVol = 0;
    std::string esp, marca, nVol;
    Currency pesoB, pesoL;
    std::vector<ItemEntrada> Itens;
    std::vector<DuplicataEntrada> Duplicatas;
    // The signature did not verify (or is missing): the text says why.
    std::string AvisoAssinatura;
};

// Outside files are refused above this size.
inline constexpr std::size_t TamanhoMaximoXmlEntrada = 20 * 1024 * 1024;

inline constexpr const char* MsgXmlNaoNFe =
    "Alerta#Este XML não é de uma NFe. Só é permitida a importação de NFe.";

// Reads the bytes of a file as an NF-e (NFe or nfeProc) or a CT-e (CTe or
// cteProc). A file too large, not well-formed, with a DOCTYPE, or of any other
// kind gives nothing; the parser never touches the network nor expands
// entities. The signature is checked; a failure only fills AvisoAssinatura.
std::optional<DocumentoEntrada> LerDocumentoEntrada(const std::string& bytes);
// The same over a file (nothing when unreadable or too large).
std::optional<DocumentoEntrada> LerArquivoEntrada(const std::string& caminho);

} // namespace qv
