#pragma once

#include "nfe/model/Enumerados.h"
#include "nfe/model/Gerador.h"
#include "nfe/model/NFe.h"
#include "nfe/model/writer/CampoNFe.h"
#include "nfe/model/writer/TimeZoneConf.h"

#include <cstddef>
#include <string>
#include <string_view>

// Writes one TNFe as the XML of the NF-e/NFC-e layout (4.00, with the
// branches of 2.00, 3.00 and 3.10 chosen by the document's version). Bad data
// never stops the writing: every breach is an alert of the generator and
// GerarXml reports success only when there is none.
namespace qv::nfe {

namespace campos {
struct CamposContribuicao;
}

class TNFeW {
public:
    class TGeradorOpcoes {
    public:
        bool GerarTagIPIparaNaoTributado() const { return true; }
        bool GerarTXTSimultaneamente = false;
        bool NormatizarMunicipios = false;
        TfisTagAssinatura GerarTagAssinatura = TfisTagAssinatura::taSomenteSeAssinada;
        std::string PathArquivoMunicipios;
        bool ValidarInscricoes() const { return false; }
        bool ValidarListaServicos() const { return false; }
        bool CamposFatObrigatorios = true;
        TForcarGeracaoTag ForcarGerarTagRejeicao938 = TForcarGeracaoTag::fgtNunca;
        TForcarGeracaoTag ForcarGerarTagRejeicao906 = TForcarGeracaoTag::fgtNunca;
    };

    TGerador Gerador;
    TNFe& NFe;
    TGeradorOpcoes Opcoes;
    // Where the offsets of dhEmi, dhSaiEnt, dhCont and dhRecbto come from.
    TTimeZoneConf TimeZoneConf;
    int IdCSRT = 0;
    std::string CSRT;
    // The current year used by the RE and drawback checks; 0 takes the clock's.
    int AnoAtual = 0;

    explicit TNFeW(TNFe& documento);
    TNFeW(const TNFeW&) = delete;
    TNFeW& operator=(const TNFeW&) = delete;

    bool GerarXml();
    // The infNFeSupl element alone (empty without a QR code), as GerarXml
    // writes it into a document that is not indented; its alerts join those
    // of the last GerarXml. A signed text takes the supplement this way
    // without the whole document being written again.
    std::string GerarXmlInfNFeSupl();
    // How many times GerarXml has written the document.
    std::size_t Geracoes() const { return geracoes_; }
    // The digits of infNFe.ID followed by "-nfe.xml".
    std::string ObterNomeArquivo() const;
    const std::string& ChaveNFe() const { return chaveNFe_; }
    const std::string& Versao() const { return versao_; }

private:
    // Generator calls: every field goes through one of these.
    void grupo(std::string_view tag, std::string_view id = {}, bool identar = true);
    void campo(const Campo& c, std::string_view valor, bool parse = true);
    void campo(const Campo& c, const std::string& valor, bool parse = true) {
        campo(c, std::string_view(valor), parse);
    }
    void campo(const Campo& c, const char* valor, bool parse = true) {
        campo(c, std::string_view(valor), parse);
    }
    void campo(const Campo& c, int valor);
    void campo(const Campo& c, Currency valor);
    void campo(const Campo& c, double valor);
    void campo(const Campo& c, DateTime valor);
    void alerta(std::string_view id, std::string_view tag, std::string_view descricao, std::string_view msg);
    void alertaOcorrencias(std::string_view id, std::string_view tag, std::string_view descricao, int maximo);
    void invalido(const Campo& c) { alerta(c.id, c.tag, c.descricao, "Conteúdo inválido"); }
    void cnpjCpf(std::string_view id1, std::string_view id2, std::string_view valor, bool obrigatorio = true,
                 bool preencheZeros = true);
    Campo ajustar(const Campo& c) const;
    double versao() const { return versaoNumero_; }
    int anoAtual() const;
    std::string dataHora(DateTime quando) const; // with the offset of the issuer's state from 3.00

