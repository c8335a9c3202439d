#include "data/common/FuncoesAdicionais.h"

#include "platform/Text.h"

#include <initializer_list>

namespace qv {

namespace {

using tributacao::TClassTributacao;
using tributacao::TClassTributacao_Item;

bool isOneOf(const std::string& code, std::initializer_list<const char*> codes) {
    for (const char* c : codes) {
        if (code == c) {
            return true;
        }
    }
    return false;
}

bool inRange(const std::string& code, int from, int to) {
    if (code.size() != 2 || code[0] < '0' || code[0] > '9' || code[1] < '0' || code[1] > '9') {
        return false;
    }
    const int n = (code[0] - '0') * 10 + (code[1] - '0');
    return n >= from && n <= to;
}

class Messages {
public:
    void add(const std::string& message) { text_ += message + "\r"; }
    void addOnce(const std::string& message) {
        if (!text::contains(text_, message)) {
            add(message);
        }
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

bool filled(Currency value) {
    return value > Currency();
}

const std::string IcmsInvalido = "CST ICMS Inválido";
const std::string IpiInvalido = "CST IPI inválido.";
const std::string PisCofinsInvalido =
    "CST PIS/COFINS inválido.(01 a 49 para saida e 50 a 98 para entrada, 99 para saida ou entrada).";

void checkIcms(const TClassTributacao_Item& item, Messages& out) {
    const std::string c = text::trim(item.Cst_Icms);
    if (c.empty()) {
        out.add("CST ICMS em branco");
        return;
    }
    if ((c.size() != 3 && c.size() != 4) || c[0] < '0' || c[0] > '8') {
        out.addOnce(IcmsInvalido);
        return;
    }
    const std::string k = c.substr(1);
    const std::string prefix = "Para CST ICMS " + c;

    if (isOneOf(k, {"00", "10", "20", "70", "201", "202", "203"})) {
        if (!filled(item.Icms)) {
            out.add(prefix + " à Alíquota deve estar preenchida.");
        }
    } else if (isOneOf(k, {"30", "40", "41", "50", "60", "61", "101", "102", "103", "300", "400", "500"})) {
        if (filled(item.Icms)) {
            out.add(prefix + " à Alíquota deve ser 0.");
        }
        if (filled(item.Fcp)) {
            out.add(prefix + " FCP deve ser 0.");
        }
    } else if (!isOneOf(k, {"51", "90", "900"})) {
        out.addOnce(IcmsInvalido);
    }

    if (isOneOf(k, {"10", "30", "70", "201", "202", "203"})) {
        if (!filled(item.Icms_St) || !filled(item.Mva)) {
            out.add(prefix + " ST e MVA devem estar preenchidos.");
        }
    } else if (isOneOf(k, {"00", "20", "40", "41", "50", "51", "60", "61", "101", "102", "103", "300", "400",
                           "500"})) {
        if (filled(item.Icms_St) || filled(item.Mva)) {
            out.add(prefix + " ST e MVA devem ser 0.");
        }
        if (filled(item.Fcp_St)) {
            out.add(prefix + " FCP ST deve ser 0.");
        }
    } else if (!isOneOf(k, {"90", "900"})) {
        out.addOnce(IcmsInvalido);
    }
}

void checkIpi(const TClassTributacao& rule, Messages& out) {
    const std::string c = text::trim(rule.Cst_Ipi);
    if (c.empty()) {
        out.add("CST IPI em branco.");
        return;
    }
    if (c.size() != 2) {
        out.addOnce(IpiInvalido);
        return;
    }
    const std::string prefix = "Para CST IPI " + c;
    if (isOneOf(c, {"00", "50"})) {
        if (!filled(rule.Ipi)) {
            out.add(prefix + " à Alíquota deve estar preenchida.");
        }
    } else if (isOneOf(c, {"01", "02", "03", "04", "05", "51", "52", "53", "54", "55"})) {
        if (filled(rule.Ipi)) {
            out.add(prefix + " à Alíquota deve ser 0.");
        }
    } else if (!isOneOf(c, {"49", "99"})) {
        out.addOnce(IpiInvalido);
    }
}

void checkPisCofins(const TFuncoesAdicionais& f, const std::string& code, Currency rate, bool outgoing,
                    Messages& out) {
    const std::string c = text::trim(code);
    if (c.empty()) {
        return;
    }
    if (c.size() != 2) {
        out.addOnce(PisCofinsInvalido);
        return;
    }
    // The rate counts at the currency decimals: 0,004 is not filled.
    const bool rateFilled = f.STR_FLOAT(f.FLOAT_STR(rate.toDouble(), 15)) > 0;
    const std::string prefix = "Para CST PIS/COFINS " + c;
    enum class Rule { MustBeFilled, MustBeZero, None, Invalid } ruleKind = Rule::Invalid;
    if (outgoing) {
        if (isOneOf(c, {"01", "02", "03"})) {
            ruleKind = Rule::MustBeFilled;
        } else if (isOneOf(c, {"04", "06", "07", "08", "09"})) {
            ruleKind = Rule::MustBeZero;
        } else if (isOneOf(c, {"05", "49", "99"})) {
            ruleKind = Rule::None;
        }
    } else {
        if (inRange(c, 50, 56) || inRange(c, 60, 67)) {
            ruleKind = Rule::MustBeFilled;
        } else if (inRange(c, 70, 75)) {
            ruleKind = Rule::MustBeZero;
        } else if (isOneOf(c, {"98", "99"})) {
            ruleKind = Rule::None;
        }
    }
    switch (ruleKind) {
    case Rule::MustBeFilled:
        if (!rateFilled) {
            out.addOnce(prefix + " à Alíquota deve estar preenchida.");
        }
        break;
    case Rule::MustBeZero:
        if (rateFilled) {
            out.addOnce(prefix + " à Alíquota deve ser 0.");
        }
        break;
    case Rule::None:
        break;
    case Rule::Invalid:
        out.addOnce(PisCofinsInvalido);
        break;
    }
}

void checkPairsAndNature(const TClassTributacao& rule, Messages& out) {
    if (rule.Cst_Pis_Ent != rule.Cst_Cofins_Ent) {
        out.add("CST COFINS de Entrada diferente do CST PIS de Entrada. Os dois devem ser iguais.");
    }
    if (rule.Cst_Pis_Sai != rule.Cst_Cofins_Sai) {
        out.add("CST COFINS de Saida diferente do CST PIS de Saida. Os dois devem ser iguais.");
    }
    const std::string s = text::trim(rule.Cst_Pis_Sai);
    const std::string n = text::trim(rule.Natureza_Receita_Pis_Cofins);
    if (s.size() != 2) {
        return;
    }
    const bool needsNature = inRange(s, 2, 9);
    if (needsNature && n.empty()) {
        out.add("Para CST PIS/COFINS " + rule.Cst_Pis_Sai +
                ", de Saida, a natureza da receita deve estar preenchida.");
    } else if (!needsNature && !n.empty()) {
        out.add("Para CST PIS/COFINS " + rule.Cst_Pis_Sai +
                ", de Saida, a natureza da receita não deve estar preenchida.");
    }
}

} // namespace

std::string TFuncoesAdicionais::ValidarTributacaoProduto(const TClassTributacao* Tributacao,
                                                         const TClassTributacao_Item* Tributacao_Item) const {
    Messages out;
    if (Tributacao_Item) {
        checkIcms(*Tributacao_Item, out);
    }
    if (!Tributacao) {
        return out.text();
    }
    checkIpi(*Tributacao, out);
    checkPisCofins(*this, Tributacao->Cst_Pis_Sai, Tributacao->Pis_Sai, true, out);
    checkPisCofins(*this, Tributacao->Cst_Cofins_Sai, Tributacao->Cofins_Sai, true, out);
    checkPisCofins(*this, Tributacao->Cst_Pis_Ent, Tributacao->Pis_Ent, false, out);
    checkPisCofins(*this, Tributacao->Cst_Cofins_Ent, Tributacao->Cofins_Ent, false, out);
    checkPairsAndNature(*Tributacao, out);
    return out.text();
}

} // namespace qv
