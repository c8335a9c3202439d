#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// How a read reply is taken. Replies are judged by their structure: a JSON
// array, or an object that is not an error object, is data whatever words
// its values hold; the text rules apply to JSON strings and plain text.
enum class Leitura {
    Dados,   // rows to load (a JSON string without markers gives none)
    Vazio,   // "Sem registros!" / "Sem registro(s)!"
    Falha,   // refused: a status outside 200-299, an error object, "Erro"
    NaoJson, // empty or not JSON: handled like a transport error
};
Leitura julgarLeitura(int status, std::string_view texto);

// How a write reply is taken (same principle).
struct Escrita {
    enum Tipo { Aceita, ErroObjeto, ErroTexto, NaoJson } tipo = NaoJson;
    std::string mensagemUsuario;      // the text after "|Msg:", when any
    std::optional<int> referencia;    // member "referencia" of an object reply
    bool falhou() const { return tipo == ErroObjeto || tipo == ErroTexto; }
};
Escrita julgarEscrita(int status, std::string_view texto);

// A plain-text or JSON-string reply refusing a record held by another login.
bool registroSendoAlterado(std::string_view texto);

// The reply text without its double quotes, for "Alerta#<S1>".
std::string semAspas(std::string_view texto);
// What a refusal says: the "error" member of an error object, otherwise the
// text without its double quotes.
std::string textoDoErro(std::string_view texto);

} // namespace qv
