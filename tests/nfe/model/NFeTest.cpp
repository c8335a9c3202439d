#include "nfe/model/NFe.h"
#include "nfe/model/Conversao.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <stdexcept>

using namespace qv::nfe;
using qv::Currency;

TEST(NFe, NewDocumentDefaults) {
    TNFe nfe;
    EXPECT_DOUBLE_EQ(nfe.infNFe.Versao(), 2.0);
    EXPECT_DOUBLE_EQ(nfe.infNFe.VersaoArmazenada(), 0.0);
    EXPECT_EQ(nfe.infNFe.VersaoStr(), "versao=\"2.00\"");
    EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
    EXPECT_EQ(nfe.Emit.EnderEmit.xPais, "BRASIL");
    EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1058);
    EXPECT_EQ(nfe.Dest.EnderDest.xPais, "BRASIL");
    EXPECT_EQ(nfe.Emit.CRT, TfisCRT::crtRegimeNormal);
    EXPECT_EQ(nfe.Ide.tpAmb, TfisTipoAmbiente::taProducao);
    EXPECT_EQ(nfe.Ide.tpNF, TfisTipoNFe::tnEntrada);
    EXPECT_EQ(nfe.Ide.tpImp, TfisTipoImpressao::tiSemGeracao);
    EXPECT_EQ(nfe.Ide.indPag, TfisIndicadorPagamento::ipVista);
    EXPECT_EQ(nfe.Retirada.cPais, 0);
    EXPECT_EQ(nfe.Transp.Vol.Count(), 0);
    EXPECT_EQ(nfe.Cobr.Dup.Count(), 0);
    EXPECT_EQ(nfe.pag.Count(), 0);
    EXPECT_TRUE(nfe.pag.vTroco.isZero());
    EXPECT_EQ(nfe.InfAdic.obsCont.Count(), 0);
    EXPECT_EQ(nfe.cana.fordia.Count(), 0);
}

TEST(NFe, NewItemDefaults) {
    TNFe nfe;
    auto& det = nfe.Det.New();
    EXPECT_EQ(&det, &nfe.Det.GetItem(0));
    EXPECT_EQ(det.Prod.indEscala, TfisIndEscala::ieNenhum);
    EXPECT_EQ(det.Prod.DI.Count() + det.Prod.NVE.Count() + det.Prod.detExport.Count() +
                  det.Prod.rastro.Count() + det.Prod.med.Count() + det.Prod.arma.Count() +
                  det.Prod.comb.origComb.Count(),
              0);
    EXPECT_EQ(det.Prod.comb.encerrante.nBico, 0);
    EXPECT_TRUE(det.Prod.comb.encerrante.vEncFin.isZero());
    const auto& icms = det.Imposto.ICMS;
    EXPECT_EQ(icms.indDeduzDeson, TIndicador::tiNao);
    EXPECT_EQ(icms.CST, TfisCSTIcms::cst00);
    EXPECT_EQ(icms.CSOSN, TfisCSOSNIcms::csosnVazio);
    EXPECT_EQ(icms.orig, TfisOrigemMercadoria::oeNacional);
    EXPECT_TRUE(icms.vBC.isZero() && icms.vICMSMonoRet.isZero());

    auto& pag = nfe.pag.New();
    EXPECT_EQ(pag.indPag, TfisIndicadorPagamento::ipNenhum);
    EXPECT_EQ(static_cast<int>(pag.tBand), 255);
    EXPECT_EQ(BandeiraCartaoToStr(pag.tBand), "");
}

TEST(NFe, VersionTextIgnoresTheLocale) {
    const char* antes = std::setlocale(LC_ALL, nullptr);
    const std::string salvo = antes ? antes : "C";
    std::setlocale(LC_ALL, "pt_BR.UTF-8"); // a comma locale when installed
    TInfNFe inf;
    inf.SetVersao(4);
    EXPECT_EQ(inf.VersaoStr(), "versao=\"4.00\"");
    inf.SetVersao(3.1);
    EXPECT_EQ(inf.VersaoStr(), "versao=\"3.10\"");
    std::setlocale(LC_ALL, salvo.c_str());
}

TEST(NFe, AssignOfAnUnsetVersionStoresTwo) {
    TNFe origem;
    TNFe copia;
    copia.infNFe.SetVersao(4);
    copia.Assign(origem);
    EXPECT_DOUBLE_EQ(copia.infNFe.VersaoArmazenada(), 2.0);
}

