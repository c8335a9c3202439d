#include "platform/tef/TQvTEFD.h"

#include "platform/AtomicFile.h"
#include "platform/Text.h"
#include "platform/tef/TefMensagem.h"
#include "platform/tef/TefPortaArquivo.h"
#include "platform/tef/TefPortaSoquete.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace qv::tef {

namespace fs = std::filesystem;

namespace {

std::vector<std::string> linhas(const std::string& texto) {
    std::vector<std::string> v;
    if (texto.empty())
        return v;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t fim = texto.find('\n', pos);
        v.push_back(texto.substr(pos, fim == std::string::npos ? std::string::npos : fim - pos));
        if (fim == std::string::npos)
            break;
        pos = fim + 1;
    }
    return v;
}

std::string juntar(const std::vector<std::string>& v) {
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i)
        s += (i ? "\n" : "") + v[i];
    return s;
}

const char* nomeTipo(TefTipoCliente t) {
    switch (t) {
    case TefTipoCliente::gpPayGo:
        return "PayGo";
    case TefTipoCliente::gpCliSiTef:
        return "CliSiTef";
    case TefTipoCliente::gpCliSiTefModular:
        return "CliSiTefModular";
    case TefTipoCliente::gpNenhum:
        break;
    }
    return "";
}

constexpr const char* TextoInativo = "Cliente TEF inativo. Verifique se o aplicativo TEF está em execução.";

} // namespace

Currency LimitarValorCartao(Currency digitado, Currency restante) {
    // Nothing left to pay, or a negative amount typed, charges nothing.
    const Currency zero;
    if (restante <= zero || digitado <= zero)
        return zero;
    return digitado > restante ? restante : digitado;
}

TefResposta respostaDaMensagem(const TefMensagem& m) {
    TefResposta r;
    r.Id = m.get("id");
    r.Operacao = m.get("op");
    r.Aprovada = m.get("aprovada") == "1";
    r.Confirmada = m.get("confirmada") == "1";
    r.NSU = m.get("nsu");
    r.Rede = m.get("rede");
    r.CNPJCredenciadora = m.get("cnpj_credenciadora");
    r.Autorizacao = m.get("autorizacao");
    r.Bandeira = m.get("bandeira");
    r.Mensagem = m.get("mensagem");
    r.DataHora = m.get("datahora");
    r.Valor = Currency::parsePoint(m.get("valor", "0")).value_or(Currency());
    r.ViaCliente = linhas(m.get("via_cliente"));
    r.ViaEstabelecimento = linhas(m.get("via_estabelecimento"));
    return r;
}

TefMensagem mensagemDaResposta(const TefResposta& r) {
    TefMensagem m;
    m.set("id", r.Id);
    m.set("op", r.Operacao);
    m.set("aprovada", r.Aprovada ? "1" : "0");
    m.set("confirmada", r.Confirmada ? "1" : "0");
    m.set("nsu", r.NSU);
    m.set("rede", r.Rede);
    m.set("cnpj_credenciadora", r.CNPJCredenciadora);
    m.set("autorizacao", r.Autorizacao);
    m.set("bandeira", r.Bandeira);
    m.set("mensagem", r.Mensagem);
    m.set("datahora", r.DataHora);
    m.set("valor", r.Valor.toPointString(2));
    m.set("via_cliente", juntar(r.ViaCliente));
    m.set("via_estabelecimento", juntar(r.ViaEstabelecimento));
    return m;
}

TQvTEFD::TQvTEFD(TefConfiguracao configuracao, TefEventos eventos)
    : cfg_(std::move(configuracao)), ev_(std::move(eventos)) {}

TQvTEFD::~TQvTEFD() = default;

fs::path TQvTEFD::arquivoPendentes() const {
    return cfg_.PastaEstado.empty() ? fs::path() : cfg_.PastaEstado / "tef-pendentes.txt";
}

void TQvTEFD::salvarPendentes() {
    const fs::path arq = arquivoPendentes();
    if (arq.empty())
        return;
    std::string texto;
    for (const auto& p : pendentes_)
        texto += mensagemDaResposta(p).toString();
    try {
        fs::create_directories(arq.parent_path());
        writeFileAtomically(arq, texto, true);
    } catch (const std::exception& e) {
        gravarLog(std::string("Falha ao guardar as transações pendentes: ") + e.what());
    }
}

