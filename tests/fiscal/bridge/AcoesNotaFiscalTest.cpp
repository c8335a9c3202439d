// The NF-e list's rules: per status and action, the message shown or the
// request made; the cancellation deadlines and the reasons.

#include "fiscal/bridge/AcoesNotaFiscal.h"
#include "fiscal/bridge/ExportacaoXml.h"
#include "fiscal/bridge/TributacaoRegistro.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using T = DecisaoAcao::Tipo;

struct Caso {
    const char* status;
    DecisaoAcao (*acao)(const std::string&);
    T tipo;
    const char* mensagem;
};

DecisaoAcao cancelar(const std::string& s) { return DecidirCancelamento(s, true); }
DecisaoAcao inutilizar(const std::string& s) { return DecidirInutilizacao(s, true); }

TEST(AcoesNotaFiscal, EachStatusAndActionGivesItsMessageOrItsRequest) {
    const Caso casos[] = {
        {"Emitida", DecidirImpressaoDanfe, T::Pedir, ""},
        {"Cancelada", DecidirImpressaoDanfe, T::Pedir, ""},
        {"Inutilizada", DecidirImpressaoDanfe, T::Mensagem, "Alerta#Nota Fiscal não pode ser impressa pois está Inutilizada"},
        {"", DecidirImpressaoDanfe, T::Mensagem, "Alerta#Nota Fiscal não pode ser impressa pois não foi emitida"},
        {"Rejeitada", DecidirImpressaoDanfe, T::Mensagem, "Alerta#Nota Fiscal não pode ser impressa pois não foi emitida"},
        {"Importada", DecidirImpressaoDanfe, T::Mensagem,
         "Alerta#Nota Fiscal não pode ser impressa pois foi emitida por outra empresa"},
        {"Rejeitada", DecidirReenvio, T::Pedir, ""},
        {"", DecidirReenvio, T::Pedir, ""},
        {"Emitida", DecidirReenvio, T::Mensagem, "Alerta#Só é possível reenviar Nota Fiscal Pendente"},
        {"Emitida", DecidirReenvioEmail, T::Pedir, ""},
        {"Cancelada", DecidirReenvioEmail, T::Mensagem, "Alerta#Nota Fiscal não pode enviar E-mail pois já está Cancelada"},
        {"Pendente", DecidirReenvioEmail, T::Mensagem, "Alerta#Nota Fiscal não pode enviar E-mail pois não foi emitida"},
        {"Emitida", cancelar, T::Pedir, ""},
        {"Cancelada", cancelar, T::Mensagem, "Alerta#Nota Fiscal já está Cancelada"},
        {"Inutilizada", cancelar, T::Mensagem, "Alerta#Nota Fiscal já está Inutilizada"},
        {"Pendente", cancelar, T::Mensagem, "Alerta#Nota Fiscal não pode ser cancelada pois não foi emitida."},
        {"Importada", cancelar, T::Confirmar, "Confirma#Deseja realmente excluir este registro ?"},
        {"Rejeitada", inutilizar, T::Pedir, ""},
        {"", inutilizar, T::Pedir, ""},
        {"Emitida", inutilizar, T::Mensagem, "Alerta#Nota Fiscal não pode ser inutilizada pois já foi Emitida"},
        {"Cancelada", inutilizar, T::Mensagem, "Alerta#Nota Fiscal já está Cancelada"},
        {"Importada", inutilizar, T::Mensagem,
         "Alerta#Nota Fiscal não pode ser inutilizada pois foi emitida por outra empresa"},
        {"Outra", inutilizar, T::Nada, ""},
        {"Emitida", DecidirVisualizacao, T::Pedir, ""},
        {"Pendente", DecidirVisualizacao, T::Pedir, ""},
        {"Importada", DecidirVisualizacao, T::Pedir, ""},
        {"Cancelada", DecidirVisualizacao, T::Mensagem, "Não é possível visualizar NF Cancelada"},
        {" CANCELADA ", DecidirVisualizacao, T::Mensagem, "Não é possível visualizar NF Cancelada"},
        {"Inutilizada", DecidirVisualizacao, T::Mensagem, "Não é possível visualizar NF Inutilizada"},
    };
    for (const Caso& c : casos) {
        const DecisaoAcao d = c.acao(c.status);
        SCOPED_TRACE(std::string("status '") + c.status + "'");
        EXPECT_EQ(d.tipo, c.tipo);
        EXPECT_EQ(d.mensagem, c.mensagem);
    }
}

