#include "exchange/ImportacaoXml.h"

#include "data/base/TDmBase.h"
#include "data/classes/DataObjectRow.h"
#include "data/classes/entidades/TClassEmpresa.h"
#include "data/classes/entidades/TClassProduto.h"
#include "data/classes/entidades/TClassRepositorioXml.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmDocumentosFiscais.h"
#include "data/modules/DmFinanceiros.h"
#include "data/modules/DmFiscais.h"
#include "data/modules/DmPessoas.h"
#include "data/modules/DmProduto.h"
#include "data/common/FuncoesApoio.h"
#include "exchange/RegrasImportacaoXml.h"
#include "platform/Clock.h"
#include "platform/Dispatcher.h"
#include "platform/Text.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/model/TClassRNotaFiscal.h"
#include "records/model/TClassRegistro.h"
#include "records/model/TClassRegistroCompleto.h"
#include "records/model/TClassRegistroItem.h"

#include <algorithm>

namespace qv {
namespace {

constexpr const char* kUnidade = "uFrmImportacaoXml";

void avisar(std::string_view mensagem, const std::vector<std::string>& valores = {}) {
    std::string m(mensagem);
    mainDispatcher().postAndWait([&] { TExibirMensagem::Exibir(kUnidade, m, valores); });
}

// A local number that names the same object in every attempt of the same
// import, so that the back end (and our own look-ups) recognise a repeat.
std::int32_t chaveLocal(std::string_view texto) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : texto) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<std::int32_t>(1'000'000'000u + h % 1'000'000'000u);
}

std::string campoImportacaoXml(Dataset& t, std::string_view nome) {
    auto f = t.findField(nome);
    return f ? f->asString() : std::string();
}
int campoInt(Dataset& t, std::string_view nome) {
    auto f = t.findField(nome);
    return f ? f->asInteger() : 0;
}
Currency campoValor(Dataset& t, std::string_view nome) {
    auto f = t.findField(nome);
    return f ? f->asCurrency() : Currency();
}

std::string quatroDigitos(std::string_view texto) { return text::digitsOnly(texto).substr(0, 4); }
std::string sete(std::string_view texto) { return std::string(texto.substr(0, std::min<std::size_t>(7, texto.size()))); }

// "12 - Boleto" -> 12.
int numeroAntesTraco(const std::string& texto) {
    const auto p = texto.find(" - ");
    return std::atoi(text::trim(texto.substr(0, p)).c_str());
}

std::string dinheiroImportacaoXml(Currency v) { return v.toDisplayString(2); }
// A plain number: comma decimal, no thousands, no trailing zeros.
std::string numeroSimples(Currency v) {
    std::string s = v.toCommaString(4);
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == ',')
        s.pop_back();
    return s;
}
std::string dataCurta(DateTime d) { return d.milliseconds() == 0 ? std::string() : d.toBrazilianDate(); }

std::string primeiros(std::string_view texto, std::size_t n) { return text::left(texto, n); }

} // namespace

const char* const TImportacaoXml::Cabecalhos[Colunas] = {
    "",
    "Produto",
    "Cód. no Sistema",
    "Descrição",
    "Un",
    "Ncm",
    "Cest",
    "Quantidade",
    "Quant. NF",
    "Valor Unitário",
    "Valor Total",
    "Cfop XML",
    "Cfop Entrada",
    "Cst",
    "Valor Icms",
    "Cst Ipi",
    "Valor Ipi",
    "Valor Icms St",
    "Cst Pis",
    "Valor Pis",
    "Cst Cofins",
    "Valor Cofins",
    "B.C. ST Retida",
    "Aliq. ST Retida",
    "Valor ST Retida",
    "Valor ICMS Subtituto",
    "B.C. FCP ST Retida",
    "Aliq. FCP ST Retida",
    "Valor FCP ST Retida",
    "Série/Lote",
    "Fabricação",
    "Validade",
    "Ref. Tributação",
};

TImportacaoXml::TImportacaoXml()
    : dmEmpresa_(std::make_unique<TDmEmpresa>()), dmProduto_(std::make_unique<TDmProduto>()),
      dmImportacao_(std::make_unique<TDmImportacaoXml>()), dmTributacao_(std::make_unique<TDmTributacao>()),
      dmCfop_(std::make_unique<TDmCfop>()), dmTipoDoc_(std::make_unique<TDmTipoDocumento>()),
      dmPlanoContas_(std::make_unique<TDmPlanoContas>()), dmRegistro_(std::make_unique<TDmRegistroCompleto>()) {
    DataEntrada = currentClock().now();
}

TImportacaoXml::~TImportacaoXml() = default;

