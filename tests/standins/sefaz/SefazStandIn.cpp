#include "tests/standins/sefaz/SefazStandIn.h"

#include "nfe/transmission/ssl/DFeSSL.h"
#include "nfe/transmission/xml/DFeSSLXmlSignLibXml2.h"
#include "tests/standins/sefaz/RespostasSefaz.h"
#include "tests/support/TempDir.h"

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <openssl/evp.h>
#include <sys/socket.h>
#include <zlib.h>

#include <atomic>
#include <deque>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include "QuorvelCaminhos.h"

namespace qv::test {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};

void addExt(X509* cert, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        throw std::runtime_error("stand-in: extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A self-signed server certificate for the loopback address.
std::unique_ptr<X509, CertFree> certificadoServidor(EVP_PKEY* key) {
    std::unique_ptr<X509, CertFree> c(X509_new());
    X509_set_version(c.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c.get()), 0x5EFA2);
    X509_gmtime_adj(X509_getm_notBefore(c.get()), -86400L);
    X509_gmtime_adj(X509_getm_notAfter(c.get()), 30L * 86400L);
    X509_set_pubkey(c.get(), key);
    X509_NAME* n = X509_get_subject_name(c.get());
    X509_NAME_add_entry_by_txt(n, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("sefaz.stand-in"), -1, -1, 0);
    X509_set_issuer_name(c.get(), n);
    addExt(c.get(), NID_basic_constraints, "critical,CA:FALSE");
    addExt(c.get(), NID_key_usage, "critical,digitalSignature,keyEncipherment");
    addExt(c.get(), NID_ext_key_usage, "serverAuth");
    addExt(c.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    if (X509_sign(c.get(), key, EVP_sha256()) <= 0)
        throw std::runtime_error("stand-in: sign");
    return c;
}

std::string conteudoElemento(const std::string& xml, const std::string& nome) {
    const auto ini = xml.find("<" + nome);
    if (ini == std::string::npos)
        return {};
    const auto abre = xml.find('>', ini);
    const auto fim = xml.rfind("</" + nome + ">");
    if (abre == std::string::npos || fim == std::string::npos || fim < abre)
        return {};
    return xml.substr(abre + 1, fim - abre - 1);
}

// A compressed message: Base64, then gzip, then the XML with its declaration.
std::string descompactar(const std::string& base64) {
    std::string bin(base64.size(), '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bin.data()),
                                  reinterpret_cast<const unsigned char*>(base64.data()), static_cast<int>(base64.size()));
    if (n < 0)
        return {};
    std::size_t enchimento = 0;
    for (auto it = base64.rbegin(); it != base64.rend() && *it == '=' && enchimento < 2; ++it)
        ++enchimento;
    bin.resize(static_cast<std::size_t>(n) - enchimento);
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK)
        return {};
    std::string saida;
    char buf[16384];
    z.next_in = reinterpret_cast<Bytef*>(bin.data());
    z.avail_in = static_cast<uInt>(bin.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        saida.append(buf, sizeof buf - z.avail_out);
    }
    inflateEnd(&z);
    if (rc != Z_STREAM_END)
        return {};
    if (saida.rfind("<?xml", 0) == 0)
        saida.erase(0, saida.find("?>") + 2);
    return saida;
}

std::string cnCliente(const SSL* ssl) {
    if (!ssl)
        return {};
    X509* peer = SSL_get1_peer_certificate(ssl);
    if (!peer)
        return {};
    char buf[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(peer), NID_commonName, buf, sizeof buf);
    X509_free(peer);
    return buf;
}

struct Falha {
    FalhaSefaz tipo = FalhaSefaz::Nenhuma;
    int atrasoMs = 0;
    std::string corpo500;
};

} // namespace

struct SefazStandIn::Impl {
    test::TempDir dir;
    std::filesystem::path caPem;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread listener;
    int porta = 0;
    mutable std::mutex m;
    std::condition_variable cv;
    bool parando = false;
    std::map<std::string, Falha> falhas;
    std::map<std::string, std::deque<PassoSefaz>> roteiro;
    EstadoSefaz estado;
    std::vector<RequisicaoSefaz> log;
    TDFeSSL ssl; // only for the schema validator
    TDFeSSLXmlSignLibXml2 validador{ssl};

    std::filesystem::path clienteCa;
    std::atomic<int> sequencia{0};

