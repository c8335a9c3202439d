#include "data/base/TDmBase.h"

#include "data/common/Config.h"
#include "data/connection/TDmPrincipal.h"
#include "data/connection/WorkerPool.h"
#include "platform/Text.h"
#include "platform/dataset/JsonRows.h"

#include <nlohmann/json.hpp>

#include <thread>

namespace qv {

namespace {

constexpr auto kEsperaRefazerBaseRegistro = std::chrono::milliseconds(100);

bool contemBaseRegistro(std::string_view texto, std::string_view parte) { return texto.find(parte) != std::string_view::npos; }

std::string caminhoBloqueio(const std::string& resource) {
    const auto c = config();
    return resource + "&bloqueioregistro=" + c->RefUsuario + "&databasecliente=" + std::to_string(c->RefCliente) +
           "&referencialogin=" + std::to_string(c->ReferenciaLogin) + "&";
}

bool ehJson(std::string_view texto) { return !nlohmann::json::parse(texto, nullptr, false).is_discarded(); }

bool comecaSemRegistros(std::string_view texto) {
    const std::string t = text::trim(texto);
    return t.starts_with("\"Sem registros!") || t.starts_with("\"Sem registro(s)!");
}

} // namespace

bool TDmBase::AtualizaRegistro(int slot, int tabela, bool refazer, Callback funcaoErro, Callback funcaoSucesso,
                               const std::string& resource) {
    Dataset* buffer = RTabela(999, tabela, true);
    if (!buffer || !tabelaSlot(slot))
        return false;
    const std::string path = caminhoBloqueio(resource);
    if (!funcaoSucesso)
        return atualizaSincrono(slot, tabela, refazer, path);

    auto dm = principal();
    const std::string servico = Servico;
    const std::vector<FieldDef> campos = buffer->fieldDefs();
    auto vivo = Vida();
    workerPool().submit([=, this] {
        const TRESTClient& rc = dm->RClient(servico);
        RespostaRest r = rc.Executar("GET", path);
        auto falhaTransporte = [](const RespostaRest& x) {
            return x.erroTransporte || (!registroSendoAlterado(x.texto) && !ehJson(x.texto));
        };
        if (falhaTransporte(r) && refazer) {
            std::this_thread::sleep_for(kEsperaRefazerBaseRegistro);
            r = rc.Executar("GET", path);
        }
        std::optional<std::vector<Dataset::Row>> rows;
        const std::string t = text::trim(r.texto);
        const bool dados = !r.erroTransporte && r.status2xx() && !t.empty() && !contemBaseRegistro(t, "Sem registros!") &&
                           !contemBaseRegistro(t, "Sem registro(s)!") && !contemBaseRegistro(t, "Erro!") && ehJson(t);
        if (dados) {
            auto parsed = parseJsonRows(campos, r.texto);
            rows = parsed ? std::move(*parsed) : std::vector<Dataset::Row>{};
        }
        Postar(vivo, [=, this, rows = std::move(rows)]() mutable {
            if (!r.erroTransporte && registroSendoAlterado(r.texto)) {
                Exibir(msg::SendoAlterado, {""});
            } else if (r.erroTransporte || !r.status2xx() || !ehJson(r.texto)) {
                Exibir(msg::SemInternet, {"Consulta Atualiza"});
            } else if (rows) {
                memTableX.replaceRows(std::move(*rows));
                if (concluirAtualiza(slot, tabela, r, false)) {
                    funcaoSucesso();
                    return;
                }
            }
            if (funcaoErro)
                funcaoErro();
        });
    });
    return false;
}

bool TDmBase::RefazerAtualizaRegistro(int slot, int tabela, Callback funcaoErro, Callback funcaoSucesso,
                                      const std::string& resource) {
    return AtualizaRegistro(slot, tabela, false, std::move(funcaoErro), std::move(funcaoSucesso), resource);
}

bool TDmBase::atualizaSincrono(int slot, int tabela, bool refazer, const std::string& path) {
    const int tentativas = refazer ? 2 : 1;
    for (int i = 0; i < tentativas; ++i) {
        const bool ultima = i + 1 == tentativas;
        RespostaRest r = cliente().Executar("GET", path);
        if (!r.erroTransporte && registroSendoAlterado(r.texto)) {
            // Refused because another login holds the record: say so, rather
            // than blame the connection.
            Exibir(msg::SendoAlterado, {""});
            return false;
        }
        if (r.erroTransporte || !ehJson(r.texto)) {
            if (!ultima) {
                std::this_thread::sleep_for(kEsperaRefazerBaseRegistro);
                continue;
            }
            Exibir(msg::SemInternet, {"Atualização Registro"});
            return false;
        }
        const Leitura julgada = julgarLeitura(r.status, r.texto);
        if (julgada == Leitura::Dados) {
            if (!loadJsonRows(memTableX, r.texto).ok())
                memTableX.replaceRows({});
        } else {
            memTableX.replaceRows({});
        }
        return concluirAtualiza(slot, tabela, r, true);
    }
    return false;
}

bool TDmBase::concluirAtualiza(int slot, int tabela, const RespostaRest& resposta, bool mensagemSemRegistros) {
    Dataset& destino = *tabelaSlot(slot);
    const auto refAtual = destino.findField("referencia");
    const auto refBuffer = memTableX.findField("referencia");
    if (refAtual && refBuffer && !memTableX.isEmpty() && destino.currentIndex() >= 0) {
        const FieldValue chave = refAtual->value();
        if (memTableX.locate("referencia", chave))
            return CopiaRegistro(memTableX, destino);
    }
    if (mensagemSemRegistros && comecaSemRegistros(resposta.texto)) {
        Exibir(msg::NaoAtualizado, {msg::JaDeletado});
        if (destino.isActive() && destino.currentIndex() >= 0) {
            if (IsTabelaLocal)
                MarcarExcluidoLocal(slot, tabela);
            destino.deleteRecord();
        }
        return false;
    }
    Exibir(msg::NaoAtualizado, {memTableX.isEmpty() ? std::string() : resposta.texto});
    return false;
}

bool TDmBase::CopiaRegistro(Dataset& origem, Dataset& destino) {
    try {
        if (destino.state() != DatasetState::Edit && destino.state() != DatasetState::Insert)
            destino.edit();
        const int linha = origem.currentIndex();
        for (int i = 0; i < origem.fieldCount(); ++i) {
            const FieldDef& def = origem.fieldDef(i);
            if (text::upper(def.name) == "REFERENCIA" || def.type == FieldType::Blob)
                continue;
            // Matched by name: the two tables need not list their fields alike.
            const int alvo = destino.fieldIndex(def.name);
            if (alvo < 0)
                continue;
            destino.setCurrentValue(alvo, origem.valueAt(linha, i));
        }
        return true;
    } catch (const std::exception&) {
        Exibir(msg::ErroCopia);
        return false;
    }
}

void TDmBase::MarcarExcluidoLocal(int slot, int tabela) {
    if (!Cache)
        return;
    for (const auto& local : TabelasLocais) {
        if ((local.DefDBTabela != tabela && local.DmTabela != slot) || !local.FDataSet)
            continue;
        if (auto f = local.FDataSet->findField("referencia"))
            Cache->MarcarExcluido(local, f->asInteger());
    }
}

bool TDmBase::liberar(const std::string& path, const std::string& servico, bool refazer, const char* operacao, const char* mensagemErro) {
    const int tentativas = refazer ? 2 : 1;
    for (int i = 0; i < tentativas; ++i) {
        const bool ultima = i + 1 == tentativas;
        RESTResponseX = DmPrincipal().RClient(servico).Executar("GET", path);
        const RespostaRest& r = RESTResponseX;
        if (r.erroTransporte || text::trim(r.texto).empty() || !ehJson(r.texto)) {
            if (!ultima) {
                std::this_thread::sleep_for(kEsperaRefazerBaseRegistro);
                continue;
            }
            Exibir(msg::SemInternet, {operacao});
            return false;
        }
        if (julgarEscrita(r.status, r.texto).tipo == Escrita::ErroObjeto) {
            Exibir(mensagemErro, {mensagemErro == msg::ErroLogin ? textoDoErro(r.texto) : std::string()});
            return false;
        }
        return true;
    }
    return false;
}

bool TDmBase::LiberarRegistro(const std::string& tabela, const std::string& id, bool refazer) {
    const auto c = config();
    const std::string path = "LiberarRegistro/tabela=" + tabela + "&id=" + id + "&databasecliente=" +
                             std::to_string(c->RefCliente) + "&" + "&referencialogin=" +
                             std::to_string(c->ReferenciaLogin) + "&";
    return liberar(path, "Cnf", refazer, "Liberação Registro", msg::ErroLiberar);
}

bool TDmBase::LiberarRegistroTodos(int referenciaLogin, bool refazer) {
    const auto c = config();
    const std::string path = "LiberarRegistroTodos/" + c->RefUsuario + "/" + std::to_string(c->RefCliente) + "/" +
                             std::to_string(referenciaLogin);
    return liberar(path, "Cnf", refazer, "Liberação todos os registros", msg::ErroLiberar);
}

bool TDmBase::SetarLogin(bool refazer) {
    const auto c = config();
    const std::string path = "SetarLogin/" + c->RefUsuario + "/" + std::to_string(c->RefCliente) + "/" +
                             std::to_string(c->ReferenciaLogin) + "/QV/" + std::to_string(c->TokenEquipamentoRef);
    return liberar(path, Servico, refazer, "Setar login", msg::ErroLogin);
}

} // namespace qv