std::string TImportacaoXml::UFEmpresa() const {
    return documento_ ? text::upper(documento_->Endereco.Estado) : std::string();
}

std::string TImportacaoXml::CnpjMascarado() const {
    return documento_ ? MascararCnpj(documento_->Cnpj) : std::string();
}

std::string TImportacaoXml::Aviso() const { return documento_ ? documento_->AvisoAssinatura : std::string(); }

bool TImportacaoXml::Carregar(const std::string& caminho) {
    if (caminho.empty())
        return false;
    documento_ = LerArquivoEntrada(caminho);
    return preparar();
}

bool TImportacaoXml::CarregarTexto(const std::string& bytes) {
    documento_ = LerDocumentoEntrada(bytes);
    return preparar();
}

bool TImportacaoXml::preparar() {
    Itens.clear();
    Parcelas.clear();
    antCfop_.clear();
    cfopRef_ = 0;
    cfopDesc_.clear();
    if (!documento_) {
        avisar(MsgXmlNaoNFe);
        return false;
    }
    if (jaImportado(true)) {
        documento_.reset();
        return false;
    }
    OpcoesTipoDocumento.clear();
    OpcoesConta.clear();
    if (dmTipoDoc_->Buscar("")) {
        Dataset& t = dmTipoDoc_->memTable(1);
        for (t.first(); !t.eof(); t.next())
            OpcoesTipoDocumento.push_back(campoImportacaoXml(t, "Referencia") + " - " + campoImportacaoXml(t, "Descricao"));
    }
    if (dmPlanoContas_->Buscar("")) {
        Dataset& t = dmPlanoContas_->memTable(1);
        for (t.first(); !t.eof(); t.next())
            OpcoesConta.push_back(campoImportacaoXml(t, "Referencia") + " - " + campoImportacaoXml(t, "Descricao"));
    }
    carregarCfops();
    carregarItens();
    carregarParcelas();
    // Header CFOP: the options of this pair of states, the predominant one chosen.
    OpcoesCfopCabecalho.clear();
    for (const auto& c : cfops_) {
        if (!CfopCabecalhoPermitido(c.Codigo, UFMinhaEmpresa, UFEmpresa()))
            continue;
        const std::string linha = c.Codigo + " - " + primeiros(c.Descricao, 70);
        if (std::none_of(OpcoesCfopCabecalho.begin(), OpcoesCfopCabecalho.end(),
                         [&](const std::string& o) { return sete(o) == sete(linha); }))
            OpcoesCfopCabecalho.push_back(linha);
    }
    if (!OpcoesCfopCabecalho.empty())
        AlterarCfopCabecalho(CfopCabecalhoPredominante());
    return true;
}

bool TImportacaoXml::jaImportado(bool avisarUsuario, bool* falhou) {
    const std::string numero = std::to_string(documento_->Numero);
    if (!dmRegistro_->BuscarNotaFiscal("numero=" + numero)) {
        if (falhou)
            *falhou = true;
        return false;
    }
    Dataset& t = dmRegistro_->memTable(TDmRegistroCompleto::SlotNotaFiscal);
    for (t.first(); !t.eof(); t.next())
        if (campoImportacaoXml(t, "Chave") == documento_->Id) {
            if (avisarUsuario)
                avisar(msgxml::JaGravada, {numero, numero});
            return true;
        }
    return false;
}

void TImportacaoXml::carregarCfops() {
    cfops_.clear();
    OpcoesCfopEntrada.clear();
    const bool cte = documento_->tipo == DocumentoEntrada::Tipo::CTe;
    if (!dmCfop_->Buscar(cte ? "codigo=35" : ""))
        return;
    Dataset& t = dmCfop_->memTable(1);
    for (t.first(); !t.eof(); t.next()) {
        CfopTabela c{campoInt(t, "Referencia"), campoImportacaoXml(t, "Codigo"), campoImportacaoXml(t, "Descricao"),
                     campoInt(t, "Tributacao_Ref")};
        if (!c.Codigo.empty() && (c.Codigo[0] == '1' || c.Codigo[0] == '2' || c.Codigo[0] == '3'))
            OpcoesCfopEntrada.push_back(quatroDigitos(c.Codigo) + " - " + c.Descricao);
        cfops_.push_back(std::move(c));
    }
}

int TImportacaoXml::fornecedorExistente(bool& falhou) {
    falhou = false;
    const std::string cnpj = text::digitsOnly(documento_->Cnpj);
    if (cnpj.empty())
        return 0;
    if (!dmEmpresa_->Buscar("cnpj=" + cnpj)) {
        falhou = true;
        return 0;
    }
    Dataset& t = dmEmpresa_->memTable(1);
    t.first();
    return t.eof() ? 0 : campoInt(t, "Referencia");
}