    bool verificar(const std::string& xml) {
        const auto arq = dir.path() / ("assinado-" + std::to_string(++sequencia) + ".xml");
        if (FILE* f = std::fopen(arq.c_str(), "wb")) {
            std::fwrite(xml.data(), 1, xml.size(), f);
            std::fclose(f);
        }
        const std::string cmd =
            "xmlsec1 --verify --id-attr:Id infNFe --id-attr:Id infEvento --id-attr:Id infInut "
            "--trusted-pem '" +
            clienteCa.string() + "' '" + arq.string() + "' >/dev/null 2>&1";
        const int rc = std::system(cmd.c_str());
        std::filesystem::remove(arq);
        return rc == 0;
    }

    void tratar(const httplib::Request& req, httplib::Response& res) {
        const std::string servico = req.path.substr(std::string("/ws/").size());
        RequisicaoSefaz r;
        r.caminho = req.path;
        r.contentType = req.get_header_value("Content-Type");
        r.soapAction = req.get_header_value("SOAPAction");
        r.userAgent = req.get_header_value("User-Agent");
        r.corpo = req.body;
        if (req.body.find("<nfeDadosMsgZip") != std::string::npos)
            r.mensagem = descompactar(conteudoElemento(req.body, "nfeDadosMsgZip"));
        else
            r.mensagem = conteudoElemento(req.body, "nfeDadosMsg");
        r.clienteCN = cnCliente(req.ssl);
        const ServicoSefaz* s = servicoSefaz(servico);
        if (s) {
            const std::string nome = s->schema(r.mensagem);
            const std::string arq = std::string(QUORVEL_SCHEMA_DIR) + "/" + nome;
            r.schemaValido = nome.empty() || validador.Validar(r.mensagem, arq, r.erroSchema);
        }
        r.assinado = r.mensagem.find("<Signature") != std::string::npos;
        if (r.assinado)
            r.assinaturaValida = verificar(r.mensagem);
        Falha f;
        PassoSefaz passo;
        // A client in another process scripts its own calls by the address
        // ("…/ws/NFeAutorizacao4?acao=derrubar"); the programmed steps wait.
        const std::string acao = req.get_param_value("acao");
        {
            std::lock_guard<std::mutex> g(m);
            log.push_back(r);
            if (auto it = falhas.find(servico); it != falhas.end())
                f = it->second;
            if (acao == "derrubar")
                passo.acao = AcaoSefaz::DerrubarAposReceber;
            else if (acao == "sem_protocolo")
                passo.acao = AcaoSefaz::LoteSemProtocolo;
            else if (auto it = roteiro.find(servico); it != roteiro.end() && !it->second.empty()) {
                passo = it->second.front();
                it->second.pop_front();
            }
        }
        if (!s) {
            res.status = 404;
            res.set_content("Servico desconhecido: " + servico, "text/plain");
            return;
        }
        const char* soap = "application/soap+xml; charset=utf-8";
        switch (f.tipo) {
        case FalhaSefaz::Atraso: {
            std::unique_lock<std::mutex> g(m);
            cv.wait_for(g, std::chrono::milliseconds(f.atrasoMs), [this] { return parando; });
            break;
        }
        case FalhaSefaz::Status500:
            res.status = 500;
            res.set_content(f.corpo500, soap);
            return;
        case FalhaSefaz::Redirecao:
            res.status = 302;
            res.set_header("Location", req.path);
            return;
        case FalhaSefaz::Vazio200:
            res.status = 200;
            return;
        case FalhaSefaz::SemResultado:
            res.set_content(
                envelopeResposta(std::string(), s->nomeWsdl, "<outroElemento>nada</outroElemento>"), soap);
            return;
        case FalhaSefaz::XmlMalformado:
            res.set_content(
                "<soap:Envelope><soap:Body><nfeResultMsg><retConsStatServ versao=\"4.00\"><cStat>10", soap);
            return;
        default:
            break;
        }
        int cStat = 0;
        if (f.tipo == FalhaSefaz::ForaServico108)
            cStat = 108;
        else if (f.tipo == FalhaSefaz::ForaServico109)
            cStat = 109;
        else if (passo.acao == AcaoSefaz::ConsumoIndevido)
            cStat = 656;
        else if (!r.schemaValido)
            cStat = servico == "NFeAutorizacao4" ? 225 : 215;
        std::string resposta;
        {
            std::lock_guard<std::mutex> g(m);
            ChamadaSefaz c{r.mensagem, cStat, r.assinado, r.assinaturaValida, passo, estado, r.clienteCN};
            resposta = s->responder(c);
        }
        // What was received stays processed, whatever becomes of the answer.
        if (passo.acao == AcaoSefaz::DerrubarAposReceber && req.ssl) {
            ::shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
            return;
        }
        if (passo.acao == AcaoSefaz::Atraso) {
            std::unique_lock<std::mutex> g(m);
            cv.wait_for(g, std::chrono::milliseconds(passo.atrasoMs), [this] { return parando; });
        }
        if (passo.acao == AcaoSefaz::Processar500) {
            res.status = 500;
            res.set_content("Internal Server Error", "text/plain");
            return;
        }
        if (passo.acao == AcaoSefaz::ProcessarIlegivel) {
            res.set_content("<soap:Envelope><soap:Body><nfeResultMsg><retEnviNFe versao=\"4.00\"><cSt", soap);
            return;
        }
        res.set_content(envelopeResposta(s->nomeWsdl, s->nomeWsdl, resposta), soap);
    }
};

