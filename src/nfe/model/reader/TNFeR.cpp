#include "nfe/model/reader/TNFeR.h"

#include "nfe/model/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/model/reader/TextoEntrada.h"
#include "platform/Text.h"

#include <algorithm>

namespace qv::nfe {

namespace {

bool temDigito(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool TNFeR::LerXml() {
    // Text that carries no field (comments, CDATA markup) must not be searched.
    const std::string& bruto = Leitor.Arquivo();
    Leitor.SetArquivo(NeutralizarMarcacao(TextoUtf8Valido(bruto) ? bruto : text::latin1ToUtf8(bruto)));
    Leitor.SetGrupoArquivo();

    aspas_ = TLeitor::Procurar(Leitor.Arquivo(), "versao=\"") != std::string::npos ? '"' : '\'';

    const std::string id = Leitor.rAtributo("Id=", "infNFe");
    if (!temDigito(id))
        throw EQvException("Não encontrei o atributo: Id");
    double numeroVersao = -1;
    if (!TLeitor::LerNumero(Leitor.rAtributo("versao=", "infNFe"), numeroVersao) || numeroVersao == -1)
        throw EQvException("Não encontrei o atributo: versao");

    NFe_ = TNFe();
    NFe_.infNFe.ID = id;
    NFe_.infNFe.SetVersao(numeroVersao);

    // Leitor holds the whole text again when reading ends, also on an error.
    struct Restaurar {
        TNFeR& r;
        ~Restaurar() {
            if (!r.documentoInteiro_.empty())
                r.Leitor.SetArquivo(std::move(r.documentoInteiro_));
            r.documentoInteiro_.clear();
        }
    } restaurar{*this};

    LerIde();
    LerEmit();
    LerAvulsa();
    LerDest();
    if (extrai(1, "retirada"))
        LerLocal(NFe_.Retirada);
    if (extrai(1, "entrega"))
        LerLocal(NFe_.Entrega);
    LerAutXML();
    LerDet();
    LerTotal();
    LerTransp();
    LerCobr();
    LerPag();
    LerInfAdic();
    LerGruposFinais();
    LerSignature();
    LerProtNFe();
    return true;
}

void TNFeR::LerIde() {
    if (!extrai(1, "ide"))
        return;
    TIde& ide = NFe_.Ide;
    ide.cUF = inteiro("cUF");
    ide.cNF = inteiro("cNF");
    if (ide.cNF == 0)
        ide.cNF = -2; // the key holds eight zeros: keep them when it is rebuilt
    ide.natOp = str("natOp");
    enumerado(ide.indPag, StrToIndicadorPagamento, "indPag");
    ide.modelo = inteiro("mod");
    ide.serie = inteiro("serie");
    ide.nNF = inteiro("nNF");
    if (versao() < 3) {
        ide.dEmi = data("dEmi");
        ide.dSaiEnt = data("dSaiEnt");
        ide.hSaiEnt = Leitor.rCampoData(TfisTipoCampo::tcHor, "hSaiEnt");
    } else {
        ide.dEmi = dataHora("dhEmi");
        ide.dSaiEnt = dataHora("dhSaiEnt");
    }
    enumerado(ide.tpNF, StrToTipoNFe, "tpNF");
    if (versao() >= 3)
        enumerado(ide.idDest, StrToDestinoOperacao, "idDest");
    ide.cMunFG = inteiro("cMunFG");
    enumerado(ide.tpImp, StrToTipoImpressao, "tpImp");
    enumerado(ide.tpEmis, StrToTipoEmissao, "tpEmis");
    ide.cDV = inteiro("cDV");
    enumerado(ide.tpAmb, StrToTipoAmbiente, "tpAmb");
    enumerado(ide.finNFe, StrToFinalidadeNFe, "finNFe");
    if (versao() >= 3) {
        enumerado(ide.indFinal, StrToConsumidorFinal, "indFinal");
        enumerado(ide.indPres, StrToPresencaComprador, "indPres");
    }
    if (versao() >= 4)
        enumerado(ide.indIntermed, StrToindIntermed, "indIntermed");
    enumerado(ide.procEmi, StrToProcessoEmissao, "procEmi");
    ide.verProc = str("verProc");
    ide.dhCont = dataHora("dhCont");
    ide.xJust = str("xJust");
    LerNFref();
}

void TNFeR::LerNFref() {
    auto& lista = NFe_.Ide.NFref;
    lista.Clear();
    for (int n = 1; extrai(2, "NFref", n); ++n) {
        auto& r = lista.New();
        r.refNFe = esp("refNFe");
        r.refNFeSig = esp("refNFeSig");
        if (!esp("refNF").empty()) {
            r.RefNF.cUF = inteiro("cUF");
            r.RefNF.AAMM = esp("AAMM");
            r.RefNF.CNPJ = esp("CNPJ");
            r.RefNF.modelo = inteiro("mod");
            r.RefNF.serie = inteiro("serie");
            r.RefNF.nNF = inteiro("nNF");
        }
        if (!esp("refNFP").empty()) {
            r.RefNFP.cUF = inteiro("cUF");
            r.RefNFP.AAMM = esp("AAMM");
            r.RefNFP.CNPJCPF = Leitor.rCampoCNPJCPF();
            r.RefNFP.IE = esp("IE");
            r.RefNFP.modelo = std::to_string(inteiro("mod"));
            r.RefNFP.serie = inteiro("serie");
            r.RefNFP.nNF = inteiro("nNF");
        }
        r.refCTe = esp("refCTe");
        enumerado(r.RefECF.modelo, StrToECFModRef, "mod");
        r.RefECF.nECF = str("nECF");
        r.RefECF.nCOO = str("nCOO");
    }
}

namespace {

// enderEmit and enderDest; an address without a country is in Brazil.
template <typename L> void lerEndereco(const L& leitor, TEndereco& e) {
    e.xLgr = leitor.rCampoTexto("xLgr");
    e.nro = leitor.rCampoTexto("nro");
    e.xCpl = leitor.rCampoTexto("xCpl");
    e.xBairro = leitor.rCampoTexto("xBairro");
    e.cMun = leitor.rCampoInteiro("cMun");
    e.xMun = leitor.rCampoTexto("xMun");
    e.UF = leitor.rCampoTexto("UF");
    e.CEP = leitor.rCampoInteiro("CEP");
    e.cPais = leitor.rCampoInteiro("cPais");
    if (e.cPais == 0)
        e.cPais = 1058;
    e.xPais = leitor.rCampoTexto("xPais");
    if (e.xPais.empty())
        e.xPais = "BRASIL";
    e.fone = leitor.rCampoTexto("fone");
}

} // namespace

void TNFeR::LerEmit() {
    if (!extrai(1, "emit"))
        return;
    TEmit& emit = NFe_.Emit;
    emit.CNPJCPF = Leitor.rCampoCNPJCPF();
    emit.xNome = str("xNome");
    emit.xFant = str("xFant");
    emit.IE = str("IE");
    emit.IEST = str("IEST");
    emit.IM = str("IM");
    emit.CNAE = str("CNAE");
    enumerado(emit.CRT, StrToCRT, "CRT");
    extrai(1, "emit");
    if (extrai(2, "enderEmit"))
        lerEndereco(Leitor, emit.EnderEmit);
}

void TNFeR::LerAvulsa() {
    if (!extrai(1, "avulsa"))
        return;
    TAvulsa& a = NFe_.Avulsa;
    a.CNPJ = str("CNPJ");
    a.xOrgao = str("xOrgao");
    a.matr = str("matr");
    a.xAgente = str("xAgente");
    a.fone = str("fone");
    a.UF = str("UF");
    a.nDAR = str("nDAR");
    a.dEmi = data("dEmi");
    a.vDAR = valor("vDAR");
    a.repEmi = str("repEmi");
    a.dPag = data("dPag");
}

void TNFeR::LerDest() {
    TDest& dest = NFe_.Dest;
    if (!extrai(1, "dest")) {
        dest.indIEDest = TfisindIEDest::inNaoContribuinte;
        return;
    }
    dest.CNPJCPF = Leitor.rCampoCNPJCPF();
    if (versao() >= 3)
        dest.idEstrangeiro = str("idEstrangeiro");
    dest.xNome = str("xNome");
    if (versao() >= 3)
        enumerado(dest.indIEDest, StrToindIEDest, "indIEDest");
    dest.IE = str("IE");
    dest.ISUF = str("ISUF");
    if (versao() >= 3)
        dest.IM = str("IM");
    dest.Email = str("email");
    extrai(1, "dest");
    if (extrai(2, "enderDest"))
        lerEndereco(Leitor, dest.EnderDest);
}

void TNFeR::LerLocal(TLocal& l) {
    l.CNPJCPF = Leitor.rCampoCNPJCPF();
    l.xNome = str("xNome");
    l.xLgr = str("xLgr");
    l.nro = str("nro");
    l.xCpl = str("xCpl");
    l.xBairro = str("xBairro");
    l.cMun = inteiro("cMun");
    l.xMun = str("xMun");
    l.UF = str("UF");
    l.CEP = inteiro("CEP");
    l.cPais = inteiro("cPais");
    l.xPais = str("xPais");
    l.fone = str("fone");
    l.Email = str("email");
    l.IE = str("IE");
}

void TNFeR::LerAutXML() {
    NFe_.autXML.Clear();
    for (int n = 1; extrai(1, "autXML", n); ++n)
        NFe_.autXML.New().CNPJCPF = Leitor.rCampoCNPJCPF();
}

} // namespace qv::nfe
