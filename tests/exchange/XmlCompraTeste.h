#pragma once

#include <string>
#include <vector>

// Small supplier NF-e texts for the purchase import's tests.
namespace qv::test {

struct ItemXml {
    std::string cProd, xProd, cfop;
    std::string qCom = "1.0000", vUnCom = "10.00";
    std::string vBCSTRet; // set: ICMS60 with these withheld values
    std::string vICMSSTRet = "0.00", vICMSSubstituto = "0.00", pST = "18.00";
    std::string ncm = "61091000", cest, ean = "SEM GTIN";
};

struct DupXml {
    std::string vencimento, valor; // "2025-04-10", "550.00"
};

struct NFeXml {
    std::string chave = "35250311222333000181550010000012341000012346";
    int numero = 1234;
    std::string cnpj = "11222333000181", uf = "SP", ie = "110042490114", nome = "DISTRIBUIDORA  BOA   VISTA";
    std::string vNF = "50.00", vFrete = "0.00", vOutro = "0.00", vST = "0.00";
    std::vector<ItemXml> itens;
    std::vector<DupXml> dups;
    bool proc = true;
};

std::string xmlNFe(const NFeXml& n);
// Five items: three 5102 and two 5405, for the CFOP cases.
NFeXml nfeCincoItens();
// A CT-e 4.00 in its cteProc.
std::string xmlCTe(const std::string& chave = "35250311222333000181570010000004561000004567");

} // namespace qv::test
