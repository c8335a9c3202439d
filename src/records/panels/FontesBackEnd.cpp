#include "records/panels/FontesBackEnd.h"

#include "data/common/Config.h"
#include "data/modules/DmDocumentosComerciais.h"
#include "data/modules/DmFrete.h"
#include "data/modules/DmPessoas.h"
#include "data/modules/DmProduto.h"
#include "data/modules/DmTabelasProduto.h"
#include "data/modules/TDmConfiguracao.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "data/local/BaseLocal.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/panels/ConsultaProduto.h"
#include "records/panels/ProdutosCacheLocal.h"
#include "records/model/TClassRegistroCompleto.h"

namespace qv {

namespace {

std::int32_t inteiroFontesBackEnd(Dataset& d, const char* campo) {
    auto f = d.findField(campo);
    return f ? f->asInteger() : 0;
}
Currency dinheiroFontesBackEnd(Dataset& d, const char* campo) {
    auto f = d.findField(campo);
    return f ? f->asCurrency() : Currency();
}
Currency numero(Dataset& d, const char* campo) {
    auto f = d.findField(campo);
    return f ? Currency::fromDoubleHalfEven(f->asDouble()) : Currency();
}
std::string textoFontesBackEnd(Dataset& d, const char* campo) {
    auto f = d.findField(campo);
    return f ? f->asString() : std::string();
}
DateTime data(Dataset& d, const char* campo) {
    auto f = d.findField(campo);
    return f ? f->asDateTime() : DateTime();
}

template <class F> void cadaLinha(Dataset& d, F&& f) {
    if (!d.isActive())
        return;
    for (d.first(); !d.eof(); d.next())
        f();
}

} // namespace

ConfiguracaoItens ConfiguracaoItensEmpresa() {
    const auto c = config();
    ConfiguracaoItens r;
    r.TipoBalanca = c->TipoBalanca;
    r.CasasEtiqueta = c->CasasEtiqueta;
    r.BloquearVendaEstoqueNegativo = text::upper(c->BloquearVendaEstoqueNegativo);
    TDmConfiguracao dm;
    if (dm.Buscar())
        r.LiberarCasasValorUnitario = dm.ObterConfiguracao("LiberarCasasValorUnitario") == "S";
    return r;
}

AtualizadorProdutosBackEnd::AtualizadorProdutosBackEnd()
    : produto_(std::make_unique<TDmProduto>()), tabela_(std::make_unique<TDmTabelaProduto>()),
      itens_(std::make_unique<TDmTabelaProduto_Item>()) {
    produto_->CriarTabelaLocal(17, 1, "Descricao", "dataa");
    tabela_->CriarTabelaLocal(65, 1, "Descricao", "ultalteracao");
    itens_->CriarTabelaLocal(66, 1, "Descricao", "ultalteracao");
}

AtualizadorProdutosBackEnd::~AtualizadorProdutosBackEnd() = default;

void AtualizadorProdutosBackEnd::Atualizar(std::function<void(bool ok)> fim) {
    auto falhou = [fim] { fim(false); };
    produto_->Buscar(
        "",
        [this, fim, falhou] {
            tabela_->Buscar(
                "", [this, fim, falhou] { itens_->Buscar("", [fim] { fim(true); }, falhou); }, falhou);
        },
        falhou);
}

bool AtualizadorProdutosBackEnd::AtualizarAgora() {
    try {
        return produto_->Buscar("") && tabela_->Buscar("") && itens_->Buscar("");
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<std::vector<LinhaItem>> FonteItensBackEnd::BuscarLinhas(std::int32_t registroRef) {
    TDmRegistroCompleto dm;
    if (!dm.BuscarItem("codregistro=" + std::to_string(registroRef)))
        return std::nullopt;
    Dataset& d = dm.memTable(TDmRegistroCompleto::SlotItem);
    std::vector<LinhaItem> linhas;
    cadaLinha(d, [&] {
        LinhaItem l;
        l.ItemSequencial = inteiroFontesBackEnd(d, "ItemSequencial");
        l.Produto_Ref = inteiroFontesBackEnd(d, "Produto_Ref");
        l.Produto_Desc = textoFontesBackEnd(d, "Produto_Desc");
        l.Unidade = textoFontesBackEnd(d, "Unidade");
        l.Quantidade = dinheiroFontesBackEnd(d, "Quantidade");
        l.ValorUnitario = numero(d, "ValorUnitario");
        l.DescontoItem = dinheiroFontesBackEnd(d, "DescontoItem");
        l.AcressimoItem = dinheiroFontesBackEnd(d, "AcressimoItem");
        l.ValorTotal = dinheiroFontesBackEnd(d, "ValorTotal");
        l.Desconto = dinheiroFontesBackEnd(d, "Desconto");
        l.Rateio_Frete = dinheiroFontesBackEnd(d, "Rateio_Frete");
        l.Rateio_Despesa = dinheiroFontesBackEnd(d, "Rateio_Despesa");
        l.KitProdutoItem_Ref = inteiroFontesBackEnd(d, "KitProdutoItem_Ref");
        l.Comanda_Ref = inteiroFontesBackEnd(d, "Comanda_Ref");
        l.Serie = textoFontesBackEnd(d, "Serie");
        l.DataFabricacao = data(d, "DataFabricacao");
        l.DataValidade = data(d, "DataValidade");
        l.DataEngarrafamento = data(d, "DataEngarrafamento");
        l.NumeroPedido = textoFontesBackEnd(d, "NumeroPedido");
        l.NumeroItemPedido = textoFontesBackEnd(d, "NumeroItemPedido");
        l.Obs = textoFontesBackEnd(d, "Obs");
        linhas.push_back(std::move(l));
    });
    return linhas;
}

std::optional<KitProduto> FonteItensBackEnd::BuscarKit(std::int32_t kitRef) {
    TDmKitProduto dm;
    if (!dm.Buscar("id=" + std::to_string(kitRef)))
        return std::nullopt;
    Dataset& d = dm.memTable(1);
    if (!d.isActive() || d.isEmpty())
        return std::nullopt;
    d.first();
    return KitProduto{inteiroFontesBackEnd(d, "Referencia"), textoFontesBackEnd(d, "Descricao"), dinheiroFontesBackEnd(d, "ValorTotal")};
}

std::vector<ItemKitProduto> FonteItensBackEnd::BuscarItensKit(std::int32_t kitRef) {
    TDmKitProduto_Item dm;
    std::vector<ItemKitProduto> r;
    if (!dm.Buscar("kitProdutoRef=" + std::to_string(kitRef)))
        return r;
    Dataset& d = dm.memTable(1);
    cadaLinha(d, [&] {
        r.push_back({inteiroFontesBackEnd(d, "Referencia"), inteiroFontesBackEnd(d, "Produto_Ref"), numero(d, "Quantidade"),
                     dinheiroFontesBackEnd(d, "VendaTotal")});
    });
    return r;
}

std::vector<LinhaComanda> FonteItensBackEnd::BuscarComanda(std::int32_t numeroComanda) {
    TDmComanda dm;
    std::vector<LinhaComanda> r;
    if (!dm.Buscar("status=1&numero_comanda=" + std::to_string(numeroComanda)))
        return r;
    Dataset& d = dm.memTable(1);
    cadaLinha(d, [&] { r.push_back({inteiroFontesBackEnd(d, "Referencia"), inteiroFontesBackEnd(d, "Produto_Ref"), numero(d, "Quantidade")}); });
    return r;
}

std::optional<DadosSerie> FonteItensBackEnd::BuscarSerie(std::int32_t produtoRef, const std::string& serie) {
    TDmProdutoSerie dm;
    // The serial is typed text: "/" and "&" take the filter escapes, the rest the path encoding.
    const std::string valor = text::replaceAll(text::replaceAll(serie, "/", "!@"), "&", "!~");
    if (!dm.Buscar("produto_ref=" + std::to_string(produtoRef) + "&serie=" + valor))
        return std::nullopt;
    Dataset& d = dm.memTable(1);
    if (!d.isActive() || d.isEmpty())
        return std::nullopt;
    d.first();
    return DadosSerie{data(d, "DataFabricacao"), data(d, "DataValidade")};
}

std::optional<std::vector<LinhaParcela>> FonteParcelasBackEnd::BuscarParcelas(std::int32_t parcelaRef) {
    TDmRegistroCompleto dm;
    if (!dm.Buscar("parcela_ref=" + std::to_string(parcelaRef)))
        return std::nullopt;
    Dataset& d = dm.memTable(TDmRegistroCompleto::SlotRegistro);
    std::vector<LinhaParcela> r;
    cadaLinha(d, [&] {
        LinhaParcela l;
        l.Referencia = inteiroFontesBackEnd(d, "Referencia");
        l.v.NumeroParcela = inteiroFontesBackEnd(d, "NumeroParcela");
        l.v.ValorOriginal = dinheiroFontesBackEnd(d, "ValorOriginal");
        l.v.Valor = dinheiroFontesBackEnd(d, "Valor");
        l.v.Juros = dinheiroFontesBackEnd(d, "Juros");
        l.v.Desconto = dinheiroFontesBackEnd(d, "Desconto");
        l.v.Frete = dinheiroFontesBackEnd(d, "Frete");
        l.v.Despesa = dinheiroFontesBackEnd(d, "Despesa");
        l.v.ValorTotal = dinheiroFontesBackEnd(d, "ValorTotal");
        l.v.RateamentoImpostos = dinheiroFontesBackEnd(d, "RateamentoImpostos");
        l.v.Vencimento = data(d, "Vencimento");
        l.TipoDocumento_Ref = inteiroFontesBackEnd(d, "TipoDocumento_Ref");
        l.TipoDocumento_Desc = textoFontesBackEnd(d, "TipoDocumento_Desc");
        l.Banco_Ref = inteiroFontesBackEnd(d, "Banco_Ref");
        l.Banco_Desc = textoFontesBackEnd(d, "Banco_Desc");
        l.PlanoContas_Ref = inteiroFontesBackEnd(d, "PlanoContas_Ref");
        l.PlanoContas_Desc = textoFontesBackEnd(d, "PlanoContas_Desc");
        l.Executado = textoFontesBackEnd(d, "Executado");
        l.Parcela_Ref = inteiroFontesBackEnd(d, "Parcela_Ref");
        l.Troco = dinheiroFontesBackEnd(d, "Troco");
        l.DataCadastro = data(d, "DataCadastro");
        l.DataPrevisaoEntrega = data(d, "DataPrevisaoEntrega");
        l.Origem = textoFontesBackEnd(d, "Origem");
        l.Descricao = textoFontesBackEnd(d, "Descricao");
        l.Documento = textoFontesBackEnd(d, "Documento");
        l.Obs = textoFontesBackEnd(d, "Obs");
        l.TipoRegistro = textoFontesBackEnd(d, "TipoRegistro");
        l.ModeloRegistro = textoFontesBackEnd(d, "ModeloRegistro");
        l.Empresa_Ref = inteiroFontesBackEnd(d, "Empresa_Ref");
        l.Vendedor_Ref = inteiroFontesBackEnd(d, "Vendedor_Ref");
        l.Transportadora_Ref = inteiroFontesBackEnd(d, "Transportadora_Ref");
        l.TabelaProduto_Ref = inteiroFontesBackEnd(d, "TabelaProduto_Ref");
        l.FreteTipo_Ref = inteiroFontesBackEnd(d, "FreteTipo_Ref");
        r.push_back(std::move(l));
    });
    return r;
}

std::optional<std::int32_t> FonteParcelasBackEnd::Incluir(TClassRegistroCompleto& registro) {
    TDmRegistroCompleto dm;
    if (!dm.Incluir(registro))
        return std::nullopt;
    return dm.RefRetornoIncluir;
}

bool FonteParcelasBackEnd::Alterar(TClassRegistroCompleto& registro) {
    TDmRegistroCompleto dm;
    return dm.Alterar(registro);
}

std::vector<EnderecoEmpresa> FonteComplementoBackEnd::EnderecosEmpresa(std::int32_t empresaRef) {
    TDmEmpresaEndereco dm;
    std::vector<EnderecoEmpresa> r;
    if (!dm.Buscar("codEmpresa=" + std::to_string(empresaRef)))
        return r;
    Dataset& d = dm.memTable(1);
    cadaLinha(d, [&] {
        r.push_back({inteiroFontesBackEnd(d, "Referencia"), textoFontesBackEnd(d, "tipo"), textoFontesBackEnd(d, "Cidade"), textoFontesBackEnd(d, "Bairro")});
    });
    return r;
}

std::optional<Currency> FonteComplementoBackEnd::ConsultaFrete(const std::string& cidade, const std::string& bairro,
                                                               const std::string& freteTipo) {
    TDmFreteValor dm;
    const double v = dm.ConsultaFrete(cidade, bairro, "", "", freteTipo, "");
    if (!(v > 0))
        return std::nullopt;
    return Currency::fromDoubleHalfEven(v);
}

PaineisRegistro CriarPaineisRegistro() {
    auto consulta = std::make_shared<ConsultaProduto>(
        std::make_shared<ProdutosCacheLocal>(BaseLocal::Arquivo(config()->RefCliente)),
        std::make_shared<AtualizadorProdutosBackEnd>());
    return {std::make_shared<PainelItens>(PoliticaItens::Registro, consulta, std::make_shared<FonteItensBackEnd>(),
                                          ConfiguracaoItensEmpresa()),
            std::make_shared<PainelParcelas>(PoliticaParcelas::Registro, std::make_shared<FonteParcelasBackEnd>()),
            std::make_shared<PainelComplemento>(std::make_shared<FonteComplementoBackEnd>())};
}

} // namespace qv
