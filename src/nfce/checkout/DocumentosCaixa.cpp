#include "nfce/checkout/DocumentosCaixa.h"

#include "platform/Text.h"

#include <algorithm>
#include <cctype>

namespace qv {

namespace {

// The number after "<prefixo>:", when the text is exactly that.
std::optional<std::string> numeroApos(std::string_view tipo, std::string_view prefixo) {
    if (tipo.size() <= prefixo.size() + 1 || tipo.substr(0, prefixo.size()) != prefixo ||
        tipo[prefixo.size()] != ':')
        return std::nullopt;
    const std::string_view n = tipo.substr(prefixo.size() + 1);
    if (n.size() > 12 || !std::all_of(n.begin(), n.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return std::string(n);
}

} // namespace

std::string LiteralFiltro(std::string_view texto) { return "'" + text::replaceAll(std::string(texto), "'", "''") + "'"; }

std::optional<DocumentoCaixa> EscolherDocumentoCaixa(std::string_view tipo, std::int32_t periodo,
                                                     std::string_view serie) {
    const std::string ref = std::to_string(periodo);
    const std::string comSerie = "F.Referencia = " + ref + " And R.Caixa_NFCe = " + LiteralFiltro(serie);
    DocumentoCaixa d;
    if (tipo == "FechamentoCaixa") {
        d = {41, "Fechamento de Caixa Imp", "FechamentoCaixa", comSerie, "FechamentoCaixa", {}, false, false};
    } else if (auto n = numeroApos(tipo, "Sangria")) {
        d = {42, "Sangria", "Registro_Caixa", "R.Referencia = " + *n, "Sangria", "Deseja imprimir a Sangria?", true,
             false};
    } else if (auto n = numeroApos(tipo, "Suprimento")) {
        d = {43, "Suprimento", "Registro_Caixa", "R.Referencia = " + *n, "Suprimento",
             "Deseja imprimir o Suprimento?", true, false};
    } else if (tipo == "AberturaCaixa") {
        d = {45, "Abertura de Caixa", "FechamentoCaixa", "F.Referencia = " + ref, "AberturaCaixa", {}, false, false};
    } else if (auto n = numeroApos(tipo, "Comanda")) {
        d = {56, "Comanda", "Comanda", "C.Numero_Comanda = " + *n, std::nullopt, {}, false, true};
    } else if (tipo == "TotalizacaoParcialCaixa") {
        d = {57, "Totalizacao Parcial Caixa Imp", "FechamentoCaixa", comSerie, "TotalizacaoParcialCaixa", {}, false,
             false};
    } else {
        return std::nullopt;
    }
    return d;
}

const char* PainelSangriaSuprimento::Descricao() const { return suprimento_ ? "Suprimento" : "Sangria"; }

const char* PainelSangriaSuprimento::Dica() const {
    return suprimento_ ? "Pressione \"-\" para alterar para Sangria." : "Pressione \"-\" para alterar para Suprimento.";
}

std::string LinhaFitaSangriaSuprimento(std::string_view descricao, Currency valor) {
    const bool suprimento = descricao == "Suprimento";
    return std::string(suprimento ? "Suprimento(+) R$ : " : "Sangria(-) R$ : ") + valor.toDisplayString(2);
}

} // namespace qv
