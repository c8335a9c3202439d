#pragma once

// The cash tab's rules without its screen: which cash document a kind text
// asks for, the withdrawal and supply panel's type switch, and their tape
// lines.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Currency.h"

namespace qv {

// A cash document as the report service is asked for it.
struct DocumentoCaixa {
    std::int32_t relatorio = 0; // the built-in number
    std::string nome;           // the report name looked up first
    std::string tabela;
    std::string filtro;
    // `ImprimirDANFETipo` afterwards; none: unchanged.
    std::optional<std::string> tipo;
    // The print question asked once the file is there; empty: none.
    std::string pergunta;
    // Withdrawal or supply: the file is printed or opened after the question.
    bool movimento = false;
    // An order pad is printed even when the station opens cash documents as PDF.
    bool sempreImprimir = false;
};

// The document of `tipo`, tested in order: "FechamentoCaixa",
// "Sangria:<n>", "Suprimento:<n>", "AberturaCaixa", "Comanda:<n>",
// "TotalizacaoParcialCaixa". `periodo` is the cash period's reference and
// `serie` the station's series; none for any other text.
std::optional<DocumentoCaixa> EscolherDocumentoCaixa(std::string_view tipo, std::int32_t periodo,
                                                     std::string_view serie);

// A text literal of the report filter: single quotes, inner ones doubled.
std::string LiteralFiltro(std::string_view texto);

// The withdrawal and supply panel: "Sangria" first, "-" switches.
class PainelSangriaSuprimento {
public:
    void Alternar() { suprimento_ = !suprimento_; }
    bool Suprimento() const { return suprimento_; }
    // "Sangria" or "Suprimento": the movement's description.
    const char* Descricao() const;
    // The hint under the value: how to switch to the other type.
    const char* Dica() const;

private:
    bool suprimento_ = false;
};

// "Sangria(-) R$ : 20,00" or "Suprimento(+) R$ : 1.000,00".
std::string LinhaFitaSangriaSuprimento(std::string_view descricao, Currency valor);

} // namespace qv
