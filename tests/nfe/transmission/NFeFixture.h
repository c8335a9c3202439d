#pragma once

// A small NF-e 4.00 (model 55) for the signer tests and the benchmark, until
// the document writer produces real ones. Valid against the official schema
// once signed.

#include <cstdio>
#include <string>

namespace qv::test {

inline const char* const ChaveFixture = "35240312345678000195550010000000011000000019";

inline std::string nfeFixture(int itens, const std::string& cnpj = "12345678000195")
{
    std::string x = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    x += "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" Id=\"NFe";
    x += ChaveFixture;
    x += "\"><ide><cUF>35</cUF><cNF>00000001</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod>"
         "<serie>1</serie><nNF>1</nNF><dhEmi>2024-03-05T10:15:00-03:00</dhEmi><tpNF>1</tpNF><idDest>1</idDest>"
         "<cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>9</cDV><tpAmb>2</tpAmb>"
         "<finNFe>1</finNFe><indFinal>1</indFinal><indPres>1</indPres><procEmi>0</procEmi>"
         "<verProc>Quorvel 0.1</verProc></ide>";
    x += "<emit><CNPJ>" + cnpj +
         "</CNPJ><xNome>EMPRESA TESTE LTDA</xNome><enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>100</nro>"
         "<xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01001000</CEP>"
         "<cPais>1058</cPais><xPais>BRASIL</xPais></enderEmit><IE>111111111111</IE><CRT>1</CRT></emit>";
    x += "<dest><CPF>11144477735</CPF><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"
         "<enderDest><xLgr>RUA B</xLgr><nro>2</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
         "<xMun>SAO PAULO</xMun><UF>SP</UF><CEP>01001000</CEP></enderDest><indIEDest>9</indIEDest></dest>";
    char buf[96];
    for (int i = 1; i <= itens; ++i) {
        std::snprintf(buf, sizeof buf, "%d", i);
        x += "<det nItem=\"" + std::string(buf) + "\"><prod><cProd>" + buf +
             "</cProd><cEAN>SEM GTIN</cEAN><xProd>PRODUTO DE TESTE " + buf +
             "</xProd><NCM>61091000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>1.0000</qCom>"
             "<vUnCom>10.00</vUnCom><vProd>10.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib>"
             "<qTrib>1.0000</qTrib><vUnTrib>10.00</vUnTrib><indTot>1</indTot></prod>"
             "<imposto><ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>"
             "<PIS><PISNT><CST>07</CST></PISNT></PIS><COFINS><COFINSNT><CST>07</CST></COFINSNT></COFINS>"
             "</imposto></det>";
    }
    std::snprintf(buf, sizeof buf, "%d.00", itens * 10);
    const std::string total = buf;
    x += "<total><ICMSTot><vBC>0.00</vBC><vICMS>0.00</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP>"
         "<vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet><vProd>" +
         total +
         "</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
         "<vIPIDevol>0.00</vIPIDevol><vPIS>0.00</vPIS><vCOFINS>0.00</vCOFINS><vOutro>0.00</vOutro><vNF>" +
         total + "</vNF></ICMSTot></total>";
    x += "<transp><modFrete>9</modFrete></transp><pag><detPag><tPag>01</tPag><vPag>" + total +
         "</vPag></detPag></pag><infAdic><infCpl>Documento de teste</infCpl></infAdic></infNFe></NFe>";
    return x;
}

} // namespace qv::test
