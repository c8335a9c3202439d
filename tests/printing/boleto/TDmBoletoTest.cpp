// The boleto module against the stand-in back end: issue and retry, second
// copy, the title built from the account, the record and its party,
// cancellation, settlement and the bank files the server does not build.
#include "printing/boleto/TDmBoleto.h"

#include <fstream>

#include "data/classes/entidades/TClassBanco.h"
#include "data/classes/entidades/TClassBoleto.h"
#include "data/modules/DmFinanceiros.h"
#include "records/data/TDmRegistroCompleto.h"
#include "records/model/TClassRegistroCompleto.h"
#include "platform/Base64.h"
#include "platform/UserFolder.h"
#include "tests/data/connection/ServidorTeste.h"

#include <nlohmann/json.hpp>

namespace qv::test {
namespace {

Currency reais(const char* t) {
    return *Currency::parsePoint(t);
}

class TDmBoletoTest : public ServidorTeste {
protected:
    int banco_ = 0, empresa_ = 0;
    std::size_t mensagens_ = 0;
    const DateTime vencimento_ = *DateTime::fromDate(2026, 12, 28);

    void SetUp() override {
        ServidorTeste::SetUp();
        TDmBanco b;
        ASSERT_TRUE(b.Buscar("id=0"));
        TClassBanco conta;
        conta.Numero = "033";
        conta.Descricao = "Santander Loja";
        conta.Agencia = "12";
        conta.Conta = "6789";
        conta.CodigoNoBanco = "345";
        conta.Carteira = "101";
        conta.JurosMes = reais("2");
        conta.DiasJuros = 0;
        conta.DiasDesconto = 0;
        conta.Multa = reais("2");
        conta.EspecieDocumento = "DM - Duplicata Mercantil";
        conta.NossoNumero = 100;
        conta.ModeloImpBoleto = "0";
        conta.Obs = "Não receber após 30 dias";
        conta.ClientSecret = "segredo-do-banco";
        ASSERT_TRUE(b.Incluir(conta));
        banco_ = conta.Referencia;

        // The party straight into the service, as the registration screen saves it.
        nlohmann::json cliente = {{"referencia", 0},
                                  {"baseDadosCliente", ana.refCliente},
                                  {"referenciaLogin", ana.referenciaLogin},
                                  {"razaoSocial", "Maria Cliente"},
                                  {"cnpj", "11444777000"}, // an 11-digit CNPJ text: the CPF counts
                                  {"cpf", "123.456.789-09"},
                                  {"status", "Ativo"}};
        const std::string auth = "Basic " + base64::encode(ana.login + ":" + ana.token);
        const auto r = service->handle({backend::ServiceKind::Adm, "PUT", service->settings().basePath + "Cliente",
                                        auth, cliente.dump()});
        ASSERT_EQ(r.status, 200) << r.body;
        empresa_ = nlohmann::json::parse(r.body).value("referencia", 0);
        ASSERT_GT(empresa_, 0);
        mensagens_ = ambiente->textos().size();
    }

