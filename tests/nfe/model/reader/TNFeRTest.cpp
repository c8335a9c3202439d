#include "nfe/model/reader/TNFeR.h"

#include "nfe/model/reader/TextoEntrada.h"
#include "tests/nfe/model/reader/AmostrasNFe.h"

#include <gtest/gtest.h>

namespace qv::nfe {
namespace {

TNFe lerTexto(const std::string& xml) {
    TNFe nfe;
    TNFeR r(nfe);
    r.Leitor.SetArquivo(PrepararXmlNFe(xml));
    EXPECT_TRUE(r.LerXml());
    return nfe;
}

void lerEsperandoErro(const std::string& xml, const char* mensagem) {
    TNFe nfe;
    TNFeR r(nfe);
    r.Leitor.SetArquivo(PrepararXmlNFe(xml));
    try {
        r.LerXml();
        ADD_FAILURE() << "sem erro para " << mensagem;
    } catch (const EQvException& e) {
        EXPECT_STREQ(e.what(), mensagem);
    }
}

// The smallest document the reader accepts, with `corpo` inside infNFe.
std::string documento(const std::string& corpo, const std::string& versao = "4.00") {
    return "<NFe><infNFe versao=\"" + versao + "\" Id=\"NFe35240412345678000195550010000012341000000006\">" +
           corpo + "</infNFe></NFe>";
}

class AmostraNFe400 : public ::testing::Test {
protected:
    static void SetUpTestSuite() { nfe_ = new TNFe(lerTexto(test::LerAmostra("nfe400.xml"))); }
    static void TearDownTestSuite() { delete nfe_; }
    static TNFe* nfe_;
};
TNFe* AmostraNFe400::nfe_ = nullptr;

TEST_F(AmostraNFe400, DocumentoEIdentificacao) {
    const TNFe& n = *nfe_;
    EXPECT_EQ(n.infNFe.ID, "NFe35240412345678000195550010000012341000000006");
    EXPECT_DOUBLE_EQ(n.infNFe.Versao(), 4.0);
    EXPECT_EQ(n.Ide.cUF, 35);
    EXPECT_EQ(n.Ide.cNF, -2);
    EXPECT_EQ(n.Ide.natOp, "Venda de mercadoria");
    EXPECT_EQ(n.Ide.modelo, 55);
    EXPECT_EQ(n.Ide.nNF, 1234);
    EXPECT_EQ(n.Ide.dEmi.toSqlDateTime(), "2024-04-10 13:45:00");
    EXPECT_EQ(n.Ide.dSaiEnt.toSqlDateTime(), "2024-04-10 14:00:00");
    EXPECT_EQ(n.Ide.tpNF, TfisTipoNFe::tnSaida);
    EXPECT_EQ(n.Ide.tpAmb, TfisTipoAmbiente::taHomologacao);
    EXPECT_EQ(n.Ide.cDV, 6);
    EXPECT_EQ(n.Ide.verProc, "Quorvel 1.0");
    ASSERT_EQ(n.Ide.NFref.Count(), 3);
    EXPECT_EQ(n.Ide.NFref[0].refNFe, "35240412345678000195550010000012301000000001");
    EXPECT_EQ(n.Ide.NFref[1].RefNF.modelo, 1);
    EXPECT_EQ(n.Ide.NFref[1].RefNF.CNPJ, "12345678000195");
    EXPECT_EQ(n.Ide.NFref[2].RefNFP.modelo, "4");
    EXPECT_EQ(n.Ide.NFref[2].RefNFP.CNPJCPF, "12345678909");
    EXPECT_EQ(n.Ide.NFref[2].RefNFP.IE, "ISENTO");
}

TEST_F(AmostraNFe400, PartesEEnderecos) {
    const TNFe& n = *nfe_;
    EXPECT_EQ(n.Emit.CNPJCPF, "12345678000195");
    EXPECT_EQ(n.Emit.xNome, "Loja Exemplo & Filhos Ltda");
    EXPECT_EQ(n.Emit.xFant, "Loja São João");
    EXPECT_EQ(n.Emit.EnderEmit.xMun, "São Paulo");
    EXPECT_EQ(n.Emit.EnderEmit.CEP, 1001000);
    EXPECT_EQ(n.Emit.EnderEmit.cPais, 1058); // absent: Brazil
    EXPECT_EQ(n.Emit.EnderEmit.xPais, "BRASIL");
    EXPECT_EQ(n.Emit.CRT, TfisCRT::crtRegimeNormal);
    EXPECT_EQ(n.Dest.CNPJCPF, "98765432000198");
    EXPECT_EQ(n.Dest.indIEDest, TfisindIEDest::inContribuinte);
    EXPECT_EQ(n.Dest.Email, "compras@cliente.com.br");
    EXPECT_EQ(n.Dest.EnderDest.xPais, "Brasil");
    EXPECT_EQ(n.Entrega.xNome, "Depósito");
    EXPECT_EQ(n.Entrega.cPais, 0); // no default for places
    EXPECT_EQ(n.Entrega.xPais, "");
    ASSERT_EQ(n.autXML.Count(), 2);
    EXPECT_EQ(n.autXML[0].CNPJCPF, "12345678909");
    EXPECT_EQ(n.autXML[1].CNPJCPF, "11222333000181");
}

TEST_F(AmostraNFe400, ItensEProdutos) {
    const TNFe& n = *nfe_;
    ASSERT_EQ(n.Det.Count(), 3);
    const auto& p1 = n.Det[0].Prod;
    EXPECT_EQ(p1.nItem, 1);
    // The CDATA inside xProd is text: its tags forge nothing.
    EXPECT_EQ(p1.xProd, "Parafuso <M6> </xProd><NCM>99999999</NCM>");
    EXPECT_EQ(p1.NCM, "73181500");
    EXPECT_EQ(p1.indEscala, TfisIndEscala::ieRelevante);
    EXPECT_EQ(p1.CFOP, "5102");
    EXPECT_EQ(p1.qCom.raw(), 100000);
    EXPECT_DOUBLE_EQ(p1.vUnCom, 1.2345678901);
    EXPECT_EQ(p1.vDesc.raw(), 3500);
    EXPECT_EQ(p1.IndTot, TfisIndicadorTotal::itSomaTotalNFe);
    ASSERT_EQ(p1.NVE.Count(), 2);
    EXPECT_EQ(p1.NVE[1].NVE, "BB0002");
    ASSERT_EQ(p1.rastro.Count(), 1);
    EXPECT_EQ(p1.rastro[0].dVal.toSqlDate(), "2025-01-02");
    EXPECT_EQ(n.Det[0].infAdProd, "Lote especial");
    EXPECT_EQ(n.Det[0].obsCont.xCampo, "Lote");
    EXPECT_EQ(n.Det[0].obsCont.xTexto, "L1");

    const auto& c = n.Det[1].Prod.comb;
    EXPECT_EQ(c.cProdANP, 320102001);
    EXPECT_EQ(c.pMixGN.raw(), 5000);
    EXPECT_EQ(c.UFcons, "SP");
    EXPECT_EQ(c.ICMSCons.UFcons, "SP"); // no ICMSCons group: the comb's
    EXPECT_EQ(c.CIDE.vCIDE.raw(), 20000);
    EXPECT_EQ(c.encerrante.nBico, 3);
    ASSERT_EQ(c.origComb.Count(), 1);
    EXPECT_EQ(c.origComb[0].cUFOrig, 35);
    EXPECT_EQ(n.Det[2].pDevol.raw(), 500000);
    EXPECT_EQ(n.Det[2].vIPIDevol.raw(), 25000);
}

TEST_F(AmostraNFe400, ImpostosDosItens) {
    const TNFe& n = *nfe_;
    const auto& i1 = n.Det[0].Imposto;
    EXPECT_EQ(i1.vTotTrib.raw(), 31000);
    EXPECT_EQ(i1.ICMS.CST, TfisCSTIcms::cst00);
    EXPECT_EQ(i1.ICMS.CSOSN, TfisCSOSNIcms::csosnVazio);
    EXPECT_EQ(i1.ICMS.pICMS.raw(), 180000);
    EXPECT_EQ(i1.ICMS.modBCST, ValorAusente<TfisDeterminacaoBaseIcmsST>());
    EXPECT_EQ(i1.ICMS.motDesICMS, ValorAusente<TfisMotivoDesoneracaoICMS>());
    EXPECT_EQ(i1.ICMS.motDesICMSST, ValorAusente<TfisMotivoDesoneracaoICMS>());
    EXPECT_EQ(i1.ICMS.indDeduzDeson, TIndicador::tiNao); // absent stays "no"
    EXPECT_EQ(i1.IPI.CST, TfisCstIpi::ipi53);
    EXPECT_EQ(i1.IPI.cEnq, "999");
    EXPECT_EQ(i1.PIS.CST, TfisCstPis::pis01);
    EXPECT_EQ(i1.COFINS.vCOFINS.raw(), 9100);

    EXPECT_EQ(n.Det[1].Imposto.ICMS.CST, TfisCSTIcms::cstRep60);
    EXPECT_EQ(n.Det[1].Imposto.ICMS.vICMSSTRet.raw(), 180000);
    const auto& i3 = n.Det[2].Imposto;
    EXPECT_EQ(i3.ICMS.CST, TfisCSTIcms::cstPart10);
    EXPECT_EQ(i3.ICMS.orig, TfisOrigemMercadoria::oeEstrangeiraImportacaoDireta);
    EXPECT_EQ(i3.ICMS.UFST, "MG");
    EXPECT_EQ(i3.IPI.CST, TfisCstIpi::ipi50);
    EXPECT_EQ(i3.IPI.vIPI.raw(), 50000);
}

TEST_F(AmostraNFe400, TotaisTransportePagamento) {
    const TNFe& n = *nfe_;
    EXPECT_EQ(n.Total.ICMSTot.vNF.raw(), 2543000);
    EXPECT_EQ(n.Total.ICMSTot.vIPIDevol.raw(), 25000);
    EXPECT_EQ(n.Transp.modFrete, TfisModalidadeFrete::mfContaEmitente);
    EXPECT_EQ(n.Transp.Transporta.xNome, "Transportes Rápidos");
    EXPECT_EQ(n.Transp.veicTransp.placa, "ABC1D23");
    ASSERT_EQ(n.Transp.Reboque.Count(), 1);
    ASSERT_EQ(n.Transp.Vol.Count(), 2);
    EXPECT_EQ(n.Transp.Vol[0].pesoL.raw(), 105000);
    ASSERT_EQ(n.Transp.Vol[0].Lacres.Count(), 2);
    EXPECT_EQ(n.Transp.Vol[0].Lacres[1].nLacre, "L-02");
    EXPECT_EQ(n.Transp.Vol[1].Lacres.Count(), 0);
    EXPECT_EQ(n.Cobr.Fat.nFat, "1234");
    ASSERT_EQ(n.Cobr.Dup.Count(), 2);
    EXPECT_EQ(n.Cobr.Dup[1].dVenc.toSqlDate(), "2024-06-10");
    ASSERT_EQ(n.pag.Count(), 2);
    EXPECT_EQ(n.pag.vTroco.raw(), 25000);
    EXPECT_EQ(n.pag[0].tPag, TfisFormaPagamento::fpDinheiro);
    EXPECT_EQ(n.pag[0].tBand, ValorAusente<TfisBandeiraCartao>());
    EXPECT_EQ(n.pag[1].tPag, TfisFormaPagamento::fpCartaoCredito);
    EXPECT_EQ(n.pag[1].tBand, TfisBandeiraCartao::bcMasterCard);
    EXPECT_EQ(n.pag[1].cAut, "AUT123");
    EXPECT_EQ(n.pag[1].indPag, TfisIndicadorPagamento::ipNenhum);
}

TEST_F(AmostraNFe400, FechamentoAssinaturaEProtocolo) {
    const TNFe& n = *nfe_;
    EXPECT_EQ(n.InfAdic.infCpl, "Pedido 55; entregar até 18h");
    ASSERT_EQ(n.InfAdic.obsCont.Count(), 1);
    EXPECT_EQ(n.InfAdic.obsCont[0].xCampo, "Vendedor");
    ASSERT_EQ(n.InfAdic.procRef.Count(), 1);
    EXPECT_EQ(n.compra.xPed, "PC-900");
    EXPECT_EQ(n.infRespTec.xContato, "Suporte");
    EXPECT_EQ(n.infNFeSupl.qrCode, "https://www.homologacao.nfce.fazenda.sp.gov.br/"
                                   "qrcode?p=35240412345678000195550010000012341000000006|2|2|1|ABC");
    EXPECT_EQ(n.signature.URI, "#NFe35240412345678000195550010000012341000000006");
    EXPECT_EQ(n.signature.DigestValue, "q1w2e3r4t5y6u7i8o9p0a1s2d3f=");
    EXPECT_EQ(n.signature.SignatureValue, "c2lnbmF0dXJl");
    EXPECT_EQ(n.signature.X509Certificate, "Y2VydGlmaWNhZG8=");
    EXPECT_EQ(n.procNFe.cStat, 100);
    EXPECT_EQ(n.procNFe.nProt, "135240000012345");
    EXPECT_EQ(n.procNFe.tpAmb, TfisTipoAmbiente::taHomologacao);
    EXPECT_EQ(n.procNFe.dhRecbto.toSqlDateTime(), "2024-04-10 13:46:10");
    EXPECT_EQ(n.procNFe.xMotivo, "Autorizado o uso da NF-e");
}

TEST(TNFeR, Versao310LeOsGruposPag) {
    const TNFe n = lerTexto(test::LerAmostra("nfe310.xml"));
    EXPECT_DOUBLE_EQ(n.infNFe.Versao(), 3.1);
    EXPECT_EQ(n.Ide.dEmi.toSqlDateTime(), "2015-04-10 09:30:15");
    EXPECT_EQ(n.Ide.idDest, TfisDestinoOperacao::doInterna);
    EXPECT_EQ(n.Ide.indFinal, TfisConsumidorFinal::cfConsumidorFinal);
    EXPECT_EQ(n.Ide.indIntermed, TindIntermed{}); // a 4.00 tag
    EXPECT_EQ(n.Dest.CNPJCPF, "12345678909");
    EXPECT_EQ(n.Dest.indIEDest, TfisindIEDest::inNaoContribuinte);
    EXPECT_EQ(n.Dest.IM, "555");
    EXPECT_EQ(n.Det[0].Prod.indEscala, TfisIndEscala::ieNenhum); // a 4.00 tag
    EXPECT_EQ(n.Det[0].Imposto.ICMS.CSOSN, TfisCSOSNIcms::csosn102);
    EXPECT_EQ(n.Det[0].Imposto.ICMS.CST, TfisCSTIcms::cstVazio);
    EXPECT_EQ(n.Total.ISSQNtot.dCompet.toSqlDate(), "2015-04-10");
    EXPECT_EQ(n.Total.ISSQNtot.cRegTrib, TfisRegTribISSQN::RTISSMicroempresaMunicipal);
    ASSERT_EQ(n.pag.Count(), 2);
    EXPECT_EQ(n.pag[1].tBand, TfisBandeiraCartao::bcVisa);
    EXPECT_TRUE(n.pag.vTroco.isZero());
}

TEST(TNFeR, Versao200LeDataEHoraSeparadasDeUmArquivoLatin1) {
    const TNFe n = lerTexto(test::LerAmostra("nfe200.xml"));
    EXPECT_DOUBLE_EQ(n.infNFe.Versao(), 2.0);
    EXPECT_EQ(n.Ide.cNF, 5);
    EXPECT_EQ(n.Ide.indPag, TfisIndicadorPagamento::ipPrazo);
    EXPECT_EQ(n.Ide.dEmi.toSqlDate(), "2010-04-10");
    EXPECT_EQ(n.Ide.dSaiEnt.toSqlDate(), "2010-04-11");
    EXPECT_EQ(n.Ide.hSaiEnt.toSqlDateTime(), "1899-12-30 08:15:30");
    EXPECT_EQ(n.Ide.idDest, TfisDestinoOperacao{}); // a 3.x tag
    EXPECT_EQ(n.Emit.xNome, "Indústria Velha");
    EXPECT_EQ(n.Det[0].Prod.xProd, "Peça");
    EXPECT_EQ(n.Det[0].Imposto.ICMS.CST, TfisCSTIcms::cst41);
    EXPECT_EQ(n.Det[0].Imposto.IPI.CST, TfisCstIpi::ipi53); // neither IPITrib nor IPINT, an exit
    EXPECT_EQ(n.Dest.indIEDest, TfisindIEDest{});
    EXPECT_TRUE(n.Total.ISSQNtot.dCompet.isZero());
    EXPECT_EQ(n.pag.Count(), 0);
}

TEST(TNFeR, IdEVersaoObrigatorios) {
    lerEsperandoErro("<NFe><infNFe versao=\"4.00\" Id=\"\"></infNFe></NFe>", "Não encontrei o atributo: Id");
    lerEsperandoErro("<NFe><infNFe versao=\"4.00\" Id=\"NFe\"></infNFe></NFe>",
                     "Não encontrei o atributo: Id");
    lerEsperandoErro("<NFe><infNFe versao=\"4.00\"></infNFe></NFe>", "Não encontrei o atributo: Id");
    lerEsperandoErro("<NFe><infNFe versao=\"x\" Id=\"NFe1\"></infNFe></NFe>",
                     "Não encontrei o atributo: versao");
    lerEsperandoErro("<NFe><infNFe Id=\"NFe1\"></infNFe></NFe>", "Não encontrei o atributo: versao");
    lerEsperandoErro("", "Não encontrei o atributo: Id");
}

TEST(TNFeR, ErrosDeConversores) {
    lerEsperandoErro(documento("<ide><cUF>35</cUF></ide>"), "Valor string inválido para TfisFinalidadeNFe: ");
    lerEsperandoErro(documento("<transp><vagao>1</vagao></transp>"),
                     "Valor string inválido para TfisModalidadeFrete: ");
    lerEsperandoErro(documento("<ide><finNFe>1</finNFe><dhEmi>2024-13-01T10:00:00</dhEmi></ide>"),
                     "'2024-13-01T10:00:00' não é uma data e hora válida");
    lerEsperandoErro(documento("<det nItem=\"x\"><prod/></det><total/>"),
                     "'x' não é um número inteiro válido");
}

TEST(TNFeR, ItensIsoladosPorDet) {
    const std::string itens =
        "<det nItem=\"1\">\r\n<prod><cProd>A</cProd></prod>\r\n</det>\r\n"
        "<det nItem=\"02\"><prod><cProd>B</cProd></prod></det>\r\n"
        "<det "
        "nItem=\"3\"><prod><cProd>C</cProd></prod><imposto><IPI><cEnq>999</cEnq></IPI></imposto></det>\r\n";
    const TNFe n = lerTexto(documento("<ide><tpNF>0</tpNF><finNFe>1</finNFe></ide>" + itens + "<total></total>"));
    ASSERT_EQ(n.Det.Count(), 3);
    EXPECT_EQ(n.Det[0].Prod.cProd, "A");
    // Leading zero: the entry exists but its det is not found under "2".
    EXPECT_EQ(n.Det[1].Prod.nItem, 2);
    EXPECT_EQ(n.Det[1].Prod.cProd, "");
    EXPECT_EQ(n.Det[2].Prod.cProd, "C");
    EXPECT_EQ(n.Det[2].Imposto.IPI.CST, TfisCstIpi::ipi03); // an entry document
    EXPECT_EQ(lerTexto(documento(itens)).Det.Count(), 0);        // no total, no item
}

TEST(TNFeR, IndicadoresAusentesFicamAusentes) {
    const std::string icms = "<det nItem=\"1\"><prod/><imposto><ICMS><ICMS20><orig>0</orig><CST>20</CST>"
                             "<vICMSDeson>1.00</vICMSDeson><motDesICMS>9</motDesICMS>%s</ICMS20></ICMS>"
                             "</imposto></det><total/>";
    auto com = [&](const std::string& extra) {
        std::string s = icms;
        s.replace(s.find("%s"), 2, extra);
        return lerTexto(documento("<ide><finNFe>1</finNFe></ide>" + s)).Det[0].Imposto.ICMS;
    };
    EXPECT_EQ(com("").indDeduzDeson, TIndicador::tiNao);
    EXPECT_EQ(com("<indDeduzDeson>1</indDeduzDeson>").indDeduzDeson, TIndicador::tiSim);
    EXPECT_EQ(com("<indDeduzDeson>0</indDeduzDeson>").indDeduzDeson, TIndicador::tiNao);
    EXPECT_EQ(com("").motRedAdRem, TmotRedAdRem{});
}

TEST(TNFeR, ReducaoAdRemExigeMotivo) {
    const std::string s =
        "<det nItem=\"1\"><prod/><imposto><ICMS><ICMS02><pRedAdRem>10.00</pRedAdRem></ICMS02>"
        "</ICMS></imposto></det><total/>";
    lerEsperandoErro(documento("<ide><finNFe>1</finNFe></ide>" + s),
                     "Valor string inválido para TmotRedAdRem: ");
}

TEST(TNFeR, SemDestinatarioNaoContribuinte) {
    const TNFe n = lerTexto(documento("<ide><finNFe>1</finNFe></ide>"));
    EXPECT_EQ(n.Dest.indIEDest, TfisindIEDest::inNaoContribuinte);
}

TEST(TNFeR, LeituraComecaDeUmDocumentoNovo) {
    TNFe nfe = lerTexto(test::LerAmostra("nfe400.xml"));
    ASSERT_EQ(nfe.procNFe.cStat, 100);
    TNFeR r(nfe);
    r.Leitor.SetArquivo(PrepararXmlNFe(documento("<ide><finNFe>1</finNFe></ide>")));
    r.LerXml();
    EXPECT_EQ(nfe.procNFe.cStat, 0);
    EXPECT_EQ(nfe.procNFe.nProt, "");
    EXPECT_EQ(nfe.Entrega.xNome, "");
    EXPECT_EQ(nfe.Det.Count(), 0);
    // A document refused for its attributes is left as it was.
    nfe.Emit.xNome = "mantido";
    r.Leitor.SetArquivo("<NFe><infNFe versao=\"4.00\"></infNFe></NFe>");
    EXPECT_THROW(r.LerXml(), EQvException);
    EXPECT_EQ(nfe.Emit.xNome, "mantido");
}

TEST(TNFeR, AssinaturaComPrefixoNaoELida) {
    const TNFe n =
        lerTexto(documento("<ide><finNFe>1</finNFe></ide>") +
            "<ds:Signature><ds:SignedInfo><ds:Reference URI=\"#NFe1\"><ds:DigestValue>d</ds:DigestValue>"
            "</ds:Reference></ds:SignedInfo><ds:SignatureValue>s</ds:SignatureValue></ds:Signature>");
    EXPECT_EQ(n.signature.DigestValue, "");
    EXPECT_EQ(n.signature.SignatureValue, "");
    EXPECT_EQ(n.signature.URI, "");
}

TEST(TNFeR, TextoQueImitaMarcacaoNaoForjaCampos) {
    // Entities decode once and only inside the value; comments and CDATA are text.
    const TNFe n =
        lerTexto(documento("<ide><finNFe>1</finNFe><natOp>&lt;nNF&gt;9&lt;/nNF&gt;</natOp>"
                      "<!-- <nNF>8</nNF> --><nNF>5</nNF></ide>"
                      "<infAdic><infCpl><![CDATA[Reference URI=\"#falso\" <DigestValue>x</DigestValue>]]>"
                      "</infCpl></infAdic>"));
    EXPECT_EQ(n.Ide.natOp, "<nNF>9</nNF>");
    EXPECT_EQ(n.Ide.nNF, 5);
    EXPECT_EQ(n.InfAdic.infCpl, "Reference URI=\"#falso\" <DigestValue>x</DigestValue>");
    EXPECT_EQ(n.signature.URI, "");
    EXPECT_EQ(n.signature.DigestValue, "");
}

TEST(TNFeR, LeitorGuardaOTextoInteiroTambemDepoisDeUmErro) {
    TNFe nfe;
    TNFeR r(nfe);
    r.Leitor.SetArquivo(documento("<ide><finNFe>1</finNFe></ide><det "
                                  "nItem=\"1\"><prod/></det><total/><transp><vagao>1</vagao></transp>"));
    EXPECT_THROW(r.LerXml(), EQvException); // transp without modFrete
    EXPECT_EQ(r.Leitor.Arquivo().rfind("<NFe><infNFe", 0), 0u);
    ASSERT_EQ(nfe.Det.Count(), 1); // what was read before the failing field stays
}

TEST(TNFeR, GruposDepoisDosItensNaoVemDeDentroDeUmItem) {
    const TNFe n =
        lerTexto(documento("<ide><finNFe>1</finNFe></ide><det nItem=\"1\"><prod><cProd>A</cProd></prod>"
                      "<compra><xPed>FALSO</xPed></compra></det><total/><compra><xPed>PC-1</xPed></compra>"));
    EXPECT_EQ(n.compra.xPed, "PC-1");
}

TEST(TNFeR, TagsLongasEmQualquerCaixaEntreTextoAcentuado) {
    const TNFe n = lerTexto(documento("<ide><finNFe>1</finNFe><natOp>Açúcar é ótimo — ação</natOp>"
                                 "<VERPROC>v1</VERPROC><xjust>justificativa</xjust></ide>"));
    EXPECT_EQ(n.Ide.natOp, "Açúcar é ótimo — ação");
    EXPECT_EQ(n.Ide.verProc, "v1");
    EXPECT_EQ(n.Ide.xJust, "justificativa");
}

TEST(TNFeR, AspasSimplesNosNumerosDeItem) {
    const TNFe n = lerTexto("<NFe><infNFe versao='4.00' Id='NFe1'><ide><finNFe>1</finNFe></ide>"
                       "<det nItem='7'><prod><cProd>X</cProd></prod></det><total/></infNFe></NFe>");
    ASSERT_EQ(n.Det.Count(), 1);
    EXPECT_EQ(n.Det[0].Prod.nItem, 7);
    EXPECT_EQ(n.Det[0].Prod.cProd, "X");
}

} // namespace
} // namespace qv::nfe
