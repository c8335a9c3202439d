#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "records/panels/CallbacksPainel.h"
#include "records/panels/ConsultaProduto.h"
#include "records/panels/FonteItens.h"

namespace qv {

class TClassRegistroCompleto;

// Where the record's item panel and the budget's twin differ.
struct PoliticaItens {
    const char* unidade;            // the unit messages name
    bool kits;                      // "KIT" entries, the "-" key and kit pick list
    bool comandas;                  // order-pad import
    bool regrasEstoqueStatus;       // inactive product and stock blocking
    bool respeitaLiberarCasas;      // "LiberarCasasValorUnitario" may keep more than two decimals
    bool recalcularAoCarregar;      // loading zeroes the shares and recomputes each line
    bool zerarLimpaCodigo;          // Zerar empties the code field
    bool codigoAposExcluir;         // after a deletion the code field shows the new current line
    bool serieSomenteSemDatas;      // serial dates are asked only while the line has none
    bool textoVenda;                // the sale-log callback exists
    bool consultaFechaSemCallback;  // a cancelled pick only closes the list
    bool repassaForcarConsulta;     // the pick callback gets the flag it was called with
    bool linhaPreenchidaReorganiza; // a filled line asks the host to re-split (true, true, true)

    static const PoliticaItens Registro;
    static const PoliticaItens Orcamento;
};

// The company settings the panel reads.
struct ConfiguracaoItens {
    std::string TipoBalanca;    // "A" … "F", empty for none
    std::string CasasEtiqueta;  // "2" or "3"
    std::string BloquearVendaEstoqueNegativo;
    bool LiberarCasasValorUnitario = false;
};

// Keys of the code field.
enum class TeclaItem { Enter, Escape, Cima, Baixo, Backspace, Outra };

// The four running totals.
struct TotaisPainelItens {
    Currency produtos;
    Currency desconto;
    Currency acressimo;
    Currency quantidade;
    bool operator==(const TotaisPainelItens&) const = default;
};

// The item panel without its screen: the lines of a record (or a budget),
// the current line, the code field, the running totals, the product and kit
// rules and the point-of-sale entry. The screen shows the current line and
// hands typed texts and keys to the operations below.
class PainelItens {
public:
    PainelItens(const PoliticaItens& politica, std::shared_ptr<ConsultaProduto> consulta,
                std::shared_ptr<FonteItens> fonte, ConfiguracaoItens configuracao);

    // Record kind: "C" outgoing, "D" incoming; model "IT", "PR", "DV", "TR", "PD".
    std::string TipoRegistro = "C";
    std::string ModeloRegistro;

    void RepasseFrmPadrao(HostTotais* host) { host_ = host; }
    void RepasseFuncaoAdicionaProdutoNFce(TProcAdicionaProdutoEditVenda f) { procProduto_ = std::move(f); }
    void RepasseFuncaoAdicionaTextoNFce(TProcAdicionaTextoVenda f);

    // Record and totals.
    void Zerar();
    bool Carregar(std::int32_t RegistroRef, bool isNotaFiscal);
    void SetVisualizar(bool Visualizar) { visualizar_ = Visualizar; notificar(); }
    void BuscarTabelaProduto(std::int32_t TabelaProduto_Ref, bool isPDV);
    void SetTabelaProdutoRef(std::int32_t TabelaProdutoRef, bool AtualizarPrecos);
    Currency ValorTotalProdutos() const { return totais_.produtos; }
    Currency ValorTotalQuantidade() const { return totais_.quantidade; }
    Currency ValorTotalDesconto() const { return totais_.desconto; }
    Currency ValorTotalAcressimo() const { return totais_.acressimo; }
    void AjusteTotalProdutos(std::string_view Tipo);
    void SetDescontoItem(Currency Valor);
    void SetAcressimoItem(Currency Valor);
    void PreencherRegistroProduto(TClassRegistroCompleto& registro) const;
    bool ImportarComanda(std::int32_t NumeroComanda);
    void ImportarItensOrcamento(const std::vector<LinhaItem>& itens);
    // The lines of a recipe or dismembering run: products from the cache,
    // the quantities as given (negative ones enter stock), no value, with
    // their series and validity; the selling rules do not apply.
    void ImportarItensExecucao(const std::vector<LinhaItem>& itens);

    // Point of sale.
    void SetarProdutoNFCe(std::string_view Linha);
    bool SetarCancelamentoNFCe(std::int32_t ItemSequencial);
    void AbrirConsultaProdutoNfCe(Currency Quant);
    void VisualizarVendas();

