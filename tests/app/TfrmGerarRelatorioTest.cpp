#include "app/TfrmGerarRelatorio.h"

#include "app/ServicosTela.h"
#include "app/TEsperaProcesso.h"
#include "data/common/Config.h"
#include "data/common/FuncoesApoio.h"
#include "platform/Base64.h"
#include "tests/app/QtApp.h"
#include "tests/data/connection/ServidorTeste.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QThread>
#include <QTreeWidget>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qv::test {
namespace {

class GerarRelatorioTest : public ServidorTeste {
protected:
    void SetUp() override {
        garantirAplicacao();
        ServidorTeste::SetUp();
        servicos = std::make_shared<ServicosTelaRoteiro>();
        setServicosTela(servicos);
    }
    void TearDown() override {
        form.reset();
        setServicosTela(nullptr);
        ServidorTeste::TearDown();
    }
    TfrmGerarRelatorio& abrir() {
        form.reset();
        form.reset(CriarFormulario<TfrmGerarRelatorio>(nullptr, ModoCriacao::Create));
        form->resize(1100, 640);
        form->show();
        form->AbrirArquivo = [this](const std::string& a) { abertos.push_back(a); };
        form->Espera().opcoes.primeiroIntervalo = std::chrono::milliseconds(20);
        form->Espera().opcoes.intervalo = std::chrono::milliseconds(40);
        return *form;
    }
    std::vector<std::string> itens() const {
        std::vector<std::string> out;
        for (int i = 0; i < form->lvwRelatorios->topLevelItemCount(); ++i)
            out.push_back(form->lvwRelatorios->topLevelItem(i)->text(1).toStdString());
        return out;
    }
    std::vector<std::string> opcoes(const char* nome) const {
        auto* c = form->findChild<QComboBox*>(QString::fromLatin1(nome));
        std::vector<std::string> out;
        if (c && c->isVisibleTo(form.get()))
            for (int i = 0; i < c->count(); ++i)
                out.push_back(c->itemText(i).toStdString());
        return out;
    }
    void escolher(const char* descricao) {
        for (int i = 0; i < form->lvwRelatorios->topLevelItemCount(); ++i)
            if (form->lvwRelatorios->topLevelItem(i)->text(1) == QString::fromUtf8(descricao))
                form->lvwRelatorios->setCurrentItem(form->lvwRelatorios->topLevelItem(i));
        form->lblbtnGerarRelatorioClick();
        QApplication::processEvents();
    }
    void emitir() {
        transporte->limpar();
        form->lblbtnGerarRelatorioBaseClick();
        for (int i = 0; i < 400 && form->Emitindo(); ++i) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
        EXPECT_FALSE(form->Emitindo());
    }
    void inserir(const char* recurso, nlohmann::ordered_json linha) {
        const std::string auth = "Basic " + base64::encode(ana.login + ":" + ana.token);
        linha["referencia"] = 0;
        linha["baseDadosCliente"] = ana.refCliente;
        linha["referenciaLocal"] = 0;
        linha["referenciaLogin"] = ana.referenciaLogin;
        backend::ServiceRequest req{backend::ServiceKind::Adm, "PUT", service->settings().basePath + recurso, auth,
                                    linha.dump()};
        ASSERT_EQ(service->handle(req).status, 200) << recurso;
    }
    std::string caminhoCom(const std::string& parte) const {
        for (const auto& c : transporte->caminhos())
            if (c.find(parte) != std::string::npos)
                return c;
        return {};
    }
    nlohmann::json corpoDe(const char* recurso) const {
        for (const auto& e : transporte->enviadas())
            if (e.metodo == "POST" && e.caminho.rfind(recurso, 0) == 0)
                return nlohmann::json::parse(e.corpo);
        return {};
    }
    std::vector<std::string> textos() {
        auto t = ambiente->textos();
        ambiente->mensagens().clear();
        return t;
    }
    void desenhar(const std::string& nome) {
        QApplication::processEvents();
        const char* d = std::getenv("QUORVEL_PNG_DIR");
        const std::filesystem::path pasta = d && *d ? std::filesystem::path(d) : dir.path();
        std::filesystem::create_directories(pasta);
        ASSERT_TRUE(form->grab().save(QString::fromStdString((pasta / (nome + ".png")).string())));
    }

