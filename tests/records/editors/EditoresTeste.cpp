#include "tests/records/editors/EditoresTeste.h"

#include "app/TListView.h"
#include "app/TfrmGridPadrao.h"
#include "platform/Base64.h"
#include "platform/dataset/Dataset.h"
#include "data/connection/TDmPrincipal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <cstdlib>

namespace qv::test {

void EditoresTeste::SetUp() {
    garantirAplicacao();
    ServidorTeste::SetUp();
    servicos = std::make_shared<ServicosTelaRoteiro>();
    setServicosTela(servicos);
    // The product pick list reads the local cache, as after a login.
    principal->AbrirBaseLocal();
    clienteMaria = inserir("Cliente", {{"razaoSocial", "Maria Aparecida Souza"}, {"nomeFantasia", "Maria"},
                                       {"status", "Ativo"}, {"tipoPessoa", "F"}});
    clienteInativo = inserir("Cliente", {{"razaoSocial", "Comercial Parado Ltda"}, {"status", "INATIVO"}});
    clienteLimite = inserir("Cliente", {{"razaoSocial", "João Crédito"}, {"status", "Ativo"}, {"limiteCredito", 1000}});
    dinheiro = inserir("TipoDocumento", {{"descricao", "Dinheiro"}, {"status", "Ativo"}});
    cartao = inserir("TipoDocumento", {{"descricao", "Cartão de Crédito"}, {"status", "Ativo"}});
    const std::pair<const char*, double> itens[] = {{"Arroz Tipo 1 5kg", 25.90}, {"Feijão Carioca 1kg", 8.49},
                                                    {"Óleo de Soja 900ml", 7.35}};
    for (const auto& [d, v] : itens)
        produtos.push_back(inserir("Produto", {{"descricao", d}, {"venda", v}, {"unidade", "UN"}, {"status", "Ativo"}}));
}

void EditoresTeste::TearDown() {
    setServicosTela(nullptr);
    ServidorTeste::TearDown();
}

std::int64_t EditoresTeste::inserir(const std::string& recurso, nlohmann::json linha) {
    linha["referencia"] = 0;
    linha["baseDadosCliente"] = ana.refCliente;
    linha["referenciaLogin"] = ana.referenciaLogin;
    const auto j = pedir("PUT", recurso, linha.dump());
    return j.is_object() ? j.value("referencia", std::int64_t{0}) : 0;
}

nlohmann::json EditoresTeste::pedir(const std::string& metodo, const std::string& caminho, const std::string& corpo) {
    const std::string auth = "Basic " + base64::encode(ana.login + ":" + ana.token);
    backend::ServiceRequest req{backend::ServiceKind::Adm, metodo, service->settings().basePath + caminho, auth, corpo};
    const auto r = service->handle(req);
    EXPECT_EQ(r.status, 200) << caminho << ": " << r.body;
    return nlohmann::json::parse(r.body, nullptr, false);
}

std::vector<std::string> EditoresTeste::textos() {
    auto t = ambiente->textos();
    ambiente->mensagens().clear();
    return t;
}

void EditoresTeste::esperar(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        ambiente->dispatcher().drain();
        QApplication::processEvents();
        QThread::msleep(5);
    }
}

void EditoresTeste::desenhar(QWidget* w, const std::string& nome) {
    QApplication::processEvents();
    const char* d = std::getenv("QUORVEL_PNG_DIR");
    const std::filesystem::path pasta = d && *d ? std::filesystem::path(d) : dir.path();
    std::filesystem::create_directories(pasta);
    ASSERT_TRUE(w->grab().save(QString::fromStdString((pasta / (nome + ".png")).string())));
}

void EditoresTeste::selecionar(TfrmGridPadrao& f, int linha) {
    f.lvwListagem->setItemIndex(linha);
    Dataset* t = f.TabelaPrincipal();
    t->first();
    for (int i = 0; i < linha; ++i)
        t->next();
}

} // namespace qv::test