std::optional<int> TImportacaoXml::vinculo(int fornecedor, const std::string& cProd, bool& falhou) {
    falhou = false;
    const std::string filtro = "empresaref=" + std::to_string(fornecedor) + "&codprodutonf=" + cProd;
    if (!dmImportacao_->xBuscarNFRefProCli(text::replaceAll(filtro, "/", "!@"))) {
        falhou = true;
        return std::nullopt;
    }
    Dataset& t = dmImportacao_->memTable(1);
    for (t.first(); !t.eof(); t.next())
        if (campoInt(t, "Referencia") > 0 && campoImportacaoXml(t, "CodProdutoNf") == cProd &&
            campoInt(t, "Empresa_Ref") == fornecedor)
            return campoInt(t, "Produto_Ref");
    return std::nullopt;
}

void TImportacaoXml::carregarItens() {
    bool falhou = false;
    const int fornecedor = fornecedorExistente(falhou);
    for (const auto& it : documento_->Itens) {
        LinhaItemImportacao l;
        if (fornecedor > 0) {
            bool f = false;
            if (auto p = vinculo(fornecedor, it.cProd, f)) {
                l.Produto = std::to_string(*p);
                if (dmProduto_->Buscar("id=" + l.Produto) && !dmProduto_->memTable(1).isEmpty()) {
                    dmProduto_->memTable(1).first();
                    const int trib = campoInt(dmProduto_->memTable(1), "Tributacao_Ref");
                    if (trib > 0)
                        l.Tributacao_Ref = std::to_string(trib);
                }
            }
        }
        l.Quantidade = it.qCom;
        l.ValorUnitario = Currency::fromDoubleHalfEven(it.vUnCom);
        l.CfopEntrada = CfopEntrada(it.CFOP);
        l.Cst = it.CstIcms;
        l.ValorIcms = it.vICMS;
        l.ValorIcmsSt = it.vICMSST;
        l.CstPis = it.CstPis;
        l.ValorPis = it.vPIS;
        l.CstCofins = it.CstCofins;
        l.ValorCofins = it.vCOFINS;
        Itens.push_back(std::move(l));
        if (!Itens.back().Tributacao_Ref.empty())
            PreencherTributacaoItem(static_cast<int>(Itens.size()) - 1, Itens.back().Tributacao_Ref);
    }
}

void TImportacaoXml::carregarParcelas() {
    const auto& d = *documento_;
    if (d.tipo == DocumentoEntrada::Tipo::CTe || d.Duplicatas.empty()) {
        Parcelas.push_back({1, d.Emissao, d.Valor, {}, {}});
        return;
    }
    int n = 0;
    for (const auto& dup : d.Duplicatas)
        Parcelas.push_back({++n, dup.dVenc, dup.vDup, {}, {}});
}

bool TImportacaoXml::PreencherTributacaoItem(int linha, const std::string& referencia) {
    auto& l = Itens.at(static_cast<std::size_t>(linha));
    const std::string ref = text::digitsOnly(referencia);
    if (!ref.empty() && dmTributacao_->Buscar("id=" + ref) && !dmTributacao_->memTable(1).isEmpty()) {
        Dataset& t = dmTributacao_->memTable(1);
        t.first();
        l.Tributacao_Ref = campoImportacaoXml(t, "Referencia");
        l.CstPis = campoImportacaoXml(t, "Cst_Pis_Ent");
        l.ValorPis = campoValor(t, "Pis_Ent");
        l.CstCofins = campoImportacaoXml(t, "Cst_Cofins_Ent");
        l.ValorCofins = campoValor(t, "Cofins_Ent");
        return true;
    }
    l.Tributacao_Ref.clear();
    return false;
}

