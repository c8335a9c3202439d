// Loading a 10 000-row product reply into a table against parsing the same
// text with simdjson alone (the goal: within 3x of BM_SimdjsonParseOnly) and
// with nlohmann::json.
//
// The reference does the same work the loader does for every reply: a fresh
// parser and a padded copy of the text, then a parse of all of it. The loader
// keeps no parser between replies, so a reference that reuses one (and pads
// the text once) measures less work; BM_SimdjsonParseReused is shown for
// information only and is not the goal's reference.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <simdjson.h>

#include "data/catalog/DefBancoDados.h"
#include "data/classes/MemTableSetup.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/JsonRows.h"
#include "platform/dataset/NumberText.h"

namespace {

using qv::CatalogFieldSpec;

// The product table (catalog id 17), in catalog order.
const std::vector<CatalogFieldSpec>& productFields() {
    static const std::vector<CatalogFieldSpec> fields = [] {
        std::vector<CatalogFieldSpec> out;
        for (const qv::DefCampo& c : qv::DefBancoDados(17).ListaCampos()) {
            out.push_back({c.NomeNaClasse, c.TipoCampo, c.TamanhoDado});
        }
        return out;
    }();
    return fields;
}

std::string valueFor(const CatalogFieldSpec& f, int row, int col) {
    const int n = row * 31 + col;
    if (f.tipoCampo == "Integer") {
        return std::to_string(row + col);
    }
    if (f.tipoCampo == "Currency") {
        return qv::shortestDecimal(qv::Currency::fromRaw(static_cast<std::int64_t>(n) * 12345 % 100000000));
    }
    if (f.tipoCampo == "Double") {
        return qv::shortestDecimal(n * 0.25);
    }
    if (f.tipoCampo == "Boolean") {
        return n % 2 ? "true" : "false";
    }
    if (f.tipoCampo == "DateTime") {
        return "\"2024-0" + std::to_string(1 + n % 9) + "-1" + std::to_string(n % 10) + "T13:45:0" +
               std::to_string(n % 10) + ".000Z\"";
    }
    if (f.tipoCampo == "Memo") {
        return "\"Observação do produto " + std::to_string(row) + " com texto mais longo\"";
    }
    return "\"" + f.nomeNaClasse.substr(0, 6) + " " + std::to_string(row) + "\"";
}

const std::string& productReply() {
    static const std::string text = [] {
        std::string out = "[";
        for (int row = 0; row < 10000; ++row) {
            out += row ? ",{" : "{";
            int col = 0;
            for (const CatalogFieldSpec& f : productFields()) {
                if (col) {
                    out += ',';
                }
                std::string name = f.nomeNaClasse;
                name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
                out += "\"" + name + "\":" + valueFor(f, row, col);
                ++col;
            }
            out += '}';
        }
        out += ']';
        return out;
    }();
    return text;
}

void BM_NlohmannParseOnly(benchmark::State& state) {
    const std::string& text = productReply();
    for (auto _ : state) {
        auto doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The reference: simdjson's document parse of the same text, as one reply
// is handled (padding copy and parser made afresh each time).
void BM_SimdjsonParseOnly(benchmark::State& state) {
    const std::string& text = productReply();
    for (auto _ : state) {
        simdjson::dom::parser parser;
        simdjson::dom::element doc;
        if (parser.parse(simdjson::padded_string(text)).get(doc)) {
            state.SkipWithError("parse failed");
        }
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The same with the parser kept and the text padded once: simdjson at its
// best, less work than a reply costs the loader (for information only).
void BM_SimdjsonParseReused(benchmark::State& state) {
    const std::string& text = productReply();
    const simdjson::padded_string padded(text);
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element doc;
        if (parser.parse(padded).get(doc)) {
            state.SkipWithError("parse failed");
        }
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_LoadProductReplyIntoTable(benchmark::State& state) {
    const std::string& text = productReply();
    qv::Dataset table("memTable01");
    qv::DefinirCampoMemTable(17, table);
    for (auto _ : state) {
        auto r = qv::loadJsonRows(table, text);
        if (!r || table.recordCount() != 10000) {
            state.SkipWithError("load failed");
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

} // namespace

BENCHMARK(BM_SimdjsonParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimdjsonParseReused)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadProductReplyIntoTable)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
