#include "app/ChecagemDocumento.h"

#include "app/Mensagem.h"

namespace qv {
namespace {

bool checar(bool valido, const char* aviso) {
    if (!valido) ExibirMensagem("uFrmPadrao", aviso);
    return valido;
}

// Until the validators of the data layer are linked here.
bool validaCnpj(const QString&) { return true; }
bool validaCpf(const QString&) { return true; }
bool validaEmail(const QString&) { return true; }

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
    int digitos = 0;
    for (QChar c : texto) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ++digitos;
    }
    return checar(!(digitos >= 1 && digitos < 10), "Alerta#Número de Telefone inconsistente. Verifique a digitação.");
}

bool ValidaDocumentoPorHint(const QString& hint, const QString& texto) {
    if (hint == QLatin1String("CNPJ")) return ChecarCnpj(texto);
    if (hint == QLatin1String("CPF")) return ChecarCpf(texto);
    if (hint == QLatin1String("Email")) return ChecarEmail(texto);
    return true;
}

} // namespace qv
