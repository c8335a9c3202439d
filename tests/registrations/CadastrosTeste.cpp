#include "tests/registrations/CadastrosTeste.h"

#include "app/TListView.h"
#include "platform/Base64.h"
#include "platform/dataset/Dataset.h"

namespace qv::test {

void CadastrosTeste::SetUp() {
    garantirAplicacao();
    ServidorTeste::SetUp();
    servicos = std::make_shared<ServicosTelaRoteiro>();
    setServicosTela(servicos);
}

void CadastrosTeste::TearDown() {
    setServicosTela(nullptr);
    ServidorTeste::TearDown();
}

std::int64_t CadastrosTeste::inserir(const std::string& recurso, nlohmann::json linha) {
    const std::string auth = "Basic " + base64::encode(ana.login + ":" + ana.token);
    linha["referencia"] = 0;
    linha["baseDadosCliente"] = ana.refCliente;
    linha["referenciaLogin"] = ana.referenciaLogin;
    backend::ServiceRequest req{backend::ServiceKind::Adm, "PUT", service->settings().basePath + recurso, auth,
                                linha.dump()};
    const auto r = service->handle(req);
    EXPECT_EQ(r.status, 200) << recurso << ": " << r.body;
    auto j = nlohmann::json::parse(r.body, nullptr, false);
    return j.is_object() ? j.value("referencia", std::int64_t{0}) : 0;
}

std::vector<std::string> CadastrosTeste::textos() {
    auto t = ambiente->textos();
    ambiente->mensagens().clear();
    return t;
}

QWidget* CadastrosTeste::controle(TfrmPadrao& f, const char* nome) {
    QWidget* w = f.Componente(QString::fromLatin1(nome));
    EXPECT_NE(w, nullptr) << nome;
    return w;
}

void CadastrosTeste::digitar(TfrmPadrao& f, const char* nome, const char* texto) {
    auto* e = qobject_cast<QLineEdit*>(controle(f, nome));
    ASSERT_NE(e, nullptr) << nome;
    e->setText(QString::fromUtf8(texto));
    f.cmdPadrao()->ConfirmarEdicao(e);
}

int CadastrosTeste::linhas(TfrmGridPadrao& f) const {
    return f.lvwListagem->model()->rowCount();
}

void CadastrosTeste::selecionar(TfrmGridPadrao& f, int linha) {
    f.lvwListagem->setItemIndex(linha);
    Dataset* t = f.TabelaPrincipal();
    t->first();
    for (int i = 0; i < linha; ++i)
        t->next();
}

bool CadastrosTeste::buscarPorId(TfrmGridPadrao& f, std::int64_t referencia) {
    f.FiltroAtual = "id=" + std::to_string(referencia) + "&";
    f.btnBuscarNovoClick(nullptr);
    f.FiltroAtual.clear();
    Dataset* t = f.TabelaPrincipal();
    return t && t->isActive() && t->recordCount() == 1;
}

} // namespace qv::test
