#pragma once

#include <QString>

namespace qv {

// Exit checks of documents and addresses. Each shows its warning and returns
// false for a bad, non-empty text.
bool ChecarCnpj(const QString& texto);
bool ChecarCpf(const QString& texto);
bool ChecarEmail(const QString& texto);
// Fewer than 10 digits but at least one.
bool ChecarTelefone(const QString& texto);
// The check a text edit's Hint asks for ("CNPJ", "CPF", "Email"); true for any other Hint.
bool ValidaDocumentoPorHint(const QString& hint, const QString& texto);

} // namespace qv
