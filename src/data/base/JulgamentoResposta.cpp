#include "data/base/JulgamentoResposta.h"

#include "platform/Text.h"

#include <nlohmann/json.hpp>

namespace qv {

namespace {

bool contem(std::string_view texto, std::string_view parte) { return texto.find(parte) != std::string_view::npos; }

bool semRegistros(std::string_view texto) { return contem(texto, "Sem registros!") || contem(texto, "Sem registro(s)!"); }

bool ehObjetoErro(const nlohmann::json& valor) { return valor.is_object() && valor.contains("error"); }

nlohmann::json analisar(std::string_view texto) { return nlohmann::json::parse(texto, nullptr, false); }

// A plain-text reply carries no rows; only its markers say something.
Leitura julgarTextoPuro(int status, std::string_view texto) {
    const bool status2xx = status >= 200 && status <= 299;
    if (status2xx && semRegistros(texto))
        return Leitura::Vazio;
    if (contem(texto, "Erro") && !contem(texto, "{"))
        return Leitura::Falha;
    return Leitura::NaoJson;
}

} // namespace

Leitura julgarLeitura(int status, std::string_view texto) {
    const auto valor = analisar(texto);
    if (valor.is_discarded())
        return julgarTextoPuro(status, texto);
    if (status < 200 || status > 299 || ehObjetoErro(valor))
        return Leitura::Falha;
    if (valor.is_array() || valor.is_object())
        return Leitura::Dados;
    const std::string conteudo = valor.is_string() ? valor.get<std::string>() : std::string(texto);
    if (semRegistros(conteudo))
        return Leitura::Vazio;
    if (text::trim(conteudo).empty() || contem(conteudo, "Erro"))
        return Leitura::Falha;
    return Leitura::Dados;
}

Escrita julgarEscrita(int status, std::string_view texto) {
    Escrita e;
    const auto valor = analisar(texto);
    if (valor.is_discarded()) {
        // Plain text refusing the write is a refusal; any other plain text
        // is taken like a transport error.
        if (auto p = texto.find("|Msg:"); p != std::string_view::npos)
            e.mensagemUsuario = std::string(texto.substr(p + 5));
        e.tipo = contem(text::upper(std::string(texto)), "ERRO") ? Escrita::ErroTexto : Escrita::NaoJson;
        return e;
    }
    if (ehObjetoErro(valor)) {
        e.tipo = Escrita::ErroObjeto;
        return e;
    }
    if (valor.is_string()) {
        const std::string conteudo = valor.get<std::string>();
        if (auto p = conteudo.find("|Msg:"); p != std::string::npos)
            e.mensagemUsuario = conteudo.substr(p + 5);
        if (contem(text::upper(conteudo), "ERRO")) {
            e.tipo = Escrita::ErroTexto;
            return e;
        }
    } else if (valor.is_object()) {
        auto it = valor.find("referencia");
        if (it != valor.end() && it->is_number_integer())
            e.referencia = it->get<int>();
    }
    // A refusal by status is never success, whatever the body says.
    e.tipo = (status >= 200 && status <= 299) ? Escrita::Aceita : Escrita::ErroObjeto;
    return e;
}

bool registroSendoAlterado(std::string_view texto) { return contem(texto, "Sendo alterado"); }

std::string textoDoErro(std::string_view texto) {
    const auto valor = analisar(texto);
    if (ehObjetoErro(valor) && valor["error"].is_string())
        return valor["error"].get<std::string>();
    return semAspas(texto);
}

std::string semAspas(std::string_view texto) {
    // A reply that is one JSON string is read as one, so its escaped line
    // breaks reach the message as line breaks, not as "\r\n".
    const nlohmann::json j = analisar(text::trim(texto));
    const std::string t = j.is_string() ? j.get<std::string>() : std::string(texto);
    return text::replaceAll(t, "\"", "");
}

} // namespace qv
