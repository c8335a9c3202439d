#include "tests/standins/sefaz/RespostasSefaz.h"

#include <cstdlib>
#include <map>

namespace qv::test {

namespace {

std::string motivoEvento(int cStat) {
    switch (cStat) {
    case 128: return "Lote de Evento Processado";
    case 135: return "Evento registrado e vinculado a NF-e";
    case 136: return "Evento registrado, mas não vinculado a NF-e";
    case 215: return "Rejeição: Falha no schema XML";
    case 222: return "Rejeição: Protocolo de Autorização de Uso difere do cadastrado";
    case 297: return "Rejeição: Assinatura difere do calculado";
    case 494: return "Rejeição: Chave de Acesso inexistente";
    case 501: return "Rejeição: Prazo de cancelamento superior ao previsto na Legislação";
    case 573: return "Rejeição: Duplicidade de Evento";
    case 580: return "Rejeição: O evento exige uma NF-e autorizada";
    case 102: return "Inutilização de número homologado";
    case 241: return "Rejeição: Um número da faixa já foi utilizado";
    case 256: return "Rejeição: Uma NF-e da faixa já está inutilizada na Base de dados da SEFAZ";
    case 563: return "Rejeição: Já existe pedido de Inutilização com a mesma faixa de inutilização";
    case 111: return "Consulta cadastro com uma ocorrência";
    case 112: return "Consulta cadastro com mais de uma ocorrência";
    case 259: return "Rejeição: CNPJ da consulta não cadastrado como contribuinte na UF";
    default: return "Rejeição";
    }
}

std::string descricaoEvento(const std::string& tipo) {
    if (tipo == "110111")
        return "Cancelamento registrado";
    if (tipo == "110112")
        return "Cancelamento por substituicao registrado";
    if (tipo == "110110")
        return "Carta de Correção registrada";
    if (tipo == "210200")
        return "Confirmacao da Operacao registrada";
    if (tipo == "210210")
        return "Ciencia da Operacao registrada";
    if (tipo == "210220")
        return "Desconhecimento da Operacao registrado";
    if (tipo == "210240")
        return "Operacao nao Realizada registrada";
    return "Evento registrado";
}

// Judges one event; a registered one is kept with its document.
std::string processarEvento(ChamadaSefaz& c, const std::string& evento, const std::string& dh, int& cStat,
                            std::string& nProt) {
    EstadoSefaz& e = c.estado;
    const std::string chave = valorTag(evento, "chNFe");
    const std::string tipo = valorTag(evento, "tpEvento");
    auto it = e.documentos.find(chave);
    cStat = 135;
    // The recipient's manifestation, at the national environment, on a
    // document it was given by the distribution (or one authorised here).
    const bool manifestacao = tipo.rfind("2102", 0) == 0;
    bool distribuida = false;
    for (const auto& i : e.distribuicao)
        distribuida = distribuida || i.chave == chave;
    if (c.assinado && !c.assinaturaValida)
        cStat = 297;
    else if (manifestacao) {
        if (it == e.documentos.end() && !distribuida)
            cStat = 494;
        else if (e.manifestacoes.count(chave + tipo))
            cStat = 573;
    } else if (it == e.documentos.end())
        // An EPEC comes before its document; the others need it.
        cStat = tipo == "110140" ? 136 : 494;
    else if (tipo == "110111" || tipo == "110112") {
        DocumentoSefaz& d = it->second;
        if (d.cStat == 101)
            cStat = 573;
        else if (d.cStat != 100)
            cStat = 580;
        else if (valorTag(evento, "nProt") != d.nProt)
            cStat = 222;
        else if (e.prazoCancelamentoMin <= 0)
            cStat = 501;
        else if (tipo == "110112") {
            const auto sub = e.documentos.find(valorTag(evento, "chNFeRef"));
            if (sub == e.documentos.end() || sub->second.cStat != 100)
                cStat = 494;
        }
    }
    nProt = cStat == 135 || cStat == 136 ? e.novoProtocolo() : std::string();
    std::string r = "<retEvento versao=\"1.00\"><infEvento" + (nProt.empty() ? std::string() : " Id=\"ID" + nProt + "\"") +
                    "><tpAmb>2</tpAmb><verAplic>" + VerAplic + "</verAplic><cOrgao>" + valorTag(evento, "cOrgao") +
                    "</cOrgao><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + motivoEvento(cStat) +
                    "</xMotivo>";
    r += "<chNFe>" + chave + "</chNFe><tpEvento>" + tipo + "</tpEvento><xEvento>" + descricaoEvento(tipo) +
         "</xEvento><nSeqEvento>" + valorTag(evento, "nSeqEvento") + "</nSeqEvento><dhRegEvento>" + dh +
         "</dhRegEvento>";
    if (!nProt.empty())
        r += "<nProt>" + nProt + "</nProt>";
    r += "</infEvento></retEvento>";
    if (cStat == 135 && manifestacao)
        e.manifestacoes.insert(chave + tipo);
    if (cStat == 135 && it != e.documentos.end()) {
        DocumentoSefaz& d = it->second;
        d.eventos.push_back("<procEventoNFe versao=\"1.00\">" + evento + r + "</procEventoNFe>");
        d.tipos.push_back(tipo);
        if (tipo == "110111" || tipo == "110112") {
            d.cStat = 101;
            d.xMotivo = "Cancelamento de NF-e homologado";
        }
    }
    return r;
}

} // namespace

std::string schemaEvento(const std::string& mensagem) {
    const std::string tipo = valorTag(mensagem, "tpEvento");
    if (tipo == "110111")
        return "envEventoCancNFe_v1.00.xsd";
    if (tipo == "110112")
        return "envEventoCancSubst_v1.00.xsd";
    static const std::map<std::string, std::string> porTipo = {
        {"110110", "envCCe_v1.00.xsd"},
        {"110140", "envEPEC_v1.00.xsd"},
        {"110130", "envEventoEntregaNFe_v1.00.xsd"},
        {"110131", "envEventoCancEntregaNFe_v1.00.xsd"},
        {"110150", "envEventoAtorInteressado_v1.00.xsd"},
        {"210200", "envConfRecebto_v1.00.xsd"},
        {"210210", "envConfRecebto_v1.00.xsd"},
        {"210220", "envConfRecebto_v1.00.xsd"},
        {"210240", "envConfRecebto_v1.00.xsd"},
    };
    const auto it = porTipo.find(tipo);
    return it == porTipo.end() ? "envEvento_v1.00.xsd" : it->second;
}

std::string responderEvento(ChamadaSefaz& c) {
    const std::string& m = c.mensagem;
    const std::string dh = agoraSefaz();
    std::string r = "<retEnvEvento versao=\"1.00\" xmlns=\"" + std::string(NFeNs) + "\"><idLote>" +
                    valorTag(m, "idLote") + "</idLote><tpAmb>2</tpAmb><verAplic>" + VerAplic + "</verAplic><cOrgao>" +
                    valorTag(m, "cOrgao") + "</cOrgao>";
    const int lote = c.cStat != 0 ? c.cStat : 128;
    r += "<cStat>" + std::to_string(lote) + "</cStat><xMotivo>" + motivoEvento(lote) + "</xMotivo>";
    if (lote == 128)
        for (int n = 1;; ++n) {
            const std::string ev = elementoTag(m, "evento", n);
            if (ev.empty())
                break;
            int cStat = 0;
            std::string nProt;
            r += processarEvento(c, ev, dh, cStat, nProt);
        }
    return r + "</retEnvEvento>";
}

std::string responderInutilizacao(ChamadaSefaz& c) {
    const std::string& m = c.mensagem;
    EstadoSefaz& e = c.estado;
    const std::string cnpj = valorTag(m, "CNPJ"), modelo = valorTag(m, "mod");
    const int serie = std::atoi(valorTag(m, "serie").c_str());
    const int ini = std::atoi(valorTag(m, "nNFIni").c_str()), fim = std::atoi(valorTag(m, "nNFFin").c_str());
    int cStat = c.cStat != 0 ? c.cStat : c.passo.acao == AcaoSefaz::Rejeitar ? c.passo.cStat : 102;
    if (cStat == 102 && c.assinado && !c.assinaturaValida)
        cStat = 297;
    if (cStat == 102)
        for (const auto& i : e.inutilizacoes)
            if (i.cnpj == cnpj && i.modelo == modelo && i.serie == serie && !(fim < i.inicio || ini > i.fim))
                cStat = i.inicio == ini && i.fim == fim ? 563 : 256;
    if (cStat == 102)
        for (const auto& [chave, d] : e.documentos)
            if (d.numero.substr(0, 14) == cnpj && chave.substr(20, 2) == modelo &&
                std::atoi(chave.substr(22, 3).c_str()) == serie) {
                const int n = std::atoi(chave.substr(25, 9).c_str());
                if (n >= ini && n <= fim)
                    cStat = 241;
            }
    const std::string nProt = cStat == 102 ? e.novoProtocolo() : std::string();
    if (cStat == 102)
        e.inutilizacoes.push_back({cnpj, modelo, serie, ini, fim, nProt});
    std::string r = "<retInutNFe versao=\"4.00\" xmlns=\"" + std::string(NFeNs) + "\"><infInut" +
                    (nProt.empty() ? std::string() : " Id=\"ID" + nProt + "\"") + "><tpAmb>2</tpAmb><verAplic>" +
                    VerAplic + "</verAplic><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" +
                    motivoEvento(cStat) + "</xMotivo><cUF>" + valorTag(m, "cUF") + "</cUF><ano>" +
                    valorTag(m, "ano") + "</ano><CNPJ>" + cnpj + "</CNPJ><mod>" + modelo + "</mod><serie>" +
                    valorTag(m, "serie") + "</serie><nNFIni>" + valorTag(m, "nNFIni") + "</nNFIni><nNFFin>" +
                    valorTag(m, "nNFFin") + "</nNFFin><dhRecbto>" + agoraSefaz() + "</dhRecbto>";
    if (!nProt.empty())
        r += "<nProt>" + nProt + "</nProt>";
    return r + "</infInut></retInutNFe>";
}

std::string responderCadastro(ChamadaSefaz& c) {
    const std::string& m = c.mensagem;
    const std::string cnpj = valorTag(m, "CNPJ"), uf = valorTag(m, "UF");
    // The test company, and the taxpayer whose certificate calls: registered.
    const auto doisPontos = c.clienteCN.rfind(':');
    const bool conhecido = cnpj == "12345678000195" ||
                           (!cnpj.empty() && doisPontos != std::string::npos && c.clienteCN.substr(doisPontos + 1) == cnpj);
    const int cStat = c.cStat != 0                            ? c.cStat
                      : c.passo.acao == AcaoSefaz::Rejeitar ? c.passo.cStat
                      : conhecido                           ? 111
                                                            : 259;
    std::string r = "<retConsCad versao=\"2.00\" xmlns=\"" + std::string(NFeNs) + "\"><infCons><verAplic>" +
                    VerAplic + "</verAplic><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" +
                    motivoEvento(cStat) + "</xMotivo><UF>" + uf + "</UF>";
    if (!cnpj.empty())
        r += "<CNPJ>" + cnpj + "</CNPJ>";
    else if (!valorTag(m, "IE").empty())
        r += "<IE>" + valorTag(m, "IE") + "</IE>";
    r += "<dhCons>" + agoraSefaz() + "</dhCons><cUF>35</cUF>";
    if (cStat == 111 || cStat == 112)
        for (const char* ie : {"111111111111", "222222222222"})
            r += "<infCad><IE>" + std::string(ie) + "</IE><CNPJ>" + cnpj + "</CNPJ><UF>" + uf +
                 "</UF><cSit>1</cSit><indCredNFe>1</indCredNFe><indCredCTe>4</indCredCTe>"
                 "<xNome>EMPRESA TESTE LTDA</xNome><xRegApur>NORMAL - REGIME PERIÓDICO DE APURAÇÃO</xRegApur>"
                 "<CNAE>4751201</CNAE><dIniAtiv>2010-01-15</dIniAtiv><dUltSit>2010-01-15</dUltSit><ender>"
                 "<xLgr>RUA DAS FLORES</xLgr><nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
                 "<xMun>SAO PAULO</xMun><CEP>1001000</CEP></ender></infCad>";
    return r + "</infCons></retConsCad>";
}

} // namespace qv::test
