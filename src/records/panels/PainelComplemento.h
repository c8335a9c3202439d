#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "records/panels/CallbacksPainel.h"

namespace qv {

class PainelParcelas;

// One item of a combo list and the reference behind it.
struct OpcaoLista {
    std::int32_t referencia = 0;
    std::string texto;
    std::int32_t Usuario_Ref = 0; // sellers: the user linked to the seller
};

// A combo box as data: its items, parallel references, the selection.
struct ListaComplemento {
    std::vector<OpcaoLista> itens;
    int selecionado = -1;
    std::int32_t Referencia() const;
    std::string Texto() const;
    // Selects the first (or the last) item with that reference; none found keeps the selection.
    void Selecionar(std::int32_t referencia, bool ultimo);
};

struct EnderecoEmpresa {
    std::int32_t Referencia = 0;
    std::string tipo;
    std::string Cidade;
    std::string Bairro;
};

// What the complement panel reads from the back end.
class FonteComplemento {
public:
    virtual ~FonteComplemento() = default;
    virtual std::vector<EnderecoEmpresa> EnderecosEmpresa(std::int32_t empresaRef) = 0;
    // The freight for the address and freight type; nullopt (after the lookup's
    // own message) when the region is not served.
    virtual std::optional<Currency> ConsultaFrete(const std::string& cidade, const std::string& bairro,
                                                  const std::string& freteTipo) = 0;
};

// The "Complemento" page without its screen: the header values of a record
// that are not items or installments, through Retorno and Set accessors.
// Money fields keep the text typed until it is rewritten on leaving.
class PainelComplemento {
public:
    explicit PainelComplemento(std::shared_ptr<FonteComplemento> fonte = {});

    void RepasseFrmPadrao(HostTotais* host) { host_ = host; }
    void RepasseFrmRegistroParcela(PainelParcelas* parcelas) { parcelas_ = parcelas; }
    // The logged-in user, for the default seller.
    std::int32_t RefUsuario = 0;

    void Zerar();
    void SetVisualizar(bool Visualizar) { visualizar_ = Visualizar; notificar(); }
    bool Visualizar() const { return visualizar_; }

    // The five lists as they arrive (the list callbacks).
    void FuncaoSucessoDmVendedor(std::vector<OpcaoLista> vendedores);
    void FuncaoSucessoDmPlanoContas(std::vector<OpcaoLista> contas);
    void FuncaoSucessoDmBanco(std::vector<OpcaoLista> bancos);
    void FuncaoSucessoDmFreteTipo(std::vector<OpcaoLista> tipos);
    void FuncaoSucessoDmTransportadora(std::vector<OpcaoLista> transportadoras);

    DateTime RetornoDataEmissao() const { return dataEmissao_; }
    void SetDataEmissao(DateTime Data) { dataEmissao_ = Data.datePart(); notificar(); }
    DateTime RetornoDataPrevisaoEntrega() const { return dataPrevisao_; }
    void SetDataPrevisaoEntrega(DateTime Data) { dataPrevisao_ = Data.datePart(); notificar(); }
    const std::string& RetornoDescricao() const { return descricao_; }
    void SetDescricao(std::string_view Descricao) { descricao_ = std::string(Descricao); notificar(); }
    const std::string& RetornoDocumento() const { return documento_; }
    void SetDocumento(std::string_view Documento) { documento_ = std::string(Documento); notificar(); }

    enum Dinheiro { Valor, Juros, Desconto, Frete, Despesa, QuantosDinheiro };
    Currency RetornoValor() const { return ler(Valor); }
    Currency RetornoJuros() const { return ler(Juros); }
    Currency RetornoDesconto() const { return ler(Desconto); }
    Currency RetornoFrete() const { return ler(Frete); }
    Currency RetornoDespesas() const { return ler(Despesa); }
    void SetValor(Currency v) { escrever(Valor, v); }
    void SetJuros(Currency v) { escrever(Juros, v); }
    void SetDesconto(Currency v) { escrever(Desconto, v); }
    void SetFrete(Currency v) { escrever(Frete, v); }
    void SetDespesas(Currency v) { escrever(Despesa, v); }
    // The text a money edit shows.
    const std::string& Texto(Dinheiro campo) const { return textos_[campo]; }
    void SetTexto(Dinheiro campo, std::string_view texto) { textos_[campo] = std::string(texto); }

