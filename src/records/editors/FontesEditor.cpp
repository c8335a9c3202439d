#include "records/editors/FontesEditor.h"

#include "data/classes/entidades/TClassOrcamento.h"
#include "data/modules/DmDocumentosComerciais.h"
#include "data/modules/DmFinanceiros.h"
#include "data/modules/DmFrete.h"
#include "data/modules/DmPessoas.h"
#include "platform/dataset/CamposLinha.h"
#include "platform/Text.h"
#include "records/model/TClassRegistroCompleto.h"
#include "records/panels/FontesBackEnd.h"

namespace qv {
namespace {

// Rows marked deleted locally are not offered.
bool ativa(Dataset& d) {
    return !text::iequals(text::trim(textoCampo(d, "Status")), "Excluido");
}

template <class Dm> std::vector<OpcaoLista> lista(const char* campoTexto, const char* campoUsuario = nullptr) {
    Dm dm;
    std::vector<OpcaoLista> r;
    if (!dm.Buscar(""))
        return r;
    Dataset& d = dm.memTable(1);
    cadaLinha(d, [&] {
        if (!ativa(d))
            return;
        r.push_back({inteiroCampo(d, "Referencia"), textoCampo(d, campoTexto), campoUsuario ? inteiroCampo(d, campoUsuario) : 0});
    });
    return r;
}

} // namespace

void CarregarListasComplemento(PainelComplemento& c) {
    c.FuncaoSucessoDmVendedor(lista<TDmVendedor>("Nome", "Usuario_Ref"));
    c.FuncaoSucessoDmPlanoContas(lista<TDmPlanoContas>("Descricao"));
    c.FuncaoSucessoDmBanco(lista<TDmBanco>("Descricao"));
    c.FuncaoSucessoDmFreteTipo(lista<TDmFreteTipo>("Descricao"));
    c.FuncaoSucessoDmTransportadora(lista<TDmTransportadora>("RazaoSocial"));
}

std::vector<TipoDocumentoLocal> LerTiposDocumento(bool somenteAtivos) {
    TDmTipoDocumento dm;
    std::vector<TipoDocumentoLocal> r;
    if (!dm.Buscar(somenteAtivos ? "status=ativo" : ""))
        return r;
    Dataset& d = dm.memTable(1);
    cadaLinha(d, [&] {
        r.push_back({inteiroCampo(d, "Referencia"), textoCampo(d, "Descricao"), inteiroCampo(d, "Banco_Ref"),
                     textoCampo(d, "Descricao_Banco"), inteiroCampo(d, "PlanoContas_Ref"), textoCampo(d, "Descricao_PlanoContas"),
                     textoCampo(d, "Status")});
    });
    return r;
}

std::optional<std::vector<LinhaParcela>> FonteParcelasOrcamentoBackEnd::BuscarParcelas(std::int32_t parcelaRef) {
    TDmOrcamentoCompleto dm;
    if (!dm.Buscar("parcela_ref=" + std::to_string(parcelaRef)))
        return std::nullopt;
    Dataset& d = dm.memTable(1);
    return LinhasParcela(d, true);
}

void OrcamentoDoRegistro(const TClassRegistroCompleto& registro, TClassOrcamentoCompleto& o) {
    o.ListaOrcamento.create();
    o.ListaOrcamentoItem.create();
    o.ReferenciaLocal = registro.ReferenciaLocal;
    o.ReferenciaLogin = registro.ReferenciaLogin;
    for (const auto& p : registro.ListaRegistro) {
        const TClassRegistro& r = *p;
        TClassOrcamento& b = o.ListaOrcamento.append();
        b.Referencia = r.Referencia;
        b.ReferenciaLocal = r.ReferenciaLocal;
        b.ReferenciaLogin = r.ReferenciaLogin;
        b.Status = r.Status;
        b.DataCadastro = r.DataCadastro;
        b.ValorOriginal = r.ValorOriginal;
        b.Valor = r.Valor;
        b.Juros = r.Juros;
        b.Desconto = r.Desconto;
        b.TipoDocumento_Ref = r.TipoDocumento_Ref;
        b.TipoDocumento_Desc = r.TipoDocumento_Desc;
        b.Vendedor_Ref = r.Vendedor_Ref;
        b.Vendedor_Nome = r.Vendedor_Nome;
        b.Documento = r.Documento;
        b.Descricao = r.Descricao;
        b.Empresa_Ref = r.Empresa_Ref;
        b.Empresa_Razao = r.Empresa_Razao;
        b.TipoOrcamento = r.TipoRegistro;
        b.ModeloOrcamento = r.ModeloRegistro;
        b.Executado = r.Executado;
        b.Parcela_Ref = r.Parcela_Ref;
        b.NumeroParcela = r.NumeroParcela;
        b.ValorTotal = r.ValorTotal;
        b.Frete = r.Frete;
        b.Despesa = r.Despesa;
        b.Prazo = r.Prazo;
        b.Vencimento = r.Vencimento;
        b.Transportadora_Ref = r.Transportadora_Ref;
        b.Obs = r.Obs;
        b.DataVencimento = r.DataVencimento;
        b.Banco_Ref = r.Banco_Ref;
        b.Banco_Desc = r.Banco_Desc;
        b.TabelaProduto_Ref = r.TabelaProduto_Ref;
        b.FreteTipo_Ref = r.FreteTipo_Ref;
        b.FreteTipo_Desc = r.FreteTipo_Desc;
        b.PlanoContas_Ref = r.PlanoContas_Ref;
        b.PlanoContas_Desc = r.PlanoContas_Desc;
        b.Usuario_Ref = r.Usuario_Ref;
        b.FormaPagamento = r.FormaPagamento;
        b.DataEntrega = r.DataEntrega;
        b.DataPrevisaoEntrega = r.DataPrevisaoEntrega;
        b.Origem = r.Origem;
        b.Troco = r.Troco;
    }
    for (const auto& p : registro.ListaRegistroItem) {
        const TClassRegistroItem& i = *p;
        TClassOrcamentoItem& b = o.ListaOrcamentoItem.append();
        b.Referencia = i.Referencia;
        b.Status = i.Status;
        b.DataCadastro = i.DataCadastro;
        b.Orcamento_Ref = i.Registro_Ref;
        b.Produto_Ref = i.Produto_Ref;
        b.Produto_Desc = i.Produto_Desc;
        b.Quantidade = i.Quantidade;
        b.Desconto = i.Desconto;
        b.DescontoItem = i.DescontoItem;
        b.AcressimoItem = i.AcressimoItem;
        b.ValorUnitario = i.ValorUnitario;
        b.ValorTotal = i.ValorTotal;
        b.Tributacao_Ref = i.Tributacao_Ref;
        b.Unidade = i.Unidade;
        b.Serie = i.Serie;
        b.Produto_Ref_Estoque = i.Produto_Ref_Estoque;
        b.Quantidade_Estoque = i.Quantidade_Estoque;
        b.Rateio_Frete = i.Rateio_Frete;
        b.Rateio_Despesa = i.Rateio_Despesa;
        b.ItemSequencial = i.ItemSequencial;
        b.DataFabricacao = i.DataFabricacao;
        b.DataValidade = i.DataValidade;
        b.DataEngarrafamento = i.DataEngarrafamento;
        b.Obs = i.Obs;
    }
}

std::optional<std::int32_t> FonteParcelasOrcamentoBackEnd::Incluir(TClassRegistroCompleto& registro) {
    TClassOrcamentoCompleto o;
    OrcamentoDoRegistro(registro, o);
    TDmOrcamentoCompleto dm;
    if (!dm.Incluir(o))
        return std::nullopt;
    return dm.RefRetornoIncluir;
}

bool FonteParcelasOrcamentoBackEnd::Alterar(TClassRegistroCompleto& registro) {
    TClassOrcamentoCompleto o;
    OrcamentoDoRegistro(registro, o);
    TDmOrcamentoCompleto dm;
    return dm.Alterar(o);
}

std::optional<std::vector<LinhaItem>> FonteItensOrcamentoBackEnd::BuscarLinhas(std::int32_t orcamentoRef) {
    TDmOrcamentoCompleto dm;
    if (!dm.BuscarItem("codorcamento=" + std::to_string(orcamentoRef)))
        return std::nullopt;
    Dataset& d = dm.memTable(2);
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
        l.Serie = textoCampo(d, "Serie");
        l.DataFabricacao = dataCampo(d, "DataFabricacao");
        l.DataValidade = dataCampo(d, "DataValidade");
        l.DataEngarrafamento = dataCampo(d, "DataEngarrafamento");
        l.Obs = textoCampo(d, "Obs");
        linhas.push_back(std::move(l));
    });
    return linhas;
}

} // namespace qv

#include "data/base/TDmBase.h"

namespace qv {

bool PossuiBoletoVinculado(std::int32_t registroRef) {
    if (registroRef <= 0)
        return false;
    TDmBase dm("uDmBoleto");
    Dataset& t = dm.memTable(1);
    for (const char* c : {"Registro_Ref", "NumeroRemessa_Cancelamento", "NumeroRemessa_Cobranca"})
        t.addField(c, FieldType::Integer);
    if (!dm.Buscar01(1, 0, true, true, nullptr, nullptr, "Boleto/registroref=" + std::to_string(registroRef)))
        return false;
    if (!t.isActive() || t.state() == DatasetState::Insert)
        return false;
    for (t.first(); !t.eof(); t.next()) {
        const std::int32_t cancelamento = t.fieldByName("NumeroRemessa_Cancelamento").asInteger();
        if (t.fieldByName("Registro_Ref").asInteger() == registroRef &&
            (cancelamento == 0 || (cancelamento < 0 && t.fieldByName("NumeroRemessa_Cobranca").asInteger() > 0)))
            return true;
    }
    return false;
}

} // namespace qv
