#include "nfce/contingencia/ContingenciaNFCe.h"
#include "nfe/transmission/util/DataHoraFuso.h"

#include "nfce/contingencia/SubstitutaPendente.h"
#include "nfe/model/ChaveAcesso.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/webservices/EventoNFe.h"
#include "nfe/transmission/webservices/NFeConsulta.h"
#include "nfe/transmission/webservices/NFeInutilizacao.h"
#include "nfe/transmission/webservices/WebServices.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Dispatcher.h"
#include "platform/Text.h"

#include <algorithm>
#include <chrono>

namespace fs = std::filesystem;

namespace qv::nfce {

namespace {

constexpr const char* Justificativa = "Emissão em Contingencia Off-Line";
const std::string PrefixoBloqueio = "<< BLOQUEIO PRAZO ENVIO >> ";
const std::string PrefixoAlerta = "<< ALERTA PRAZO ENVIO >> ";

bool autorizada(int c) { return TQvNFe::CstatConfirmada(c) && !TQvNFe::CstatDenegada(c); }
// A resend after a lost answer: the document may already be authorised.
bool duplicidade(int c) { return c == 204 || c == 539; }
// Already voided counts as voided, so a crash between voiding and storing
// ends the same way at the next try.
bool inutilizacaoAceita(int c) { return c == 102 || c == 206 || c == 563; }

fs::path arquivoDe(const std::string& pasta, const std::string& chave) {
    return fs::path(ComBarra(pasta) + chave + "-nfe.xml");
}

std::vector<fs::path> xmlsDa(const std::string& pasta) {
    std::vector<fs::path> r;
    std::error_code ec;
    for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".xml")
            r.push_back(it->path());
    // A stable order, so rebuilds and tests agree.
    std::sort(r.begin(), r.end());
    return r;
}

template <class T>
const T* achar(const std::vector<T>& l, const std::string& chave) {
    for (const auto& e : l)
        if (e.Chave == chave)
            return &e;
    return nullptr;
}

TEntradaLog entradaLog(const TNFCeEmitidaOffLine& e) { TEntradaLog l;
    l.Chave = e.Chave;
    l.Status = e.Status;
    l.CStat = e.CStat;
    l.Msg = e.Msg;
    l.DataHora = e.DataHoraTransmissao;
    return l; }
TEntradaLog entradaLog(const TNFCePendentes& p) {
    return {p.Chave, p.Status, p.CStat, p.Msg, p.DataHoraConsulta, p.Cancelada, p.Inutilizada, p.ChaveSubst};
}

TStatusNFCe pelaResposta(int cStat) { return cStat != 0 ? TStatusNFCe::stErroRejeicao : TStatusNFCe::stNaoTransmitido; }

} // namespace

std::string ChaveDoArquivo(const fs::path& arquivo) {
    std::string d = text::digitsOnly(arquivo.filename().string());
    return d.size() == 44 ? d : std::string();
}

TContingenciaNFCe::TContingenciaNFCe(std::function<void(TQvNFe&)> configurar, fs::path pastaPrograma,
                                     Dispatcher& dispatcher, Clock& clock, int intervaloMs)
    : configurar_(std::move(configurar)), dispatcher_(dispatcher), clock_(clock), intervaloMs_(intervaloMs),
      config_("ConfigContingencia.ini", pastaPrograma), log_(config_.PastaPrograma()) {
    config_.CarregarArquivo();
}

TContingenciaNFCe::~TContingenciaNFCe() { Parar(); }

void TContingenciaNFCe::Iniciar() {
    if (thread_.joinable()) {
        if (!terminar_ || !podeJuntar())
            return;
        thread_.join(); // stopped from a handler earlier
    }
    terminar_ = false;
    thread_ = std::thread([this] { executar(); });
}

void TContingenciaNFCe::Parar() {
    {
        std::lock_guard l(pausa_);
        terminar_ = true;
    }
    acordar_.notify_all();
    if (thread_.joinable() && podeJuntar())
        thread_.join();
}

