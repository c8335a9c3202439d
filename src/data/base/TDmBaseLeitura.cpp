#include "data/base/TDmBase.h"

#include "data/classes/MemTableSetup.h"
#include "data/common/Config.h"
#include "data/connection/RegistroTrabalho.h"
#include "data/connection/TDmPrincipal.h"
#include "data/connection/WorkerPool.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/dataset/JsonRows.h"

#include <nlohmann/json.hpp>

#include <thread>

namespace qv {

namespace {

constexpr auto kEsperaRefazerBaseLeitura = std::chrono::milliseconds(100);
constexpr int kRegistrosPorPagina = 200;

bool contemBaseLeitura(const std::string& texto, std::string_view parte) { return texto.find(parte) != std::string::npos; }

// A slot built from no catalog table takes the columns of its first reply.
std::vector<FieldDef> camposDaResposta(const std::vector<FieldDef>& campos, const std::string& texto) {
    if (!campos.empty())
        return campos;
    const auto valor = nlohmann::json::parse(texto, nullptr, false);
    const nlohmann::json* primeira = valor.is_array() && !valor.empty() ? &valor[0] : &valor;
    std::vector<FieldDef> out;
    if (!primeira->is_object())
        return out;
    for (const auto& [nome, v] : primeira->items()) {
        const FieldType tipo = v.is_boolean()          ? FieldType::Boolean
                               : v.is_number_integer() ? FieldType::Integer
                               : v.is_number()         ? FieldType::Double
                                                       : FieldType::Text;
        out.push_back(FieldDef{nome, tipo, 0, {}});
    }
    return out;
}

void definirCampos(Dataset& tabela, const std::vector<FieldDef>& campos) {
    if (tabela.fieldCount() != 0)
        return;
    for (const auto& c : campos)
        tabela.addField(c);
}

// Loads accepted rows; a JSON string without rows empties the table. False
// when the JSON is not rows.
bool carregar(Dataset& tabela, const std::string& texto) {
    definirCampos(tabela, camposDaResposta(tabela.fieldDefs(), texto));
    const auto valor = nlohmann::json::parse(texto, nullptr, false);
    if (!valor.is_array() && !valor.is_object()) {
        tabela.replaceRows({});
        return true;
    }
    return loadJsonRows(tabela, texto).ok();
}

Result<std::vector<Dataset::Row>> linhas(const std::vector<FieldDef>& campos, const std::string& texto) {
    const auto valor = nlohmann::json::parse(texto, nullptr, false);
    if (!valor.is_array() && !valor.is_object())
        return std::vector<Dataset::Row>{};
    return parseJsonRows(campos, texto);
}

} // namespace

bool TDmBase::Buscar01(int slot, int tabela, bool incluirBaseCliente, bool refazer, Callback funcaoErroBusca,
                       Callback funcaoSucessoBusca, std::string resource) {
    if (IsTabelaLocal) {
        if (contemBaseLeitura(resource, "PaginacaoPaginaAtual"))
            Exibir(msg::PaginacaoLocal);
        if (contemBaseLeitura(resource, "excluido"))
            Exibir(msg::ExcluidoLocal);
    }
    if (slot > 10) {
        Exibir(msg::SlotInsuficiente);
        return false;
    }
    DateTime marca = currentClock().now();
    std::vector<const TTabelaLocal*> locais;
    if (IsTabelaLocal && Cache) {
        for (const auto& local : TabelasLocais) {
            if (local.DefDBTabela != tabela && local.DmTabela != slot)
                continue;
            locais.push_back(&local);
            if (auto ultima = Cache->UltimaAtualizacao(local)) {
                marca = *ultima;
                resource += "&" + text::trim(local.VariavelDataSincronizacao) + "=" +
                            ultima->format("yyyy-mm-dd hh:nn:ss") + "&";
            }
        }
    }
    std::string path = resource;
    if (incluirBaseCliente)
        path += "&databasecliente=" + std::to_string(config()->RefCliente) + "&";

    if (!locais.empty() && funcaoSucessoBusca) {
        buscarPaginado(tabela, path, locais, marca, std::move(funcaoErroBusca), std::move(funcaoSucessoBusca));
        return false;
    }
    Dataset* t = RTabela(slot, tabela, true);
    if (!t)
        return false;
    if (funcaoSucessoBusca) {
        buscarAssincrono(*t, refazer, path, std::move(funcaoErroBusca), std::move(funcaoSucessoBusca));
        return false;
    }
    return buscarSincrono(*t, tabela, refazer, path, locais, marca);
}

bool TDmBase::RefazerBuscar01(int slot, int tabela, bool incluirBaseCliente, Callback funcaoErroBusca,
                              Callback funcaoSucessoBusca, std::string resource) {
    return Buscar01(slot, tabela, incluirBaseCliente, false, std::move(funcaoErroBusca), std::move(funcaoSucessoBusca),
                    std::move(resource));
}

bool TDmBase::buscarSincrono(Dataset& tabela, int, bool refazer, const std::string& path,
                             const std::vector<const TTabelaLocal*>& locais, DateTime marca) {
    const int tentativas = refazer ? 2 : 1;
    bool ok = false;
    for (int i = 0; i < tentativas; ++i) {
        const bool ultima = i + 1 == tentativas;
        RespostaRest r = cliente().Executar("GET", path);
        Leitura julgada = r.erroTransporte ? Leitura::NaoJson : julgarLeitura(r.status, r.texto);
        if (julgada == Leitura::Dados && !carregar(tabela, r.texto))
            julgada = Leitura::Falha;
        if (julgada == Leitura::Dados) {
            ok = true;
            break;
        }
        if (julgada == Leitura::Vazio) {
            tabela.replaceRows({});
            ok = true;
            break;
        }
        if (julgada == Leitura::Falha) {
            if (ultima)
                Exibir(msg::SemInternet, {"Consulta : Retorno Erro!"});
            continue;
        }
        if (!ultima) {
            std::this_thread::sleep_for(kEsperaRefazerBaseLeitura);
            continue;
        }
        const std::string erro = r.erroTransporte ? r.mensagemErro : r.texto;
        Exibir(msg::SemInternet, {"Consulta (SemLinkDireto) 02 : " + erro});
    }
    AjusteTabelaBuscar(tabela);
    if (ok)
        sincronizar(locais, 0, tabela, true, marca);
    return ok;
}

void TDmBase::Sincronizar(int trabalho, Dataset& dados, bool AtualizarVersao, DateTime marca, int DefDBTabela,
                          int DmTabela) {
    std::vector<const TTabelaLocal*> locais;
    for (const auto& local : TabelasLocais)
        if (local.DefDBTabela == DefDBTabela || local.DmTabela == DmTabela)
            locais.push_back(&local);
    sincronizar(locais, trabalho, dados, AtualizarVersao, marca);
}

void TDmBase::sincronizar(const std::vector<const TTabelaLocal*>& locais, int trabalho, Dataset& dados,
                          bool AtualizarVersao, DateTime marca) {
    if (!Cache)
        return;
    for (const TTabelaLocal* local : locais)
        Cache->Mesclar(*local, dados, marca, trabalho, !AtualizarVersao);
}

void TDmBase::buscarAssincrono(Dataset& tabela, bool refazer, const std::string& path, Callback erro,
                               Callback sucesso) {
    auto dm = principal();
    const std::string servico = Servico;
    const std::vector<FieldDef> campos = tabela.fieldDefs();
    Dataset* alvo = &tabela;
    auto vivo = Vida();
    std::shared_ptr<const TRESTClient> proprio = ClienteProprio;
    workerPool().submit([=, this] {
        const TRESTClient& rc = proprio ? *proprio : dm->RClient(servico);
        RespostaRest r = rc.Executar("GET", path);
        Leitura julgada = r.erroTransporte ? Leitura::NaoJson : julgarLeitura(r.status, r.texto);
        if (julgada == Leitura::NaoJson && refazer) {
            // The retry reports through the same callbacks, once.
            std::this_thread::sleep_for(kEsperaRefazerBaseLeitura);
            r = rc.Executar("GET", path);
            julgada = r.erroTransporte ? Leitura::NaoJson : julgarLeitura(r.status, r.texto);
        }
        std::vector<Dataset::Row> rows;
        const std::vector<FieldDef> recebidos =
            julgada == Leitura::Dados ? camposDaResposta(campos, r.texto) : campos;
        if (julgada == Leitura::Dados) {
            auto parsed = linhas(recebidos, r.texto);
            if (parsed)
                rows = std::move(*parsed);
            else
                julgada = Leitura::Falha;
        }
        Postar(vivo, [=, this, rows = std::move(rows)]() mutable {
            const bool avisar = config()->RefCliente > 0;
            switch (julgada) {
            case Leitura::Dados:
            case Leitura::Vazio:
                definirCampos(*alvo, recebidos);
                alvo->replaceRows(std::move(rows));
                AjusteTabelaBuscar(*alvo);
                if (sucesso)
                    sucesso();
                return;
            case Leitura::Falha:
                if (avisar)
                    Exibir(msg::SemInternet, {"Consulta : Retorno Erro!"});
                break;
            case Leitura::NaoJson:
                if (avisar)
                    Exibir(msg::SemInternet, {"Consulta (LinkDireto)"});
                break;
            }
            if (erro)
                erro();
        });
    });
}

void TDmBase::buscarPaginado(int tabelaId, const std::string& path, const std::vector<const TTabelaLocal*>& locais,
                             DateTime marca, Callback erro, Callback sucesso) {
    RegistroTrabalho& registro = registroTrabalho();
    const int trabalho = registro.Iniciar("Atualizando " + std::to_string(tabelaId), 100, 1);
    std::unique_ptr<TRESTClient> rc = DmPrincipal().ConfigRClient(Servico);
    Dataset pagina("memPaginaX");
    DefinirCampoMemTable(tabelaId, pagina);

    bool ok = false;
    std::string anterior;
    for (int n = 1;; ++n) {
        const std::string pathPagina = path + "&PaginacaoPaginaAtual=" + std::to_string(n) +
                                       "&PaginacaoNumeroRegistros=" + std::to_string(kRegistrosPorPagina);
        Leitura julgada = Leitura::NaoJson;
        RespostaRest r;
        for (int tentativa = 0; tentativa < 2; ++tentativa) {
            r = rc->Executar("GET", pathPagina);
            julgada = r.erroTransporte ? Leitura::NaoJson : julgarLeitura(r.status, r.texto);
            if (julgada == Leitura::Dados && !carregar(pagina, r.texto))
                julgada = Leitura::Falha;
            if (julgada == Leitura::Dados || julgada == Leitura::Vazio)
                break;
            if (tentativa == 0 && julgada == Leitura::NaoJson)
                std::this_thread::sleep_for(kEsperaRefazerBaseLeitura);
        }
        if (julgada != Leitura::Dados && julgada != Leitura::Vazio)
            break;
        // A server that repeats a page would otherwise keep the loop going.
        if (julgada == Leitura::Dados && r.texto == anterior) {
            ok = true;
            break;
        }
        if (julgada == Leitura::Vazio)
            pagina.replaceRows({});
        AjusteTabelaBuscar(pagina);
        sincronizar(locais, trabalho, pagina, false, marca);
        if (julgada == Leitura::Vazio) {
            ok = true;
            break;
        }
        anterior = std::move(r.texto);
    }
    if (Cache) {
        for (const TTabelaLocal* local : locais)
            Cache->Concluir(*local, ok);
    }
    registro.Concluir(trabalho);
    if (ok) {
        if (sucesso)
            sucesso();
    } else if (erro) {
        erro();
    }
}

bool TDmBase::Buscar02(const std::string& resource, std::string msgErro, bool refazer) {
    TestarConexao();
    if (text::trim(msgErro).empty())
        msgErro = "<S1>";
    bool refazerUsado = !refazer;
    for (;;) {
        RESTResponseX = cliente().Executar("GET", resource);
        const RespostaRest& r = RESTResponseX;
        const Escrita julgada = r.erroTransporte ? Escrita{} : julgarEscrita(r.status, r.texto);
        const bool vazioOuNaoJson = !r.erroTransporte && r.status != 500 && julgada.tipo == Escrita::NaoJson;
        if (r.erroTransporte || vazioOuNaoJson) {
            if (!refazerUsado) {
                refazerUsado = true;
                std::this_thread::sleep_for(kEsperaRefazerBaseLeitura);
                continue;
            }
            Exibir(msg::SemInternet, {"Buscar"});
            return false;
        }
        if (r.status == 500 || julgada.tipo == Escrita::ErroObjeto) {
            Exibir(msgErro, {"Buscar"});
            return false;
        }
        if (julgada.tipo == Escrita::ErroTexto) {
            Exibir(msg::AlertaTexto, {semAspas(r.texto)});
            return false;
        }
        return true;
    }
}

namespace {

// Option rows are data only with a 2xx status and a text without markers.
bool opcoesValidas(const RespostaRest& r) {
    if (r.erroTransporte || !r.status2xx())
        return false;
    const std::string t = text::trim(r.texto);
    return !t.empty() && !contemBaseLeitura(t, "Sem registros!") && !contemBaseLeitura(t, "Sem registro(s)!") && !contemBaseLeitura(t, "Erro!");
}

} // namespace

bool TDmBase::FuncaoOpcaoFiltro(std::shared_ptr<ListaOpcoes> combo, const std::string& funcaoOpcao, bool refazer) {
    auto dm = principal();
    const std::string servico = Servico;
    const std::string path =
        "funcaoOpcaoFiltro/funcaoopcao=" + funcaoOpcao + "&databasecliente=" + std::to_string(config()->RefCliente);
    const std::vector<FieldDef> campos = memOpcaoFiltro.fieldDefs();
    auto vivo = Vida();
    workerPool().submit([=, this] {
        RespostaRest r = dm->RClient(servico).Executar("GET", path);
        if (r.erroTransporte && refazer) {
            std::this_thread::sleep_for(kEsperaRefazerBaseLeitura);
            r = dm->RClient(servico).Executar("GET", path);
        }
        if (!opcoesValidas(r))
            return;
        auto rows = parseJsonRows(campos, r.texto);
        if (!rows)
            return;
        Postar(vivo, [this, combo, rows = std::move(*rows)]() mutable {
            memOpcaoFiltro.replaceRows(std::move(rows));
            std::vector<std::string> itens;
            const int opcao = memOpcaoFiltro.fieldIndex("Opcao");
            for (int i = 0; i < memOpcaoFiltro.recordCount(); ++i) {
                memOpcaoFiltro.moveTo(i);
                itens.push_back(memOpcaoFiltro.field(opcao).asString());
            }
            memOpcaoFiltro.first();
            if (combo)
                combo->Preencher(itens);
        });
    });
    return true;
}

bool TDmBase::OpcaoFiltro(const std::string& funcao, const std::string& restricao, bool refazer, Callback funcaoErro,
                          Callback funcaoSucesso) {
    auto dm = principal();
    const std::string servico = Servico;
    const std::string path = "opcaoFiltro/funcao=" + funcao + "&restricao=" + restricao +
                             "&databasecliente=" + std::to_string(config()->RefCliente);
    const std::vector<FieldDef> campos = memOpcaoFiltro.fieldDefs();
    auto vivo = Vida();
    workerPool().submit([=, this] {
        RespostaRest r = dm->RClient(servico).Executar("GET", path);
        if (r.erroTransporte && refazer) {
            std::this_thread::sleep_for(kEsperaRefazerBaseLeitura);
            r = dm->RClient(servico).Executar("GET", path);
        }
        std::optional<std::vector<Dataset::Row>> rows;
        if (opcoesValidas(r)) {
            if (auto parsed = parseJsonRows(campos, r.texto))
                rows = std::move(*parsed);
        }
        Postar(vivo, [this, rows = std::move(rows), funcaoErro, funcaoSucesso]() mutable {
            if (!rows) {
                if (funcaoErro)
                    funcaoErro();
                return;
            }
            memOpcaoFiltro.replaceRows(std::move(*rows));
            if (funcaoSucesso)
                funcaoSucesso();
        });
    });
    return true;
}

} // namespace qv
