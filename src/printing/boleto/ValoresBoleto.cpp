#include "printing/boleto/ValoresBoleto.h"

#include "data/common/FuncoesAdicionais.h"
#include "platform/Text.h"

#include <algorithm>

namespace qv::boleto {

namespace {
__extension__ typedef __int128 Int128;
}

std::string codigoTransmissao(const ContaTransmissao& conta) {
    if (!text::trim(conta.CodigoTransmissao).empty())
        return conta.CodigoTransmissao;
    const TFuncoesAdicionais f;
    if (conta.Numero == "033")
        return f.PreZeros(conta.Agencia, 4) + "0" + f.PreZeros(conta.CodigoNoBanco, 7) + "0" +
               f.PreZeros(conta.Conta, 7);
    return f.PreZeros(conta.Agencia + conta.DigitoAG, 5) + f.PreZeros(conta.Conta + conta.DigitoConta, 10);
}

Currency valorMoraJuros(Currency valorDocumento, Currency jurosMes) {
    const Int128 produto = static_cast<Int128>(valorDocumento.raw()) * jurosMes.raw();
    return Currency::fractionHalfEven(produto, static_cast<Int128>(Currency::Scale) * 3000);
}

DateTime dataMoraJuros(DateTime vencimento, int diasJuros) {
    return vencimento.addDays(std::max(diasJuros, 1));
}

DateTime dataDesconto(DateTime vencimento, int diasDesconto) {
    return vencimento.addDays(-std::max(diasDesconto, 1));
}

} // namespace qv::boleto
