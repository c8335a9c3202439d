#include "exchange/RegrasImportacaoXml.h"

#include "data/classes/entidades/TClassProduto.h"
#include "data/common/FuncoesApoio.h"
#include "platform/Text.h"

#include <map>

namespace qv {

std::string CfopEntrada(std::string_view cfopXml) {
    const std::string c = text::digitsOnly(cfopXml);
    if (c.size() < 4)
        return {};
    std::string e;
    switch (c[0]) {
    case '5': e = "1"; break;
    case '6': e = "2"; break;
    case '7': e = "3"; break;
    default: return {};
    }
    e += c.substr(1, 3);
    if (e.substr(1) == "405")
        e = e.substr(0, 1) + "403";
    return e;
}

std::string CfopPredominante(const std::vector<std::string>& cfops) {
    std::vector<std::pair<std::string, int>> contagem; // in order of first sight
    for (const auto& c : cfops) {
        auto it = std::find_if(contagem.begin(), contagem.end(), [&](const auto& p) { return p.first == c; });
        if (it == contagem.end())
            contagem.emplace_back(c, 1);
        else
            ++it->second;
    }
    std::string melhor;
    int max = 0;
    for (const auto& [c, n] : contagem)
        if (n > max) {
            melhor = c;
            max = n;
        }
    return melhor;
}

bool CfopCabecalhoPermitido(std::string_view codigo, std::string_view ufPropria, std::string_view ufEmitente) {
    if (codigo.empty())
        return false;
    if (text::iequals(text::trim(ufPropria), text::trim(ufEmitente)))
        return codigo[0] == '1';
    return codigo[0] == '2' || codigo[0] == '3';
}

std::string AjustarTextoImportacao(std::string_view texto) {
    std::string s = TFuncoesApoio::RetirarEspacoAMais(texto);
    s = TFuncoesApoio::TratarString(s);
    return text::replaceAll(s, "\\", "/");
}

Currency PorUnidade(Currency v, Currency quantidade) {
    if (quantidade.raw() == 0)
        return Currency();
    __extension__ const __int128 num = static_cast<__int128>(v.raw()) * Currency::Scale;
    return Currency::fractionHalfEven(num, quantidade.raw());
}

Currency ValorTotalItemImportacao(Currency quantidade, Currency valorUnitario, Currency desconto) {
    __extension__ const __int128 bruto = static_cast<__int128>(quantidade.raw()) * valorUnitario.raw();
    // Exact product in 1/10^8, less the discount, then two decimals half away from zero.
    __extension__ const __int128 total = bruto - static_cast<__int128>(desconto.raw()) * Currency::Scale;
    __extension__ const __int128 passo = static_cast<__int128>(Currency::Scale) * 100; // 1/100 in 1/10^8
    __extension__ __int128 q = total / passo;
    __extension__ const __int128 r = total % passo;
    if (r * 2 >= passo)
        ++q;
    else if (r * 2 <= -passo)
        --q;
    return Currency::fromRaw(static_cast<std::int64_t>(q * 100));
}

ValoresParcelaImportacao ValoresParcela(const DocumentoEntrada& d, int indice) {
    ValoresParcelaImportacao p;
    if (d.tipo == DocumentoEntrada::Tipo::CTe) {
        p.ValorOriginal = p.Valor = d.Valor;
        return p;
    }
    const Currency extras = d.vFrete + d.vOutro + d.vST;
    p.ValorOriginal = d.Valor - extras;
    const auto n = static_cast<std::int64_t>(d.Duplicatas.size());
    if (n == 0) {
        p.Valor = d.Valor - extras;
        p.Frete = d.vFrete;
        p.Despesa = d.vST + d.vOutro;
        return p;
    }
    const Currency vDup = indice >= 0 && indice < n ? d.Duplicatas[static_cast<std::size_t>(indice)].vDup : Currency();
    p.Valor = vDup - Currency::mulDivHalfEven(extras, 1, n);
    p.Frete = Currency::mulDivHalfEven(d.vFrete, 1, n);
    p.Despesa = Currency::mulDivHalfEven(d.vST + d.vOutro, 1, n);
    return p;
}

void AplicarDadosSTProduto(const ItemEntrada& i, TClassProduto& p) {
    if (i.qCom.raw() <= 0)
        return;
    if (i.vBCSTRet.raw() > 0) {
        p.BC_ST_Ret = PorUnidade(i.vBCSTRet, i.qCom);
        p.Aliq_ST_Ret = i.pST;
        p.ICMS_ST_Ret = PorUnidade(i.vICMSSTRet, i.qCom);
        p.ICMS_Substituto = PorUnidade(i.vICMSSubstituto, i.qCom);
        p.BC_FCP_ST_Ret = PorUnidade(i.vBCFCPSTRet, i.qCom);
        p.Aliq_FCP_ST_Ret = i.pFCPSTRet;
        p.FCP_ST_Ret = PorUnidade(i.vFCPSTRet, i.qCom);
        p.ICMS_Efetivo = i.pICMSEfet;
    } else if (i.vBCST.raw() > 0) {
        p.BC_ST_Ret = PorUnidade(i.vBCST, i.qCom);
        p.Aliq_ST_Ret = i.pICMSST;
        p.ICMS_ST_Ret = PorUnidade(i.vICMSST, i.qCom);
        p.ICMS_Substituto = PorUnidade(i.vICMS, i.qCom);
        p.BC_FCP_ST_Ret = PorUnidade(i.vBCFCPST, i.qCom);
        p.Aliq_FCP_ST_Ret = i.pFCPST;
        p.FCP_ST_Ret = PorUnidade(i.vFCPST, i.qCom);
        p.ICMS_Efetivo = i.pICMSEfet;
    }
}

namespace {
std::string porCodigo(std::string_view codigo, const std::map<std::string, std::string, std::less<>>& tabela) {
    auto it = tabela.find(text::trim(codigo));
    return it == tabela.end() ? std::string() : it->second;
}
} // namespace

std::string TextoFretePorConta(std::string_view modFrete) {
    static const std::map<std::string, std::string, std::less<>> t = {
        {"0", "0.Emitente"},
        {"1", "1.Destinatário"},
        {"2", "2.Terceiros"},
        {"3", "3.Transp. Próprio Emitente"},
        {"4", "4.Transp. Próprio Destinatário"},
        {"9", "9.Sem Frete"}};
    return porCodigo(modFrete, t);
}

std::string TextoTipoConsumidor(std::string_view indFinal) {
    static const std::map<std::string, std::string, std::less<>> t = {{"0", "0 - Normal"},
                                                                      {"1", "1 - Consumidor Final"}};
    return porCodigo(indFinal, t);
}

std::string TextoPresencaConsumidor(std::string_view indPres) {
    static const std::map<std::string, std::string, std::less<>> t = {
        {"0", "0 - Não se aplica"},
        {"1", "1 - Operação presencial"},
        {"2", "2 - Operação não presencial, pela Internet"},
        {"3", "3 - Operação não presencial, Teleatendimento"},
        {"4", "4 - NFC-e em operação com entrega em domicílio"},
        {"5", "5 - Operação presencial, fora do estabelecimento"},
        {"9", "9 - Operação não presencial, outros"}};
    return porCodigo(indPres, t);
}

std::string MascararCnpj(std::string_view cnpj) {
    const std::string d = text::digitsOnly(cnpj);
    if (d.size() != 14)
        return std::string(cnpj);
    return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12, 2);
}

std::string MascararCep(std::string_view cep) {
    std::string d = text::digitsOnly(cep);
    if (d.empty())
        return {};
    if (d.size() < 8)
        d.insert(0, 8 - d.size(), '0');
    return d.substr(0, 5) + "-" + d.substr(5, 3);
}

} // namespace qv