bool TContingenciaNFCe::podeJuntar() const {
    const auto eu = std::this_thread::get_id();
    return eu != thread_.get_id() && eu != threadEntrega_.load();
}

void TContingenciaNFCe::garantirComponente() {
    if (nfe_ && !configAlterada_)
        return;
    configAlterada_ = false;
    auto novo = std::make_unique<TQvNFe>();
    if (configurar_)
        configurar_(*novo);
    nfe_ = std::move(novo);
}

bool TContingenciaNFCe::entregar(std::function<void()> tarefa, std::string* erro) {
    if (dispatcher_.isMainThread()) {
        try {
            tarefa();
            return true;
        } catch (const std::exception& ex) {
            if (erro)
                *erro = ex.what();
            return false;
        }
    }
    struct Entrega {
        std::mutex m;
        std::condition_variable cv;
        bool iniciada = false, feita = false, abandonada = false, ok = false;
        std::string erro;
    };
    auto s = std::make_shared<Entrega>();
    // `this` is touched only once the worker is known to wait for the task.
    dispatcher_.post([this, s, tarefa = std::move(tarefa)] {
        {
            std::lock_guard l(s->m);
            if (s->abandonada)
                return;
            s->iniciada = true;
        }
        bool ok = false;
        std::string texto;
        threadEntrega_ = std::this_thread::get_id();
        try {
            tarefa();
            ok = true;
        } catch (const std::exception& ex) {
            texto = ex.what();
        } catch (...) {
            texto = "falha desconhecida";
        }
        threadEntrega_ = std::thread::id();
        {
            std::lock_guard l(s->m);
            s->feita = true;
            s->ok = ok;
            s->erro = texto;
        }
        s->cv.notify_all();
    });
    std::unique_lock l(s->m);
    while (!s->feita) {
        if (terminar_ && !s->iniciada) {
            s->abandonada = true;
            if (erro)
                *erro = "entrega abandonada";
            return false;
        }
        s->cv.wait_for(l, std::chrono::milliseconds(20));
    }
    if (erro)
        *erro = s->erro;
    return s->ok;
}

void TContingenciaNFCe::log(const std::string& texto) {
    if (!log_.Escrever(texto, config_.GravarLog, clock_.now()))
        return;
    if (auto h = OnLogOffLine.get())
        entregar([h, texto] { h(texto); });
}

void TContingenciaNFCe::etapa(const char* nome, const std::string& chave) {
    Etapa(nome, chave);
}

void TContingenciaNFCe::ChaveOnOff() {
    const bool off = config_.InverterOffLine();
    log(LogChaveOnOff(clock_.now(), off));
}

void TContingenciaNFCe::AtivarOnLine() {
    if (config_.OffLine())
        config_.DefinirOffLine(false);
}

TListaNFCeEmitidaOffLine TContingenciaNFCe::ListaNFCeEmitidaOffLine() const {
    std::lock_guard l(listas_);
    return offLine_;
}
TListaNFCePendentes TContingenciaNFCe::ListaNFCePendentes() const {
    std::lock_guard l(listas_);
    return pendentes_;
}
TListaNFCeOffLineErro TContingenciaNFCe::ListaNFCeOffLineErro() const {
    std::lock_guard l(listas_);
    return erros_;
}

void TContingenciaNFCe::executar() {
    const auto decorrido = [&](int segundos, DateTime desde) {
        return clock_.now().milliseconds() > desde.milliseconds() + static_cast<std::int64_t>(segundos) * 1000;
    };
    // A failure outside the per-document guards is logged; the worker goes on.
    const auto guardado = [&](const char* passo, const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& ex) {
            try {
                log(std::string("Falha na contingência (") + passo + "): " + ex.what());
            } catch (const std::exception&) {
            }
        }
    };
    DateTime ultTransmissao = clock_.now(), ultOnLine = ultTransmissao, ultResumo = ultTransmissao;
    guardado("componente", [&] { garantirComponente(); });
    guardado("listas", [&] { AtualizarListas(true); });
    while (!terminar_) {
        guardado("componente", [&] { garantirComponente(); });
        if (decorrido(config_.TempoTransmissaoOffLine, ultTransmissao)) {
            guardado("transmissão", [&] { ProcessarTransmissao(); });
            ultTransmissao = clock_.now();
        }
        if (decorrido(config_.TempoAtivarOnLine, ultOnLine)) {
            guardado("online", [&] { AtivarOnLine(); });
            ultOnLine = clock_.now();
        }
        if (decorrido(600, ultResumo)) {
            if (!terminar_)
                guardado("prazo", [&] { VerificarPrazoEnvio(); });
            ultResumo = clock_.now();
        }
        guardado("listas", [&] { AtualizarListas(false); });
        std::unique_lock l(pausa_);
        acordar_.wait_for(l, std::chrono::milliseconds(intervaloMs_), [&] { return terminar_.load(); });
    }
}

