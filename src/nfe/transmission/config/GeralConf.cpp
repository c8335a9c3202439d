#include "nfe/transmission/config/GeralConf.h"

#include "nfe/transmission/config/Configuracoes.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "platform/Text.h"

#include <array>
#include <cstdio>

namespace qv {

namespace {

constexpr const char* FormatoAlertaPadrao = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";

struct Trio {
    TSSLLib lib;
    TSSLCryptLib crypt;
    TSSLHttpLib http;
    TSSLXmlSignLib sign;
};

constexpr std::array<Trio, 5> Trios{{
    {libNone, cryNone, httpNone, xsNone},
    {libOpenSSL, cryOpenSSL, httpOpenSSL, xsLibXml2},
    {libCapicom, cryCapicom, httpWinINet, xsMsXmlCapicom},
    {libCapicomDelphiSoap, cryCapicom, httpIndy, xsMsXmlCapicom},
    {libWinCrypt, cryWinCrypt, httpWinHttp, xsLibXml2},
}};

} // namespace

void TGeralConf::setSSLLib(TSSLLib v)
{
    for (const auto& t : Trios) {
        if (t.lib != v)
            continue;
        suspenso_ = true;
        try {
            setSSLCryptLib(t.crypt);
            setSSLHttpLib(t.http);
            setSSLXmlSignLib(t.sign);
        } catch (...) {
            suspenso_ = false;
            recalcularSSLLib();
            throw;
        }
        suspenso_ = false;
    }
    sslLib_ = v;
}

void TGeralConf::setSSLCryptLib(TSSLCryptLib v)
{
    if (TDFeSSL* ssl = cfg_.ssl())
        ssl->setSSLCryptLib(v);
    sslCryptLib_ = v;
    recalcularSSLLib();
}

void TGeralConf::setSSLHttpLib(TSSLHttpLib v)
{
    if (TDFeSSL* ssl = cfg_.ssl())
        ssl->setSSLHttpLib(v);
    sslHttpLib_ = v;
    recalcularSSLLib();
}

void TGeralConf::setSSLXmlSignLib(TSSLXmlSignLib v)
{
    if (TDFeSSL* ssl = cfg_.ssl())
        ssl->setSSLXmlSignLib(v);
    sslXmlSignLib_ = v;
    recalcularSSLLib();
}

void TGeralConf::recalcularSSLLib()
{
    if (suspenso_)
        return;
    sslLib_ = libCustom;
    for (const auto& t : Trios)
        if (t.crypt == sslCryptLib_ && t.http == sslHttpLib_ && t.sign == sslXmlSignLib_) {
            sslLib_ = t.lib;
            return;
        }
}

std::string TGeralConf::FormatoAlerta() const
{
    for (const char* campo : {"%TAGNIVEL%", "%TAG%", "%ID%", "%MSG%", "%DESCRICAO%"})
        if (formatoAlerta_.find(campo) != std::string::npos)
            return formatoAlerta_;
    return FormatoAlertaPadrao;
}

void TGeralConf::Assign(const TGeralConf& src)
{
    setSSLLib(src.SSLLib());
    setSSLCryptLib(src.SSLCryptLib());
    setSSLHttpLib(src.SSLHttpLib());
    setSSLXmlSignLib(src.SSLXmlSignLib());
    formaEmissao_ = src.formaEmissao_;
    Salvar = src.Salvar;
    ExibirErroSchema = src.ExibirErroSchema;
    formatoAlerta_ = src.FormatoAlerta();
    RetirarAcentos = src.RetirarAcentos;
    RetirarEspacos = src.RetirarEspacos;
    ValidarDigest = src.ValidarDigest;
}

void TGeralConfNFe::setIdCSC(const std::string& v)
{
    if (v == idCSC_)
        return;
    long n = 0;
    const std::string t = text::trim(v);
    if (!t.empty() && text::digitsOnly(t) == t && t.size() < 10)
        n = std::stol(t);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06ld", n);
    idCSC_ = buf;
}

void TGeralConfNFe::setCSC(const std::string& v)
{
    if (v != csc_)
        csc_ = text::trim(v);
}

void TGeralConfNFe::Assign(const TGeralConfNFe& src)
{
    TGeralConf::Assign(src);
    modeloDF_ = src.modeloDF_;
    VersaoDF = src.VersaoDF;
    AtualizarXMLCancelado = src.AtualizarXMLCancelado;
    setIdCSC(src.IdCSC());
    setCSC(src.CSC());
    VersaoQRCode = src.VersaoQRCode;
    CamposFatObrigatorios = src.CamposFatObrigatorios;
    ForcarGerarTagRejeicao938 = src.ForcarGerarTagRejeicao938;
    ForcarGerarTagRejeicao906 = src.ForcarGerarTagRejeicao906;
}

} // namespace qv