    // Line entry.
    bool AdicionarProduto(bool ForcarConsultaReferencia, Currency Quant);
    void AdicionarLinhaProduto();
    void CarregarKitProduto(std::string_view RefKit, Currency Quant);
    void ConsultarKitProduto(std::string_view Linha);
    // Leaving the quantity or the price field with the texts typed there. A
    // text that is no number, or a negative one, is refused with its message
    // and the line stays as it was (false).
    bool edtQuantidadeExit(std::string_view textoQuantidade, std::string_view textoValorUnitario);
    void edtProdutoKeyUp(TeclaItem tecla, char32_t caractere);
    void edtProdutoExit();
    void edtSerieExit(std::string_view serie);
    void edtSerieKeyUp(TeclaItem tecla, char32_t caractere, std::string_view serie);
    void ExcluirProduto();
    void IncluirProduto() { AdicionarLinhaProduto(); }
    // Arrow keys and clicks on the list.
    void MoverLinha(int delta);
    void SelecionarLinha(std::size_t indice);
    void LimparItem();

    // Auxiliary data of the current line ("Dados Auxiliares").
    void AbrirDadosAuxiliares(std::string_view serie);
    void SetDadosAuxiliares(std::string_view numeroPedido, std::string_view numeroItemPedido, DateTime fabricacao,
                            DateTime validade, DateTime engarrafamento, std::string_view obs);

    // The pick list: shown or hidden, its keys, its answer.
    void MostrarConsultaProduto();
    void EsconderConsultaProduto();
    bool ConsultaVisivel() const { return consultaVisivel_; }
    void ConsultaProdutoKeyUp(TeclaItem tecla, bool doCampoBusca, std::string_view textoBusca);
    void AdicionaProdutoConsulta(int Item, bool ForcarConsultaReferencia);

    // The code field (not bound to the line).
    const std::string& Codigo() const { return codigo_; }
    void SetCodigo(std::string_view codigo) { codigo_ = std::string(codigo); }
    // The characters the code field accepts.
    bool CaractereAceito(char32_t c) const;

    const std::vector<LinhaItem>& Linhas() const { return linhas_; }
    std::size_t IndiceAtual() const { return atual_; }
    const LinhaItem& LinhaAtual() const { return linhas_.at(atual_); }
    bool AchouProduto() const { return achouProduto_; }
    bool IsNFCe() const { return isNFCe_; }
    bool Visualizar() const { return visualizar_; }
    // "Imp. Comanda" and "Dados Auxiliares": hidden for losses and budgets.
    bool BotaoComandaVisivel() const { return politica_.comandas && ModeloRegistro != "PD"; }
    bool BotaoDadosAuxiliaresVisivel() const { return ModeloRegistro != "PD"; }
    const PoliticaItens& Politica() const { return politica_; }
    ConsultaProduto& Consulta() { return *consulta_; }

    // The totals kept running against the sums over the lines.
    TotaisPainelItens Totais() const { return totais_; }
    TotaisPainelItens SomarLinhas() const;
    bool TotaisConferem() const { return totais_ == SomarLinhas(); }

    // Screen hooks: focus moves the rules ask for, and any change.
    std::function<void(CampoPainel)> PedirFoco;
    std::function<void()> AoMudar;

private:
    LinhaItem& atual() { return linhas_[atual_]; }
    void esvaziarLinha(const char* mensagem);
    void aplicarRegrasLinha(Currency quantidade, Currency valorUnitario);
    void ajustarLinha(std::size_t indice, bool desconto, Currency valor);
    void garantirLinha();
    void irParaUltimaLinha();
    void tirarLinhaVaziaAoSair(std::size_t destino);
    void chamarHost(bool a, bool b, bool c);
    void focar(CampoPainel campo);
    void notificar();
    void conferir() const;
    Currency quantidadeOutrosItens(std::int32_t produto) const;
    int exibir(std::string_view mensagem) const;

    const PoliticaItens& politica_;
    std::shared_ptr<ConsultaProduto> consulta_;
    std::shared_ptr<FonteItens> fonte_;
    ConfiguracaoItens config_;
    HostTotais* host_ = nullptr;
    TProcAdicionaProdutoEditVenda procProduto_;
    TProcAdicionaTextoVenda procTexto_;

    std::vector<LinhaItem> linhas_;
    std::size_t atual_ = 0;
    TotaisPainelItens totais_;
    std::int32_t itemSequencial_ = 1;
    Currency quantidadeAtual_ = Currency::fromUnits(1);
    std::string codigo_;
    std::string antTipoRegistro_;
    std::int32_t antTabelaProduto_Ref_ = -1;
    bool isCodigoBalanca_ = false;
    bool isNFCe_ = false;
    bool achouProduto_ = false;
    bool visualizar_ = false;
    bool consultaVisivel_ = false;
};

} // namespace qv
