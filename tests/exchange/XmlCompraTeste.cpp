#include "tests/exchange/XmlCompraTeste.h"

namespace qv::test {

std::string xmlNFe(const NFeXml& n) {
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    if (n.proc)
        x += "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">";
    x += "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe" + n.chave + "\">";
    x += "<ide><cUF>35</cUF><cNF>00001234</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod><serie>1</serie>"
         "<nNF>" + std::to_string(n.numero) +
         "</nNF><dhEmi>2025-03-10T09:30:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG>"
         "<tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>6</cDV><tpAmb>1</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal>"
         "<indPres>9</indPres><procEmi>0</procEmi><verProc>ERP 1.0</verProc></ide>";
    x += "<emit><CNPJ>" + n.cnpj + "</CNPJ><xNome>" + n.nome +
         "</xNome><enderEmit><xLgr>AV  SÃO JOÃO</xLgr><nro>500</nro><xCpl>SALA 2</xCpl><xBairro>CENTRO</xBairro>"
         "<cMun>3550308</cMun><xMun>SÃO PAULO</xMun><UF>" + n.uf +
         "</UF><CEP>1001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais><fone>1133334444</fone></enderEmit>";
    if (!n.ie.empty())
        x += "<IE>" + n.ie + "</IE>";
    x += "<CRT>3</CRT></emit>";
    x += "<dest><CNPJ>12345678000195</CNPJ><xNome>LOJA DEMO</xNome><enderDest><xLgr>RUA A</xLgr><nro>1</nro>"
         "<xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF></enderDest>"
         "<indIEDest>1</indIEDest><IE>111111111111</IE></dest>";
    int i = 0;
    for (const auto& it : n.itens) {
        ++i;
        x += "<det nItem=\"" + std::to_string(i) + "\"><prod><cProd>" + it.cProd + "</cProd><cEAN>" + it.ean +
             "</cEAN><xProd>" + it.xProd + "</xProd><NCM>" + it.ncm + "</NCM>";
        if (!it.cest.empty())
            x += "<CEST>" + it.cest + "</CEST>";
        x += "<CFOP>" + it.cfop + "</CFOP><uCom>UN</uCom><qCom>" + it.qCom + "</qCom><vUnCom>" + it.vUnCom +
             "</vUnCom><vProd>10.00</vProd><cEANTrib>" + it.ean + "</cEANTrib><uTrib>UN</uTrib><qTrib>" + it.qCom +
             "</qTrib><vUnTrib>" + it.vUnCom + "</vUnTrib><indTot>1</indTot></prod><imposto>";
        if (!it.vBCSTRet.empty())
            x += "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>" + it.vBCSTRet + "</vBCSTRet><pST>" + it.pST +
                 "</pST><vICMSSubstituto>" + it.vICMSSubstituto + "</vICMSSubstituto><vICMSSTRet>" + it.vICMSSTRet +
                 "</vICMSSTRet></ICMS60></ICMS>";
        else
            x += "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>10.00</vBC><pICMS>18.00</pICMS>"
                 "<vICMS>1.80</vICMS></ICMS00></ICMS>";
        x += "<PIS><PISAliq><CST>01</CST><vBC>10.00</vBC><pPIS>1.65</pPIS><vPIS>0.17</vPIS></PISAliq></PIS>"
             "<COFINS><COFINSAliq><CST>01</CST><vBC>10.00</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>0.76</vCOFINS>"
             "</COFINSAliq></COFINS></imposto></det>";
    }
    x += "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
         "<vBCST>0.00</vBCST><vST>" + n.vST + "</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet>"
         "<vProd>0.00</vProd><vFrete>" + n.vFrete + "</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII>"
         "<vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>" + n.vOutro +
         "</vOutro><vNF>" + n.vNF + "</vNF></ICMSTot></total>";
    x += "<transp><modFrete>1</modFrete><vol><qVol>3</qVol><esp>CAIXA</esp><marca>BOA  VISTA</marca>"
         "<pesoL>12.500</pesoL><pesoB>13.000</pesoB></vol></transp>";
    if (!n.dups.empty()) {
        x += "<cobr><fat><nFat>1234</nFat><vOrig>" + n.vNF + "</vOrig><vDesc>0.00</vDesc><vLiq>" + n.vNF +
             "</vLiq></fat>";
        int d = 0;
        for (const auto& dup : n.dups) {
            char num[8];
            std::snprintf(num, sizeof num, "%03d", ++d);
            x += std::string("<dup><nDup>") + num + "</nDup><dVenc>" + dup.vencimento + "</dVenc><vDup>" +
                 dup.valor + "</vDup></dup>";
        }
        x += "</cobr>";
    }
    x += "<pag><detPag><tPag>15</tPag><vPag>" + n.vNF + "</vPag></detPag></pag></infNFe></NFe>";
    if (n.proc)
        x += "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" +
             n.chave +
             "</chNFe><dhRecbto>2025-03-10T09:31:05-03:00</dhRecbto><nProt>135250000123456</nProt>"
             "<digVal>abc=</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>"
             "</protNFe></nfeProc>";
    return x;
}

NFeXml nfeCincoItens() {
    NFeXml n;
    n.itens = {{"A-1", "CAMISETA  AZUL", "5102"},
               {"B/2", "CAMISETA VERDE", "5102"},
               {"C3", "BONÉ PRETO", "5405", "3.0000", "10.00", "30.00", "5.40", "1.80"},
               {"D4", "MEIA BRANCA", "5102"},
               {"E5", "CINTO \\ COURO", "5405"}};
    n.itens[4].vBCSTRet = "12.00";
    return n;
}

std::string xmlCTe(const std::string& chave) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><cteProc versao=\"4.00\" "
           "xmlns=\"http://www.portalfiscal.inf.br/cte\"><CTe xmlns=\"http://www.portalfiscal.inf.br/cte\">"
           "<infCte versao=\"4.00\" Id=\"CTe" + chave +
           "\"><ide><cUF>35</cUF><cCT>00000456</cCT><CFOP>5353</CFOP><natOp>PRESTACAO DE SERVICO DE TRANSPORTE</natOp>"
           "<mod>57</mod><serie>1</serie><nCT>456</nCT><dhEmi>2025-03-11T14:00:00-03:00</dhEmi></ide>"
           "<emit><CNPJ>22333444000105</CNPJ><IE>110042490114</IE><xNome>TRANSPORTES RAPIDO</xNome>"
           "<enderEmit><xLgr>RUA DO PORTO</xLgr><nro>10</nro><xBairro>CAIS</xBairro><cMun>3548500</cMun>"
           "<xMun>SANTOS</xMun><CEP>11010000</CEP><UF>SP</UF><fone>1332221111</fone></enderEmit></emit>"
           "<vPrest><vTPrest>250.00</vTPrest><vRec>250.00</vRec></vPrest></infCte></CTe>"
           "<protCTe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP</verAplic><chCTe>" + chave +
           "</chCTe><dhRecbto>2025-03-11T14:01:00-03:00</dhRecbto><nProt>135250000999999</nProt>"
           "<cStat>100</cStat><xMotivo>Autorizado o uso do CT-e</xMotivo></infProt></protCTe></cteProc>";
}

} // namespace qv::test