TEST(NFe, CollectionsCheckTheirIndex) {
    TNFe nfe;
    EXPECT_THROW(nfe.Det.GetItem(0), std::out_of_range);
    nfe.Det.New();
    EXPECT_THROW(nfe.Det.GetItem(1), std::out_of_range);
    EXPECT_THROW(nfe.Det.GetItem(-1), std::out_of_range);
    auto novo = std::make_unique<TDetCollectionItem>();
    novo->Prod.cProd = "X";
    nfe.Det.SetItem(0, std::move(novo));
    EXPECT_EQ(nfe.Det[0].Prod.cProd, "X");
    EXPECT_THROW(nfe.Det.SetItem(1, std::make_unique<TDetCollectionItem>()), std::out_of_range);
    nfe.Det.Clear();
    EXPECT_EQ(nfe.Det.Count(), 0);
}

TEST(NFe, DeepCopySurvivesTheSource) {
    TNFe copia;
    {
        auto origem = std::make_unique<TNFe>();
        origem->infNFe.SetVersao(4);
        origem->infNFe.ID = "NFe123";
        for (int i = 0; i < 3; ++i)
            origem->Ide.NFref.New().refNFe = "ref" + std::to_string(i);
        auto& det = origem->Det.New();
        det.Prod.vUnCom = 1.2345678901;
        det.Prod.qCom = Currency::fromDoubleHalfEven(1.23456);
        for (int d = 0; d < 2; ++d) {
            auto& di = det.Prod.DI.New();
            di.nDi = "DI" + std::to_string(d);
            for (int a = 0; a < 3; ++a)
                di.adi.New().nAdicao = d * 10 + a;
        }
        auto& icms = det.Imposto.ICMS;
        icms.adRemICMS = Currency::fromRaw(12345);
        icms.qBCMono = Currency::fromUnits(7);
        icms.qBCMonoRet = Currency::fromUnits(3);
        icms.motRedAdRem = TmotRedAdRem::motOutros;
        icms.indDeduzDeson = TIndicador::tiSim;
        origem->pag.vTroco = Currency::fromRaw(55000);
        origem->pag.New().tPag = TfisFormaPagamento::fpCheque;
        origem->pag.New().tPag = TfisFormaPagamento::fpOutro;
        origem->Transp.Vol.New().Lacres.New().nLacre = "L1";
        origem->cana.fordia.New().dia = 5;
        copia.Assign(*origem);
    }
    EXPECT_DOUBLE_EQ(copia.infNFe.Versao(), 4.0);
    EXPECT_EQ(copia.infNFe.ID, "NFe123");
    ASSERT_EQ(copia.Ide.NFref.Count(), 3);
    EXPECT_EQ(copia.Ide.NFref[2].refNFe, "ref2");
    const auto& prod = copia.Det[0].Prod;
    EXPECT_DOUBLE_EQ(prod.vUnCom, 1.2345678901);
    EXPECT_EQ(prod.qCom.raw(), 12346);
    ASSERT_EQ(prod.DI.Count(), 2);
    EXPECT_EQ(prod.DI[1].adi.Count(), 3);
    EXPECT_EQ(prod.DI[1].adi[2].nAdicao, 12);
    const auto& icms = copia.Det[0].Imposto.ICMS;
    EXPECT_EQ(icms.adRemICMS.raw(), 12345);
    EXPECT_EQ(icms.qBCMono, Currency::fromUnits(7));
    EXPECT_EQ(icms.qBCMonoRet, Currency::fromUnits(3));
    EXPECT_EQ(icms.motRedAdRem, TmotRedAdRem::motOutros);
    EXPECT_EQ(icms.indDeduzDeson, TIndicador::tiSim);
    EXPECT_EQ(copia.pag.vTroco.raw(), 55000);
    ASSERT_EQ(copia.pag.Count(), 2);
    EXPECT_EQ(copia.pag[1].tPag, TfisFormaPagamento::fpOutro);
    EXPECT_EQ(copia.Transp.Vol[0].Lacres[0].nLacre, "L1");
    EXPECT_EQ(copia.cana.fordia[0].dia, 5);
}

TEST(NFe, PaymentAssignCopiesChangeAndClears) {
    TpagCollection origem;
    origem.vTroco = Currency::fromRaw(55000);
    origem.New();
    origem.New();
    TpagCollection destino;
    destino.Assign(origem);
    EXPECT_EQ(destino.Count(), 2);
    EXPECT_EQ(destino.vTroco.raw(), 55000);
    destino.Assign(TpagCollection());
    EXPECT_EQ(destino.Count(), 0);
    EXPECT_TRUE(destino.vTroco.isZero());
}

TEST(NFe, FuelDescription) {
    TveicProd v;
    struct Caso {
        const char* tpComb;
        const char* esperado;
    };
    for (const Caso& c :
         {Caso{"02", "02 - GASOLINA"}, Caso{"2", "02 - GASOLINA"}, Caso{"18", "18 - GASOLINA/ELETRICO"},
          Caso{"19", "19"}, Caso{"XX", "XX"}, Caso{"", ""}}) {
        v.tpComb = c.tpComb;
        EXPECT_EQ(v.CombDescricao(), c.esperado);
    }
}
