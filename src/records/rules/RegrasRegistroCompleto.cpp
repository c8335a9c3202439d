#include "records/rules/RegrasRegistroCompleto.h"

#include <algorithm>

#include "platform/Text.h"
#include "records/panels/TextoNumero.h"

namespace qv {
namespace {

constexpr EspecieEditor kEspecies[] = {
    {"Nova Venda", "Venda", "C", "IT", true, "- Venda"},
    {"Nova Compra", "Compra", "D", "IT", true, "- Compra"},
    {"Nova Conta a Receber", "Receber", "C", "PR", false, "- Conta a Receber"},
    {"Nova Conta a Pagar", "Pagar", "D", "PR", false, "- Conta a Pagar"},
    {"Nova Devolução (Entrada)", "DevoluçãoE", "D", "DV", true, "- Devolução (Entrada)"},
    {"Nova Devolução (Saida)", "DevoluçãoS", "C", "DV", true, "- Devolução (Saida)"},
    {"Nova Transferência (Entrada)", "TransferênciaE", "D", "TR", true, "- Transferência (Entrada)"},
    {"Nova Transferência (Saida)", "TransferênciaS", "C", "TR", true, "- Transferênca (Saida)"},
    {"Nova Perda de Produto", "Perda", "C", "PD", true, "- Perda de Produto"},
};

bool sim(std::string_view v) { return text::asciiUpper(text::trim(v)) == "SIM"; }

// Transfers and losses may be worth nothing.
bool podeSerZeradoRegrasRegistroCompleto(std::string_view modelo) { return modelo == "TR" || modelo == "PD"; }
// Transfers, returns and losses need no value and no credit.
bool semValorObrigatorio(std::string_view modelo) { return modelo == "TR" || modelo == "DV" || modelo == "PD"; }

bool algumExecutado(const std::vector<std::string>& executados) {
    return std::any_of(executados.begin(), executados.end(), [](const std::string& e) { return sim(e); });
}

} // namespace

const char* const MsgCreditoNaoVerificado =
    "Não foi possível verificar o crédito utilizado do Cliente. Tente gravar novamente.";

std::span<const EspecieEditor> EspeciesEditor() { return kEspecies; }

const EspecieEditor* EspeciePorChave(std::string_view chave) {
    for (const EspecieEditor& e : kEspecies)
        if (e.chave == chave)
            return &e;
    return nullptr;
}

const EspecieEditor* EspeciePorLinha(std::string_view tipo, std::string_view modelo) {
    for (const EspecieEditor& e : kEspecies)
        if (e.tipoRegistro == text::trimmedView(tipo) && e.modeloRegistro == text::trimmedView(modelo))
            return &e;
    return nullptr;
}

std::vector<std::string_view> OpcoesMenuNovoRegistro() {
    return {"Nova Venda",
            "Importar Orçamento",
            "Nova Compra",
            "Nova Conta a Receber",
            "Nova Conta a Pagar",
            "Nova Devolução (Entrada)",
            "Nova Devolução (Saida)",
            "Nova Transferência (Entrada)",
            "Nova Transferência (Saida)",
            "Nova Perda de Produto"};
}

std::vector<PaginaRegistro> OrdemPaginas(bool itens, bool nf) {
    using P = PaginaRegistro;
    if (itens && nf)
        return {P::Empresa, P::Produto, P::Parcela, P::Complemento, P::NotaFiscal, P::Empresa};
    if (itens)
        return {P::Empresa, P::Produto, P::Parcela, P::Complemento, P::Empresa};
    if (nf)
        return {P::Empresa, P::Parcela, P::NotaFiscal, P::Empresa};
    return {P::Empresa, P::Complemento, P::Parcela, P::Empresa};
}

PaginaRegistro ProximaPagina(PaginaRegistro atual, bool itens, bool nf) {
    const auto ordem = OrdemPaginas(itens, nf);
    for (std::size_t i = 0; i + 1 < ordem.size(); ++i)
        if (ordem[i] == atual)
            return ordem[i + 1];
    // A page the walk does not hold (items hidden while on them): back to the start.
    return PaginaRegistro::Empresa;
}

std::string_view ModeloNotaFiscalWizard(bool itens) { return itens ? "55" : "SS"; }

ResultadoValidacao ValidarAlteracaoRegistro(const LinhaRegistroRegras& l, bool isAlteracao, bool isExclusao,
                                            bool nf, const std::function<ExecutadosParcelas()>& lerParcelas) {
    ResultadoValidacao r;
    std::string& msg = r.mensagem;
    if (isAlteracao || isExclusao) {
        if (l.Integracao_Ref > 0)
            msg = "Registro Integrado a plataforma externa não pode ser alterado ou excluído.";
        if (sim(l.BoletoGerado))
            msg = "Registro com boleto gerado não pode ser alterado ou excluído.";
        if (text::asciiUpper(text::trim(l.Origem)) == "TRANSFERENCIA")
            msg = "Registro de Transferencia não pode ser alterado ou excluído.";
    }
    if (isAlteracao && msg.empty()) {
        const ExecutadosParcelas parcelas = lerParcelas ? lerParcelas() : ExecutadosParcelas{};
        if (!parcelas)
            msg = "Verificação de parcelas executas com erro.";
        else if (algumExecutado(*parcelas) && msg.empty())
            msg = "Para alterar/visualizar registro não as podem haver parcelas executadas. Recupere todas as "
                  "parcelas para alterar o registro.";
        if (text::trim(l.Executado) == "Sim")
            msg = "Registro Executado. Não pode ser alterado ou visualizado.";
        if (l.NotaFiscal_Ref > 0)
            msg = "Registro com NF vinculada. Não pode ser alterado ou visualizado.";
        if (!text::trim(l.Executado).empty() && l.Valor.isZero() && !podeSerZeradoRegrasRegistroCompleto(l.ModeloRegistro))
            msg = "Registro com Valor Zerado. Não pode ser alterado ou visualizado.";
        if (nf) {
            const std::string m = text::trim(l.ModeloRegistro);
            if (m != "IT" && m != "DV" && m != "TR")
                msg = "Registro não possui produtos e não pode gerar NFe.";
            if (l.NumeroParcela != 1)
                msg = "Para emitir Nota Fiscal deve selecionar a primeira parcela do registro.";
            if (sim(l.Executado))
                msg = "Registro se encontra executado. Para emitir Nota Fiscal ele não pode estar executado.";
            if (l.NotaFiscal_Ref > 0)
                msg = "Registro já referenciado a uma Nota Fiscal.";
            if (l.Frete > Currency() && l.Transportadora_Ref < 1)
                msg = "Registro possui frete e não possui transportadora. Para emitir Nota Fiscal com frete precisa "
                      "de transportadora.";
        }
    }
    // Any refusal closes the NF page.
    r.esconderNotaFiscal = !text::trim(msg).empty();
    return r;
}

std::string ValidarExclusaoRegistro(const LinhaRegistroRegras& l,
                                    const std::function<ExecutadosParcelas()>& lerParcelas,
                                    const std::function<bool()> possuiBoletoVinculado) {
    // An NF that is not over (sent and unanswered, in contingency, denied)
    // is fiscal data too: only a cancelled, voided or rejected one lets go.
    const std::string status = text::trim(l.NotaFiscal_Status);
    const bool nfEncerrada = status.empty() || status == "Cancelada" || status == "Inutilizada" || status == "Rejeitada";
    if (l.NotaFiscal_Ref > 0 && !nfEncerrada)
        return "Alerta#Registro não pode ser excluído, pois existe uma NF emitida vinculada a ele.";
    if (text::trim(l.Executado) == "Sim")
        return "Alerta#Registro não pode ser excluído, pois o mesmo esta executado.";
    if (l.Valor.isZero() && !podeSerZeradoRegrasRegistroCompleto(l.ModeloRegistro))
        return "Alerta#Registro não pode ser excluído, pois o mesmo esta zerado.";
    const ExecutadosParcelas parcelas = lerParcelas ? lerParcelas() : ExecutadosParcelas{};
    if (!parcelas || algumExecutado(*parcelas))
        return "Alerta#Registro executados não podem ser excluídos! \rPara excluir, recupere o pagamento e em "
               "seguida efetue a exclusão.";
    if (possuiBoletoVinculado && possuiBoletoVinculado())
        return "Alerta#Registro não pode ser excluído, pois o mesmo possui boleto vinculado.";
    return {};
}

std::string CampoConsultaServidorCabecalho(std::string_view campo, std::string_view tipo, std::string_view membroTipo) {
    if (campo == "razaoempresa")
        return "empresa_Razao";
    if (campo == "codempresa")
        return "empresa_Ref";
    if (campo == "tipo")
        return std::string(membroTipo);
    if (campo == "tipodoc")
        return "tipoDocumento_Desc";
    if (campo == "numdoc")
        return "documento";
    if (tipo == "DateTime")
        return campo == "datavenci;datavencf" ? "vencimento" : "dataCadastro";
    if (campo == "id")
        return "referencia";
    return std::string(campo);
}

std::string CampoConsultaServidorRegistro(std::string_view campo, std::string_view tipo) {
    return CampoConsultaServidorCabecalho(campo, tipo, "tipoRegistro");
}

std::optional<Currency> LerCreditoUtilizado(std::string_view texto) {
    std::string t = text::trim(texto);
    std::replace(t.begin(), t.end(), '/', ',');
    // No row: nothing in use.
    if (t.empty())
        return Currency();
    return LerNumeroDigitado(t);
}

Currency CreditoDisponivel(Currency limite, Currency emUso, Currency valorInicial) {
    return limite - (emUso - valorInicial);
}

std::string ValidarGravacaoRegistro(const DadosGravacaoRegistro& d,
                                    const std::function<std::string()>& creditoUtilizado) {
    std::string msg;
    const std::string modelo = text::trim(d.ModeloRegistro);
    const bool exigeValor = !semValorObrigatorio(modelo);
    if (d.total <= Currency() && exigeValor)
        msg = "Valor Zerado. Registro não pode ser gravado";
    else if (d.subTotal <= Currency() && exigeValor)
        msg = "Sub Total com valor zerado ou negativo. Registro não pode ser gravado.";
    else if (d.paginaNotaFiscal && d.devolucaoVisivel && d.devolucaoRef <= 0)
        msg = "Campo Nota Fiscal Referenciada não pode estar em branco para devoluções";
    if (d.LimiteCredito > Currency() && text::trim(d.TipoRegistro) == "C" && exigeValor) {
        // A request that failed cannot vouch for the credit: the save waits.
        const auto emUso = LerCreditoUtilizado(creditoUtilizado ? creditoUtilizado() : std::string());
        if (!emUso)
            msg = MsgCreditoNaoVerificado;
        else if (const Currency disponivel = CreditoDisponivel(d.LimiteCredito, *emUso, d.ValorInicialRegistroAtual);
                 disponivel < d.total)
            msg = "Valor da venda maior que o crédito disponível do Cliente. Crédito disponível: " +
                  text::trim(disponivel.toCommaString(2));
    }
    if (msg.empty() && text::upper(text::trim(d.StatusEmpresa)) == "INATIVO")
        msg = "Empresa Inativa!\rSomente empresas ativas podem ser utilizadas.";
    return msg;
}

std::string ValidarImpressaoPedido(std::int32_t numeroParcela, std::string_view tipo, std::string_view modelo) {
    if (numeroParcela != 1)
        return "Alerta#Para imprimir deve selecionar a primeira parcela do registro.";
    // Orders, purchases and transfers of goods print; accounts, returns and losses do not.
    const std::string m = text::asciiUpper(text::trim(modelo));
    if (m != "IT" && m != "TR")
        return "Alerta#Impressão está disponível somente para pedidos ou compras de mercadorias";
    (void)tipo;
    return {};
}

RelatorioPadrao RelatorioPedido(std::string_view tipo, std::string_view modelo, std::string_view impressao) {
    const std::string t = text::trim(tipo);
    if (text::asciiUpper(text::trim(modelo)) == "TR")
        return {40, "Transferencia"};
    if (t == "D")
        return {30, "Compra"};
    if (t == "C" && text::asciiUpper(text::trim(impressao)) == "T")
        return {29, "Pedido_Termico"};
    if (t == "C")
        return {28, "Pedido"};
    return {0, ""};
}

bool LinhaDebito(std::string_view tipoRegistro) { return text::trimmedView(tipoRegistro) == "D"; }

} // namespace qv
