#include "nfe/transmission/webservices/DFeWebServiceOwner.h"

#include "nfe/model/ConversaoNFe.h"
#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/services/ServicosNFeTexto.h"
#include "nfe/transmission/transport/DFeHttpCurl.h"
#include "platform/AtomicFile.h"
#include "platform/Text.h"

#include <filesystem>
#include <typeinfo>

namespace qv {

namespace fs = std::filesystem;

double VersaoDFNumero(conf::TfisVersaoDF v) {
    switch (v) {
    case conf::TfisVersaoDF::ve200:
        return 2.00;
    case conf::TfisVersaoDF::ve300:
        return 3.00;
    case conf::TfisVersaoDF::ve310:
        return 3.10;
    default:
        return 4.00;
    }
}

TDFeWebServiceOwner::TDFeWebServiceOwner()
    : ssl_(std::make_unique<TDFeSSL>()), configuracoes_(std::make_unique<TConfiguracoesNFe>(ssl_.get())),
      schemas_(configuracoes_->Arquivos()) {
    configuracoes_->WebServices().ResourceName = "QvNFeServicos";
    configuracoes_->WebServices().TextoRecurso = TextoServicosNFe();
}

TDFeWebServiceOwner::~TDFeWebServiceOwner() = default;

std::string TDFeWebServiceOwner::GetNomeModeloDFe() const {
    return configuracoes_->Geral().ModeloDF() == conf::TfisModeloDF::moNFCe ? "NFCe" : "NFe";
}

bool TDFeWebServiceOwner::FazerLog(const std::string& Msg) {
    bool tratado = false;
    if (!Msg.empty() && OnGerarLog)
        OnGerarLog(Msg, tratado);
    return tratado;
}

void TDFeWebServiceOwner::GerarException(const std::string& Msg, const std::exception* E) {
    std::string texto = Msg;
    if (E)
        texto += "\r\n" + std::string(E->what());
    if (FazerLog("ERRO: " + texto))
        return;
    if (dynamic_cast<const EQvDFeEntregaIncerta*>(E))
        throw EQvDFeEntregaIncerta(texto);
    throw EQvDFeException(texto);
}

void TDFeWebServiceOwner::CarregarParamsServicos(bool apenasSeNaoCarregado) {
    if (apenasSeNaoCarregado && servicos_.Carregado())
        return;
    auto& ws = configuracoes_->WebServices();
    if (ws.Params.empty())
        ws.LerParams();
    servicos_.ResourceName = ws.ResourceName;
    servicos_.Carregar(ws.Params);
}

double TDFeWebServiceOwner::versaoSchema(nfe::TLayOut layout, double pedida) {
    double versao = pedida;
    return schemas_.GerarNomeArqSchema(layout, versao).empty() ? 0 : versao;
}

void TDFeWebServiceOwner::LerServicoDeParams(nfe::TLayOut LayOutServico, double& Versao, std::string& URL,
                                             std::string& Servico, std::string& SoapAction) {
    using E = conf::TfisTipoEmissao;
    auto& cfg = *configuracoes_;
    std::string uf = cfg.WebServices().UF();
    if (cfg.Geral().FormaEmissao() == E::teSVCAN)
        uf = "SVC-AN";
    else if (cfg.Geral().FormaEmissao() == E::teSVCRS)
        uf = "SVC-RS";
    Versao = VersaoDFNumero(cfg.Geral().VersaoDF);
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    CarregarParamsServicos();
    servicos_.LerServicoDeParams(GetNomeModeloDFe(), uf,
                                 cfg.WebServices().Ambiente == conf::TfisTipoAmbiente::taHomologacao,
                                 nfe::LayOutToStr(LayOutServico), Versao, URL, Servico, SoapAction,
                                 [this, LayOutServico](double v) { return versaoSchema(LayOutServico, v); });
}

void TDFeWebServiceOwner::LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                             conf::TfisTipoAmbiente Ambiente, nfe::TLayOut LayOutServico,
                                             double& Versao, std::string& URL, std::string& Servico,
                                             std::string& SoapAction) {
    URL.clear();
    Servico.clear();
    SoapAction.clear();
    CarregarParamsServicos();
    servicos_.LerServicoDeParams(ModeloDFe, UF, Ambiente == conf::TfisTipoAmbiente::taHomologacao,
                                 nfe::LayOutToStr(LayOutServico), Versao, URL, Servico, SoapAction,
                                 [this, LayOutServico](double v) { return versaoSchema(LayOutServico, v); });
}