// The exchange under way, so that a crash between the client's approval and
// our record of it does not leave a charge nobody confirms or undoes.
fs::path TQvTEFD::arquivoEmCurso() const {
    return cfg_.PastaEstado.empty() ? fs::path() : cfg_.PastaEstado / "tef-em-curso.txt";
}

void TQvTEFD::gravarEmCurso(const TefMensagem& pedido) {
    emCurso_ = pedido;
    const fs::path arq = arquivoEmCurso();
    if (arq.empty())
        return;
    try {
        fs::create_directories(arq.parent_path());
        writeFileAtomically(arq, pedido.toString(), true);
    } catch (const std::exception& e) {
        gravarLog(std::string("Falha ao guardar a transação em curso: ") + e.what());
    }
}

void TQvTEFD::encerrarEmCurso() {
    if (emCurso_ && porta_)
        porta_->encerrar(*emCurso_);
    emCurso_.reset();
    const fs::path arq = arquivoEmCurso();
    if (arq.empty())
        return;
    try {
        removeFileDurably(arq);
    } catch (const std::exception& e) {
        gravarLog(std::string("Falha ao encerrar a transação em curso: ") + e.what());
    }
}

// What the client answered to the exchange a crash interrupted joins the
// pending ones, unless it already got there.
void TQvTEFD::recuperarEmCurso() {
    const fs::path arq = arquivoEmCurso();
    if (arq.empty() || !fs::exists(arq))
        return;
    std::ifstream in(arq, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    in.close();
    if (const auto pedido = TefMensagem::parse(ss.str())) {
        emCurso_ = *pedido;
        const std::string id = pedido->get("id");
        const bool conhecida = std::any_of(pendentes_.begin(), pendentes_.end(),
                                           [&](const TefResposta& p) { return p.Id == id; });
        if (!conhecida && porta_) {
            gravarLog("TEF recuperando " + pedido->get("op") + " " + id);
            if (const auto m = porta_->recuperar(*pedido)) {
                TefResposta r = respostaDaMensagem(*m);
                if (r.Id.empty())
                    r.Id = id;
                if (r.Operacao.empty())
                    r.Operacao = pedido->get("op");
                if (r.Valor == Currency())
                    r.Valor = Currency::parsePoint(pedido->get("valor", "0")).value_or(Currency());
                if (r.Aprovada) {
                    r.Confirmada = false;
                    pendentes_.push_back(r);
                    salvarPendentes();
                }
            }
        }
    }
    encerrarEmCurso();
}

std::vector<TefResposta> TQvTEFD::lerPendentes() const {
    std::vector<TefResposta> v;
    const fs::path arq = arquivoPendentes();
    if (arq.empty())
        return v;
    std::ifstream in(arq, std::ios::binary);
    if (!in)
        return v;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string texto = ss.str();
    std::size_t pos = 0;
    while (pos < texto.size()) {
        const std::size_t fim = texto.find("fim=\n", pos);
        if (fim == std::string::npos)
            break;
        if (auto m = TefMensagem::parse(std::string_view(texto).substr(pos, fim + 5 - pos)))
            v.push_back(respostaDaMensagem(*m));
        pos = fim + 5;
    }
    return v;
}

void TQvTEFD::mensagem(TefOperacaoMensagem op, const std::string& texto) {
    int resultado = mrNone;
    if (ev_.OnExibeMsg)
        ev_.OnExibeMsg(op, texto, resultado);
}

void TQvTEFD::gravarLog(const std::string& linha) {
    bool tratado = false;
    if (ev_.OnGravarLog)
        ev_.OnGravarLog(linha, tratado);
    if (tratado || cfg_.ArqLOG.empty())
        return;
    std::ofstream out(cfg_.ArqLOG, std::ios::app);
    out << linha << '\n';
}

TefMensagem TQvTEFD::novoPedido(const std::string& operacao) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    TefMensagem m;
    m.set("id", std::to_string(ms) + "-" + std::to_string(::getpid()) + "-" + std::to_string(++contador_));
    m.set("op", operacao);
    m.set("cliente", nomeTipo(tipo_));
    m.set("software_house", cfg_.Identificacao.SoftwareHouse);
    m.set("registro_certificacao", cfg_.Identificacao.RegistroCertificacao);
    m.set("aplicacao", cfg_.Identificacao.NomeAplicacao);
    m.set("versao", cfg_.Identificacao.VersaoAplicacao);
    if (tipo_ == TefTipoCliente::gpCliSiTef || tipo_ == TefTipoCliente::gpCliSiTefModular) {
        m.set("servidor", cfg_.EnderecoIP);
        m.set("loja", cfg_.CodigoLoja);
        m.set("terminal", cfg_.NumeroTerminal);
        m.set("cnpj_estabelecimento", cfg_.CNPJEstabelecimento);
        m.set("cnpj_software_house", cfg_.CNPJSoftwareHouse);
    }
    return m;
}

