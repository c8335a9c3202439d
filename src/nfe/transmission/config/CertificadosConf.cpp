#include "nfe/transmission/config/CertificadosConf.h"

#include "nfe/transmission/config/Configuracoes.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "platform/Text.h"

namespace qv {

void TCertificadosConf::setURLPFX(const std::string& v)
{
    if (v == urlPFX_)
        return;
    urlPFX_ = v;
    if (TDFeSSL* ssl = cfg_.ssl())
        ssl->setURLPFX(v);
}

void TCertificadosConf::setArquivoPFX(const std::string& v)
{
    if (v == arquivoPFX_)
        return;
    arquivoPFX_ = v;
    if (TDFeSSL* ssl = cfg_.ssl())
        ssl->setArquivoPFX(v);
}

void TCertificadosConf::setDadosPFX(const std::string& v)
{
    if (v == dadosPFX_)
        return;
    dadosPFX_ = v;
    if (TDFeSSL* ssl = cfg_.ssl())
        ssl->setDadosPFX(v);
}

void TCertificadosConf::setNumeroSerie(const std::string& v)
{
    const std::string normal = text::trim(text::upper(text::replaceAll(v, " ", "")));
    if (normal == numeroSerie_)
        return;
    numeroSerie_ = normal;
    if (TDFeSSL* ssl = cfg_.ssl())
        ssl->setNumeroSerie(normal);
}

void TCertificadosConf::setSenha(const std::string& v)
{
    if (!senha_.set(v))
        return;
    if (TDFeSSL* ssl = cfg_.ssl())
        ssl->setSenha(v);
}

void TCertificadosConf::Assign(const TCertificadosConf& src)
{
    setDadosPFX(src.DadosPFX());
    setSenha(src.Senha());
    setNumeroSerie(src.NumeroSerie());
    setArquivoPFX(src.ArquivoPFX());
    setURLPFX(src.URLPFX());
}

} // namespace qv
