#include "records/panels/PainelComplemento.h"

#include <algorithm>

#include "data/common/ExibirMensagem.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "records/money/ArredondamentoRegistro.h"
#include "records/panels/PainelParcelas.h"
#include "records/panels/TextoNumero.h"

namespace qv {

namespace {

constexpr const char* kUnidade = "uFrmRegistroComplemento";

DateTime hoje() { return currentClock().now().datePart(); }

std::string textoDinheiro(Currency v) { return Arredondar2(v).toCommaString(2); }

} // namespace

std::int32_t ListaComplemento::Referencia() const {
    return selecionado >= 0 && static_cast<std::size_t>(selecionado) < itens.size() ? itens[selecionado].referencia
                                                                                    : 0;
}

std::string ListaComplemento::Texto() const {
    return selecionado >= 0 && static_cast<std::size_t>(selecionado) < itens.size() ? itens[selecionado].texto
                                                                                    : std::string();
}

void ListaComplemento::Selecionar(std::int32_t referencia, bool ultimo) {
    int achado = -1;
    for (std::size_t i = 0; i < itens.size(); ++i) {
        if (itens[i].referencia == referencia) {
            achado = static_cast<int>(i);
            if (!ultimo)
                break;
        }
    }
    if (achado >= 0)
        selecionado = achado;
}

PainelComplemento::PainelComplemento(std::shared_ptr<FonteComplemento> fonte) : fonte_(std::move(fonte)) {
    dataEmissao_ = hoje();
    dataPrevisao_ = hoje();
    for (std::string& t : textos_)
        t = "0,00";
}

void PainelComplemento::notificar() {
    if (AoMudar)
        AoMudar();
}

void PainelComplemento::pedirTotal() {
    if (host_)
        host_->CalculoValorTotal(true, false, true);
}

void PainelComplemento::Zerar() {
    vendedor_.selecionado = vendedorPadrao_;
    freteTipo_.selecionado = -1;
    transportadora_.selecionado = -1;
    banco_.selecionado = banco_.itens.empty() ? -1 : 0;
    planoContas_.selecionado = planoContas_.itens.empty() ? -1 : 0;
    dataEmissao_ = hoje();
    dataPrevisao_ = hoje();
    descricao_.clear();
    documento_.clear();
    for (std::string& t : textos_)
        t.clear();
    freteHabilitado_ = true;
    obs_.clear();
    notificar();
}

void PainelComplemento::FuncaoSucessoDmVendedor(std::vector<OpcaoLista> vendedores) {
    vendedor_.itens = std::move(vendedores);
    vendedorPadrao_ = -1;
    for (std::size_t i = 0; i < vendedor_.itens.size(); ++i) {
        if (RefUsuario != 0 && vendedor_.itens[i].Usuario_Ref == RefUsuario)
            vendedorPadrao_ = static_cast<int>(i);
    }
    vendedor_.selecionado = vendedorPadrao_;
    notificar();
}

void PainelComplemento::FuncaoSucessoDmPlanoContas(std::vector<OpcaoLista> contas) {
    planoContas_.itens = std::move(contas);
    planoContas_.selecionado = planoContas_.itens.empty() ? -1 : 0;
    notificar();
}

void PainelComplemento::FuncaoSucessoDmBanco(std::vector<OpcaoLista> bancos) {
    banco_.itens = std::move(bancos);
    banco_.selecionado = banco_.itens.empty() ? -1 : 0;
    notificar();
}

void PainelComplemento::FuncaoSucessoDmFreteTipo(std::vector<OpcaoLista> tipos) {
    freteTipo_.itens.assign(1, OpcaoLista{});
    for (OpcaoLista& t : tipos)
        freteTipo_.itens.push_back(std::move(t));
    freteTipo_.selecionado = -1;
    notificar();
}

void PainelComplemento::FuncaoSucessoDmTransportadora(std::vector<OpcaoLista> transportadoras) {
    transportadora_.itens = std::move(transportadoras);
    transportadora_.selecionado = -1;
    notificar();
}

Currency PainelComplemento::ler(Dinheiro campo) const {
    return LerNumeroDigitado(textos_[campo]).value_or(Currency());
}

void PainelComplemento::escrever(Dinheiro campo, Currency v) {
    textos_[campo] = textoDinheiro(v);
    notificar();
}

std::string PainelComplemento::RetornoObs() const {
    std::string r;
    for (const std::string& l : obs_)
        r += l + "\r\n";
    return r;
}

void PainelComplemento::SetObs(std::string_view Obs) {
    obs_.emplace_back(Obs);
    notificar();
}

void PainelComplemento::SetTextoObs(std::string_view texto) {
    obs_.clear();
    std::string linha;
    for (char c : texto) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            obs_.push_back(linha);
            linha.clear();
        } else {
            linha += c;
        }
    }
    if (!linha.empty())
        obs_.push_back(linha);
}

