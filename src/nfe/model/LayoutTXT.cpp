#include "nfe/model/LayoutTXT.h"

#include "platform/Text.h"

#include <cstdint>

namespace qv::nfe {
namespace {

enum Versoes : std::uint8_t { V110 = 1, V200 = 2, V310 = 4, V400 = 8 };

// One TXT record: the versions that have it, the layout ID of the group
// that fills it, its name and its fields (blank separated). "=x" instead of
// fields is a fixed value; in record A "^id^" stands for the infNFe Id.
struct RegistroLayoutTXT {
    unsigned versoes;
    const char* grupo;
    const char* nome;
    const char* campos;
};

constexpr RegistroLayoutTXT Registros[] = {
    {V110|V200|V310|V400, "B", "NOTA FISCAL", "=1"},
    {V110|V200|V310|V400, "B01", "A", "=^id^"},
    {V400, "B01", "B", "cUF cNF NatOp mod serie nNF dhEmi dhSaiEnt tpNF idDest cMunFG tpImp tpEmis CDV tpAmb finNFe indFinal indPres procEmi verProc dhCont xJust"},
    {V310, "B01", "B", "cUF cNF natOp indPag mod serie nNF dhEmi dhSaiEnt tpNF idDest cMunFG tpImp tpEmis cDV tpAmb finNFe indFinal indPres procEmi verProc dhCont xJust"},
    {V200, "B01", "B", "cUF cNF natOp indPag mod serie nNF dEmi dSaiEnt hSaiEnt tpNF cMunFG tpImp tpEmis cDV tpAmb finNFe procEmi verProc dhCont xJust"},
    {V110, "B01", "B", "cUF cNF natOp indPag mod serie nNF dEmi dSaiEnt tpNF cMunFG tpImp tpEmis cDV tpAmb finNFe procEmi verProc"},
    {V310|V400, "B12a", "BA02", "refNFe refCTe"},
    {V310|V400, "B14", "BA03", "cUF AAMM CNPJ mod serie nNF"},
    {V310|V400, "B20a", "BA10", "cUF AAMM IE mod serie nNF"},
    {V310|V400, "B20a", "BA13", "CNPJ"},
    {V310|V400, "B20a", "BA14", "CPF"},
    {V310|V400, "B20j", "BA20", "mod nECF nCOO"},
    {V110|V200, "B12a", "B13", "refNFe"},
    {V110|V200, "B14", "B14", "cUF AAMM CNPJ mod serie nNF"},
    {V200, "B20a", "B20a", "cUF AAMM IE mod serie nNF"},
    {V200, "B20a", "B20d", "CNPJ"},
    {V200, "B20a", "B20e", "CPF"},
    {V200, "B12a", "B20i", "refCTe"},
    {V200, "B20j", "B20j", "mod nECF nCOO"},
    {V110|V200|V310|V400, "C01", "C", "xNome xFant IE IEST IM CNAE CRT"},
    {V110|V200|V310|V400, "C01", "C02", "CNPJ"},
    {V110|V200|V310|V400, "C01", "C02a", "CPF"},
    {V110|V200|V310|V400, "C05", "C05", "xLgr nro xCpl xBairro cMun xMun UF CEP cPais xPais fone"},
    {V110|V200|V310|V400, "D01", "D", "CNPJ xOrgao matr xAgente fone UF nDAR dEmi vDAR repEmi dPag"},
    {V310|V400, "E01", "E", "xNome indIEDest IE ISUF IM email"},
    {V110|V200, "E01", "E", "xNome IE ISUF email"},
    {V110|V200|V310|V400, "E01", "E02", "CNPJ"},
    {V110|V200|V310|V400, "E01", "E03", "CPF"},
    {V310|V400, "E01", "E03a", "idEstrangeiro"},
    {V110|V200|V310|V400, "E05", "E05", "xLgr nro xCpl xBairro cMun xMun UF CEP cPais xPais fone"},
    {V400, "F01", "F", "xLgr nro xCpl xBairro cMun xMun UF CEP cPais xPais fone email IE"},
    {V200|V310, "F01", "F", "xLgr nro xCpl xBairro cMun xMun UF"},
    {V110, "F01", "F", "CNPJ xLgr nro xCpl xBairro cMun xMun UF"},
    {V200|V310|V400, "F01", "F02", "CNPJ"},
    {V200|V310|V400, "F01", "F02a", "CPF"},
    {V400, "F01", "F02b", "xNome"},
    {V400, "G01", "G", "xLgr nro xCpl xBairro cMun xMun UF CEP cPais xPais fone email IE"},
    {V200|V310, "G01", "G", "xLgr nro xCpl xBairro cMun xMun UF"},
    {V110, "G01", "G", "CNPJ xLgr nro xCpl xBairro cMun xMun UF"},
    {V200|V310|V400, "G01", "G02", "CNPJ"},
    {V200|V310|V400, "G01", "G02a", "CPF"},
    {V400, "G01", "G02b", "xNome"},
    {V310|V400, "G50", "GA02", "CNPJ"},
    {V310|V400, "G50", "GA03", "CPF"},
    {V110|V200|V310|V400, "H01", "H", "nItem infAdProd"},
    {V400, "I01", "I", "cProd cEAN xProd NCM cBenef EXTIPI CFOP uCom qCom vUnCom vProd cEANTrib uTrib qTrib vUnTrib vFrete vSeg vDesc vOutro indTot xPed nItemPed nFCI"},
    {V310, "I01", "I", "cProd cEAN xProd NCM EXTIPI CFOP uCom qCom vUnCom vProd cEANTrib uTrib qTrib vUnTrib vFrete vSeg vDesc vOutro indTot xPed nItemPed nFCI"},
    {V110|V200, "I01", "I", "cProd cEAN xProd NCM EXTIPI CFOP uCom qCom vUnCom vProd cEANTrib uTrib qTrib vUnTrib vFrete vSeg vDesc vOutro indTot xPed nItemPed"},
    {V310|V400, "I01", "I05a", "NVE"},
    {V400, "I01", "I05c", "CEST indEscala CNPJFab"},
    {V310, "I01", "I05c", "CEST"},
    {V310|V400, "I18", "I18", "nDI dDI xLocDesemb UFDesemb dDesemb tpViaTransp vAFRMM tpIntermedio CNPJ UFTerceiro cExportador"},
    {V110|V200, "I18", "I18", "nDI dDI xLocDesemb UFDesemb dDesemb cExportador"},
    {V110|V200|V310|V400, "I25", "I25", "nAdicao nSeqAdic cFabricante vDescDI nDraw"},
    {V310|V400, "I50", "I50", "nDraw"},
    {V310|V400, "I52", "I52", "nRE chNFe qExport"},
    {V400, "I80", "I80", "nLote qLote dFab dVal cAgreg"},
    {V310|V400, "J01", "JA", "tpOp chassi cCor xCor pot cilin pesoL pesoB nSerie tpComb nMotor CMT dist anoMod anoFab tpPint tpVeic espVeic VIN condVeic cMod cCorDENATRAN lota tpRest"},
    {V110|V200, "J01", "J", "tpOp chassi cCor xCor pot cilin pesoL pesoB nSerie tpComb nMotor CMT dist anoMod anoFab tpPint tpVeic espVeic VIN condVeic cMod cCorDENATRAN lota tpRest"},
    {V400, "K01", "K", "cProdANVISA xMotivoIsencao vPMC"},
    {V110|V200|V310, "K01", "K", "nLote qLote dFab dVal vPMC"},
    {V110|V200|V310|V400, "L01", "L", "tpArma nSerie nCano descr"},
    {V310|V400, "L01", "LA", "cProdANP descANP pGLP pGNn pGNi vPart CODIF qTemp UFCons"},
    {V310|V400, "L105", "LA07", "qBCProd vAliqProd vCIDE"},
    {V400, "LA11", "LA11", "nBico nBomba nTanque vEncIni vEncFin"},
    {V310|V400, "I01", "LB", "nRECOPI"},
    {V110|V200, "L01", "L01", "cProdANP CODIF qTemp UFCons"},
    {V110|V200, "L105", "L105", "qBCProd vAliqProd vCIDE"},
    {V110|V200, "L109", "L109", "vBCICMS vICMS vBCICMSST vICMSST"},
    {V110|V200, "L114", "L114", "vBCICMSSTDest vICMSSTDest"},
    {V110|V200, "L117", "L117", "vBCICMSSTCons vICMSSTCons UFCons"},
    {V110|V200|V310|V400, "M01", "M", "vTotTrib"},
    {V110|V200|V310|V400, "N01", "N", ""},
    {V110|V200|V310|V400, "N02", "N02", "orig CST modBC vBC pICMS vICMS pFCP vFCP"},
    {V110|V200|V310|V400, "N03", "N03", "orig CST modBC vBC pICMS vICMS vBCFCP pFCP vFCP modBCST pMVAST pRedBCST vBCST pICMSST vICMSST vBCFCPST pFCPST vFCPST vICMSSTDeson motDesICMSST"},
    {V110|V200|V310|V400, "N04", "N04", "orig CST modBC pRedBC vBC pICMS vICMS vBCFCP pFCP vFCP vICMSDeson motDesICMS indDeduzDeson"},
    {V110|V200|V310|V400, "N05", "N05", "orig CST modBCST pMVAST pRedBCST vBCST pICMSST vICMSST vBCFCPST pFCPST vFCPST vICMSDeson motDesICMS indDeduzDeson"},
    {V110|V200|V310|V400, "N06", "N06", "orig CST vICMSDeson motDesICMS indDeduzDeson"},
    {V110|V200|V310|V400, "N07", "N07", "orig CST modBC pRedBC vBC pICMS vICMSOp pDif vICMSDif vICMS vBCFCP pFCP vFCP pFCPDif vFCPDif vFCPEfet"},
    {V110|V200|V310|V400, "N08", "N08", "orig CST vBCSTRet pST vICMSSubstituto vICMSSTRet vBCFCPSTRet pFCPSTRet vFCPSTRet pRedBCEfet vBCEfet pICMSEfet vICMSEfet"},
    {V110|V200|V310|V400, "N09", "N09", "orig CST modBC pRedBC vBC pICMS vICMS vBCFCP pFCP vFCP modBCST pMVAST pRedBCST vBCST pICMSST vICMSST vBCFCPST pFCPST vFCPST vICMSDeson motDesICMS indDeduzDeson"},
    {V110|V200|V310|V400, "N10", "N10", "orig CST modBC vBC pRedBC pICMS vICMS vBCFCP pFCP vFCP modBCST pMVAST pRedBCST vBCST pICMSST vICMSST vBCFCPST pFCPST vFCPST vICMSDeson motDesICMS indDeduzDeson"},
    {V200|V310|V400, "N10a", "N10a", "orig CST modBC vBC pRedBC pICMS vICMS modBCST pMVAST pRedBCST vBCST pICMSST vICMSST vBCFCPST pFCPST vFCPST pBCOp UFST"},
    {V200|V310|V400, "N10b", "N10b", "orig CST vBCSTRet pST vICMSSubstituto vICMSSTRet vBCFCPSTRet pFCPSTRet vFCPSTRet vBCSTDest vICMSSTDest pRedBCEfet vBCEfet pICMSEfet vICMSEfet"},
    {V200|V310|V400, "N10c", "N10c", "orig CSOSN pCredSN vCredICMSSN"},
    {V200|V310|V400, "N10d", "N10d", "orig CSOSN"},
    {V200|V310|V400, "N10e", "N10e", "orig CSOSN modBCST pMVAST pRedBCST vBCST pICMSST vICMSST vBCFCPST pFCPST vFCPST pCredSN vCredICMSSN"},
    {V200|V310|V400, "N10f", "N10f", "orig CSOSN modBCST pMVAST pRedBCST vBCST pICMSST vICMSST vBCFCPST pFCPST vFCPST"},
    {V200|V310|V400, "N10g", "N10g", "orig CSOSN vBCSTRet pST vICMSSubstituto vICMSSTRet vBCFCPSTRet pFCPSTRet vFCPSTRet pRedBCEfet vBCEfet pICMSEfet vICMSEfet"},
    {V200|V310|V400, "N10h", "N10h", "orig CSOSN modBC vBC pRedBC pICMS vICMS modBCST pMVAST pRedBCST vBCST pICMSST vICMSST vBCFCPST pFCPST vFCPST pCredSN vCredICMSSN"},
    {V310|V400, "NA01", "NA", "vBCUFDest vBCFCPUFDest pFCPUFDest pICMSUFDest pICMSInter pICMSInterPart vFCPUFDest vICMSUFDest vICMSUFRemet"},
    {V110|V200|V310|V400, "O01", "O", "clEnq CNPJProd cSelo qSelo cEnq"},
    {V110|V200|V310|V400, "O07", "O07", "CST vIPI"},
    {V110|V200|V310|V400, "O07", "O10", "vBC pIPI"},
    {V110|V200|V310|V400, "O07", "O11", "qUnid vUnid"},
    {V110|V200|V310|V400, "O08", "O08", "CST"},
    {V110|V200|V310|V400, "P01", "P", "vBC vDespAdu vII vIOF"},
    {V110|V200|V310|V400, "Q01", "Q", ""},
    {V110|V200|V310|V400, "Q02", "Q02", "CST vBC pPIS vPIS"},
    {V110|V200|V310|V400, "Q03", "Q03", "CST qBCProd vAliqProd vPIS"},
    {V110|V200|V310|V400, "Q04", "Q04", "CST"},
    {V110|V200|V310|V400, "Q05", "Q05", "CST vPIS"},
    {V110|V200|V310|V400, "Q05", "Q07", "vBC pPIS"},
    {V110|V200|V310|V400, "Q05", "Q10", "qBCProd vAliqProd"},
    {V110|V200|V310|V400, "R01", "R", "vPIS indSomaPISST"},
    {V110|V200|V310|V400, "R01", "R02", "vBC pPIS"},
    {V110|V200|V310|V400, "R01", "R04", "qBCProd vAliqProd"},
    {V110|V200|V310|V400, "S01", "S", ""},
    {V110|V200|V310|V400, "S02", "S02", "CST vBC pCOFINS vCOFINS"},
    {V110|V200|V310|V400, "S03", "S03", "CST qBCProd vAliqProd vCOFINS"},
    {V110|V200|V310|V400, "S04", "S04", "CST"},
    {V110|V200|V310|V400, "S05", "S05", "CST vCOFINS"},
    {V110|V200|V310|V400, "S05", "S07", "vBC pCOFINS"},
    {V110|V200|V310|V400, "S05", "S09", "qBCProd vAliqProd"},
    {V110|V200|V310|V400, "T01", "T", "vCOFINS indSomaCOFINSST"},
    {V110|V200|V310|V400, "T01", "T02", "vBC pCOFINS"},
    {V110|V200|V310|V400, "T01", "T04", "qBCProd vAliqProd"},
    {V310|V400, "U01", "U", "vBC vAliq vISSQN cMunFG cListServ vDeducao vOutro vDescIncond vDescCond vISSRet indISS cServico cMun cPais nProcesso indIncentivo"},
    {V110|V200, "U01", "U", "vBC vAliq vISSQN cMunFG cListServ cSitTrib"},
    {V310|V400, "U50", "UA", "pDevol"},
    {V400, "U60", "UA3", "vIPIDevol"},
    {V110|V200|V310|V400, "W01", "W", ""},
    {V400, "W02", "W02", "vBC vICMS vICMSDeson vFCP vBCST vST vFCPST vFCPSTRet vProd vFrete vSeg vDesc vII vIPI vIPIDevol vPIS vCOFINS vOutro vNF vTotTrib"},
    {V310, "W02", "W02", "vBC vICMS vICMSDeson vBCST vST vProd vFrete vSeg vDesc vII vIPI vPIS vCOFINS vOutro vNF vTotTrib"},
    {V110|V200, "W02", "W02", "vBC vICMS vBCST vST vProd vFrete vSeg vDesc vII vIPI vPIS vCOFINS vOutro vNF"},
    {V310|V400, "W02", "W04c", "vFCPUFDest"},
    {V310|V400, "W02", "W04e", "vICMSUFDest"},
    {V310|V400, "W02", "W04g", "vICMSUFRemet"},
    {V310|V400, "W17", "W17", "vServ vBC vISS vPIS vCOFINS dCompet vDeducao vOutro vDescIncond vDescCond vISSRet cRegTrib"},
    {V110|V200, "W17", "W17", "vServ vBC vISS vPIS vCOFINS"},
    {V110|V200|V310|V400, "W23", "W23", "vRetPIS vRetCOFINS vRetCSLL vBCIRRF vIRRF vBCRetPrev vRetPrev"},
    {V110|V200|V310|V400, "X01", "X", "modFrete"},
    {V110|V200|V310|V400, "X03", "X03", "xNome IE xEnder xMun UF"},
    {V110|V200|V310|V400, "X03", "X04", "CNPJ"},
    {V110|V200|V310|V400, "X03", "X05", "CPF"},
    {V110|V200|V310|V400, "X11", "X11", "vServ vBCRet pICMSRet vICMSRet CFOP cMunFG"},
    {V110|V200|V310|V400, "X18", "X18", "placa UF RNTC"},
    {V110|V200|V310|V400, "X22", "X22", "placa UF RNTC"},
    {V400, "X01", "X25a", "vagao"},
    {V400, "X01", "X25b", "balsa"},
    {V110|V200|V310|V400, "X26", "X26", "qVol esp marca nVol pesoL pesoB"},
    {V110|V200|V310|V400, "X33", "X33", "nLacre"},
    {V110|V200|V310|V400, "Y01", "Y", ""},
    {V110|V200|V310|V400, "Y02", "Y02", "nFat vOrig vDesc vLiq"},
    {V110|V200|V310|V400, "Y07", "Y07", "nDup dVenc vDup"},
    {V400, "YA01", "YA", "vTroco"},
    {V310, "YA01", "YA", "tPag vPag"},
    {V400, "YA01a", "YA01", "indPag tPag xPag vPag dPag CNPJPag UFPag"},
    {V400, "YA04", "YA04", "tpIntegra CNPJ tBand cAut CNPJReceb idTermPag"},
    {V400, "YA01", "YA09", "vTroco"},
    {V110|V200|V310|V400, "Z01", "Z", "infAdFisco infCpl"},
    {V110|V200|V310|V400, "Z04", "Z04", "xCampo xTexto"},
    {V200|V310|V400, "Z07", "Z07", "xCampo xTexto"},
    {V310|V400, "Z10", "Z10", "nProc indProc tpAto"},
    {V110|V200, "Z10", "Z10", "nProc indProc"},
    {V310|V400, "ZA01", "ZA", "UFSaidaPais xLocExporta xLocDespacho"},
    {V110|V200, "ZA01", "ZA", "UFEmbarq xLocEmbarq"},
    {V110|V200|V310|V400, "ZB01", "ZB", "xNEmp xPed xCont"},
    {V310|V400, "ZC01", "ZB", "safra ref qTotMes qTotAnt qTotGer vFor vTotDed vLiqFor"},
    {V310|V400, "ZC04", "ZC04", "dia qtde"},
    {V310|V400, "ZC10", "ZC10", "xDed vDed"},
    {V400, "#081", "ZD01", "CNPJ xContato email fone"},
    {V400, "#081", "ZD07", "idCSRT hashCSRT"},
};

unsigned mascaraDaVersao(std::string_view versao) {
    if (versao == "1.10")
        return V110;
    if (versao == "2.00")
        return V200;
    if (versao == "3.10")
        return V310;
    if (versao == "4.00")
        return V400;
    return 0;
}

std::string linha(const RegistroLayoutTXT& r, std::string_view versao) {
    std::string l = "<" + std::string(r.grupo) + ">";
    l.append(l.size() < 10 ? 10 - l.size() : 1, ' ');
    l += r.nome;
    const std::string_view campos = r.campos;
    if (!campos.empty() && campos.front() == '=') {
        if (std::string_view(r.nome) == "A")
            l += "|" + std::string(versao);
        l += "|" + std::string(campos.substr(1));
    } else {
        for (const auto& campo : text::split(campos, " "))
            if (!campo.empty())
                l += "|" + campo + "\xC2\xA8";
    }
    return text::upper(l);
}

} // namespace

std::string ObterLayoutTXT(std::string_view versao) {
    const unsigned mascara = mascaraDaVersao(versao);
    std::string texto;
    if (mascara == 0)
        return texto;
    for (const RegistroLayoutTXT& r : Registros)
        if (r.versoes & mascara)
            texto += linha(r, versao) + "\r\n";
    return texto;
}

} // namespace qv::nfe
