// The consumer e-mail of an issued NFC-e, delivered to the SMTP sink with
// the receipt PDF.

#include "nfce/EmailNFCe.h"
#include "nfce/ProcessamentoNFCe.h"
#include "nfce/RegistrosNFCe.h"
#include "nfce/RegistrosNFCeBackEnd.h"
#include "nfce/VendaNFCe.h"

#include "data/modules/DmDocumentosFiscais.h"
#include "nfe/transmission/component/NotaFiscal.h"
#include "nfe/transmission/component/NotasFiscais.h"
#include "nfe/transmission/component/QvNFe.h"
#include "nfe/transmission/mail/QvMailSmtp.h"
#include "nfe/transmission/transport/DFeHttpCurl.h"
#include "platform/Text.h"
#include "printing/danfe/TQvNFeDANFeFR.h"
#include "records/model/TClassRegistroCompleto.h"
#include "tests/data/connection/ServidorTeste.h"
#include "tests/nfce/CadastroTeste.h"
#include "tests/nfce/VendaTeste.h"
#include "tests/nfe/transmission/TestPki.h"
#include "tests/nfe/transmission/component/SmtpSink.h"
#include "tests/standins/sefaz/SefazStandIn.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include "QuorvelCaminhos.h"

namespace qv::nfce {
namespace {

using qv::test::anexo;
using qv::test::semQP;

using namespace teste;

// Answers the NF header of record 501 and keeps the log lines.
class RegistrosEmail : public TRegistrosNFCe {
public:
    void AtualizarChaveProtoc(const std::string&, const std::string&, DateTime, int) override {}
    void AtualizarChaveSubstituta(const std::string&, const std::string&, DateTime, int) override {}
    void AtualizarStatusNF(const std::string&, int) override {}
    void CancelarRegistroNF(int) override {}
    void LimparReferenciaNF(int) override {}
    int NovoNumeroNFCe(int, int) override { return 0; }
    void GravarRepositorio(int, const std::string&, const std::string&) override {}
    void GravarLog(int nf, const std::string& m) override { logs.push_back(std::to_string(nf) + "|" + m); }
    std::optional<TNotaFiscalRegistrada> BuscarNotaFiscal(const std::string& filtro) override {
        if (falhar)
            throw std::runtime_error("RegistroNotaFiscal: leitura recusada pelo servidor");
        if (filtro != "registroref=501")
            return std::nullopt;
        return TNotaFiscalRegistrada{900, 501, 123, {}, {}};
    }
    bool falhar = false;
    std::vector<std::string> logs;
};

class EmailNFCeTest : public ::testing::Test {
public:
    void SetUp() override {
        configurar(qv, dir.path());
        mail.Host = "127.0.0.1";
        mail.Port = sink.porta();
        mail.UsarSSL = true;
        mail.ArquivoCA = sink.caPem().string();
        mail.From = "loja@exemplo.com.br";
        qv.setMAIL(&mail);
        recibo.FastFile() = std::string(QUORVEL_FISCAL_TEMPLATES) + "/DANFeNFCe5_00.fr3";
        recibo.SetPathPDF((dir.path() / "pdf").string());
        qv.setDANFE(&recibo);
        qv.OnGerarLog = [this](const std::string& linha, bool&) { logComponente += linha + "\n"; };
    }
    void TearDown() override { qv.setDANFE(nullptr); }

    // Number 123 to a consumer with the given address, signed.
    NotaFiscal& documento(const std::string& email) {
        TClassRegistroCompleto r = venda();
        TClassRNotaFiscal& nf = r.ListaRNotaFiscal[0];
        nf.Numero = 123;
        nf.Cpf = "529.982.247-25";
        nf.Empresa_Desc = "MARIA DA CONCEIÇÃO";
        nf.Email = email;
        CarregarDadosQV(qv, r, empresa(), parametros());
        NotaFiscal& n = qv.NotasFiscais().Items(0);
        n.Assinar();
        return n;
    }