std::string TImportacaoXml::Celula(int linha, int coluna) const {
    const auto& l = Itens.at(static_cast<std::size_t>(linha));
    const auto& i = documento_->Itens.at(static_cast<std::size_t>(linha));
    switch (coluna) {
    case 0: return l.Importar() ? "True" : "False";
    case 1: return i.cProd;
    case 2: return l.Produto;
    case 3: return AjustarTextoImportacao(i.xProd);
    case 4: return i.uCom;
    case 5: return i.NCM;
    case 6: return i.CEST;
    case 7: return dinheiroImportacaoXml(l.Quantidade);
    case 8: return dinheiroImportacaoXml(i.qCom);
    case 9: return numeroSimples(l.ValorUnitario);
    case 10: return dinheiroImportacaoXml(ValorTotalItemImportacao(i.qCom, Currency::fromDoubleHalfEven(i.vUnCom), Currency()));
    case 11: return i.CFOP;
    case 12: return l.CfopEntrada;
    case 13: return l.Cst;
    case 14: return dinheiroImportacaoXml(l.ValorIcms);
    case 15: return i.CstIpi;
    case 16: return dinheiroImportacaoXml(i.vIPI);
    case 17: return dinheiroImportacaoXml(l.ValorIcmsSt);
    case 18: return l.CstPis;
    case 19: return dinheiroImportacaoXml(l.ValorPis);
    case 20: return l.CstCofins;
    case 21: return dinheiroImportacaoXml(l.ValorCofins);
    case 22: return dinheiroImportacaoXml(i.vBCSTRet);
    case 23: return dinheiroImportacaoXml(i.pST);
    case 24: return dinheiroImportacaoXml(i.vICMSSTRet);
    case 25: return dinheiroImportacaoXml(i.vICMSSubstituto);
    case 26: return dinheiroImportacaoXml(i.vBCFCPSTRet);
    case 27: return dinheiroImportacaoXml(i.pFCPSTRet);
    case 28: return dinheiroImportacaoXml(i.vFCPSTRet);
    case 29: return i.TemRastro ? i.nLote : std::string();
    case 30: return i.TemRastro ? dataCurta(i.dFab) : std::string();
    case 31: return i.TemRastro ? dataCurta(i.dVal) : std::string();
    case 32: return l.Tributacao_Ref;
    default: return {};
    }
}

std::string TImportacaoXml::CfopCabecalhoPredominante() const {
    if (OpcoesCfopCabecalho.empty())
        return {};
    std::vector<std::string> v;
    for (const auto& l : Itens)
        v.push_back(l.CfopEntrada);
    const std::string p = CfopPredominante(v);
    for (const auto& o : OpcoesCfopCabecalho)
        if (!p.empty() && quatroDigitos(o) == p)
            return o;
    return OpcoesCfopCabecalho.front();
}

const CfopTabela* TImportacaoXml::cfopPorCodigo(const std::string& codigo7) const {
    for (const auto& c : cfops_)
        if (c.Codigo == codigo7)
            return &c;
    return nullptr;
}

void TImportacaoXml::AlterarCfopCabecalho(const std::string& texto) {
    if (sete(texto) == sete(antCfop_) && !antCfop_.empty())
        return;
    if (const CfopTabela* c = cfopPorCodigo(sete(texto))) {
        cfopRef_ = c->Referencia;
        cfopDesc_ = c->Descricao;
        const std::string antes = quatroDigitos(antCfop_), depois = quatroDigitos(texto);
        for (auto& l : Itens)
            if (l.CfopEntrada == antes)
                l.CfopEntrada = depois;
        std::vector<std::string> v;
        for (const auto& l : Itens)
            v.push_back(l.CfopEntrada);
        aplicarTributacaoCfop(CfopPredominante(v));
    }
    antCfop_ = texto;
}

void TImportacaoXml::aplicarTributacaoCfop(const std::string& codigo) {
    const std::string d = text::digitsOnly(codigo);
    if (d.size() < 4)
        return;
    const std::string prefixo = d.substr(0, 1) + "." + d.substr(1, 3);
    const CfopTabela* cfop = nullptr;
    for (const auto& c : cfops_)
        if (c.Codigo.starts_with(prefixo)) {
            cfop = &c;
            break;
        }
    if (!cfop || cfop->Tributacao_Ref <= 0)
        return;
    if (!dmTributacao_->Buscar("id=" + std::to_string(cfop->Tributacao_Ref)) || dmTributacao_->memTable(1).isEmpty())
        return;
    Dataset& t = dmTributacao_->memTable(1);
    t.first();
    const std::string cst = campoImportacaoXml(t, "Cst_Icms");
    if (cst.empty())
        return;
    const bool semIcms = campoValor(t, "Icms").isZero(), semSt = campoValor(t, "Icms_St").isZero();
    for (auto& l : Itens)
        if (l.CfopEntrada.substr(0, 5) == d.substr(0, 5)) {
            l.Cst = cst;
            if (semIcms)
                l.ValorIcms = Currency();
            if (semSt)
                l.ValorIcmsSt = Currency();
        }
}

