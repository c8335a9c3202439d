#pragma once

// The checkout on screen (offscreen) with its sources in memory: the
// products of the panels' tests, users for the release, customers, and
// the configuration and background work under the test's control. Key
// releases reach the checkout as the main window hands them over.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "nfce/checkout/LiberacaoMaster.h"
#include "pos/TfrmNFCe.h"
#include "tests/app/QtApp.h"
#include "tests/records/panels/PainelTeste.h"
#include "tests/support/TempDir.h"
#include "ui_TfrmNFCe.h"

namespace qv::teste {

struct UsuariosMemoria final : FonteUsuariosLiberacao {
    std::map<std::string, UsuarioLiberacao, std::less<>> porRef, porLogin;
    std::optional<UsuarioLiberacao> PorReferencia(std::string_view r) override {
        auto it = porRef.find(r);
        return it == porRef.end() ? std::nullopt : std::optional(it->second);
    }
    std::optional<UsuarioLiberacao> PorLogin(std::string_view l) override {
        auto it = porLogin.find(l);
        return it == porLogin.end() ? std::nullopt : std::optional(it->second);
    }
};

// Every key release inside the checkout's window goes to its handler.
class EncaminharTeclas final : public QObject {
public:
    TfrmNFCe* tela = nullptr;
    bool eventFilter(QObject* alvo, QEvent* e) override {
        if (tela && e->type() == QEvent::KeyRelease && alvo->isWidgetType() &&
            static_cast<QWidget*>(alvo)->window() == tela->window())
            return tela->TeclaSolta(alvo, static_cast<QKeyEvent*>(e));
        return false;
    }
};

class CheckoutTeste : public ::testing::Test {
protected:
    void SetUp() override {
        test::garantirAplicacao();
        ambiente = std::make_unique<AmbientePainel>();
        produtos->dados = produtosPadrao();
        usuarios->porRef["1"] = {"MASTER", ""};
        estacao.Serie = "001";
        qApp->installEventFilter(&encaminhar);
    }
    void TearDown() override {
        qApp->removeEventFilter(&encaminhar);
        encaminhar.tela = nullptr;
        tela.reset();
        ambiente.reset();
    }

    DependenciasCheckout dependencias() {
        DependenciasCheckout d;
        d.produtos = produtos;
        d.itens = itens;
        d.usuarios = usuarios;
        d.empresas = [this] { return empresas; };
        d.configurar = [this](nfce::TDadosMinhaEmpresa&, nfce::TConfiguracaoNFCe&) {
            ++configuracoes;
            if (falhasConfiguracao > 0) {
                --falhasConfiguracao;
                throw std::runtime_error("Minha Empresa indisponível");
            }
        };
        d.usuarioLogado = [this] { return usuarioLogado; };
        d.configuracaoItens = ConfiguracaoItens{"", "2", "N", false};
        d.tiposDocumento = [this] { return tipos; };
        d.servicos.arquivosCompletos = [this] { return arquivosCompletos; };
        d.servicos.percentualArquivos = [] { return 37; };
        d.servicos.threadEmAndamento = [this] { return threadEmAndamento; };
        d.servicos.lerConfiguracao = [this] { return estacao; };
        d.servicos.novaReferenciaLocal = [this] { return ++referencias; };
        if (ajustar)
            ajustar(d);
        return d;
    }

