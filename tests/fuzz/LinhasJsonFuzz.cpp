// Fuzz target of the reply-to-table adapter: any bytes as a reply for a table
// with one field of each type. Errors come back as results, never as crashes,
// and the rows are those nlohmann's parser gave (LinhasJsonReferencia.cpp).
#include "platform/dataset/JsonRows.h"
#include "tests/fuzz/LinhasJsonReferencia.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string_view>

namespace {

// Nesting past the adapter's limit is refused by it and read by the old parser.
bool muitoAninhado(std::string_view texto) {
    int nivel = 0, maximo = 0;
    for (char c : texto) {
        if (c == '[' || c == '{') maximo = std::max(maximo, ++nivel);
        else if (c == ']' || c == '}') --nivel;
    }
    return maximo > 900;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    static const std::vector<qv::FieldDef> campos = {
        {"referencia", qv::FieldType::Integer}, {"descricao", qv::FieldType::Text, 60},
        {"dataCadastro", qv::FieldType::DateTime}, {"venda", qv::FieldType::Currency},
        {"peso", qv::FieldType::Double},         {"observacao", qv::FieldType::Memo},
        {"ativo", qv::FieldType::Boolean},       {"imagem", qv::FieldType::Blob}};
    const std::string_view texto(reinterpret_cast<const char*>(dados), tamanho);
    const auto linhas = qv::parseJsonRows(campos, texto);
    if (!muitoAninhado(texto)) {
        const auto referencia = qv::parseJsonRowsReferencia(campos, texto);
        const bool iguais = linhas ? referencia && *linhas == *referencia : !referencia;
        if (!iguais) {
            std::cerr << "diferente do parser de referência: "
                      << (linhas ? "linhas" : linhas.error().message) << " / "
                      << (referencia ? "linhas" : referencia.error().message) << "\n";
            std::abort();
        }
    }
    qv::Dataset tabela("fuzz");
    for (const auto& c : campos)
        tabela.addField(c);
    tabela.open();
    (void)qv::loadJsonRows(tabela, texto);
    return 0;
}
