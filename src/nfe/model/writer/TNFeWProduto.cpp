// det and prod with the product's declarations (DI, detExport, rastro,
// veicProd, med, arma, comb).
#include "nfe/model/Auxiliar.h"
#include "nfe/model/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/writer/CamposProduto.h"
#include "nfe/model/writer/TNFeW.h"
#include "nfe/model/validation/ValidadoresDFe.h"
#include "platform/Text.h"

namespace qv::nfe {

namespace c = campos;

namespace {
bool ValidarCProdANVISA(std::string_view texto) {
    return !(texto.size() == 6 && texto != "ISENTO");
}
// Kept as Currency so that percentages can be compared with exactly 100 without floating point
// rounding.
const Currency Cem = Currency::fromUnits(100);
} // namespace

// Writes one det per item, with product, taxes, returned tax and remarks in that order. The number
// comes from nItem, not from the loop index, so the caller must have set it.
void TNFeW::GerarGrupoDet() {
    const int n = NFe.Det.Count();
    for (int i = 0; i < n; ++i) {
        TDetCollectionItem& item = NFe.Det[i];
        grupo("det nItem=\"" + std::to_string(item.Prod.nItem) + "\"", "H01");
        GerarGrupoProd(i);
        GerarGrupoImposto(i);
        if (item.pDevol > Currency())
            GerarGrupoImpostoDevol(i);
        // Puts the level id back to the item's own after the nested groups, before the next field
        // is written directly under det.
        Gerador.IDNivel = "H01";
        campo(c::prod::infAdProd, item.infAdProd);
        GerarGrupoObsItem(i);
        grupo("/det");
    }
    // Checked after the loop: the items beyond 990 have already been written, and the excess is
    // reported once.
    if (n > 990)
        alertaOcorrencias("H02", "nItem", "Numero do item", 990);
}

// Writes prod in schema order, which is why groups and single fields alternate. It may change the
// item, as the GTIN defaults are stored in it.
void TNFeW::GerarGrupoProd(int i) {
    TProd& p = NFe.Det[i].Prod;
    // From layout 4.0 a product without a barcode must say so. A field of blanks is treated as
    // empty too, and the text stays in the item for later readers.
    if (versao() >= 4.0) {
        if (text::trim(p.cEAN).empty())
            p.cEAN = "SEM GTIN";
        if (text::trim(p.cEANTrib).empty())
            p.cEANTrib = "SEM GTIN";
    }
    // Writes the field, then checks it. Empty text and "SEM GTIN" are valid ways of having no
    // barcode, so they skip the check; the others are validated without surrounding blanks.
    const auto gtin = [this](const Campo& campoGtin, const std::string& valor) {
        campo(campoGtin, valor);
        const std::string t = text::trim(valor);
        if (!t.empty() && t != "SEM GTIN" && !ValidarGTIN(t))
            alerta(campoGtin.id, campoGtin.tag, campoGtin.descricao, "GTIN inválido");
    };
    grupo("prod", "I01");
    campo(c::prod::cProd, p.cProd);
    gtin(c::prod::cEAN, p.cEAN);
    campo(c::prod::cBarra, p.cBarra);
    // In the test environment the first item of an NFC-e must carry the fixed warning as its
    // description. The item's own xProd isn't changed, and items with another nItem keep theirs.
    const bool homologacaoNFCe =
        p.nItem == 1 && NFe.Ide.modelo == 65 && NFe.Ide.tpAmb == TfisTipoAmbiente::taHomologacao;
    campo(c::prod::xProd,
          homologacaoNFCe ? std::string("NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL")
                          : p.xProd);
    campo(c::prod::NCM.obrigatorio(versao() >= 2.0), p.NCM);
    // Punctuation is ignored for the count: "2203.00.00" gives 8 digits and "00" gives 2. An empty
    // NCM gives 0 and is reported.
    const std::size_t digitosNCM = text::digitsOnly(p.NCM).size();
    if (digitosNCM != 2 && digitosNCM != 8)
        invalido(c::prod::NCM);
    GerarGrupoNVE(i);
    if (versao() < 4.0) {
        campo(c::prod::CESTAntigo, text::digitsOnly(p.CEST));
    } else {
        const std::string cest = text::digitsOnly(p.CEST);
        // indEscala and CNPJFab qualify the CEST, so without it the three are left out together.
        // cBenef doesn't depend on it.
        if (!cest.empty()) {
            campo(c::prod::CEST, cest);
            campo(c::prod::indEscala, IndEscalaToStr(p.indEscala));
            campo(c::prod::CNPJFab, p.CNPJFab);
        }
        campo(c::prod::cBenef, p.cBenef);
    }
    campo(c::prod::EXTIPI, p.EXTIPI);
    // Only the digits go out, so a code kept as "5.102" is written as 5102.
    campo(c::prod::CFOP, text::digitsOnly(p.CFOP));
    campo(c::prod::uCom, p.uCom);
    campo(c::prod::qCom, p.qCom);
    campo(c::prod::vUnCom, p.vUnCom);
    campo(c::prod::vProd, p.vProd);
    gtin(c::prod::cEANTrib, p.cEANTrib);
    campo(c::prod::cBarraTrib, p.cBarraTrib);
    campo(c::prod::uTrib, p.uTrib);
    campo(c::prod::qTrib, p.qTrib);
    campo(c::prod::vUnTrib, p.vUnTrib);
    campo(c::prod::vFrete, p.vFrete);
    campo(c::prod::vSeg, p.vSeg);
    campo(c::prod::vDesc, p.vDesc);
    campo(c::prod::vOutro, p.vOutro);
    if (versao() >= 2.0)
        campo(c::prod::indTot, IndicadorTotalToStr(p.IndTot));
    GerarGrupoDI(i);
    GerarGrupoDetExport(i);
    campo(c::prod::xPed, p.xPed);
    campo(c::prod::nItemPed, text::digitsOnly(p.nItemPed));
    campo(c::prod::nFCI, p.nFCI);
    // Earlier layouts have no rastro group; there the batch data goes inside med.
    if (versao() >= 4.0)
        GerarGrupoRastro(i);
    // The four product-specific groups are called for each item, and each writes nothing when its
    // own data is absent.
    GerarGrupoVeicProd(i);
    GerarGrupoMed(i);
    GerarGrupoArma(i);
    GerarGrupoComb(i);
    // Optional: a blank number is neither written nor checked.
    if (!text::trim(p.nRECOPI).empty()) {
        campo(c::prod::nRECOPI, p.nRECOPI);
        if (!ValidarNumeroRECOPI(p.nRECOPI))
            invalido(c::prod::nRECOPI);
    }
    grupo("/prod");
}

// NVE is a repeated plain field without a group around it. Each code is written and then checked,
// and more than 8 are reported at the end.
void TNFeW::GerarGrupoNVE(int i) {
    const TNVECollection& nve = NFe.Det[i].Prod.NVE;
    for (const auto& e : nve) {
        campo(c::prod::NVE, e.NVE);
        if (!ValidarCodigoNVE(e.NVE))
            invalido(c::prod::NVE);
    }
    if (nve.Count() > 8)
        alertaOcorrencias("I05a", "NVE", "Numero do item", 8);
}

// Writes each import declaration with its additions nested inside, so GerarGrupoAdi needs both the
// item index and the declaration index.
void TNFeW::GerarGrupoDI(int i) {
    const TDICollection& dis = NFe.Det[i].Prod.DI;
    for (int j = 0; j < dis.Count(); ++j) {
        const TDICollectionItem& d = dis[j];
        grupo("DI", "I18");
        campo(c::di::nDI, d.nDi);
        campo(c::di::dDI, d.dDi);
        campo(c::di::xLocDesemb, d.xLocDesemb);
        campo(c::di::UFDesemb, d.UFDesemb);
        if (!ValidarUF(d.UFDesemb))
            invalido(c::di::UFDesemb);
        campo(c::di::dDesemb, d.dDesemb);
        // Transport route, AFRMM, kind of intermediation and third party exist from layout 3.0 on,
        // and they stand between dDesemb and cExportador.
        if (versao() >= 3.0) {
            campo(c::di::tpViaTransp, TipoViaTranspToStr(d.tpViaTransp));
            // AFRMM is a charge on sea freight, so the field is mandatory for maritime transport
            // only.
            campo(c::di::vAFRMM.obrigatorio(d.tpViaTransp == TfisTipoViaTransp::tvMaritima), d.vAFRMM);
            campo(c::di::tpIntermedio, TipoIntermedioToStr(d.tpIntermedio));
            cnpjCpf("I23d", "I23d1", d.CNPJ, false);
            // The third party's state is optional, but once given it must be a valid UF.
            if (!d.UFTerceiro.empty()) {
                campo(c::di::UFTerceiro, d.UFTerceiro);
                if (!ValidarUF(d.UFTerceiro))
                    invalido(c::di::UFTerceiro);
            }
        }
        campo(c::di::cExportador, d.cExportador);
        GerarGrupoAdi(i, j);
        grupo("/DI");
    }
    if (dis.Count() > 100)
        alertaOcorrencias("I18", "DI", "Numero do item", 100);
}

void TNFeW::GerarGrupoAdi(int i, int j) {
    const TAdiCollection& lista = NFe.Det[i].Prod.DI[j].adi;
    for (const auto& a : lista) {
        grupo("adi", "I25");
        campo(c::di::nAdicao, a.nAdicao);
        campo(c::di::nSeqAdic, a.nSeqAdi);
        campo(c::di::cFabricante, a.cFabricante);
        campo(c::di::vDescDI, a.vDescDI);
        // The drawback number is optional. The current year goes to the validator, so the result
        // for the same number can depend on when the note is generated.
        if (!text::trim(a.nDraw).empty()) {
            campo(c::di::nDraw, a.nDraw);
            if (!ValidarNumeroDrawback(a.nDraw, anoAtual()))
                invalido(c::di::nDraw);
        }
        grupo("/adi");
    }
    // Same limit as the message: 999 additions pass and 1000 are reported.
    if (lista.Count() >= 1000)
        alertaOcorrencias("I25", "adi", "Numero do item", 999);
}

void TNFeW::GerarGrupoDetExport(int i) {
    const TdetExportCollection& lista = NFe.Det[i].Prod.detExport;
    for (const auto& e : lista) {
        grupo("detExport", "I50");
        if (!text::trim(e.nDraw).empty()) {
            campo(c::detExport::nDraw, e.nDraw);
            if (!ValidarNumeroDrawback(e.nDraw, anoAtual()))
                invalido(c::detExport::nDraw);
        }
        // Indirect export data is written when either the export record or the note key is
        // present; qExport alone doesn't open the group.
        if (!e.nRE.empty() || !e.chNFe.empty()) {
            grupo("exportInd", "I52");
            campo(c::detExport::nRE, e.nRE);
            if (!ValidarNumeroRE(e.nRE, anoAtual()))
                invalido(c::detExport::nRE);
            campo(c::detExport::chNFe, text::digitsOnly(e.chNFe));
            if (!ValidarChave(e.chNFe))
                invalido(c::detExport::chNFe);
            campo(c::detExport::qExport, e.qExport);
            grupo("/exportInd");
        }
        grupo("/detExport");
    }
    // An item may have up to 500 entries; the list is written whole before the excess is reported.
    if (lista.Count() > 500)
        alertaOcorrencias("I50", "detExport", "Numero do item", 500);
}

// Needs layout 4.0 or later, which the caller checks. An empty list writes nothing.
void TNFeW::GerarGrupoRastro(int i) {
    const TRastroCollection& lista = NFe.Det[i].Prod.rastro;
    for (const auto& r : lista) {
        grupo("rastro", "I80");
        campo(c::rastro::nLote, r.nLote);
        campo(c::rastro::qLote, r.qLote);
        campo(c::rastro::dFab, r.dFab);
        campo(c::rastro::dVal, r.dVal);
        campo(c::rastro::cAgreg, r.cAgreg);
        grupo("/rastro");
    }
    if (lista.Count() > 500)
        alertaOcorrencias("I80", "rastro", "Numero do item", 500);
}

void TNFeW::GerarGrupoVeicProd(int i) {
    const TveicProd& v = NFe.Det[i].Prod.veicProd;
    // The chassis number is what marks the item as a vehicle. Without it the other vehicle data is
    // ignored.
    if (text::trim(v.chassi).empty())
        return;
    const bool v2 = versao() >= 2.0;
    grupo("veicProd", "J01");
    campo(c::veic::tpOp, TipoOperacaoToStr(v.tpOP));
    campo(c::veic::chassi, v.chassi);
    campo(c::veic::cCor, v.cCor);
    campo(c::veic::xCor, v.xCor);
    campo(c::veic::pot, v.pot);
    // Layout 2.0 renamed this tag and the CMT one below. The value comes from the same member
    // either way; only the field definition changes.
    campo(v2 ? c::veic::cilin : c::veic::CM3, v.Cilin);
    campo(c::veic::pesoL, v.pesoL);
    campo(c::veic::pesoB, v.pesoB);
    campo(c::veic::nSerie, v.nSerie);
    campo(c::veic::tpComb, v.tpComb);
    campo(c::veic::nMotor, v.nMotor);
    campo(v2 ? c::veic::CMT : c::veic::CMKG, v.CMT);
    campo(c::veic::dist, v.dist);
    campo(c::veic::anoMod, v.anoMod);
    campo(c::veic::anoFab, v.anoFab);
    campo(c::veic::tpPint, v.tpPint);
    campo(c::veic::tpVeic, v.tpVeic);
    campo(c::veic::espVeic, v.espVeic);
    campo(c::veic::VIN, v.VIN);
    campo(c::veic::condVeic, CondicaoVeiculoToStr(v.condVeic));
    campo(c::veic::cMod, v.cMod);
    // These three fields were added in layout 2.0 and close the group.
    if (v2) {
        campo(c::veic::cCorDENATRAN, v.cCorDENATRAN);
        campo(c::veic::lota, v.lota);
        campo(c::veic::tpRest, v.tpRest);
    }
    grupo("/veicProd");
}

void TNFeW::GerarGrupoMed(int i) {
    const TmedCollection& lista = NFe.Det[i].Prod.med;
    for (const auto& m : lista) {
        grupo("med", "K01");
        // Layout 4.0 moved batch, quantity and dates out to rastro and left the ANVISA code here,
        // with a reason for exemption. Older layouts write the batch data instead.
        if (versao() >= 4.0) {
            campo(c::med::cProdANVISA, m.cProdANVISA);
            if (!ValidarCProdANVISA(m.cProdANVISA))
                alerta(c::med::cProdANVISA.id, c::med::cProdANVISA.tag, c::med::cProdANVISA.descricao,
                       "Valor inválido.");
            campo(c::med::xMotivoIsencao, m.xMotivoIsencao);
        } else {
            campo(c::med::nLote, m.nLote);
            campo(c::med::qLote, m.qLote);
            campo(c::med::dFab, m.dFab);
            campo(c::med::dVal, m.dVal);
        }
        campo(c::med::vPMC, m.vPMC);
        grupo("/med");
    }
    // With batches kept elsewhere, one med per item is enough from 4.0 on; before that each batch
    // needed its own, up to 500.
    const int maximo = versao() >= 4.0 ? 1 : 500;
    if (lista.Count() > maximo)
        alertaOcorrencias("K01", "med", "Numero do item", maximo);
}

void TNFeW::GerarGrupoArma(int i) {
    const TarmaCollection& lista = NFe.Det[i].Prod.arma;
    for (const auto& a : lista) {
        grupo("arma", "L01");
        campo(c::arma::tpArma, TipoArmaToStr(a.tpArma));
        campo(c::arma::nSerie, a.nSerie);
        campo(c::arma::nCano, a.nCano);
        campo(c::arma::descr, a.descr);
        grupo("/arma");
    }
    if (lista.Count() > 500)
        alertaOcorrencias("L01", "arma", "Numero do item", 500);
}

void TNFeW::GerarGrupoComb(int i) {
    const TComb& cb = NFe.Det[i].Prod.comb;
    // The ANP product code marks the item as fuel; zero or less means there is no comb group.
    if (cb.cProdANP <= 0)
        return;
    grupo("comb", "L01");
    campo(c::comb::cProdANP, cb.cProdANP);
    if (versao() < 4.0) {
        campo(c::comb::pMixGN, cb.pMixGN);
    } else {
        campo(c::comb::descANP, cb.descANP);
        // The three gas percentages and vPart are written for this one product code and ignored
        // for the others.
        if (cb.cProdANP == 210203001) {
            const auto percentual = [this](const Campo& base, Currency valor) {
                // Exactly 100 goes out through a copy of the field with type tcDe2 and marked
                // optional. Any other value, such as 99.5, uses the table's definition unchanged.
                if (valor == Cem)
                    campo(base.comTipo(TfisTipoCampo::tcDe2).opcional(), valor);
                else
                    campo(base, valor);
            };
            percentual(c::comb::pGLP, cb.pGLP);
            percentual(c::comb::pGNn, cb.pGNn);
            percentual(c::comb::pGNi, cb.pGNi);
            campo(c::comb::vPart, cb.vPart);
        }
    }
    if (!text::trim(cb.CODIF).empty())
        campo(c::comb::CODIF, cb.CODIF);
    if (!cb.qTemp.isZero())
        campo(c::comb::qTemp, cb.qTemp);
    const TICMSComb& ic = cb.ICMS;
    // True when any amount known only to the oldest layout is nonzero. It matters below 2.0 only,
    // where it selects the old ICMS groups.
    const bool antigoComValor = !ic.vBCICMS.isZero() || !ic.vICMS.isZero() || !ic.vBCICMSST.isZero() ||
                                !ic.vICMSST.isZero() || !cb.ICMSInter.vBCICMSSTDest.isZero() ||
                                !cb.ICMSInter.vICMSSTDest.isZero() || !cb.ICMSCons.vBCICMSSTCons.isZero() ||
                                !cb.ICMSCons.vICMSSTCons.isZero();
    // From 2.0 on this branch is always taken, and old ICMS amounts are ignored. Below 2.0 it is
    // taken only if they are all zero: one vICMS of 10.00 switches to the other branch, which
    // leaves out the state, the pump readings, pBio and the origins.
    if (versao() >= 2.0 || !antigoComValor) {
        campo(c::comb::UFCons, cb.UFcons);
        if (!ValidarUF(cb.UFcons))
            alerta(c::comb::UFCons.id, "UFcons", c::comb::UFCons.descricao, "Conteúdo inválido");
        GerarGrupoCIDE(i);
        // A nozzle number above zero means that pump readings were supplied.
        if (cb.encerrante.nBico > 0)
            GerarGrupoEncerrante(i);
        campo(c::comb::pBio, cb.pBio);
        GerarGrupoOrigComb(i);
    } else {
        GerarGrupoCIDE(i);
        GerarGrupoICMSComb(i);
        GerarGrupoICMSInter(i);
        GerarGrupoICMSCons(i);
    }
    grupo("/comb");
}

void TNFeW::GerarGrupoCIDE(int i) {
    const TCIDE& cide = NFe.Det[i].Prod.comb.CIDE;
    // Called from both branches of comb, so the test for an empty group sits here: one positive
    // amount is enough to write all three fields.
    if (cide.qBCProd <= Currency() && cide.vAliqProd <= Currency() && cide.vCIDE <= Currency())
        return;
    grupo("CIDE", "L105");
    campo(c::comb::qBCProd, cide.qBCProd);
    campo(c::comb::vAliqProd, cide.vAliqProd);
    campo(c::comb::vCIDE, cide.vCIDE);
    grupo("/CIDE");
}

void TNFeW::GerarGrupoEncerrante(int i) {
    const Tencerrante& e = NFe.Det[i].Prod.comb.encerrante;
    grupo("encerrante", "LA11");
    campo(c::comb::nBico, e.nBico);
    campo(c::comb::nBomba, e.nBomba);
    campo(c::comb::nTanque, e.nTanque);
    campo(c::comb::vEncIni, e.vEncIni);
    campo(c::comb::vEncFin, e.vEncFin);
    grupo("/encerrante");
}

// One entry for each origin of the fuel. An empty list writes nothing, and more than 30 are
// reported after writing.
void TNFeW::GerarGrupoOrigComb(int i) {
    const TorigCombCollection& lista = NFe.Det[i].Prod.comb.origComb;
    for (const auto& o : lista) {
        grupo("origComb", "LA18");
        campo(c::comb::indImport, indImportToStr(o.indImport));
        campo(c::comb::cUFOrig, o.cUFOrig);
        campo(c::comb::pOrig, o.pOrig);
        grupo("/origComb");
    }
    if (lista.Count() > 30)
        alertaOcorrencias("LA18", "origComb", "Numero do item", 30);
}

// Unlike the two groups after it, this one has no test for empty values: once the old layout is
// chosen it is written, even if the nonzero amount belongs to ICMSInter or ICMSCons.
void TNFeW::GerarGrupoICMSComb(int i) {
    const TICMSComb& ic = NFe.Det[i].Prod.comb.ICMS;
    grupo("ICMSComb", "L109");
    campo(c::comb::vBCICMS, ic.vBCICMS);
    campo(c::comb::vICMS, ic.vICMS);
    campo(c::comb::vBCICMSST, ic.vBCICMSST);
    campo(c::comb::vICMSST, ic.vICMSST);
    grupo("/ICMSComb");
}

void TNFeW::GerarGrupoICMSInter(int i) {
    const TICMSInter& ic = NFe.Det[i].Prod.comb.ICMSInter;
    // Left out when neither amount is positive, which is the case without interstate substitution.
    if (ic.vBCICMSSTDest <= Currency() && ic.vICMSSTDest <= Currency())
        return;
    grupo("ICMSInter", "L114");
    campo(c::comb::vBCICMSSTDest, ic.vBCICMSSTDest);
    campo(c::comb::vICMSSTDest, ic.vICMSSTDest);
    grupo("/ICMSInter");
}

void TNFeW::GerarGrupoICMSCons(int i) {
    const TICMSCons& ic = NFe.Det[i].Prod.comb.ICMSCons;
    // A state alone is enough to write this group, with its amounts at zero; it is skipped only
    // when the state is blank as well.
    if (ic.vBCICMSSTCons <= Currency() && ic.vICMSSTCons <= Currency() && text::trim(ic.UFcons).empty())
        return;
    grupo("ICMSCons", "L117");
    campo(c::comb::vBCICMSSTCons, ic.vBCICMSSTCons);
    campo(c::comb::vICMSSTCons, ic.vICMSSTCons);
    campo(c::comb::UFCons, ic.UFcons);
    // Checked after writing. If amounts are present but the state is blank, the blank state goes
    // through this check too.
    if (!ValidarUF(ic.UFcons))
        invalido(c::comb::UFCons);
    grupo("/ICMSCons");
}

} // namespace qv::nfe