void TImportacaoXml::AlterarQuantidade(int linha, Currency quantidade) {
    auto& l = Itens.at(static_cast<std::size_t>(linha));
    const auto& i = documento_->Itens.at(static_cast<std::size_t>(linha));
    if (quantidade.raw() <= 0)
        return;
    const Currency total = ValorTotalItemImportacao(i.qCom, Currency::fromDoubleHalfEven(i.vUnCom), Currency());
    l.Quantidade = quantidade;
    l.ValorUnitario = PorUnidade(total, quantidade);
}

void TImportacaoXml::AlterarCfopEntrada(int linha, const std::string& cfop) {
    Itens.at(static_cast<std::size_t>(linha)).CfopEntrada = quatroDigitos(cfop);
    aplicarTributacaoCfop(cfop);
}

void TImportacaoXml::AlterarTributacao(int linha, const std::string& texto) {
    auto& l = Itens.at(static_cast<std::size_t>(linha));
    if (text::trim(texto) == "+")
        return; // the screen opens the lookup and calls PreencherTributacaoItem
    if (!l.Importar()) {
        if (dmProduto_->Buscar("id=" + l.Produto) && !dmProduto_->memTable(1).isEmpty()) {
            dmProduto_->memTable(1).first();
            const int trib = campoInt(dmProduto_->memTable(1), "Tributacao_Ref");
            l.Tributacao_Ref = trib > 0 ? std::to_string(trib) : std::string();
        }
        return;
    }
    PreencherTributacaoItem(linha, texto);
}

std::vector<std::string> TImportacaoXml::SelecionarProduto(int linha, const std::string& referencia) {
    std::vector<std::string> avisos;
    auto& l = Itens.at(static_cast<std::size_t>(linha));
    const auto& i = documento_->Itens.at(static_cast<std::size_t>(linha));
    const std::string ref = text::digitsOnly(referencia);
    if (ref.empty() || !dmProduto_->Buscar("id=" + ref) || dmProduto_->memTable(1).isEmpty()) {
        l.Produto.clear();
        return avisos;
    }
    Dataset& t = dmProduto_->memTable(1);
    t.first();
    l.Produto = campoImportacaoXml(t, "Referencia");
    const int trib = campoInt(t, "Tributacao_Ref");
    const std::string ncm = campoImportacaoXml(t, "Ncm"), cest = campoImportacaoXml(t, "Cest");
    if (ncm != i.NCM)
        avisos.emplace_back(msgxml::NcmDiferente);
    if (cest != i.CEST)
        avisos.emplace_back(msgxml::CestDiferente);
    if (trib > 0)
        PreencherTributacaoItem(linha, std::to_string(trib));
    else
        l.Tributacao_Ref.clear();
    return avisos;
}

void TImportacaoXml::PreencherPagamentoPadrao() {
    std::string tipo, conta;
    for (auto& p : Parcelas) {
        if (tipo.empty() && !p.TipoDocumento.empty())
            tipo = p.TipoDocumento;
        else if (p.TipoDocumento.empty())
            p.TipoDocumento = tipo;
        if (conta.empty() && !p.ClassificacaoConta.empty())
            conta = p.ClassificacaoConta;
        else if (p.ClassificacaoConta.empty())
            p.ClassificacaoConta = conta;
    }
}

bool TImportacaoXml::Gravar() {
    if (gravando_ || !documento_)
        return false;
    for (const auto& p : Parcelas)
        if (p.TipoDocumento.empty()) {
            avisar(msgxml::SemFormaPagamento);
            return false;
        }
    for (const auto& p : Parcelas)
        if (p.ClassificacaoConta.empty()) {
            avisar(msgxml::SemConta);
            return false;
        }
    for (const auto& l : Itens)
        if (text::trim(l.CfopEntrada).empty()) {
            avisar(msgxml::SemCfop);
            return false;
        }
    // Unknown is not "not imported": a failed check stops the save.
    bool checagemFalhou = false;
    if (jaImportado(true, &checagemFalhou) || checagemFalhou)
        return false;
    std::vector<std::string> semRegra;
    for (std::size_t i = 0; i < Itens.size(); ++i)
        if (std::atoi(text::digitsOnly(Itens[i].Tributacao_Ref).c_str()) <= 0 ||
            text::digitsOnly(Itens[i].Tributacao_Ref) != text::trim(Itens[i].Tributacao_Ref))
            semRegra.push_back(documento_->Itens[i].cProd);
    if (!semRegra.empty()) {
        std::string lista;
        for (const auto& c : semRegra)
            lista += (lista.empty() ? "" : ", ") + c;
        avisar(msg::AlertaTexto, {msgxml::SemTributacao + lista});
        return false;
    }

    // The guard ends with this call whatever happens, so a stopped save can be retried here.
    gravando_ = true;
    struct Fim {
        bool& g;
        ~Fim() { g = false; }
    } fim{gravando_};
    try {
        int fornecedor = 0;
        if (!gravarFornecedor(fornecedor) || !gravarProdutos(fornecedor) || !rematchItens(fornecedor) ||
            !atualizarProdutos()) {
            avisar(msgxml::GravacaoInterrompida);
            return false;
        }
        if (!gravarRegistro(fornecedor)) {
            avisar(msgxml::ErroIncluir);
            return false;
        }
    } catch (const AcaoAbortada&) {
        return false;
    } catch (const std::exception&) {
        avisar(msgxml::GravacaoInterrompida);
        return false;
    }
    avisar(msgxml::Sucesso);
    return true;
}