    std::shared_ptr<ServicosTelaRoteiro> servicos;
    ScopedUserFolder pasta;
    std::unique_ptr<TfrmGerarRelatorio> form;
    std::vector<std::string> abertos;
};

std::string pdfTexto(const std::string& arquivo) {
    const std::string saida = arquivo + ".txt";
    const std::string comando = "pdftotext -layout '" + arquivo + "' '" + saida + "'";
    EXPECT_EQ(std::system(comando.c_str()), 0) << comando;
    std::ifstream in(saida);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::vector<std::string> kTodos = {"Departamentos e Vendedores", "Listagem de Bancos", "Listagem de Usuários",
                                         "Produtos por Situação", "Tipos de Documento"};

// Sections in order of first appearance, the list by description, a
// favourite kept in the INI and the screen reopening on "Favoritos"; a
// section with "ç" travels as "!*".
TEST_F(GerarRelatorioTest, SessoesEFavoritos) {
    auto& f = abrir();
    EXPECT_NE(caminhoCom("GET GerarRelatorio/excluido=false&sessao=Relatorio&&versao=1"), "");
    EXPECT_EQ(opcoes("cbxFiltroRelatorio"), (std::vector<std::string>{"Todos", "Favoritos", "Cadastros", "Gestão",
                                                                      "Preços e Estoque", "Finanças"}));
    EXPECT_EQ(f.cbxFiltroRelatorio->currentText().toStdString(), "Todos");
    EXPECT_EQ(itens(), kTodos);
    EXPECT_FALSE(f.rtgGerarRelatorio->isVisible());
    desenhar("relatorios-lista");

    // A click on the description is no favourite toggle; one on the mark is.
    QTreeWidgetItem* bancos = f.lvwRelatorios->topLevelItem(1);
    f.lvwRelatoriosItemClickEx(bancos, 1);
    EXPECT_EQ(TFuncoesApoio::ResgatarConfiguracao("RELATORIO FAVORITO", bancos->data(0, Qt::UserRole).toString().toStdString()), "");
    f.lvwRelatoriosItemClickEx(bancos, 0);
    const std::string ref = bancos->data(0, Qt::UserRole).toString().toStdString();
    EXPECT_EQ(TFuncoesApoio::ResgatarConfiguracao("RELATORIO FAVORITO", ref), "S");

    abrir();
    EXPECT_EQ(form->cbxFiltroRelatorio->currentText().toStdString(), "Favoritos");
    EXPECT_EQ(itens(), std::vector<std::string>{"Listagem de Bancos"});
    EXPECT_EQ(TFuncoesApoio::ResgatarConfiguracao("RELATORIO FAVORITO", "MARCADO"), "S");

    transporte->limpar();
    form->cbxFiltroRelatorio->setCurrentIndex(4);
    form->cbxFiltroRelatorioChange();
    EXPECT_NE(caminhoCom("GerarRelatorio/excluido=false&sessao=Relatorio&subsessao=Pre!%2Aos%20e%20Estoque&&versao=1"), "")
        << testing::PrintToString(transporte->caminhos());
    EXPECT_EQ(itens(), std::vector<std::string>{"Produtos por Situação"});
    form->cbxFiltroRelatorio->setCurrentIndex(0);
    form->cbxFiltroRelatorioChange();
    EXPECT_EQ(itens(), kTodos);

    // Unmarked again: the next opening is on "Todos".
    form->lvwRelatoriosItemClickEx(form->lvwRelatorios->topLevelItem(1), 0);
    abrir();
    EXPECT_EQ(form->cbxFiltroRelatorio->currentText().toStdString(), "Todos");
    EXPECT_EQ(TFuncoesApoio::ResgatarConfiguracao("RELATORIO FAVORITO", "MARCADO"), "N");
}

// Three tables give panels A and B; the request carries the exact
// conditions of both, the job is polled to 100 % and the PDF opened with
// only the rows the condition lets through.
TEST_F(GerarRelatorioTest, TresTabelasDoisPaineisEOPdf) {
    inserir("Departamento", {{"descricao", "Bebidas"}, {"departamentoPai", ""}});
    inserir("Departamento", {{"descricao", "Bebidas Quentes"}, {"departamentoPai", "Bebidas"}});
    inserir("Departamento", {{"descricao", "Limpeza"}, {"departamentoPai", ""}});
    auto& f = abrir();
    escolher("Departamentos e Vendedores");
    EXPECT_TRUE(f.rtgGerarRelatorio->isVisible());
    EXPECT_FALSE(f.lytEsquerda->isEnabled());
    EXPECT_EQ(f.lblGerarRelatorio->text().toStdString(), "Departamentos e Vendedores");
    EXPECT_TRUE(f.btnPDF->isChecked());
    EXPECT_TRUE(f.PainelA().frame->isVisible());
    EXPECT_TRUE(f.PainelB().frame->isVisible());
    EXPECT_TRUE(f.isPesquisaA && f.isPesquisaB);
    EXPECT_NE(caminhoCom("GET Filtro/tabela=Departamento&Relatorio_Ref="), "");
    EXPECT_NE(caminhoCom("GET Filtro/tabela=Vendedor&Relatorio_Ref="), "");
    EXPECT_EQ(caminhoCom("GET Filtro/tabela=Banco"), "");
    EXPECT_EQ(opcoes("cbxCampoPesquisa1A"), (std::vector<std::string>{"Descrição", "Referência"}));
    EXPECT_EQ(opcoes("cbxCampoPesquisa2A"), std::vector<std::string>{"Departamento Pai"});
    EXPECT_EQ(opcoes("cbxCampoPesquisa1B"), (std::vector<std::string>{"Nome", "Referência"}));
    EXPECT_EQ(opcoes("cbxCampoPesquisa2B"), std::vector<std::string>{});
    auto* edt = f.findChild<QLineEdit*>("edtLocalizarA");
    ASSERT_NE(edt, nullptr);
    EXPECT_EQ(edt->geometry(), QRect(155, 26, 285, 26));
    EXPECT_EQ(edt->placeholderText().toStdString(), "Localizar...");
    ASSERT_NE(f.findChild<QLineEdit*>("edtLocalizar2A"), nullptr);
    EXPECT_EQ(f.findChild<QLineEdit*>("edtLocalizar2A")->geometry().y(), 58);
    edt->setText("bebidas");
    desenhar("relatorios-filtro");

    emitir();
    EXPECT_EQ(textos(), std::vector<std::string>{});
    const nlohmann::json corpo = corpoDe("EmitirRelatorio");
    ASSERT_TRUE(corpo.is_object()) << testing::PrintToString(transporte->caminhos());
    EXPECT_EQ(corpo["baseDadosCliente"], ana.refCliente);
    EXPECT_GT(corpo["processo_Ref"].get<int>(), 0);
    EXPECT_EQ(corpo["personalizado"], false);
    EXPECT_EQ(corpo["csv"], false);
    EXPECT_EQ(corpo["versao"], std::to_string(config()->ReferenciaLogin) + "_" + std::to_string(config()->ReferenciaLocal));
    // Lists travel wrapped, as every data object's lists do.
    const auto& tabelas = corpo["listaClassEmitirRelatorioTabela"]["listHelper"];
    ASSERT_TRUE(tabelas.is_array()) << corpo.dump();
    ASSERT_EQ(tabelas.size(), 2u) << corpo.dump();
    EXPECT_EQ(tabelas[0]["tabela"], "Departamento");
    EXPECT_EQ(tabelas[0]["listaClassEmitirRelatorioFiltroTabela"]["listHelper"],
              nlohmann::json::parse(R"([{"tabela":"","prefixo":"D.","campoTabela":"descricao","opcao":"bebidas",
                                        "operador":"CONTEM","opcaoFinal":""}])"))
        << corpo.dump();
    EXPECT_EQ(tabelas[1]["tabela"], "Vendedor");
    EXPECT_TRUE(tabelas[1]["listaClassEmitirRelatorioFiltroTabela"]["listHelper"].empty()) << corpo.dump();
    const std::string ref = std::to_string(corpo["referencia_Ref"].get<int>());
    EXPECT_NE(caminhoCom("GET AtualizaArquivo/RELATORIO/" + ref + "/"), "")
        << testing::PrintToString(transporte->caminhos());
    ASSERT_EQ(abertos.size(), 1u);
    EXPECT_EQ(std::filesystem::path(abertos[0]).extension(), ".pdf");
    const std::string texto = pdfTexto(abertos[0]);
    EXPECT_NE(texto.find("Departamentos e Vendedores"), std::string::npos) << texto;
    EXPECT_NE(texto.find("Bebidas Quentes"), std::string::npos) << texto;
    EXPECT_EQ(texto.find("Limpeza"), std::string::npos) << texto;
    EXPECT_NE(texto.find("2 registro(s)"), std::string::npos) << texto;
    if (const char* d = std::getenv("QUORVEL_PNG_DIR"); d && *d)
        std::filesystem::copy_file(abertos[0], std::filesystem::path(d) / "relatorio-escolhido.pdf",
                                   std::filesystem::copy_options::overwrite_existing);
    // After the wait the chooser is back.
    EXPECT_FALSE(f.rtgGerarRelatorio->isVisible());
    EXPECT_TRUE(f.lytEsquerda->isEnabled());
}

// The product report's own filters: dates, radio with its default, combo;
// a CSV is saved and its path told; a job that never ends is given up.
TEST_F(GerarRelatorioTest, FiltrosDoRelatorioCsvETempoEsgotado) {
    auto& f = abrir();
    escolher("Produtos por Situação");
    EXPECT_TRUE(f.PainelA().frame->isVisible());
    EXPECT_FALSE(f.PainelB().frame->isVisible());
    EXPECT_EQ(opcoes("cbxCampoPesquisa1A"), (std::vector<std::string>{"Descrição", "Referência", "Data Cadastro"}));
    EXPECT_EQ(opcoes("cbxCampoPesquisa2A"), (std::vector<std::string>{"Situação", "Tipo"}));
    auto* r1 = f.findChild<QRadioButton*>("rdb12A");
    auto* r2 = f.findChild<QRadioButton*>("rdb22A");
    ASSERT_TRUE(r1 && r2);
    EXPECT_EQ(r1->text().toStdString(), "Ativo");
    EXPECT_TRUE(r1->isChecked());
    EXPECT_EQ(r2->geometry(), QRect(260, 58, 97, 26));
    f.PainelA().campo1->setCurrentIndex(2);
    EXPECT_EQ(f.findChild<QLineEdit*>("edtLocalizarA"), nullptr);
    auto* di = f.findChild<QDateEdit*>("edtDataIA");
    auto* df = f.findChild<QDateEdit*>("edtDataFA");
    ASSERT_TRUE(di && df);
    EXPECT_EQ(di->date().daysTo(df->date()), 30);
    EXPECT_EQ(f.findChild<QLabel*>("lblDataA")->geometry(), QRect(259, 26, 23, 26));
    di->setDate(QDate(2026, 12, 1));
    df->setDate(QDate(2026, 12, 31));
    r2->setChecked(true);
    desenhar("relatorios-filtro-produto");
    auto conds = f.MontarPedido().ListaClassEmitirRelatorioTabela;
    ASSERT_EQ(conds.count(), 1u);
    ASSERT_EQ(conds[0].ListaClassEmitirRelatorioFiltroTabela.count(), 2u);
    EXPECT_EQ(conds[0].ListaClassEmitirRelatorioFiltroTabela[0].Operador, "ENTRE");
    EXPECT_EQ(conds[0].ListaClassEmitirRelatorioFiltroTabela[0].opcao, "2026-12-01");
    EXPECT_EQ(conds[0].ListaClassEmitirRelatorioFiltroTabela[0].OpcaoFinal, "2026-12-31");
    EXPECT_EQ(conds[0].ListaClassEmitirRelatorioFiltroTabela[1].opcao, "Inativo");
    f.PainelA().campo2->setCurrentIndex(1);
    auto* cbx = f.findChild<QComboBox*>("cbx2A");
    ASSERT_NE(cbx, nullptr);
    EXPECT_EQ(opcoes("cbx2A"), (std::vector<std::string>{"Produto", "Serviço"}));
    EXPECT_EQ(f.findChild<QRadioButton*>("rdb12A"), nullptr);

    // Cancelling goes back to the list.
    f.lblbtnCancelarRelatorioBaseClick();
    EXPECT_FALSE(f.rtgGerarRelatorio->isVisible());
    EXPECT_TRUE(f.lytEsquerda->isEnabled());

    escolher("Tipos de Documento");
    f.btnCsv->setChecked(true);
    emitir();
    const auto t = textos();
    ASSERT_EQ(t.size(), 1u);
    const std::string inicio = "Relatório gerado com sucesso. Arquivo disponível no diretório do app. (";
    ASSERT_EQ(t[0].rfind(inicio, 0), 0u) << t[0];
    const std::string arquivo = t[0].substr(inicio.size(), t[0].size() - inicio.size() - 2);
    EXPECT_EQ(std::filesystem::path(arquivo).extension(), ".csv");
    EXPECT_TRUE(std::filesystem::exists(arquivo)) << arquivo;
    EXPECT_NE(caminhoCom("GET AtualizaArquivo/RELATORIO/" +
                         std::to_string(corpoDe("EmitirRelatorio")["referencia_Ref"].get<int>() + 9000000) + "/"),
              "");
    EXPECT_TRUE(abertos.empty());

    escolher("Tipos de Documento");
    f.Espera().opcoes.limite = std::chrono::milliseconds(150);
    f.Espera().setConsulta([](int) {
        EstadoProcesso e;
        e.lido = true;
        e.percentual = 100; // done, but nothing produced: still waiting
        return e;
    });
    emitir();
    EXPECT_EQ(textos(), std::vector<std::string>{
                            "O relatório não ficou pronto a tempo. Tente emitir novamente em alguns minutos."});
    EXPECT_TRUE(abertos.empty());
    EXPECT_TRUE(f.lytEsquerda->isEnabled());
}

} // namespace
} // namespace qv::test
