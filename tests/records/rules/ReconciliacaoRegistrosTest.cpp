#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <sstream>

#include "data/classes/DataObjectJson.h"
#include "records/model/TClassRegistroCompleto.h"
#include "records/money/RateioRegistro.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelItens.h"
#include "records/panels/PainelParcelas.h"
#include "records/rules/TotaisEditor.h"
#include "tests/records/panels/PainelTeste.h"

namespace qv {
namespace {

using teste::m;

// The saved records kept as the back end keeps them: rows without freight
// and expenses in Valor, lines by the record's group.
class BaseMemoria final : public FonteParcelas {
public:
    std::map<std::int32_t, TClassRegistroCompleto> registros;
    std::int32_t proxima = 100;

    std::optional<std::vector<LinhaParcela>> BuscarParcelas(std::int32_t grupo) override {
        auto it = registros.find(grupo);
        if (it == registros.end())
            return std::nullopt;
        std::vector<LinhaParcela> r;
        for (const auto& p : it->second.ListaRegistro) {
            LinhaParcela l;
            l.Referencia = p->Referencia;
            l.Parcela_Ref = p->Parcela_Ref;
            l.v.NumeroParcela = p->NumeroParcela;
            l.v.ValorOriginal = p->ValorOriginal;
            l.v.Valor = p->Valor;
            l.v.Juros = p->Juros;
            l.v.Desconto = p->Desconto;
            l.v.Frete = p->Frete;
            l.v.Despesa = p->Despesa;
            l.v.ValorTotal = p->ValorTotal;
            l.v.RateamentoImpostos = p->RateamentoImpostos;
            l.v.Vencimento = p->Vencimento;
            l.TipoDocumento_Ref = p->TipoDocumento_Ref;
            l.TipoDocumento_Desc = p->TipoDocumento_Desc;
            l.Executado = p->Executado;
            l.DataCadastro = p->DataCadastro;
            l.TipoRegistro = p->TipoRegistro;
            l.ModeloRegistro = p->ModeloRegistro;
            l.Empresa_Ref = p->Empresa_Ref;
            l.Descricao = p->Descricao;
            l.Origem = p->Origem;
            l.Banco_Ref = p->Banco_Ref;
            l.Banco_Desc = p->Banco_Desc;
            l.PlanoContas_Ref = p->PlanoContas_Ref;
            l.PlanoContas_Desc = p->PlanoContas_Desc;
            l.Troco = p->Troco;
            l.DataPrevisaoEntrega = p->DataPrevisaoEntrega;
            l.Documento = p->Documento;
            l.Obs = p->Obs;
            l.Vendedor_Ref = p->Vendedor_Ref;
            l.Transportadora_Ref = p->Transportadora_Ref;
            l.TabelaProduto_Ref = p->TabelaProduto_Ref;
            l.FreteTipo_Ref = p->FreteTipo_Ref;
            r.push_back(std::move(l));
        }
        return r;
    }
    std::optional<std::int32_t> Incluir(TClassRegistroCompleto& registro) override {
        const std::int32_t grupo = proxima;
        proxima += 10;
        int i = 0;
        for (auto& p : registro.ListaRegistro) {
            p->Referencia = grupo + i++;
            p->Parcela_Ref = grupo;
        }
        for (auto& l : registro.ListaRegistroItem)
            l->Registro_Ref = grupo;
        guardar(grupo, registro);
        return grupo;
    }
    bool Alterar(TClassRegistroCompleto& registro) override {
        guardar(registro.ListaRegistro[0].Parcela_Ref, registro);
        return true;
    }
    std::vector<LinhaItem> Linhas(std::int32_t grupo) {
        std::vector<LinhaItem> r;
        for (const auto& i : registros[grupo].ListaRegistroItem) {
            LinhaItem l;
            l.ItemSequencial = i->ItemSequencial;
            l.Produto_Ref = i->Produto_Ref;
            l.Produto_Desc = i->Produto_Desc;
            l.Unidade = i->Unidade;
            l.Quantidade = i->Quantidade;
            l.ValorUnitario = Currency::fromDoubleHalfEven(i->ValorUnitario);
            l.DescontoItem = i->DescontoItem;
            l.AcressimoItem = i->AcressimoItem;
            l.ValorTotal = i->ValorTotal;
            l.Desconto = i->Desconto;
            l.Rateio_Frete = i->Rateio_Frete;
            l.Rateio_Despesa = i->Rateio_Despesa;
            l.KitProdutoItem_Ref = i->KitProdutoItem_Ref;
            l.Comanda_Ref = i->Comanda_Ref;
            l.Serie = i->Serie;
            l.DataFabricacao = i->DataFabricacao;
            l.DataValidade = i->DataValidade;
            l.DataEngarrafamento = i->DataEngarrafamento;
            l.NumeroPedido = i->NumeroPedido;
            l.NumeroItemPedido = i->NumeroItemPedido;
            l.Obs = i->Obs;
            r.push_back(std::move(l));
        }
        return r;
    }

private:
    void guardar(std::int32_t grupo, const TClassRegistroCompleto& registro) {
        TClassRegistroCompleto copia;
        ASSERT_TRUE(fromJson(toJson(registro), copia).ok());
        registros[grupo] = std::move(copia);
    }
};

// The editor's panels and totals without a screen.
struct Editor final : HostTotais {
    std::shared_ptr<teste::FonteProdutosMemoria> produtos = std::make_shared<teste::FonteProdutosMemoria>();
    std::shared_ptr<teste::FonteItensMemoria> itens = std::make_shared<teste::FonteItensMemoria>();
    std::shared_ptr<BaseMemoria> base;
    std::unique_ptr<PainelItens> painelItens;
    std::unique_ptr<PainelParcelas> painelParcelas;
    std::unique_ptr<PainelComplemento> complemento;
    std::unique_ptr<TotaisEditor> totais;