bool TImportacaoXml::gravarFornecedor(int& fornecedor) {
    bool falhou = false;
    fornecedor = fornecedorExistente(falhou);
    if (falhou)
        return false;
    if (fornecedor > 0)
        return true;
    const auto& d = *documento_;
    auto e = std::make_unique<TClassEmpresa>();
    e->Cnpj = CnpjMascarado();
    e->RazaoSocial = AjustarTextoImportacao(d.Nome);
    e->InscEstadual = text::trim(d.IE).empty() ? "Isento" : d.IE;
    e->Tipo = "Fornecedor";
    e->Status = "Ativo";
    e->DataCadastro = currentClock().now();
    auto end = std::make_unique<TClassEmpresaEndereco>();
    end->Tipo = "Principal";
    end->Status = "Ativo";
    end->Cep = MascararCep(d.Endereco.Cep);
    end->Logradouro = AjustarTextoImportacao(d.Endereco.Logradouro);
    end->Bairro = AjustarTextoImportacao(d.Endereco.Bairro);
    end->Cidade = AjustarTextoImportacao(d.Endereco.Cidade);
    end->Numero = d.Endereco.Numero;
    end->Complemento = d.Endereco.Complemento;
    end->Estado = d.Endereco.Estado;
    end->Telefone = TFuncoesApoio::MascaraTelefoneStr(d.Endereco.Telefone);
    end->DataCadastro = currentClock().now();
    TClassEmpresaCompleto completo;
    e->ReferenciaLocal = chaveLocal("fornecedor:" + text::digitsOnly(d.Cnpj));
    completo.ReferenciaLocal = e->ReferenciaLocal;
    completo.ListaClassEmpresa.add(std::move(e));
    completo.ListaClassEmpresaEndereco.add(std::move(end));
    if (!dmEmpresa_->Incluir(completo))
        return false;
    fornecedor = completo.Referencia;
    if (fornecedor <= 0)
        fornecedor = fornecedorExistente(falhou);
    return fornecedor > 0;
}

bool TImportacaoXml::gravarProdutos(int fornecedor) {
    const auto& d = *documento_;
    for (std::size_t i = 0; i < Itens.size(); ++i) {
        auto& l = Itens[i];
        const auto& it = d.Itens[i];
        bool falhou = false;
        const auto existente = vinculo(fornecedor, it.cProd, falhou);
        if (falhou) {
            avisar(msgxml::VinculoIndisponivel, {it.cProd});
            return false;
        }
        if (!l.Produto.empty()) {
            if (existente && std::to_string(*existente) == l.Produto)
                continue;
        } else if (existente) {
            // An earlier attempt made the product and its link already.
            l.Produto = std::to_string(*existente);
            continue;
        } else {
            const std::int32_t local = chaveLocal("produto:" + d.Id + "/" + std::to_string(it.nItem));
            int ref = 0;
            // An earlier attempt may have made the product and stopped before its link.
            if (dmProduto_->Buscar("referencialocal=" + std::to_string(local)) &&
                !dmProduto_->memTable(1).isEmpty()) {
                dmProduto_->memTable(1).first();
                ref = campoInt(dmProduto_->memTable(1), "Referencia");
            }
            if (ref <= 0) {
                TClassProduto p;
                p.ReferenciaLocal = local;
                p.DataCadastro = currentClock().now();
                p.Descricao = primeiros(AjustarTextoImportacao(it.xProd), 100);
                p.Unidade = it.uCom;
                p.Status = "Ativo";
                p.Custo = Currency::fromDoubleHalfEven(it.vUnCom);
                p.Ncm = it.NCM;
                p.Cest = it.CEST;
                p.ean = p.CodigoBarras = it.cEAN;
                AplicarDadosSTProduto(it, p);
                p.Tributacao_Ref = std::atoi(l.Tributacao_Ref.c_str());
                if (!dmProduto_->Incluir(p))
                    return false;
                ref = p.Referencia;
            }
            if (ref <= 0)
                return false;
            l.Produto = std::to_string(ref);
        }
        TClassNotaFiscalRefProdCli v;
        v.Empresa_Ref = fornecedor;
        v.Produto_Ref = std::atoi(l.Produto.c_str());
        v.CodProdutoNf = it.cProd;
        v.ReferenciaLocal = chaveLocal("vinculo:" + std::to_string(fornecedor) + "/" + it.cProd);
        if (!dmImportacao_->IncluirNFRefProCli(v))
            return false;
    }
    return true;
}