void TContingenciaNFCe::AtualizarListas(bool forcar) {
    garantirComponente();
    if (config_.OffLine()) {
        carregarNFCeOffLine();
        avisarEmitidas();
        carregarNFCePendentes();
        avisarPendentes();
    }
    bool temErros;
    {
        std::lock_guard l(listas_);
        temErros = !erros_.empty();
    }
    if (forcar || temErros)
        carregarNFCeOffLineErro();
}

void TContingenciaNFCe::ProcessarTransmissao() {
    garantirComponente();
    if (online()) {
        carregarNFCeOffLine();
        transmitirNFCeOffLine();
    }
    if (online()) {
        carregarNFCePendentes();
        processarNFCePendentes();
    }
}

void TContingenciaNFCe::avisarEmitidas() {
    if (auto h = OnEmitidasOffLine.get())
        entregar([h, l = ListaNFCeEmitidaOffLine()] { h(l); });
}
void TContingenciaNFCe::avisarPendentes() {
    if (auto h = OnNFCePendentes.get())
        entregar([h, l = ListaNFCePendentes()] { h(l); });
}
void TContingenciaNFCe::avisarErros() {
    if (auto h = OnNFCeOffLineErro.get())
        entregar([h, l = ListaNFCeOffLineErro()] { h(l); });
}

bool TContingenciaNFCe::gravarRetorno(const std::function<void()>& tarefa, TStatusNFCe& status, std::string& msg) {
    std::string erro;
    if (entregar(tarefa, &erro))
        return true;
    // Not stored: the file stays and the next cycle fetches the result again.
    status = TStatusNFCe::stNaoTransmitido;
    msg = "Falha ao gravar o retorno: " + erro;
    return false;
}

void TContingenciaNFCe::alertas() {
    const int a = Alerta(), b = Bloqueio();
    if (auto h = OnAlertaOffLine.get())
        entregar([h, a] { h(a); });
    if (auto h = OnBloqueioOffLine.get())
        entregar([h, b] { h(b); });
}

bool TContingenciaNFCe::verificarPrazo(const fs::path& arquivo, const std::string& chave, std::string& msg,
                                       int& alarme, int& bloqueio) {
    try {
        nfe_->NotasFiscais().Clear();
        if (!nfe_->NotasFiscais().LoadFromFile(arquivo.string()))
            throw std::runtime_error("não carregado");
        const DateTime dhCont = nfe_->NotasFiscais().Items(0).NFe().Ide.dhCont;
        const std::int64_t horas =
                std::llabs(clock_.now().milliseconds() - dhCont.milliseconds()) / (3600LL * 1000LL);
        if (horas >= config_.HorasBloqueio) {
            ++bloqueio;
            if (msg.find(PrefixoBloqueio) == std::string::npos)
                msg = PrefixoBloqueio + msg;
        } else if (horas >= config_.HorasAviso) {
            ++alarme;
            if (msg.find(PrefixoAlerta) == std::string::npos)
                msg = PrefixoAlerta + msg;
        }
        return true;
    } catch (const std::exception&) {
        log("<< ERRO AO VALIDAR ALERTAS >> \r\nFalha ao carregar NFCe " + chave);
        return false;
    }
}

