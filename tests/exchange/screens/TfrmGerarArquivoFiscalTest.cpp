#include "exchange/screens/TfrmGerarArquivoFiscal.h"
#include "exchange/screens/TfrmExportarBalanca.h"
#include "exchange/screens/TfrmImpPlanilha.h"

#include "app/ServicosTela.h"
#include "app/TEsperaProcesso.h"
#include "app/TcmdPadrao.h"
#include "data/common/FuncoesApoio.h"
#include "data/modules/TDmMinhaEmpresa.h"
#include "platform/dataset/Dataset.h"
#include "tests/app/QtApp.h"
#include "tests/exchange/CompraTeste.h"
#include "tests/standins/consultas/ConsultasStandIn.h"
#include "tests/support/TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <type_traits>
#include <sstream>

namespace qv::test {
namespace {

class TfrmGerarArquivoFiscalTest : public CompraTeste {
protected:
    void SetUp() override {
        garantirAplicacao();
        CompraTeste::SetUp();
        usuario = std::make_unique<ScopedUserFolder>();
        servicos = std::make_shared<ServicosTelaRoteiro>();
        setServicosTela(servicos);
        consultas = std::make_unique<ConsultasStandIn>(pastaConsultas.path());
        consultas->cep("01001000", R"({"cep":"01001-000","logradouro":"Praça da Sé","complemento":"lado ímpar",
                                       "bairro":"Sé","localidade":"São Paulo","uf":"SP"})");
        TFuncoesApoio::GravarConfiguracao("CONSULTAS PUBLICAS", "HOST CEP", consultas->host());
        TFuncoesApoio::GravarConfiguracao("CONSULTAS PUBLICAS", "CA CONSULTAS", consultas->caPem().string());
        empresa = inserir("MinhaEmpresa", {{"razaoSocial", "Loja da Ana Ltda"},
                                           {"cnpjCpf", "11444777000161"},
                                           {"inscEstadual", "110.042.490.114"},
                                           {"uf", "SP"},
                                           {"contador_Nome", "Escritório Antigo"}});
        ASSERT_GT(empresa, 0);
    }
    void TearDown() override {
        setServicosTela(nullptr);
        consultas.reset();
        usuario.reset();
        CompraTeste::TearDown();
    }
    template <class F>
    std::unique_ptr<TfrmGerarArquivoFiscal> abrir() {
        std::unique_ptr<TfrmGerarArquivoFiscal> f(CriarFormulario<F>(nullptr, ModoCriacao::Create));
        for (auto* t : {f->TimerEsperaProcesso, f->TimerEsperaProcesso2}) {
            t->opcoes.primeiroIntervalo = std::chrono::milliseconds(20);
            t->opcoes.intervalo = std::chrono::milliseconds(20);
        }
        f->Preparar();
        if (!std::is_same_v<F, TfrmGerarSintegra>)
            EXPECT_TRUE(ambiente->esperar([&] {
                QCoreApplication::processEvents();
                return f->DadosEmpresaCarregados();
            }));
        return f;
    }
    // Types into a bound control as a user does: the text, then leaving it.
    static void digitar(TfrmGerarArquivoFiscal& f, QLineEdit* e, const char* texto) {
        e->setText(QString::fromUtf8(texto));
        f.cmdPadrao()->ConfirmarEdicao(e);
    }
    static void escolherEstado(TfrmGerarArquivoFiscal& f, const char* uf) {
        f.cbxContador_Uf->setCurrentText(QString::fromLatin1(uf));
        f.cmdPadrao()->ConfirmarEdicao(f.cbxContador_Uf);
    }
    // The own company as the back end keeps it now.
    Dataset& guardada() {
        leitura = std::make_unique<TDmMinhaEmpresa>();
        EXPECT_TRUE(leitura->Buscar(""));
        Dataset& t = leitura->memTable(1);
        t.first();
        return t;
    }
    bool gerar(TfrmGerarArquivoFiscal& f) {
        f.lblbtnGravarClick();
        return ambiente->esperar([&] {
            QCoreApplication::processEvents();
            return !f.Gerando() && !f.Recalculando();
        });
    }
    // The requests sent, percent-decoded.
    std::vector<std::string> pedidos(const std::string& prefixo) const {
        std::vector<std::string> r;
        for (const auto& c : transporte->caminhos()) {
            std::string d;
            for (std::size_t i = 0; i < c.size(); ++i)
                if (c[i] == '%' && i + 2 < c.size()) {
                    d += static_cast<char>(std::stoi(c.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else {
                    d += c[i];
                }
            if (d.starts_with(prefixo))
                r.push_back(d);
        }
        return r;
    }
    static std::string ler(const std::string& caminho) {
        std::ifstream in(caminho, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string texto(TfrmGerarArquivoFiscal& f, const char* nome) {
        if (auto* e = f.findChild<QLineEdit*>(QString::fromLatin1(nome)))
            return e->text().toStdString();
        if (auto* c = f.findChild<QComboBox*>(QString::fromLatin1(nome)))
            return c->currentText().toStdString();
        return "?";
    }
    void foto(QWidget& w, const QString& nome) {
        w.show();
        QTest::qWait(30);
        ASSERT_FALSE(w.grab().isNull());
        if (const char* saida = std::getenv("QUORVEL_SCREEN_PNG"); saida && *saida)
            w.grab().save(QDir(QString::fromLocal8Bit(saida)).filePath(nome), "PNG");
    }

    std::unique_ptr<ScopedUserFolder> usuario;
    std::shared_ptr<ServicosTelaRoteiro> servicos;
    TempDir pastaConsultas;
    std::unique_ptr<ConsultasStandIn> consultas;
    std::unique_ptr<TDmMinhaEmpresa> leitura;
    int empresa = 0;
};

TEST_F(TfrmGerarArquivoFiscalTest, FebruarySintegraRecalculatesStockFirstThenGeneratesAndDownloads) {
    auto f = abrir<TfrmGerarSintegra>();
    f->edtDataIventario->setDate(QDate(2023, 12, 31));
    f->edtMesAno->setDate(QDate(2024, 2, 1));
    EXPECT_TRUE(f->chkReg74Inventario->isChecked());
    f->edtMesAno->setDate(QDate(2024, 3, 1));
    EXPECT_FALSE(f->chkReg74Inventario->isChecked());
    f->edtMesAno->setDate(QDate(2024, 2, 1));
    transporte->limpar();
    ASSERT_TRUE(gerar(*f));

    EXPECT_TRUE(f->EstoqueRecalculado());
    const auto recalculo = pedidos("GET RecalcularEstoqueProcesso/");
    ASSERT_EQ(recalculo.size(), 1u);
    EXPECT_EQ(recalculo[0].substr(0, 55), "GET RecalcularEstoqueProcesso/datainventario=2023-12-31");
    const auto geracao = pedidos("GET GerarSintegra/");
    ASSERT_EQ(geracao.size(), 1u);
    EXPECT_EQ(geracao[0], "GET GerarSintegra/datai=2024-02-01&dataf=2024-02-29&registro=;50;61;53;54;57;74;75;"
                          "&datainventario=2023-12-31&&operacao=3 - Totalidade&&finalidade=1 - Normal&"
                          "&databasecliente=1&");

    const auto esperado = (usuario->path() / "SINTEGRA" / "SINTEGRA_202402.txt").string();
    EXPECT_EQ(f->ArquivoGerado(), esperado);
    EXPECT_EQ(ambiente->textos().back(),
              "SINTEGRA gerado com sucesso. Arquivo disponível no diretório do app. (" + esperado + ").");
    const std::string arquivo = ler(esperado);
    ASSERT_GE(arquivo.size(), 3u * 128u);
    std::istringstream linhas(arquivo);
    std::string l;
    int n = 0;
    while (std::getline(linhas, l)) {
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(l.back(), '\r');
        EXPECT_EQ(l.size(), 127u) << l;
        EXPECT_EQ(l.substr(0, 2), n == 0 ? "10" : n == 1 ? "11" : "90");
        if (n != 1)
            EXPECT_EQ(l.substr(2, 14), "11444777000161") << "the own company's CNPJ";
        ++n;
    }
    EXPECT_EQ(n, 3);

    // The stock stays recalculated while the form lives.
    transporte->limpar();
    ASSERT_TRUE(gerar(*f));
    EXPECT_TRUE(pedidos("GET RecalcularEstoqueProcesso/").empty());
    EXPECT_EQ(pedidos("GET GerarSintegra/").size(), 1u);
}

TEST_F(TfrmGerarArquivoFiscalTest, UncheckingRegisters506061DropsItsDependents) {
    auto f = abrir<TfrmGerarSintegra>();
    f->edtMesAno->setDate(QDate(2024, 5, 1));
    f->chkReg51->setChecked(true);
    f->chkReg506061DF->setChecked(false);
    EXPECT_FALSE(f->chkReg51->isEnabled());
    EXPECT_FALSE(f->chkReg535457Itens->isChecked());
    transporte->limpar();
    ASSERT_TRUE(gerar(*f));
    const auto geracao = pedidos("GET GerarSintegra/");
    ASSERT_EQ(geracao.size(), 1u);
    EXPECT_NE(geracao[0].find("&registro=;75;&"), std::string::npos) << geracao[0];
}

TEST_F(TfrmGerarArquivoFiscalTest, SpedSettingsRoundTripWithTheirDefaults) {
    {
        auto f = abrir<TfrmGerarSpedFiscal>();
        EXPECT_EQ(texto(*f, "edtCodReceitaICMS"), "1206");
        EXPECT_EQ(texto(*f, "edtCodICMSSTRecolher"), "002");
        EXPECT_EQ(texto(*f, "cbxPerfil"), "A - Perfil A");
        f->findChild<QComboBox*>("cbxPerfil")->setCurrentIndex(1);
        f->findChild<QComboBox*>("cbxTipoAtividade")->setCurrentIndex(1);
        f->findChild<QCheckBox*>("chkBlocoK")->setChecked(true);
        f->edtMesAno->setDate(QDate(2024, 4, 1));
        ASSERT_TRUE(gerar(*f));
        EXPECT_FALSE(f->ArquivoGerado().empty());
        EXPECT_EQ(pedidos("GET GerarSpedFiscal/").back(), "GET GerarSpedFiscal/datai=2024-04-01&dataf=2024-04-30&databasecliente=1&");
        EXPECT_EQ(ler(f->ArquivoGerado()).substr(0, 88),
                  "|0000|017|0|01042024|30042024|Loja da Ana Ltda|11444777000161||SP|110042490114||||A|1|\r\n");
    }
    {
        auto c = abrir<TfrmGerarSpedPisCofins>();
        EXPECT_EQ(texto(*c, "edtCOD_EST"), "001");
        EXPECT_EQ(texto(*c, "edtNUM_REC_ANTERIOR"), "");
        EXPECT_EQ(texto(*c, "cbxFinalidadeArquivo"), "0 - Remessa do Arquivo Original");
        EXPECT_EQ(c->findChild<QComboBox*>("cbxIND_ATIV")->currentIndex(), 0)
            << "the other form's activity matches no item here";
        c->findChild<QComboBox*>("cbxIND_ATIV")->setCurrentIndex(2);
        c->edtMesAno->setDate(QDate(2024, 4, 1));
        ASSERT_TRUE(gerar(*c));
    }
    {
        auto f = abrir<TfrmGerarSpedFiscal>();
        EXPECT_EQ(texto(*f, "edtCodReceitaICMS"), "1206");
        EXPECT_EQ(texto(*f, "edtCodICMSSTRecolher"), "002");
        EXPECT_EQ(texto(*f, "cbxPerfil"), "B - Perfil B");
        EXPECT_TRUE(f->findChild<QCheckBox*>("chkBlocoK")->isChecked());
        EXPECT_EQ(texto(*f, "cbxTipoAtividade"), "1 - Outros") << "each form keeps its own activity";
        auto c = abrir<TfrmGerarSpedPisCofins>();
        EXPECT_EQ(texto(*c, "cbxIND_ATIV"), "2 - Atividade de comércio");
        EXPECT_EQ(texto(*c, "edtCOD_EST"), "001");
    }
}

TEST_F(TfrmGerarArquivoFiscalTest, AFailedStartShowsItsReasonOnceAndNothingIsPolled) {
    auto f = abrir<TfrmGerarSpedPisCofins>();
    armar(R"({"modo":"status500","vezes":3,"recurso":"GerarSpedPisCofins"})");
    transporte->limpar();
    const auto antes = ambiente->textos().size();
    ASSERT_TRUE(gerar(*f));
    EXPECT_TRUE(pedidos("GET Processo/").empty());
    EXPECT_EQ(ambiente->textos().size(), antes + 1);
    EXPECT_TRUE(f->ArquivoGerado().empty());
    EXPECT_TRUE(f->pnlForm->isEnabled());
}

TEST_F(TfrmGerarArquivoFiscalTest, AccountantDataAreSavedIntoTheOwnCompanyBeforeTheGeneration) {
    auto f = abrir<TfrmGerarSpedFiscal>();
    EXPECT_EQ(f->edtRazaoSocial->text(), "Loja da Ana Ltda");
    EXPECT_EQ(f->edtCnpjCpf->text(), "11.444.777/0001-61") << "stored as digits, shown masked";
    EXPECT_EQ(f->edtInscEstadual->text(), "110.042.490.114");
    EXPECT_TRUE(f->edtRazaoSocial->isReadOnly());
    EXPECT_EQ(f->edtContador_Nome->text(), QString::fromUtf8("Escritório Antigo"));
    EXPECT_EQ(f->cbxContador_Uf->currentText(), "") << "no state stored, none shown";
    // No postal code yet: the city, district and state open, the street closed.
    EXPECT_TRUE(f->edtContador_Cidade->isEnabled());
    EXPECT_FALSE(f->edtContador_Logradouro->isEnabled());

    struct Campo {
        QLineEdit* edt;
        const char* campo;
        const char* valor;
    };
    const Campo campos[] = {
        {f->edtContador_Nome, "Contador_Nome", "Carla Contadora"},
        {f->edtContador_Cpf, "Contador_Cpf", "529.982.247-25"},
        {f->edtContador_Cnpj, "Contador_Cnpj", "04.252.011/0001-10"},
        {f->edtContador_Crc, "Contador_Crc", "1SP123456/O-7"},
        {f->edtContador_Numero, "Contador_Numero", "100"},
        {f->edtContador_Complemento, "Contador_Complemento", "sala 2"},
        {f->edtContador_Telefone, "Contador_Telefone", "(11) 3333-4444"},
        {f->edtContador_Fax, "Contador_Fax", "(11) 3333-4445"},
        {f->edtContador_Email, "Contador_Email", "carla@contab.com.br"},
    };
    for (const auto& c : campos)
        digitar(*f, c.edt, c.valor);
    // The postal code fills the address and closes what it filled.
    digitar(*f, f->edtContador_CEP, "01001-000");
    EXPECT_EQ(consultas->recebidas().back().caminho, "/ws/01001000/json");
    EXPECT_EQ(f->edtContador_Logradouro->text(), QString::fromUtf8("Praça da Sé"));
    EXPECT_EQ(f->edtContador_Cidade->text(), QString::fromUtf8("São Paulo"));
    EXPECT_EQ(f->cbxContador_Uf->currentText(), "SP");
    EXPECT_TRUE(f->edtContador_Logradouro->isReadOnly());
    EXPECT_FALSE(f->edtContador_Cidade->isEnabled());

    f->edtMesAno->setDate(QDate(2024, 4, 1));
    const auto antes = ambiente->textos().size();
    ASSERT_TRUE(gerar(*f));
    EXPECT_FALSE(f->ArquivoGerado().empty());
    EXPECT_EQ(ambiente->textos().size(), antes + 1) << "only the success message";

    Dataset& t = guardada();
    for (const auto& c : campos)
        EXPECT_EQ(t.fieldByName(c.campo).asString(), c.valor) << c.campo;
    EXPECT_EQ(t.fieldByName("Contador_CEP").asString(), "01001-000");
    EXPECT_EQ(t.fieldByName("Contador_Logradouro").asString(), "Praça da Sé");
    EXPECT_EQ(t.fieldByName("Contador_Bairro").asString(), "Sé");
    EXPECT_EQ(t.fieldByName("Contador_Cidade").asString(), "São Paulo");
    EXPECT_EQ(t.fieldByName("Contador_Uf").asString(), "SP");
    EXPECT_EQ(t.fieldByName("RazaoSocial").asString(), "Loja da Ana Ltda") << "the company itself is untouched";
    EXPECT_EQ(t.fieldByName("CnpjCpf").asString(), "11444777000161");

    // The other SPED form edits the same record.
    auto c = abrir<TfrmGerarSpedPisCofins>();
    EXPECT_EQ(c->edtContador_Nome->text(), "Carla Contadora");
    EXPECT_EQ(c->edtContador_Cidade->text(), QString::fromUtf8("São Paulo"));
    EXPECT_TRUE(c->edtContador_Logradouro->isReadOnly());
}

TEST_F(TfrmGerarArquivoFiscalTest, ARefusedOrFailedAccountantSaveNeverStopsTheGeneration) {
    struct Caso {
        const char* nome;
        const char* cidade;
        const char* uf;
        const char* falha; // fault armed on the back end, or none
        std::vector<std::string> mensagens; // before the success message
    };
    const Caso casos[] = {
        {"city of another state", "Lages", "SP", nullptr,
         {"Erro ao alterar Dados. Estado inválido. Consulte lista de estados para esta cidade."}},
        {"unknown city", "Cidade Que Não Existe", "SP", nullptr,
         {"Erro ao alterar Dados. Cídade inválida. Consulte lista de cidades."}},
        {"save refused by the server", "Lages", "SC",
         R"({"modo":"status500","vezes":3,"recurso":"MinhaEmpresa","metodo":"POST"})",
         {"Msg Interna (uDmMinhaEmpresa) : Erro ao Alterar Registro. ", "Erro ao alterar Dados. "}},
    };
    for (const auto& k : casos) {
        auto f = abrir<TfrmGerarSpedFiscal>();
        digitar(*f, f->edtContador_Nome, "Nome Novo");
        digitar(*f, f->edtContador_Cidade, k.cidade);
        escolherEstado(*f, k.uf);
        if (k.falha)
            armar(k.falha);
        f->edtMesAno->setDate(QDate(2024, 4, 1));
        transporte->limpar();
        const auto antes = ambiente->textos().size();
        ASSERT_TRUE(gerar(*f)) << k.nome;
        const auto t = ambiente->textos();
        ASSERT_EQ(t.size(), antes + k.mensagens.size() + 1) << k.nome;
        EXPECT_EQ(std::vector<std::string>(t.begin() + static_cast<long>(antes), t.end() - 1), k.mensagens) << k.nome;
        EXPECT_TRUE(t.back().starts_with("Sped Fiscal gerado com sucesso.")) << k.nome;
        EXPECT_EQ(pedidos("GET GerarSpedFiscal/").size(), 1u) << k.nome;
        EXPECT_FALSE(f->ArquivoGerado().empty()) << k.nome;
        EXPECT_EQ(guardada().fieldByName("Contador_Nome").asString(), "Escritório Antigo") << k.nome;
    }
}

TEST_F(TfrmGerarArquivoFiscalTest, AnUnknownPostalCodeIsClearedAndLeavesTheAddressOpenButTheStreet) {
    auto f = abrir<TfrmGerarSpedPisCofins>();
    digitar(*f, f->edtContador_CEP, "99999-999");
    EXPECT_EQ(ambiente->textos().back(), "CEP Inválido.");
    EXPECT_TRUE(f->edtContador_CEP->text().isEmpty());
    for (QWidget* w : std::initializer_list<QWidget*>{f->edtContador_Cidade, f->edtContador_Bairro, f->cbxContador_Uf})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(f->edtContador_Logradouro->isEnabled());
}

TEST_F(TfrmGerarArquivoFiscalTest, DesenhaAsTresTelas) {
    auto s = abrir<TfrmGerarSintegra>();
    foto(*s, QStringLiteral("exp-sintegra.png"));
    auto f = abrir<TfrmGerarSpedFiscal>();
    foto(*f, QStringLiteral("exp-sped-fiscal.png"));
    digitar(*f, f->edtContador_Nome, "Carla Contadora");
    digitar(*f, f->edtContador_CEP, "01001-000");
    f->tbcSped->setCurrentIndex(1);
    foto(*f, QStringLiteral("exp-sped-fiscal-contador.png"));
    auto c = abrir<TfrmGerarSpedPisCofins>();
    foto(*c, QStringLiteral("exp-sped-contribuicoes.png"));
    c->tbcSped->setCurrentIndex(1);
    foto(*c, QStringLiteral("exp-sped-contribuicoes-contador.png"));
}

TEST_F(TfrmGerarArquivoFiscalTest, EachExchangeDialogShowsItsHeading) {
    struct Caso {
        std::function<TfrmPadrao*()> criar;
        const char* titulo;
    };
    const Caso casos[] = {
        {[] { return CriarFormulario<TfrmGerarSintegra>(nullptr, ModoCriacao::Create); }, "Gerar SINTEGRA"},
        {[] { return CriarFormulario<TfrmGerarSpedFiscal>(nullptr, ModoCriacao::Create); }, "Gerar Sped Fiscal"},
        {[] { return CriarFormulario<TfrmGerarSpedPisCofins>(nullptr, ModoCriacao::Create); },
         "Gerar Sped Contribuições"},
        {[] { return CriarFormulario<TfrmExportarBalanca>(nullptr, ModoCriacao::Create); },
         "Exportar Arquivo para Balança"},
        {[] { return CriarFormulario<TfrmImpPlanilha>(nullptr, ModoCriacao::Create); },
         "Importar Planilha de Produtos"},
        {[] { return CriarFormulario<TfrmEmpresaImpPlanilha>(nullptr, ModoCriacao::Create); },
         "Importar Planilha de Empresas"},
    };
    for (const auto& c : casos) {
        std::unique_ptr<TfrmPadrao> f(c.criar());
        auto* barra = f->findChild<QFrame*>(QStringLiteral("rtgFrmPadraoTitulo"));
        ASSERT_NE(barra, nullptr) << c.titulo;
        EXPECT_FALSE(barra->isHidden()) << c.titulo;
        auto* rotulo = barra->findChild<QLabel*>();
        ASSERT_NE(rotulo, nullptr) << c.titulo;
        EXPECT_EQ(rotulo->text(), QString::fromUtf8(c.titulo));
    }
}

} // namespace
} // namespace qv::test
