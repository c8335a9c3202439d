#pragma once

#include "app/ServicosTela.h"
#include "registrations/TfrmCadastro.h"
#include "tests/app/QtApp.h"
#include "tests/data/connection/ServidorTeste.h"

#include <QLineEdit>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace qv::test {

inline const char* const kIncluir = "Deseja realmente incluir um novo registro ?";
inline const char* const kGravar = "Deseja realmente gravar este registro ?";
inline const char* const kExcluir = "Deseja realmente excluir este registro ?";

// Registration screens against the stand-in, with scripted dialogs and a
// user folder of their own.
class CadastrosTeste : public ServidorTeste {
protected:
    void SetUp() override;
    void TearDown() override;

    // Rows straight into the service, as another station would have saved them.
    std::int64_t inserir(const std::string& recurso, nlohmann::json linha);
    void responder(DialogResult r) { ambiente->mensagens().answerNext(r); }
    std::vector<std::string> textos();
    // What the user typed, handed to its field as leaving the control does.
    void digitar(TfrmPadrao& f, const char* controle, const char* texto);
    QWidget* controle(TfrmPadrao& f, const char* nome);
    int linhas(TfrmGridPadrao& f) const;
    // Puts list row `linha` and the main table on the same record.
    void selecionar(TfrmGridPadrao& f, int linha);
    // The record of `referencia`, read again by the screen.
    bool buscarPorId(TfrmGridPadrao& f, std::int64_t referencia);

    std::shared_ptr<ServicosTelaRoteiro> servicos;
    ScopedUserFolder pasta;
};

} // namespace qv::test
