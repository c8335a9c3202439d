#include "data/local/BaseLocal.h"

#include "data/catalog/CatalogSecrets.h"
#include "data/catalog/DefBancoDados.h"
#include "data/connection/RegistroTrabalho.h"
#include "data/local/MigracoesBaseLocal.h"
#include "data/local/SqliteDatabase.h"
#include "platform/Dispatcher.h"
#include "platform/Text.h"
#include "platform/UserFolder.h"
#include "platform/dataset/Dataset.h"

#include <algorithm>
#include <set>

namespace qv {
namespace {

// Ten seconds of waiting for another program's write before a merge gives up.
constexpr int kEsperaTravaMs = 10000;
// 1 January 1900: change times at or before it mean none.
const DateTime kSemData = DateTime::fromMilliseconds(2LL * 24 * 60 * 60 * 1000);

struct Coluna {
    std::string nome;
    CatalogFieldType tipo;
    std::string tipoSql;
};

bool identificador(const std::string& nome) {
    return !nome.empty() && std::all_of(nome.begin(), nome.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::optional<std::string> tipoSql(const DefCampo& c) {
    switch (c.Tipo) {
    case CatalogFieldType::Integer: return "INTEGER";
    case CatalogFieldType::String: return "VARCHAR(" + std::to_string(c.TamanhoDado) + ")";
    case CatalogFieldType::DateTime: return "DATETIME";
    case CatalogFieldType::Currency: return "CURRENCY";
    case CatalogFieldType::Double: return "DOUBLE";
    case CatalogFieldType::Memo: return "MEMO";
    case CatalogFieldType::Boolean: return "BOOLEAN";
    case CatalogFieldType::Blob: return "BLOB";
    case CatalogFieldType::CheckItem:
    case CatalogFieldType::ImagemAuxiliar: break;
    }
    return std::nullopt;
}

// The catalog table's stored columns in catalog order; secrets never get one.
std::vector<Coluna> colunas(int id) {
    std::vector<Coluna> r;
    std::vector<DefCampo> campos;
    try {
        campos = DefBancoDados(id).ListaCampos();
    } catch (const std::exception&) {
        return r; // an id the catalog does not know gives no table
    }
    for (const DefCampo& c : campos) {
        if (c.Secret || isCatalogSecret(id, c.NomeCampo))
            continue;
        auto tipo = tipoSql(c);
        std::string nome = text::trim(c.nomeDataset());
        if (!tipo || !identificador(nome))
            continue;
        r.push_back({std::move(nome), c.Tipo, std::move(*tipo)});
    }
    return r;
}

std::string citado(const std::string& nome) { return '"' + nome + '"'; }

// Column names of a table, upper-cased: SQLite's names ignore letter case.
std::set<std::string> colunasExistentes(SqliteDatabase& db, const std::string& tabela) {
    std::set<std::string> r;
    auto st = db.prepare("SELECT name FROM pragma_table_info(?)");
    st.bind(1, tabela);
    while (st.step())
        r.insert(text::upper(st.columnText(1 - 1)));
    return r;
}

bool temReferencia(const std::vector<Coluna>& cols) {
    return std::any_of(cols.begin(), cols.end(), [](const Coluna& c) { return c.nome == "referencia"; });
}

void criarIndice(SqliteDatabase& db, const std::string& tabela) {
    // The merge finds a row by its reference; one row per reference.
    db.exec("CREATE UNIQUE INDEX IF NOT EXISTS " + citado(tabela + "_referencia") + " ON " + citado(tabela) +
            " (referencia)");
}

void bindValor(SqliteStatement& st, int i, const FieldValue& v) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                st.bindNull(i);
            else if constexpr (std::is_same_v<T, std::int64_t>)
                st.bind(i, x);
            else if constexpr (std::is_same_v<T, std::string>)
                st.bind(i, std::string_view(x));
            else if constexpr (std::is_same_v<T, DateTime>)
                st.bind(i, x.milliseconds());
            else if constexpr (std::is_same_v<T, Currency>)
                st.bind(i, x.raw()); // fixed point, four decimals
            else if constexpr (std::is_same_v<T, double>)
                st.bindDouble(i, x);
            else if constexpr (std::is_same_v<T, bool>)
                st.bind(i, std::int64_t{x ? 1 : 0});
        },
        v);
}

FieldValue lerValor(const SqliteStatement& st, int i, FieldType tipo) {
    if (st.columnIsNull(i))
        return {};
    switch (tipo) {
    case FieldType::Integer: return st.columnInt(i);
    case FieldType::Text:
    case FieldType::Memo: return st.columnText(i);
    case FieldType::DateTime: return DateTime::fromMilliseconds(st.columnInt(i));
    case FieldType::Currency: return Currency::fromRaw(st.columnInt(i));
    case FieldType::Double: return st.columnDouble(i);
    case FieldType::Boolean: return st.columnInt(i) != 0;
    case FieldType::Blob: break;
    }
    return {};
}

std::optional<std::int64_t> inteiro(const FieldValue& v) {
    if (const auto* i = std::get_if<std::int64_t>(&v))
        return *i;
    if (const auto* d = std::get_if<double>(&v))
        return static_cast<std::int64_t>(*d);
    return std::nullopt;
}

// The registry belongs to the main thread. A merge on another thread holds the
// file's lock, so it posts without waiting: the main thread may be waiting for
// that lock itself.
void progressoBaseLocal(int trabalho, int posicao) {
    Dispatcher& d = mainDispatcher();
    if (d.isMainThread())
        registroTrabalho().Posicao(trabalho, posicao);
    else
        d.post([=] { registroTrabalho().Posicao(trabalho, posicao); });
}

} // namespace

