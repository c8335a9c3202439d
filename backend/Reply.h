#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace qv::backend {

// One answer of the service, in the textual forms the clients judge:
// data is JSON; an empty read is the JSON string "Sem registros!"; a refused
// read is a JSON string with "Erro!"; a refused write is {"error":…}; a user
// message follows "|Msg:". Replies never echo the client's data back.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    // Test faults: close the connection without an answer; answer late.
    bool dropConnection = false;
    bool afterWork = false; // the drop comes once the request was carried out
    int delayMs = 0;
    std::string logNote; // appended to the request's log line

    static Reply data(std::string jsonText);
    static Reply emptyResult();
    static Reply inserted(std::int64_t referencia);
    static Reply done();
    static Reply doneWithMessage(std::string_view message);
    static Reply plainText(std::string text);
    // A record locked by another login: plain text, so the client's JSON
    // adapter fails and the text is read for "Sendo alterado".
    static Reply lockRefused();
    static Reply readRefusal(int status, std::string_view message);
    static Reply writeRefusal(int status, std::string_view message);
    // The refusal form that suits the request method.
    static Reply refusal(std::string_view method, int status, std::string_view message);
};

inline constexpr std::string_view kSemRegistros = "Sem registros!";
inline constexpr std::string_view kSendoAlterado = "Registro Sendo alterado por outro usuário.";

} // namespace qv::backend
