#include "platform/tef/TefPortaArquivo.h"

#include "platform/AtomicFile.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace qv::tef {

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

namespace {

std::optional<TefMensagem> lerMensagem(const fs::path& arquivo) {
    std::ifstream in(arquivo, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return TefMensagem::parse(ss.str());
}

void remover(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

} // namespace

TefPortaArquivo::TefPortaArquivo(const TefConfiguracao& cfg) : cfg_(cfg) {}

TefRetorno TefPortaArquivo::executar(const TefMensagem& pedido, const TefEventos& eventos) {
    TefRetorno r;
    const std::string id = pedido.get("id");
    const fs::path req = cfg_.PastaTroca / "req" / (id + ".req");
    const fs::path sts = cfg_.PastaTroca / "resp" / (id + ".sts");
    const fs::path resp = cfg_.PastaTroca / "resp" / (id + ".resp");
    try {
        fs::create_directories(req.parent_path());
        fs::create_directories(resp.parent_path());
        remover(sts);
        remover(resp);
        writeFileAtomically(req, pedido.toString());
    } catch (const std::exception& e) {
        r.erro = std::string("Não foi possível gravar a solicitação TEF: ") + e.what();
        return r;
    }

    const auto limiteAtivo = Relogio::now() + std::chrono::milliseconds(cfg_.EsperaAtivoMs);
    while (!fs::exists(sts) && !fs::exists(resp)) {
        if (Relogio::now() >= limiteAtivo) {
            remover(req);
            r.situacao = TefSituacao::Inativo;
            return r;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    const auto inicio = Relogio::now();
    int ultimoSegundo = -1;
    for (;;) {
        if (auto m = lerMensagem(resp)) {
            remover(sts);
            remover(req);
            r.situacao = TefSituacao::Respondida;
            r.resposta = std::move(*m);
            return r;
        }
        const auto passados =
            std::chrono::duration_cast<std::chrono::seconds>(Relogio::now() - inicio).count();
        const int restantes = cfg_.EsperaRespostaSeg - static_cast<int>(passados);
        if (restantes <= 0) {
            remover(req);
            remover(sts);
            r.erro = "O cliente TEF não respondeu a tempo.";
            return r;
        }
        if (restantes != ultimoSegundo) {
            ultimoSegundo = restantes;
            bool interromper = false;
            if (eventos.OnAguardaResp)
                eventos.OnAguardaResp(resp.filename().string(), restantes, interromper);
            if (interromper) {
                remover(req);
                remover(sts);
                r.situacao = TefSituacao::Interrompida;
                return r;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::optional<TefMensagem> TefPortaArquivo::recuperar(const TefMensagem& pedido) {
    const std::string id = pedido.get("id");
    if (id.empty())
        return std::nullopt;
    const fs::path req = cfg_.PastaTroca / "req" / (id + ".req");
    const fs::path sts = cfg_.PastaTroca / "resp" / (id + ".sts");
    const fs::path resp = cfg_.PastaTroca / "resp" / (id + ".resp");
    const auto acabar = [&] { encerrar(pedido); };
    // Still waiting to be picked up: the client gets the usual time to take it.
    const auto limiteAtivo = Relogio::now() + std::chrono::milliseconds(cfg_.EsperaAtivoMs);
    while (fs::exists(req) && !fs::exists(sts) && !fs::exists(resp) && Relogio::now() < limiteAtivo)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Taken: its answer may still come.
    const auto limite = Relogio::now() + std::chrono::seconds(cfg_.EsperaRespostaSeg);
    for (;;) {
        if (auto m = lerMensagem(resp))
            return m;
        if (!fs::exists(sts) || Relogio::now() >= limite)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The answer may have landed between the last look and the end of the wait.
    if (auto m = lerMensagem(resp))
        return m;
    acabar();
    return std::nullopt;
}

void TefPortaArquivo::encerrar(const TefMensagem& pedido) {
    const std::string id = pedido.get("id");
    if (id.empty())
        return;
    remover(cfg_.PastaTroca / "req" / (id + ".req"));
    remover(cfg_.PastaTroca / "resp" / (id + ".sts"));
    remover(cfg_.PastaTroca / "resp" / (id + ".resp"));
}

} // namespace qv::tef