BaseLocal::BaseLocal(const std::filesystem::path& arquivo, std::string versaoPrograma)
    : arquivo_(arquivo), versaoPrograma_(std::move(versaoPrograma)),
      db_(std::make_unique<SqliteDatabase>(arquivo, kEsperaTravaMs)) {
    aplicarMigracoesBaseLocal(*db_);
}

BaseLocal::~BaseLocal() = default;

std::filesystem::path BaseLocal::Arquivo(int refCliente) {
    const std::filesystem::path pasta = userFolder();
    std::filesystem::create_directories(pasta);
    return pasta / ("DadosLocalABS_" + std::to_string(refCliente) + ".abs");
}

bool BaseLocal::TabelaLocalExiste(int id) {
    std::lock_guard lock(mutex_);
    try {
        auto st = db_->prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?");
        st.bind(1, NomeTabela(id));
        // The engine matches names without case; the table's own name must match exactly.
        return st.step() && st.columnText(0) == NomeTabela(id);
    } catch (const std::exception&) {
        return false;
    }
}

bool BaseLocal::CriarTabelaDef(int id) {
    const std::vector<Coluna> cols = colunas(id);
    if (cols.empty())
        return false;
    std::string sql = "CREATE TABLE IF NOT EXISTS " + citado(NomeTabela(id)) + " (";
    for (std::size_t i = 0; i < cols.size(); ++i)
        sql += (i ? ", " : "") + citado(cols[i].nome) + " " + cols[i].tipoSql;
    sql += ")";
    std::lock_guard lock(mutex_);
    try {
        SqliteTransaction t(*db_);
        db_->exec(sql);
        if (temReferencia(cols))
            criarIndice(*db_, NomeTabela(id));
        t.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool BaseLocal::AtualizarColunasTabela(int id) {
    const std::vector<Coluna> cols = colunas(id);
    const std::string tabela = NomeTabela(id);
    std::lock_guard lock(mutex_);
    try {
        // Under the write lock, so two programs upgrading at once add each column once.
        SqliteTransaction t(*db_);
        const std::set<std::string> existentes = colunasExistentes(*db_, tabela);
        if (existentes.empty())
            return false;
        for (const Coluna& c : cols) {
            if (existentes.contains(text::upper(c.nome)))
                continue;
            db_->exec("ALTER TABLE " + citado(tabela) + " ADD COLUMN " + citado(c.nome) + " " + c.tipoSql);
        }
        if (temReferencia(cols))
            criarIndice(*db_, tabela);
        t.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool BaseLocal::PrepararTabela(int id) {
    if (!TabelaLocalExiste(id))
        CriarTabelaDef(id);
    return AtualizarColunasTabela(id);
}

void BaseLocal::atualizarVersao(const std::string& tabela, DateTime quando) {
    db_->prepare("INSERT INTO \"VersaoTabela\" (tabela) VALUES (?) ON CONFLICT (tabela) DO NOTHING")
        .bind(1, tabela)
        .run();
    db_->prepare("UPDATE \"VersaoTabela\" SET ultimaAtualizacao = ?, VersaoDB = ? WHERE tabela = ? AND "
                 "(ultimaAtualizacao IS NULL OR ultimaAtualizacao < ?)")
        .bind(1, quando.milliseconds())
        .bind(2, std::string_view(versaoPrograma_))
        .bind(3, tabela)
        .bind(4, quando.milliseconds())
        .run();
}

bool BaseLocal::AtualizarVersaoTabela(const std::string& tabela, DateTime quando) {
    std::lock_guard lock(mutex_);
    try {
        SqliteTransaction t(*db_);
        atualizarVersao(tabela, quando);
        t.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<DateTime> BaseLocal::UltimaAtualizacao(const TTabelaLocal& tabela) {
    const std::string nome = NomeTabela(tabela.DefDBTabela);
    std::lock_guard lock(mutex_);
    try {
        db_->prepare("INSERT INTO \"VersaoTabela\" (tabela) VALUES (?) ON CONFLICT (tabela) DO NOTHING")
            .bind(1, nome)
            .run();
        auto st = db_->prepare("SELECT ultimaAtualizacao FROM \"VersaoTabela\" WHERE tabela = ?");
        st.bind(1, nome);
        if (!st.step() || st.columnIsNull(0))
            return std::nullopt;
        return DateTime::fromMilliseconds(st.columnInt(0));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool BaseLocal::ExecutarSincronizacao(int id, Dataset& dados, int trabalho, std::optional<DateTime>& maisNova,
                                      bool fim) {
    const std::string tabela = NomeTabela(id);
    // Only the columns the page carries: an update leaves the others as they were.
    struct Origem {
        std::string coluna;
        int campo;
    };
    std::vector<Origem> origens;
    int campoRef = -1, campoAlteracao = -1;
    for (const Coluna& c : colunas(id)) {
        const int campo = dados.fieldIndex(c.nome);
        if (campo < 0 || c.tipo == CatalogFieldType::Blob)
            continue;
        if (c.nome == "referencia")
            campoRef = campo;
        if (c.nome == "ultimaAlteracao")
            campoAlteracao = campo;
        origens.push_back({c.nome, campo});
    }
    if (campoRef < 0)
        return false;
    std::string sql = "INSERT INTO " + citado(tabela) + " (";
    std::string valores, atualiza;
    for (std::size_t i = 0; i < origens.size(); ++i) {
        sql += (i ? ", " : "") + citado(origens[i].coluna);
        valores += i ? ", ?" : "?";
        if (origens[i].coluna != "referencia")
            atualiza += (atualiza.empty() ? "" : ", ") + citado(origens[i].coluna) + " = excluded." +
                        citado(origens[i].coluna);
    }
    sql += ") VALUES (" + valores + ") ON CONFLICT (referencia) DO ";
    sql += atualiza.empty() ? "NOTHING" : "UPDATE SET " + atualiza;

    const int total = dados.recordCount();
    std::lock_guard lock(mutex_);
    try {
        SqliteTransaction t(*db_);
        auto st = db_->prepare(sql);
        std::optional<DateTime> nova;
        for (int linha = 0; linha < total; ++linha) {
            if (trabalho > 0 && (linha % 50 == 0 || linha + 1 == total))
                progressoBaseLocal(trabalho, (linha + 1) * 100 / total);
            // A row without a positive reference cannot be matched: it is passed over.
            const auto ref = inteiro(dados.valueAt(linha, campoRef));
            if (!ref || *ref <= 0)
                continue;
            if (campoAlteracao >= 0) {
                if (const auto* quando = std::get_if<DateTime>(&dados.valueAt(linha, campoAlteracao));
                    quando && *quando > kSemData && (!nova || *quando > *nova))
                    nova = *quando;
            }
            for (std::size_t i = 0; i < origens.size(); ++i)
                bindValor(st, static_cast<int>(i) + 1, dados.valueAt(linha, origens[i].campo));
            st.run();
            st.reset();
        }
        if (nova && (!maisNova || *nova > *maisNova))
            maisNova = nova;
        if (fim && maisNova)
            atualizarVersao(tabela, *maisNova);
        t.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void BaseLocal::Mesclar(const TTabelaLocal& tabela, Dataset& dados, DateTime, int trabalho, bool pagina) {
    // The read's time mark may be the local clock: the stamp takes only server change times.
    if (!pagina) {
        std::optional<DateTime> maisNova;
        ExecutarSincronizacao(tabela.DefDBTabela, dados, trabalho, maisNova, true);
        recarregar(tabela);
        return;
    }
    std::lock_guard lock(mutex_);
    Pendente& p = pendentes_[{std::this_thread::get_id(), tabela.DefDBTabela}];
    if (!ExecutarSincronizacao(tabela.DefDBTabela, dados, trabalho, p.maisNova, false))
        p.falhou = true;
}

void BaseLocal::Concluir(const TTabelaLocal& tabela, bool ok) {
    Pendente p;
    {
        std::lock_guard lock(mutex_);
        auto it = pendentes_.find({std::this_thread::get_id(), tabela.DefDBTabela});
        if (it != pendentes_.end()) {
            p = it->second;
            pendentes_.erase(it);
        }
    }
    // A refresh that stopped early or lost a page keeps the old stamp: the next
    // one asks again for everything since then.
    if (ok && !p.falhou && p.maisNova)
        AtualizarVersaoTabela(NomeTabela(tabela.DefDBTabela), *p.maisNova);
    recarregar(tabela);
}

void BaseLocal::MarcarExcluido(const TTabelaLocal& tabela, int referencia) {
    std::lock_guard lock(mutex_);
    try {
        db_->prepare("UPDATE " + citado(NomeTabela(tabela.DefDBTabela)) + " SET status = 'Excluido' WHERE referencia = ?")
            .bind(1, std::int64_t{referencia})
            .run();
    } catch (const std::exception&) {
    }
}

void BaseLocal::Carregar(const TTabelaLocal& tabela, Dataset& destino) {
    const std::string nome = NomeTabela(tabela.DefDBTabela);
    std::lock_guard lock(mutex_);
    try {
        const std::set<std::string> existentes = colunasExistentes(*db_, nome);
        std::vector<int> campos;
        std::string sql;
        for (int i = 0; i < destino.fieldCount(); ++i) {
            const FieldDef& f = destino.fieldDef(i);
            if (f.type == FieldType::Blob || !identificador(f.name) || !existentes.contains(text::upper(f.name)))
                continue;
            sql += (sql.empty() ? "" : ", ") + citado(f.name);
            campos.push_back(i);
        }
        if (sql.empty())
            return;
        sql = "SELECT " + sql + " FROM " + citado(nome);
        if (existentes.contains("STATUS"))
            sql += " WHERE status IS NULL OR upper(status) <> 'EXCLUIDO'";
        auto st = db_->prepare(sql);
        std::vector<Dataset::Row> linhas;
        while (st.step()) {
            Dataset::Row row(static_cast<std::size_t>(destino.fieldCount()));
            for (std::size_t k = 0; k < campos.size(); ++k)
                row[static_cast<std::size_t>(campos[k])] =
                    lerValor(st, static_cast<int>(k), destino.fieldDef(campos[k]).type);
            linhas.push_back(std::move(row));
        }
        destino.replaceRows(std::move(linhas));
    } catch (const std::exception&) {
    }
}

void BaseLocal::recarregar(const TTabelaLocal& tabela) {
    if (tabela.FDataSet && tabela.FDataSet->isActive() && tabela.FDataSet->fieldCount() > 0)
        Carregar(tabela, *tabela.FDataSet);
}

} // namespace qv