void TContingenciaNFCe::carregarNFCeOffLine() {
    if (terminado())
        return;
    const auto anterior = ListaNFCeEmitidaOffLine();
    TListaNFCeEmitidaOffLine nova;
    int alarme = 0, bloqueio = 0;
    for (const auto& arq : xmlsDa(config_.PathOffLine)) {
        if (terminado())
            break;
        const std::string chave = ChaveDoArquivo(arq);
        if (chave.empty())
            continue;
        if (const auto* a = achar(anterior, chave))
            nova.push_back(*a);
        else
            nova.push_back({chave, TStatusNFCe::stPendente, 0, {}, clock_.now()});
        verificarPrazo(arq, chave, nova.back().Msg, alarme, bloqueio);
    }
    alarme_ = alarme;
    bloqueio_ = bloqueio;
    {
        std::lock_guard l(listas_);
        offLine_ = std::move(nova);
    }
    alertas();
}

void TContingenciaNFCe::carregarNFCeOffLineErro() {
    const auto arquivos = xmlsDa(config_.PathOffLineErro);
    const auto anterior = ListaNFCeOffLineErro();
    if (arquivos.size() != anterior.size() || anterior.empty()) {
        if (terminado())
            return;
        TListaNFCeOffLineErro nova;
        int alarme = 0, bloqueio = 0;
        for (const auto& arq : arquivos) {
            if (terminado())
                break;
            const std::string chave = ChaveDoArquivo(arq);
            if (chave.empty())
                continue;
            if (const auto* a = achar(anterior, chave))
                nova.push_back(*a);
            else
                nova.push_back({chave, TStatusNFCe::stErroRejeicao, 0, {}, clock_.now()});
            if (config_.AvisoNFCeComErro)
                verificarPrazo(arq, chave, nova.back().Msg, alarme, bloqueio);
        }
        alarmeErro_ = alarme;
        bloqueioErro_ = bloqueio;
        {
            std::lock_guard l(listas_);
            erros_ = std::move(nova);
        }
        avisarErros();
    }
    alertas();
}

void TContingenciaNFCe::carregarNFCePendentes() {
    if (terminado())
        return;
    const auto anterior = ListaNFCePendentes();
    TListaNFCePendentes nova;
    for (const auto& arq : xmlsDa(config_.PathNFCePendentes)) {
        if (terminado())
            break;
        const std::string chave = ChaveDoArquivo(arq);
        if (chave.empty())
            continue;
        if (const auto* a = achar(anterior, chave)) {
            nova.push_back(*a);
            continue;
        }
        try {
            // A name whose digits are no key (a month 13) is skipped, not fatal.
            if (!DateTime::fromDate(2000 + std::stoi(chave.substr(2, 2)), std::stoi(chave.substr(4, 2)), 1))
                throw std::invalid_argument("Mês inválido na chave " + chave);
            TNFCePendentes p;
            p.Chave = chave;
            p.ChaveSubst = GerarChaveSubstituta(chave);
            p.DataHoraConsulta = clock_.now();
            nova.push_back(std::move(p));
        } catch (const std::exception& ex) {
            log("Falha ao carregar NFCe Pendente: " + chave + "\r\n" + ex.what());
        }
    }
    std::lock_guard l(listas_);
    pendentes_ = std::move(nova);
}

std::string TContingenciaNFCe::GerarChaveSubstituta(const std::string& chave) {
    const fs::path pasta(config_.PathNFCePendentes);
    std::string s = LerSubstituta(pasta, chave);
    if (!s.empty())
        return s;
    if (auto h = OnLocalizarSubstituta.get()) {
        std::string erro;
        if (entregar([h, chave, &s] { s = h(chave); }, &erro) && !s.empty()) {
            try {
                GravarSubstituta(pasta, chave, s); // asked once
            } catch (const std::exception& ex) {
                log("Falha ao gravar a substituta da NFCe Pendente: " + chave + "\r\n" + ex.what());
            }
        }
    }
    return s;
}

