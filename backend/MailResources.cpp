// The own company's outgoing e-mail server: its test message, and the
// mail set-up the issued NF-e goes out with.

#include "backend/EntityActions.h"
#include "backend/FiscalCommon.h"
#include "backend/Resources.h"
#include "nfe/transmission/mail/QvMailSmtp.h"
#include "platform/Text.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <exception>
#include <optional>

namespace qv::backend {

namespace fiscal {

bool plainAddress(const std::string& a)
{
    const auto at = a.find('@');
    if (a.empty() || a.size() > 254 || at == 0 || at == std::string::npos || at + 1 >= a.size() ||
        a.find('@', at + 1) != std::string::npos)
        return false;
    for (unsigned char c : a)
        if (c <= ' ' || c == '<' || c == '>' || c == ',' || c == ';' || c == '"' || c == 0x7f)
            return false;
    return true;
}

namespace {

// The CA bundle the mail server chains to (empty: the system store), read
// at each request like the SEFAZ one.
std::string smtpCa()
{
    const char* c = std::getenv("QUORVEL_SMTP_CA");
    return c ? c : "";
}

} // namespace

std::optional<std::string> ownCompanySmtp(BackendService& service, CompanyStore& store, TQvMailSmtp& mail)
{
    const auto empresas = live(service, store, "minhaempresa", {});
    if (empresas.empty())
        return "empresa não cadastrada em Minha Empresa.";
    const Json& d = empresas.front();
    mail.Host = textOf(d, "email_HostSMTP");
    const std::int64_t porta = memberInt(d, "email_PortSMTP");
    if (mail.Host.empty())
        return "informe o Host SMTP em Minha Empresa, aba Envio e-mail.";
    if (porta < 1 || porta > 65535)
        return "informe a Porta SMTP em Minha Empresa, aba Envio e-mail.";
    mail.Port = static_cast<int>(porta);
    mail.Username = textOf(d, "email_UserName");
    if (const Json* s = findMember(d, "email_Password"); s && s->is_string())
        mail.setPassword(s->get<std::string>());
    const Json* ssl = findMember(d, "email_isSSL");
    mail.UsarSSL = ssl && ((ssl->is_boolean() && ssl->get<bool>()) ||
                           (ssl->is_string() && text::iequals(text::trim(ssl->get<std::string>()), "S")));
    mail.ArquivoCA = smtpCa();
    mail.TimeOutMs = 30000;
    mail.From = text::contains(mail.Username, "@") ? mail.Username : textOf(d, "email");
    mail.FromName = textOf(d, "razaoSocial");
    if (!plainAddress(mail.From))
        return "informe como Usuário o endereço de e-mail que envia as mensagens.";
    return std::nullopt;
}

} // namespace fiscal

namespace resources {

// EnviarEmailTesteQV/<address>/<client>: a short message to the address
// through the server, port, login and TLS choice stored in the own company.
// Either outcome goes to the NF-e log of no note, where the program shows
// it; the password only ever goes to the mail server.
Reply testEmail(BackendService& service, Call& call)
{
    if (auto refusedCall = checkCompanyRef(call, call.path.arg(1)))
        return *refusedCall;
    auto& store = storeOf(service, call);
    const auto falhou = [&](const std::string& motivo) {
        const std::string m = "E-mail teste não enviado: " + motivo;
        fiscal::storeLog(service, store, 0, m);
        return fiscal::refused(m);
    };
    const std::string para = text::trim(call.path.arg(0));
    if (!fiscal::plainAddress(para))
        return falhou("endereço de destino inválido.");
    TQvMailSmtp mail;
    if (auto falta = fiscal::ownCompanySmtp(service, store, mail))
        return falhou(*falta);
    mail.AddAddress(para);
    mail.Subject = "E-mail teste";
    mail.AltBody = {"Esta mensagem confirma que o envio de e-mails da empresa está configurado corretamente."};
    try {
        mail.Send();
    } catch (const std::exception& e) {
        return falhou(text::trim(e.what()));
    }
    fiscal::storeLog(service, store, 0, "E-mail teste enviado para " + para);
    return fiscal::accepted("E-mail enviado");
}

} // namespace resources
} // namespace qv::backend
