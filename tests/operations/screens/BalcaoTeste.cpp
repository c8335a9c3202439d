#include "tests/operations/screens/BalcaoTeste.h"

#include "app/TcmdPadrao.h"
#include "platform/Base64.h"

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

namespace qv::test {

void BalcaoTeste::SetUp() {
    garantirAplicacao();
    ServidorTeste::SetUp();
    servicos = std::make_shared<ServicosTelaRoteiro>();
    setServicosTela(servicos);
}

void BalcaoTeste::TearDown() {
    setServicosTela(nullptr);
    ServidorTeste::TearDown();
}

std::int64_t BalcaoTeste::semear(const char* tabela, const nlohmann::json& doc) {
    return service->stores()
        .open(ana.refCliente)
        .insert(*service->registry().byTable(tabela), doc.dump(), 0, {}, service->now())
        .referencia;
}

nlohmann::json BalcaoTeste::pedir(const std::string& metodo, const std::string& recurso, const std::string& corpo) {
    const std::string auth = "Basic " + base64::encode(ana.login + ":" + ana.token);
    std::string caminho = recurso;
    if (metodo == "GET")
        caminho += "&databasecliente=" + std::to_string(ana.refCliente) + "&";
    backend::ServiceRequest req{backend::ServiceKind::Adm, metodo, service->settings().basePath + caminho, auth,
                                corpo};
    const auto r = service->handle(req);
    if (r.status != 200)
        return nullptr;
    auto j = nlohmann::json::parse(r.body, nullptr, false);
    return j.is_discarded() || j.is_string() ? nlohmann::json::array() : j;
}

std::vector<std::string> BalcaoTeste::textos() {
    auto t = ambiente->textos();
    ambiente->mensagens().clear();
    return t;
}

void BalcaoTeste::digitar(TfrmPadrao& f, QLineEdit* e, const char* texto) {
    e->setText(QString::fromUtf8(texto));
    f.cmdPadrao()->ConfirmarEdicao(e);
}

void BalcaoTeste::desenhar(QWidget* w, const std::string& nome) {
    w->show();
    QApplication::processEvents();
    const char* d = std::getenv("QUORVEL_PNG_DIR");
    const std::filesystem::path pasta = d && *d ? std::filesystem::path(d) : dir.path();
    std::filesystem::create_directories(pasta);
    ASSERT_TRUE(w->grab().save(QString::fromStdString((pasta / (nome + ".png")).string())));
}

nlohmann::json lista(std::vector<nlohmann::json> itens) {
    return nlohmann::json{{"ownsObjects", true}, {"listHelper", std::move(itens)}};
}

} // namespace qv::test
