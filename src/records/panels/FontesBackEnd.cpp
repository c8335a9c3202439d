#include "records/panels/FontesBackEnd.h"

#include "data/common/Config.h"
#include "data/modules/DmDocumentosComerciais.h"
#include "data/modules/DmFrete.h"
#include "data/modules/DmPessoas.h"
#include "data/modules/DmProduto.h"
#include "data/modules/DmTabelasProduto.h"
#include "data/modules/TDmConfiguracao.h"
#include "platform/Text.h"
#include "platform/dataset/CamposLinha.h"
#include "data/local/BaseLocal.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/panels/ConsultaProduto.h"
#include "records/panels/ProdutosCacheLocal.h"
#include "records/model/TClassRegistroCompleto.h"

namespace qv {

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
        l.ItemSequencial = inteiroCampo(d, "ItemSequencial");
        l.Produto_Ref = inteiroCampo(d, "Produto_Ref");
        l.Produto_Desc = textoCampo(d, "Produto_Desc");
        l.Unidade = textoCampo(d, "Unidade");
        l.Quantidade = dinheiroCampo(d, "Quantidade");
        l.ValorUnitario = numeroCampo(d, "ValorUnitario");
        l.DescontoItem = dinheiroCampo(d, "DescontoItem");
        l.AcressimoItem = dinheiroCampo(d, "AcressimoItem");
        l.ValorTotal = dinheiroCampo(d, "ValorTotal");
        l.Desconto = dinheiroCampo(d, "Desconto");
        l.Rateio_Frete = dinheiroCampo(d, "Rateio_Frete");
        l.Rateio_Despesa = dinheiroCampo(d, "Rateio_Despesa");
        l.KitProdutoItem_Ref = inteiroCampo(d, "KitProdutoItem_Ref");
        l.Comanda_Ref = inteiroCampo(d, "Comanda_Ref");
        l.Serie = textoCampo(d, "Serie");
        l.DataFabricacao = dataCampo(d, "DataFabricacao");
        l.DataValidade = dataCampo(d, "DataValidade");
        l.DataEngarrafamento = dataCampo(d, "DataEngarrafamento");
        l.NumeroPedido = textoCampo(d, "NumeroPedido");
        l.NumeroItemPedido = textoCampo(d, "NumeroItemPedido");
        l.Obs = textoCampo(d, "Obs");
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
    return KitProduto{inteiroCampo(d, "Referencia"), textoCampo(d, "Descricao"), dinheiroCampo(d, "ValorTotal")};
}

std::vector<ItemKitProduto> FonteItensBackEnd::BuscarItensKit(std::int32_t kitRef) {
    TDmKitProduto_Item dm;
    std::vector<ItemKitProduto> r;
    if (!dm.Buscar("kitProdutoRef=" + std::to_string(kitRef)))
        return r;
    Dataset& d = dm.memTable(1);
    cadaLinha(d, [&] {
        r.push_back({inteiroCampo(d, "Referencia"), inteiroCampo(d, "Produto_Ref"), numeroCampo(d, "Quantidade"),
                     dinheiroCampo(d, "VendaTotal")});
    });
    return r;
}

std::vector<LinhaComanda> FonteItensBackEnd::BuscarComanda(std::int32_t numeroComanda) {
    TDmComanda dm;
    std::vector<LinhaComanda> r;
    if (!dm.Buscar("status=1&numero_comanda=" + std::to_string(numeroComanda)))
        return r;
    Dataset& d = dm.memTable(1);
    cadaLinha(d, [&] { r.push_back({inteiroCampo(d, "Referencia"), inteiroCampo(d, "Produto_Ref"), numeroCampo(d, "Quantidade")}); });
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
    return DadosSerie{dataCampo(d, "DataFabricacao"), dataCampo(d, "DataValidade")};
}

std::vector<LinhaParcela> LinhasParcela(Dataset& d, bool orcamento) {
    std::vector<LinhaParcela> r;
    cadaLinha(d, [&] {
        LinhaParcela l;
        l.Referencia = inteiroCampo(d, "Referencia");
        l.v.NumeroParcela = inteiroCampo(d, "NumeroParcela");
        l.v.ValorOriginal = dinheiroCampo(d, "ValorOriginal");
        l.v.Valor = dinheiroCampo(d, "Valor");
        l.v.Juros = dinheiroCampo(d, "Juros");
        l.v.Desconto = dinheiroCampo(d, "Desconto");
        l.v.Frete = dinheiroCampo(d, "Frete");
        l.v.Despesa = dinheiroCampo(d, "Despesa");
        l.v.ValorTotal = dinheiroCampo(d, "ValorTotal");
        if (!orcamento)
            l.v.RateamentoImpostos = dinheiroCampo(d, "RateamentoImpostos");
        l.v.Vencimento = dataCampo(d, "Vencimento");
        l.TipoDocumento_Ref = inteiroCampo(d, "TipoDocumento_Ref");
        l.TipoDocumento_Desc = textoCampo(d, "TipoDocumento_Desc");
        l.Banco_Ref = inteiroCampo(d, "Banco_Ref");
        l.Banco_Desc = textoCampo(d, "Banco_Desc");
        l.PlanoContas_Ref = inteiroCampo(d, "PlanoContas_Ref");
        l.PlanoContas_Desc = textoCampo(d, "PlanoContas_Desc");
        l.Executado = textoCampo(d, "Executado");
        l.Parcela_Ref = inteiroCampo(d, "Parcela_Ref");
        l.Troco = dinheiroCampo(d, "Troco");
        l.DataCadastro = dataCampo(d, "DataCadastro");
        l.DataPrevisaoEntrega = dataCampo(d, "DataPrevisaoEntrega");
        l.Origem = textoCampo(d, "Origem");
        l.Descricao = textoCampo(d, "Descricao");
        l.Documento = textoCampo(d, "Documento");
        l.Obs = textoCampo(d, "Obs");
        l.TipoRegistro = textoCampo(d, orcamento ? "TipoOrcamento" : "TipoRegistro");
        l.ModeloRegistro = textoCampo(d, orcamento ? "ModeloOrcamento" : "ModeloRegistro");
        l.Empresa_Ref = inteiroCampo(d, "Empresa_Ref");
        l.Vendedor_Ref = inteiroCampo(d, "Vendedor_Ref");
        l.Transportadora_Ref = inteiroCampo(d, "Transportadora_Ref");
        l.TabelaProduto_Ref = inteiroCampo(d, "TabelaProduto_Ref");
        l.FreteTipo_Ref = inteiroCampo(d, "FreteTipo_Ref");
        r.push_back(std::move(l));
    });
    return r;
}

std::optional<std::vector<LinhaParcela>> FonteParcelasBackEnd::BuscarParcelas(std::int32_t parcelaRef) {
    TDmRegistroCompleto dm;
    if (!dm.Buscar("parcela_ref=" + std::to_string(parcelaRef)))
        return std::nullopt;
    Dataset& d = dm.memTable(TDmRegistroCompleto::SlotRegistro);
    return LinhasParcela(d, false);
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
        r.push_back({inteiroCampo(d, "Referencia"), textoCampo(d, "tipo"), textoCampo(d, "Cidade"), textoCampo(d, "Bairro")});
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
