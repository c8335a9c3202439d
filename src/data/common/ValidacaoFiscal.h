#pragma once

#include "platform/DateTime.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Clock;

// One ICMS code (CST or CSOSN without its origin digit) and its flags: the
// first character of the server's value, "S", "N" or empty.
class TCST {
public:
    std::string CST;
    std::string ALIQUOTA;
    std::string SUBSTITUICAO;
    std::string REDUCAO;
};

class TCST_IPI {
public:
    std::string CST;
    std::string ALIQUOTA;
};

class TCST_PIS_COFINS {
public:
    std::string CST;
    std::string ALIQUOTA;
};

// One row of the back end's tax-situation table ("CstVerificacao").
struct LinhaCstVerificacao {
    std::string Cst;
    std::string isAliquota;
    std::string isSubstituicao = {};
    std::string isReducao = {};
};

// Reads the rows of one list of that table ("CST", "CST_PIS_COFINS" or
// "CST_IPI"); nullopt when the read failed.
using LeitorCstVerificacao =
    std::function<std::optional<std::vector<LinhaCstVerificacao>>(const std::string& campo)>;

// The questions the fiscal screens and the point of sale ask about a tax
// situation code before they accept it. ICMS codes carry the origin digit
// first ("060", "0102"); IPI and PIS/COFINS codes are looked up whole.
class TValidacaoFiscal {
public:
    // Reads the lists from the back end (through the CFOP data module).
    TValidacaoFiscal();
    // Reads them through `leitor`; `relogio` gives "today" (the process's
    // clock when null).
    explicit TValidacaoFiscal(LeitorCstVerificacao leitor, const Clock* relogio = nullptr);

    // Loads the lists for the company's regime (its `Regime` text). A second
    // call adds to the same lists; the last row of a code wins.
    void CarregarDados(const std::string& SituacaoTributaria);

    bool IsSimplesNacional() const { return simples_; }
    const std::vector<TCST>& ListaCST() const { return cst_; }
    const std::vector<TCST_PIS_COFINS>& ListaCST_PIS_COFINS() const { return pisCofins_; }
    const std::vector<TCST_IPI>& ListaCST_IPI() const { return ipi_; }

    // Whether some list could not be read: every code then looks unknown,
    // and the screens say why instead of calling the user's code invalid.
    bool FalhaCarregamento() const { return falha_; }

    bool ValidarCST(std::string_view cst) const;
    bool ValidarCSTSimples(std::string_view cst) const;
    bool ValidarCST_ST(std::string_view cst) const;
    bool ValidarCST_ST_CFOP(std::string_view cst) const;
    bool ValidarCST_Reducao(std::string_view cst) const;
    bool isICMS(std::string_view cst) const;
    bool isFCP(std::string_view cst) const;
    bool ValidarCST_IPI(std::string_view cst) const;
    bool isIPI(std::string_view cst) const;
    bool ValidarCST_PIS_COFINS(std::string_view cst) const;
    bool isPIS_COFINS(std::string_view cst) const;
    bool isDiferimento(std::string_view cst) const;
    bool isAproveitamento() const { return simples_; }

    // Whether today is on or before the day the 4-character codes end
    // (1 April 2050); the CFOP screen's substitution rule holds until then.
    bool AteDataCorte() const;
    static bool AteDataCorte(DateTime hoje);

    // The reader that asks the back end.
    static LeitorCstVerificacao LeitorServidor();

private:
    void AdicionarCST(const LinhaCstVerificacao& linha);
    void AdicionarCST_PIS_COFINS(const LinhaCstVerificacao& linha);
    void AdicionarCST_IPI(const LinhaCstVerificacao& linha);
    const TCST* LocalizarCST(std::string_view cst) const;
    const TCST_IPI* LocalizarCST_IPI(std::string_view cst) const;
    const TCST_PIS_COFINS* LocalizarCST_PIS_COFINS(std::string_view cst) const;
    // The ICMS code without its origin digit.
    static std::string SemOrigem(std::string_view cst);

    LeitorCstVerificacao leitor_;
    const Clock* relogio_ = nullptr;
    bool simples_ = false;
    bool falha_ = false;
    std::vector<TCST> cst_;
    std::vector<TCST_PIS_COFINS> pisCofins_;
    std::vector<TCST_IPI> ipi_;
};

// What a screen shows once when the lists could not be read.
inline constexpr const char* MensagemFalhaCstVerificacao =
    "Não foi possível ler a tabela de situações tributárias (CST) do servidor: os códigos não "
    "podem ser conferidos agora. Tente novamente mais tarde.";

} // namespace qv
