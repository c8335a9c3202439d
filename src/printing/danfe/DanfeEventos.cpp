#include "printing/danfe/DanfeEventos.h"

#include "nfe/model/ChaveAcesso.h"
#include "nfe/model/Conversao.h"
#include "nfe/transmission/webservices/EventoNFe.h"
#include "nfe/transmission/webservices/NFeInutilizacao.h"
#include "platform/Text.h"
#include "printing/danfe/LinhaDataset.h"

namespace qv::danfe {

namespace {

std::string ambiente(nfe::TfisTipoAmbiente a) {
    return a == nfe::TfisTipoAmbiente::taProducao ? "PRODUÇÃO" : "HOMOLOGAÇÃO - SEM VALOR FISCAL";
}

} // namespace

std::vector<EventoDanfe> EventosDanfe(const TEventoNFe& eventos) {
    std::vector<EventoDanfe> r;
    for (const auto& item : eventos.Evento) {
        const TInfEvento& i = item.InfEvento;
        const TRetInfEvento& ret = item.RetInfEvento;
        EventoDanfe e;
        e.id = i.id;
        e.chNFe = i.chNFe;
        e.tpEvento = i.tpEvento;
        e.DescricaoTipoEvento = TInfEvento::DescricaoTipoEvento(i.tpEvento);
        e.TipoEvento = i.TipoEvento();
        e.DescEvento = i.DescEvento();
        e.cOrgao = i.cOrgao();
        e.tpAmb = i.tpAmb;
        e.dhEvento = i.dhEvento;
        e.nSeqEvento = i.nSeqEvento;
        e.versaoEvento = i.versaoEvento;
        e.cStat = ret.cStat;
        e.xMotivo = ret.xMotivo;
        e.nProt = ret.nProt;
        e.dhRegEvento = ret.dhRegEvento;
        e.xJust = i.detEvento.xJust;
        e.xCondUso = i.detEvento.xCondUso();
        e.xCorrecao = i.detEvento.xCorrecao;
        r.push_back(std::move(e));
    }
    return r;
}

InutilizacaoDanfe InutilizacaoDanfeDe(const TRetInutNFe& ret) {
    InutilizacaoDanfe i;
    i.Id = ret.Id;
    i.CNPJ = ret.CNPJ;
    i.nProt = ret.nProt;
    i.xJust = ret.xJust;
    i.versao = ret.versao;
    i.verAplic = ret.verAplic;
    i.xMotivo = ret.xMotivo;
    i.Modelo = ret.Modelo;
    i.Serie = ret.Serie;
    i.Ano = ret.ano;
    i.nNFIni = ret.nNFIni;
    i.nNFFin = ret.nNFFin;
    i.cStat = ret.cStat;
    i.cUF = ret.cUF;
    i.tpAmb = ret.tpAmb;
    i.dhRecbto = ret.dhRecbto;
    return i;
}

InutilizacaoDanfe InutilizacaoDanfeDe(const TinutNFe& inut) {
    InutilizacaoDanfe i = InutilizacaoDanfeDe(inut.RetInutNFe);
    // An answer without its own id or justification takes the request's.
    if (i.Id.empty())
        i.Id = inut.ID;
    if (i.xJust.empty())
        i.xJust = inut.xJust;
    return i;
}

InutilizacaoDanfe InutilizacaoDanfeDe(const TNFeInutilizacao& s) {
    InutilizacaoDanfe i;
    i.Id = s.ID();
    i.CNPJ = s.CNPJ;
    i.nProt = s.Protocolo;
    i.xJust = s.Justificativa();
    i.versao = s.versao;
    i.verAplic = s.verAplic;
    i.xMotivo = s.xMotivo;
    i.Modelo = s.Modelo;
    i.Serie = s.Serie;
    i.Ano = s.Ano;
    i.nNFIni = s.NumeroInicial;
    i.nNFFin = s.NumeroFinal;
    i.cStat = s.cStat;
    i.cUF = s.cUF;
    i.tpAmb = s.TpAmb;
    i.dhRecbto = s.dhRecbto;
    return i;
}

void CarregaDadosEventos(Dataset& ds, const std::vector<EventoDanfe>& eventos,
                         const std::string& quebraDeLinha) {
    recriar(ds);
    for (const auto& e : eventos) {
        Linha l(ds);
        const std::string& k = e.chNFe;
        l.texto("DescricaoTipoEvento", e.DescricaoTipoEvento);
        l.texto("Modelo", text::copy(k, 21, 2));
        l.texto("Serie", text::copy(k, 23, 3));
        l.texto("Numero", text::copy(k, 26, 9));
        l.texto("MesAno", text::copy(k, 5, 2) + "/" + text::copy(k, 3, 2));
        l.texto("Barras", k);
        l.texto("ChaveAcesso", nfe::FormatarChaveEmGrupos(k));
        int orgao = e.cOrgao;
        if (orgao == 0) {
            const std::string uf = text::digitsOnly(text::copy(k, 1, 2));
            orgao = uf.empty() ? 0 : std::stoi(uf);
        }
        l.inteiro("cOrgao", orgao);
        l.texto("tpAmb", ambiente(e.tpAmb));
        l.data("dhEvento", e.dhEvento);
        l.texto("TipoEvento", e.TipoEvento);
        l.texto("DescEvento", e.DescEvento);
        l.inteiro("nSeqEvento", e.nSeqEvento);
        l.texto("versaoEvento", e.versaoEvento);
        l.inteiro("cStat", e.cStat);
        l.texto("xMotivo", e.xMotivo);
        l.texto("nProt", e.nProt);
        l.data("dhRegEvento", e.dhRegEvento);
        if (e.tpEvento == nfe::TfisTpEvento::teCCe) {
            l.texto("xCondUso",
                    text::replaceAll(text::replaceAll(e.xCondUso, "com: I", "com:\r I"), ";", ";\r"));
            // An empty marker would split nothing; the text stays as it came.
            l.texto("xCorrecao",
                    quebraDeLinha.empty() ? e.xCorrecao : text::replaceAll(e.xCorrecao, quebraDeLinha, "\r"));
        } else {
            l.texto("xJust", e.xJust);
        }
        l.post();
    }
}

void CarregaDadosInutilizacao(Dataset& ds, const InutilizacaoDanfe& i) {
    recriar(ds);
    Linha l(ds);
    l.texto("ID", text::digitsOnly(i.Id));
    l.texto("CNPJ", TextoCNPJ14(i.CNPJ));
    l.texto("nProt", i.nProt);
    l.inteiro("Modelo", i.Modelo);
    l.inteiro("Serie", i.Serie);
    l.inteiro("Ano", i.Ano);
    l.inteiro("nNFIni", i.nNFIni);
    l.inteiro("nNFFin", i.nNFFin);
    l.texto("xJust", i.xJust);
    l.texto("versao", i.versao);
    l.texto("TpAmb", ambiente(i.tpAmb));
    l.texto("verAplic", i.verAplic);
    l.inteiro("cStat", i.cStat);
    l.texto("xMotivo", i.xMotivo);
    l.texto("cUF", nfe::CodigoUFToUF(i.cUF));
    l.data("dhRecbto", i.dhRecbto);
    l.post();
}

} // namespace qv::danfe