bool TQvTEFD::trocar(TefMensagem& pedido, TefResposta& resposta) {
    if (ev_.OnAntesFinalizarRequisicao)
        ev_.OnAntesFinalizarRequisicao();
    const std::string op = pedido.get("op");
    gravarLog("TEF " + op + " " + pedido.get("id"));
    // An approved card, cancellation or administrative transaction must be
    // settled: until the caller has recorded it, it is kept as under way.
    const bool aLiquidar = op == "CRT" || op == "CNC" || op == "ADM";
    if (aLiquidar)
        gravarEmCurso(pedido);
    const TefRetorno ret = porta_->executar(pedido, ev_);
    if (!aLiquidar)
        porta_->encerrar(pedido);
    else if (!(ret.situacao == TefSituacao::Respondida && ret.resposta.get("aprovada") == "1"))
        encerrarEmCurso();
    switch (ret.situacao) {
    case TefSituacao::Respondida:
        resposta = respostaDaMensagem(ret.resposta);
        if (resposta.Id.empty())
            resposta.Id = pedido.get("id");
        if (resposta.Operacao.empty())
            resposta.Operacao = op;
        gravarLog("TEF " + op + " " + pedido.get("id") + (resposta.Aprovada ? " aprovada" : " recusada"));
        return true;
    case TefSituacao::Inativo:
        gravarLog("TEF " + op + " cliente inativo");
        mensagem(TefOperacaoMensagem::opmOK, TextoInativo);
        return false;
    case TefSituacao::Interrompida:
        gravarLog("TEF " + op + " interrompida");
        return false;
    case TefSituacao::Falha:
        gravarLog("TEF " + op + " " + ret.erro);
        mensagem(TefOperacaoMensagem::opmOK, ret.erro);
        return false;
    }
    return false;
}

// Confirmation, undo and printing notices: the client must hear each one.
bool TQvTEFD::notificar(const std::string& operacao, const TefResposta& alvo, const std::string& situacao) {
    TefMensagem pedido = novoPedido(operacao);
    pedido.set("transacao", alvo.Id);
    pedido.set("nsu", alvo.NSU);
    pedido.set("rede", alvo.Rede);
    pedido.set("valor", alvo.Valor.toPointString(2));
    if (!situacao.empty())
        pedido.set("situacao", situacao);
    TefResposta r;
    return trocar(pedido, r);
}

void TQvTEFD::Inicializar(TefTipoCliente tipo) {
    tipo_ = TefTipoCliente::gpNenhum;
    porta_.reset();
    if (tipo == TefTipoCliente::gpNenhum)
        return;
    if (tipo == TefTipoCliente::gpPayGo) {
        if (cfg_.PastaTroca.empty())
            throw TefErro("A pasta de troca de arquivos do TEF não está configurada.");
        fs::create_directories(cfg_.PastaTroca / "req");
        fs::create_directories(cfg_.PastaTroca / "resp");
        porta_ = std::make_unique<TefPortaArquivo>(cfg_);
    } else {
        porta_ = std::make_unique<TefPortaSoquete>(cfg_);
    }
    tipo_ = tipo;
    TefMensagem atv = novoPedido("ATV");
    const bool ativo = porta_->executar(atv, ev_).situacao == TefSituacao::Respondida;
    porta_->encerrar(atv);
    if (!ativo) {
        tipo_ = TefTipoCliente::gpNenhum;
        porta_.reset();
        throw TefErro(TextoInativo);
    }
    // What a crashed run left: unconfirmed ones are undone, confirmed ones dropped.
    pendentes_ = lerPendentes();
    recuperarEmCurso();
    std::vector<TefResposta> desfeitas;
    for (const auto& p : pendentes_) {
        if (p.Confirmada)
            continue;
        if (notificar("NCN", p))
            desfeitas.push_back(p);
    }
    pendentes_.clear();
    salvarPendentes();
    for (const auto& d : desfeitas)
        mensagem(TefOperacaoMensagem::opmOK, "Transação TEF não confirmada foi desfeita. Rede: " + d.Rede +
                                                 " NSU: " + d.NSU + " Valor: " + d.Valor.toDisplayString(2));
    if (!desfeitas.empty() && ev_.OnDepoisCancelarTransacoes)
        ev_.OnDepoisCancelarTransacoes(desfeitas);
}

