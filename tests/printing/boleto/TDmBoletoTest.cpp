// The boleto module against the stand-in back end: issue and retry, second
// copy, the title built from the account, the record and its party,
// cancellation, settlement, and the bank's remittance and return files.
#include "printing/boleto/TDmBoleto.h"

#include <fstream>
#include <sstream>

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

// A Bradesco (237, CNAB 400) account with everything its files need.
class TDmBoletoArquivosTest : public TDmBoletoTest {
protected:
    int bradesco_ = 0;

    void SetUp() override {
        TDmBoletoTest::SetUp();
        TDmBanco b;
        ASSERT_TRUE(b.Buscar("id=0"));
        TClassBanco conta;
        conta.Numero = "237";
        conta.Descricao = "Bradesco Loja";
        conta.Agencia = "1234";
        conta.DigitoAG = "5";
        conta.Conta = "12345";
        conta.DigitoConta = "6";
        conta.Carteira = "09";
        conta.CodigoNoBanco = "4567890";
        conta.LayoutBoleto = "0";
        conta.JurosMes = reais("2");
        conta.Multa = reais("2");
        conta.EspecieDocumento = "DM - Duplicata Mercantil";
        conta.NossoNumero = 100;
        conta.ModeloImpBoleto = "0";
        conta.ClientSecret = "segredo-do-banco";
        ASSERT_TRUE(b.Incluir(conta));
        bradesco_ = conta.Referencia;
        incluir("MinhaEmpresa", {{"cnpjCpf", "11.222.333/0001-81"}, {"razaoSocial", "Loja Ção Ltda"}});
        incluir("Endereco", {{"empresa_Ref", empresa_},
                             {"logradouro", "Rua das Flores"},
                             {"numero", "10"},
                             {"bairro", "Centro"},
                             {"cidade", "Lages"},
                             {"estado", "SC"},
                             {"cep", "88501-000"}});
        mensagens_ = ambiente->textos().size();
    }

    void incluir(const std::string& recurso, nlohmann::json campos) {
        campos["referencia"] = 0;
        campos["baseDadosCliente"] = ana.refCliente;
        campos["referenciaLogin"] = ana.referenciaLogin;
        const std::string auth = "Basic " + base64::encode(ana.login + ":" + ana.token);
        const auto r = service->handle(
            {backend::ServiceKind::Adm, "PUT", service->settings().basePath + recurso, auth, campos.dump(), {}});
        ASSERT_EQ(r.status, 200) << recurso << ": " << r.body;
    }

    // The installment's boleto; its "nosso número" digit follows the bank's rule.
    int boletoEmitido(int registro) {
        TDmBoleto dm;
        EXPECT_TRUE(dm.GerarBoletoQV(std::to_string(registro), false));
        EXPECT_TRUE(dm.Buscar("registroref=" + std::to_string(registro)));
        return dm.memTable(1).fieldByName("Referencia").asInteger();
    }

    std::vector<std::string> mensagens() const {
        const auto& t = ambiente->textos();
        return {t.begin() + static_cast<std::ptrdiff_t>(mensagens_), t.end()};
    }
};

