#include "printing/relatorios/ListaEtiquetas.h"

#include "platform/Currency.h"
#include "platform/Text.h"

namespace qv {
namespace {

struct CampoEtiqueta {
    const char* nome;
    FieldType tipo;
    int tamanho;
};

const CampoEtiqueta kCampos[] = {
    {"referencia", FieldType::Integer, 0},   {"produto_Ref", FieldType::Integer, 0},
    {"descricao", FieldType::Text, 100},     {"Custo", FieldType::Currency, 0},
    {"Venda", FieldType::Currency, 0},       {"Unidade", FieldType::Text, 0},
    {"Estoque", FieldType::Double, 0},       {"CodigoBarras", FieldType::Text, 0},
    {"ean", FieldType::Text, 0},             {"ean_Tributado", FieldType::Text, 0},
    {"Obs", FieldType::Memo, 400},           {"InfProduto", FieldType::Memo, 400},
    {"FichaTecnica", FieldType::Text, 200},  {"PrecoPromocao", FieldType::Currency, 0},
    {"Peso", FieldType::Integer, 0},         {"Formato", FieldType::Text, 100},
    {"Comprimento", FieldType::Integer, 0},  {"Largura", FieldType::Integer, 0},
    {"Diametro", FieldType::Integer, 0},     {"DiasValidade", FieldType::Integer, 0},
    {"Composicao", FieldType::Text, 100},
};

} // namespace

ListaEtiquetas::ListaEtiquetas() {
    for (const auto& c : kCampos)
        memItem.addField(c.nome, c.tipo, c.tamanho);
    memItem.setIndexFieldNames("referencia");
    memItem.open();
}

int ListaEtiquetas::Quantidade(const std::string& texto) {
    std::string t = text::trim(texto);
    for (char& c : t)
        if (c == ',')
            c = '.';
    const auto v = Currency::parsePoint(t);
    if (!v || v->raw() <= 0)
        return 0;
    const Currency r = v->roundHalfEven(0);
    // Up to 300 000 rows fit the list.
    const std::int64_t n = r.raw() / Currency::Scale;
    return n > 300000 ? 300000 : static_cast<int>(n);
}

std::string ListaEtiquetas::Layout(const std::string& armazenado) {
    const std::string l = text::upper(text::trim(armazenado));
    if (l.size() == 1 && l[0] >= 'A' && l[0] <= 'J')
        return l;
    return "A";
}

int ListaEtiquetas::Inserir(const Dataset& produto, int quantidade) {
    if (quantidade < 1 || produto.currentIndex() < 0)
        return 0;
    const int ref = produto.fieldIndex("Referencia");
    if (ref < 0)
        return 0;
    const FieldValue& r = produto.valueAt(produto.currentIndex(), ref);
    const auto* id = std::get_if<std::int64_t>(&r);
    if (!id || *id < 1)
        return 0;
    for (int n = 0; n < quantidade; ++n) {
        memItem.append();
        memItem.fieldByName("referencia").setInteger(proximaReferencia_++);
        memItem.fieldByName("produto_Ref").setInteger(*id);
        for (int i = 2; i < memItem.fieldCount(); ++i) {
            const int de = produto.fieldIndex(memItem.fieldDef(i).name);
            if (de < 0)
                continue;
            try {
                memItem.field(i).setValue(produto.valueAt(produto.currentIndex(), de));
            } catch (const std::exception&) {
                // A value the label field cannot hold stays blank.
            }
        }
        memItem.post();
    }
    return quantidade;
}

bool ListaEtiquetas::Excluir() {
    if (memItem.state() == DatasetState::Insert || memItem.state() == DatasetState::Edit) {
        memItem.cancel();
        return true;
    }
    if (memItem.isEmpty())
        return false;
    memItem.deleteRecord();
    return true;
}

void ListaEtiquetas::ApagarTodos() {
    if (memItem.state() == DatasetState::Insert || memItem.state() == DatasetState::Edit)
        memItem.cancel();
    while (!memItem.isEmpty()) {
        memItem.first();
        memItem.deleteRecord();
    }
}

} // namespace qv