bool PainelComplemento::SetTabelaProdutoRef(std::int32_t ref) {
    if (ref == tabelaProduto_Ref_)
        return false;
    tabelaProduto_Ref_ = ref;
    return true;
}

bool PainelComplemento::edtDinheiroExit(Dinheiro campo, std::string_view texto) {
    const std::string anterior = textos_[campo];
    std::optional<Currency> v = text::trim(texto).empty() ? std::optional<Currency>(Currency())
                                                          : LerNumeroDigitado(texto);
    if (!v || *v < Currency()) {
        TExibirMensagem::Exibir(kUnidade, !v ? "Alerta#Valor inválido. Digite somente números, com vírgula para as "
                                               "casas decimais."
                                             : "Alerta#O valor não pode ser negativo.");
        textos_[campo] = anterior;
        notificar();
        return false;
    }
    if (campo == Desconto && *v > ler(Valor))
        v = ler(Valor);
    textos_[campo] = textoDinheiro(*v);
    notificar();
    pedirTotal();
    return true;
}

void PainelComplemento::edtDataEmissaoExit(DateTime data) {
    dataEmissao_ = data.datePart();
    if (dataEmissao_ > hoje()) {
        TExibirMensagem::Exibir(kUnidade, "Alerta#Data de Emissão não pode ser maior que hoje. Ajustada para hoje.");
        dataEmissao_ = hoje();
    }
    if (parcelas_)
        parcelas_->AjustarDataVencimento(dataEmissao_);
    notificar();
}

void PainelComplemento::edtDataPrevisaoEntregaExit(DateTime data) {
    dataPrevisao_ = data.datePart();
    if (dataPrevisao_ < hoje()) {
        TExibirMensagem::Exibir(kUnidade,
                                "Alerta#Data de Previão de Entrega não pode ser menor que hoje. Ajustada para hoje.");
        dataPrevisao_ = hoje();
    }
    notificar();
}

void PainelComplemento::SelecionarLista(int qual, int indice) {
    ListaComplemento* listas[] = {&vendedor_, &planoContas_, &banco_, &freteTipo_, &transportadora_};
    if (qual < 0 || qual > 4)
        return;
    if (qual == 3) {
        cbxFreteTipoChange(indice);
        return;
    }
    listas[qual]->selecionado = indice;
    notificar();
}

void PainelComplemento::cbxFreteTipoChange(int indice) {
    freteTipo_.selecionado = indice;
    const std::string tipo = text::trim(freteTipo_.Texto());
    if (tipo.empty()) {
        freteHabilitado_ = true;
        notificar();
        pedirTotal();
        return;
    }
    std::vector<EnderecoEmpresa> enderecos = fonte_ ? fonte_->EnderecosEmpresa(empresa_Ref_) : std::vector<EnderecoEmpresa>{};
    if (enderecos.empty()) {
        TExibirMensagem::Exibir(kUnidade, "Alerta#Cliente sem endereço principal cadastrado.\rEdite o cadastro do "
                                          "cliente e adicione o endereço principal.");
    } else {
        auto principal = std::find_if(enderecos.begin(), enderecos.end(),
                                      [](const EnderecoEmpresa& e) { return e.tipo == "Principal"; });
        const EnderecoEmpresa& e = principal != enderecos.end() ? *principal : enderecos.front();
        if (e.Referencia > 0) {
            const auto frete = fonte_->ConsultaFrete(e.Cidade, e.Bairro, tipo);
            if (frete && *frete > Currency()) {
                textos_[Frete] = textoDinheiro(*frete);
                freteHabilitado_ = false;
            } else {
                freteHabilitado_ = true;
            }
            pedirTotal();
        }
    }
    notificar();
    pedirTotal();
}

bool PainelComplemento::ValidarFreteTransp() const {
    if (RetornoFrete() <= Currency() || transportadora_.selecionado >= 0)
        return true;
    return TExibirMensagem::Exibir(kUnidade, "Confirma#Pedido contém frete e está sem transportadora. Não será "
                                             "possível emitir Nota Fiscal sem a transportadora.\rDeseja realmente "
                                             "prosseguir?") == 6;
}

} // namespace qv
