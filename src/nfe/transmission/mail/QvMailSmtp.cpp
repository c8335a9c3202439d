#include "nfe/transmission/mail/QvMailSmtp.h"

#include "nfe/transmission/DFeException.h"
#include "platform/Base64.h"
#include "platform/Text.h"

#include <curl/curl.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>

namespace qv {

namespace {

struct EasyFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct ListFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
struct MimeFree {
    void operator()(curl_mime* m) const { curl_mime_free(m); }
};

// Header values come from callers and documents: a line break in one could
// add headers or recipients, so none survives.
std::string semQuebras(const std::string& s) {
    std::string r;
    r.reserve(s.size());
    for (char c : s)
        r += (c == '\r' || c == '\n') ? ' ' : c;
    return r;
}

// RFC 2047 encoded word for text that is not plain ASCII.
std::string cabecalhoTexto(const std::string& s) {
    const std::string t = semQuebras(s);
    for (unsigned char c : t)
        if (c >= 0x80 || c == '"')
            return "=?UTF-8?B?" + base64::encode(t) + "?=";
    return t;
}

std::string enderecoCabecalho(const TQvMail::Endereco& e) {
    const std::string end = "<" + semQuebras(text::trim(e.endereco)) + ">";
    return text::trim(e.nome).empty() ? end : cabecalhoTexto(e.nome) + " " + end;
}

// A blank address (a customer without e-mail) is no recipient.
bool emBranco(const TQvMail::Endereco& e) { return text::trim(e.endereco).empty(); }

std::string listaCabecalho(const std::vector<TQvMail::Endereco>& lista) {
    std::string r;
    for (const auto& e : lista)
        if (!emBranco(e))
            r += (r.empty() ? "" : ", ") + enderecoCabecalho(e);
    return r;
}

std::string juntar(const std::vector<std::string>& linhas) {
    std::string r;
    for (const auto& l : linhas)
        r += l + "\r\n";
    return r;
}

void falhar(const std::string& texto) {
    throw EQvDFeException("Falha ao enviar o e-mail: " + texto);
}

// What went wrong, in the user's words, for the failures a shop meets when
// setting up its mail server; libcurl's own text for the rest.
std::string motivo(CURLcode rc, const char* detalhe) {
    switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return "servidor SMTP não encontrado; verifique o Host SMTP";
    case CURLE_COULDNT_CONNECT:
        return "não foi possível conectar ao servidor SMTP; verifique o Host e a Porta SMTP";
    case CURLE_OPERATION_TIMEDOUT:
        return "o servidor SMTP não respondeu a tempo";
    case CURLE_LOGIN_DENIED:
        return "usuário ou senha recusados pelo servidor SMTP";
    case CURLE_PEER_FAILED_VERIFICATION:
        return "o certificado do servidor SMTP não pôde ser verificado";
    case CURLE_USE_SSL_FAILED:
        return "o servidor SMTP não oferece conexão segura nesta porta; marque Utiliza SSL ou use outra porta";
    case CURLE_SSL_CONNECT_ERROR:
        return "a conexão segura com o servidor SMTP falhou; verifique a Porta SMTP e a opção Utiliza SSL";
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return "a conexão com o servidor SMTP foi interrompida";
    default:
        return std::string(curl_easy_strerror(rc)) + (detalhe[0] ? std::string(" (") + detalhe + ")" : std::string());
    }
}

void adicionarTexto(curl_mime* mime, const std::string& conteudo, const char* tipo) {
    curl_mimepart* p = curl_mime_addpart(mime);
    curl_mime_data(p, conteudo.data(), conteudo.size());
    curl_mime_type(p, tipo);
    curl_mime_encoder(p, "quoted-printable");
}

} // namespace

void TQvMailSmtp::Send() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (text::trim(Host).empty())
        falhar("servidor SMTP não informado");
    if (text::trim(From).empty())
        falhar("remetente não informado");
    const auto algum = [](const std::vector<Endereco>& lista) {
        return std::any_of(lista.begin(), lista.end(), [](const Endereco& e) { return !emBranco(e); });
    };
    if (!algum(Para()) && !algum(CC()) && !algum(BCC()))
        falhar("nenhum destinatário informado");

    std::unique_ptr<CURL, EasyFree> easy(curl_easy_init());
    if (!easy)
        falhar("libcurl indisponível");
    CURL* c = easy.get();
    const std::string url = (UsarSSL ? "smtps://" : "smtp://") + text::trim(Host) + ":" + std::to_string(Port);
    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ArquivoCA.empty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ArquivoCA.c_str());
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(TimeOutMs));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(TimeOutMs));
    const std::string senha = senha_.get();
    if (!Username.empty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, Username.c_str());
        curl_easy_setopt(c, CURLOPT_PASSWORD, senha.c_str());
    }
    const std::string from = "<" + semQuebras(text::trim(From)) + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());

    std::unique_ptr<curl_slist, ListFree> rcpt;
    auto destinatarios = [&rcpt](const std::vector<Endereco>& lista) {
        for (const auto& e : lista) {
            if (emBranco(e))
                continue;
            const std::string r = "<" + semQuebras(text::trim(e.endereco)) + ">";
            rcpt.reset(curl_slist_append(rcpt.release(), r.c_str()));
        }
    };
    destinatarios(Para());
    destinatarios(CC());
    destinatarios(BCC());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());

    std::unique_ptr<curl_slist, ListFree> cab;
    auto cabecalho = [&cab](const std::string& linha) { cab.reset(curl_slist_append(cab.release(), linha.c_str())); };
    cabecalho("From: " + enderecoCabecalho({From, FromName}));
    if (const std::string para = listaCabecalho(Para()); !para.empty())
        cabecalho("To: " + para);
    if (const std::string cc = listaCabecalho(CC()); !cc.empty())
        cabecalho("Cc: " + cc);
    if (!ReplyTo().empty())
        cabecalho("Reply-To: " + listaCabecalho(ReplyTo()));
    cabecalho("Subject: " + cabecalhoTexto(Subject));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, cab.get());

    std::unique_ptr<curl_mime, MimeFree> mime(curl_mime_init(c));
    {
        curl_mime* alt = curl_mime_init(c);
        adicionarTexto(alt, juntar(AltBody), "text/plain; charset=UTF-8");
        if (!Body.empty())
            adicionarTexto(alt, juntar(Body), "text/html; charset=UTF-8");
        curl_mimepart* p = curl_mime_addpart(mime.get());
        curl_mime_subparts(p, alt); // the part owns alt from here
        curl_mime_type(p, "multipart/alternative");
    }
    for (const auto& a : Anexos()) {
        curl_mimepart* p = curl_mime_addpart(mime.get());
        std::string nome = a.nomeArquivo;
        if (!a.caminho.empty()) {
            if (curl_mime_filedata(p, a.caminho.c_str()) != CURLE_OK)
                falhar("anexo não encontrado: " + a.caminho);
            if (nome.empty())
                nome = std::filesystem::path(a.caminho).filename().string();
        } else {
            curl_mime_data(p, a.conteudo.data(), a.conteudo.size());
        }
        curl_mime_filename(p, semQuebras(nome).c_str());
        curl_mime_type(p, text::lower(nome).ends_with(".xml") ? "application/xml" : "application/octet-stream");
        curl_mime_encoder(p, "base64");
        if (a.disposicao == "inline") {
            std::unique_ptr<curl_slist, ListFree> h(curl_slist_append(nullptr, "Content-Disposition: inline"));
            curl_mime_headers(p, h.release(), 1);
        }
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    char erro[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, erro);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK)
        falhar(motivo(rc, erro));
}

} // namespace qv