    // One credit installment of 150,00 paid by boleto.
    int parcela(const char* documento) {
        TDmRegistroCompleto dm;
        EXPECT_TRUE(dm.Buscar("id=0"));
        TClassRegistroCompleto r;
        r.ReferenciaLocal = dm.RetornarReferenciaLocal();
        r.ListaRegistro.create();
        TClassRegistro& p = r.ListaRegistro.append();
        p.TipoRegistro = "C";
        p.ModeloRegistro = "CR";
        p.Executado = "Não";
        p.Descricao = "Mensalidade";
        p.Documento = documento;
        p.Empresa_Ref = empresa_;
        p.Banco_Ref = banco_;
        p.TipoDocumento_Desc = "Boleto";
        p.ValorOriginal = reais("150");
        p.Valor = reais("150");
        p.ValorTotal = reais("150");
        p.NumeroParcela = 1;
        p.Vencimento = vencimento_;
        p.DataCadastro = *DateTime::fromDate(2026, 12, 1);
        EXPECT_TRUE(dm.Incluir(r));
        EXPECT_TRUE(dm.Buscar("parcela_ref=" + std::to_string(r.Referencia)));
        return dm.memTable(1).fieldByName("referencia").asInteger();
    }
};

TEST_F(TDmBoletoTest, EmissaoRepetidaSegundaViaETitulo) {
    const int ref = parcela("NF-77");
    const std::string id = std::to_string(ref);
    TDmBoleto dm;
    EXPECT_FALSE(dm.isSegundaVia(id));
    ASSERT_TRUE(dm.GerarBoletoQV(id, false));
    ASSERT_TRUE(dm.GerarBoletoQV(id, false)); // a retry after a lost reply
    EXPECT_TRUE(dm.isSegundaVia(id));
    EXPECT_TRUE(dm.FSegundaVia);
    ASSERT_TRUE(dm.Buscar("registroref=" + id));
    Dataset& b = dm.memTable(1);
    ASSERT_EQ(b.recordCount(), 1) << "the retry gave no second boleto";
    EXPECT_EQ(b.fieldByName("NossoNumero").asString(), "101");
    EXPECT_EQ(b.fieldByName("Valor").asCurrency(), reais("150"));
    EXPECT_EQ(b.fieldByName("Banco_Desc").asString(), "Santander Loja");
    ASSERT_TRUE(dm.GerarBoletoQV(id, true));

    TQvBoleto* qv = dm.CarregarBoletoQV(ref);
    ASSERT_NE(qv, nullptr);
    ASSERT_EQ(qv->ListadeBoletos.size(), 1u);
    const TQvTitulo& t = qv->ListadeBoletos.back();
    EXPECT_EQ(qv->Cedente.CodigoTransmissao, "00120000034500006789");
    EXPECT_EQ(qv->Banco.Numero, "033");
    EXPECT_EQ(qv->Banco.TipoCobranca, TQvTipoCobranca::cobSantander);
    EXPECT_EQ(qv->Cedente.CedenteWS.ClientSecret, "") << "the bank's secret never reaches the program";
    EXPECT_EQ(t.NossoNumero, "101");
    EXPECT_EQ(t.NumeroDocumento, "NF-77");
    EXPECT_EQ(t.SeuNumero, id);
    EXPECT_EQ(t.EspecieDoc, "DM");
    EXPECT_EQ(t.ValorDocumento, reais("150"));
    EXPECT_EQ(t.ValorMoraJuros, reais("0.1"));
    EXPECT_EQ(t.DataMoraJuros, vencimento_.addDays(1));
    EXPECT_EQ(t.DataMulta, vencimento_.addDays(1));
    EXPECT_EQ(t.DataDesconto, vencimento_.addDays(-1));
    EXPECT_EQ(t.Sacado.NomeSacado, "Maria Cliente");
    EXPECT_EQ(t.Sacado.CNPJCPF, "12345678909");
    EXPECT_EQ(t.Sacado.Pessoa, TQvPessoa::pFisica);
    ASSERT_EQ(t.Mensagem.size(), 1u);
    EXPECT_EQ(t.Mensagem[0], "Não receber após 30 dias");

    // The slip of bank 033 is written under the user's folder, named by its
    // "nosso número" and the bank number without leading zeros.
    ASSERT_TRUE(dm.GerarPDFBoletoQVNovo(id, false)) << dm.UltimoErro();
    EXPECT_EQ(dm.UltimoErro(), "");
    EXPECT_EQ(dm.ArquivoPDF(), userFolder() / "Boleto" / "Boleto_101_33.pdf");
    EXPECT_TRUE(std::filesystem::exists(dm.ArquivoPDF()));

    EXPECT_EQ(ambiente->textos().size(), mensagens_);
}

TEST_F(TDmBoletoTest, CancelamentoLiberaNovaEmissao) {
    const std::string id = std::to_string(parcela("A1"));
    TDmBoleto dm;
    dm.CancelarBoleto(id); // nothing to cancel yet: no request with boleto 0
    ASSERT_TRUE(dm.GerarBoletoQV(id, false));
    dm.CancelarBoleto(id);
    EXPECT_FALSE(dm.isSegundaVia(id));
    ASSERT_TRUE(dm.Buscar("registroref=" + id + "&remessacancelamento=0"));
    EXPECT_EQ(dm.memTable(1).recordCount(), 0);
    ASSERT_TRUE(dm.GerarBoletoQV(id, false));
    ASSERT_TRUE(dm.Buscar("registroref=" + id + "&order=referencia"));
    Dataset& b = dm.memTable(1);
    ASSERT_EQ(b.recordCount(), 2);
    b.first();
    EXPECT_EQ(b.fieldByName("NumeroRemessa_Cancelamento").asInteger(), -1);
    b.last();
    EXPECT_EQ(b.fieldByName("NossoNumero").asString(), "102");
    EXPECT_EQ(b.fieldByName("NumeroRemessa_Cancelamento").asInteger(), 0);
}

TEST_F(TDmBoletoTest, BaixaPeloRetornoUmaVezSo) {
    const int ref = parcela("B2");
    const std::string id = std::to_string(ref);
    TDmBoleto dm;
    ASSERT_TRUE(dm.GerarBoletoQV(id, false));
    const DateTime pago = *DateTime::fromDate(2026, 12, 29);
    ASSERT_TRUE(dm.ExecutarRetornoBoletoQV(ref, reais("150"), reais("0.1"), pago));
    ASSERT_TRUE(dm.ExecutarRetornoBoletoQV(ref, reais("150"), reais("0.1"), pago)); // the same one again
    EXPECT_FALSE(dm.ExecutarRetornoBoletoQV(ref, reais("150"), reais("0.1"), pago.addDays(1)));
    TDmRegistroCompleto r;
    ASSERT_TRUE(r.Buscar("id=" + id));
    Dataset& p = r.memTable(1);
    EXPECT_EQ(p.fieldByName("executado").asString(), "Sim");
    EXPECT_EQ(p.fieldByName("pagamento").asDateTime(), pago);
    EXPECT_EQ(p.fieldByName("valorTotal").asCurrency(), reais("150.1"));
    // A settled installment issues no boleto.
    EXPECT_FALSE(dm.GerarBoletoQV(id, false));
    EXPECT_EQ(ambiente->textos().back(), "Parcela já executada não pode emitir boleto.");
}

TEST_F(TDmBoletoTest, ArquivosDoBancoRecusadosComMensagem) {
    TDmBoleto dm;
    int perguntas = 0;
    auto desiste = [&](const std::string&, const std::string&, const std::string&) {
        ++perguntas;
        return std::string();
    };
    transporte->limpar();
    EXPECT_FALSE(dm.GerarRemessaBoletoQV({"7", "", "9"}, desiste).has_value());
    EXPECT_EQ(perguntas, 1);
    EXPECT_TRUE(transporte->caminhos().empty());

    std::string titulo, sugestao;
    const auto destino = dir.path() / "remessa.rem";
    auto escolhe = [&](const std::string& t, const std::string& s, const std::string&) {
        titulo = t;
        sugestao = s;
        return destino.string();
    };
    auto r = dm.GerarRemessaBoletoQV({"7", "", "9"}, escolhe);
    ASSERT_TRUE(r.has_value());
    EXPECT_FALSE(*r);
    EXPECT_EQ(titulo, "Salvar Arquivo Remessa");
    EXPECT_EQ(sugestao.size(), 12u);
    EXPECT_NE(transporte->caminhos().back().find("GerarRemessaBoletoQV/7%3B9%3B/"), std::string::npos)
        << transporte->caminhos().back();
    EXPECT_EQ(ambiente->textos().back(), "Erro! Este servidor não gera arquivos remessa de boletos (CNAB 240/400).");
    EXPECT_FALSE(std::filesystem::exists(destino));

    const auto ret = dir.path() / "banco.ret";
    std::ofstream(ret) << "conteudo do retorno\n";
    EXPECT_FALSE(dm.CarregarRetornoBoletoQV(ret.string(), banco_));
    EXPECT_EQ(ambiente->textos().back(), "Este servidor não lê arquivos retorno de boletos (CNAB 240/400).");
}

} // namespace
} // namespace qv::test
