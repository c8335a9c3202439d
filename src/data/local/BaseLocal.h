#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "data/base/TabelaLocal.h"

namespace qv {

class SqliteDatabase;

// The local cache file of one client company: the version stamps and one
// table "TabelaDef_<id>" per cached catalog table, merged by the server's
// `Referencia`. Several programs may share the file: writes wait for each
// other's lock instead of failing. Secret catalog fields are never stored.
class BaseLocal final : public CacheLocal {
public:
    // Opens (creating when missing) the file and brings its own tables up to date.
    explicit BaseLocal(const std::filesystem::path& arquivo, std::string versaoPrograma = {});
    ~BaseLocal() override;
    BaseLocal(const BaseLocal&) = delete;
    BaseLocal& operator=(const BaseLocal&) = delete;

    // "DadosLocalABS_<RefCliente>.abs" in the user folder (created when missing).
    static std::filesystem::path Arquivo(int refCliente);
    static std::string NomeTabela(int DefDBTabela) { return "TabelaDef_" + std::to_string(DefDBTabela); }
    const std::filesystem::path& caminho() const { return arquivo_; }

    bool TabelaLocalExiste(int DefDBTabela);
    bool CriarTabelaDef(int DefDBTabela);
    // Adds the columns the catalog has and the table lacks; false on an engine error.
    bool AtualizarColunasTabela(int DefDBTabela);

    // Merges the rows in one transaction; with `fim` also moves the stamp to
    // the newest change time among them and `pendente`. False (nothing kept)
    // on any error. `maisNova` receives the newest change time merged.
    bool ExecutarSincronizacao(int DefDBTabela, Dataset& dados, int trabalho, std::optional<DateTime>& maisNova,
                               bool fim);
    // The same merge by its other name (the merge of one page into one table).
    bool ExecutarSincronizacaoABS(int DefDBTabela, Dataset& dados, int trabalho, std::optional<DateTime>& maisNova,
                                  bool fim) {
        return ExecutarSincronizacao(DefDBTabela, dados, trabalho, maisNova, fim);
    }
    // Moves the stamp forward only; an older time changes nothing.
    bool AtualizarVersaoTabela(const std::string& tabela, DateTime quando);

    // CacheLocal
    std::optional<DateTime> UltimaAtualizacao(const TTabelaLocal& tabela) override;
    void Mesclar(const TTabelaLocal& tabela, Dataset& dados, DateTime marca, int trabalho, bool pagina) override;
    void Concluir(const TTabelaLocal& tabela, bool ok) override;
    void MarcarExcluido(const TTabelaLocal& tabela, int referencia) override;
    bool PrepararTabela(int DefDBTabela) override;
    void Carregar(const TTabelaLocal& tabela, Dataset& destino) override;

private:
    void atualizarVersao(const std::string& tabela, DateTime quando);
    void recarregar(const TTabelaLocal& tabela);

    std::filesystem::path arquivo_;
    std::string versaoPrograma_;
    std::unique_ptr<SqliteDatabase> db_;
    std::recursive_mutex mutex_; // one thread at a time on the connection
    // What the pages of a paged refresh still running merged, by (its thread, table).
    struct Pendente {
        std::optional<DateTime> maisNova;
        bool falhou = false;
    };
    std::map<std::pair<std::thread::id, int>, Pendente> pendentes_;
};

} // namespace qv