    test::TempDir dir;
    test::SmtpSink sink;
    TQvMailSmtp mail;
    TQvNFeDANFCEFR recibo;
    TQvNFe qv;
    RegistrosEmail registros;
    std::string logComponente;
};

TEST_F(EmailNFCeTest, ConsumerGetsTheNumberedMailWithTheReceiptPdf) {
    NotaFiscal& n = documento("maria@exemplo.com.br");
    const std::string chave = text::digitsOnly(n.NFe().infNFe.ID);
    ASSERT_TRUE(EnviarEmailNFeQV(registros, 501, qv));
    EXPECT_EQ(registros.logs, std::vector<std::string>{"900|E-mail enviado"});

    const auto msgs = sink.recebidas();
    ASSERT_EQ(msgs.size(), 1u);
    const auto& m = msgs[0];
    EXPECT_EQ(m.para, std::vector<std::string>{"RCPT TO:<maria@exemplo.com.br>"});
    EXPECT_NE(m.dados.find("Subject: NFCe : 000000123 de MERCADO BOA VIZINHANCA LTDA\r\n"), std::string::npos)
        << m.dados.substr(0, 600);
    EXPECT_EQ(m.dados.find("Cc:"), std::string::npos);
    EXPECT_EQ(m.dados.find("Reply-To:"), std::string::npos);
    const std::string corpo = "Comunicamos a emissão da NFCe : 000000123\r\n"
                              "Chave de Acesso : " +
                              chave +
                              "\r\n"
                              "CNPJ Emitente : 12.345.678/0001-95\r\n"
                              "Consulta de autenticidade no site da Sefaz Autorizadora.\r\n"
                              "Em anexo NFCe emitida em nome de MARIA DA CONCEIÇÃO\r\n";
    EXPECT_NE(semQP(m.dados).find(corpo), std::string::npos) << semQP(m.dados);

    EXPECT_EQ(anexo(m.dados, chave + "-nfe.xml"), n.XMLAssinado());
    const std::string pdf = anexo(m.dados, chave + "-nfe.pdf");
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");

    // The consumer code stays a secret: in no log line, in no mail.
    EXPECT_EQ(logComponente.find(CSC), std::string::npos);
    EXPECT_EQ(m.dados.find(CSC), std::string::npos);
    EXPECT_EQ(n.XMLAssinado().find(CSC), std::string::npos);
}

TEST_F(EmailNFCeTest, FailuresAreLoggedUnderTheNfAndAnswerFalse) {
    documento("");
    // Sent anyway to a consumer without e-mail: the mail service refuses it.
    EXPECT_FALSE(EnviarEmailNFeQV(registros, 501, qv));
    ASSERT_EQ(registros.logs.size(), 1u);
    EXPECT_EQ(registros.logs[0],
              "900|E-mail não enviado. Erro(1): Falha ao enviar o e-mail: nenhum destinatário informado");

    registros.logs.clear();
    registros.falhar = true;
    EXPECT_FALSE(EnviarEmailNFeQV(registros, 501, qv));
    EXPECT_EQ(registros.logs,
              std::vector<std::string>{
                  "0|Carregar NFe: 123. Erro(0): RegistroNotaFiscal: leitura recusada pelo servidor"});

    registros.logs.clear();
    registros.falhar = false;
    qv.setMAIL(nullptr);
    EXPECT_FALSE(EnviarEmailNFeQV(registros, 501, qv));
    EXPECT_EQ(registros.logs,
              std::vector<std::string>{"900|E-mail não enviado. Erro(1): Componente QvMail não associado"});
}

// The sale's online emission mails the authorised NFC-e when sending is on.
class VendaEmailTest : public test::ServidorTeste {
public:
    void SetUp() override {
        ServidorTeste::SetUp();
        // SEFAZ's clock: the sale's emission time.
        sefaz.comEstado([](test::EstadoSefaz& e) { e.relogio = parametros().Agora; });
        configurar(emissor, dir.path(), sefaz.textoServicos());
        instalarTransporteCurl(emissor.SSL(), sefaz.caServidorPem().string());
        configurar(checkout, dir.path() / "checkout");
        mail.Host = "127.0.0.1";
        mail.Port = sink.porta();
        mail.UsarSSL = true;
        mail.ArquivoCA = sink.caPem().string();
        mail.From = "loja@exemplo.com.br";
        checkout.setMAIL(&mail);
        recibo.FastFile() = std::string(QUORVEL_FISCAL_TEMPLATES) + "/DANFeNFCe5_00.fr3";
        recibo.SetPathPDF((dir.path() / "pdf").string());
        checkout.setDANFE(&recibo);
    }
    void TearDown() override {
        checkout.setDANFE(nullptr);
        ServidorTeste::TearDown();
    }

