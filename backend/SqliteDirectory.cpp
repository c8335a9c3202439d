#include "backend/SqliteDirectory.h"

#include "backend/Crypto.h"
#include "backend/SqliteDatabase.h"
#include "platform/Text.h"

namespace qv::backend {
namespace {

// Numbered schema steps; user_version records how many have run.
const char* const kMigrations[] = {
    "CREATE TABLE empresa (ref_cliente INTEGER PRIMARY KEY AUTOINCREMENT, cnpj_cpf TEXT NOT NULL,"
    " nome TEXT NOT NULL, telefone TEXT, cep TEXT, logradouro TEXT, numero TEXT, bairro TEXT, cidade TEXT,"
    " uf TEXT, ambiente_teste INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE credencial (login TEXT PRIMARY KEY COLLATE NOCASE, hash TEXT NOT NULL);"
    "CREATE TABLE acesso (login TEXT NOT NULL COLLATE NOCASE, ref_cliente INTEGER NOT NULL REFERENCES empresa,"
    " usuario_ref INTEGER NOT NULL, PRIMARY KEY (login, ref_cliente));"
    "CREATE TABLE equipamento (referencia INTEGER PRIMARY KEY AUTOINCREMENT, login TEXT NOT NULL COLLATE NOCASE,"
    " token_hash TEXT NOT NULL UNIQUE, criado INTEGER NOT NULL);"
    "CREATE TABLE sessao (referencia_login INTEGER PRIMARY KEY AUTOINCREMENT, login TEXT NOT NULL COLLATE NOCASE,"
    " ref_cliente INTEGER NOT NULL, usuario_ref INTEGER NOT NULL, token_hash TEXT NOT NULL UNIQUE,"
    " criada INTEGER NOT NULL, ultimo_uso INTEGER NOT NULL, encerrada INTEGER NOT NULL DEFAULT 0,"
    " edicao TEXT, equipamento_ref INTEGER);"
    "CREATE TABLE redefinicao_senha (login TEXT NOT NULL, pedido INTEGER NOT NULL);",
};

Company readCompany(SqliteStatement& st)
{
    Company c;
    c.refCliente = st.columnInt(0);
    c.cnpjCpf = st.columnText(1);
    c.nome = st.columnText(2);
    c.telefone = st.columnText(3);
    c.cep = st.columnText(4);
    c.logradouro = st.columnText(5);
    c.numero = st.columnText(6);
    c.bairro = st.columnText(7);
    c.cidade = st.columnText(8);
    c.uf = st.columnText(9);
    c.ambienteTeste = st.columnInt(10) != 0;
    return c;
}

constexpr const char* kCompanyColumns =
    "SELECT ref_cliente, cnpj_cpf, nome, telefone, cep, logradouro, numero, bairro, cidade, uf, ambiente_teste"
    " FROM empresa";

Session readSession(SqliteStatement& st)
{
    Session s;
    s.referenciaLogin = st.columnInt(0);
    s.login = st.columnText(1);
    s.refCliente = st.columnInt(2);
    s.usuarioRef = st.columnInt(3);
    s.lastSeen = DateTime::fromMilliseconds(st.columnInt(4));
    s.ended = st.columnInt(5) != 0;
    s.deviceRef = st.columnIsNull(6) ? 0 : st.columnInt(6);
    return s;
}

constexpr const char* kSessionColumns =
    "SELECT referencia_login, login, ref_cliente, usuario_ref, ultimo_uso, encerrada, equipamento_ref FROM sessao";

} // namespace

// Every request looks its session up: those reads have connections of their own.
constexpr std::size_t kSessionReaders = 8;
constexpr int kSessionReaderCacheKib = 2048;

SqliteDirectory::SqliteDirectory(const std::filesystem::path& file)
    : db_(std::make_unique<SqliteDatabase>(file)), sessionReaders_(file, kSessionReaders, kSessionReaderCacheKib)
{
    auto version = db_->prepare("PRAGMA user_version");
    version.step();
    auto done = version.columnInt(0);
    constexpr auto total = static_cast<std::int64_t>(std::size(kMigrations));
    for (auto i = done; i < total; ++i) {
        SqliteTransaction tx(*db_);
        db_->exec(kMigrations[i]);
        db_->exec("PRAGMA user_version = " + std::to_string(i + 1));
        tx.commit();
    }
}

SqliteDirectory::~SqliteDirectory() = default;

std::int64_t SqliteDirectory::createCompany(const Company& c)
{
    std::lock_guard lock(mutex_);
    auto st = db_->prepare("INSERT INTO empresa (cnpj_cpf, nome, telefone, cep, logradouro, numero, bairro, cidade,"
                           " uf, ambiente_teste) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    st.bind(1, c.cnpjCpf).bind(2, c.nome).bind(3, c.telefone).bind(4, c.cep).bind(5, c.logradouro);
    st.bind(6, c.numero).bind(7, c.bairro).bind(8, c.cidade).bind(9, c.uf).bind(10, c.ambienteTeste ? 1 : 0);
    st.run();
    return db_->lastInsertId();
}

std::optional<Company> SqliteDirectory::company(std::int64_t refCliente)
{
    std::lock_guard lock(mutex_);
    auto st = db_->prepare(std::string(kCompanyColumns) + " WHERE ref_cliente = ?");
    st.bind(1, refCliente);
    if (!st.step())
        return std::nullopt;
    return readCompany(st);
}

std::vector<Company> SqliteDirectory::companies()
{
    std::lock_guard lock(mutex_);
    auto st = db_->prepare(std::string(kCompanyColumns) + " ORDER BY ref_cliente");
    std::vector<Company> out;
    while (st.step())
        out.push_back(readCompany(st));
    return out;
}

void SqliteDirectory::setPasswordHash(const std::string& login, const std::string& hash)
{
    std::lock_guard lock(mutex_);
    auto st = db_->prepare("INSERT INTO credencial (login, hash) VALUES (?, ?)"
                           " ON CONFLICT (login) DO UPDATE SET hash = excluded.hash");
    st.bind(1, text::trim(login)).bind(2, hash).run();
}

std::optional<std::string> SqliteDirectory::passwordHash(const std::string& login)
{
    std::lock_guard lock(mutex_);
    auto st = db_->prepare("SELECT hash FROM credencial WHERE login = ?");
    st.bind(1, text::trim(login));
    if (!st.step())
        return std::nullopt;
    return st.columnText(0);
}

void SqliteDirectory::grantAccess(const std::string& login, std::int64_t refCliente, std::int64_t usuarioRef)
{
    std::lock_guard lock(mutex_);
    auto st = db_->prepare("INSERT INTO acesso (login, ref_cliente, usuario_ref) VALUES (?, ?, ?)"
                           " ON CONFLICT (login, ref_cliente) DO UPDATE SET usuario_ref = excluded.usuario_ref");
    st.bind(1, text::trim(login)).bind(2, refCliente).bind(3, usuarioRef).run();
}

std::vector<Access> SqliteDirectory::accesses(const std::string& login)
{
    std::lock_guard lock(mutex_);
    auto st = db_->prepare("SELECT ref_cliente, usuario_ref FROM acesso WHERE login = ? ORDER BY ref_cliente");
    st.bind(1, text::trim(login));
    std::vector<Access> out;
    while (st.step())
        out.push_back({st.columnInt(0), st.columnInt(1)});
    return out;
}

Device SqliteDirectory::device(const std::string& login, const std::string& presentedToken, DateTime now)
{
    std::lock_guard lock(mutex_);
    if (!presentedToken.empty()) {
        auto st = db_->prepare("SELECT referencia FROM equipamento WHERE token_hash = ? AND login = ?");
        st.bind(1, crypto::sha256Hex(presentedToken)).bind(2, text::trim(login));
        if (st.step())
            return {st.columnInt(0), presentedToken};
    }
    Device d;
    d.token = crypto::randomHex(24);
    auto ins = db_->prepare("INSERT INTO equipamento (login, token_hash, criado) VALUES (?, ?, ?)");
    ins.bind(1, text::trim(login)).bind(2, crypto::sha256Hex(d.token)).bind(3, now.milliseconds()).run();
    d.referencia = db_->lastInsertId();
    return d;
}

Session SqliteDirectory::createSession(const std::string& login, std::int64_t refCliente, std::int64_t usuarioRef,
                                       const std::string& tokenHash, DateTime now, std::int64_t deviceRef)
{
    std::lock_guard lock(mutex_);
    auto st = db_->prepare("INSERT INTO sessao (login, ref_cliente, usuario_ref, token_hash, criada, ultimo_uso,"
                           " equipamento_ref) VALUES (?, ?, ?, ?, ?, ?, ?)");
    st.bind(1, text::trim(login)).bind(2, refCliente).bind(3, usuarioRef).bind(4, tokenHash);
    st.bind(5, now.milliseconds()).bind(6, now.milliseconds());
    if (deviceRef > 0)
        st.bind(7, deviceRef);
    else
        st.bindNull(7);
    st.run();
    Session s;
    s.referenciaLogin = db_->lastInsertId();
    s.login = text::trim(login);
    s.refCliente = refCliente;
    s.usuarioRef = usuarioRef;
    s.lastSeen = now;
    s.deviceRef = std::max<std::int64_t>(deviceRef, 0);
    return s;
}

std::optional<Session> SqliteDirectory::sessionByToken(const std::string& login, const std::string& tokenHash)
{
    auto db = sessionReaders_.take();
    auto st = db->prepare(std::string(kSessionColumns) + " WHERE token_hash = ? AND login = ?");
    st.bind(1, tokenHash).bind(2, text::trim(login));
    if (!st.step())
        return std::nullopt;
    return readSession(st);
}

std::optional<Session> SqliteDirectory::session(std::int64_t referenciaLogin)
{
    auto db = sessionReaders_.take();
    auto st = db->prepare(std::string(kSessionColumns) + " WHERE referencia_login = ?");
    st.bind(1, referenciaLogin);
    if (!st.step())
        return std::nullopt;
    return readSession(st);
}

void SqliteDirectory::touchSession(std::int64_t referenciaLogin, DateTime now)
{
    std::lock_guard lock(mutex_);
    auto st = db_->prepare("UPDATE sessao SET ultimo_uso = ? WHERE referencia_login = ?");
    st.bind(1, now.milliseconds()).bind(2, referenciaLogin).run();
}

void SqliteDirectory::registerLogin(std::int64_t referenciaLogin, const std::string& edicao, std::int64_t deviceRef)
{
    std::lock_guard lock(mutex_);
    // The device a session was opened on stays its station: a client cannot
    // name another one afterwards (it would take over that station's retries).
    auto st = db_->prepare(
        "UPDATE sessao SET edicao = ?, equipamento_ref = COALESCE(equipamento_ref, ?) WHERE referencia_login = ?");
    st.bind(1, edicao).bind(2, deviceRef).bind(3, referenciaLogin).run();
}

void SqliteDirectory::recordPasswordReset(const std::string& login, DateTime now)
{
    std::lock_guard lock(mutex_);
    auto st = db_->prepare("INSERT INTO redefinicao_senha (login, pedido) VALUES (?, ?)");
    st.bind(1, text::trim(login)).bind(2, now.milliseconds()).run();
}

} // namespace qv::backend
