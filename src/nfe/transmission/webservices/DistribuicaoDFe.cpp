#include "nfe/transmission/webservices/DistribuicaoDFe.h"

#include "nfe/model/ChaveAcesso.h"
#include "nfe/model/Conversao.h"
#include "nfe/model/ConversaoNFe.h"
#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/config/Configuracoes.h"
#include "nfe/transmission/webservices/DFeWebServiceOwner.h"
#include "platform/Clock.h"
#include "platform/Text.h"

#include <filesystem>

namespace qv {

namespace {

std::string doisDigitos(int n) {
    return text::padLeft(std::to_string(n), 2, '0');
}

// Names and folder parts come from the answer: only letters and digits stay,
// so no value can climb out of the download folder.
std::string alfanumerico(const std::string& s) {
    std::string r;
    for (unsigned char c : s)
        if (std::isalnum(c))
            r += static_cast<char>(c);
    return r;
}

} // namespace

TDistribuicaoDFe::TDistribuicaoDFe(TDFeWebServiceOwner& owner) : TNFeWebService(owner) {
    TDistribuicaoDFe::Clear();
}

void TDistribuicaoDFe::Clear() {
    TNFeWebService::Clear();
    FPStatus = nfe::TStatusQvNFe::stDistDFeInt;
    FPLayout = nfe::TLayOut::LayDistDFeInt;
    FPArqEnv = "con-dist-dfe";
    FPArqResp = "dist-dfe";
    FPBodyElement = "nfeDistDFeInteresse";
    FPHeaderElement.clear();
    nomeArq_.clear();
    listaArqs_.clear();
    retorno_ = std::make_unique<TRetDistDFeInt>("NFe");
}

void TDistribuicaoDFe::DefinirURL() {
    auto& cfg = FPConfiguracoes;
    std::string prefixo;
    const std::string chave = text::digitsOnly(chNFe);
    if (!chave.empty()) {
        const std::string m = nfe::ExtrairModeloChave(chave);
        bool ok = false;
        const auto modelo = nfe::StrToModeloDF(ok, m);
        if (!ok)
            throw EQvNFeException("Valor string inválido para TfisModeloDF: " + m);
        prefixo = nfe::ModeloDFToPrefixo(modelo);
    } else {
        prefixo = FPDFeOwner.GetNomeModeloDFe();
    }
    double v = VersaoDFNumero(cfg.Geral().VersaoDF);
    FPURL.clear();
    FPDFeOwner.LerServicoDeParams(prefixo, "AN", cfg.WebServices().Ambiente, FPLayout, v, FPURL, FPServico,
                                  FPSoapAction);
    FPVersaoServico = VersaoParaTexto(v);
}

void TDistribuicaoDFe::DefinirServicoEAction() {
    FPServico = ObterURLWsdl() + "NFeDistribuicaoDFe";
    FPSoapAction = FPServico + "/nfeDistDFeInteresse";
}

void TDistribuicaoDFe::DefinirDadosMsg() {
    TDistDFeInt d(FPVersaoServico, "xmlns=\"" + FPDFeOwner.GetNameSpaceURI() + "\"", "nfeDadosMsg", "consChNFe",
                  "chNFe", true);
    d.tpAmb = FPConfiguracoes.WebServices().Ambiente;
    d.cUFAutor = cUFAutor;
    d.CNPJCPF = CNPJCPF;
    d.ultNSU = text::trim(ultNSU);
    d.NSU = text::trim(NSU);
    d.Chave = text::trim(chNFe);
    d.GerarXML();
    FPDadosMsg = d.XML;
}

bool TDistribuicaoDFe::TratarResposta() {
    const std::string corpo = SepararResposta({"nfeDistDFeInteresseResult", "nfeResultMsg"});
    retorno_ = std::make_unique<TRetDistDFeInt>("NFe");
    listaArqs_.clear();
    nomeArq_.clear();
    retorno_->XmlRetorno = corpo;
    retorno_->LerXml();

    auto& arq = FPConfiguracoes.Arquivos();
    for (auto& item : retorno_->docZip) {
        nomeArq_.clear();
        if (item.XML.empty())
            continue;
        using S = nfe::TSchemaDFe;
        const bool evento = item.schema == S::schresEvento || item.schema == S::schprocEventoNFe;
        std::string nome;
        switch (item.schema) {
        case S::schresNFe:
            nome = alfanumerico(item.resDFe.chDFe) + "-resNFe.xml";
            break;
        case S::schresEvento:
            nome = text::digitsOnly(nfe::TpEventoToStr(item.resEvento.tpEvento)) +
                   alfanumerico(item.resEvento.chDFe) + doisDigitos(item.resEvento.nSeqEvento) +
                   "-resEventoNFe.xml";
            break;
        case S::schprocNFe:
            nome = alfanumerico(item.resDFe.chDFe) + "-nfe.xml";
            break;
        case S::schprocEventoNFe:
            nome = text::digitsOnly(item.procEvento.Id) + "-procEventoNFe.xml";
            break;
        default:
            break;
        }
        DateTime data = currentClock().now();
        if (arq.EmissaoPathNFe) {
            if (!item.resDFe.dhEmi.isZero())
                data = item.resDFe.dhEmi;
            else if (!item.resEvento.dhEvento.isZero())
                data = item.resEvento.dhEvento;
            else if (!item.procEvento.dhEvento.isZero())
                data = item.procEvento.dhEvento;
        }
        std::string pasta;
        const auto& r = item.resDFe;
        if (item.schema == S::schresNFe || item.schema == S::schprocNFe)
            pasta = arq.GetPathDownload(r.xNome, alfanumerico(r.CNPJCPF), alfanumerico(r.IE), data);
        else if (evento) {
            const auto tipo = item.schema == S::schresEvento ? item.resEvento.tpEvento : item.procEvento.tpEvento;
            const std::string cnpj =
                item.schema == S::schresEvento ? item.resEvento.CNPJCPF : item.procEvento.CNPJ;
            pasta = arq.GetPathDownloadEvento(nfe::TpEventoToNome(tipo), r.xNome, alfanumerico(cnpj),
                                              alfanumerico(r.IE), data);
        }
        item.NomeArq = (std::filesystem::path(pasta) / nome).string();
        nomeArq_ = item.NomeArq;
        if (nome.empty() || pasta.empty())
            continue;
        listaArqs_.push_back(item.NomeArq);
        if (arq.Salvar && (!evento || arq.SalvarEvento))
            FPDFeOwner.Gravar(nome, item.XML, pasta);
    }
    FPMsg = retorno_->xMotivo;
    return retorno_->cStat == 137 || retorno_->cStat == 138;
}

std::string TDistribuicaoDFe::MontarMsgLog() {
    const auto& r = *retorno_;
    std::string s;
    s += "Versão Layout: " + r.versao + " " + CRLF;
    s += "Ambiente: " + std::string(r.tpAmb == nfe::TfisTipoAmbiente::taProducao ? "1" : "2") + " " + CRLF;
    s += "Versão Aplicativo: " + r.verAplic + " " + CRLF;
    s += "Status Código: " + std::to_string(r.cStat) + " " + CRLF;
    s += "Status Descrição: " + r.xMotivo + " " + CRLF;
    s += "Resposta: " + (r.dhResp.isZero() ? std::string() : r.dhResp.format("dd/mm/yyyy hh:nn:ss")) + " " + CRLF;
    s += "Último NSU: " + r.ultNSU + " " + CRLF;
    s += "Máximo NSU: " + r.maxNSU + " " + CRLF;
    return s;
}

std::string TDistribuicaoDFe::MontarMsgErro(const std::exception&) {
    return std::string("WebService Distribuição de DFe:") + CRLF + "- Inativo ou Inoperante tente novamente.";
}

} // namespace qv
