#include "records/panels/PainelParcelas.h"

#include <charconv>

#include "data/common/ExibirMensagem.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "records/model/TClassRegistroCompleto.h"
#include "records/money/EdicaoParcelas.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/TextoNumero.h"

namespace qv {

const PoliticaParcelas PoliticaParcelas::Registro{"uFrmRegistroParcela", true, false, false, false};
const PoliticaParcelas PoliticaParcelas::Orcamento{"uFrmOrcamentoParcela", false, true, true, true};

namespace {

DateTime hojePainelParcelas() { return currentClock().now().datePart(); }

DateTime maisDias(DateTime d, std::int32_t dias) {
    return DateTime::fromMilliseconds(d.datePart().milliseconds() + std::int64_t{dias} * DateTime::MsPerDay);
}

std::optional<std::int32_t> lerInteiroPainelParcelas(std::string_view s) {
    const std::string t = text::trim(s);
    if (t.empty())
        return 0;
    std::int32_t n = 0;
    const auto [p, e] = std::from_chars(t.data(), t.data() + t.size(), n);
    if (e != std::errc() || p != t.data() + t.size())
        return std::nullopt;
    return n;
}

} // namespace

PainelParcelas::PainelParcelas(const PoliticaParcelas& politica, std::shared_ptr<FonteParcelas> fonte)
    : politica_(politica), fonte_(std::move(fonte)) {}

void PainelParcelas::notificar() {
    if (AoMudar)
        AoMudar();
}

DateTime PainelParcelas::emissao() const { return complemento_ ? complemento_->RetornoDataEmissao() : hojePainelParcelas(); }

Currency PainelParcelas::pedirTotal(bool a, bool b, bool c) {
    return host_ ? host_->CalculoValorTotal(a, b, c) : Currency();
}

const TipoDocumentoLocal* PainelParcelas::tipoCabecalho() const {
    return tipoCabecalho_ >= 0 && static_cast<std::size_t>(tipoCabecalho_) < tipos_.size() ? &tipos_[tipoCabecalho_]
                                                                                           : nullptr;
}

int PainelParcelas::TipoLinhaAtual() const {
    if (atual_ >= linhas_.size())
        return -1;
    for (std::size_t i = 0; i < tipos_.size(); ++i) {
        if (tipos_[i].referencia == linhas_[atual_].TipoDocumento_Ref)
            return static_cast<int>(i);
    }
    return -1;
}

Currency PainelParcelas::SomaValorTotal() const {
    Currency s;
    for (const LinhaParcela& l : linhas_)
        s += l.v.ValorTotal;
    return s;
}

void PainelParcelas::FuncaoSucessoDmTipoDocumento(std::vector<TipoDocumentoLocal> tipos) {
    tipos_.clear();
    for (TipoDocumentoLocal& t : tipos) {
        if (politica_.somenteTiposAtivos && text::upper(text::trim(t.Status)) != "ATIVO")
            continue;
        tipos_.push_back(std::move(t));
    }
    tipoCabecalho_ = tipos_.empty() ? -1 : 0;
    notificar();
}

void PainelParcelas::Zerar() {
    parcelaRef_ = 0;
    origem_.clear();
    numeroParcelas_ = "1";
    tipoCabecalho_ = tipos_.empty() ? -1 : 0;
    linhas_.clear();
    atual_ = 0;
    TipoRegistro.clear();
    ModeloRegistro.clear();
    isImpostoRateado = false;
    resumo_.clear();
    notificar();
}

void PainelParcelas::bancoConta(LinhaParcela& l, const TipoDocumentoLocal* tipo) const {
    if (TipoRegistro == "D" && complemento_) {
        l.Banco_Ref = complemento_->RetornoBancoRef();
        l.Banco_Desc = complemento_->RetornoBancoDescricao();
        l.PlanoContas_Ref = complemento_->RetornoPlanoContasRef();
        l.PlanoContas_Desc = complemento_->RetornoPlanoContasDescricao();
    } else if (tipo) {
        l.Banco_Ref = tipo->Banco_Ref;
        l.Banco_Desc = tipo->Descricao_Banco;
        l.PlanoContas_Ref = tipo->PlanoContas_Ref;
        l.PlanoContas_Desc = tipo->Descricao_PlanoContas;
    } else {
        l.Banco_Ref = l.PlanoContas_Ref = 0;
        l.Banco_Desc.clear();
        l.PlanoContas_Desc.clear();
    }
}

void PainelParcelas::AdicionarParcela(bool SoAlterar, const TipoDocumentoLocal* tipo) {
    if (!(SoAlterar && atual_ < linhas_.size())) {
        linhas_.emplace_back();
        atual_ = linhas_.size() - 1;
    }
    LinhaParcela& l = linhas_[atual_];
    const DateTime e = emissao();
    l.v = ValoresParcela{};
    l.v.NumeroParcela = -1;
    l.v.Vencimento = e;
    l.Executado = "Não";
    l.TipoDocumento_Ref = tipo ? tipo->referencia : 0;
    l.TipoDocumento_Desc = tipo ? tipo->Descricao : std::string();
    l.DataCadastro = e;
    l.DataPrevisaoEntrega = complemento_ ? complemento_->RetornoDataPrevisaoEntrega() : e;
    l.Parcela_Ref = parcelaRef_;
    bancoConta(l, tipo);
    notificar();
}

void PainelParcelas::AlterarParcela(int indiceTipo) {
    if (atual_ >= linhas_.size() || indiceTipo < 0 || static_cast<std::size_t>(indiceTipo) >= tipos_.size())
        return;
    const TipoDocumentoLocal& t = tipos_[indiceTipo];
    LinhaParcela& l = linhas_[atual_];
    if (t.referencia == l.TipoDocumento_Ref)
        return;
    l.TipoDocumento_Ref = t.referencia;
    l.TipoDocumento_Desc = t.Descricao;
    bancoConta(l, &t);
    resumir();
    notificar();
}

std::vector<ValoresParcela> PainelParcelas::valores() const {
    std::vector<ValoresParcela> v;
    v.reserve(linhas_.size());
    for (const LinhaParcela& l : linhas_)
        v.push_back(l.v);
    return v;
}

void PainelParcelas::aplicarValores(const std::vector<ValoresParcela>& valores) {
    for (std::size_t i = 0; i < valores.size() && i < linhas_.size(); ++i)
        linhas_[i].v = valores[i];
}

void PainelParcelas::ReorganizarParcelas(bool SomenteValores, Currency TotProdutosValor, Currency TotDesconto,
                                         Currency TotJuros, Currency TotFrete, Currency TotDespesa) {
    if (linhas_.empty()) {
        AdicionarParcela(false, tipoCabecalho());
        SomenteValores = false;
    }
    std::vector<ValoresParcela> v = valores();
    qv::ReorganizarParcelas(v, TotaisReorganizar{TotProdutosValor, TotDesconto, TotJuros, TotFrete, TotDespesa},
                            SomenteValores, hojePainelParcelas(), emissao());
    aplicarValores(v);
    CalcularResumo();
    atual_ = 0;
    notificar();
}

void PainelParcelas::ReorganizarParcelasImpostosNF(Currency TotDiferenca) {
    Currency espalhado;
    for (const LinhaParcela& l : linhas_)
        espalhado += l.v.RateamentoImpostos;
    // Spread once; a difference that changed since (the NF page was edited) is spread again.
    if (isImpostoRateado && espalhado == TotDiferenca)
        return;
    std::vector<ValoresParcela> v = valores();
    RatearImpostosNF(v, TotDiferenca);
    if (politica_.valorOriginalNoImposto) {
        Currency soma;
        for (const ValoresParcela& p : v)
            soma += p.Valor;
        for (ValoresParcela& p : v)
            p.ValorOriginal = soma;
    }
    aplicarValores(v);
    isImpostoRateado = true;
    notificar();
}

void PainelParcelas::AjustarDataVencimento(DateTime) {
    const DateTime e = emissao();
    for (std::size_t i = atual_; i < linhas_.size(); ++i)
        linhas_[i].v.Vencimento = maisDias(e, linhas_[i].v.Prazo);
    notificar();
}

void PainelParcelas::resumir() {
    std::vector<std::string> tipos;
    for (const LinhaParcela& l : linhas_)
        tipos.push_back(l.TipoDocumento_Desc);
    resumo_ = ResumoParcelas(tipos);
}

std::string PainelParcelas::CalcularResumo() {
    resumir();
    atual_ = 0;
    return resumo_;
}

bool PainelParcelas::SetarParcela(std::string_view TipoDocumento, Currency Valor, Currency Despesa,
                                  Currency Desconto, Currency ValorGeral, Currency Troco, bool isImportacao) {
    int achado = -1;
    for (std::size_t i = 0; i < tipos_.size(); ++i) {
        if (tipos_[i].Descricao == TipoDocumento)
            achado = static_cast<int>(i);
    }
    if (achado < 0) {
        TExibirMensagem::Exibir(politica_.unidade, "Alerta#Forma de pagamento não encontrada: <S1>.",
                                {std::string(TipoDocumento)});
        return false;
    }
    tipoCabecalho_ = achado;
    if (!linhas_.empty())
        atual_ = linhas_.size() - 1;
    AdicionarParcela(isImportacao, &tipos_[achado]);
    LinhaParcela& l = linhas_[atual_];
    l.v = ParcelaPontoVenda(Valor, Despesa, Desconto, ValorGeral, static_cast<std::int32_t>(linhas_.size()), hojePainelParcelas(),
                            emissao());
    l.Troco = Troco;
    notificar();
    return true;
}

void PainelParcelas::SetarDadosTEF(std::string_view nsu, std::string_view rede, std::string_view redeCnpj,
                                   std::string_view integradora) {
    if (linhas_.empty())
        return;
    LinhaParcela& l = linhas_.back();
    l.TEF_NSU = std::string(nsu);
    l.TEF_Rede = std::string(rede);
    l.TEF_RedeCNPJ = std::string(redeCnpj);
    l.TEF_Integradora = std::string(integradora);
}

std::int32_t PainelParcelas::RetornoReferencia() {
    atual_ = 0;
    return linhas_.empty() ? 0 : linhas_.front().Referencia;
}

void PainelParcelas::PreencherRegistroParcela(TClassRegistroCompleto& registro, std::int32_t fEmpresaCodigo) {
    if (TipoRegistro.empty())
        TipoRegistro = "C";
    if (ModeloRegistro.empty())
        ModeloRegistro = "IT";
    registro.ListaRegistro.create();
    for (const LinhaParcela& l : linhas_) {
        TClassRegistro& r = registro.ListaRegistro.append();
        r.Referencia = l.Referencia;
        r.Parcela_Ref = l.Parcela_Ref;
        r.NumeroParcela = l.v.NumeroParcela;
        r.ValorOriginal = l.v.ValorOriginal;
        // The back end keeps installment values without freight and expenses.
        r.Valor = ValorSemFreteDespesa(l.v);
        r.Juros = l.v.Juros;
        r.Desconto = l.v.Desconto;
        r.Frete = l.v.Frete;
        r.Despesa = l.v.Despesa;
        r.ValorTotal = l.v.ValorTotal;
        r.RateamentoImpostos = l.v.RateamentoImpostos;
        r.Prazo = l.v.Prazo;
        r.Vencimento = l.v.Vencimento;
        r.TipoDocumento_Ref = l.TipoDocumento_Ref;
        r.TipoDocumento_Desc = l.TipoDocumento_Desc;
        r.Banco_Ref = l.Banco_Ref;
        r.Banco_Desc = l.Banco_Desc;
        r.PlanoContas_Ref = l.PlanoContas_Ref;
        r.PlanoContas_Desc = l.PlanoContas_Desc;
        r.Executado = l.Executado;
        r.Troco = l.Troco;
        r.TEF_NSU = l.TEF_NSU;
        r.TEF_Rede = l.TEF_Rede;
        r.TEF_RedeCNPJ = l.TEF_RedeCNPJ;
        r.TEF_Integradora = l.TEF_Integradora;
        r.TipoRegistro = TipoRegistro;
        r.ModeloRegistro = ModeloRegistro;
        r.Empresa_Ref = fEmpresaCodigo;
        r.Usuario_Ref = RefUsuario;
        r.Origem = origem_;
        if (complemento_) {
            r.DataCadastro = complemento_->RetornoDataEmissao();
            r.DataPrevisaoEntrega = complemento_->RetornoDataPrevisaoEntrega();
            r.Descricao = complemento_->RetornoDescricao();
            r.Documento = complemento_->RetornoDocumento();
            r.Vendedor_Ref = complemento_->RetornoVendedorRef();
            r.Transportadora_Ref = complemento_->RetornoTransportadoraRef();
            r.Obs = complemento_->RetornoObs();
            r.TabelaProduto_Ref = complemento_->RetornoTabelaProdutoRef();
            r.FreteTipo_Ref = complemento_->RetornoFreteTipoRef();
            if (TipoRegistro == "D") {
                r.Banco_Ref = complemento_->RetornoBancoRef();
                r.PlanoContas_Ref = complemento_->RetornoPlanoContasRef();
            }
        } else {
            r.DataCadastro = l.DataCadastro;
            r.DataPrevisaoEntrega = l.DataPrevisaoEntrega;
        }
    }
}

bool PainelParcelas::Gravar(TClassRegistroCompleto& registro) {
    if (!fonte_)
        return false;
    if (RetornoReferencia() != 0)
        return fonte_->Alterar(registro);
    const auto nova = fonte_->Incluir(registro);
    if (!nova)
        return false;
    if (!linhas_.empty())
        linhas_.front().Referencia = *nova;
    return true;
}

void PainelParcelas::ImportarParcelas(std::vector<LinhaParcela> linhas) {
    linhas_ = std::move(linhas);
    atual_ = 0;
    for (LinhaParcela& l : linhas_) {
        l.Referencia = 0;
        l.Parcela_Ref = 0;
        l.Executado = "Não";
        // Stored without freight and expenses, as this panel's own rows.
        l.v.Valor += l.v.Frete + l.v.Despesa;
        l.v.Prazo = DiasEntre(l.v.Vencimento, emissao());
    }
    CalcularResumo();
    notificar();
}

std::int32_t PainelParcelas::Carregar(std::int32_t ParcelaRef) {
    auto lidas = fonte_ ? fonte_->BuscarParcelas(ParcelaRef) : std::nullopt;
    if (!lidas)
        return -1;
    parcelaRef_ = ParcelaRef;
    linhas_ = std::move(*lidas);
    atual_ = 0;
    Currency juros, desconto, valor, frete, despesa;
    for (LinhaParcela& l : linhas_) {
        origem_ = l.Origem;
        juros += l.v.Juros;
        desconto += l.v.Desconto;
        valor += l.v.Valor;
        frete += l.v.Frete;
        despesa += l.v.Despesa;
        l.v.Valor += l.v.Frete + l.v.Despesa;
        l.v.Prazo = DiasEntre(l.v.Vencimento, l.DataCadastro);
    }
    if (!linhas_.empty()) {
        const LinhaParcela& p = linhas_.front();
        TipoRegistro = p.TipoRegistro;
        ModeloRegistro = p.ModeloRegistro;
        if (complemento_) {
            PainelComplemento& c = *complemento_;
            c.SetDataEmissao(p.DataCadastro);
            c.SetDataPrevisaoEntrega(p.DataPrevisaoEntrega);
            c.SetDescricao(p.Descricao);
            c.SetDocumento(p.Documento);
            c.SetVendedorRef(p.Vendedor_Ref);
            c.SetFrete(frete);
            c.SetDespesas(despesa);
            c.SetTransportadoraRef(p.Transportadora_Ref);
            if (!p.Obs.empty())
                c.SetObs(p.Obs);
            c.SetBancoRef(p.Banco_Ref);
            c.SetTabelaProdutoRef(p.TabelaProduto_Ref);
            c.SetFreteTipoRef(p.FreteTipo_Ref);
            c.SetPlanoContasRef(p.PlanoContas_Ref);
            c.SetBancoContaVisiveis(TipoRegistro == "D");
            c.SetValor(valor);
            c.SetJuros(juros);
            c.SetDesconto(desconto);
        }
    }
    CalcularResumo();
    notificar();
    return linhas_.empty() ? 0 : linhas_.front().Empresa_Ref;
}

bool PainelParcelas::edtValorExit(std::string_view texto) {
    if (atual_ >= linhas_.size())
        return false;
    const auto lido = LerNumeroDigitado(texto);
    if (!lido || *lido < Currency()) {
        TExibirMensagem::Exibir(politica_.unidade,
                                !lido ? "Alerta#Valor inválido. Digite somente números, com vírgula para as casas "
                                        "decimais."
                                      : "Alerta#O valor da parcela não pode ser negativo.");
        notificar();
        return false;
    }
    LinhaParcela& e = linhas_[atual_];
    e.v.Valor = *lido;
    e.v.ValorTotal = e.v.Valor - e.v.Desconto + e.v.Juros;
    if (!host_) {
        notificar();
        return true;
    }
    const std::int32_t numero = e.v.NumeroParcela;
    const Currency total = politica_.edicaoValorReorganiza ? pedirTotal(false, false, true)
                                                           : pedirTotal(false, false, false);
    std::vector<ValoresParcela> v = valores();
    const std::size_t antes = linhas_.size();
    const bool nova = EditarValorParcela(v, atual_, total, hojePainelParcelas(), emissao());
    linhas_.resize(std::min(antes, v.size()));
    if (nova) {
        AdicionarParcela(false, tipoCabecalho());
    }
    aplicarValores(v);
    atual_ = linhas_.size() - 1;
    for (std::size_t i = 0; i < linhas_.size(); ++i) {
        if (linhas_[i].v.NumeroParcela > numero) {
            atual_ = i;
            break;
        }
    }
    resumir();
    notificar();
    return true;
}

bool PainelParcelas::edtPrazoExit(std::string_view texto) {
    if (atual_ >= linhas_.size())
        return false;
    const auto prazo = lerInteiroPainelParcelas(texto);
    if (!prazo || *prazo < 0) {
        TExibirMensagem::Exibir(politica_.unidade, "Alerta#Prazo inválido. Digite o número de dias.");
        notificar();
        return false;
    }
    linhas_[atual_].v.Prazo = *prazo;
    linhas_[atual_].v.Vencimento = maisDias(emissao(), *prazo);
    notificar();
    return true;
}

void PainelParcelas::edtVencimentoExit(DateTime data) {
    if (!politica_.vencimentoEditavel || atual_ >= linhas_.size())
        return;
    linhas_[atual_].v.Vencimento = data.datePart();
    linhas_[atual_].v.Prazo = DiasEntre(emissao(), data.datePart());
    notificar();
}

int PainelParcelas::quantidadePedida() const {
    const auto n = lerInteiroPainelParcelas(numeroParcelas_);
    return n && *n >= 1 ? *n : 1;
}

void PainelParcelas::edtTipoDocumentoNumParcelaExit() {
    const auto n = lerInteiroPainelParcelas(numeroParcelas_);
    if (!n || *n < 1)
        numeroParcelas_ = "1";
    notificar();
}

void PainelParcelas::btnIncluirClick() {
    const int n = quantidadePedida();
    for (int i = 0; i < n; ++i)
        AdicionarParcela(false, tipoCabecalho());
    pedirTotal(false, true, true);
    notificar();
}

void PainelParcelas::btnReparcelarClick() {
    const auto n = static_cast<std::size_t>(quantidadePedida());
    while (linhas_.size() < n)
        AdicionarParcela(false, tipoCabecalho());
    if (linhas_.size() > n)
        linhas_.resize(n);
    atual_ = std::min(atual_, linhas_.size() - 1);
    pedirTotal(false, true, true);
    notificar();
}

void PainelParcelas::btnExcluirEndClick() {
    if (atual_ < linhas_.size())
        linhas_.erase(linhas_.begin() + static_cast<std::ptrdiff_t>(atual_));
    if (atual_ >= linhas_.size() && !linhas_.empty())
        atual_ = linhas_.size() - 1;
    pedirTotal(false, true, true);
    notificar();
}

void PainelParcelas::SelecionarLinha(std::size_t indice) {
    if (indice < linhas_.size()) {
        atual_ = indice;
        notificar();
    }
}

} // namespace qv