std::string TDFeWebServiceOwner::Autorizador(const std::string& UF) const {
    using E = conf::TfisTipoEmissao;
    const auto forma = configuracoes_->Geral().FormaEmissao();
    return forma == E::teSVCAN ? "SVC-AN" : forma == E::teSVCRS ? "SVC-RS" : UF;
}

std::string TDFeWebServiceOwner::LerVersaoDeParams(nfe::TLayOut LayOutServico) {
    auto& cfg = *configuracoes_;
    double versao = VersaoDFNumero(cfg.Geral().VersaoDF);
    std::string url, servico, acao;
    CarregarParamsServicos();
    servicos_.LerServicoDeParams(GetNomeModeloDFe(), cfg.WebServices().UF(),
                                 cfg.WebServices().Ambiente == conf::TfisTipoAmbiente::taHomologacao,
                                 nfe::LayOutToStr(LayOutServico), versao, url, servico, acao,
                                 [this, LayOutServico](double v) { return versaoSchema(LayOutServico, v); });
    return VersaoParaTexto(versao);
}

bool TDFeWebServiceOwner::Gravar(const std::string& NomeArquivo, const std::string& ConteudoXML,
                                 const std::string& aPath, bool ConteudoEhUTF8) {
    try {
        const fs::path nome(NomeArquivo);
        if (nome.filename().empty())
            throw EQvDFeException("Nome de arquivo não informado");
        fs::path pasta = nome.parent_path();
        if (pasta.empty())
            pasta = aPath.empty() ? fs::path(configuracoes_->Arquivos().PathSalvar()) : fs::path(aPath);
        const fs::path arquivo = pasta / nome.filename();
        std::string conteudo = text::replaceAll(ConteudoXML, "<-><->", "");
        if (conteudo.empty())
            return true;
        const std::string inicio = text::lower(conteudo.substr(0, 50));
        const auto enc = inicio.find("encoding");
        if (enc == std::string::npos || inicio.find("utf-8", enc) == std::string::npos) {
            // Text not marked as UTF-8 is taken as Latin-1, unless it already
            // is valid UTF-8: converting that again would garble every accent.
            if (!ConteudoEhUTF8 && !text::isValidUtf8(conteudo))
                conteudo = text::latin1ToUtf8(conteudo);
            conteudo.insert(0, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        }
        if (!pasta.empty())
            fs::create_directories(pasta);
        writeFileAtomically(arquivo, conteudo);
        return true;
    } catch (const std::exception& e) {
        GerarException("Erro ao salvar.", &e);
        return false;
    }
}

void TDFeWebServiceOwner::GarantirTransporte() {
    if (ssl_->SSLHttpLib() == httpNone)
        return;
    if (auto* curl = dynamic_cast<TDFeHttpCurl*>(&ssl_->SSLHttpClass())) {
        if (!ArquivoCA.empty())
            curl->ArquivoCA = ArquivoCA;
    } else if (typeid(ssl_->SSLHttpClass()) == typeid(TDFeSSLHttpClass)) {
        instalarTransporteCurl(*ssl_, ArquivoCA);
    }
}

void TDFeWebServiceOwner::SetStatus(nfe::TStatusQvNFe s) {
    if (s == status_)
        return;
    status_ = s;
    if (OnStatusChange)
        OnStatusChange(s);
}

} // namespace qv
