#include "nfe/transmission/config/WebServicesConf.h"

#include "nfe/model/validation/Estados.h"
#include "nfe/transmission/config/Configuracoes.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "platform/Text.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace qv {

void TWebServicesConf::setUF(const std::string& v)
{
    if (const int codigo = nfe::codigoEstado(v)) {
        uf_ = v;
        ufCodigo_ = codigo;
    }
}

void TWebServicesConf::setProxyHost(const std::string& v)
{
    if (v == proxyHost_)
        return;
    proxyHost_ = v;
    if (TDFeSSL* ssl = cfg_.ssl())
        ssl->setProxyHost(v);
}

void TWebServicesConf::setProxyPort(const std::string& v)
{
    if (v == proxyPort_)
        return;
    proxyPort_ = v;
    if (TDFeSSL* ssl = cfg_.ssl())
        ssl->setProxyPort(v);
}

void TWebServicesConf::setProxyUser(const std::string& v)
{
    if (v == proxyUser_)
        return;
    proxyUser_ = v;
    if (TDFeSSL* ssl = cfg_.ssl())
        ssl->setProxyUser(v);
}

void TWebServicesConf::setProxyPass(const std::string& v)
{
    if (v == proxyPass_)
        return;
    proxyPass_ = v;
    if (TDFeSSL* ssl = cfg_.ssl())
        ssl->setProxyPass(v);
}

void TWebServicesConf::setTimeOut(int v)
{
    if (v == timeOut_)
        return;
    timeOut_ = v;
    if (TDFeSSL* ssl = cfg_.ssl())
        ssl->setTimeOut(v);
}

void TWebServicesConf::setTimeOutPorThread(bool v)
{
    if (v == timeOutPorThread_)
        return;
    timeOutPorThread_ = v;
    if (TDFeSSL* ssl = cfg_.ssl())
        ssl->setTimeOutPorThread(v);
}

void TWebServicesConf::setSSLType(TSSLType v)
{
    if (v == sslType_)
        return;
    sslType_ = v;
    if (TDFeSSL* ssl = cfg_.ssl())
        ssl->setSSLType(v);
}

void TWebServicesConf::LerParams()
{
    const std::string arquivo = text::trim(cfg_.Arquivos().IniServicos());
    std::error_code ec;
    if (!arquivo.empty() && std::filesystem::is_regular_file(arquivo, ec)) {
        std::ifstream in(arquivo, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        if (!ss.str().empty()) {
            Params = text::split(text::replaceAll(ss.str(), "\r\n", "\n"), "\n");
            return;
        }
    }
    Params = text::split(text::replaceAll(TextoRecurso, "\r\n", "\n"), "\n");
}

void TWebServicesConf::Assign(const TWebServicesConf& src)
{
    ResourceName = src.ResourceName;
    TextoRecurso = src.TextoRecurso;
    Visualizar = src.Visualizar;
    setUF(src.UF());
    Ambiente = src.Ambiente;
    setProxyHost(src.ProxyHost());
    setProxyPort(src.ProxyPort());
    setProxyUser(src.ProxyUser());
    setProxyPass(src.ProxyPass());
    aguardarConsultaRet_ = src.aguardarConsultaRet_;
    setTentativas(src.Tentativas());
    setIntervaloTentativas(src.IntervaloTentativas());
    AjustaAguardaConsultaRet = src.AjustaAguardaConsultaRet;
    Salvar = src.Salvar;
    QuebradeLinha = src.QuebradeLinha;
    setSSLType(src.SSLType());
    setTimeOut(src.TimeOut());
    setTimeOutPorThread(src.TimeOutPorThread());
    Params = src.Params;
    TimeZoneConf = src.TimeZoneConf;
}

} // namespace qv