TEST(AcoesNotaFiscal, WithoutTheDeleteRightNothingIsCancelledOrVoided) {
    EXPECT_EQ(DecidirCancelamento("Emitida", false).mensagem,
              "Alerta#Cancelamento de NF não permitida para este usuário. Libere a exclusão de Nota Fiscal para "
              "permitir.");
    EXPECT_EQ(DecidirInutilizacao("Rejeitada", false).mensagem,
              "Alerta#Inutilização de NF não permitida para este usuário. Libere a exclusão de Nota Fiscal para "
              "permitir.");
}

TEST(AcoesNotaFiscal, TheDeadlineQuestionDependsOnTheModelAndWholeUnits) {
    const DateTime r = *DateTime::fromDate(2026, 12, 1);
    const auto h = [&](int horas, int minutos) { return r.addMilliseconds((horas * 60LL + minutos) * 60'000); };
    EXPECT_NE(PerguntaPrazoCancelamento("55", r, h(25, 0)).find("até 24 horas"), std::string::npos);
    EXPECT_EQ(PerguntaPrazoCancelamento("55", r, h(24, 59)), ""); // 24 whole hours: not past
    EXPECT_EQ(PerguntaPrazoCancelamento("55", r, h(2, 0)), "");
    EXPECT_NE(PerguntaPrazoCancelamento("65", r, h(0, 31)).find("até 30 minutos"), std::string::npos);
    EXPECT_EQ(PerguntaPrazoCancelamento("65", r, h(0, 30)), "");
    // A model-65 note a day old asks only the 30-minute question.
    EXPECT_NE(PerguntaPrazoCancelamento("65", r, h(26, 0)).find("30 minutos"), std::string::npos);
}

TEST(AcoesNotaFiscal, ShortReasonsBlockACancellationAndBecomeTheFixedVoidingReason) {
    EXPECT_EQ(RecusaMotivoCancelamento("teste"), "Alerta#O motivo do cancelamento deve ter no mínimo 15 caracteres.");
    EXPECT_EQ(RecusaMotivoCancelamento(""), "");
    EXPECT_EQ(RecusaMotivoCancelamento("Devolução total do cliente"), "");
    EXPECT_EQ(MotivoInutilizacao("teste"), "Inutilização por motivo de erro ou falha no sistema emissor.");
    EXPECT_EQ(MotivoInutilizacao("  Numeração pulada na série  "), "Numeração pulada na série");
}

TEST(AcoesNotaFiscal, EachStatusHasItsPictureInTheList) {
    struct Imagem {
        const char* status;
        bool referencia;
        int indice;
        const char* legenda;
    };
    const Imagem casos[] = {
        {"Emitida", true, 5, "Emitida"},     {"Pendente", true, 6, "Pendente"},
        {"Rejeitada", true, 7, "Rejeitada"}, {"Cancelada", true, 8, "Cancelada"},
        {"Inutilizada", true, 9, "Inutilizada"}, {"Importada", true, -1, ""},
        {"Outra", false, -1, ""},            {"", true, 0, ""}, // an empty status keeps its picture
        {"Outra", true, 6, "Pendente"},
    };
    for (const Imagem& c : casos) {
        SCOPED_TRACE(std::string("status '") + c.status + "'");
        const ImagemStatusNF i = ImagemStatus(c.status, c.referencia);
        EXPECT_EQ(i.indice, c.indice);
        EXPECT_STREQ(i.legenda, c.legenda);
    }
}

TEST(AcoesNotaFiscal, OnlyAnIssuedModel55NoteGetsACorrectionLetter) {
    const char* recusa = "Alerta#Só é possível fazer carta de correção para Nota Fiscal emitida pela própria empresa "
                         "modelo 55 e Autorizada";
    EXPECT_EQ(DecidirCartaCorrecao("Emitida", "55").tipo, T::Pedir);
    for (auto [status, modelo] : {std::pair{"Emitida", "65"}, std::pair{"Cancelada", "55"},
                                  std::pair{"Pendente", "55"}, std::pair{"Importada", "55"}}) {
        SCOPED_TRACE(std::string(status) + " " + modelo);
        EXPECT_EQ(DecidirCartaCorrecao(status, modelo).mensagem, recusa);
    }
}

TEST(AcoesNotaFiscal, TheLetterJoinsItsCheckedCorrectionsWithinAThousandCharacters) {
    std::vector<CorrecaoMarcada> itens{{true, "Via de Transporte", "Rodoviário"},
                                       {false, "Unidade (Produto)", "CX"}, // unchecked: left out, text kept
                                       {true, "Descrição dos Produtos", "Arroz tipo 1 & feijão"}};
    EXPECT_EQ(TextoCorrecao(itens), "Via de Transporte : Rodoviario| Descricao dos Produtos : Arroz tipo 1 e feijao");
    EXPECT_EQ(RecusaCorrecao(itens), "");

    // Checked boxes without text and text in unchecked boxes: nothing to correct.
    const std::vector<CorrecaoMarcada> vazia{{true, "Outros", "  "}, {false, "Placa do Veículo", "ABC1D23"}};
    EXPECT_EQ(RecusaCorrecao(vazia), "Alerta#Não existe nenhuma correção preenchida.\rFavor preencher os campos");

    // "Outros : " is 9 characters: 991 more make 1000, one more 1001.
    std::vector<CorrecaoMarcada> longa{{true, "Outros", std::string(991, 'a')}};
    EXPECT_EQ(RecusaCorrecao(longa), "");
    longa[0].correcao += "a";
    EXPECT_EQ(RecusaCorrecao(longa), "Alerta#O texto digitado excede o limite de 1000 caracteres.\rOperacao abortada");

    EXPECT_EQ(ProximaSequenciaEvento({}), 1);
    EXPECT_EQ(ProximaSequenciaEvento({1, 2}), 3);
    EXPECT_EQ(ProximaSequenciaEvento({2, 1}), 3);
}

TEST(AcoesNotaFiscal, TheManifestationJustificationIsCheckedAndCut) {
    EXPECT_TRUE(JustificativaCurta("mercadoria x"));
    EXPECT_FALSE(JustificativaCurta("Mercadoria não recebida"));
    const std::string longa(300, 'j');
    EXPECT_EQ(JustificativaManifestacao(longa), std::string(255, 'j'));
    // Cut by characters, not bytes.
    EXPECT_EQ(JustificativaManifestacao(std::string(300, 'j') + "ção").size(), 255u);
    EXPECT_EQ(JustificativaManifestacao(std::string(254, 'j') + "ção"), std::string(254, 'j') + "ç");
}

TEST(AcoesNotaFiscal, TheReadinessChecksJudgeTheTextsAndWrapTheirDetail) {
    EXPECT_TRUE(CertificadoVerificado("Certificado instalado corretamente. Validade: 01/01/2030"));
    EXPECT_FALSE(CertificadoVerificado("Certificado vencido em 01/01/2020"));
    EXPECT_TRUE(ConexaoSefazVerificada("107 - Serviço em Operação"));
    EXPECT_FALSE(ConexaoSefazVerificada("108 - Serviço Paralisado Momentaneamente"));
    EXPECT_FALSE(ConexaoSefazVerificada("Sem resposta da SEFAZ: 107"));
    EXPECT_TRUE(CadastroSefazVerificado("111 - Consulta cadastro com uma ocorrência"));
    EXPECT_TRUE(CadastroSefazVerificado("112 - Consulta cadastro com mais de uma ocorrência"));
    EXPECT_FALSE(CadastroSefazVerificado("259 - Rejeição: CNPJ da consulta não cadastrado"));

    const std::string detalhe = std::string(65, 'a') + std::string(10, 'b') + std::string(70, ' ') + "fim";
    const auto linhas = LinhasDetalhe(detalhe);
    ASSERT_EQ(linhas.size(), 3u);
    EXPECT_EQ(linhas[0], std::string(65, 'a'));
    EXPECT_EQ(linhas[1], std::string(10, 'b')); // cut after 65 characters, its spaces trimmed
    EXPECT_EQ(linhas[2], "fim");
    EXPECT_TRUE(LinhasDetalhe("   ").empty());
    EXPECT_EQ(LinhasDetalhe(std::string(64, 'x') + "çã").front(), std::string(64, 'x') + "ç");

    EXPECT_EQ(TempoDecorrido(2000), "00:00:02");
    EXPECT_EQ(TempoDecorrido(3'723'000), "01:02:03");
}

TEST(PaginaNotaFiscal, ASaleGetsItsPaymentLineInTheObservationOnce) {
    struct Caso {
        const char *obs, *tipo, *modelo, *modeloNF;
        bool naoPreencher;
        const char* linha;
    };
    const Caso casos[] = {
        {"", "C", "IT", "55", false, "Forma de Pagamento: DINHEIRO 47,80"},
        {"Entregar pela manhã\r\n", "C", "IT", "SS", false, "Forma de Pagamento: DINHEIRO 47,80"},
        {"Forma de Pagamento: BOLETO 10,00\r\n", "C", "IT", "55", false, ""}, // already named
        {"", "C", "IT", "65", false, ""},                                       // the receipt never
        {"", "C", "IT", "55", true, ""},                                        // turned off
        {"", "D", "IT", "55", false, ""},                                       // a purchase
        {"", "C", "DV", "55", false, ""},                                       // a return
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + "/" + c.modelo + " " + c.modeloNF + " '" + c.obs + "'");
        EXPECT_EQ(LinhaFormaPagamento(c.obs, c.tipo, c.modelo, c.modeloNF, c.naoPreencher, " DINHEIRO 47,80 "),
                  c.linha);
    }
}

TEST(PaginaNotaFiscal, AReturnRefersOnlyToAnExistingNoteWhoseRecordIsNotExecuted) {
    const std::string inexistente = "Alerta#NF vinculada não existe na base de dados ou não possui a mesma empresa.";
    const std::string executado = "Alerta#Registro da NF vinculada se encontra executado. Para emitir Nota Fiscal de "
                                  "Devolução ele não pode estar executado.";
    EXPECT_EQ(RecusaNFReferenciada(false, 0, ""), inexistente);
    EXPECT_EQ(RecusaNFReferenciada(true, 0, "Não"), inexistente);
    EXPECT_EQ(RecusaNFReferenciada(true, 12, "SIM"), executado);
    EXPECT_EQ(RecusaNFReferenciada(true, 12, " sim "), executado);
    EXPECT_EQ(RecusaNFReferenciada(true, 12, "Não"), "");
    EXPECT_EQ(RecusaNFReferenciada(true, 12, ""), "");
}

TEST(ExportacaoXml, FilesAreUtf8WithAByteOrderMarkAndCrLf) {
    EXPECT_EQ(TextoBomCrlf("<a>\n<b/>\r\n</a>\r"), "\xEF\xBB\xBF<a>\r\n<b/>\r\n</a>\r\n");
    EXPECT_EQ(TextoBomCrlf("\xEF\xBB\xBF<a/>"), "\xEF\xBB\xBF<a/>"); // never two marks
    EXPECT_EQ(ProtocoloInutilizacao("<retInutNFe><infInut><nProt>135260000012345</nProt></infInut>"),
              "135260000012345");
    EXPECT_EQ(ProtocoloInutilizacao("<retInutNFe><cStat>241</cStat>"), "");
    EXPECT_EQ(NomeArquivoCCe("/tmp/x/3526.xml"), "/tmp/x/3526_110110-procEventoNFe.xml");
}

} // namespace
} // namespace qv