bool TQvTEFD::CRT(Currency valor, const std::string& indiceFPG, const std::string& documentoVinculado,
                  int moeda) {
    if (!porta_)
        throw TefErro("O cliente TEF não foi inicializado.");
    if (valor <= Currency())
        return false;
    const int pendentes = static_cast<int>(pendentes_.size());
    if ((!cfg_.MultiplosCartoes && pendentes > 0) || pendentes >= cfg_.NumeroMaximoCartoes) {
        mensagem(TefOperacaoMensagem::opmOK, "Número máximo de cartões atingido.");
        return false;
    }
    TefMensagem pedido = novoPedido("CRT");
    pedido.set("valor", valor.toPointString(2));
    pedido.set("indice", indiceFPG);
    pedido.set("documento", documentoVinculado);
    pedido.set("moeda", std::to_string(moeda));
    if (tipo_ != TefTipoCliente::gpPayGo)
        pedido.set("operacao", std::to_string(OperacaoCRT));
    TefResposta r;
    if (!trocar(pedido, r))
        return false;
    ultima_ = r;
    if (!r.Aprovada) {
        if (!r.Mensagem.empty())
            mensagem(TefOperacaoMensagem::opmOK, r.Mensagem);
        return false;
    }
    if (!r.Mensagem.empty())
        mensagem(TefOperacaoMensagem::opmExibirMsgOperador, r.Mensagem);
    if (r.Valor == Currency())
        r.Valor = valor;
    r.Confirmada = false;
    pendentes_.push_back(r);
    ultima_ = r;
    salvarPendentes();
    encerrarEmCurso();
    if (cfg_.AutoEfetuarPagamento && ev_.OnComandaECFPagamento) {
        int retorno = 1;
        ev_.OnComandaECFPagamento(indiceFPG, r.Valor, retorno);
    }
    return true;
}

bool TQvTEFD::imprimir(const TefResposta& r) {
    if (r.ViaCliente.empty() && r.ViaEstabelecimento.empty())
        return true;
    int retorno = 1;
    if (ev_.OnComandaECFAbreVinculado)
        ev_.OnComandaECFAbreVinculado("01", r.Valor, retorno);
    bool impresso = retorno == 1;
    const std::vector<std::string>* vias[] = {&r.ViaCliente, &r.ViaEstabelecimento};
    bool primeira = true;
    for (int i = 0; i < 2 && impresso; ++i) {
        if (vias[i]->empty())
            continue;
        if (!primeira)
            mensagem(TefOperacaoMensagem::opmDestaqueVia, "Destaque a 1ª Via");
        primeira = false;
        retorno = 0;
        if (ev_.OnComandaECFImprimeVia)
            ev_.OnComandaECFImprimeVia(i + 1, *vias[i], retorno);
        impresso = retorno == 1;
    }
    if (impresso && ev_.OnComandaECF) {
        retorno = 1;
        ev_.OnComandaECF(TefOperacaoECF::opeFechaVinculado, r, retorno);
    }
    return impresso;
}

bool TQvTEFD::liquidar(TefResposta& p) {
    if (cfg_.ConfirmarAntesDosComprovantes && !p.Confirmada) {
        p.Confirmada = notificar("CNF", p);
        salvarPendentes();
        if (!p.Confirmada)
            return false;
    }
    const bool impresso = imprimir(p);
    if (!impresso)
        mensagem(TefOperacaoMensagem::opmOK, "Falha na impressão do comprovante TEF. NSU: " + p.NSU);
    if (!cfg_.ConfirmarAntesDosComprovantes) {
        // Unprinted means unconfirmed: the client undoes it.
        if (impresso)
            p.Confirmada = notificar("CNF", p);
        else
            notificar("NCN", p);
        salvarPendentes();
    } else if (!impresso) {
        notificar("IMP", p, "falha");
    }
    return impresso && p.Confirmada;
}

