#pragma once

#include "app/ServicosTela.h"
#include "app/TfrmPadrao.h"
#include "tests/app/QtApp.h"
#include "tests/data/connection/ServidorTeste.h"

#include <QLineEdit>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace qv::test {

// The counter's screens against the stand-in, with scripted dialogs and a
// user folder of their own.
class BalcaoTeste : public ServidorTeste {
protected:
    void SetUp() override;
    void TearDown() override;

    // A row straight into the company's store, as another station saved it.
    std::int64_t semear(const char* tabela, const nlohmann::json& doc);
    // A request of the logged-in user, answered as JSON (null on a failure).
    nlohmann::json pedir(const std::string& metodo, const std::string& recurso, const std::string& corpo = {});
    void responder(DialogResult r) { ambiente->mensagens().answerNext(r); }
    std::vector<std::string> textos();
    // What the user typed, committed as leaving the control does.
    void digitar(TfrmPadrao& f, QLineEdit* e, const char* texto);
    // The screen as a PNG: into QUORVEL_PNG_DIR when set, else the test's folder.
    void desenhar(QWidget* w, const std::string& nome);

    std::shared_ptr<ServicosTelaRoteiro> servicos;
    ScopedUserFolder pasta;
};

nlohmann::json lista(std::vector<nlohmann::json> itens);

} // namespace qv::test
