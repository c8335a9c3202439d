#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qv {

// The checkout's weighing scale, over a serial line ("COMn", a /dev/tty*
// path) or TCP ("TCP:host:port"). Every model speaks the same ask-and-answer
// framing: ENQ asks, the scale answers STX, five digits of grams, ETX; the
// frames of an unstable, negative or overloaded weight ("IIIII", "NNNNN",
// "SSSSS") and anything malformed are no weight.
class TQvBalanca {
public:
    static constexpr const char* NaoConecta = "Alerta#Não posso conectar Balança.";

    TQvBalanca() = default;
    ~TQvBalanca();
    TQvBalanca(const TQvBalanca&) = delete;
    TQvBalanca& operator=(const TQvBalanca&) = delete;

    // The model names of the data file "tabelas/balancas.csv", "balNenhum"
    // first; the three built-in ones when the file cannot be read.
    static const std::vector<std::string>& Modelos();
    // Whether our layer speaks the model's protocol ("ENQ-STX").
    static bool Suportado(const std::string& modelo);
    // The alert for a model the layer cannot read.
    static std::string NaoSuportado(const std::string& modelo);
    // Serial ports found, then USB ports found, "LPT1", then the network entry.
    static std::vector<std::string> Portas();
    // The device path of a port text: "COMn" is /dev/ttyS(n-1), a path under
    // /dev stays as given; empty when the text names no serial device.
    static std::filesystem::path CaminhoSerial(const std::string& porta);

    std::string Modelo;
    std::string Porta = "COM1";
    int Velocidade = 9600;

    // False with `Erro`: NaoConecta for "balNenhum" or a port that does not
    // open, NaoSuportado for a model whose protocol the layer does not speak.
    bool Ativar();
    void Desativar();
    bool Ativo() const { return fd_ >= 0; }
    const std::string& Erro() const { return erro_; }

    // The weight in kilograms; 0 when the scale gives none within `timeoutMs`.
    double readWeight(int timeoutMs = 500);

private:
    int fd_ = -1;
    std::string erro_;
};

// The weight of one answer frame, in grams; -1 when it carries none.
int pesoDoQuadro(const std::string& quadro);

} // namespace qv
