#include "app/Controles.h"
#include "app/TListView.h"
#include "backend/UserCredentials.h"
#include "data/common/Config.h"
#include "data/common/FuncoesApoio.h"
#include "data/modules/DmPessoas.h"
#include "platform/Base64.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "registrations/TfrmEmpresa.h"
#include "registrations/TfrmMovimentacaoEmpresa.h"
#include "registrations/TfrmMunicipio.h"
#include "registrations/TfrmTransportadora.h"
#include "tests/registrations/CadastrosTeste.h"
#include "tests/standins/consultas/ConsultasStandIn.h"
#include "ui_TfrmEmpresa.h"
#include "ui_TfrmTransportadora.h"

#include <QDir>
#include <QTabWidget>
#include <QTest>

#include <cstdlib>
#include <QVBoxLayout>

namespace qv::test {
namespace {

template <class T> std::unique_ptr<T> abrirEmpresa(ModoCriacao modo = ModoCriacao::CreateSemLinkDireto) {
    std::unique_ptr<T> f(CriarFormulario<T>(nullptr, modo));
    f->resize(1008, 674);
    f->btnBuscarNovoClick(nullptr);
    return f;
}

std::string valorCampo(TfrmGridPadrao& f, const char* campo) {
    return f.TabelaPrincipal()->fieldByName(campo).asString();
}

std::string endereco(TfrmEmpresa& f, const char* campo) {
    return f.ModuloEnderecos().memTable(1).fieldByName(campo).asString();
}

const char* const kSe = R"({"cep":"01001-000","logradouro":"Praça da Sé","complemento":"lado ímpar",
                            "bairro":"Sé","localidade":"São Paulo","uf":"SP"})";
const std::string kRegiao = "Esta região não é passível de entrega";
// A city-wide postal code: no street, no neighbourhood.
const char* const kLages = R"({"cep":"88500-000","logradouro":"","bairro":"","localidade":"Lages","uf":"SC"})";

class EmpresaTelaTest : public CadastrosTeste {
protected:
    void SetUp() override {
        CadastrosTeste::SetUp();
        consultas = std::make_unique<ConsultasStandIn>(pastaConsultas.path());
        consultas->cep("01001000", kSe);
        consultas->cep("88500000", kLages);
        TFuncoesApoio::GravarConfiguracao("CONSULTAS PUBLICAS", "HOST CEP", consultas->host());
        TFuncoesApoio::GravarConfiguracao("CONSULTAS PUBLICAS", "HOST CNPJ", consultas->host());
        TFuncoesApoio::GravarConfiguracao("CONSULTAS PUBLICAS", "CA CONSULTAS", consultas->caPem().string());
        inserir("TipoCliente", {{"descricao", "Cliente"}, {"status", "Ativo"}});
        inserir("TipoCliente", {{"descricao", "Fornecedor"}, {"status", "Ativo"}});
    }

    // A party stored straight in the service, as another station saved it.
    std::int64_t empresa(const std::string& razao, const std::string& tipo, const std::string& cnpj,
                         const std::string& cpf = {}) {
        return inserir("Cliente", {{"razaoSocial", razao}, {"tipo", tipo}, {"cnpj", cnpj}, {"cpf", cpf},
                                   {"status", "Ativo"}, {"inscEstadual", "Isento"},
                                   {"tipoConsumidor", "1 - Consumidor Final"},
                                   {"presencaConsumidor", "1 - Operação presencial"}});
    }

    std::unique_ptr<TfrmEmpresa> novaEmpresa(const char* razao, const char* cpf) {
        auto f = abrirEmpresa<TfrmEmpresa>();
        f->btnInserirClick(f->btnInserir);
        digitar(*f, "edtRazaoSocial", razao);
        digitar(*f, "edtCpf", cpf);
        return f;
    }

    TempDir pastaConsultas;
    std::unique_ptr<ConsultasStandIn> consultas;
};