    Editor(const DadosProdutos& dados, std::shared_ptr<BaseMemoria> b) : base(std::move(b)) {
        produtos->dados = dados;
        auto consulta = std::make_shared<ConsultaProduto>(produtos);
        painelItens = std::make_unique<PainelItens>(PoliticaItens::Registro, consulta, itens,
                                                    ConfiguracaoItens{"", "2", "N", false});
        painelItens->TipoRegistro = "C";
        painelItens->ModeloRegistro = "IT";
        painelParcelas = std::make_unique<PainelParcelas>(PoliticaParcelas::Registro, base);
        painelParcelas->TipoRegistro = "C";
        painelParcelas->ModeloRegistro = "IT";
        complemento = std::make_unique<PainelComplemento>();
        totais = std::make_unique<TotaisEditor>(*painelItens, *painelParcelas, *complemento);
        painelItens->RepasseFrmPadrao(this);
        painelParcelas->RepasseFrmPadrao(this);
        complemento->RepasseFrmPadrao(this);
        complemento->RepasseFrmRegistroParcela(painelParcelas.get());
        painelParcelas->RepasseFrmRegistroComplemento(complemento.get());
        painelParcelas->FuncaoSucessoDmTipoDocumento(
            {{1, "Dinheiro", 1, "Caixa", 3, "Vendas", "Ativo"}, {2, "Cartão de Crédito", 2, "Banco", 4, "Cartões", "Ativo"}});
        painelItens->Zerar();
        painelItens->BuscarTabelaProduto(0, false);
        painelParcelas->Zerar();
        complemento->Zerar();
        totais->Esquecer();
    }
    Currency CalculoValorTotal(bool a, bool b, bool c) override {
        totais->Calcular(a, b, c);
        return totais->TotalExibido();
    }
    // Saved as the editor saves: assembled, apportioned, stored by the installment panel.
    std::string gravar(SobraRateio& sobra, std::unique_ptr<TClassRegistroCompleto>& registro) {
        registro = MontarRegistroCompleto(*painelItens, *painelParcelas, 7);
        sobra = RatearDescontoFreteDespesa(*registro);
        std::string corpo = toJson(*registro); // what goes to the back end
        EXPECT_TRUE(painelParcelas->Gravar(*registro));
        return corpo;
    }
};

std::string texto(Currency v) { return v.toCommaString(2); }

// The first line where two bodies differ, with its neighbours; empty when equal.
std::string primeiraDiferenca(const std::string& a, const std::string& b) {
    std::istringstream ia(a), ib(b);
    std::vector<std::string> la, lb;
    for (std::string l; std::getline(ia, l);)
        la.push_back(l);
    for (std::string l; std::getline(ib, l);)
        lb.push_back(l);
    for (std::size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const std::string x = i < la.size() ? la[i] : "<fim>";
        const std::string y = i < lb.size() ? lb[i] : "<fim>";
        if (x != y) {
            std::string ctx;
            for (std::size_t k = i >= 3 ? i - 3 : 0; k < i; ++k)
                ctx += la[k] + "\n";
            return ctx + "linha " + std::to_string(i + 1) + ": " + x + "  <>  " + y;
        }
    }
    return {};
}

TEST(ReconciliacaoRegistros, MilRegistrosFechamAoCentavoEVoltamIguais) {
    teste::AmbientePainel ambiente;
    std::mt19937 gerador(47);
    auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(gerador); };
    DadosProdutos dados;
    for (int p = 1; p <= 30; ++p)
        dados.produtos.push_back(teste::produto(p, "PRODUTO", "1.00"));
    for (auto& p : dados.produtos)
        p.Venda = Currency::fromRaw(static_cast<std::int64_t>(entre(100, 50000)) * 100); // 1.00 … 500.00

