#pragma once

#include "nfe/model/Enumerados.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <cstddef>
#include <string>
#include <vector>

namespace qv {

// The distribution request distDFeInt: one query by last NSU, one NSU or key.
class TDistDFeInt {
public:
    TDistDFeInt(std::string AVersao, std::string ANameSpace, std::string ATagGrupoMsg, std::string ATagconsChDFe,
                std::string AtagchDFe, bool AGerarcUFAutor);

    nfe::TfisTipoAmbiente tpAmb = nfe::TfisTipoAmbiente::taHomologacao;
    int cUFAutor = 0;
    std::string CNPJCPF, ultNSU, NSU, Chave;

    // The written request; Alertas lists what failed the layout's checks.
    std::string XML;
    std::vector<std::string> Alertas;

    bool GerarXML();
    static std::string ObterNomeArquivo();

private:
    std::string versao_, ns_, grupoMsg_, grupoChave_, tagChave_;
    bool gerarcUFAutor_;
};

struct TresDFe {
    std::string chDFe, CNPJCPF, xNome, IE;
    DateTime dhEmi;
    nfe::TfisTipoNFe tpNF = nfe::TfisTipoNFe::tnEntrada;
    Currency vNF;
    std::string digVal;
    DateTime dhRecbto;
    std::string nProt;
    nfe::TSituacaoDFe cSitDFe = nfe::TSituacaoDFe::snAutorizado;
};

struct TresEvento {
    int cOrgao = 0;
    std::string CNPJCPF, chDFe;
    DateTime dhEvento;
    nfe::TfisTpEvento tpEvento = nfe::TfisTpEvento::teNaoMapeado;
    int nSeqEvento = 0;
    std::string xEvento;
    DateTime dhRecbto;
    std::string nProt;
};

struct TitensAverbadosCollectionItem {
    DateTime dhEmbarque, dhAverbacao;
    std::string nDue;
    int nItem = 0, nItemDue = 0, qItem = 0, motAlteracao = 0;
};

// The CT-e an event of the NF-e names (CT-e authorised or cancelled for it).
struct TDetEventoCTe {
    std::string chCTe;
    nfe::TpcteModal modal{};
    DateTime dhEmi;
    std::string nProt;
    DateTime dhRecbto;
};

struct TprocEvento_DetEvento {
    std::string versao, descEvento, nProt, xJust, xCorrecao, verAplic;
    int tpAutor = 0;
    TDetEventoCTe CTe;
    std::string emitCNPJ, emitIE, emitxNome;
    std::vector<TitensAverbadosCollectionItem> itensAverbados;
};

struct TprocEvento_RetInfEvento {
    std::string Id, verAplic, xMotivo, chDFe, xEvento, CNPJDest, nProt;
    nfe::TfisTipoAmbiente tpAmb = nfe::TfisTipoAmbiente::taHomologacao;
    int cOrgao = 0, cStat = 0, nSeqEvento = 0;
    nfe::TfisTpEvento tpEvento = nfe::TfisTpEvento::teNaoMapeado;
    DateTime dhRegEvento;
};

struct TprocEvento {
    std::string Id, CNPJ, chDFe, verEvento;
    int cOrgao = 0, nSeqEvento = 0;
    nfe::TfisTipoAmbiente tpAmb = nfe::TfisTipoAmbiente::taHomologacao;
    DateTime dhEvento;
    nfe::TfisTpEvento tpEvento = nfe::TfisTpEvento::teNaoMapeado;
    TprocEvento_DetEvento detEvento;
    TprocEvento_RetInfEvento RetinfEvento;
};

struct TdocZipCollectionItem {
    std::string NSU;
    nfe::TSchemaDFe schema = nfe::TSchemaDFe::schresNFe;
    std::string InfZip;
    // The unpacked element that was recognised, declaration in front.
    std::string XML;
    std::string NomeArq;
    TresDFe resDFe;
    TresEvento resEvento;
    TprocEvento procEvento;
};

// The distribution answer retDistDFeInt; every docZip is unpacked and read.
class TRetDistDFeInt {
public:
    // An NF-e is far below this; a docZip that unpacks past it is refused.
    static constexpr std::size_t LimitePadrao = 16u * 1024u * 1024u;

    explicit TRetDistDFeInt(std::string ATag = "NFe") : tag_(std::move(ATag)) {}

    std::string XmlRetorno; // the answer text to read
    std::size_t LimiteDescompactado = LimitePadrao;

    std::string XML, versao, verAplic, xMotivo, ultNSU, maxNSU;
    nfe::TfisTipoAmbiente tpAmb = nfe::TfisTipoAmbiente::taHomologacao;
    int cStat = 0;
    DateTime dhResp;
    std::vector<TdocZipCollectionItem> docZip;

    // False when the text holds no retDistDFeInt; a docZip that cannot be
    // unpacked raises std::runtime_error, the entries before it kept.
    bool LerXml();
    bool LerXMLFromFile(const std::string& CaminhoArquivo);

private:
    void lerDocumento(TdocZipCollectionItem& item, const std::string& xml) const;
    std::string tag_;
};

} // namespace qv