    void GerarInfNFe();
    // Header (identification, parties, places, downloaders).
    void GerarGrupoIde();
    void GerarGrupoNFref();
    void GerarGrupoRefNFe(int i);
    void GerarGrupoRefNF(int i);
    void GerarGrupoRefNFP(int i);
    void GerarGrupoRefCTe(int i);
    void GerarGrupoRefECF(int i);
    void GerarGrupoEmit();
    void GerarGrupoEnderEmit();
    void GerarGrupoAvulsa();
    void GerarGrupoDest();
    void GerarGrupoEnderDest();
    void GerarGrupoRetirada();
    void GerarGrupoEntrega();
    void GerarGrupoLocal(const TLocal& local, char letra, bool ajustar);
    void GerarGrupoAutXML();
    void AjustarMunicipioUF(std::string& uf, std::string& xMun, int& cMun, int cMunOrig,
                            std::string_view xMunOrig, std::string_view ufOrig, int cPais) const;
    // Items and products.
    void GerarGrupoDet();
    void GerarGrupoProd(int i);
    void GerarGrupoNVE(int i);
    void GerarGrupoDI(int i);
    void GerarGrupoAdi(int i, int j);
    void GerarGrupoDetExport(int i);
    void GerarGrupoRastro(int i);
    void GerarGrupoVeicProd(int i);
    void GerarGrupoMed(int i);
    void GerarGrupoArma(int i);
    void GerarGrupoComb(int i);
    void GerarGrupoCIDE(int i);
    void GerarGrupoEncerrante(int i);
    void GerarGrupoOrigComb(int i);
    void GerarGrupoICMSComb(int i);
    void GerarGrupoICMSInter(int i);
    void GerarGrupoICMSCons(int i);
    // Item taxes.
    void GerarGrupoImposto(int i);
    void GerarGrupoICMS(int i);
    std::string SufixoGrupoICMS(TfisCSTIcms cst) const;
    bool GerarTag938() const;
    bool GerarTag906() const;
    void GerarGrupoIPI(int i);
    void GerarGrupoII(int i);
    void GerarGrupoISSQN(int i);
    void GerarGrupoPIS(int i);
    void GerarGrupoPISST(int i);
    void GerarGrupoCOFINS(int i);
    void GerarGrupoCOFINSST(int i);
    void GerarGrupoICMSUFDest(int i);
    // PIS and COFINS (and their ST groups) share one writer over their tables.
    struct ValoresContribuicao {
        std::string CST;
        Currency vBC, aliquota, valor, qBCProd, vAliqProd;
    };
    struct ValoresContribuicaoST {
        Currency vBC, aliquota, qBCProd, vAliqProd, valor;
        std::string indSoma;
    };
    void GerarGrupoContribuicao(const campos::CamposContribuicao& c, const ValoresContribuicao& v);
    void GerarGrupoContribuicaoST(const campos::CamposContribuicao& c, const ValoresContribuicaoST& v);
    void GerarGrupoImpostoDevol(int i);
    void GerarGrupoObsItem(int i);
    // Totals, transport, billing, payment.
    void GerarGrupoTotal();
    void GerarGrupoICMSTot();
    void GerarGrupoISSQNtot();
    void GerarGrupoRetTrib();
    void GerarGrupoTransp();
    void GerarGrupoTransporta();
    void GerarGrupoRetTransp();
    void GerarGrupoVeicTransp();
    void GerarGrupoReboque();
    void GerarGrupoVol();
    void GerarGrupoLacres(int i);
    void GerarGrupoCobr();
    void GerarGrupoFat();
    void GerarGrupoDup();
    void GerarGrupoPag();
    // Closing groups.
    void GerarGrupoInfIntermed();
    void GerarGrupoInfAdic();
    void GerarGrupoObsCont();
    void GerarGrupoObsFisco();
    void GerarGrupoProcRef();
    void GerarGrupoExporta();
    void GerarGrupoCompra();
    void GerarGrupoCana();
    void GerarGrupoForDia();
    void GerarGrupoDeduc();
    void GerarGrupoInfRespTec();
    // Envelope pieces.
    void GerarInfNFeSupl();
    void GerarSignature();
    std::string TextoProtocolo() const;

    bool usarDe4_ = false;
    TfisTipoCampo formatoValor4ou2_ = TfisTipoCampo::tcDe2;
    TfisTipoCampo formatoValor10ou4_ = TfisTipoCampo::tcDe10;
    double versaoNumero_ = 2.0;
    std::string versao_;
    std::string chaveNFe_;
    std::size_t tamanhoAnterior_ = 0; // bytes of the last document written
    std::size_t geracoes_ = 0;
};

} // namespace qv::nfe