TEST_F(EmpresaTelaTest, NovaEmpresaComecaComOsPadroes) {
    auto f = abrirEmpresa<TfrmEmpresa>();
    f->btnInserirClick(f->btnInserir);
    EXPECT_EQ(valorCampo(*f, "Status"), "Ativo");
    EXPECT_EQ(valorCampo(*f, "Tipo"), "Cliente");
    EXPECT_EQ(f->Controles().cbxTipo->currentText(), "Cliente");
    EXPECT_EQ(f->Controles().cbxTipo->count(), 2);
    EXPECT_EQ(valorCampo(*f, "InscEstadual"), "Isento");
    EXPECT_EQ(valorCampo(*f, "TipoConsumidor"), "1 - Consumidor Final");
    EXPECT_EQ(valorCampo(*f, "PresencaConsumidor"), QString::fromUtf8("1 - Operação presencial").toStdString());
    EXPECT_EQ(f->TabelaPrincipal()->fieldByName("DataNascimento").asDateTime(), currentClock().now().datePart());
    Dataset& e = f->ModuloEnderecos().memTable(1);
    EXPECT_EQ(e.recordCount(), 1);
    EXPECT_EQ(endereco(*f, "Tipo"), "Principal");
    EXPECT_EQ(endereco(*f, "Estado"), "AC");
    EXPECT_EQ(f->Controles().cbxEnderecoEstado->currentText(), "AC");
    f->btnCancelarClick(nullptr);
}

TEST_F(EmpresaTelaTest, ClienteComDoisEnderecosPeloCepEPelaListaDeCidades) {
    auto f = novaEmpresa("Maria da Silva", "111.444.777-35");
    auto& u = f->Controles();
    // The postal code fills the address and locks what it filled.
    digitar(*f, "edtEnderecoCep", "01001-000");
    EXPECT_EQ(endereco(*f, "Logradouro"), QString::fromUtf8("Praça da Sé").toStdString());
    EXPECT_EQ(endereco(*f, "Cidade"), QString::fromUtf8("São Paulo").toStdString());
    EXPECT_EQ(endereco(*f, "Estado"), "SP");
    EXPECT_EQ(u.cbxEnderecoEstado->currentText(), "SP");
    EXPECT_TRUE(u.edtEnderecoLogradouro->isReadOnly());
    EXPECT_FALSE(u.edtEnderecoCidade->isEnabled());
    EXPECT_FALSE(u.edtEnderecoBairro->isEnabled());
    EXPECT_FALSE(u.cbxEnderecoEstado->isEnabled());
    EXPECT_EQ(consultas->recebidas().back().caminho, "/ws/01001000/json");
    digitar(*f, "edtEnderecoNumero", "100");

    // A second address typed by hand, the city in other capitals.
    f->btnInserirEndClick();
    EXPECT_EQ(endereco(*f, "Tipo"), "Principal");
    EXPECT_TRUE(u.edtEnderecoCidade->isEnabled());
    EXPECT_FALSE(u.edtEnderecoLogradouro->isReadOnly());
    u.cbxEnderecoTipo->setCurrentText(QStringLiteral("Entrega"));
    f->ModuloEnderecos().memTable(1).fieldByName("Tipo").setString("Entrega");
    digitar(*f, "edtEnderecoLogradouro", "Rua Correia Pinto");
    digitar(*f, "edtEnderecoNumero", "45");
    digitar(*f, "edtEnderecoBairro", "Centro");
    digitar(*f, "edtEnderecoCidade", "LAGES");
    u.cbxEnderecoEstado->setCurrentText(QStringLiteral("SC"));
    f->ModuloEnderecos().memTable(1).fieldByName("Estado").setString("SC");
    responder(DialogResult::Yes);
    f->btnGravarClick(nullptr);
    // No freight type serves either address yet: said, not blocking.
    ASSERT_EQ(textos(), (std::vector<std::string>{kIncluir, kRegiao, kRegiao}));
    const std::int64_t ref = std::stoll(f->ReferenciaAtual());

    TDmEmpresaEndereco lidos;
    lidos.Buscar("codEmpresa=" + std::to_string(ref));
    Dataset& t = lidos.memTable(1);
    ASSERT_EQ(t.recordCount(), 2);
    std::vector<std::string> cidades;
    for (t.first(); !t.eof(); t.next())
        cidades.push_back(t.fieldByName("Tipo").asString() + ":" + t.fieldByName("Cidade").asString() + "/" +
                          t.fieldByName("Estado").asString());
    std::sort(cidades.begin(), cidades.end());
    EXPECT_EQ(cidades, (std::vector<std::string>{"Entrega:Lages/SC",
                                                 QString::fromUtf8("Principal:São Paulo/SP").toStdString()}))
        << "the list's spelling is stored";

    // Altered again: both addresses come back, the list shows both.
    ASSERT_TRUE(buscarPorId(*f, ref));
    f->btnAlterarClick(f->btnAlterar);
    EXPECT_EQ(f->ModuloEnderecos().memTable(1).recordCount(), 2);
    EXPECT_EQ(f->lvwEmpresaEndereco->model()->rowCount(), 2);
    f->btnCancelarClick(nullptr);
}

