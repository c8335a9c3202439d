#include "app/ChecagemDocumento.h"

#include "data/common/ExibirMensagem.h"
#include "data/common/FuncoesApoio.h"

namespace qv {
namespace {

bool checar(bool valido, const char* aviso) {
    if (!valido)
        TExibirMensagem::Exibir("uFrmPadrao", aviso);
    return valido;
}

bool validaCnpj(const QString& t) {
    return TFuncoesApoio::ValidaCNPJ(t.toStdString());
}
bool validaCpf(const QString& t) {
    return TFuncoesApoio::ValidaCPF(t.toStdString());
}
bool validaEmail(const QString& t) {
    return TFuncoesApoio::ValidaEmail(t.toStdString());
}

} // namespace

bool ChecarCnpj(const QString& texto) {
    return checar(validaCnpj(texto), "Alerta#CNPJ inválido! Verifique a digitação.");
}

bool ChecarCpf(const QString& texto) {
    return checar(validaCpf(texto), "Alerta#CPF inválido! Verifique a digitação.");
}

bool ChecarEmail(const QString& texto) {
    return checar(validaEmail(texto), "Alerta#E-mail inválido! Verifique a digitação.");
}

bool ChecarTelefone(const QString& texto) {
    const auto digitos = TFuncoesApoio::SoNumero(texto.toStdString()).size();
    return checar(!(digitos >= 1 && digitos < 10),
                  "Alerta#Número de Telefone inconsistente. Verifique a digitação.");
}

bool ValidaDocumentoPorHint(const QString& hint, const QString& texto) {
    if (hint == QLatin1String("CNPJ"))
        return ChecarCnpj(texto);
    if (hint == QLatin1String("CPF"))
        return ChecarCpf(texto);
    if (hint == QLatin1String("Email"))
        return ChecarEmail(texto);
    return true;
}

} // namespace qv
