#include <gtest/gtest.h>

#include <clocale>
#include <map>

#include "platform/dataset/Dataset.h"
#include "printing/report/Expression.h"
#include "printing/report/NumberFormat.h"
#include "printing/report/ReportError.h"

namespace qv::report {
namespace {

// One dataset "DS" with one row, and a few variables.
class FakeContext final : public EvalContext {
public:
    FakeContext() : ds_("DS") {
        ds_.addField("Valor", FieldType::Currency);
        ds_.addField("Qtd", FieldType::Double);
        ds_.addField("Nome", FieldType::Text);
        ds_.addField("Emissao", FieldType::Text);
        ds_.addField("Vazio", FieldType::Text);
        ds_.open();
        ds_.append();
        ds_.fieldByName("Valor").setCurrency(Currency::fromRaw(12345000)); // 1234,5
        ds_.fieldByName("Qtd").setDouble(3);
        ds_.fieldByName("Nome").setString("Ação");
        ds_.fieldByName("Emissao").setString("2024-04-10T13:45:00.000Z");
        ds_.post();
    }
    FieldRef resolveField(std::string_view dataset, std::string_view field) override {
        if (dataset != "DS") throw ReportError(ReportError::Kind::Data, "sem " + std::string(dataset));
        return {0, ds_.fieldIndex(field)};
    }
    Value fieldValue(const FieldRef& ref) override { return fromField(ds_.valueAt(0, ref.field)); }
    Value variable(std::string_view name) override {
        if (name == "Page") return std::int64_t{2};
        if (name == "PossuiNFe") return std::string("S");
        throw ReportError(ReportError::Kind::Expression, "Variável desconhecida: " + std::string(name));
    }
    Value aggregate(AggregateKind, const Expression* e, std::string_view) override {
        // Three rows of the same value.
        Value v = e->evaluate(*this);
        return addValues(addValues(v, v), v);
    }

private:
    Dataset ds_;
};

std::string eval(const std::string& text) {
    FakeContext ctx;
    return toText(Expression::parse(text).evaluate(ctx));
}

TEST(ExpressionTest, EvaluatesTheReportLanguage) {
    const std::pair<const char*, const char*> cases[] = {
        {"DS.\"Valor\"", "1234,5"},
        {"<DS.\"Valor\">", "1234,5"},
        {"DS.Nome", "Ação"},
        {"<DS.\"Valor\"> * <DS.\"Qtd\">", "3703,5"},
        {"DS.\"Valor\" / 3", "411,5"},
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 div 2", "3"},
        {"7 mod 2", "1"},
        {"1 / 4", "0,25"},
        {"0.1 + 0.2", "0,3"},
        {"-DS.\"Valor\"", "-1234,5"},
        {"'Total: ' + FormatFloat('#,##0.00', DS.\"Valor\")", "Total: 1.234,50"},
        {"'It''s'", "It's"},
        {"IIF(<PossuiNFe> = 'S', 'com NF-e', 'sem')", "com NF-e"},
        {"IIF(DS.\"Vazio\" = '', 'vazio', 'cheio')", "vazio"},
        {"IIF(DS.\"Valor\" > 1000 and not (DS.\"Qtd\" < 1), 1, 0)", "1"},
        {"<Page> = 2", "True"},
        {"SUM(<DS.\"Qtd\"> * 2)", "18"},
        {"FormatDateTime('dd/mm/yyyy hh:nn', <DS.\"Emissao\">)", "10/04/2024 13:45"},
        {"FormatDateTime('dddd, d \"de\" mmmm', StrToDate('2024-04-10'))", "quarta-feira, 10 de abril"},
        {"DateToStr(IncDay(<DS.\"Emissao\">, 30))", "10/05/2024"},
        {"UpperCase(DS.\"Nome\")", "AÇÃO"},
        {"Copy(DS.\"Nome\", 2, 2)", "çã"},
        {"Length(DS.\"Nome\")", "4"},
        {"Trim('  x  ')", "x"},
        {"Pos('ã', DS.\"Nome\")", "3"},
        // Cut to three decimals, then halves up to two: 3 x 1,335 is 4,01.
        {"SimpleRoundTo(Trunc(3 * 1.335 * 1000) / 1000, -2)", "4,01"},
        {"SimpleRoundTo(Trunc(3 * 1.3349 * 1000) / 1000, -2)", "4"},
        {"Trunc(-2.7)", "-2"},
        {"SimpleRoundTo(-2.125, -2)", "-2,12"},
        {"SimpleRoundTo(2.125, -2)", "2,13"},
        {"SimpleRoundTo(7.5, 0)", "8"},
        {"DayOfWeek(StrToDate('2026-12-17'))", "5"},
        {"DayOfWeek(StrToDate('2026-12-20'))", "1"},
        {"DayOfWeek(StrToDate('1899-12-30'))", "7"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(eval(text), expected) << text;
    }
}

TEST(ExpressionTest, ErrorsNameTheExpression) {
    const std::pair<const char*, const char*> cases[] = {
        {"1 +", "Expressão inválida \"1 +\": fim inesperado"},
        {"(1", "\")\" esperado"},
        {"'aberto", "texto sem aspas de fechamento"},
        {"Nada(1)", "função desconhecida: NADA"},
        {"1 / 0", "divisão por zero"},
        {"X.\"Campo\"", "sem X"},
        {"Desconhecida", "Variável desconhecida: Desconhecida"},
        {"IIF(1, 2)", "IIF pede três argumentos"},
    };
    for (const auto& [text, message] : cases) {
        try {
            eval(text);
            ADD_FAILURE() << text << " should fail";
        } catch (const ReportError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << text << ": " << e.what();
        }
    }
}

// What a damaged or hostile template may hold: nesting and length are
// bounded, long flat chains evaluate, and numbers never wrap. Each case gives
// its value or the engine's error, never a crash.
TEST(ExpressionTest, DepthLengthAndRangeAreBounded) {
    const auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    const auto nested = [&](int n) { return times("(", n) + "1" + times(")", n); };
    const std::string deep = "níveis aninhados";
    const std::string range = "Valor fora do limite na expressão";
    struct Case {
        std::string text;
        std::string result; // empty: fails with `message`
        std::string message;
    } cases[] = {
        {nested(2000), "", "mais de 100 níveis aninhados na posição 101"},
        {times("(", 8000), "", deep},
        {nested(8000), "", "mais de 8192 caracteres"},
        {nested(100), "1", ""},
        {nested(101), "", deep},
        {times("-", 10000) + "1", "", "mais de 8192 caracteres"},
        {times("-", 5000) + "1", "", deep},
        {times("-", 100) + "1", "1", ""},
        {times("+", 101) + "1", "", deep},
        {times("not ", 101) + "1", "", deep},
        {times("Trim(", 101) + "'x'" + times(")", 101), "", deep},
        {"SUM(" + nested(99) + ")", "3", ""},
        {"SUM(" + nested(100) + ")", "", deep},
        {"1" + times("+1", 9999), "", "mais de 8192 caracteres"},
        {"1" + times("+1", 4095), "4096", ""}, // 8191 characters
        {"0" + times(" or 0", 1500) + " or 1", "True", ""},
        {"1" + times(" and 1", 1300) + " and 0", "False", ""},
        {"100 / 10 / 5", "2", ""},  // from the left
        {"1 - 2 - 3", "-4", ""},
        {"'a' + 1 + 2", "a12", ""},
        {"1/2+1000000000000000", "", range + " \"1/2+1000000000000000\""},
        {"1/2+922337203685477", "922337203685477,5", ""},
        {"1/2+922337203685478", "", range},
        {"922337203685477.5807 + 0.0001", "", range},
        {"9000000000000000000+9000000000000000000", "", range},
        {"9223372036854775807+0", "9223372036854775807", ""},
        {"9223372036854775807+1", "", range},
        {"-9223372036854775807-1", "-9223372036854775808", ""},
        {"-9223372036854775807-2", "", range},
        {"-(-9223372036854775807-1)", "", range},
        {"(-9223372036854775807-1) div -1", "", range},
        {"(-9223372036854775807-1) mod -1", "0", ""},
        {"(-9223372036854775807-1) / -1", "", range},
        {"Abs(-9223372036854775807-1)", "", range},
        {"3037000499*3037000499", "9223372030926249001", ""},
        {"3037000500*3037000500", "", range},
        {"9223372036854775808", "", "número grande demais"},
        {"IIF(1/2 < 9000000000000000000, 'menor', 'maior')", "menor", ""},
        {"DateToStr(StrToDate('2024-04-10') + 99999999999999999999.00001)", "", "data fora do limite"},
        {"DateToStr(IncDay(StrToDate('2024-04-10'), 9000000000000000000))", "", "data fora do limite"},
    };
    for (const auto& c : cases) {
        const std::string label = c.text.substr(0, 60);
        if (!c.result.empty()) {
            EXPECT_EQ(eval(c.text), c.result) << label;
            continue;
        }
        try {
            eval(c.text);
            ADD_FAILURE() << label << " should fail";
        } catch (const ReportError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << label << ": " << e.what();
            EXPECT_LT(std::string(e.what()).size(), 400u) << label; // a long expression is cut in the message
        }
    }
}

TEST(ExpressionTest, MemoTextSplitsIntoLiteralsAndExpressions) {
    const auto parts = parseMemoText("Página [<Page>] de [IIF(1 = 1, ']', 'x')] fim");
    ASSERT_EQ(parts.size(), 5u);
    EXPECT_EQ(parts[0].literal, "Página ");
    EXPECT_TRUE(parts[1].isExpression);
    EXPECT_EQ(parts[3].expression.text(), "IIF(1 = 1, ']', 'x')");
    EXPECT_EQ(parts[4].literal, " fim");
    EXPECT_THROW(parseMemoText("sem [fim"), ReportError);
    EXPECT_TRUE(Expression::parse("Page + <TotalPages#>").readsTotalPages());
    EXPECT_FALSE(Expression::parse("<Page>").readsTotalPages());
}

TEST(NumberFormatTest, FormatFloatUsesBrazilianSeparatorsWhateverTheLocale) {
    // A process locale with other separators must not leak into the text.
    std::setlocale(LC_ALL, "C.UTF-8");
    const struct {
        const char* pattern;
        Value value;
        const char* expected;
    } cases[] = {
        {"#,##0.00", Currency::fromRaw(12345678900), "1.234.567,89"},
        {"#,##0.00", Currency::fromRaw(-50000), "-5,00"},
        {"#,##0.00", Currency(), "0,00"},
        {"###,###,##0.00", 1234.5, "1.234,50"},
        {"0.00", 1.005, "1,01"},
        {"0.00", 2.675, "2,68"},
        {"#,##0.###", 3.0, "3"},
        {"#,##0.###", 1.25, "1,25"},
        {"00000#", std::int64_t{123}, "00123"},
        {"00000#", std::int64_t{1234567}, "1234567"},
        {"(##) ####-####", std::int64_t{1133334444}, "(11) 3333-4444"},
        {"R$ #,##0.00", Currency::fromUnits(10), "R$ 10,00"},
        {"0.00;(0.00);zero", Currency::fromRaw(-12500), "(1,25)"},
        {"0.00;(0.00);zero", Currency(), "zero"},
        {"0", 2.5, "3"},
        {"0.0000", Currency::fromRaw(12345), "1,2345"},
        {"#,##0.00", std::string("12,5"), "12,50"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatFloat(c.pattern, c.value), c.expected) << c.pattern << " " << toText(c.value);
    }
}

TEST(NumberFormatTest, FormatDateTimeShowsTheZeroDateBlank) {
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", DateTime()), "");
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", std::string("1899-12-30T00:00:00.000Z")), "");
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", std::string("0000-00-00")), "");
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", std::string("lixo")), "");
    EXPECT_EQ(formatDateTime("dd/mm/yyyy", std::string("2024-02-29")), "29/02/2024");
    EXPECT_EQ(formatDateTime("hh:nn", std::string("10/04/2024 08:05")), "08:05");
    EXPECT_EQ(formatDateTime("hh:nn", std::string("13:45:10")), "13:45");
    EXPECT_EQ(toText(Value(DateTime())), "");
}

} // namespace
} // namespace qv::report