TEST_F(EmpresaTelaTest, CepDesconhecidoOuSemRespostaAvisaEGuardaODigitado) {
    auto f = novaEmpresa("Maria da Silva", "111.444.777-35");
    auto& u = f->Controles();
    digitar(*f, "edtEnderecoLogradouro", "Rua Sem CEP");
    digitar(*f, "edtEnderecoCep", "99999-999");
    EXPECT_EQ(textos(), std::vector<std::string>{QString::fromUtf8("CEP Inválido.").toStdString()});
    EXPECT_EQ(u.edtEnderecoCep->text(), "99999-999") << "the party screen keeps the typed code";
    EXPECT_EQ(endereco(*f, "Logradouro"), "Rua Sem CEP");
    EXPECT_TRUE(u.edtEnderecoCidade->isEnabled());
    EXPECT_FALSE(u.edtEnderecoLogradouro->isReadOnly());

    // A service that does not answer in time: the same, nothing lost.
    consultas->atraso(std::chrono::milliseconds(12000));
    consultas->status(503);
    digitar(*f, "edtEnderecoCep", "01001-000");
    EXPECT_EQ(textos(), std::vector<std::string>{QString::fromUtf8("CEP Inválido.").toStdString()});
    EXPECT_EQ(endereco(*f, "Logradouro"), "Rua Sem CEP");
    consultas->atraso(std::chrono::milliseconds(0));
    consultas->status(0);

    // A city-wide code locks city and state only.
    digitar(*f, "edtEnderecoLogradouro", "");
    digitar(*f, "edtEnderecoCep", "88500-000");
    EXPECT_TRUE(textos().empty());
    EXPECT_TRUE(u.edtEnderecoLogradouro->isEnabled());
    EXPECT_FALSE(u.edtEnderecoLogradouro->isReadOnly());
    EXPECT_TRUE(u.edtEnderecoBairro->isEnabled());
    EXPECT_FALSE(u.edtEnderecoCidade->isEnabled());
    // Clearing the code opens everything again.
    digitar(*f, "edtEnderecoCep", "");
    EXPECT_TRUE(u.edtEnderecoCidade->isEnabled() && u.cbxEnderecoEstado->isEnabled());
    f->btnCancelarClick(nullptr);
}