std::string lerArquivo(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A return record of 400 positions, as Bradesco writes one.
std::string registro400(std::initializer_list<std::pair<int, std::string>> campos) {
    std::string s(400, ' ');
    for (const auto& [de, v] : campos)
        s.replace(static_cast<std::size_t>(de - 1), v.size(), v);
    return s;
}

std::string retorno237(const std::string& nossoPago, const std::string& nossoDesconhecido) {
    const std::string linhas[] = {
        registro400({{1, "02RETORNO01COBRANCA"}, {77, "237BRADESCO"}, {395, "000001"}}),
        registro400({{1, "1"}, {25, "0123400123456"}, {71, nossoPago}, {109, "06291226"},
                     {153, "0000000015000"}, {254, "00000000150100000000000010"}, {296, "301226"}, {395, "000002"}}),
        registro400({{1, "1"}, {25, "0123400123456"}, {71, nossoDesconhecido}, {109, "06291226"},
                     {153, "0000000004000"}, {254, "00000000040000000000000000"}, {296, "301226"}, {395, "000003"}}),
        registro400({{1, "9201237"}, {395, "000004"}}),
    };
    std::string s;
    for (const auto& l : linhas)
        s += l + "\r\n";
    return s;
}

TEST_F(TDmBoletoArquivosTest, ContaSemLayoutRecusaARemessa) {
    // The Santander account has CNAB 400 chosen, which it has not here.
    const int boleto = boletoEmitido(parcela("NF-77"));
    const auto destino = dir.path() / "20261217.rem";
    auto escolhe = [&](const std::string&, const std::string&, const std::string&) { return destino.string(); };
    TDmBoleto dm;
    auto recusada = dm.GerarRemessaBoletoQV({std::to_string(boleto)}, escolhe);
    ASSERT_TRUE(recusada.has_value());
    EXPECT_FALSE(*recusada);
    EXPECT_EQ(mensagens(), std::vector<std::string>{"Erro! O banco 033 não tem arquivo remessa CNAB 400 neste "
                                                    "sistema; há para: 237 (CNAB 400), 033 (CNAB 240)."});
    EXPECT_FALSE(std::filesystem::exists(destino));
    ASSERT_TRUE(dm.Buscar("id=" + std::to_string(boleto)));
    EXPECT_EQ(dm.memTable(1).fieldByName("NumeroRemessa_Cobranca").asInteger(), 0) << "nothing marked";
}

TEST_F(TDmBoletoArquivosTest, RemessaRetornoEExecucaoUmaVezSo) {
    // An installment on the Bradesco account.
    TDmRegistroCompleto dmr;
    ASSERT_TRUE(dmr.Buscar("id=0"));
    TClassRegistroCompleto rc;
    rc.ReferenciaLocal = dmr.RetornarReferenciaLocal();
    rc.ListaRegistro.create();
    TClassRegistro& p = rc.ListaRegistro.append();
    p.TipoRegistro = "C";
    p.ModeloRegistro = "CR";
    p.Executado = "Não";
    p.Documento = "NF-77";
    p.Empresa_Ref = empresa_;
    p.Banco_Ref = bradesco_;
    p.TipoDocumento_Desc = "Boleto";
    p.Valor = reais("150");
    p.ValorTotal = reais("150");
    p.NumeroParcela = 1;
    p.Vencimento = vencimento_;
    ASSERT_TRUE(dmr.Incluir(rc));
    ASSERT_TRUE(dmr.Buscar("parcela_ref=" + std::to_string(rc.Referencia)));
    const int registro = dmr.memTable(1).fieldByName("referencia").asInteger();
    const int boleto = boletoEmitido(registro);

    const auto destino = dir.path() / "20261217.rem";
    auto escolhe = [&](const std::string&, const std::string&, const std::string&) { return destino.string(); };
    TDmBoleto dm;
    auto gerado = dm.GerarRemessaBoletoQV({std::to_string(boleto)}, escolhe);
    ASSERT_TRUE(gerado.has_value());
    ASSERT_TRUE(*gerado) << (mensagens().empty() ? std::string() : mensagens().back());
    const std::string arquivo = lerArquivo(destino);
    ASSERT_EQ(arquivo.size(), 3u * 402) << "header, the title and the trailer, 400 positions and CR LF each";
    const std::string titulo = arquivo.substr(402, 400);
    EXPECT_EQ(titulo.substr(70, 12), "000000001018") << "wallet 09, sequence 101: check digit 8";
    EXPECT_EQ(titulo.substr(108, 12), "01NF-77     ");
    EXPECT_EQ(titulo.substr(160, 13), "0000000000010") << "2 % a month on 150,00 is 0,10 a day";
    EXPECT_EQ(titulo.substr(234, 21), "MARIA CLIENTE        ");
    EXPECT_EQ(arquivo.substr(110, 7), "0000001") << "the account's first remittance";
    EXPECT_EQ(arquivo.find("segredo-do-banco"), std::string::npos);
    ASSERT_TRUE(dm.Buscar("registroref=" + std::to_string(registro)));
    EXPECT_EQ(dm.memTable(1).fieldByName("NumeroRemessa_Cobranca").asInteger(), 1);

    // The same list again (a retry after a lost reply): the same file, no new number.
    std::filesystem::remove(destino);
    ASSERT_TRUE(dm.GerarRemessaBoletoQV({std::to_string(boleto)}, escolhe).value_or(false));
    EXPECT_EQ(lerArquivo(destino), arquivo);

    // The bank's return: the boleto paid with interest, and one it does not know.
    const auto ret = dir.path() / "CB291201.RET";
    std::ofstream(ret, std::ios::binary) << retorno237("000000001018", "000000099994");
    ASSERT_TRUE(dm.CarregarRetornoBoletoQV(ret.string(), bradesco_));
    Dataset& linhas = dm.memTable(TDmBoleto::SlotRetorno);
    ASSERT_EQ(linhas.recordCount(), 2);
    linhas.first();
    EXPECT_EQ(linhas.fieldByName("Status").asString(), "Boleto a executar");
    EXPECT_EQ(linhas.fieldByName("NossoNumero").asString(), "101");
    EXPECT_EQ(linhas.fieldByName("Registro_Ref").asInteger(), registro);
    EXPECT_EQ(linhas.fieldByName("Valor").asCurrency(), reais("150"));
    EXPECT_EQ(linhas.fieldByName("Juros").asCurrency(), reais("0.1"));
    EXPECT_EQ(linhas.fieldByName("DataPagamento").asDateTime(), *DateTime::fromDate(2026, 12, 29));
    EXPECT_EQ(linhas.fieldByName("Empresa").asString(), std::to_string(empresa_) + " - Maria Cliente");
    linhas.next();
    EXPECT_EQ(linhas.fieldByName("Status").asString(), "Boleto não existe no sistema");
    EXPECT_EQ(linhas.fieldByName("Registro_Ref").asInteger(), 0);

    // Executing the return twice pays once.
    linhas.first();
    const Currency valor = linhas.fieldByName("Valor").asCurrency(), juros = linhas.fieldByName("Juros").asCurrency();
    const DateTime pago = linhas.fieldByName("DataPagamento").asDateTime();
    ASSERT_TRUE(dm.ExecutarRetornoBoletoQV(registro, valor, juros, pago));
    ASSERT_TRUE(dm.ExecutarRetornoBoletoQV(registro, valor, juros, pago));
    ASSERT_TRUE(dmr.Buscar("id=" + std::to_string(registro)));
    EXPECT_EQ(dmr.memTable(1).fieldByName("executado").asString(), "Sim");
    EXPECT_EQ(dmr.memTable(1).fieldByName("valorTotal").asCurrency(), reais("150.1"));
    ASSERT_TRUE(dm.CarregarRetornoBoletoQV(ret.string(), bradesco_));
    linhas.first();
    EXPECT_EQ(linhas.fieldByName("Status").asString(), "Boleto já executado");

    // A truncated file: the reason, no rows.
    std::string cortado = retorno237("000000001018", "000000099994");
    cortado.resize(3 * 402 + 100);
    std::ofstream(ret, std::ios::binary | std::ios::trunc) << cortado;
    EXPECT_FALSE(dm.CarregarRetornoBoletoQV(ret.string(), bradesco_));
    EXPECT_EQ(mensagens().back(),
              "O arquivo retorno está incompleto ou corrompido: a linha 4 tem 100 caracteres, e o layout pede 400.");
    // The file of another account's bank.
    std::ofstream(ret, std::ios::binary | std::ios::trunc) << retorno237("000000001018", "000000099994");
    EXPECT_FALSE(dm.CarregarRetornoBoletoQV(ret.string(), banco_));
    EXPECT_EQ(mensagens().back(), "O arquivo retorno é do banco 237, e a conta escolhida é do banco 033.");
    for (const auto& m : mensagens())
        EXPECT_EQ(m.find("segredo-do-banco"), std::string::npos) << m;
}

} // namespace
} // namespace qv::test
