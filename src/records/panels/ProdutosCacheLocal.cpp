#include "records/panels/ProdutosCacheLocal.h"

#include <set>

#include "data/local/SqliteDatabase.h"
#include "platform/Text.h"

namespace qv {

namespace {

std::set<std::string> colunas(SqliteDatabase& db, const std::string& tabela) {
    std::set<std::string> r;
    auto st = db.prepare("SELECT name FROM pragma_table_info(?)");
    st.bind(1, tabela);
    while (st.step())
        r.insert(text::upper(st.columnText(0)));
    return r;
}

// "col" when the table has it, else a NULL of the same position.
std::string coluna(const std::set<std::string>& existentes, const char* nome) {
    return existentes.contains(text::upper(nome)) ? std::string("\"") + nome + "\"" : std::string("NULL");
}

const char* const kNaoExcluido = " WHERE status IS NULL OR upper(status) <> 'EXCLUIDO'";

} // namespace

ProdutosCacheLocal::ProdutosCacheLocal(std::filesystem::path arquivo) : arquivo_(std::move(arquivo)) {}

ProdutosCacheLocal::~ProdutosCacheLocal() = default;

DadosProdutos ProdutosCacheLocal::Carregar() {
    std::lock_guard lock(mutex_);
    DadosProdutos d;
    if (!db_)
        db_ = std::make_unique<SqliteDatabase>(arquivo_);
    SqliteDatabase& db = *db_;

    auto c17 = colunas(db, "TabelaDef_17");
    if (c17.contains("REFERENCIA")) {
        auto st = db.prepare("SELECT referencia, " + coluna(c17, "descricao") + ", " + coluna(c17, "codigoBarras") +
                             ", " + coluna(c17, "unidade") + ", " + coluna(c17, "status") + ", " +
                             coluna(c17, "tipoProduto") + ", " + coluna(c17, "venda") + ", " +
                             coluna(c17, "custo") + ", " + coluna(c17, "precoPromocao") + ", " +
                             coluna(c17, "estoque") + " FROM \"TabelaDef_17\"" + kNaoExcluido);
        while (st.step()) {
            ProdutoLocal p;
            p.referencia = static_cast<std::int32_t>(st.columnInt(0));
            p.Descricao = st.columnText(1);
            p.codigoBarras = st.columnText(2);
            p.Unidade = st.columnText(3);
            p.Status = st.columnText(4);
            p.TipoProduto = st.columnText(5);
            p.Venda = Currency::fromRaw(st.columnInt(6));
            p.Custo = Currency::fromRaw(st.columnInt(7));
            p.PrecoPromocao = Currency::fromRaw(st.columnInt(8));
            p.Estoque = Currency::fromDoubleHalfEven(st.columnDouble(9));
            d.produtos.push_back(std::move(p));
        }
    }
    auto c65 = colunas(db, "TabelaDef_65");
    if (c65.contains("REFERENCIA")) {
        auto st = db.prepare("SELECT referencia, " + coluna(c65, "status") + ", " + coluna(c65, "tipoTabelaProduto") +
                             ", " + coluna(c65, "multiplicador") + " FROM \"TabelaDef_65\"" + kNaoExcluido);
        while (st.step()) {
            TabelaPrecoLocal t;
            t.Referencia = static_cast<std::int32_t>(st.columnInt(0));
            t.Status = st.columnText(1);
            t.TipoTabelaProduto = st.columnText(2);
            t.Multiplicador = st.columnDouble(3);
            d.tabelas.push_back(std::move(t));
        }
    }
    auto c66 = colunas(db, "TabelaDef_66");
    if (c66.contains("REFERENCIA")) {
        auto st = db.prepare("SELECT " + coluna(c66, "status") + ", " + coluna(c66, "tabelaProduto_Ref") + ", " +
                             coluna(c66, "produto_Ref") + ", " + coluna(c66, "venda") + " FROM \"TabelaDef_66\"" +
                             kNaoExcluido);
        while (st.step()) {
            ItemTabelaPrecoLocal i;
            i.Status = st.columnText(0);
            i.TabelaProduto_Ref = static_cast<std::int32_t>(st.columnInt(1));
            i.Produto_Ref = static_cast<std::int32_t>(st.columnInt(2));
            i.Venda = Currency::fromRaw(st.columnInt(3));
            d.itensTabela.push_back(std::move(i));
        }
    }
    return d;
}

} // namespace qv