TEST_F(EmpresaTelaTest, CnpjPreencheNomeEEndereco) {
    consultas->cnpj("11444777000161", R"({"razao_social":"COMERCIO EXEMPLO LTDA","nome_fantasia":"EXEMPLO",
        "descricao_tipo_logradouro":"AVENIDA","logradouro":"PAULISTA","numero":"1000","complemento":"ANDAR 5",
        "bairro":"BELA VISTA","municipio":"SAO PAULO","uf":"SP","cep":1310100,"cnae_fiscal":4751201,
        "ddd_telefone_1":"1133334444"})");
    auto f = abrirEmpresa<TfrmEmpresa>();
    f->btnInserirClick(f->btnInserir);
    digitar(*f, "edtCnpj", "11.444.777/0001-61");
    responder(DialogResult::Yes);
    f->SearchEditButton3Click();
    EXPECT_EQ(textos(), (std::vector<std::string>{
                            "Confirma alteração de dados da empresa pelo CNPJ ?",
                            "A Consulta de CNPJ não preenhe a INSCRIÇÃO ESTADUAL. Verificar Conteúdo desta "
                            "Inscrição Estadual."}));
    EXPECT_EQ(valorCampo(*f, "RazaoSocial"), "COMERCIO EXEMPLO LTDA");
    EXPECT_EQ(valorCampo(*f, "NomeFantasia"), "EXEMPLO");
    EXPECT_EQ(valorCampo(*f, "Cnae"), "4751201");
    EXPECT_EQ(endereco(*f, "Logradouro"), "AVENIDA PAULISTA");
    EXPECT_EQ(endereco(*f, "Cep"), "01310-100");
    EXPECT_EQ(endereco(*f, "Estado"), "SP");
    EXPECT_EQ(endereco(*f, "Numero"), "1000");
    EXPECT_EQ(consultas->recebidas().back().caminho, "/api/cnpj/v1/11444777000161");

    // Unknown to the registry: said, the page as it was.
    digitar(*f, "edtCnpj", "11.222.333/0001-81");
    responder(DialogResult::Yes);
    f->SearchEditButton3Click();
    EXPECT_EQ(textos(), (std::vector<std::string>{"Confirma alteração de dados da empresa pelo CNPJ ?",
                                                  "Erro ao Consultar CNPJ."}));
    EXPECT_EQ(valorCampo(*f, "RazaoSocial"), "COMERCIO EXEMPLO LTDA");
    f->btnCancelarClick(nullptr);
}

TEST_F(EmpresaTelaTest, CnpjRepetidoSoComPermissao) {
    const std::int64_t outra = empresa("Primeira Ltda", "Cliente", "11.444.777/0001-61");
    auto f = abrirEmpresa<TfrmEmpresa>();
    f->btnInserirClick(f->btnInserir);
    digitar(*f, "edtRazaoSocial", "Segunda Ltda");
    digitar(*f, "edtCnpj", "11444777000161");
    digitar(*f, "edtEnderecoLogradouro", "Rua A");
    digitar(*f, "edtEnderecoNumero", "1");
    digitar(*f, "edtEnderecoBairro", "Centro");
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), (std::vector<std::string>{
                            "Cnpj está preenchido e a Inscrição Estadual não está preenchida. Verifique se a "
                            "empresa possui Inscrição Estadual.",
                            "Gravação abortada. CNPJ já está cadastrado na base de dados."}));
    f->btnCancelarClick(nullptr);

    // The party that holds it saves again.
    ASSERT_TRUE(buscarPorId(*f, outra));
    f->btnAlterarClick(f->btnAlterar);
    digitar(*f, "edtEnderecoCep", "88500-000");
    digitar(*f, "edtEnderecoLogradouro", "Rua B");
    digitar(*f, "edtEnderecoNumero", "2");
    digitar(*f, "edtEnderecoBairro", "Centro");
    responder(DialogResult::Yes);
    f->btnGravarClick(nullptr);
    auto t = textos();
    EXPECT_NE(std::find(t.begin(), t.end(), kGravar), t.end()) << t.back();

    inserir("Configuracao", {{"descricao", "PermitirEmpresaDuplicada"}, {"conteudo", "S"}});
    auto g = abrirEmpresa<TfrmEmpresa>();
    EXPECT_TRUE(g->PermitirEmpresaDuplicada);
    g->btnInserirClick(g->btnInserir);
    digitar(*g, "edtRazaoSocial", "Segunda Ltda");
    digitar(*g, "edtCnpj", "11444777000161");
    digitar(*g, "edtEnderecoCep", "88500-000");
    digitar(*g, "edtEnderecoLogradouro", "Rua C");
    digitar(*g, "edtEnderecoNumero", "3");
    digitar(*g, "edtEnderecoBairro", "Centro");
    responder(DialogResult::Yes);
    g->btnGravarClick(nullptr);
    t = textos();
    EXPECT_NE(std::find(t.begin(), t.end(), kIncluir), t.end()) << t.back();
}

