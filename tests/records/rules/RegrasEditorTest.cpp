#include <gtest/gtest.h>

#include "records/rules/RegrasOrcamento.h"
#include "records/rules/RegrasRegistroCompleto.h"
#include "tests/support/ValoresTeste.h"

namespace qv {
namespace {

using qv::teste::m;
using P = PaginaRegistro;

TEST(RegrasRegistroCompleto, OrdemDasPaginasPorPaginasVisiveis) {
    EXPECT_EQ(OrdemPaginas(true, true), (std::vector<P>{P::Empresa, P::Produto, P::Parcela, P::Complemento,
                                                        P::NotaFiscal, P::Empresa}));
    EXPECT_EQ(OrdemPaginas(true, false),
              (std::vector<P>{P::Empresa, P::Produto, P::Parcela, P::Complemento, P::Empresa}));
    EXPECT_EQ(OrdemPaginas(false, true), (std::vector<P>{P::Empresa, P::Parcela, P::NotaFiscal, P::Empresa}));
    EXPECT_EQ(OrdemPaginas(false, false), (std::vector<P>{P::Empresa, P::Complemento, P::Parcela, P::Empresa}));
    EXPECT_EQ(ProximaPagina(P::NotaFiscal, false, true), P::Empresa);
    EXPECT_EQ(ModeloNotaFiscalWizard(true), "55");
    EXPECT_EQ(ModeloNotaFiscalWizard(false), "SS");
    // A page the walk does not hold leads back to the company page.
    EXPECT_EQ(ProximaPagina(P::Produto, false, false), P::Empresa);
}

TEST(RegrasRegistroCompleto, EspeciesPorChaveEPorLinha) {
    ASSERT_EQ(EspeciesEditor().size(), 9u);
    EXPECT_EQ(EspeciePorChave("TransferênciaS")->titulo, "- Transferênca (Saida)");
    EXPECT_FALSE(EspeciePorChave("Receber")->paginaItens);
    EXPECT_EQ(EspeciePorLinha("D", "DV")->titulo, "- Devolução (Entrada)");
    EXPECT_EQ(EspeciePorLinha(" C ", "PD")->chave, "Perda");
    EXPECT_EQ(EspeciePorLinha("X", "IT"), nullptr);
    EXPECT_EQ(OpcoesMenuNovoRegistro().size(), 10u);
    EXPECT_EQ(OpcoesMenuNovoRegistro()[1], "Importar Orçamento");
}

LinhaRegistroRegras linha() {
    LinhaRegistroRegras l;
    l.Referencia = 10;
    l.Parcela_Ref = 10;
    l.Executado = "Não";
    l.Valor = m("100");
    l.TipoRegistro = "C";
    l.ModeloRegistro = "IT";
    l.NumeroParcela = 1;
    return l;
}

ExecutadosParcelas nenhuma() { return std::vector<std::string>{"Não", "Não"}; }

// Alter refusals, each from one seeded row; a later rule overwrites an earlier one.
TEST(RegrasRegistroCompleto, RecusasDeAlteracao) {
    struct Caso {
        const char* nome;
        std::function<void(LinhaRegistroRegras&)> muda;
        ExecutadosParcelas parcelas;
        bool nf;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"livre", [](auto&) {}, nenhuma(), false, ""},
        {"integrado", [](auto& l) { l.Integracao_Ref = 4; }, nenhuma(), false,
         "Registro Integrado a plataforma externa não pode ser alterado ou excluído."},
        {"boleto", [](auto& l) { l.BoletoGerado = "sim"; }, nenhuma(), false,
         "Registro com boleto gerado não pode ser alterado ou excluído."},
        {"integrado e transferencia", [](auto& l) { l.Integracao_Ref = 4; l.Origem = "Transferencia"; }, nenhuma(),
         false, "Registro de Transferencia não pode ser alterado ou excluído."},
        {"leitura falhou", [](auto&) {}, std::nullopt, false, "Verificação de parcelas executas com erro."},
        {"parcela executada", [](auto&) {}, std::vector<std::string>{"Não", "Sim"}, false,
         "Para alterar/visualizar registro não as podem haver parcelas executadas. Recupere todas as parcelas para "
         "alterar o registro."},
        {"executado", [](auto& l) { l.Executado = "Sim"; }, nenhuma(), false,
         "Registro Executado. Não pode ser alterado ou visualizado."},
        {"nf vinculada", [](auto& l) { l.NotaFiscal_Ref = 3; }, nenhuma(), false,
         "Registro com NF vinculada. Não pode ser alterado ou visualizado."},
        {"zerado", [](auto& l) { l.Valor = Currency(); }, nenhuma(), false,
         "Registro com Valor Zerado. Não pode ser alterado ou visualizado."},
        {"transferencia zerada", [](auto& l) { l.Valor = Currency(); l.ModeloRegistro = "TR"; }, nenhuma(), false,
         ""},
        {"nf sem produtos", [](auto& l) { l.ModeloRegistro = "PR"; }, nenhuma(), true,
         "Registro não possui produtos e não pode gerar NFe."},
        {"nf segunda parcela", [](auto& l) { l.NumeroParcela = 2; }, nenhuma(), true,
         "Para emitir Nota Fiscal deve selecionar a primeira parcela do registro."},
        {"nf frete sem transportadora", [](auto& l) { l.Frete = m("10"); }, nenhuma(), true,
         "Registro possui frete e não possui transportadora. Para emitir Nota Fiscal com frete precisa de "
         "transportadora."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        LinhaRegistroRegras l = linha();
        c.muda(l);
        const auto r = ValidarAlteracaoRegistro(l, true, false, c.nf, [&] { return c.parcelas; });
        EXPECT_EQ(r.mensagem, c.mensagem);
        EXPECT_EQ(r.esconderNotaFiscal, !std::string(c.mensagem).empty());
    }
    // A delete request meets only the first three rules; a view none.
    LinhaRegistroRegras l = linha();
    l.Executado = "Sim";
    EXPECT_EQ(ValidarAlteracaoRegistro(l, false, true, false, nullptr).mensagem, "");
    l.BoletoGerado = "SIM";
    EXPECT_EQ(ValidarAlteracaoRegistro(l, false, false, false, nullptr).mensagem, "");
}

TEST(RegrasRegistroCompleto, RecusasDeExclusao) {
    auto semBoleto = [] { return false; };
    LinhaRegistroRegras l = linha();
    EXPECT_EQ(ValidarExclusaoRegistro(l, nenhuma, semBoleto), "");
    l.NotaFiscal_Ref = 5;
    l.NotaFiscal_Status = "Emitida";
    EXPECT_EQ(ValidarExclusaoRegistro(l, nenhuma, semBoleto),
              "Alerta#Registro não pode ser excluído, pois existe uma NF emitida vinculada a ele.");
    // Any NF still alive keeps the record: sent and unanswered, in contingency, denied.
    for (const char* status : {"Importada", "Pendente", "Contingencia", "Denegada"}) {
        l.NotaFiscal_Status = status;
        EXPECT_EQ(ValidarExclusaoRegistro(l, nenhuma, semBoleto),
                  "Alerta#Registro não pode ser excluído, pois existe uma NF emitida vinculada a ele.")
            << status;
    }
    for (const char* status : {"Cancelada", "Inutilizada", "Rejeitada", ""}) {
        l.NotaFiscal_Status = status;
        EXPECT_EQ(ValidarExclusaoRegistro(l, nenhuma, semBoleto), "") << status;
    }
    l = linha();
    l.Executado = "Sim";
    EXPECT_EQ(ValidarExclusaoRegistro(l, nenhuma, semBoleto),
              "Alerta#Registro não pode ser excluído, pois o mesmo esta executado.");
    l = linha();
    l.Valor = Currency();
    EXPECT_EQ(ValidarExclusaoRegistro(l, nenhuma, semBoleto),
              "Alerta#Registro não pode ser excluído, pois o mesmo esta zerado.");
    l.ModeloRegistro = "PD";
    EXPECT_EQ(ValidarExclusaoRegistro(l, nenhuma, semBoleto), "");
    const std::string executados = "Alerta#Registro executados não podem ser excluídos! \rPara excluir, recupere o "
                                   "pagamento e em seguida efetue a exclusão.";
    l = linha();
    EXPECT_EQ(ValidarExclusaoRegistro(l, [] { return ExecutadosParcelas{{"Não", "Sim"}}; }, semBoleto), executados);
    EXPECT_EQ(ValidarExclusaoRegistro(l, [] { return ExecutadosParcelas{}; }, semBoleto), executados);
    EXPECT_EQ(ValidarExclusaoRegistro(l, nenhuma, [] { return true; }),
              "Alerta#Registro não pode ser excluído, pois o mesmo possui boleto vinculado.");
}

TEST(RegrasRegistroCompleto, ChecagensDeGravacaoEOLimiteDeCredito) {
    DadosGravacaoRegistro d;
    d.total = m("500");
    d.subTotal = m("500");
    d.TipoRegistro = "C";
    d.ModeloRegistro = "IT";
    EXPECT_EQ(ValidarGravacaoRegistro(d, nullptr), "");
    DadosGravacaoRegistro z = d;
    z.total = Currency();
    EXPECT_EQ(ValidarGravacaoRegistro(z, nullptr), "Valor Zerado. Registro não pode ser gravado");
    z.ModeloRegistro = "TR";
    EXPECT_EQ(ValidarGravacaoRegistro(z, nullptr), "");
    z = d;
    z.subTotal = m("-1");
    EXPECT_EQ(ValidarGravacaoRegistro(z, nullptr),
              "Sub Total com valor zerado ou negativo. Registro não pode ser gravado.");
    z = d;
    z.paginaNotaFiscal = true;
    z.devolucaoVisivel = true;
    EXPECT_EQ(ValidarGravacaoRegistro(z, nullptr),
              "Campo Nota Fiscal Referenciada não pode estar em branco para devoluções");

    // Altering a sale of 500.00 with limit 1,000.00 and 900.00 in use: 600.00 available.
    d.LimiteCredito = m("1000");
    d.ValorInicialRegistroAtual = m("500");
    int perguntas = 0;
    auto emUso = [&] { ++perguntas; return std::string("900,00"); };
    d.total = m("600");
    EXPECT_EQ(ValidarGravacaoRegistro(d, emUso), "");
    d.total = m("600.01");
    EXPECT_EQ(ValidarGravacaoRegistro(d, emUso),
              "Valor da venda maior que o crédito disponível do Cliente. Crédito disponível: 600,00");
    EXPECT_EQ(perguntas, 2);
    // A request that failed blocks the save instead of reading as nothing in use.
    EXPECT_EQ(ValidarGravacaoRegistro(d, [] { return std::string("Erro ao verificar o Crédito Utilizado"); }),
              MsgCreditoNaoVerificado);
    EXPECT_EQ(LerCreditoUtilizado("1500/25"), m("1500.25"));
    // Payables and transfers do not ask.
    d.TipoRegistro = "D";
    EXPECT_EQ(ValidarGravacaoRegistro(d, [&] { ADD_FAILURE(); return std::string(); }), "");
    d.TipoRegistro = "C";
    d.LimiteCredito = Currency();
    d.StatusEmpresa = "inativo";
    EXPECT_EQ(ValidarGravacaoRegistro(d, nullptr), "Empresa Inativa!\rSomente empresas ativas podem ser utilizadas.");
}

TEST(RegrasRegistroCompleto, CampoDeOrdemDaBusca) {
    const std::tuple<const char*, const char*, const char*> casos[] = {
        {"razaoempresa", "String", "empresa_Razao"}, {"codempresa", "Integer", "empresa_Ref"},
        {"tipo", "Combo", "tipoRegistro"},           {"tipodoc", "String", "tipoDocumento_Desc"},
        {"numdoc", "String", "documento"},           {"id", "Integer", "referencia"},
        {"descricao", "String", "descricao"},        {"datavenci;datavencf", "DateTime", "vencimento"},
        {"datai;dataf", "DateTime", "dataCadastro"},
    };
    for (const auto& [campo, tipo, ordem] : casos) {
        EXPECT_EQ(CampoConsultaServidorRegistro(campo, tipo), ordem) << campo;
        const std::string o = std::string(ordem) == "tipoRegistro" ? "tipoOrcamento" : ordem;
        EXPECT_EQ(CampoConsultaServidorOrcamento(campo, tipo), o) << campo;
    }
}

TEST(RegrasOrcamento, AlteracaoExclusaoGravacaoEImpressao) {
    LinhaOrcamentoRegras l;
    l.Executado = "Não";
    l.Valor = m("90");
    l.ModeloOrcamento = "IT";
    l.TipoOrcamento = "C";
    l.NumeroParcela = 1;
    EXPECT_EQ(ValidarAlteracaoOrcamento(l, true), "");
    EXPECT_EQ(ValidarExclusaoOrcamento(l), "");
    EXPECT_EQ(ValidarImpressaoOrcamento(l), "");
    l.Executado = "Sim";
    EXPECT_EQ(ValidarAlteracaoOrcamento(l, true), "Orçamento Executado. Não pode ser alterado ou visualizado.");
    EXPECT_EQ(ValidarAlteracaoOrcamento(l, false), ""); // still viewed
    EXPECT_EQ(ValidarExclusaoOrcamento(l), "Alerta#Orçamento não pode ser excluído, pois o mesmo esta executado.");
    l.Valor = Currency();
    EXPECT_EQ(ValidarAlteracaoOrcamento(l, true), "Orçamento com Valor Zerado. Não pode ser alterado ou visualizado.");
    l.Executado = "Não";
    EXPECT_EQ(ValidarExclusaoOrcamento(l), "Alerta#Orçamento não pode ser excluído, pois o mesmo esta zerado.");
    EXPECT_EQ(ValidarGravacaoOrcamento(Currency(), m("1")), "Valor Zerado. Orcamento não pode ser gravado");
    EXPECT_EQ(ValidarGravacaoOrcamento(m("1"), Currency()),
              "Sub Total com valor zerado ou negativo. Orcamento não pode ser gravado.");
    l.NumeroParcela = 2;
    EXPECT_EQ(ValidarImpressaoOrcamento(l), "Alerta#Para imprimir deve selecionar a primeira parcela do Orçamento.");
    l.NumeroParcela = 1;
    l.ModeloOrcamento = "DV";
    EXPECT_EQ(ValidarImpressaoOrcamento(l),
              "Alerta#Impressão está disponível somente para pedidos ou compras de mercadorias");
    EXPECT_EQ(RelatorioOrcamento("t").referencia, 54);
    EXPECT_EQ(RelatorioOrcamento("t").nome, "Orcamento_Termico");
    EXPECT_EQ(RelatorioOrcamento("A4").referencia, 53);
    EXPECT_EQ(RelatorioOrcamento("").nome, "Orcamento");
}

} // namespace
} // namespace qv
