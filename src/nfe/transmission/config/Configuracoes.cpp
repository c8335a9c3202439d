#include "nfe/transmission/config/Configuracoes.h"

#include "nfe/transmission/DFeException.h"
#include "platform/Text.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qv {

TConfiguracoes::TConfiguracoes(TDFeSSL* ssl)
    : ssl_(ssl),
      geral_(std::make_unique<TGeralConf>(*this)),
      webServices_(std::make_unique<TWebServicesConf>(*this)),
      certificados_(std::make_unique<TCertificadosConf>(*this)),
      arquivos_(std::make_unique<TArquivosConf>(*this))
{
}

TConfiguracoes::~TConfiguracoes() = default;

void TConfiguracoes::Assign(const TConfiguracoes& src)
{
    geral_->Assign(*src.geral_);
    webServices_->Assign(*src.webServices_);
    certificados_->Assign(*src.certificados_);
    arquivos_->Assign(*src.arquivos_);
    respTec_.Assign(src.respTec_);
}

void TConfiguracoes::LerParams(const std::string& NomeArqParams)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(NomeArqParams, ec))
        throw EQvDFeException("Arquivo de Parâmetro não encontrado: " + NomeArqParams);
    std::ifstream in(NomeArqParams, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    webServices_->Params = text::split(text::replaceAll(ss.str(), "\r\n", "\n"), "\n");
}

TConfiguracoesNFe::TConfiguracoesNFe(TDFeSSL* ssl) : TConfiguracoes(ssl)
{
    geral_ = std::make_unique<TGeralConfNFe>(*this);
    arquivos_ = std::make_unique<TArquivosConfNFe>(*this);
    SessaoIni = "NFe";
    webServices_->ResourceName = "QvNFeServicos";
}

void TConfiguracoesNFe::Assign(const TConfiguracoesNFe& src)
{
    Geral().Assign(src.Geral());
    webServices_->Assign(src.WebServices());
    certificados_->Assign(src.Certificados());
    Arquivos().Assign(src.Arquivos());
    respTec_.Assign(src.RespTec());
}

std::string TConfiguracoesNFe::nomeModelo() const
{
    return Geral().ModeloDF() == conf::TfisModeloDF::moNFCe ? "NFCe" : "NFe";
}

} // namespace qv