TEST_F(EmpresaTelaTest, CidadeForaDaListaOuDeOutroEstadoNaoGrava) {
    auto f = novaEmpresa("Maria da Silva", "111.444.777-35");
    auto& u = f->Controles();
    Dataset& e = f->ModuloEnderecos().memTable(1);
    digitar(*f, "edtEnderecoLogradouro", "Rua A");
    digitar(*f, "edtEnderecoNumero", "1");
    digitar(*f, "edtEnderecoBairro", "Centro");
    digitar(*f, "edtEnderecoCidade", "Lages");
    e.fieldByName("Estado").setString("PR");
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{"Estado inválido. Consulte lista de estados para esta cidade."});
    digitar(*f, "edtEnderecoCidade", "Lagesópolis");
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{QString::fromUtf8("Cídade inválida. Consulte lista de cidades.").toStdString()});
    digitar(*f, "edtEnderecoCidade", "bom jesus");
    if (!e.isEmpty() && e.state() == DatasetState::Browse)
        e.edit();
    e.fieldByName("Estado").setString("RS");
    responder(DialogResult::Yes);
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), (std::vector<std::string>{kIncluir, kRegiao})) << "a Bom Jesus exists in RS";
    (void)u;
}

TEST_F(EmpresaTelaTest, PainelEmbutidoEmOutraJanelaLeALinhaAtual) {
    const std::int64_t a = empresa("Alfa Comércio", "Cliente", "11.444.777/0001-61");
    empresa("Beta Serviços", "Cliente", "", "111.444.777-35");
    QWidget host;
    auto* abas = new QTabWidget(&host);
    auto* pagina = new QWidget;
    abas->addTab(pagina, QStringLiteral("Empresa"));
    (new QVBoxLayout(&host))->addWidget(abas);
    std::unique_ptr<TfrmEmpresa> painel(CriarFormulario<TfrmEmpresa>(&host, ModoCriacao::CreateSemLinkDiretoConsulta));
    painel->hide();
    (new QVBoxLayout(pagina))->addWidget(painel->lytPrincipal);
    painel->Zerar();
    EXPECT_EQ(linhas(*painel), 2);
    painel->FiltroAtual = "id=" + std::to_string(a) + "&";
    painel->btnBuscarNovoClick(nullptr);
    painel->FiltroAtual.clear();
    painel->lvwListagem->setItemIndex(0);
    painel->PosicionaTabelaPrincipal();
    EXPECT_EQ(painel->lytPrincipal->parentWidget(), pagina);
    EXPECT_EQ(valorCampo(*painel, "Referencia"), std::to_string(a));
    EXPECT_EQ(valorCampo(*painel, "RazaoSocial"), QString::fromUtf8("Alfa Comércio").toStdString());
    EXPECT_EQ(valorCampo(*painel, "Cnpj"), "11.444.777/0001-61");
    EXPECT_EQ(valorCampo(*painel, "Senha"), "") << "lists never carry the e-commerce password";
    painel->SetVisualizar(true);
    EXPECT_FALSE(painel->pnlPesquisa->isVisibleTo(painel->lytPrincipal));
}

TEST_F(EmpresaTelaTest, LoginRestritoVeSoSeuTipoEOBackEndRecusaOutro) {
    empresa("Cliente Um", "Cliente", "", "111.444.777-35");
    empresa("Fornecedor Um", "Fornecedor", "11.444.777/0001-61");
    ana.publicar();
    nlohmann::ordered_json user = {{"referencia", 0},
                                   {"baseDadosCliente", ana.refCliente},
                                   {"referenciaLocal", 0},
                                   {"referenciaLogin", ana.referenciaLogin},
                                   {"login", "bia@loja.com.br"},
                                   {"senha", backend::clientPasswordDigest("segredo2")},
                                   {"tipoCliente", "Fornecedor"},
                                   {"status", "Ativo"}};
    ASSERT_EQ(principal->RCAdm().Executar("PUT", "Usuario", user.dump()).status, 200);
    const Sessao bia = entrar("bia@loja.com.br", "segredo2");
    updateConfig([](TConfig& c) { c.TipoCliente = "Fornecedor"; });

    auto f = abrirEmpresa<TfrmEmpresa>();
    ASSERT_EQ(linhas(*f), 1);
    EXPECT_EQ(valorCampo(*f, "RazaoSocial"), "Fornecedor Um");

    // Asking the back end for another type, or for no type, never shows it.
    const std::string auth = "Basic " + base64::encode(bia.login + ":" + bia.token);
    const auto ler = [&](const std::string& filtro) {
        backend::ServiceRequest req{backend::ServiceKind::Adm, "GET",
                                    service->settings().basePath + "Cliente/excluido=false&" + filtro +
                                        "databasecliente=" + std::to_string(bia.refCliente) + "&",
                                    auth, ""};
        return service->handle(req);
    };
    const auto outro = ler("restricaotipocliente=Cliente&");
    EXPECT_EQ(outro.status, 403) << outro.body;
    const auto semTipo = ler("");
    EXPECT_EQ(semTipo.status, 200);
    EXPECT_EQ(semTipo.body.find("Cliente Um"), std::string::npos) << semTipo.body;
    EXPECT_NE(semTipo.body.find("Fornecedor Um"), std::string::npos);
    updateConfig([](TConfig& c) { c.TipoCliente.clear(); });
}

