#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exchange/DocumentoEntrada.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

// The purchase XML import without its screen: loads a supplier's NF-e (or a
// carrier's CT-e), matches its items to the company's products through the
// supplier-product links, proposes the entry CFOP and the installments, and
// saves supplier, products, links and the purchase record in that order.
// Every step that writes first looks for what an earlier, interrupted save
// left, so that pressing "Gravar NF" again never makes a second copy.
namespace qv {

class TDmEmpresa;
class TDmProduto;
class TDmImportacaoXml;
class TDmTributacao;
class TDmCfop;
class TDmTipoDocumento;
class TDmPlanoContas;
class TDmRegistroCompleto;

struct LinhaItemImportacao {
    std::string Produto;        // own product reference; empty: not linked
    Currency Quantidade;        // editable
    Currency ValorUnitario;     // follows the quantity
    std::string CfopEntrada;    // four digits
    std::string Cst;
    Currency ValorIcms, ValorIcmsSt;
    std::string CstPis, CstCofins;
    Currency ValorPis, ValorCofins;
    std::string Tributacao_Ref;
    bool Importar() const { return Produto.empty(); }
};

struct LinhaPagamentoImportacao {
    int Numero = 0;
    DateTime Vencimento;
    Currency Valor;
    std::string TipoDocumento;       // "ref - descrição"
    std::string ClassificacaoConta;  // "ref - descrição"
};

struct CfopTabela {
    int Referencia = 0;
    std::string Codigo, Descricao;
    int Tributacao_Ref = 0;
};

class TImportacaoXml {
public:
    TImportacaoXml();
    ~TImportacaoXml();
    TImportacaoXml(const TImportacaoXml&) = delete;
    TImportacaoXml& operator=(const TImportacaoXml&) = delete;

    static constexpr int Colunas = 33;
    static const char* const Cabecalhos[Colunas];

    // The own company's state, upper case.
    std::string UFMinhaEmpresa;
    DateTime DataEntrada;

    // Reads the file and prepares every grid; false (after its message) when
    // the file is refused or the document was imported before.
    bool Carregar(const std::string& caminho);
    bool CarregarTexto(const std::string& bytes);
    bool Carregado() const { return documento_.has_value(); }
    const DocumentoEntrada& Documento() const { return *documento_; }
    std::string UFEmpresa() const;
    std::string CnpjMascarado() const;

    std::vector<LinhaItemImportacao> Itens;
    std::vector<LinhaPagamentoImportacao> Parcelas;
    std::vector<std::string> OpcoesCfopEntrada;   // "1102 - descrição"
    std::vector<std::string> OpcoesCfopCabecalho; // "1.102-1 - descrição" (70 characters)
    std::vector<std::string> OpcoesTipoDocumento, OpcoesConta;

    // The text of a grid cell, formatted as shown.
    std::string Celula(int linha, int coluna) const;

    // The header CFOP chosen (the combo's text) and its effect on the items.
    const std::string& CfopCabecalho() const { return antCfop_; }
    void AlterarCfopCabecalho(const std::string& texto);
    // The first header option whose code begins with the predominant entry CFOP.
    std::string CfopCabecalhoPredominante() const;

    // Item edits of the grid.
    void AlterarQuantidade(int linha, Currency quantidade);
    void AlterarCfopEntrada(int linha, const std::string& cfop);
    // "+" asks for a rule (the screen shows the lookup); a linked item keeps its product's rule.
    void AlterarTributacao(int linha, const std::string& texto);
    // Links the row to product `referencia`; the texts are the warnings to show.
    std::vector<std::string> SelecionarProduto(int linha, const std::string& referencia);
    // Fills the tax-rule columns from rule `referencia`; false when it is not found.
    bool PreencherTributacaoItem(int linha, const std::string& referencia);
    // Copies the first document type and account down the empty rows.
    void PreencherPagamentoPadrao();

    // "Gravar NF": validations, then supplier, products, links, product
    // updates and the record. False (after its message) when nothing or only
    // part was saved; the same call may then be made again.
    bool Gravar();
    int RegistroGravado() const { return registroGravado_; }
    std::string Aviso() const; // the signature warning, if any

private:
    bool preparar();
    void carregarItens();
    void carregarParcelas();
    void carregarCfops();
    bool jaImportado(bool avisar, bool* falhou = nullptr);
    void aplicarTributacaoCfop(const std::string& codigo);
    std::optional<int> vinculo(int fornecedor, const std::string& cProd, bool& falhou);
    int fornecedorExistente(bool& falhou);
    bool gravarFornecedor(int& fornecedor);
    bool gravarProdutos(int fornecedor);
    bool rematchItens(int fornecedor);
    bool atualizarProdutos();
    bool gravarRegistro(int fornecedor);
    const CfopTabela* cfopPorCodigo(const std::string& codigo7) const;

    std::optional<DocumentoEntrada> documento_;
    std::vector<CfopTabela> cfops_;
    std::string antCfop_;
    int cfopRef_ = 0;
    std::string cfopDesc_;
    bool gravando_ = false;
    int registroGravado_ = 0;

    std::unique_ptr<TDmEmpresa> dmEmpresa_;
    std::unique_ptr<TDmProduto> dmProduto_;
    std::unique_ptr<TDmImportacaoXml> dmImportacao_;
    std::unique_ptr<TDmTributacao> dmTributacao_;
    std::unique_ptr<TDmCfop> dmCfop_;
    std::unique_ptr<TDmTipoDocumento> dmTipoDoc_;
    std::unique_ptr<TDmPlanoContas> dmPlanoContas_;
    std::unique_ptr<TDmRegistroCompleto> dmRegistro_;
};

// Messages of the import, byte for byte.
namespace msgxml {
inline constexpr const char* JaGravada = "Alerta#NF <S1> já está gravada. Exclua a NF <S2> para lançá-la novamente.";
inline constexpr const char* SemFormaPagamento = "Alerta#Exite(m) parcela(s) sem forma de pagamento";
inline constexpr const char* SemConta = "Alerta#Exite(m) parcela(s) sem classificação de conta";
inline constexpr const char* SemCfop = "Alerta#Exite(m) Cfop(s) não definidos nos produtos";
inline constexpr const char* SemTributacao = "A Tributação não está definida nos produtos : ";
inline constexpr const char* Sucesso = "Alerta#Nota Fiscal importada com sucesso";
inline constexpr const char* ErroIncluir = "Erro ao incluir Nota Fiscal";
inline constexpr const char* NcmDiferente = "Alerta#O Ncm do produto na nota está diferente do Ncm do produto no sistema";
inline constexpr const char* CestDiferente =
    "Alerta#O Cest do produto na nota está diferente do Cest do produto no sistema";
// Not in the original: a save stopped part way can be resumed.
inline constexpr const char* VinculoIndisponivel =
    "Alerta#Não foi possível consultar o vínculo do produto <S1> do fornecedor. Nada foi perdido: "
    "grave a NF novamente.";
inline constexpr const char* GravacaoInterrompida =
    "Alerta#A gravação da NF foi interrompida. O que já foi gravado será aproveitado: grave a NF novamente.";
} // namespace msgxml

} // namespace qv
