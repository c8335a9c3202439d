#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLineEdit;
class QWidget;

namespace qv {

class Dataset;
class TAPIExterna;
namespace cadastro {
struct EnderecoCnpj;
}

// The address controls of a screen and the table their fields live in.
struct ControlesEndereco {
    QLineEdit* cep = nullptr;
    QLineEdit* logradouro = nullptr;
    QLineEdit* numero = nullptr;
    QLineEdit* bairro = nullptr;
    QLineEdit* cidade = nullptr;
    QComboBox* estado = nullptr;
    std::function<Dataset*()> tabela;
    const char* campoEstado = "Estado"; // the carrier keeps it in "Uf"
    bool limparCepInvalido = false;     // the carrier empties a code the service does not know
    // Put before every address field name ("Contador_" for the accountant's
    // address of the own company); the state field is named whole above.
    std::string prefixoCampos;
    // Without a postal code the street stays open for typing (the
    // accountant's address closes it).
    bool logradouroSemCep = true;
};

// The address routines the party and carrier screens share: the postal-code
// lookup that fills and locks the address, the company-registry lookup and
// the city check against the municipality list.
class RotinasEndereco {
public:
    RotinasEndereco(QWidget* tela, ControlesEndereco c);
    ~RotinasEndereco();

    // Looks the code up when `Preencher`, then opens the fields the code did not fill.
    void ValidarCep(const QString& cep, bool Preencher);
    // The registry lookup of the CNPJ typed (confirmed first); `extras`
    // writes what only the party screen takes. True when the answer filled the page.
    bool ConsultarCNPJ(const QString& cnpj, const std::function<void(const cadastro::EnderecoCnpj&)>& extras);
    // The city check: silent for the save (the message is the result) or
    // the picker beside the city edit.
    QString ValidarCidade(bool Mostrar);
    // The silent check of one address row's own values; on success the
    // row takes the list's spelling and state.
    QString ValidarCidadeDaLinha(Dataset& linha);

    TAPIExterna& API() { return *api_; }

private:
    std::string nome(const char* campo) const { return c_.prefixoCampos + campo; }
    void escrever(const char* campo, const std::string& valor);
    void definirEstado(const std::string& uf);

    QWidget* tela_;
    ControlesEndereco c_;
    std::unique_ptr<TAPIExterna> api_;
};

} // namespace qv
