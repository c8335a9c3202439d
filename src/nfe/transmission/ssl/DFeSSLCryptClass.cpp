#include "nfe/transmission/ssl/DFeSSLCryptClass.h"

#include "nfe/transmission/DFeException.h"
#include "nfe/transmission/ssl/DFeSSL.h"
#include "platform/Clock.h"
#include "platform/AtomicFile.h"

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qv {

namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Midnight of the file's last write, as a local date.
DateTime fileDay(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    const std::time_t tt = st.st_mtime;
    std::tm tm{};
    localtime_r(&tt, &tm);
    return DateTime::fromDate(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday).value_or(DateTime());
}

std::string format1(const char* pattern, const std::string& a)
{
    std::string out = pattern;
    const auto p = out.find("%s");
    if (p != std::string::npos)
        out.replace(p, 2, a);
    return out;
}

} // namespace

TDFeSSLCryptClass::TDFeSSLCryptClass(TDFeSSL& ssl) : ssl_(ssl) {}

TDFeSSLCryptClass::~TDFeSSLCryptClass() = default;

void TDFeSSLCryptClass::naoSuportado(const std::string& operacao) const
{
    throw EQvDFeException("\"" + operacao + "\" não suportado em: " + ClassName());
}

std::string TDFeSSLCryptClass::CertPFXData() { return ssl_.DadosPFX(); }

void TDFeSSLCryptClass::CarregarCertificadoDeArquivoPFX()
{
    const std::string path = ssl_.ArquivoPFX();
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        throw EQvDFeException("Arquivo: " + path + " não encontrado");
    ssl_.setDadosPFX(readFile(path));
    CarregarCertificadoDeDadosPFX();
}

void TDFeSSLCryptClass::CarregarCertificadoDeURLPFX()
{
    const std::string cache = ssl_.ArquivoPFX();
    const std::string url = ssl_.URLPFX();
    std::string cnpjAtual;
    std::error_code ec;
    if (!cache.empty() && fs::is_regular_file(cache, ec)) {
        CarregarCertificadoDeArquivoPFX();
        CarregarDadosCertificado();
        cnpjAtual = dados_.CNPJ();
        const DateTime hoje = currentClock().now().datePart();
        const auto dias = (dados_.DataVenc().milliseconds() - hoje.milliseconds()) / DateTime::MsPerDay;
        if (dias > 15 || !(fileDay(cache) < hoje))
            return;
    }

    std::string resposta;
    int status = 0;
    {
        const bool usaCert = ssl_.UseCertificateHTTP();
        ssl_.setUseCertificateHTTP(false);
        try {
            resposta = ssl_.HTTPGet(url);
            status = ssl_.HTTPResultCode();
        } catch (...) {
            ssl_.setUseCertificateHTTP(usaCert);
            throw;
        }
        ssl_.setUseCertificateHTTP(usaCert);
    }
    if (status < 200 || status > 202)
        throw EQvDFeException("Http erro " + std::to_string(status) + ", baixando Certificado de " + url);
    if (resposta.empty())
        throw EQvDFeException(format1("Certificado obtido de %s é inválido", url));

    // A refused download must not stay behind as the certificate source:
    // the next load goes to the address again.
    auto recusar = [&](const char* mensagem) {
        DescarregarCertificado();
        ssl_.setURLPFX(url);
        ssl_.setArquivoPFX(cache);
        return EQvDFeException(format1(mensagem, url));
    };
    ssl_.setDadosPFX(resposta);
    DescarregarCertificado();
    try {
        CarregarCertificadoDeDadosPFX();
    } catch (const std::exception&) {
        throw recusar("Certificado obtido de %s é inválido");
    }
    if (!cnpjAtual.empty() && dados_.CNPJ() != cnpjAtual)
        throw recusar("CNPJ do Certificado obtido de %s é diferente do CNPJ atual");
    if (!cache.empty()) {
        const fs::path p(cache);
        if (p.has_parent_path())
            fs::create_directories(p.parent_path(), ec);
        // The PFX holds the private key: owner-only.
        writeFileAtomically(p, resposta, true);
    }
}

void TDFeSSLCryptClass::CarregarCertificadoDeDadosPFX()
{
    throw EQvDFeException("\"CarregarCertificadoDeDadosPFX\" não implementado em: " + ClassName());
}

void TDFeSSLCryptClass::CarregarCertificadoDeNumeroSerie() { naoSuportado("CarregarCertificadoDeNumeroSerie"); }

void TDFeSSLCryptClass::CarregarDadosCertificado() {}

void TDFeSSLCryptClass::Clear()
{
    dados_.Clear();
    lista_.Clear();
}

std::string TDFeSSLCryptClass::Versao() { return {}; }

std::string TDFeSSLCryptClass::CalcHash(std::string_view, TSSLDgst, bool) { naoSuportado("CalcHash"); }

bool TDFeSSLCryptClass::ValidarHash(std::string_view, TSSLDgst, std::string_view, bool) { naoSuportado("ValidarHash"); }

void TDFeSSLCryptClass::DescarregarCertificado()
{
    Clear();
    certificadoLido_ = false;
}

std::string TDFeSSLCryptClass::SelecionarCertificado() { naoSuportado("SelecionarCertificado"); }

void TDFeSSLCryptClass::LerCertificadosStore() { naoSuportado("LerCertificadosStore"); }

bool TDFeSSLCryptClass::CarregarCertificadoPublico(const std::string&) { naoSuportado("CarregarCertificadoPublico"); }

void TDFeSSLCryptClass::CarregarCertificado()
{
    DescarregarCertificado();
    Clear();
    if (!ssl_.URLPFX().empty())
        CarregarCertificadoDeURLPFX();
    else if (!ssl_.DadosPFX().empty())
        CarregarCertificadoDeDadosPFX();
    else if (!ssl_.ArquivoPFX().empty())
        CarregarCertificadoDeArquivoPFX();
    else if (!ssl_.NumeroSerie().empty())
        CarregarCertificadoDeNumeroSerie();
    else
        throw EQvDFeException("DadosPFX, ArquivoPFX, URLPFX ou NumeroSerie não especificados !");
    CarregarDadosCertificado();
    certificadoLido_ = true;
}

void TDFeSSLCryptClass::CarregarCertificadoSeNecessario()
{
    if (!certificadoLido_)
        CarregarCertificado();
}

} // namespace qv
