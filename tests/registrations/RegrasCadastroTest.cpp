#include "registrations/RegrasCadastro.h"

#include <gtest/gtest.h>

namespace qv::cadastro {
namespace {

TEST(RegrasCadastro, NumeracaoNuncaDesce) {
    const std::string recusa =
        "Não é possível alterar a numeração da Nota para um número menor que o anterior. Número anterior: 120";
    struct Caso {
        std::int64_t anterior, nova;
        std::string mensagem;
    } casos[] = {{120, 119, recusa}, {120, 120, ""}, {120, 121, ""}, {0, 0, ""}, {0, 57, ""}};
    for (const Caso& c : casos)
        EXPECT_EQ(ValidarNumeracao(c.anterior, c.nova), c.mensagem) << c.anterior << " -> " << c.nova;
}

TEST(RegrasCadastro, SoCartaoPedeDadosDeCartao) {
    struct Caso {
        const char* forma;
        bool cartao;
    } casos[] = {{"03 - Cartão de Crédito ", true}, {"04 - Cartão de Débito ", true}, {"01 - Dinheiro ", false},
                 {"  Sem Integração NFe/NFCe", false}, {"17 - Pagamento Instantâneo (PIX)", false}, {"0", false},
                 {"", false}, {"30", false}};
    for (const Caso& c : casos)
        EXPECT_EQ(FormaExigeCartao(c.forma), c.cartao) << c.forma;
    EXPECT_TRUE(IntegracaoExigeCnpj("1 - Pagamento integrado com o sistema (Ex.: equipamento TEF, Comércio Eletrônico)"));
    EXPECT_FALSE(IntegracaoExigeCnpj("2 - Pagamento não integrado com o sistema (Ex.: equipamento POS)"));
    EXPECT_FALSE(IntegracaoExigeCnpj(""));
}

TEST(RegrasCadastro, BairroSemDescricaoLevaCidadeEBairro) {
    EXPECT_EQ(DescricaoBairro("Lages", "Centro", ""), "Lages : Centro");
    EXPECT_EQ(DescricaoBairro("Lages", "Centro", "   "), "Lages : Centro");
    EXPECT_EQ(DescricaoBairro("Lages", "Centro", "Entrega rápida"), "Entrega rápida");
}

TEST(RegrasCadastro, CheckListDeBairros) {
    const VerificacaoBairros ok = VerificarBairros(true, {}, "Bairros do Cadastro", "10:15:00");
    EXPECT_TRUE(ok.aprovado);
    ASSERT_EQ(ok.linhas.size(), 1u);
    EXPECT_FALSE(ok.linhas[0].problema);
    EXPECT_EQ(ok.linhas[0].procedimento, "Bairros do Cadastro");
    EXPECT_EQ(ok.linhas[0].resultado, "10:15:00 - Todos os bairros cadastrados estão com frete ok");

    // Rows without a description report nothing.
    EXPECT_TRUE(VerificarBairros(true, {"", "  "}, "Bairros do Cadastro", "10:15:00").aprovado);

    const VerificacaoBairros falhas =
        VerificarBairros(true, {"Lages - Coral", "", "Lages - Centro"}, "Bairros do Cadastro", "10:15:00");
    EXPECT_FALSE(falhas.aprovado);
    ASSERT_EQ(falhas.linhas.size(), 2u);
    for (const LinhaCheckList& l : falhas.linhas) {
        EXPECT_TRUE(l.problema);
        EXPECT_EQ(l.procedimento, "*Bairros do Cadastro");
    }
    EXPECT_EQ(falhas.linhas[0].resultado, "Lages - Coral");
    EXPECT_EQ(falhas.linhas[1].resultado, "Lages - Centro");

    const VerificacaoBairros erro = VerificarBairros(false, {"Lages - Coral"}, "Bairros do Cadastro", "10:15:00");
    EXPECT_FALSE(erro.aprovado);
    ASSERT_EQ(erro.linhas.size(), 1u);
    EXPECT_TRUE(erro.linhas[0].problema);
    EXPECT_EQ(erro.linhas[0].resultado, "Erro ao consultar bairros cadastrados");
}

TEST(RegrasCadastro, UsuarioDeUmVendedorSo) {
    const std::vector<VinculoVendedor> vendedores = {{"1", "7"}, {"2", ""}, {"3", "0"}};
    EXPECT_TRUE(UsuarioEmOutroVendedor(vendedores, "7", "2"));
    EXPECT_TRUE(UsuarioEmOutroVendedor(vendedores, "7", "")) << "a new salesperson";
    EXPECT_FALSE(UsuarioEmOutroVendedor(vendedores, "7", "1")) << "its own user";
    EXPECT_FALSE(UsuarioEmOutroVendedor(vendedores, "8", "2"));
    EXPECT_FALSE(UsuarioEmOutroVendedor(vendedores, "", "1")) << "no user is shared by nobody";
    EXPECT_FALSE(UsuarioEmOutroVendedor(vendedores, "0", "1"));
}

} // namespace
} // namespace qv::cadastro
