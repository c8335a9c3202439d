#pragma once

#include "app/ServicosTela.h"
#include "tests/app/QtApp.h"
#include "tests/data/connection/ServidorTeste.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

class QWidget;

namespace qv {
class TfrmGridPadrao;
}

namespace qv::test {

// The editors against the stand-in: a company with customers, products and
// payment types, scripted dialogs and a user folder of its own.
class EditoresTeste : public ServidorTeste {
protected:
    void SetUp() override;
    void TearDown() override;

    std::int64_t inserir(const std::string& recurso, nlohmann::json linha);
    // A request straight to the service, as the client would send it.
    nlohmann::json pedir(const std::string& metodo, const std::string& caminho, const std::string& corpo = {});
    void responder(DialogResult r) { ambiente->mensagens().answerNext(r); }
    std::vector<std::string> textos();
    // Lets queued work (cache refreshes, callbacks) finish.
    void esperar(int ms = 50);
    void desenhar(QWidget* w, const std::string& nome);
    void selecionar(TfrmGridPadrao& f, int linha);

    std::shared_ptr<ServicosTelaRoteiro> servicos;
    ScopedUserFolder pasta;
    std::int64_t clienteMaria = 0, clienteInativo = 0, clienteLimite = 0;
    std::int64_t dinheiro = 0, cartao = 0;
    std::vector<std::int64_t> produtos;
};

} // namespace qv::test