TEST_F(EmpresaTelaTest, TransportadoraNovaEGravacao) {
    auto f = abrirEmpresa<TfrmTransportadora>();
    auto& u = f->Controles();
    f->btnInserirClick(f->btnInserir);
    EXPECT_EQ(valorCampo(*f, "Status"), "Ativo");
    EXPECT_EQ(valorCampo(*f, "Tipo"), QString::fromUtf8("Próprio").toStdString());
    EXPECT_EQ(valorCampo(*f, "InscEstadual"), "Isento");
    EXPECT_EQ(valorCampo(*f, "Uf"), "");
    EXPECT_EQ(f->ModuloVeiculos().memTable(1).recordCount(), 1);
    digitar(*f, "edtRazaoSocial", "Transportes Lages");
    digitar(*f, "edtCnpj", "11.444.777/0001-61");
    digitar(*f, "edtCpf", "111.444.777-35");
    digitar(*f, "edtLogradouro", "Rua B");
    digitar(*f, "edtNumero", "2");
    digitar(*f, "edtBairro", "Centro");
    digitar(*f, "edtCidade", "lages");
    f->TabelaPrincipal()->fieldByName("Uf").setString("SC");
    f->btnGravarClick(nullptr);
    EXPECT_EQ(textos(), std::vector<std::string>{"Gravação abortada. Não é permitido o preecnhimento de CNPJ e CPF. "
                                                 "Deve-se preencher somente um dos dois."});
    digitar(*f, "edtCnpj", "");
    digitar(*f, "edtVeiculoPlaca", "ABC1D23");
    responder(DialogResult::Yes);
    f->btnGravarClick(nullptr);
    ASSERT_EQ(textos(), std::vector<std::string>{kIncluir});
    const std::int64_t ref = std::stoll(f->ReferenciaAtual());
    ASSERT_TRUE(buscarPorId(*f, ref));
    EXPECT_EQ(valorCampo(*f, "Cidade"), "Lages") << "the list's spelling";
    TDmTransportadoraVeiculo v;
    v.Buscar("codTransp=" + std::to_string(ref));
    EXPECT_EQ(v.memTable(1).recordCount(), 1);

    // An unknown postal code empties the code on the carrier screen.
    f->btnAlterarClick(f->btnAlterar);
    digitar(*f, "edtCep", "99999-999");
    EXPECT_EQ(textos(), std::vector<std::string>{QString::fromUtf8("CEP Inválido.").toStdString()});
    EXPECT_EQ(valorCampo(*f, "Cep"), "");
    EXPECT_EQ(u.edtCep->text(), "");
    f->btnCancelarClick(nullptr);
}

