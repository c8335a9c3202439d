#include "nfe/transmission/services/ChaveContingencia.h"

#include "nfe/model/NFe.h"
#include "platform/Text.h"

#include <cstdio>

namespace qv {

int DigitoChaveContingencia(const std::string& chave35, bool& ok) {
    static const char* const Pesos = "43298765432987654329876543298765432";
    const std::string digitos = text::digitsOnly(chave35);
    ok = digitos.size() == 35;
    if (!ok)
        return 0;
    int soma = 0;
    for (std::size_t i = 0; i < 35; ++i)
        soma += (digitos[i] - '0') * (Pesos[i] - '0');
    const int r = soma % 11;
    return r <= 1 ? 0 : 11 - r;
}

std::string GerarChaveContingencia(const nfe::TNFe& FNFe) {
    using nfe::TfisTipoEmissao;
    const auto& dest = FNFe.Dest;
    const bool exterior = dest.EnderDest.UF == "EX";
    std::string uf;
    if (exterior)
        uf = "99";
    else {
        const int cMun =
            FNFe.Ide.tpNF == nfe::TfisTipoNFe::tnSaida ? dest.EnderDest.cMun : FNFe.Emit.EnderEmit.cMun;
        uf = text::left(text::padLeft(std::to_string(cMun), 7, '0'), 2);
    }
    std::string tpEmis = "0";
    switch (FNFe.Ide.tpEmis) {
    case TfisTipoEmissao::teContingencia:
        tpEmis = "2";
        break;
    case TfisTipoEmissao::teFSDA:
        tpEmis = "5";
        break;
    case TfisTipoEmissao::teSVCAN:
        tpEmis = "6";
        break;
    case TfisTipoEmissao::teSVCRS:
        tpEmis = "7";
        break;
    default:
        break;
    }
    std::string doc(14, '0');
    if (!exterior)
        doc = text::left(text::padLeft(text::trim(dest.CNPJCPF), 14, '0'), 14);
    const auto& tot = FNFe.Total.ICMSTot;
    const long long centavos = tot.vNF.roundHalfEven(2).raw() / 100;
    char valor[32];
    std::snprintf(valor, sizeof valor, "%014lld", centavos);
    const std::string icms = tot.vICMS.raw() != 0 ? "1" : "2";
    const std::string st = tot.vST.raw() != 0 ? "1" : "2";
    char dia[4];
    std::snprintf(dia, sizeof dia, "%02d", FNFe.Ide.dEmi.parts().day);
    const std::string chave = uf + tpEmis + doc + valor + icms + st + dia;
    bool ok = false;
    return chave + std::to_string(DigitoChaveContingencia(chave, ok));
}

} // namespace qv
