#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "records/panels/FonteProdutos.h"

namespace qv {

class SqliteDatabase;

// Reads the products, price tables and their items from the local cache
// file (its tables of catalog tables 17, 65 and 66) through a connection of
// its own; a table not created yet reads as empty.
class ProdutosCacheLocal final : public FonteProdutos {
public:
    explicit ProdutosCacheLocal(std::filesystem::path arquivo);
    ~ProdutosCacheLocal() override;

    DadosProdutos Carregar() override;

private:
    std::filesystem::path arquivo_;
    std::unique_ptr<SqliteDatabase> db_;
    std::mutex mutex_;
};

} // namespace qv
