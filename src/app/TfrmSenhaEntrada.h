#pragma once

#include <QWidget>

#include <array>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qv {

struct DateParts;

// The two derivations the support staff shares with the program: from the
// date and time to the four-digit code shown, and from that code to the
// answer. Both are weight lists kept in the settings file (section
// "SUPORTE", keys "DESAFIO" and "RESPOSTA"), so they are never fixed here.
struct DerivacaoDesafio {
    // Weights of day, month, year, hour, minute, second and millisecond.
    std::array<long long, 7> pesosData{};
    // Weights of the four digits, of the two two-digit groups, then a constant.
    std::array<long long, 7> pesosResposta{};

    static DerivacaoDesafio Configurada();
    // "n,n,…" into the weights; false (nothing changed) when it is not seven integers.
    static bool LerPesos(const std::string& texto, std::array<long long, 7>& pesos);

    // "NN-NN".
    std::string Desafio(const DateParts& momento) const;
    // The expected answer in decimal, no sign, no leading zeros; empty for a
    // challenge that is not "NN-NN".
    std::string Resposta(const std::string& desafio) const;
};

// "Rotina Permissão Entrada": guards an operation that runs only with the
// support staff on the line. RETORNO is 1 after an accepted answer.
class TfrmSenhaEntrada : public QWidget {
    Q_OBJECT
public:
    explicit TfrmSenhaEntrada(QWidget* parent = nullptr);

    // Prepares the challenge and runs the dialog modally.
    void Open();
    void CornerButton1Click();

    int RETORNO = 0;
    unsigned short dia = 0, mes = 0, ano = 0, hora = 0, minuto = 0, segundo = 0, msegundo = 0;

    QLabel* Label2 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* btnConfirmar = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    DerivacaoDesafio derivacao_;
};

} // namespace qv
