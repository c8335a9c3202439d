#include <gtest/gtest.h>

#include "records/model/TClassRegistroCompleto.h"
#include "records/panels/PainelComplemento.h"
#include "records/panels/PainelParcelas.h"
#include "tests/records/panels/PainelTeste.h"

namespace qv {
namespace {

using teste::AmbientePainel;
using teste::dia;
using teste::m;

std::vector<TipoDocumentoLocal> tipos() {
    return {{1, "Dinheiro", 10, "Caixa", 20, "Vendas", "Ativo"},
            {2, "Cartão", 11, "Banco X", 21, "Cartões", "Ativo"},
            {3, "Cheque", 12, "Banco Y", 22, "Cheques", "Inativo"}};
}

// The host as the record editor answers: the total, and a re-split of every row when asked.
struct Host final : HostTotais {
    PainelParcelas* parcelas = nullptr;
    Currency total;
    Currency juros, desconto, frete, despesa;
    std::vector<std::tuple<bool, bool, bool>> pedidos;
    Currency CalculoValorTotal(bool somente, bool reorganizar, bool alterarValor) override {
        pedidos.emplace_back(somente, reorganizar, alterarValor);
        if (reorganizar)
            parcelas->ReorganizarParcelas(somente, total - frete - despesa + desconto - juros, desconto, juros,
                                          frete, despesa);
        return total;
    }
};

struct Fonte final : FonteParcelas {
    std::map<std::int32_t, std::vector<LinhaParcela>> grupos;
    std::vector<std::string> gravacoes;
    std::optional<std::int32_t> proxima = 500;
    std::optional<std::vector<LinhaParcela>> BuscarParcelas(std::int32_t ref) override {
        auto it = grupos.find(ref);
        if (it == grupos.end())
            return std::nullopt;
        return it->second;
    }
    // Keeps what was sent the way the back end stores it, to load it again.
    void guardar(TClassRegistroCompleto& r, std::int32_t grupo) {
        std::vector<LinhaParcela> linhas;
        for (const auto& p : r.ListaRegistro) {
            LinhaParcela l;
            l.Referencia = p->Referencia ? p->Referencia : grupo;
            l.v.NumeroParcela = p->NumeroParcela;
            l.v.Valor = p->Valor;
            l.v.Juros = p->Juros;
            l.v.Desconto = p->Desconto;
            l.v.Frete = p->Frete;
            l.v.Despesa = p->Despesa;
            l.v.ValorTotal = p->ValorTotal;
            l.v.ValorOriginal = p->ValorOriginal;
            l.v.Vencimento = p->Vencimento;
            l.TipoDocumento_Ref = p->TipoDocumento_Ref;
            l.TipoDocumento_Desc = p->TipoDocumento_Desc;
            l.DataCadastro = p->DataCadastro;
            l.DataPrevisaoEntrega = p->DataPrevisaoEntrega;
            l.Descricao = p->Descricao;
            l.TipoRegistro = p->TipoRegistro;
            l.ModeloRegistro = p->ModeloRegistro;
            l.Empresa_Ref = p->Empresa_Ref;
            l.Origem = p->Origem;
            linhas.push_back(l);
        }
        grupos[grupo] = linhas;
    }
    std::optional<std::int32_t> Incluir(TClassRegistroCompleto& r) override {
        gravacoes.push_back("incluir");
        if (proxima)
            guardar(r, *proxima);
        return proxima;
    }
    bool Alterar(TClassRegistroCompleto& r) override {
        gravacoes.push_back("alterar");
        guardar(r, r.ListaRegistro[0].Referencia);
        return true;
    }
};

struct Conjunto {
    std::shared_ptr<Fonte> fonte = std::make_shared<Fonte>();
    PainelComplemento complemento;
    PainelParcelas parcelas;
    Host host;
    explicit Conjunto(const PoliticaParcelas& politica = PoliticaParcelas::Registro) : parcelas(politica, fonte) {
        host.parcelas = &parcelas;
        parcelas.RepasseFrmPadrao(&host);
        parcelas.RepasseFrmRegistroComplemento(&complemento);
        complemento.RepasseFrmRegistroParcela(&parcelas);
        parcelas.FuncaoSucessoDmTipoDocumento(tipos());
        parcelas.Zerar();
        complemento.Zerar();
    }
    std::vector<std::string> totais() const {
        std::vector<std::string> r;
        for (const LinhaParcela& l : parcelas.Linhas())
            r.push_back(l.v.ValorTotal.toPointString(2));
        return r;
    }
    std::vector<DateTime> vencimentos() const {
        std::vector<DateTime> r;
        for (const LinhaParcela& l : parcelas.Linhas())
            r.push_back(l.v.Vencimento);
        return r;
    }
};

TEST(PainelParcelas, IncluirSplitsTheHostTotalWithMonthlyDatesClamped) {
    AmbientePainel amb(dia(2025, 1, 31));
    Conjunto c;
    c.host.total = m("100.00");
    c.parcelas.SetNumeroParcelas("3");
    c.parcelas.btnIncluirClick();
    EXPECT_EQ(c.totais(), (std::vector<std::string>{"33.34", "33.33", "33.33"}));
    EXPECT_EQ(c.vencimentos(), (std::vector<DateTime>{dia(2025, 1, 31), dia(2025, 2, 28), dia(2025, 3, 28)}));
    EXPECT_EQ(c.parcelas.Linhas()[2].v.Prazo, 56);
    EXPECT_EQ(c.parcelas.Linhas()[1].TipoDocumento_Desc, "Dinheiro");
    EXPECT_EQ(c.parcelas.Resumo(), "3xDinheiro");
    EXPECT_EQ(c.host.pedidos.back(), std::make_tuple(false, true, true));

    // "ReParcelar" with fewer and with more rows; 0 and empty read as 1.
    c.parcelas.SetNumeroParcelas("2");
    c.parcelas.btnReparcelarClick();
    EXPECT_EQ(c.totais(), (std::vector<std::string>{"50.00", "50.00"}));
    c.parcelas.SetNumeroParcelas("0");
    c.parcelas.btnReparcelarClick();
    EXPECT_EQ(c.totais(), (std::vector<std::string>{"100.00"}));
    c.parcelas.SetNumeroParcelas("");
    c.parcelas.edtTipoDocumentoNumParcelaExit();
    EXPECT_EQ(c.parcelas.NumeroParcelas(), "1");
    c.parcelas.SelecionarTipoCabecalho(1);
    c.parcelas.SetNumeroParcelas("3");
    c.parcelas.btnReparcelarClick();
    EXPECT_EQ(c.parcelas.Resumo(), "1xDinheiro - 2xCartão");
    EXPECT_EQ(c.totais(), (std::vector<std::string>{"33.34", "33.33", "33.33"}));
    c.parcelas.SelecionarLinha(1);
    c.parcelas.btnExcluirEndClick();
    EXPECT_EQ(c.totais(), (std::vector<std::string>{"50.00", "50.00"}));
}

TEST(PainelParcelas, EditingAValueCascadesOverTheLaterRows) {
    struct Caso {
        const char* nome;
        std::size_t linha;
        const char* valor;
        std::vector<std::string> esperado;
    } casos[] = {
        {"first row up", 0, "50,00", {"50.00", "25.00", "25.00"}},
        {"last row down appends the rest", 2, "20,00", {"33.34", "33.33", "20.00", "13.33"}},
        {"a row above the rest cuts it and drops the later ones", 1, "90,00", {"33.34", "66.66"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        AmbientePainel amb(dia(2025, 1, 10));
        Conjunto c;
        c.host.total = m("100.00");
        c.parcelas.SetNumeroParcelas("3");
        c.parcelas.btnIncluirClick();
        c.host.pedidos.clear();
        c.parcelas.SelecionarLinha(k.linha);
        EXPECT_TRUE(c.parcelas.edtValorExit(k.valor));
        EXPECT_EQ(c.totais(), k.esperado);
        EXPECT_EQ(c.parcelas.SomaValorTotal(), m("100.00"));
        EXPECT_EQ(c.host.pedidos, (std::vector<std::tuple<bool, bool, bool>>{{false, false, false}}));
        EXPECT_EQ(c.parcelas.Linhas().back().TipoDocumento_Desc, "Dinheiro");
        // The cursor goes to the row after the edited one (the last row when none follows).
        EXPECT_EQ(c.parcelas.IndiceAtual(), std::min(k.linha + 1, c.parcelas.Linhas().size() - 1));
    }
    // Bad text or a negative value leave the rows as they were.
    for (const char* texto : {"abc", "-5,00"}) {
        AmbientePainel amb(dia(2025, 1, 10));
        Conjunto c;
        c.host.total = m("100.00");
        c.parcelas.SetNumeroParcelas("2");
        c.parcelas.btnIncluirClick();
        EXPECT_FALSE(c.parcelas.edtValorExit(texto));
        EXPECT_EQ(c.totais(), (std::vector<std::string>{"50.00", "50.00"}));
        EXPECT_EQ(amb.textos().size(), 1u);
    }
}

TEST(PainelParcelas, TermsAndDueDates) {
    AmbientePainel amb(dia(2025, 3, 10));
    Conjunto c;
    c.complemento.SetDataEmissao(dia(2025, 3, 1));
    c.host.total = m("90.00");
    c.parcelas.SetNumeroParcelas("2");
    c.parcelas.btnIncluirClick();
    // The first due date is today even with an older emission; the term counts from the emission.
    EXPECT_EQ(c.parcelas.Linhas()[0].v.Vencimento, dia(2025, 3, 10));
    EXPECT_EQ(c.parcelas.Linhas()[0].v.Prazo, 9);
    c.parcelas.SelecionarLinha(1);
    EXPECT_TRUE(c.parcelas.edtPrazoExit("45"));
    EXPECT_EQ(c.parcelas.Linhas()[1].v.Vencimento, dia(2025, 4, 15));
    c.parcelas.edtVencimentoExit(dia(2025, 5, 1));
    EXPECT_EQ(c.parcelas.Linhas()[1].v.Prazo, 61);
    EXPECT_FALSE(c.parcelas.edtPrazoExit("dez"));
    EXPECT_EQ(amb.textos(), (std::vector<std::string>{"Prazo inválido. Digite o número de dias."}));
    // A new emission date moves the due dates by their terms.
    c.parcelas.SelecionarLinha(0);
    c.complemento.edtDataEmissaoExit(dia(2025, 3, 5));
    EXPECT_EQ(c.vencimentos(), (std::vector<DateTime>{dia(2025, 3, 14), dia(2025, 5, 5)}));
}

TEST(PainelParcelas, PointOfSalePayments) {
    AmbientePainel amb(dia(2025, 6, 2));
    Conjunto c;
    c.parcelas.SetOrigem("NFCe");
    EXPECT_TRUE(c.parcelas.SetarParcela("Dinheiro", m("30.00"), m("1.00"), m("2.00"), m("50.00"), m("5.00"), false));
    EXPECT_TRUE(c.parcelas.SetarParcela("Cartão", m("20.00"), Currency(), Currency(), m("50.00"), Currency(), false));
    c.parcelas.SetarDadosTEF("123456", "REDE", "01425787000104", "PAYGO");
    ASSERT_EQ(c.parcelas.Linhas().size(), 2u);
    const LinhaParcela& d = c.parcelas.Linhas()[0];
    EXPECT_EQ(d.v.Valor, m("32.00"));
    EXPECT_EQ(d.v.ValorTotal, m("30.00"));
    EXPECT_EQ(d.v.ValorOriginal, m("50.00"));
    EXPECT_EQ(d.Troco, m("5.00"));
    EXPECT_EQ(d.v.NumeroParcela, 1);
    EXPECT_EQ(c.parcelas.Linhas()[1].v.NumeroParcela, 2);
    EXPECT_EQ(c.parcelas.Linhas()[1].TEF_NSU, "123456");
    // An imported payment overwrites the last row.
    EXPECT_TRUE(c.parcelas.SetarParcela("Dinheiro", m("20.00"), Currency(), Currency(), m("50.00"), Currency(), true));
    ASSERT_EQ(c.parcelas.Linhas().size(), 2u);
    EXPECT_EQ(c.parcelas.Linhas()[1].TipoDocumento_Desc, "Dinheiro");
    // A type the list lacks is refused: never filed under another one.
    EXPECT_FALSE(c.parcelas.SetarParcela("Pix", m("1.00"), Currency(), Currency(), m("50.00"), Currency(), false));
    EXPECT_EQ(amb.textos(), (std::vector<std::string>{"Forma de pagamento não encontrada: Pix."}));
    EXPECT_EQ(c.parcelas.Linhas().size(), 2u);
    EXPECT_TRUE(c.host.pedidos.empty());
}

TEST(PainelParcelas, SavingSendsValuesWithoutFreightAndLoadingAddsThemBack) {
    AmbientePainel amb(dia(2025, 6, 2));
    Conjunto c;
    c.complemento.SetDescricao("Venda balcão");
    c.host.total = m("110.00");
    c.host.frete = m("10.00");
    c.host.despesa = m("4.00");
    c.parcelas.SetNumeroParcelas("2");
    c.parcelas.btnIncluirClick();
    EXPECT_EQ(c.totais(), (std::vector<std::string>{"55.00", "55.00"}));
    TClassRegistroCompleto r;
    c.parcelas.PreencherRegistroParcela(r, 77);
    ASSERT_EQ(r.ListaRegistro.count(), 2u);
    EXPECT_EQ(r.ListaRegistro[0].Valor, m("48.00"));
    EXPECT_EQ(r.ListaRegistro[0].Frete, m("5.00"));
    EXPECT_EQ(r.ListaRegistro[0].TipoRegistro, "C");
    EXPECT_EQ(r.ListaRegistro[0].ModeloRegistro, "IT");
    EXPECT_EQ(r.ListaRegistro[0].Empresa_Ref, 77);
    EXPECT_EQ(r.ListaRegistro[0].Descricao, "Venda balcão");
    // Filling again gives the same rows.
    TClassRegistroCompleto r2;
    c.parcelas.PreencherRegistroParcela(r2, 77);
    EXPECT_EQ(r2.ListaRegistro[1].Valor, r.ListaRegistro[1].Valor);

    EXPECT_TRUE(c.parcelas.Gravar(r));
    EXPECT_EQ(c.parcelas.RetornoReferencia(), 500);
    TClassRegistroCompleto r3;
    c.parcelas.PreencherRegistroParcela(r3, 77);
    EXPECT_TRUE(c.parcelas.Gravar(r3));
    EXPECT_EQ(c.fonte->gravacoes, (std::vector<std::string>{"incluir", "alterar"}));

    Conjunto outro;
    EXPECT_EQ(outro.parcelas.Carregar(999), -1);
    outro.fonte->grupos = c.fonte->grupos;
    EXPECT_EQ(outro.parcelas.Carregar(500), 77);
    EXPECT_EQ(outro.parcelas.Linhas()[0].v.Valor, m("55.00"));
    EXPECT_EQ(outro.complemento.RetornoFrete(), m("10.00"));
    EXPECT_EQ(outro.complemento.RetornoDespesas(), m("4.00"));
    EXPECT_EQ(outro.complemento.RetornoValor(), m("96.00"));
    EXPECT_EQ(outro.complemento.RetornoDescricao(), "Venda balcão");
    EXPECT_EQ(outro.parcelas.Resumo(), "2xDinheiro");
    TClassRegistroCompleto r4;
    outro.parcelas.PreencherRegistroParcela(r4, 77);
    EXPECT_EQ(r4.ListaRegistro[0].Valor, m("48.00"));
    EXPECT_EQ(r4.ListaRegistro[1].ValorTotal, m("55.00"));

    // A refused insert keeps the record new.
    Conjunto recusa;
    recusa.fonte->proxima.reset();
    recusa.host.total = m("10.00");
    recusa.parcelas.btnIncluirClick();
    TClassRegistroCompleto r5;
    recusa.parcelas.PreencherRegistroParcela(r5, 1);
    EXPECT_FALSE(recusa.parcelas.Gravar(r5));
    EXPECT_EQ(recusa.parcelas.RetornoReferencia(), 0);
}

TEST(PainelParcelas, TaxDifferenceSpreadOnceUntilItChanges) {
    AmbientePainel amb(dia(2025, 6, 2));
    Conjunto c;
    c.host.total = m("100.00");
    c.parcelas.SetNumeroParcelas("3");
    c.parcelas.btnIncluirClick();
    c.parcelas.ReorganizarParcelasImpostosNF(m("10.00"));
    EXPECT_EQ(c.totais(), (std::vector<std::string>{"36.68", "36.66", "36.66"}));
    c.parcelas.ReorganizarParcelasImpostosNF(m("10.00"));
    EXPECT_EQ(c.totais(), (std::vector<std::string>{"36.68", "36.66", "36.66"}));
    // The NF page changed the difference: the shares follow it.
    c.parcelas.ReorganizarParcelasImpostosNF(m("4.00"));
    Currency shares;
    for (const LinhaParcela& l : c.parcelas.Linhas())
        shares += l.v.RateamentoImpostos;
    EXPECT_EQ(shares, m("4.00"));
    EXPECT_EQ(c.parcelas.SomaValorTotal(), m("104.00"));
}

TEST(PainelParcelas, BudgetDifferences) {
    AmbientePainel amb(dia(2025, 6, 2));
    Conjunto r(PoliticaParcelas::Registro);
    Conjunto o(PoliticaParcelas::Orcamento);
    // Only active types in the budget.
    EXPECT_EQ(r.parcelas.TiposDocumento().size(), 3u);
    EXPECT_EQ(o.parcelas.TiposDocumento().size(), 2u);
    r.host.total = o.host.total = m("60.00");
    r.parcelas.btnIncluirClick();
    o.parcelas.btnIncluirClick();
    // The due date cannot be typed on a budget row; the term still moves it.
    o.parcelas.edtVencimentoExit(dia(2025, 9, 1));
    EXPECT_EQ(o.parcelas.Linhas()[0].v.Vencimento, dia(2025, 6, 2));
    EXPECT_TRUE(o.parcelas.edtPrazoExit("10"));
    EXPECT_EQ(o.parcelas.Linhas()[0].v.Vencimento, dia(2025, 6, 12));
    // A value edit asks the host with (false, false, true) on a budget.
    o.host.pedidos.clear();
    r.host.pedidos.clear();
    o.parcelas.edtValorExit("60,00");
    r.parcelas.edtValorExit("60,00");
    EXPECT_EQ(o.host.pedidos.back(), std::make_tuple(false, false, true));
    EXPECT_EQ(r.host.pedidos.back(), std::make_tuple(false, false, false));
    // Spreading a tax difference sets ValorOriginal on the budget rows.
    o.parcelas.ReorganizarParcelasImpostosNF(m("6.00"));
    r.parcelas.ReorganizarParcelasImpostosNF(m("6.00"));
    EXPECT_EQ(o.parcelas.Linhas()[0].v.ValorOriginal, m("66.00"));
    EXPECT_EQ(r.parcelas.Linhas()[0].v.ValorOriginal, m("60.00"));
}

TEST(PainelComplemento, MoneyDatesFreightAndCarrier) {
    AmbientePainel amb(dia(2025, 6, 2));
    struct FonteFrete final : FonteComplemento {
        std::map<std::int32_t, std::vector<EnderecoEmpresa>> enderecos;
        std::optional<Currency> frete;
        std::vector<EnderecoEmpresa> EnderecosEmpresa(std::int32_t ref) override { return enderecos[ref]; }
        std::optional<Currency> ConsultaFrete(const std::string&, const std::string&, const std::string&) override {
            return frete;
        }
    };
    auto fonte = std::make_shared<FonteFrete>();
    teste::HostGravador host;
    PainelComplemento c(fonte);
    c.RepasseFrmPadrao(&host);
    c.RefUsuario = 8;
    c.FuncaoSucessoDmVendedor({{1, "Ana", 3}, {2, "Bruno", 8}, {3, "Carla", 0}});
    c.FuncaoSucessoDmFreteTipo({{5, "Entrega"}});
    c.FuncaoSucessoDmTransportadora({{9, "Transp A"}});
    c.Zerar();
    EXPECT_EQ(c.RetornoVendedorRef(), 2);
    EXPECT_EQ(c.Texto(PainelComplemento::Valor), "");
    EXPECT_EQ(c.RetornoValor(), Currency());

    EXPECT_TRUE(c.edtDinheiroExit(PainelComplemento::Valor, "100"));
    EXPECT_EQ(c.Texto(PainelComplemento::Valor), "100,00");
    EXPECT_TRUE(c.edtDinheiroExit(PainelComplemento::Desconto, "150,5"));
    EXPECT_EQ(c.Texto(PainelComplemento::Desconto), "100,00");
    EXPECT_EQ(host.pedidos.back(), std::make_tuple(true, false, true));
    EXPECT_FALSE(c.edtDinheiroExit(PainelComplemento::Juros, "abc"));
    EXPECT_FALSE(c.edtDinheiroExit(PainelComplemento::Juros, "-3"));
    EXPECT_EQ(c.Texto(PainelComplemento::Juros), "");
    EXPECT_EQ(amb.textos(), (std::vector<std::string>{
                                "Valor inválido. Digite somente números, com vírgula para as casas decimais.",
                                "O valor não pode ser negativo."}));
    amb.limpar();

    c.edtDataEmissaoExit(dia(2025, 6, 9));
    EXPECT_EQ(c.RetornoDataEmissao(), dia(2025, 6, 2));
    c.edtDataPrevisaoEntregaExit(dia(2025, 5, 1));
    EXPECT_EQ(c.RetornoDataPrevisaoEntrega(), dia(2025, 6, 2));
    EXPECT_EQ(amb.textos(), (std::vector<std::string>{
                                "Data de Emissão não pode ser maior que hoje. Ajustada para hoje.",
                                "Data de Previão de Entrega não pode ser menor que hoje. Ajustada para hoje."}));
    amb.limpar();

    c.SetObs("linha 1");
    c.SetObs("linha 2");
    EXPECT_EQ(c.RetornoObs(), "linha 1\r\nlinha 2\r\n");
    EXPECT_FALSE(c.SetTabelaProdutoRef(0));
    EXPECT_TRUE(c.SetTabelaProdutoRef(4));

    // Freight lookup: a party without address, a served region, one not served, the empty type.
    c.SetEmpresaRef(31);
    c.cbxFreteTipoChange(1);
    EXPECT_EQ(amb.textos(), (std::vector<std::string>{"Cliente sem endereço principal cadastrado.\rEdite o "
                                                      "cadastro do cliente e adicione o endereço principal."}));
    fonte->enderecos[31] = {{40, "Entrega", "Campinas", "Centro"}, {41, "Principal", "Jundiaí", "Anhangabaú"}};
    fonte->frete = m("12.50");
    c.cbxFreteTipoChange(1);
    EXPECT_EQ(c.RetornoFrete(), m("12.50"));
    EXPECT_FALSE(c.FreteHabilitado());
    fonte->frete.reset();
    c.cbxFreteTipoChange(1);
    EXPECT_TRUE(c.FreteHabilitado());
    EXPECT_EQ(c.RetornoFrete(), m("12.50"));
    c.cbxFreteTipoChange(0);
    EXPECT_TRUE(c.FreteHabilitado());

    // Freight without a carrier asks; no freight does not.
    amb.limpar();
    amb.mensagens().answerNext(DialogResult::No);
    EXPECT_FALSE(c.ValidarFreteTransp());
    c.SetTransportadoraRef(9);
    EXPECT_TRUE(c.ValidarFreteTransp());
    c.SetFrete(Currency());
    c.SetTransportadoraRef(0); // not in the list: the selection stays
    EXPECT_EQ(c.RetornoTransportadoraRef(), 9);
    EXPECT_EQ(amb.textos().size(), 1u);
}

} // namespace
} // namespace qv
