#include "nfe/transmission/ssl/DadosCertificado.h"

#include "nfe/transmission/util/ValidadorCNPJCPF.h"
#include "platform/Text.h"

namespace qv {

namespace {

std::string razaoSocialDe(const std::string& subject)
{
    const auto cn = subject.find("CN=");
    if (cn == std::string::npos)
        return {};
    const auto start = cn + 3;
    auto end = subject.find(':', start);
    if (end == std::string::npos)
        end = subject.find(',', start);
    if (end == std::string::npos)
        end = subject.size();
    return subject.substr(start, end - start);
}

std::string cnpjDe(const std::string& subject)
{
    const auto cn = subject.find("CN=");
    if (cn == std::string::npos)
        return {};
    const auto colon = subject.find(':', cn + 3);
    if (colon == std::string::npos)
        return {};
    const std::string digits = text::digitsOnly(subject.substr(colon + 1, 14));
    if (ValidarCNPJ(digits) || ValidarCPF(digits))
        return digits;
    return {};
}

std::string certificadoraDe(const std::string& issuer)
{
    const auto cn = issuer.find("CN=");
    if (cn == std::string::npos)
        return {};
    const auto start = cn + 3;
    auto end = issuer.find("RFB", start);
    if (end == std::string::npos)
        end = issuer.find(',', start);
    if (end == std::string::npos)
        end = issuer.size();
    return text::trim(issuer.substr(start, end - start));
}

} // namespace

void TDadosCertificado::Clear()
{
    *this = TDadosCertificado();
}

void TDadosCertificado::setSubjectName(const std::string& v)
{
    if (v == subjectName_)
        return;
    subjectName_ = v;
    razaoSocial_ = razaoSocialDe(v);
    cnpj_ = cnpjDe(v);
}

void TDadosCertificado::setIssuerName(const std::string& v)
{
    if (v == issuerName_)
        return;
    issuerName_ = v;
    certificadora_ = certificadoraDe(v);
}

TDadosCertificado& TListaCertificados::New()
{
    items_.push_back(std::make_unique<TDadosCertificado>());
    return *items_.back();
}

} // namespace qv
