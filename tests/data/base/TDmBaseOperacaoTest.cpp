#include "data/base/TDmBase.h"
#include "data/common/Config.h"
#include "tests/data/base/ProdutoTeste.h"
#include "tests/data/connection/AmbienteTeste.h"
#include "tests/data/connection/TransportesTeste.h"

#include <gtest/gtest.h>

namespace qv::test {
namespace {

enum class Op {
    Leitura,
    LeituraAsync,
    Servidor,
    Inclusao,
    InclusaoThread,
    Alteracao,
    AlteracaoThread,
    Exclusao,
    ExclusaoThread,
    Liberacao,
};
enum class Retorno { Nenhum, Sucesso, Falha };

HttpReply R(int status, const char* body) { return TransporteRoteiro::resposta(status, body); }
HttpReply T() { return TransporteRoteiro::falhaTransporte(); }

const char* const kDados = R"([{"referencia":1,"descricao":"FERRO"}])";
const char* const kVazio = R"("Sem registros!")";
const char* const kOk = R"("OK")";
const char* const kErroObjeto = R"({"error":"x"})";
const char* const kMsg = R"("OK|Msg:Estoque negativo")";

std::string semInternet(const std::string& operacao) { return "Opa!! Não consigo acessar a internet. " + operacao + "."; }

struct CasoOperacao {
    const char* nome;
    Op op;
    std::vector<HttpReply> respostas;
    bool refazer; // reads, deletes, releases: the flag; inserts: a local number
    std::size_t enviadas;
    std::vector<std::string> mensagens;
    bool resultado;
    Retorno callback = Retorno::Nenhum;
};

const std::vector<CasoOperacao>& casos() {
    static const std::vector<CasoOperacao> c = {
        {"leitura_dados", Op::Leitura, {R(200, kDados)}, false, 1, {}, true},
        {"leitura_vazio", Op::Leitura, {R(200, kVazio)}, false, 1, {}, true},
        {"leitura_erro_refeita", Op::Leitura, {R(200, R"("Erro! x")"), R(200, R"("Erro! x")")}, true, 2,
         {semInternet("Consulta : Retorno Erro!")}, false},
        {"leitura_erro", Op::Leitura, {R(200, R"("Erro! x")")}, false, 1, {semInternet("Consulta : Retorno Erro!")},
         false},
        // The same texts as plain text, not wrapped in a JSON string.
        {"leitura_vazio_texto_puro", Op::Leitura, {R(200, "Sem registros!")}, true, 1, {}, true},
        {"leitura_vazio_texto_puro_plural", Op::Leitura, {R(200, "Sem registro(s)!")}, true, 1, {}, true},
        {"leitura_erro_texto_puro", Op::Leitura, {R(200, "Erro! x")}, false, 1,
         {semInternet("Consulta : Retorno Erro!")}, false},
        {"async_vazio_texto_puro", Op::LeituraAsync, {R(200, "Sem registros!")}, true, 1, {}, false,
         Retorno::Sucesso},
        {"async_erro_texto_puro", Op::LeituraAsync, {R(200, "Erro! x")}, true, 1,
         {semInternet("Consulta : Retorno Erro!")}, false, Retorno::Falha},
        {"leitura_transporte_refeita", Op::Leitura, {T(), R(200, kDados)}, true, 2, {}, true},
        {"leitura_transporte_duas", Op::Leitura, {T(), T()}, true, 2,
         {semInternet("Consulta (SemLinkDireto) 02 : Connection reset by peer")}, false},
        {"leitura_500", Op::Leitura, {R(500, R"("Erro! Falha")")}, false, 1,
         {semInternet("Consulta : Retorno Erro!")}, false},
        {"leitura_objeto_erro", Op::Leitura, {R(200, kErroObjeto)}, false, 1,
         {semInternet("Consulta : Retorno Erro!")}, false},
        {"leitura_dado_com_erro", Op::Leitura, {R(200, R"([{"descricao":"Erro de cálculo"}])")}, false, 1, {}, true},
        {"async_dados", Op::LeituraAsync, {R(200, kDados)}, true, 1, {}, false, Retorno::Sucesso},
        {"async_erro_sem_refazer", Op::LeituraAsync, {R(200, R"("Erro! x")")}, true, 1,
         {semInternet("Consulta : Retorno Erro!")}, false, Retorno::Falha},
        {"async_transporte_duas", Op::LeituraAsync, {T(), T()}, true, 2, {semInternet("Consulta (LinkDireto)")},
         false, Retorno::Falha},
        {"async_404", Op::LeituraAsync, {R(404, kErroObjeto)}, false, 1, {semInternet("Consulta : Retorno Erro!")},
         false, Retorno::Falha},
        {"servidor", Op::Servidor, {R(200, R"([{"referencia":4,"percentual":0}])")}, false, 1, {}, true},
        {"servidor_500", Op::Servidor, {R(500, kErroObjeto)}, true, 1,
         {"Msg Interna (uDMBase) : Erro ao iniciar. Buscar"}, false},
        {"servidor_erro_texto", Op::Servidor, {R(200, R"("ERRO ao iniciar")")}, false, 1, {"ERRO ao iniciar"},
         false},
        {"servidor_transporte_duas", Op::Servidor, {T(), T()}, true, 2, {semInternet("Buscar")}, false},
        {"servidor_nao_json_refeito", Op::Servidor, {R(200, "<html>"), R(200, kOk)}, true, 2, {}, true},
        {"servidor_erro_texto_puro", Op::Servidor, {R(200, "ERRO ao iniciar")}, true, 1, {"ERRO ao iniciar"},
         false},
        {"inclusao_erro_texto_puro", Op::Inclusao, {R(200, "erro ao gravar")}, false, 1,
         {"Msg Interna (uDMBase) : Erro ao Incluir Registro. "}, false},
        {"exclusao_erro_texto_puro", Op::Exclusao, {R(200, "ERRO: em uso")}, false, 1, {"ERRO: em uso"}, false},
        {"inclusao", Op::Inclusao, {R(200, R"({"referencia":57})")}, false, 1, {}, true},
        {"inclusao_erro", Op::Inclusao, {R(200, kErroObjeto)}, false, 1,
         {"Msg Interna (uDMBase) : Erro ao Incluir Registro. "}, false},
        {"inclusao_local_refeita", Op::Inclusao, {R(200, kErroObjeto), R(200, R"({"referencia":57})")}, true, 2, {},
         true},
        {"inclusao_local_transporte", Op::Inclusao, {T(), T()}, true, 2, {semInternet("Inclusão")}, false},
        {"inclusao_ferro", Op::Inclusao, {R(200, R"({"referencia":57,"descricao":"FERRO"})")}, false, 1, {}, true},
        {"inclusao_nao_json", Op::Inclusao, {R(200, "<html>")}, false, 1, {semInternet("Inclusão")}, false},
        {"inclusao_erro_minusculo", Op::Inclusao, {R(200, R"("erro ao gravar")")}, false, 1,
         {"Msg Interna (uDMBase) : Erro ao Incluir Registro. "}, false},
        {"inclusao_thread", Op::InclusaoThread, {R(200, R"({"referencia":57})")}, false, 1, {}, true,
         Retorno::Sucesso},
        {"inclusao_thread_erro", Op::InclusaoThread, {R(200, R"("ERRO")")}, false, 1,
         {"Msg Interna (uDMBase) : Erro ao Incluir Registro. "}, true, Retorno::Falha},
        {"alteracao", Op::Alteracao, {R(200, kOk)}, false, 1, {}, true},
        {"alteracao_msg", Op::Alteracao, {R(200, kMsg)}, false, 1, {"Estoque negativo"}, true},
        {"alteracao_erro_duas", Op::Alteracao, {R(200, kErroObjeto), R(200, kErroObjeto)}, false, 2,
         {"Msg Interna (uDMBase) : Erro ao Alterar Registro. "}, false},
        {"alteracao_transporte_refeita", Op::Alteracao, {T(), R(200, kOk)}, false, 2, {}, true},
        {"alteracao_409", Op::Alteracao, {R(409, kOk), R(409, kOk)}, false, 2,
         {"Msg Interna (uDMBase) : Erro ao Alterar Registro. "}, false},
        {"alteracao_thread_msg", Op::AlteracaoThread, {R(200, kMsg)}, false, 1, {"Estoque negativo"}, true,
         Retorno::Sucesso},
        {"alteracao_thread_erro", Op::AlteracaoThread, {R(200, kErroObjeto), R(200, kErroObjeto)}, false, 2,
         {"Msg Interna (uDMBase) : Erro ao Alterar Registro. error:x"}, true, Retorno::Falha},
        {"alteracao_thread_transporte", Op::AlteracaoThread, {T(), T()}, false, 2, {semInternet("Alteração")}, true,
         Retorno::Falha},
        {"exclusao", Op::Exclusao, {R(200, kOk)}, false, 1, {}, true},
        {"exclusao_500", Op::Exclusao, {R(500, kErroObjeto)}, true, 1,
         {"Msg Interna (uDMBase) : Erro ao Excluir Registro. "}, false},
        {"exclusao_erro_texto", Op::Exclusao, {R(200, R"("ERRO: em uso")")}, false, 1, {"ERRO: em uso"}, false},
        {"exclusao_409", Op::Exclusao, {R(409, R"({"error":"Registro em edição"})")}, false, 1,
         {"Registro em edição"}, false},
        {"exclusao_transporte_refeita", Op::Exclusao, {T(), R(200, kOk)}, true, 2, {}, true},
        {"exclusao_transporte", Op::Exclusao, {T()}, false, 1, {semInternet("Exclusão")}, false},
        {"exclusao_thread", Op::ExclusaoThread, {R(200, kOk)}, false, 1, {}, true, Retorno::Sucesso},
        {"exclusao_thread_500", Op::ExclusaoThread, {R(500, kErroObjeto)}, false, 1, {}, true, Retorno::Falha},
        {"exclusao_thread_transporte", Op::ExclusaoThread, {T()}, false, 1, {}, true, Retorno::Falha},
        {"liberacao", Op::Liberacao, {R(200, kOk)}, false, 1, {}, true},
        {"liberacao_erro", Op::Liberacao, {R(200, kErroObjeto)}, false, 1,
         {"Msg Interna (uDMBase) : Erro ao Liberar Registro. "}, false},
        {"liberacao_transporte_refeita", Op::Liberacao, {T(), R(200, kOk)}, true, 2, {}, true},
        {"liberacao_transporte_duas", Op::Liberacao, {T(), T()}, true, 2, {semInternet("Liberação Registro")}, false},
    };
    return c;
}

void PrintTo(const CasoOperacao& caso, std::ostream* os) { *os << caso.nome; }

class TDmBaseOperacaoTest : public ::testing::TestWithParam<CasoOperacao> {};

TEST_P(TDmBaseOperacaoTest, RequestsMessagesCallbacksAndResult) {
    const CasoOperacao& caso = GetParam();
    auto roteiro = std::make_shared<TransporteRoteiro>();
    for (const auto& r : caso.respostas)
        roteiro->responder(r);
    ConexaoSettings conexao;
    conexao.hostPrincipal = conexao.hostConfiguracao = "servidor.teste";
    AmbienteDados ambiente(std::make_shared<TDmPrincipal>(conexao, roteiro));
    updateConfig([](TConfig& c) {
        c.DataBase = "ana@loja.com.br";
        c.Token = "t";
        c.RefCliente = 7;
        c.ReferenciaLogin = 3;
        c.RefUsuario = "5";
    });

    TDmBase dm;
    Retorno visto = Retorno::Nenhum;
    int chamadas = 0;
    Callback falha = [&] {
        visto = Retorno::Falha;
        ++chamadas;
    };
    Callback sucesso = [&] {
        visto = Retorno::Sucesso;
        ++chamadas;
    };
    TClassProdutoTeste produto;
    produto.Descricao = "FERRO";
    produto.ReferenciaLocal = caso.refazer ? 3 : 0;
    bool resultado = false;
    switch (caso.op) {
    case Op::Leitura:
        resultado = dm.Buscar01(1, 17, true, caso.refazer, nullptr, nullptr, "Produto/");
        break;
    case Op::LeituraAsync:
        resultado = dm.Buscar01(1, 17, true, caso.refazer, falha, sucesso, "Produto/");
        break;
    case Op::Servidor:
        resultado = dm.Buscar02("AtualizaTabelas/&databasecliente=7&", "Erro ao iniciar. <S1>", caso.refazer);
        break;
    case Op::Inclusao:
        resultado = dm.Incluir01(1, nullptr, nullptr, produto, "Produto");
        break;
    case Op::InclusaoThread:
        resultado = dm.Incluir01(1, falha, sucesso, produto, "Produto");
        break;
    case Op::Alteracao:
        resultado = dm.Alterar01(1, nullptr, nullptr, produto, "Produto");
        break;
    case Op::AlteracaoThread:
        resultado = dm.Alterar01(1, falha, sucesso, produto, "Produto");
        break;
    case Op::Exclusao:
        resultado = dm.Excluir01(caso.refazer, "15", "Departamento/15");
        break;
    case Op::ExclusaoThread:
        resultado = dm.ExcluirSemDeletar("Agenda/15", falha, sucesso);
        break;
    case Op::Liberacao:
        resultado = dm.LiberarRegistro("produto", "15", caso.refazer);
        break;
    }
    if (caso.callback != Retorno::Nenhum) {
        ASSERT_TRUE(ambiente.esperar([&] { return chamadas > 0; }));
    }
    ambiente.concluirTudo();

    EXPECT_EQ(resultado, caso.resultado);
    EXPECT_EQ(roteiro->enviadas().size(), caso.enviadas);
    EXPECT_EQ(ambiente.textos(), caso.mensagens);
    EXPECT_EQ(visto, caso.callback);
    EXPECT_EQ(chamadas, caso.callback == Retorno::Nenhum ? 0 : 1);
    if (caso.op == Op::Exclusao) {
        EXPECT_EQ(roteiro->caminhos().front(), "DELETE Departamento/15/7");
    }
    if ((caso.op == Op::Inclusao || caso.op == Op::InclusaoThread) && visto != Retorno::Falha && resultado) {
        EXPECT_EQ(produto.Referencia, 57);
    }
}

INSTANTIATE_TEST_SUITE_P(Tabela, TDmBaseOperacaoTest, ::testing::ValuesIn(casos()),
                         [](const auto& caso) { return std::string(caso.param.nome); });

} // namespace
} // namespace qv::test