    TResultadoEmissao vender(const std::string& cpf, const std::string& email) {
        TClassRegistroCompleto r = venda();
        TClassRNotaFiscal& nf = r.ListaRNotaFiscal[0];
        nf.Numero = 0;
        nf.Cpf = cpf;
        nf.Empresa_Desc = "MARIA DA CONCEICAO";
        nf.Email = email;
        cadastrarProdutos(r);
        TRegistrosNFCeBackEnd registros;
        TProcessamentoNFCe engine(emissor, registros, empresa(), parametros());
        TVendaNFCe caixa(engine);
        caixa.setEmailNFCe(&checkout);
        TResultadoEmissao res = caixa.GravarVenda(r);
        nfRef = r.ListaRNotaFiscal[0].Referencia;
        return res;
    }

    // The NF-e log lines of an NF on the back end.
    std::vector<std::string> logNFe(int nf) {
        TDmLogNFe dm;
        EXPECT_TRUE(dm.Buscar("notafiscal_ref=" + std::to_string(nf)));
        std::vector<std::string> linhas;
        Dataset& t = dm.memTable(1);
        for (t.first(); !t.eof(); t.next())
            linhas.push_back(t.fieldByName("mensagem").asString());
        return linhas;
    }

    test::SefazStandIn sefaz{test::TestPki::get().caPem};
    test::SmtpSink sink;
    TQvMailSmtp mail;
    TQvNFeDANFCEFR recibo;
    TQvNFe emissor, checkout;
    int nfRef = 0;
};

TEST_F(VendaEmailTest, AuthorisedSaleIsMailedToAConsumerWithAnAddressOnly) {
    // No address: no mail and no tape line.
    TResultadoEmissao semEmail = vender("529.982.247-25", "");
    ASSERT_EQ(semEmail.Estado, TEstadoDocumentoVenda::Emitida) << semEmail.xMotivo;
    EXPECT_EQ(semEmail.Email, "");

    TResultadoEmissao res = vender("529.982.247-25", "maria@exemplo.com.br");
    ASSERT_EQ(res.Estado, TEstadoDocumentoVenda::Emitida) << res.xMotivo;
    EXPECT_EQ(res.Email, "Email enviado com sucesso");
    const auto msgs = sink.recebidas();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].para, std::vector<std::string>{"RCPT TO:<maria@exemplo.com.br>"});
    EXPECT_NE(msgs[0].dados.find("filename=\"" + res.Chave + "-nfe.pdf\""), std::string::npos);
    const auto linhas = logNFe(nfRef);
    EXPECT_EQ(std::count(linhas.begin(), linhas.end(), "E-mail enviado"), 1)
        << ::testing::PrintToString(linhas);

    // The mail server down: the sale stands, the tape says so.
    mail.Port = 1;
    res = vender("529.982.247-25", "maria@exemplo.com.br");
    ASSERT_EQ(res.Estado, TEstadoDocumentoVenda::Emitida) << res.xMotivo;
    EXPECT_EQ(res.Email, "Email não enviado, consulte o Log para mais detalhes");
    const auto depois = logNFe(nfRef);
    EXPECT_EQ(std::count_if(depois.begin(), depois.end(),
                            [](const std::string& l) {
                                return l.rfind("E-mail não enviado. Erro(1): Falha ao enviar o e-mail: ",
                                               0) == 0;
                            }),
              1)
        << ::testing::PrintToString(depois);
}

} // namespace
} // namespace qv::nfce