    for (int caso = 0; caso < 1000; ++caso) {
        SCOPED_TRACE("caso " + std::to_string(caso));
        auto base = std::make_shared<BaseMemoria>();
        Editor e(dados, base);
        const int linhas = entre(1, 6);
        for (int i = 0; i < linhas; ++i) {
            e.painelItens->SetCodigo(std::to_string(entre(1, 30)));
            ASSERT_TRUE(e.painelItens->AdicionarProduto(false, Currency::fromUnits(1)));
            // Quantities with up to three decimals.
            const Currency q = Currency::fromRaw(static_cast<std::int64_t>(entre(100, 20000)) * 10);
            ASSERT_TRUE(e.painelItens->edtQuantidadeExit(q.toCommaString(3), texto(e.painelItens->LinhaAtual().ValorUnitario)));
            if (entre(0, 3) == 0) {
                const Currency bruto = e.painelItens->LinhaAtual().ValorTotal;
                e.painelItens->SetDescontoItem(Currency::fromRaw(bruto.raw() / 100 * entre(0, 30)).roundHalfAwayFromZero(2));
            }
            e.painelItens->AdicionarLinhaProduto();
        }
        const Currency bens = e.painelItens->ValorTotalProdutos();
        ASSERT_TRUE(e.complemento->edtDinheiroExit(PainelComplemento::Frete, texto(Currency::fromRaw(entre(0, 5000) * 100))));
        ASSERT_TRUE(e.complemento->edtDinheiroExit(PainelComplemento::Despesa, texto(Currency::fromRaw(entre(0, 2000) * 100))));
        ASSERT_TRUE(e.complemento->edtDinheiroExit(PainelComplemento::Juros, texto(Currency::fromRaw(entre(0, 1000) * 100))));
        ASSERT_TRUE(e.complemento->edtDinheiroExit(PainelComplemento::Desconto,
                                                   texto(Currency::fromRaw(bens.raw() / 100 * entre(0, 40)).roundHalfAwayFromZero(2))));
        e.painelParcelas->SetNumeroParcelas(std::to_string(entre(1, 6)));
        e.painelParcelas->btnReparcelarClick();
        const Currency total = e.CalculoValorTotal(false, false, false);
        ASSERT_EQ(e.painelParcelas->SomaValorTotal(), total);

        SobraRateio sobra;
        std::unique_ptr<TClassRegistroCompleto> r1;
        const std::string corpo1 = e.gravar(sobra, r1);
        Currency partes, parcelas;
        for (const auto& l : r1->ListaRegistroItem) {
            LinhaRateio lr;
            lr.ValorTotal = l->ValorTotal;
            lr.Rateio_Frete = l->Rateio_Frete;
            lr.Rateio_Despesa = l->Rateio_Despesa;
            partes += ParteLinha(lr);
        }
        for (const auto& p : r1->ListaRegistro)
            parcelas += p->ValorTotal;
        ASSERT_EQ(parcelas, total);
        ASSERT_TRUE(sobra.vazia());
        ASSERT_EQ(partes, total) << corpo1;

        // Opened again as the editor opens a record, then saved unchanged.
        const std::int32_t grupo = e.painelParcelas->RetornoParcelaRef() > 0 ? e.painelParcelas->RetornoParcelaRef()
                                                                             : r1->ListaRegistro[0].Parcela_Ref;
        Editor d(dados, base);
        d.itens->registros[grupo] = base->Linhas(grupo);
        ASSERT_TRUE(d.painelItens->Carregar(grupo, false));
        ASSERT_EQ(d.painelParcelas->Carregar(grupo), 7);
        d.totais->Esquecer();
        ASSERT_EQ(d.CalculoValorTotal(false, false, false), total);
        std::unique_ptr<TClassRegistroCompleto> r2;
        const std::string corpo2 = d.gravar(sobra, r2);
        ASSERT_TRUE(sobra.vazia());
        // The first body was an insert: the back end's references are all it lacked.
        TClassRegistroCompleto inserido;
        ASSERT_TRUE(fromJson(corpo1, inserido).ok());
        int i = 0;
        for (auto& p : inserido.ListaRegistro) {
            p->Referencia = r2->ListaRegistro[i].Referencia;
            p->Parcela_Ref = r2->ListaRegistro[i++].Parcela_Ref;
        }
        ASSERT_EQ(primeiraDiferenca(corpo2, toJson(inserido)), "");
    }
}

} // namespace
} // namespace qv