bool TImportacaoXml::rematchItens(int fornecedor) {
    for (std::size_t i = 0; i < Itens.size(); ++i) {
        auto& l = Itens[i];
        const auto& it = documento_->Itens[i];
        bool falhou = false;
        const auto p = vinculo(fornecedor, it.cProd, falhou);
        if (falhou || !p) {
            // No product for this row: nothing more is written until it has one.
            avisar(msgxml::VinculoIndisponivel, {it.cProd});
            return false;
        }
        l.Produto = std::to_string(*p);
        if (dmProduto_->Buscar("id=" + l.Produto) && !dmProduto_->memTable(1).isEmpty()) {
            dmProduto_->memTable(1).first();
            const int trib = campoInt(dmProduto_->memTable(1), "Tributacao_Ref");
            if (trib > 0)
                PreencherTributacaoItem(static_cast<int>(i), std::to_string(trib));
        }
    }
    return true;
}

bool TImportacaoXml::atualizarProdutos() {
    for (std::size_t i = 0; i < Itens.size(); ++i) {
        const auto& it = documento_->Itens[i];
        if (!dmProduto_->Buscar("id=" + Itens[i].Produto) || dmProduto_->memTable(1).isEmpty())
            return false;
        Dataset& t = dmProduto_->memTable(1);
        t.first();
        // The whole stored product goes back, so no field the purchase does not touch is lost.
        TClassProduto p;
        copyRowToObject(t, p);
        if (text::trim(p.ean).empty())
            p.ean = it.cEAN;
        if (text::trim(p.CodigoBarras).empty())
            p.CodigoBarras = it.cEAN;
        AplicarDadosSTProduto(it, p);
        if (!dmProduto_->Alterar(p))
            return false;
    }
    return true;
}

