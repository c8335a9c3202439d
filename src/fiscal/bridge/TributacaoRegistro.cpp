#include "fiscal/bridge/TributacaoRegistro.h"

#include "platform/Text.h"
#include "records/model/TClassRegistroCompleto.h"
#include "records/money/RateioRegistro.h"

#include <memory>

namespace qv {

Result<TotaisNotaFiscal> TributarRegistroNF(TClassRegistroCompleto& registro, const TClassRNotaFiscal& cabecalho,
                                            const nfce::TDadosMinhaEmpresa& empresa,
                                            const nfce::ContextoTributacao& contexto, DateTime hoje,
                                            std::vector<std::string>& avisos,
                                            const nfce::LeitorTabelasFiscais& leitor) {
    Currency frete, despesa, desconto;
    for (const auto& p : registro.ListaRegistro) {
        frete += p->Frete;
        despesa += p->Despesa;
        desconto += p->Desconto;
    }
    auto nf = std::make_unique<TClassRNotaFiscal>(cabecalho);
    nf->Frete = frete.toDouble();
    nf->Despesa = despesa.toDouble();
    nf->Desconto = desconto.toDouble();
    if (!registro.ListaRegistro.empty()) {
        if (text::trim(nf->Obs).empty())
            nf->Obs = registro.ListaRegistro[0].Obs;
        if (nf->Devolucao_Ref == 0)
            nf->Devolucao_Ref = registro.ListaRegistro[0].Devolucao_Ref;
    }
    registro.ListaRNotaFiscal.destroy();
    TClassRNotaFiscal& h = registro.ListaRNotaFiscal.add(std::move(nf));
    if (contexto.modeloNF == "SS") {
        // Issued elsewhere and only registered: nothing is calculated; the
        // ICMS is the typed base times the typed rate, the total the record's.
        Currency total = registro.ListaRegistro.empty() ? Currency() : registro.ListaRegistro[0].ValorOriginal;
        if (total.isZero())
            for (const auto& p : registro.ListaRegistro)
                total += p->Valor + p->Frete + p->Despesa;
        total -= desconto;
        TNotaFiscalClass objeto;
        objeto.Valor_Total_NF = total;
        const TotaisNotaFiscal t =
            CarregarTotais(objeto, ServicoIcms{Currency::fromDoubleHalfAwayFromZero(h.BaseCalculo_Icms_Servico),
                                               Currency::fromDoubleHalfAwayFromZero(h.Aliquota_ICMS_Servico), total});
        h.Valor_Total_Base_ICMS = t.Valor_Total_Base_ICMS.toDouble();
        h.Valor_Total_ICMS = t.Valor_Total_ICMS.toDouble();
        h.ValorTotal = t.ValorTotal;
        return t;
    }
    RatearDescontoFreteDespesa(registro);
    try {
        const auto tabelas = leitor(registro, contexto.ufDestinatario.empty() ? empresa.Uf : contexto.ufDestinatario);
        auto r = nfce::ConfigurarTributacaoVenda(registro, empresa, tabelas, hoje, contexto);
        if (!r)
            return r.error();
        avisos = *r;
        const TotaisNotaFiscal t = nfce::CalcularImpostosVenda(registro, empresa);
        h.Valor_Total_Produtos = t.Valor_Total_Produtos.toDouble();
        h.Valor_Total_Base_ICMS = t.Valor_Total_Base_ICMS.toDouble();
        h.Valor_Total_ICMS = t.Valor_Total_ICMS.toDouble();
        h.Valor_Total_Base_ICMS_ST = t.Valor_Total_Base_ICMS_ST.toDouble();
        h.Valor_Total_ICMS_ST = t.Valor_Total_ICMS_ST.toDouble();
        h.Valor_Total_IPI = t.Valor_Total_IPI.toDouble();
        h.Valor_Total_Base_IPI = t.Valor_Total_Base_IPI.toDouble();
        h.Valor_Total_PIS = t.Valor_Total_PIS.toDouble();
        h.Valor_Total_COFINS = t.Valor_Total_COFINS.toDouble();
        h.Valor_Total_Base_FCP_ST = t.Valor_Total_Base_FCP_ST.toDouble();
        h.Valor_Total_FCP_ST = t.Valor_Total_FCP_ST.toDouble();
        h.ValorTotal = t.ValorTotal;
        h.Simples_Nacional_Emitente = text::icontains(empresa.Regime, "simples") ? "Sim" : "Não";
        return t;
    } catch (const std::exception& e) {
        return Error{0, std::string("Alerta#") + e.what()};
    }
}

std::string LinhaFormaPagamento(const std::string& obs, const std::string& tipoRegistro,
                                const std::string& modeloRegistro, const std::string& modeloNF, bool naoPreencher,
                                const std::string& resumoParcelas) {
    constexpr const char* kTitulo = "Forma de Pagamento: ";
    if (naoPreencher || modeloNF == "65" || obs.find(kTitulo) != std::string::npos)
        return {};
    if (text::upper(text::trim(tipoRegistro)) != "C" || text::upper(text::trim(modeloRegistro)) != "IT")
        return {};
    return kTitulo + text::trim(resumoParcelas);
}

std::string RecusaNFReferenciada(bool existe, std::int32_t registroRef, const std::string& executado) {
    if (!existe || registroRef <= 0)
        return "Alerta#NF vinculada não existe na base de dados ou não possui a mesma empresa.";
    if (text::upper(text::trim(executado)) == "SIM")
        return "Alerta#Registro da NF vinculada se encontra executado. Para emitir Nota Fiscal de Devolução ele não "
               "pode estar executado.";
    return {};
}

} // namespace qv