    std::int32_t RetornoVendedorRef() const { return vendedor_.Referencia(); }
    void SetVendedorRef(std::int32_t ref) { vendedor_.Selecionar(ref, false); notificar(); }
    std::int32_t RetornoTransportadoraRef() const { return transportadora_.Referencia(); }
    void SetTransportadoraRef(std::int32_t ref) { transportadora_.Selecionar(ref, true); notificar(); }
    std::int32_t RetornoFreteTipoRef() const { return freteTipo_.Referencia(); }
    void SetFreteTipoRef(std::int32_t ref) { freteTipo_.Selecionar(ref, true); notificar(); }
    std::int32_t RetornoBancoRef() const { return banco_.Referencia(); }
    std::string RetornoBancoDescricao() const { return banco_.Texto(); }
    void SetBancoRef(std::int32_t ref) { banco_.Selecionar(ref, false); notificar(); }
    std::int32_t RetornoPlanoContasRef() const { return planoContas_.Referencia(); }
    std::string RetornoPlanoContasDescricao() const { return planoContas_.Texto(); }
    void SetPlanoContasRef(std::int32_t ref) { planoContas_.Selecionar(ref, false); notificar(); }
    // Every line of the observation followed by a line break.
    std::string RetornoObs() const;
    void SetObs(std::string_view Obs);
    void SetTextoObs(std::string_view texto); // what the memo holds as typed
    std::int32_t RetornoTabelaProdutoRef() const { return tabelaProduto_Ref_; }
    // True when the reference changed.
    bool SetTabelaProdutoRef(std::int32_t ref);
    std::int32_t RetornoEmpresaRef() const { return empresa_Ref_; }
    void SetEmpresaRef(std::int32_t ref) { empresa_Ref_ = ref; }

    // Handlers.
    // Leaving a money edit with the text typed there: rewritten with two
    // decimals (a discount above the value is capped first). A text that is
    // no number, or a negative one, is refused with a message and the edit
    // gets its previous text back (false).
    bool edtDinheiroExit(Dinheiro campo, std::string_view texto);
    void edtDataEmissaoExit(DateTime data);
    void edtDataPrevisaoEntregaExit(DateTime data);
    // A new freight type chosen (index into its list; the first is empty).
    void cbxFreteTipoChange(int indice);
    void SelecionarLista(int qual, int indice); // 0 seller, 1 account, 2 bank, 3 freight type, 4 carrier
    bool ValidarFreteTransp() const;

    const ListaComplemento& Vendedores() const { return vendedor_; }
    const ListaComplemento& PlanosContas() const { return planoContas_; }
    const ListaComplemento& Bancos() const { return banco_; }
    const ListaComplemento& FreteTipos() const { return freteTipo_; }
    const ListaComplemento& Transportadoras() const { return transportadora_; }
    bool FreteHabilitado() const { return freteHabilitado_; }
    bool BancoContaVisiveis() const { return bancoContaVisiveis_; }
    void SetBancoContaVisiveis(bool v) { bancoContaVisiveis_ = v; notificar(); }
    int VendedorPadrao() const { return vendedorPadrao_; }

    std::function<void()> AoMudar;

private:
    Currency ler(Dinheiro campo) const;
    void escrever(Dinheiro campo, Currency v);
    void pedirTotal();
    void notificar();

    std::shared_ptr<FonteComplemento> fonte_;
    HostTotais* host_ = nullptr;
    PainelParcelas* parcelas_ = nullptr;
    DateTime dataEmissao_;
    DateTime dataPrevisao_;
    std::string descricao_;
    std::string documento_;
    std::string textos_[QuantosDinheiro];
    std::vector<std::string> obs_;
    ListaComplemento vendedor_, planoContas_, banco_, freteTipo_, transportadora_;
    int vendedorPadrao_ = -1;
    std::int32_t tabelaProduto_Ref_ = 0;
    std::int32_t empresa_Ref_ = 0;
    bool freteHabilitado_ = true;
    bool bancoContaVisiveis_ = true;
    bool visualizar_ = false;
};

} // namespace qv
