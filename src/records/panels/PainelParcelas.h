#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "records/money/DivisaoParcelas.h"
#include "records/panels/CallbacksPainel.h"

namespace qv {

class PainelComplemento;
class TClassRegistroCompleto;

// A payment type ("Forma de Pagamento") with its bank and account.
struct TipoDocumentoLocal {
    std::int32_t referencia = 0;
    std::string Descricao;
    std::int32_t Banco_Ref = 0;
    std::string Descricao_Banco;
    std::int32_t PlanoContas_Ref = 0;
    std::string Descricao_PlanoContas;
    std::string Status;
};

// One installment row: its amounts and what the panel keeps beside them.
struct LinhaParcela {
    ValoresParcela v;
    std::int32_t Referencia = 0;
    std::int32_t TipoDocumento_Ref = 0;
    std::string TipoDocumento_Desc;
    std::int32_t Banco_Ref = 0;
    std::string Banco_Desc;
    std::int32_t PlanoContas_Ref = 0;
    std::string PlanoContas_Desc;
    std::string Executado = "Não";
    std::int32_t Parcela_Ref = 0;
    Currency Troco;
    std::string TEF_NSU, TEF_Rede, TEF_RedeCNPJ, TEF_Integradora;
    DateTime DataCadastro;
    DateTime DataPrevisaoEntrega;
    // Header values a loaded row brings.
    std::string Origem, Descricao, Documento, Obs, TipoRegistro, ModeloRegistro;
    std::int32_t Empresa_Ref = 0, Vendedor_Ref = 0, Transportadora_Ref = 0, TabelaProduto_Ref = 0,
                 FreteTipo_Ref = 0;
};

// Where the record's installment panel and the budget's twin differ.
struct PoliticaParcelas {
    const char* unidade;
    bool vencimentoEditavel;       // the due date can be typed (else only the term moves it)
    bool somenteTiposAtivos;       // only active payment types are offered
    bool valorOriginalNoImposto;   // spreading the NF tax difference also sets ValorOriginal
    bool edicaoValorReorganiza;    // a value edit asks the host with (false, false, true)

    static const PoliticaParcelas Registro;
    static const PoliticaParcelas Orcamento;
};

// Reads and writes of the installment rows.
class FonteParcelas {
public:
    virtual ~FonteParcelas() = default;
    // The rows of an installment group; nullopt when the read failed.
    virtual std::optional<std::vector<LinhaParcela>> BuscarParcelas(std::int32_t parcelaRef) = 0;
    // Insert: the new reference, or nullopt when refused.
    virtual std::optional<std::int32_t> Incluir(TClassRegistroCompleto& registro) = 0;
    virtual bool Alterar(TClassRegistroCompleto& registro) = 0;
};

// The installment panel without its screen: the rows, the split of the
// record total over them, their payment types, terms and due dates, the
// summary text, the point-of-sale payments and the record object's rows.
class PainelParcelas {
public:
    PainelParcelas(const PoliticaParcelas& politica, std::shared_ptr<FonteParcelas> fonte = {});

    std::string TipoRegistro;
    std::string ModeloRegistro;
    bool isImpostoRateado = false;
    // The logged-in user, written into every row.
    std::int32_t RefUsuario = 0;

    void RepasseFrmPadrao(HostTotais* host) { host_ = host; }
    void RepasseFrmRegistroComplemento(PainelComplemento* complemento) { complemento_ = complemento; }

    // The payment types as they arrive (the type list's callback).
    void FuncaoSucessoDmTipoDocumento(std::vector<TipoDocumentoLocal> tipos);