bool TQvTEFD::ImprimirTransacoesPendentes() {
    if (pendentes_.empty())
        return true;
    bool tudoCerto = true;
    std::vector<TefResposta> confirmadas;
    for (auto& p : pendentes_) {
        if (!liquidar(p))
            tudoCerto = false;
        if (p.Confirmada)
            confirmadas.push_back(p);
    }
    pendentes_.clear();
    salvarPendentes();
    if (!confirmadas.empty() && ev_.OnDepoisConfirmarTransacoes)
        ev_.OnDepoisConfirmarTransacoes(confirmadas);
    return tudoCerto;
}

bool TQvTEFD::liquidarAvulsa(TefResposta r) {
    pendentes_.push_back(r);
    salvarPendentes();
    encerrarEmCurso();
    const bool ok = liquidar(pendentes_.back());
    r = pendentes_.back();
    pendentes_.pop_back();
    salvarPendentes();
    if (r.Confirmada && ev_.OnDepoisConfirmarTransacoes)
        ev_.OnDepoisConfirmarTransacoes({r});
    return ok;
}

void TQvTEFD::CancelarTransacoesPendentes() {
    std::vector<TefResposta> desfeitas;
    std::vector<TefResposta> ficam;
    for (const auto& p : pendentes_) {
        if (p.Confirmada)
            continue;
        if (!porta_ || notificar("NCN", p))
            desfeitas.push_back(p);
        else
            ficam.push_back(p); // the next start undoes it
    }
    pendentes_ = ficam;
    salvarPendentes();
    if (!desfeitas.empty() && ev_.OnDepoisCancelarTransacoes)
        ev_.OnDepoisCancelarTransacoes(desfeitas);
}

bool TQvTEFD::CancelarTransacao(const TefResposta& confirmada) {
    if (!porta_)
        throw TefErro("O cliente TEF não foi inicializado.");
    if (!confirmada.Aprovada || text::trim(confirmada.NSU).empty()) {
        mensagem(TefOperacaoMensagem::opmOK, "Transação TEF sem aprovação ou sem NSU: não há o que cancelar.");
        return false;
    }
    // Not confirmed yet: the client undoes it; a cancellation would leave it
    // to be confirmed and printed with the sale.
    const auto pendente = std::find_if(pendentes_.begin(), pendentes_.end(), [&](const TefResposta& p) {
        return !p.Confirmada && p.Id == confirmada.Id && p.NSU == confirmada.NSU;
    });
    if (pendente != pendentes_.end()) {
        const TefResposta p = *pendente;
        if (!notificar("NCN", p))
            return false;
        pendentes_.erase(pendente);
        salvarPendentes();
        if (ev_.OnDepoisCancelarTransacoes)
            ev_.OnDepoisCancelarTransacoes({p});
        return true;
    }
    TefMensagem pedido = novoPedido("CNC");
    pedido.set("nsu", confirmada.NSU);
    pedido.set("rede", confirmada.Rede);
    pedido.set("valor", confirmada.Valor.toPointString(2));
    pedido.set("datahora", confirmada.DataHora);
    TefResposta r;
    if (!trocar(pedido, r))
        return false;
    if (!r.Aprovada) {
        if (!r.Mensagem.empty())
            mensagem(TefOperacaoMensagem::opmOK, r.Mensagem);
        return false;
    }
    r.Operacao = "CNC";
    // The receipt and the confirmation name the amount given back.
    if (r.Valor == Currency())
        r.Valor = confirmada.Valor;
    return liquidarAvulsa(r);
}

bool TQvTEFD::ADM(TefTipoCliente) {
    if (!porta_)
        throw TefErro("O cliente TEF não foi inicializado.");
    if (!ev_.OnLiberarAdministrativo || !ev_.OnLiberarAdministrativo())
        return false;
    TefMensagem pedido = novoPedido("ADM");
    TefResposta r;
    if (!trocar(pedido, r))
        return false;
    ultima_ = r;
    if (!r.Mensagem.empty())
        mensagem(TefOperacaoMensagem::opmOK, r.Mensagem);
    if (!r.Aprovada)
        return false;
    // An administrative transaction (a reprint, a cancellation) settles at
    // once, apart from the sale's pending cards.
    return liquidarAvulsa(r);
}

} // namespace qv::tef