bool TImportacaoXml::gravarRegistro(int fornecedor) {
    const auto& d = *documento_;
    const bool cte = d.tipo == DocumentoEntrada::Tipo::CTe;
    const std::string modelo = cte ? "PR" : "IT";
    const std::string numero = std::to_string(d.Numero);
    const DateTime agora = currentClock().now();
    const DateTime entrada = DataEntrada;

    TClassRegistroCompleto r;
    r.ReferenciaLocal = chaveLocal("registro:" + d.Id);
    r.ListaRegistro.create();
    r.ListaRegistroItem.create();
    r.ListaRNotaFiscal.create();
    r.ListaCupomDesconto.create();
    for (std::size_t i = 0; i < Parcelas.size(); ++i) {
        const auto& p = Parcelas[i];
        const auto v = ValoresParcela(d, static_cast<int>(i));
        auto reg = std::make_unique<TClassRegistro>();
        reg->DataCadastro = entrada;
        reg->Descricao = "Registro proveniente de Importação de Nota Fiscal";
        reg->ValorOriginal = v.ValorOriginal;
        reg->Valor = v.Valor;
        reg->Frete = v.Frete;
        reg->Despesa = v.Despesa;
        reg->Documento = numero;
        reg->TipoRegistro = "D";
        reg->ModeloRegistro = modelo;
        reg->Empresa_Ref = fornecedor;
        reg->TipoDocumento_Ref = numeroAntesTraco(p.TipoDocumento);
        reg->PlanoContas_Ref = numeroAntesTraco(p.ClassificacaoConta);
        reg->FormaPagamento = p.TipoDocumento;
        reg->Executado = "Não";
        reg->NumeroParcela = p.Numero;
        reg->Vencimento = DateTime::fromMilliseconds(p.Vencimento.milliseconds() / DateTime::MsPerDay * DateTime::MsPerDay);
        reg->NotaFiscal_Ref = 0;
        reg->Parcela_Ref = 0;
        reg->Obs = "Registro proveniente da Importação da Nota Fiscal: " + numero;
        r.ListaRegistro.add(std::move(reg));
    }
    for (std::size_t i = 0; !cte && i < Itens.size(); ++i) {
        const auto& l = Itens[i];
        const auto& it = d.Itens[i];
        auto item = std::make_unique<TClassRegistroItem>();
        item->Registro_Ref = 0;
        item->Produto_Ref = std::atoi(l.Produto.c_str());
        item->Produto_Desc = it.xProd;
        item->Quantidade = l.Quantidade;
        item->Quantidade_Nota_Fiscal = it.qCom;
        item->ValorUnitario = l.ValorUnitario.toDouble();
        item->ValorUnitario_Nota_Fiscal = it.vUnCom;
        item->Desconto = it.vDesc;
        item->ValorTotal = ValorTotalItemImportacao(l.Quantidade, l.ValorUnitario, it.vDesc);
        if (it.TemRastro) {
            item->Serie = it.nLote;
            item->DataFabricacao = it.dFab;
            item->DataValidade = it.dVal;
        }
        item->Operacao = text::trim(l.CfopEntrada.substr(0, 5));
        item->Cst_Icms = text::trim(l.Cst);
        if (!l.ValorIcms.isZero()) {
            item->BaseCalculo_Icms = it.vBC;
            item->Icms = it.pICMS;
            item->Valor_Icms = it.vICMS;
        }
        item->Cst_Ipi = it.CstIpi;
        item->BaseCalculo_Ipi = it.vBCIpi;
        item->Ipi = it.pIPI;
        item->Valor_Ipi = it.vIPI;
        item->Cest = it.CEST;
        if (!l.ValorIcmsSt.isZero()) {
            item->Mva = it.pMVAST;
            item->BaseCalculo_Icms_St = it.vBCST;
            item->Icms_St = it.pICMSST;
            item->Valor_Icms_St = it.vICMSST;
        }
        item->Cst_Pis = l.CstPis;
        item->Pis = l.ValorPis;
        item->Cst_Cofins = l.CstCofins;
        item->Cofins = l.ValorCofins;
        item->BaseCalculo_Fcp = it.vBCFCP;
        item->Fcp = it.pFCP;
        item->Valor_Fcp = it.vFCP;
        item->BaseCalculo_Fcp_St = it.vBCFCPST;
        item->Fcp_St = it.pFCPST;
        item->Valor_Fcp_St = it.vFCPST;
        item->Rateio_Frete = it.vFrete;
        item->Rateio_Despesa = it.vOutro;
        item->BC_ST_Ret = it.vBCSTRet;
        item->Aliq_ST_Ret = it.pST;
        item->ICMS_ST_Ret = it.vICMSSTRet;
        item->ICMS_Substituto = it.vICMSSubstituto;
        item->BC_FCP_ST_Ret = it.vBCFCPSTRet;
        item->Aliq_FCP_ST_Ret = it.pFCPSTRet;
        item->FCP_ST_Ret = it.vFCPSTRet;
        item->ICMS_Efetivo = it.pICMSEfet;
        r.ListaRegistroItem.add(std::move(item));
    }
    auto nf = std::make_unique<TClassRNotaFiscal>();
    nf->Numero = d.Numero;
    nf->Cfop_Ref = cfopRef_;
    nf->Cfop_Desc = cfopDesc_;
    nf->SerieXML = d.Serie;
    nf->ModeloXML = d.Modelo;
    nf->DataCadastro = entrada;
    nf->Empresa_Ref = fornecedor;
    nf->Ambiente = "P";
    nf->Status = "Importada";
    nf->TipoRegistro = "D";
    nf->ModeloRegistro = modelo;
    nf->Veiculo_Ref = 0;
    nf->ValorTotal = d.Valor;
    nf->Chave = d.Id;
    nf->Protocolo = d.Protocolo;
    nf->DHRecbto = d.Recebimento;
    nf->DataSaida = d.Emissao.milliseconds() != 0 ? d.Emissao : agora;
    if (!cte) {
        if (d.TemVolume) {
            nf->Vol_Quantidade = Currency::fromUnits(d.qVol);
            nf->Vol_Especie = AjustarTextoImportacao(d.esp);
            nf->Vol_Marca = AjustarTextoImportacao(d.marca);
            nf->Vol_Numeracao = d.nVol;
            nf->Vol_PesoBruto = d.pesoB;
            nf->Vol_PesoLiquido = d.pesoL;
        }
        nf->FretePorConta = TextoFretePorConta(d.modFrete);
        nf->TipoConsumidor = TextoTipoConsumidor(d.indFinal);
        nf->PresencaConsumidor = TextoPresencaConsumidor(d.indPres);
    }
    r.ListaRNotaFiscal.add(std::move(nf));
    if (!dmRegistro_->Incluir(r))
        return false;
    registroGravado_ = r.Referencia;
    return true;
}

} // namespace qv