TEST_F(EmpresaTelaTest, MovimentoDaEmpresaSomaOQueEstaEmAberto) {
    const std::int64_t a = empresa("Alfa Comércio", "Cliente", "11.444.777/0001-61");
    const std::int64_t b = empresa("Beta Serviços", "Cliente", "", "111.444.777-35");
    inserir("Registro", {{"empresa_Ref", a}, {"tipoRegistro", "C"}, {"valor", 100.25}, {"executado", "Não"},
                         {"documento", "V-1"}, {"numeroParcela", 1}});
    inserir("Registro", {{"empresa_Ref", a}, {"tipoRegistro", "C"}, {"valor", 50.25}, {"executado", "Não"},
                         {"documento", "V-1"}, {"numeroParcela", 2}});
    inserir("Registro", {{"empresa_Ref", a}, {"tipoRegistro", "C"}, {"valor", 999}, {"executado", "Sim"}});
    inserir("Registro", {{"empresa_Ref", a}, {"tipoRegistro", "D"}, {"valor", 30}, {"executado", "Não"}});
    inserir("Registro", {{"empresa_Ref", b}, {"tipoRegistro", "C"}, {"valor", 7}, {"executado", "Não"}});
    TfrmMovimentacaoEmpresa m(nullptr);
    m.Carregar(std::to_string(a));
    EXPECT_EQ(m.lblValorTotalReceber->text(), "Valor Total: 150,50");
    EXPECT_EQ(m.lblValorTotalPagar->text(), "Valor Total: 30,00");
    EXPECT_EQ(m.lvwEmpresaReceber->model()->rowCount(), 2);
    EXPECT_EQ(m.lvwEmpresaPagar->model()->rowCount(), 1);
    m.SelecionarReceber(false);
    EXPECT_EQ(m.tbcMovimento->currentIndex(), 1);
}

// The party, carrier and municipality screens as a clerk sees them, for looking at.
TEST_F(EmpresaTelaTest, DesenhaAsTelas) {
    const char* pastaPng = std::getenv("QUORVEL_SCREEN_PNG");
    if (pastaPng == nullptr || *pastaPng == '\0')
        GTEST_SKIP() << "set QUORVEL_SCREEN_PNG to a folder";
    const QDir saida(QString::fromLocal8Bit(pastaPng));
    const auto gravar = [&](QWidget& w, const char* nome) {
        QTest::qWait(20);
        ASSERT_TRUE(w.grab().save(saida.filePath(QString::fromLatin1(nome) + ".png"), "PNG"));
    };
    empresa("Alfa Comércio de Ferragens Ltda", "Cliente", "11.444.777/0001-61");
    empresa("Beta Serviços", "Fornecedor", "", "111.444.777-35");
    auto f = novaEmpresa("Maria da Silva", "123.456.789-09");
    f->show();
    digitar(*f, "edtEnderecoCep", "01001-000");
    digitar(*f, "edtEnderecoNumero", "100");
    f->btnInserirEndClick();
    f->ModuloEnderecos().memTable(1).fieldByName("Tipo").setString("Entrega");
    digitar(*f, "edtEnderecoLogradouro", "Rua Correia Pinto");
    digitar(*f, "edtEnderecoNumero", "45");
    digitar(*f, "edtEnderecoBairro", "Centro");
    digitar(*f, "edtEnderecoCidade", "Lages");
    f->tbcDados->setCurrentIndex(0);
    gravar(*f, "TfrmEmpresa_dados");
    f->tbcDados->setCurrentIndex(1);
    gravar(*f, "TfrmEmpresa_enderecos");
    f->btnCancelarClick(nullptr);
    f->btnBuscarNovoClick(nullptr);
    gravar(*f, "TfrmEmpresa_lista");
    TfrmMovimentacaoEmpresa mov(f.get());
    mov.show();
    mov.Carregar("1");
    gravar(mov, "TfrmMovimentacaoEmpresa");
    std::unique_ptr<TfrmMunicipio> m(CriarFormulario<TfrmMunicipio>(nullptr, ModoCriacao::CreateSemLinkDireto));
    m->resize(1008, 674);
    m->show();
    m->FiltroAtual = "nomeMunicipio=bom jesus&";
    m->btnBuscarNovoClick(nullptr);
    gravar(*m, "TfrmMunicipio");
    auto t = abrirEmpresa<TfrmTransportadora>();
    t->show();
    t->btnInserirClick(t->btnInserir);
    digitar(*t, "edtRazaoSocial", "Transportes Serra Ltda");
    digitar(*t, "edtCep", "88500-000");
    digitar(*t, "edtVeiculoPlaca", "ABC1D23");
    gravar(*t, "TfrmTransportadora_dados");
    t->tbcDados->setCurrentIndex(1);
    gravar(*t, "TfrmTransportadora_veiculos");
    t->btnCancelarClick(nullptr);
    textos();
}

} // namespace
} // namespace qv::test
