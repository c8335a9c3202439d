#include "data/base/TDmBase.h"

#include "data/classes/DataObjectJson.h"
#include "data/classes/TClassBase.h"
#include "data/common/Config.h"
#include "data/common/FuncoesApoio.h"
#include "data/connection/TDmPrincipal.h"
#include "data/connection/WorkerPool.h"
#include "platform/Text.h"

#include <optional>
#include <thread>

namespace qv {

namespace {

constexpr auto kEsperaRefazer = std::chrono::milliseconds(100);

struct ResultadoEscrita {
    enum Tipo { Ok, Erro, Transporte } tipo = Transporte;
    Escrita julgada;
    RespostaRest resposta;
};

// Sends a write, trying again after 100 ms on an error reply or a transport
// failure while tries are left. Touches nothing of the module, so it runs
// on any thread.
ResultadoEscrita enviarEscrita(const TRESTClient& rc, const char* metodo, const std::string& resource,
                               const std::optional<std::string>& corpo, int tentativas) {
    ResultadoEscrita res;
    for (int i = 0; i < tentativas; ++i) {
        if (i > 0)
            std::this_thread::sleep_for(kEsperaRefazer);
        res.resposta = corpo ? rc.Executar(metodo, resource, *corpo) : rc.Executar(metodo, resource);
        if (res.resposta.erroTransporte) {
            res.tipo = ResultadoEscrita::Transporte;
            continue;
        }
        res.julgada = julgarEscrita(res.resposta.status, res.resposta.texto);
        if (res.julgada.tipo == Escrita::NaoJson) {
            res.tipo = ResultadoEscrita::Transporte;
            continue;
        }
        if (res.julgada.falhou()) {
            res.tipo = ResultadoEscrita::Erro;
            continue;
        }
        res.tipo = ResultadoEscrita::Ok;
        break;
    }
    return res;
}

void cancelarEdicao(Dataset* t) {
    if (t && (t->state() == DatasetState::Edit || t->state() == DatasetState::Insert))
        t->cancel();
}

} // namespace

void TDmBase::aplicarReferencia(int slot, TClassBase& objeto, int referencia) {
    RefRetornoIncluir = referencia;
    if (Dataset* t = tabelaSlot(slot); t && t->isActive()) {
        if (t->state() != DatasetState::Edit && t->state() != DatasetState::Insert)
            t->edit();
        if (auto f = t->findField("referencia"))
            f->setInteger(referencia);
    }
    objeto.Referencia = referencia;
}

bool TDmBase::Incluir01(int slot, Callback funcaoErroIncluir, Callback funcaoSucessoIncluir, TClassBase& OCadastro,
                        const std::string& resource) {
    TestarConexao();
    // Only a locally numbered object may be sent twice: the back end knows
    // it again by its local number and this login.
    const bool refazer = OCadastro.ReferenciaLocal > 0;
    RefRetornoIncluir = 0;
    const auto estado = config();
    OCadastro.ReferenciaLogin = estado->ReferenciaLogin;
    OCadastro.BaseDadosCliente = estado->RefCliente;
    const std::string corpo = toJson(OCadastro);
    const int tentativas = refazer ? 2 : 1;

    // The same outcome in both modes; only who hears of it differs.
    TClassBase* objeto = &OCadastro;
    auto concluir = [this, slot, objeto](const ResultadoEscrita& res) {
        switch (res.tipo) {
        case ResultadoEscrita::Ok:
            aplicarReferencia(slot, *objeto, res.julgada.referencia.value_or(0));
            return true;
        case ResultadoEscrita::Erro:
            Exibir(msg::ErroIncluir, {""});
            cancelarEdicao(tabelaSlot(slot));
            return false;
        case ResultadoEscrita::Transporte:
            Exibir(msg::SemInternet, {"Inclusão"});
            return false;
        }
        return false;
    };

    if (!funcaoSucessoIncluir) {
        ResultadoEscrita res = enviarEscrita(cliente(), "PUT", resource, corpo, tentativas);
        RESTResponseX = res.resposta;
        return concluir(res);
    }

    auto dm = principal();
    const std::string servico = Servico;
    auto vivo = Vida();
    workerPool().submit([=, this] {
        ResultadoEscrita res = enviarEscrita(dm->RClient(servico), "PUT", resource, corpo, tentativas);
        Postar(vivo, [=] {
            if (concluir(res))
                funcaoSucessoIncluir();
            else if (funcaoErroIncluir)
                funcaoErroIncluir();
        });
    });
    return true;
}

bool TDmBase::AlterarPost(const std::string& resource, TClassBase* OCadastro, Callback funcaoErroAlterar,
                          Callback funcaoSucessoAlterar, std::string msgErro) {
    TestarConexao();
    std::optional<std::string> corpo;
    if (OCadastro) {
        OCadastro->BaseDadosCliente = config()->RefCliente;
        corpo = toJson(*OCadastro);
    }
    if (!funcaoSucessoAlterar) {
        ResultadoEscrita res = enviarEscrita(cliente(), "POST", resource, corpo, 2);
        RESTResponseX = res.resposta;
        switch (res.tipo) {
        case ResultadoEscrita::Ok:
            if (!res.julgada.mensagemUsuario.empty())
                Exibir(msg::AlertaTexto, {res.julgada.mensagemUsuario});
            return true;
        case ResultadoEscrita::Erro:
            Exibir(msgErro, {""});
            return false;
        case ResultadoEscrita::Transporte:
            Exibir(msg::SemInternet, {"Alteração"});
            return false;
        }
        return false;
    }

    auto dm = principal();
    const std::string servico = Servico;
    auto vivo = Vida();
    workerPool().submit([=, this] {
        ResultadoEscrita res = enviarEscrita(dm->RClient(servico), "POST", resource, corpo, 2);
        Postar(vivo, [=, this] {
            switch (res.tipo) {
            case ResultadoEscrita::Ok:
                if (!res.julgada.mensagemUsuario.empty())
                    Exibir(msg::AlertaTexto, {res.julgada.mensagemUsuario});
                funcaoSucessoAlterar();
                return;
            case ResultadoEscrita::Erro:
                if (funcaoErroAlterar)
                    funcaoErroAlterar();
                Exibir(msgErro, {TFuncoesApoio::TratarErroRetornoServidor(res.resposta.texto)});
                return;
            case ResultadoEscrita::Transporte:
                if (funcaoErroAlterar)
                    funcaoErroAlterar();
                Exibir(msg::SemInternet, {"Alteração"});
                return;
            }
        });
    });
    return true;
}

bool TDmBase::Alterar01(int slot, Callback funcaoErro, Callback funcaoSucesso, TClassBase& OCadastro,
                        const std::string& resource) {
    const bool assincrono = static_cast<bool>(funcaoSucesso);
    const bool ok = AlterarPost(resource, &OCadastro, std::move(funcaoErro), std::move(funcaoSucesso), msg::ErroAlterar);
    if (!assincrono && !ok)
        cancelarEdicao(tabelaSlot(slot));
    return ok;
}

bool TDmBase::AlterarPut(const std::string& resource, TClassBase* OCadastro, std::string msgErro) {
    TestarConexao();
    std::optional<std::string> corpo;
    if (OCadastro) {
        const auto estado = config();
        OCadastro->ReferenciaLogin = estado->ReferenciaLogin;
        OCadastro->BaseDadosCliente = estado->RefCliente;
        corpo = toJson(*OCadastro);
    }
    ResultadoEscrita res = enviarEscrita(cliente(), "PUT", resource, corpo, 1);
    RESTResponseX = res.resposta;
    switch (res.tipo) {
    case ResultadoEscrita::Ok:
        return true;
    case ResultadoEscrita::Erro:
        if (!res.julgada.mensagemUsuario.empty())
            Exibir(msg::AlertaTexto, {res.julgada.mensagemUsuario});
        else
            Exibir(msgErro, {""});
        return false;
    case ResultadoEscrita::Transporte:
        Exibir(msg::SemInternet, {"Alteração"});
        return false;
    }
    return false;
}

bool TDmBase::Excluir01(bool refazer, const std::string& id, const std::string& resource) {
    if (FuncoesAdicionais.STR_INT(id) == 0)
        return true;
    TestarConexao();
    std::string path = text::trim(resource);
    if (path.empty() || path.back() != '/')
        path += '/';
    path += std::to_string(config()->RefCliente);

    const int tentativas = refazer ? 2 : 1;
    for (int i = 0; i < tentativas; ++i) {
        const bool ultima = i + 1 == tentativas;
        RESTResponseX = cliente().Executar("DELETE", path);
        const RespostaRest& r = RESTResponseX;
        const Escrita julgada = r.erroTransporte ? Escrita{} : julgarEscrita(r.status, r.texto);
        if (r.erroTransporte || julgada.tipo == Escrita::NaoJson) {
            if (!ultima) {
                std::this_thread::sleep_for(kEsperaRefazer);
                continue;
            }
            Exibir(msg::SemInternet, {"Exclusão"});
            return false;
        }
        if (r.status == 500) {
            Exibir(msg::ErroExcluir, {""});
            return false;
        }
        if (julgada.falhou()) {
            Exibir(msg::AlertaTexto, {textoDoErro(r.texto)});
            return false;
        }
        return true;
    }
    return false;
}

bool TDmBase::ExcluirSemDeletar(const std::string& resource, Callback funcaoErro, Callback funcaoSucesso) {
    TestarConexao();
    auto concluida = [](const RespostaRest& r) { return !r.erroTransporte && r.status2xx(); };
    if (!funcaoSucesso) {
        RESTResponseX = cliente().Executar("DELETE", resource);
        return concluida(RESTResponseX);
    }
    auto dm = principal();
    const std::string servico = Servico;
    auto vivo = Vida();
    workerPool().submit([=] {
        const bool ok = concluida(dm->RClient(servico).Executar("DELETE", resource));
        Postar(vivo, [=] {
            if (ok)
                funcaoSucesso();
            else if (funcaoErro)
                funcaoErro();
        });
    });
    return true;
}

} // namespace qv