    // The checkout as the main window opens it: on its cash tab.
    void abrir() {
        encaminhar.tela = nullptr;
        tela.reset();
        tela.reset(CriarFormulario<TfrmNFCe>(nullptr, ModoCriacao::Create, dependencias()));
        tela->aoFecharJanela = [this] { fechou.push_back(1); };
        tela->resize(1366, 700);
        tela->show();
        tela->activateWindow();
        QApplication::processEvents();
        encaminhar.tela = tela.get();
    }
    void abrirNaVenda() {
        abrir();
        apertar(tela->ui().lblCaixaBotao, Qt::Key_Return);
        textos();
        ASSERT_TRUE(tela->AbaVenda());
    }
    void colocarEmEstado(EstadoVenda e) {
        if (e != EstadoVenda::SemVenda)
            digitar("789\r");
        if (e == EstadoVenda::Pagando)
            tela->Venda().TotalPago = m("10.00");
        if (e == EstadoVenda::Reenvio)
            tela->Venda().isFinalizado = true;
        ASSERT_EQ(tela->Venda().Estado(), e);
        textos();
    }
    void mostrar(PainelCheckout p) {
        const auto nome = [p]() -> const char* {
            switch (p) {
            case PainelCheckout::ImprimirDANFE: return "rtgImprimirDANFE";
            case PainelCheckout::FuncoesNFCe: return "rtgFuncoesNFCe";
            case PainelCheckout::CancelarNFCe: return "rtgCancelarNFCe";
            case PainelCheckout::Comanda: return "rtgComanda";
            case PainelCheckout::Pedido: return "rtgPedido";
            case PainelCheckout::Finalizador: return "rtgFinalizador";
            case PainelCheckout::LiberarUsuario: return "rtgLiberarUsuario";
            case PainelCheckout::Adm: return "rtgAdm";
            default: return "";
            }
        }();
        auto* f = tela->findChild<QWidget*>(nome);
        ASSERT_NE(f, nullptr) << nome;
        f->show();
    }
    // The one overlay panel on screen, if any.
    std::optional<PainelCheckout> painelVisivel() const {
        std::optional<PainelCheckout> r;
        for (int p = static_cast<int>(PainelCheckout::ImprimirDANFE); p <= static_cast<int>(PainelCheckout::Adm); ++p)
            if (tela->PainelVisivel(static_cast<PainelCheckout>(p))) {
                EXPECT_FALSE(r) << "two panels on screen";
                r = static_cast<PainelCheckout>(p);
            }
        return r;
    }

    void apertar(QWidget* alvo, int tecla) {
        QTest::keyPress(alvo, static_cast<Qt::Key>(tecla));
        soltar(alvo, tecla);
    }
    void soltar(QWidget* alvo, int tecla, const QString& texto = {}) {
        QKeyEvent e(QEvent::KeyRelease, tecla, Qt::NoModifier, texto);
        QApplication::sendEvent(alvo, &e);
    }
    // Typed into the entry field, "\r" for Enter.
    void digitar(const std::string& texto) {
        QWidget* entrada = tela->ui().edtVendaEdit;
        for (char c : texto) {
            if (c == '\r')
                apertar(entrada, Qt::Key_Return);
            else
                QTest::keyClick(entrada, c);
        }
    }
    std::vector<std::string> textos() {
        auto t = ambiente->textos();
        ambiente->limpar();
        return t;
    }

    std::unique_ptr<AmbientePainel> ambiente;
    std::shared_ptr<FonteProdutosMemoria> produtos = std::make_shared<FonteProdutosMemoria>();
    std::shared_ptr<UsuariosMemoria> usuarios = std::make_shared<UsuariosMemoria>();
    std::shared_ptr<FonteItensMemoria> itens = std::make_shared<FonteItensMemoria>();
    // A test's own sources on top of the ones above.
    std::function<void(DependenciasCheckout&)> ajustar;
    std::vector<EmpresaCheckout> empresas;
    std::vector<TipoDocumentoPicker> tipos{{1, "DINHEIRO", ""}, {2, "CARTÃO DE DÉBITO", "1"}};
    ConfiguracaoNFCe estacao;
    std::string usuarioLogado = "1";
    int falhasConfiguracao = 0;
    int configuracoes = 0;
    int referencias = 0;
    bool arquivosCompletos = true;
    int threadEmAndamento = 0;
    std::vector<int> fechou;
    EncaminharTeclas encaminhar;
    test::ScopedUserFolder pasta;
    std::unique_ptr<TfrmNFCe> tela;
};

} // namespace qv::teste
