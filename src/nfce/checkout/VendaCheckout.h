#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "data/common/ConfiguracaoNFCe.h"
#include "nfce/checkout/LiberacaoMaster.h"
#include "nfce/checkout/TeclasCheckout.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "records/panels/CallbacksPainel.h"
#include "records/panels/FonteItens.h"

namespace qv {

class PainelComplemento;
class PainelItens;
class PainelParcelas;
class TClassRegistroCompleto;

// The sale at the checkout without its screen: the panels' models, the
// sale-state fields, the station settings, the component configuration
// flag, `Zerar` and the rules of the step back to the sale.
class VendaCheckout final : public HostTotais {
public:
    // What the checkout asks of the program around it.
    struct Servicos {
        // The support-file download after login: finished, and its percentage.
        std::function<bool()> arquivosCompletos = [] { return true; };
        std::function<int()> percentualArquivos = [] { return 100; };
        // Background work of the main window, in percent (0: none).
        std::function<int()> threadEmAndamento = [] { return 0; };
        // Configures the NF-e component, receipt, TEF and mail; raises on failure.
        std::function<void()> configurarComponentes;
        // The price table of a customer (`TabelaProduto_Ref`), or 0.
        std::function<std::int32_t(std::int32_t empresa)> tabelaDaEmpresa;
        // A fresh local reference for the next record.
        std::function<std::int32_t()> novaReferenciaLocal;
        // The station settings file.
        std::function<ConfiguracaoNFCe()> lerConfiguracao = [] { return ConfiguracaoNFCe::Carregar(); };
    };

    VendaCheckout(std::shared_ptr<PainelItens> itens, std::shared_ptr<PainelParcelas> parcelas,
                  std::shared_ptr<PainelComplemento> complemento, FonteUsuariosLiberacao& usuarios,
                  Servicos servicos);
    ~VendaCheckout() override;

    PainelItens& Itens() { return *itens_; }
    PainelParcelas& Parcelas() { return *parcelas_; }
    PainelComplemento& Complemento() { return *complemento_; }
    TeclasCheckout Teclas;
    LiberacaoMaster Liberacao;

    // Sale state.
    std::int32_t FEmpresaCodigo = 0;
    Currency TotalGeral, TotalPago, TotalPagoDespesa, TotalPagoDesconto, TotalTroco;
    bool isCPFAbortado = false;
    bool isIdentificarClienteInicioOk = false;
    bool isImportacao = false;
    bool isFinalizacao = false;
    bool isFinalizado = false;
    bool isGerandoRelatorio = false;
    std::string RETORNO_BALANCA, ANT_RETORNO_BALANCA;
    std::int32_t ReferenciaLocal = 0;
    std::string TEF_NSU, TEF_Rede, TEF_RedeCNPJ;
    bool FCanceladoPeloOperador = true;
    double FTempoDeEspera = 0;
    std::int32_t UltimaReferenciaGerada = 0;
    bool QVConfigurado = false;

    // The station settings as last read, and their yes/no values.
    ConfiguracaoNFCe Configuracao;
    std::string SerieNFCe;
    // Reads the station settings; true when the station has a series.
    bool CarregarConfiguracaoNFCe();

    // Configures the components; any failure leaves QVConfigurado false
    // and shows the configuration alert.
    void ConfigurarQV();
    // Resets the sale.
    void Zerar();
    // The step back to the sale: false (the alert shown) while support files
    // download or background work runs; otherwise retries the configuration
    // when it failed and loads the identified customer's price table.
    bool RetornarVenda();

    // Side totals of the sale.
    struct Totais {
        Currency subTotal, desconto, acressimo, total;
    };
    Totais Lateral() const;
    Currency CalculoValorTotal(bool SomenteValores, bool IsReorganizar, bool IsReorganizarAlterarValor) override;

    EstadoVenda Estado() const;

    // The two tape lines of the item just added, or none when it was refused
    // or its total is not above 0.
    std::vector<std::string> LinhasFitaItem(int Item) const;
    // The two tape lines of a line, none when its total is not above 0.
    static std::vector<std::string> LinhasFita(const LinhaItem& l);
    // The "Identificar Empresa" cell shows again at each sale when asked.
    bool CelulaEmpresaVisivel = true;

    // The amount typed before a payment type is chosen ("20,00"); empty,
    // zero or unreadable is 0 (the rest of the total).
    static Currency ValorDigitado(std::string_view entrada);
    // What is left to pay.
    Currency Restante() const;
    // What a card is charged: the typed amount, or the rest; never more than the rest.
    Currency ValorCartao(Currency digitado) const;
    // One payment taken: its tape lines, and whether it completes the total.
    struct Pagamento {
        std::vector<std::string> fita;
        Currency valor, troco, desconto, despesa;
        bool completa = false;
    };
    // Takes the payment of `descricao` for the typed amount (0: the rest)
    // as a payment line with its shares of the discounts and surcharges and
    // the sale's card data; none when the payment panel refused the type.
    std::optional<Pagamento> Pagar(std::string_view descricao, Currency digitado);
    // The payments reach the total (both in cents).
    bool PagamentoCompleto() const;

    // The record of the sale with its NF header for model 65: built at the
    // first attempt and kept for a resend, which updates the record saved
    // then. `cpf` as typed reaches the header when nobody is identified.
    TClassRegistroCompleto& RegistroVenda(DateTime agora, const std::string& cpf, const std::string& obs);
    bool TemRegistro() const { return registro_ != nullptr; }

private:
    std::shared_ptr<PainelItens> itens_;
    std::shared_ptr<PainelParcelas> parcelas_;
    std::shared_ptr<PainelComplemento> complemento_;
    Servicos servicos_;
    std::unique_ptr<TClassRegistroCompleto> registro_;
};

namespace msg {
inline constexpr const char* ErroConfiguracaoNFCe = "Alerta#Erro na Configuração Arquivos NFCe. Verifique recurso : <S1>.";
inline constexpr const char* AguardeArquivos =
    "Alerta#Aguarde a atualização de arquivos para acessar esta função.\rAtualização em andamento <S1>";
inline constexpr const char* AguardeProcesso =
    "Alerta#Processo de atualização em andamento. Aguarde termino para acessar esta função. Evolução <S1>%";
inline constexpr const char* CaixaSemConfiguracao = "Alerta#Não foi localizada a configuração para este caixa. Favor "
                                                   "entrar na configuração e ajustar as informações.";
} // namespace msg

} // namespace qv