SefazStandIn::SefazStandIn(const std::filesystem::path& clienteCaPem) : d_(std::make_unique<Impl>()) {
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_RSA_gen(2048));
    auto cert = certificadoServidor(key.get());
    d_->caPem = d_->dir.path() / "sefaz-ca.pem";
    d_->clienteCa = clienteCaPem;
    if (FILE* f = std::fopen(d_->caPem.c_str(), "w")) {
        PEM_write_X509(f, cert.get());
        std::fclose(f);
    }
    X509_STORE* store = X509_STORE_new(); // owned by the server's context
    X509_STORE_load_file(store, clienteCaPem.c_str());
    d_->server = std::make_unique<httplib::SSLServer>(cert.get(), key.get(), store);
    if (!d_->server->is_valid())
        throw std::runtime_error("stand-in: TLS server");
    d_->server->set_keep_alive_max_count(1);
    d_->server->Post(R"(/ws/.*)",
                     [this](const httplib::Request& req, httplib::Response& res) { d_->tratar(req, res); });
    d_->porta = d_->server->bind_to_any_port("127.0.0.1");
    d_->listener = std::thread([this] { d_->server->listen_after_bind(); });
    while (!d_->server->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

SefazStandIn::~SefazStandIn() {
    {
        std::lock_guard<std::mutex> g(d_->m);
        d_->parando = true;
    }
    d_->cv.notify_all();
    d_->server->stop();
    if (d_->listener.joinable())
        d_->listener.join();
}

int SefazStandIn::porta() const {
    return d_->porta;
}

std::string SefazStandIn::url(const std::string& servico) const {
    return "https://127.0.0.1:" + std::to_string(d_->porta) + "/ws/" + servico;
}

const std::filesystem::path& SefazStandIn::caServidorPem() const {
    return d_->caPem;
}

void SefazStandIn::falhar(const std::string& servico, FalhaSefaz falha, int atrasoMs, std::string corpo500) {
    std::lock_guard<std::mutex> g(d_->m);
    d_->falhas[servico] = Falha{falha, atrasoMs, std::move(corpo500)};
}

void SefazStandIn::limparFalhas() {
    std::lock_guard<std::mutex> g(d_->m);
    d_->falhas.clear();
}

void SefazStandIn::programar(const std::string& servico, PassoSefaz passo) {
    std::lock_guard<std::mutex> g(d_->m);
    d_->roteiro[servico].push_back(passo);
}

void SefazStandIn::comEstado(const std::function<void(EstadoSefaz&)>& f) {
    std::lock_guard<std::mutex> g(d_->m);
    f(d_->estado);
}

std::vector<RequisicaoSefaz> SefazStandIn::recebidas() const {
    std::lock_guard<std::mutex> g(d_->m);
    return d_->log;
}

bool SefazStandIn::verificarAssinatura(const std::string& xml) const {
    return d_->verificar(xml);
}

std::string SefazStandIn::textoServicos() const {
    static const char* const ufs[] = {"AC", "AL", "AP", "AM",   "BA",   "CE",     "DF",     "ES",
                                      "GO", "MA", "MT", "MS",   "MG",   "PA",     "PB",     "PR",
                                      "PE", "PI", "RJ", "RN",   "RS",   "RO",     "RR",     "SC",
                                      "SP", "SE", "TO", "SVRS", "SVAN", "SVC-AN", "SVC-RS", "AN"};
    std::string t = "; services of the SEFAZ stand-in\r\n";
    for (const char* modelo : {"NFe", "NFCe"})
        for (const char* uf : ufs)
            for (const char* amb : {"P", "H"}) {
                t += "[" + std::string(modelo) + "_" + uf + "_" + amb + "]\r\n";
                for (const auto& s : servicosSefaz())
                    t += s.chave + "_" + s.versao + "=" + url(s.nomeWsdl) + "\r\n";
            }
    return t;
}

} // namespace qv::test
