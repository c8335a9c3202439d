/*
 * Fills the DANFE datasets that come from the body of the note: items, tax totals, transport,
 * installments, ISSQN, invoice, payments and additional data. preencherCorpo is the way in; it
 * looks up each dataset by name and hands it to one filling function, except that transporte looks
 * up its own three. A filling function calls recriar first, then writes rows through a Linha, each
 * one finished with post(). o.recibo() separates the receipt from the full DANFE and decides which
 * rows and texts appear. Composed texts come from the Manter and Formatar functions, while change
 * is worked out in troco so that totals and payments agree.
 */
#include "nfe/model/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/NFe.h"
#include "platform/Text.h"
#include "printing/danfe/DanfeComposicao.h"
#include "printing/danfe/DanfeDatasets.h"
#include "printing/danfe/LinhaDataset.h"

namespace qv::danfe {

namespace {

// Writes one row per item, in document order. The index i matters beyond the loop: ManterCst,
// ManterinfAdProd, ManterXProd and the Calcular functions take the note and that index instead of
// the item, so it must stay the position in nfe.Det.
void produtosDanfeCorpo(Dataset& ds, const nfe::TNFe& nfe, const DanfeOpcoes& o) {
    recriar(ds);
    // A receipt may be printed without items; recriar has already run by then, so the dataset is
    // prepared but gets no rows.
    if (o.recibo() && !o.ImprimeItens)
        return;
    for (int i = 0; i < nfe.Det.Count(); ++i) {
        const auto& det = nfe.Det[i];
        const auto& p = det.Prod;
        const auto& icms = det.Imposto.ICMS;
        Linha l(ds);
        l.texto("CProd", ManterCodigo(o, p.cEAN, p.cProd));
        l.texto("cEAN", p.cEAN);
        // A ";" in the product name marks a line break, so "A;B" is stored as A and B with a
        // carriage return between them.
        l.texto("XProd", text::replaceAll(p.xProd, ";", "\r"));
        l.texto("infAdProd", ManterinfAdProd(o, nfe, i));
        l.texto("NCM", p.NCM);
        l.texto("EXTIPI", p.EXTIPI);
        l.texto("genero", "");
        l.texto("CFOP", p.CFOP);
        l.texto("UCom", p.uCom);
        // QCom, VUnCom, QTrib and vUnTrib stay numeric here; the texts formatted with the
        // configured decimals go to Quantidade and ValorUnitario further down.
        l.numero("QCom", p.qCom);
        l.numero("VUnCom", p.vUnCom);
        l.texto("VProd", ManterVprod(o, p.vProd, p.vDesc));
        l.texto("cEANTrib", p.cEANTrib);
        l.texto("UTrib", p.uTrib);
        l.numero("QTrib", p.qTrib);
        l.numero("vUnTrib", p.vUnTrib);
        l.texto("vFrete", TextoMoeda(p.vFrete));
        l.texto("vOutro", TextoMoeda(p.vOutro));
        l.texto("vSeg", TextoMoeda(p.vSeg));
        // A receipt shows the discount amount of the item as it is, while the DANFE passes it
        // through ManterVDesc together with unit price and quantity, so the two layouts may show
        // different figures.
        l.texto("vDesc",
                o.recibo() ? TextoMoeda(p.vDesc) : TextoMoeda(ManterVDesc(o, p.vDesc, p.vUnCom, p.qCom)));
        l.texto("ORIGEM", nfe::OrigemMercadoriaToStr(icms.orig));
        l.texto("CST", ManterCst(nfe, i));
        l.texto("vBC", TextoMoeda(icms.vBC));
        // Rates such as pICMS go through the same text formatting as amounts, since these columns
        // hold text and not numbers.
        l.texto("pICMS", TextoMoeda(icms.pICMS));
        l.texto("vICMS", TextoMoeda(icms.vICMS));
        l.texto("vIPI", TextoMoeda(det.Imposto.IPI.vIPI));
        l.texto("vIPIDevol", TextoMoeda(det.vIPIDevol));
        l.texto("pIPI", TextoMoeda(det.Imposto.IPI.pIPI));
        l.texto("VTotTrib", ManterdvTotTrib(o, det.Imposto.vTotTrib));
        l.texto("ChaveNFe", nfe.infNFe.ID);
        l.texto("vISSQN", TextoMoeda(det.Imposto.ISSQN.vISSQN));
        l.texto("vBcISSQN", TextoMoeda(det.Imposto.ISSQN.vBC));
        l.texto("vBcST", TextoMoeda(icms.vBCST));
        l.texto("pMVAST", TextoMoeda(icms.pMVAST));
        l.texto("pICMSST", TextoMoeda(icms.pICMSST));
        l.texto("vICMSST", TextoMoeda(icms.vICMSST));
        l.texto("DescricaoProduto", ManterXProd(o, nfe, i));
        // Chooses which unit, quantity and unit value are printed. A receipt takes the commercial
        // ones whatever ImprimeValor says. With iuComercialETributavel both are composed only if
        // the units differ: "CX" and "UN" give the pair, but "UN" and "UN" fall through to the
        // last branch and print the commercial values once.
        const bool ambos = !o.recibo() && o.ImprimeValor == TImprimirUnidQtdeValor::iuComercialETributavel;
        if (!o.recibo() && o.ImprimeValor == TImprimirUnidQtdeValor::iuTributavel) {
            l.texto("Unidade", p.uTrib);
            l.texto("Quantidade", FormatarQuantidade(o, p.qTrib.toDouble(), true));
            l.texto("ValorUnitario", FormatarValorUnitario(o, p.vUnTrib));
        } else if (ambos && p.uCom != p.uTrib) {
            l.texto("Unidade", ManterUnidades(p.uCom, p.uTrib));
            l.texto("Quantidade", ManterQuantidades(o, p.qCom.toDouble(), p.qTrib.toDouble()));
            l.texto("ValorUnitario", ManterValoresUnitarios(o, p.vUnCom, p.vUnTrib));
        } else {
            l.texto("Unidade", p.uCom);
            l.texto("Quantidade", FormatarQuantidade(o, p.qCom.toDouble(), true));
            l.texto("ValorUnitario", FormatarValorUnitario(o, p.vUnCom));
        }
        l.texto("ValorLiquido", TextoMoeda(CalcularValorLiquidoItem(o, nfe, i)));
        // Sums the three extra charges of the item: vOutro 1.00, vFrete 5.00 and vSeg 2.00 give
        // 8.00.
        l.texto("ValorAcrescimos", TextoMoeda(p.vOutro + p.vFrete + p.vSeg));
        l.texto("ValorDescontos", TextoMoeda(CalcularValorDescontoItem(o, nfe, i)));
        l.texto("xPed", p.xPed);
        l.inteiro("nItemPed", p.nItem);
        l.post();
    }
}

// Gives the change. The value in the note wins; o.vTroco is used only for a receipt whose note has
// zero, so on a full DANFE the option has no effect.
Currency troco(const nfe::TNFe& nfe, const DanfeOpcoes& o) {
    if (nfe.pag.vTroco.isZero() && o.recibo())
        return o.vTroco;
    return nfe.pag.vTroco;
}

// Writes a single row of totals. Some columns are written only under a condition, so a layout
// reading VTotTrib, VTribPerc or VTribFonte must cope with them not being set.
void calculoImpostoDanfeCorpo(Dataset& ds, const nfe::TNFe& nfe, const DanfeOpcoes& o) {
    recriar(ds);
    Linha l(ds);
    const auto& t = nfe.Total.ICMSTot;
    l.numero("VBC", t.vBC);
    l.numero("VICMS", t.vICMS);
    l.numero("VBCST", t.vBCST);
    l.numero("VST", t.vST);
    l.numero("VProd", t.vProd);
    l.numero("VFrete", t.vFrete);
    l.numero("VSeg", t.vSeg);
    l.numero("VDesc", t.vDesc);
    l.numero("vICMSDeson", t.vICMSDeson);
    l.numero("VII", t.vII);
    l.numero("VIPI", t.vIPI);
    l.numero("VPIS", t.vPIS);
    l.numero("VCOFINS", t.vCOFINS);
    l.numero("VOutro", t.vOutro);
    l.numero("VNF", t.vNF);
    // Model 65 gets the total of taxes whatever ImprimeTributos says; other models get it only
    // with trbNormal.
    if (o.ImprimeTributos == TfisTributos::trbNormal || nfe.Ide.modelo == 65)
        l.numero("VTotTrib", t.vTotTrib);
    if (!o.recibo())
        l.numero("VTribPerc", ManterVTribPerc(o, t.vTotTrib, t.vProd, t.vNF));
    if (!o.FonteTributos.empty())
        l.texto("VTribFonte", "(Fonte: " + o.FonteTributos + ")");
    // The amount paid is derived, not summed from the payments: a note of 95.00 with change of
    // 5.00 gives vTotPago 100.00, vTroco 5.00 and ValorApagar 95.00.
    const Currency mudanca = troco(nfe, o);
    l.numero("vTotPago", mudanca + t.vNF);
    l.numero("vTroco", mudanca);
    l.numero("ValorApagar", t.vNF);
    l.numero("VFCP", t.vFCP);
    l.numero("VFCPST", t.vFCPST);
    l.numero("VFCPSTRet", t.vFCPSTRet);
    l.numero("VIPIDevol", t.vIPIDevol);
    l.post();
}

void issqnDanfeCorpo(Dataset& ds, const nfe::TNFe& nfe) {
    recriar(ds);
    Linha l(ds);
    const auto& t = nfe.Total.ISSQNtot;
    l.numero("vSERV", t.vServ);
    l.numero("vBC", t.vBC);
    l.numero("vISS", t.vISS);
    l.numero("vDescIncond", t.vDescIncond);
    l.numero("vISSRet", t.vISSRet);
    l.post();
}

void duplicatasDanfeCorpo(Dataset& ds, const nfe::TNFe& nfe, const DanfeOpcoes& o) {
    recriar(ds);
    if (o.recibo())
        return;
    // For a cash sale up to version 3.10 the Fatura dataset already states the payment when its
    // field is shown, so the installments are left out. Turning ExibeCampoFatura off brings them
    // back.
    if (o.ExibeCampoFatura && nfe.Ide.indPag == nfe::TfisIndicadorPagamento::ipVista &&
        nfe.infNFe.Versao() <= 3.10)
        return;
    for (int i = 0; i < nfe.Cobr.Dup.Count(); ++i) {
        const auto& d = nfe.Cobr.Dup[i];
        Linha l(ds);
        l.texto("NDup", d.nDup);
        l.texto("DVenc", TextoData(d.dVenc));
        l.numero("VDup", d.vDup);
        // The note's ID is repeated in each installment row, as in each item row, so a row can be
        // tied to its note.
        l.texto("ChaveNFe", nfe.infNFe.ID);
        l.post();
    }
}

void faturaDanfeCorpo(Dataset& ds, const nfe::TNFe& nfe, const DanfeOpcoes& o) {
    recriar(ds);
    if (o.recibo() || !o.ExibeCampoFatura)
        return;
    const auto& fat = nfe.Cobr.Fat;
    const bool v4 = nfe.infNFe.Versao() >= 4.0;
    // Without an invoice number there is nothing to show from version 4.0 on, nor earlier when
    // indPag is ipOutras. An older note with ipVista or ipPrazo still gets a row, which carries
    // just the payment text.
    if (fat.nFat.empty() && (v4 || nfe.Ide.indPag == nfe::TfisIndicadorPagamento::ipOutras))
        return;
    Linha l(ds);
    l.inteiro("iForma", static_cast<int>(nfe.Ide.indPag));
    if (v4) {
        l.texto("Pagamento", "DADOS DA FATURA");
    } else {
        switch (nfe.Ide.indPag) {
        case nfe::TfisIndicadorPagamento::ipVista:
            l.texto("Pagamento", "PAGAMENTO À VISTA");
            break;
        case nfe::TfisIndicadorPagamento::ipPrazo:
            l.texto("Pagamento", "PAGAMENTO A PRAZO");
            break;
        case nfe::TfisIndicadorPagamento::ipOutras:
            l.texto("Pagamento", "OUTROS");
            break;
        default:
            break;
        }
    }
    // The amounts go with the invoice number; without it these four fields are not written.
    if (!fat.nFat.empty()) {
        l.texto("nFat", fat.nFat);
        l.numero("vOrig", fat.vOrig);
        l.numero("vDesc", fat.vDesc);
        l.numero("vLiq", fat.vLiq);
    }
    l.post();
}

void pagamentoDanfeCorpo(Dataset& ds, const nfe::TNFe& nfe, const DanfeOpcoes& o) {
    recriar(ds);
    // The full DANFE fills this dataset only when payments are shown as a table (eipQuadro); a
    // receipt fills it in any case.
    if (!o.recibo() && o.ExibeCampoDePagamento != TfisInformacoesDePagamento::eipQuadro)
        return;
    for (int i = 0; i < nfe.pag.Count(); ++i) {
        const auto& p = nfe.pag[i];
        Linha l(ds);
        l.texto("tPag", o.recibo() ? ManterDescricaoPagamentos(o, p)
                                   : nfe::FormaPagamentoToDescricao(p.tPag, p.xPag));
        l.numero("vPag", p.vPag);
        l.texto("CNPJ", TextoCNPJ14(p.CNPJ));
        l.texto("tBand", nfe::BandeiraCartaoToDescricao(p.tBand));
        l.texto("cAut", p.cAut);
        l.post();
    }
    const Currency mudanca = troco(nfe, o);
    // Change is added as one more row after the payments, only when positive. A payment of 100.00
    // with change of 5.00 gives rows of 100.00 and 5.00, so adding up vPag does not give the
    // amount paid.
    if (mudanca > Currency()) {
        Linha l(ds);
        l.texto("tPag", "Troco R$");
        l.numero("vPag", mudanca);
        l.post();
    }
}

// Transportador and Veiculo get exactly one row each, even when the note names no carrier or
// vehicle; Volumes gets one row per volume and may stay without rows. The blocks end each Linha
// before the next dataset is started.
void transporte(DanfeDatasets& d, const nfe::TNFe& nfe) {
    const auto& tr = nfe.Transp;
    {
        Dataset& ds = d.dataset("Transportador");
        recriar(ds);
        Linha l(ds);
        bool ok = true;
        // The wording for the freight mode is asked for together with the layout version, which is
        // why the numeric version is converted first.
        l.texto("ModFrete",
                nfe::ModalidadeFreteToDescricao(tr.modFrete, nfe::DblToVersaoDF(ok, nfe.infNFe.Versao())));
        l.texto("CNPJCPF", TextoCNPJCPF(tr.Transporta.CNPJCPF));
        l.texto("XNome", tr.Transporta.xNome);
        l.texto("IE", tr.Transporta.IE);
        l.texto("XEnder", tr.Transporta.xEnder);
        l.texto("XMun", NomeLugarNormalizado(tr.Transporta.xMun));
        l.texto("UF", tr.Transporta.UF);
        l.post();
    }
    {
        Dataset& ds = d.dataset("Veiculo");
        recriar(ds);
        Linha l(ds);
        l.texto("PLACA", tr.veicTransp.placa);
        l.texto("UF", tr.veicTransp.UF);
        l.texto("RNTC", tr.veicTransp.RNTC);
        l.post();
    }
    Dataset& ds = d.dataset("Volumes");
    recriar(ds);
    for (int i = 0; i < tr.Vol.Count(); ++i) {
        const auto& v = tr.Vol[i];
        Linha l(ds);
        l.numero("QVol", static_cast<double>(v.qVol));
        l.texto("Esp", v.esp);
        l.texto("Marca", v.marca);
        l.texto("NVol", v.nVol);
        l.numero("PesoL", v.pesoL);
        l.numero("PesoB", v.pesoB);
        l.post();
    }
}

// Splits at ";" except inside double quotes, which are dropped.
std::string linhasOBS(const std::string& texto) {
    // Text such as a;"b;c" becomes two lines, a and b;c, each ended by CRLF. The state in aspas
    // runs across the whole text, so after an unpaired quote every later ";" up to the next quote
    // is kept as text. A ";" outside quotes with nothing before it gives an empty line.
    std::string out, parte;
    bool aspas = false;
    for (char c : texto) {
        if (c == '"') {
            aspas = !aspas;
            continue;
        }
        if (c == ';' && !aspas) {
            out += parte + CRLF;
            parte.clear();
            continue;
        }
        parte += c;
    }
    if (!parte.empty())
        out += parte + CRLF; // a closing ";" adds no empty line
    return out;
}

// Joins the additional texts into one block and breaks it into lines only at the end. The order of
// the calls is the order on paper.
void informacoesDanfeCorpo(Dataset& ds, const nfe::TNFe& nfe, const DanfeOpcoes& o) {
    recriar(ds);
    std::string obs;
    if (!o.recibo()) {
        // The contingency notice comes first. Its justification goes through linhasOBS with the
        // rest, so a ";" in xJust also breaks the line.
        if (nfe.Ide.tpEmis == nfe::TfisTipoEmissao::teSVCAN ||
            nfe.Ide.tpEmis == nfe::TfisTipoEmissao::teSVCRS)
            obs += "<b>CONTINGÊNCIA " +
                   std::string(nfe.Ide.tpEmis == nfe::TfisTipoEmissao::teSVCAN ? "SVC-AN" : "SVC-RS") +
                   " Entrada em contingência em: " + TextoDataHora(nfe.Ide.dhCont) +
                   " com justificativa: " + nfe.Ide.xJust + ".</b>" + CRLF;
        obs += ManterDocreferenciados(o, nfe) + ManterPagamentos(o, nfe) + ManterSuframa(o, nfe) +
               ManterInfAdFisco(nfe) + ManterObsFisco(nfe) + ManterProcreferenciado(nfe) +
               ManterInfContr(o, nfe) + ManterInfCompl(nfe) + ManterContingencia(nfe);
    } else {
        // A receipt leaves out the referenced documents, payments, Suframa and contingency texts
        // that the full DANFE prints.
        obs = ManterInfAdFisco(nfe) + ManterObsFisco(nfe) + ManterProcreferenciado(nfe) +
              ManterInfContr(o, nfe) + ManterInfCompl(nfe);
    }
    // Trimming comes before the empty test, so that blank pieces alone count as no text.
    obs = text::trim(obs);
    Linha l(ds);
    l.texto("OBS", obs.empty() ? std::string() : linhasOBS(obs));
    // Despite its name this is a flag: 1 as soon as there is text, however many lines it has,
    // otherwise 0.
    l.inteiro("LinhasOBS", obs.empty() ? 0 : 1);
    l.texto("MensagemSEFAZ", nfe.procNFe.xMsg);
    l.post();
}

} // namespace

// Has external linkage, unlike the helpers above, because CarregaDadosNFe calls it from another
// source file. A name missing from the dataset list makes dataset() throw, which stops the filling
// halfway with the earlier datasets already written.
void preencherCorpo(DanfeDatasets& d, const nfe::TNFe& nfe, const DanfeOpcoes& o) {
    produtosDanfeCorpo(d.dataset("DadosProdutos"), nfe, o);
    calculoImpostoDanfeCorpo(d.dataset("CalculoImposto"), nfe, o);
    transporte(d, nfe);
    duplicatasDanfeCorpo(d.dataset("Duplicatas"), nfe, o);
    issqnDanfeCorpo(d.dataset("ISSQN"), nfe);
    faturaDanfeCorpo(d.dataset("Fatura"), nfe, o);
    pagamentoDanfeCorpo(d.dataset("Pagamento"), nfe, o);
    informacoesDanfeCorpo(d.dataset("InformacoesAdicionais"), nfe, o);
}

} // namespace qv::danfe