    void Zerar();
    // Loads an installment group and fills the complement; the party of the
    // first row, or -1 when the read failed.
    std::int32_t Carregar(std::int32_t ParcelaRef);
    // Rows of another document (a budget) taken as this record's new rows:
    // they keep their amounts, types and due dates and lose their references.
    void ImportarParcelas(std::vector<LinhaParcela> linhas);
    void SetOrigem(std::string_view Origem) { origem_ = std::string(Origem); }
    void SetVisualizar(bool Visualizar) { visualizar_ = Visualizar; notificar(); }
    bool Visualizar() const { return visualizar_; }
    void ReorganizarParcelas(bool SomenteValores, Currency TotProdutosValor, Currency TotDesconto, Currency TotJuros,
                             Currency TotFrete, Currency TotDespesa);
    void ReorganizarParcelasImpostosNF(Currency TotDiferenca);
    void AjustarDataVencimento(DateTime DataEmissao);
    // Appends a row of that type (or overwrites the current one).
    void AdicionarParcela(bool SoAlterar, const TipoDocumentoLocal* tipo);
    // The strip's type for the current row.
    void AlterarParcela(int indiceTipo);
    std::string CalcularResumo();
    // A point-of-sale payment row. A type the list does not have is refused
    // with a message (false): the payment is never filed under another type.
    bool SetarParcela(std::string_view TipoDocumento, Currency Valor, Currency Despesa, Currency Desconto,
                      Currency ValorGeral, Currency Troco, bool isImportacao);
    // Card data of the last payment row.
    void SetarDadosTEF(std::string_view nsu, std::string_view rede, std::string_view redeCnpj,
                       std::string_view integradora);
    std::int32_t RetornoParcelaRef() const { return parcelaRef_; }
    std::int32_t RetornoReferencia();
    void PreencherRegistroParcela(TClassRegistroCompleto& registro, std::int32_t fEmpresaCodigo);
    bool Gravar(TClassRegistroCompleto& registro);

    // Handlers of the editing strip and the header.
    bool edtValorExit(std::string_view texto);
    bool edtPrazoExit(std::string_view texto);
    void edtVencimentoExit(DateTime data);
    void SetNumeroParcelas(std::string_view texto) { numeroParcelas_ = std::string(texto); }
    const std::string& NumeroParcelas() const { return numeroParcelas_; }
    void edtTipoDocumentoNumParcelaExit();
    void btnIncluirClick();
    void btnReparcelarClick();
    void btnExcluirEndClick();
    void SelecionarTipoCabecalho(int indice) { tipoCabecalho_ = indice; notificar(); }
    void SelecionarLinha(std::size_t indice);

    const std::vector<LinhaParcela>& Linhas() const { return linhas_; }
    std::size_t IndiceAtual() const { return atual_; }
    const std::vector<TipoDocumentoLocal>& TiposDocumento() const { return tipos_; }
    int TipoCabecalho() const { return tipoCabecalho_; }
    // The strip combo's selection for the current row, -1 when none.
    int TipoLinhaAtual() const;
    const std::string& Resumo() const { return resumo_; }
    const PoliticaParcelas& Politica() const { return politica_; }
    // Σ ValorTotal of the rows.
    Currency SomaValorTotal() const;

    std::function<void(CampoPainel)> PedirFoco;
    std::function<void()> AoMudar;

private:
    const TipoDocumentoLocal* tipoCabecalho() const;
    int quantidadePedida() const;
    Currency pedirTotal(bool a, bool b, bool c);
    void aplicarValores(const std::vector<ValoresParcela>& valores);
    std::vector<ValoresParcela> valores() const;
    void bancoConta(LinhaParcela& l, const TipoDocumentoLocal* tipo) const;
    DateTime emissao() const;
    void resumir();
    void notificar();

    const PoliticaParcelas& politica_;
    std::shared_ptr<FonteParcelas> fonte_;
    HostTotais* host_ = nullptr;
    PainelComplemento* complemento_ = nullptr;
    std::vector<TipoDocumentoLocal> tipos_;
    int tipoCabecalho_ = -1;
    std::vector<LinhaParcela> linhas_;
    std::size_t atual_ = 0;
    std::int32_t parcelaRef_ = 0;
    std::string origem_;
    std::string numeroParcelas_ = "1";
    std::string resumo_;
    bool visualizar_ = false;
};

} // namespace qv