bool TContingenciaNFCe::removerArquivo(const fs::path& arquivo) {
    for (int i = 0; i <= 10; ++i) {
        try {
            removeFileDurably(arquivo);
            return true;
        } catch (const std::runtime_error&) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    log("Erro ao apagar: " + arquivo.string());
    return false;
}

void TContingenciaNFCe::moverParaOffLineErro(TNFCeEmitidaOffLine& e) {
    const fs::path origem = arquivoDe(config_.PathOffLine, e.Chave);
    const std::string pastaErro = ComBarra(config_.PathOffLineErro);
    try {
        fs::create_directories(pastaErro);
        if (!fs::exists(origem) || e.Status != TStatusNFCe::stErroRejeicao)
            return;
        moveFileAtomically(origem, fs::path(pastaErro) / origem.filename());
        {
            std::lock_guard l(listas_);
            erros_.push_back(e);
        }
        avisarErros();
    } catch (const std::exception& ex) {
        log("Falha ao Transferir NFCe com rejeição de: " + origem.string() + " para: " + pastaErro + "\r\n" +
            ex.what());
    }
}

void TContingenciaNFCe::transmitirNFCeOffLine() {
    const bool houve = percorrer(offLine_, [&](TNFCeEmitidaOffLine& e) {
        try {
            transmitir(e);
        } catch (const std::exception& ex) {
            e.Msg = "Falha na transmissao NFCe: " + e.Chave + "\r\n" + ex.what();
            e.DataHoraTransmissao = clock_.now();
            e.CStat = 0;
            e.Status = TStatusNFCe::stNaoTransmitido;
        }
        return true;
    }, [&](const TNFCeEmitidaOffLine& e) {
        log(LogTransmissaoOffLine(clock_.now(), entradaLog(e)));
        avisarEmitidas();
    });
    if (houve) {
        carregarNFCeOffLine();
        avisarEmitidas();
    }
}

void TContingenciaNFCe::transmitir(TNFCeEmitidaOffLine& e) {
    const fs::path arquivo = arquivoDe(config_.PathOffLine, e.Chave);
    auto& notas = nfe_->NotasFiscais();
    notas.Clear();
    if (!notas.LoadFromFile(arquivo.string()))
        throw std::runtime_error("Falha ao carregar " + arquivo.string());
    etapa("antes_envio", e.Chave);
    auto& envio = nfe_->WebServices().Enviar();
    bool incerta = false;
    std::string falha;
    try {
        nfe_->Enviar(1, false, true, false);
    } catch (const EQvDFeEntregaIncerta& ex) {
        incerta = true;
        falha = ex.what();
    } catch (const EQvDFeException& ex) {
        falha = ex.what();
    }
    auto& doc = notas.Items(0);
    int cStat = doc.cStat() != 0 ? doc.cStat() : envio.cStat;
    std::string msg = doc.cStat() != 0 ? doc.Msg() : (envio.xMotivo.empty() ? falha : envio.xMotivo);
    etapa("apos_resposta", e.Chave);
    if (incerta || duplicidade(cStat) || cStat == 103 || cStat == 105) {
        // It may be there already: the query tells, and joins its protocol.
        try {
            nfe_->Consultar({}, true);
            auto& c = nfe_->WebServices().Consulta();
            if ((autorizada(c.cStat) || TQvNFe::CstatDenegada(c.cStat)) && doc.Confirmada()) {
                cStat = c.cStat;
                msg = c.XMotivo;
            } else {
                cStat = 0; // not settled: try again next cycle, never the error folder
                msg = c.XMotivo.empty() ? msg : c.XMotivo;
            }
        } catch (const std::exception& ex) {
            cStat = 0;
            msg = ex.what();
        }
    }
    e.CStat = cStat;
    e.Msg = msg;
    e.DataHoraTransmissao = clock_.now();
    if (autorizada(cStat) || TQvNFe::CstatDenegada(cStat)) {
        const bool denegada = TQvNFe::CstatDenegada(cStat);
        const std::string chave = doc.NumID();
        const std::string xml = doc.XMLOriginal();
        auto h = denegada ? OnDenegadaOffLine.get() : OnAtualizaTransmissaoOffLine.get();
        if (h && !gravarRetorno([h, chave, xml] { h(chave, xml); }, e.Status, e.Msg))
            return;
        etapa("apos_gravar", e.Chave);
        e.Status = denegada ? TStatusNFCe::stDenegado : TStatusNFCe::stTransmitido;
        removerArquivo(arquivo);
        etapa("apos_remover", e.Chave);
    } else if (cStat != 0) {
        e.Status = TStatusNFCe::stErroRejeicao;
        moverParaOffLineErro(e);
    } else {
        e.Status = TStatusNFCe::stNaoTransmitido;
    }
}

void TContingenciaNFCe::processarNFCePendentes() {
    const bool houve = percorrer(pendentes_, [&](TNFCePendentes& p) {
        if (p.Status != TStatusNFCe::stPendente && p.Status != TStatusNFCe::stNaoTransmitido)
            return false;
        try {
            resolver(p);
        } catch (const std::exception& ex) {
            p.Msg = "Falha ao resolver NFCe Pendente: " + p.Chave + "\r\n" + ex.what();
            p.DataHoraConsulta = clock_.now();
            p.Status = pelaResposta(p.CStat);
        }
        if (p.Status == TStatusNFCe::stTransmitido &&
            removerArquivo(arquivoDe(config_.PathNFCePendentes, p.Chave))) {
            try {
                RemoverSubstituta(config_.PathNFCePendentes, p.Chave);
            } catch (const std::exception&) {
                // An orphan substitute file is harmless.
            }
        }
        return true;
    }, [&](const TNFCePendentes& p) {
        log(LogProcessamentoPendente(clock_.now(), entradaLog(p)));
        avisarPendentes();
    });
    if (houve) {
        carregarNFCePendentes();
        avisarPendentes();
    }
}

void TContingenciaNFCe::resolver(TNFCePendentes& p) {
    nfe_->NotasFiscais().Clear();
    p.CStat = 0;
    auto& c = nfe_->WebServices().Consulta();
    try {
        nfe_->Consultar(p.Chave, true);
    } catch (const EQvDFeException&) {
        if (c.cStat == 0)
            throw;
    }
    p.CStat = c.cStat;
    p.Msg = c.XMotivo;
    p.DataHoraConsulta = clock_.now();
    if (autorizada(p.CStat)) {
        if (p.ChaveSubst.empty())
            p.ChaveSubst = GerarChaveSubstituta(p.Chave);
        if (p.ChaveSubst.empty()) {
            // Authorised, and no substitute recorded: a cancellation now
            // would name a key that does not exist. It waits, reported.
            p.Status = TStatusNFCe::stNaoTransmitido;
            p.Msg =
                "NFCe Pendente autorizada sem NFCe substituta registrada; nova tentativa no próximo ciclo";
            return;
        }
        cancelarPorSubstituicao(c.Protocolo, p);
    } else if (p.CStat == 217) {
        inutilizarPendente(p);
    } else if (TQvNFe::CstatCancelada(p.CStat)) {
        cancelada(c, p);
    }
}

// Cancelled at SEFAZ already: a stop came after the substitution and before
// its result was stored. The event SEFAZ keeps is stored now.
void TContingenciaNFCe::cancelada(const TNFeConsulta& c, TNFCePendentes& p) {
    std::string xml;
    for (const auto& ev : c.procEventoNFe)
        if (ev.tpEvento == "110112" || (xml.empty() && ev.tpEvento == "110111"))
            xml = ev.XML;
    if (xml.empty())
        xml = c.RetornoWS();
    const std::string chave = p.Chave;
    if (auto h = OnAtualizaTransmissaoPendente.get();
        h &&
        !gravarRetorno([h, chave, xml, subst = p.ChaveSubst] { h('C', chave, xml, subst); }, p.Status, p.Msg))
        return;
    p.Status = TStatusNFCe::stTransmitido;
    p.Cancelada = true;
}

void TContingenciaNFCe::cancelarPorSubstituicao(const std::string& protocolo, TNFCePendentes& p) {
    auto& eventos = nfe_->EventoNFe();
    eventos.Evento.clear();
    auto& ev = eventos.New().InfEvento;
    ev.chNFe = p.Chave;
    ev.CNPJ = p.Chave.substr(6, 14);
    ev.dhEvento = ParaFusoConfigurado(clock_.now(), nfe_->Configuracoes().WebServices());
    ev.tpEvento = nfe::TfisTpEvento::teCancSubst;
    ev.versaoEvento = "1.1";
    ev.detEvento.xJust = Justificativa;
    ev.detEvento.nProt = protocolo;
    ev.detEvento.chNFeRef = p.ChaveSubst;
    ev.detEvento.verAplic = "1.1";
    ev.detEvento.cOrgaoAutor = std::stoi(p.Chave.substr(0, 2));
    // A refusal or a failure is reported and tried again at the next cycle:
    // the pending document stays authorised until its substitution stands.
    const auto recusado = [&](const std::string& motivo) {
        p.Status = TStatusNFCe::stNaoTransmitido;
        p.Msg = "Cancelamento por substituição não registrado (" + std::to_string(p.CStat) + "): " + motivo +
                "; nova tentativa no próximo ciclo";
    };
    try {
        nfe_->EnviarEvento(1);
    } catch (const std::exception& ex) {
        p.DataHoraConsulta = clock_.now();
        p.CStat = eventos.Evento.empty() ? 0 : eventos.Evento.at(0).RetInfEvento.cStat;
        recusado(ex.what());
        return;
    }
    if (eventos.Evento.empty()) {
        recusado("sem resposta do evento");
        return;
    }
    const auto& r = eventos.Evento.at(0).RetInfEvento;
    p.CStat = r.cStat;
    p.Msg = r.xMotivo;
    p.DataHoraConsulta = clock_.now();
    if (r.cStat == 135 || r.cStat == 136 || r.cStat == 155) {
        const std::string chave = p.Chave;
        const std::string xml = eventos.Evento.at(0).XMLProc;
        if (auto h = OnAtualizaTransmissaoPendente.get();
            h && !gravarRetorno([h, chave, xml, subst = p.ChaveSubst] { h('C', chave, xml, subst); }, p.Status, p.Msg))
            return;
        p.Status = TStatusNFCe::stTransmitido;
        p.Cancelada = true;
    } else {
        recusado(r.xMotivo);
    }
}

void TContingenciaNFCe::inutilizarPendente(TNFCePendentes& p) {
    const std::string& k = p.Chave;
    const int ano = std::stoi(k.substr(2, 2));
    const int serie = std::stoi(k.substr(22, 3));
    const int numero = std::stoi(k.substr(25, 9));
    auto& inu = nfe_->WebServices().Inutilizacao();
    try {
        nfe_->Inutilizar(k.substr(6, 14), Justificativa, ano, serie, numero, numero);
    } catch (const std::exception& ex) {
        p.DataHoraConsulta = clock_.now();
        p.CStat = inu.cStat;
        if (!inutilizacaoAceita(p.CStat)) {
            p.Status = pelaResposta(p.CStat);
            p.Msg = ex.what();
            return;
        }
    }
    p.CStat = inu.cStat;
    p.Msg = inu.xMotivo;
    p.DataHoraConsulta = clock_.now();
    if (!inutilizacaoAceita(inu.cStat)) {
        p.Status = pelaResposta(inu.cStat);
        return;
    }
    const std::string id = text::digitsOnly(inu.ID());
    const std::string xml = inu.XML_ProcInutNFe.empty() ? inu.RetornoWS() : inu.XML_ProcInutNFe;
    if (auto h = OnAtualizaTransmissaoPendente.get();
        h && !gravarRetorno([h, id, xml, subst = p.ChaveSubst] { h('I', id, xml, subst); }, p.Status, p.Msg))
        return;
    p.Status = TStatusNFCe::stTransmitido;
    p.Inutilizada = true;
}

void TContingenciaNFCe::VerificarPrazoEnvio() {
    const std::string t = LogPrazoEnvio(clock_.now(), Alerta(), Bloqueio(), config_.HorasAviso, config_.HorasBloqueio);
    if (!t.empty())
        log(t);
}

} // namespace qv::nfce
