#include "backend/Reply.h"

#include <nlohmann/json.hpp>

namespace qv::backend {

Reply Reply::data(std::string jsonText)
{
    Reply r;
    r.body = std::move(jsonText);
    return r;
}

Reply Reply::emptyResult() { return data(nlohmann::json(std::string(kSemRegistros)).dump()); }

Reply Reply::inserted(std::int64_t referencia) { return data(nlohmann::json{{"referencia", referencia}}.dump()); }

Reply Reply::done() { return data("\"OK\""); }

Reply Reply::doneWithMessage(std::string_view message)
{
    return data(nlohmann::json("OK|Msg:" + std::string(message)).dump());
}

Reply Reply::plainText(std::string text)
{
    Reply r;
    r.body = std::move(text);
    r.contentType = "text/plain; charset=utf-8";
    return r;
}

Reply Reply::lockRefused() { return plainText(std::string(kSendoAlterado)); }

Reply Reply::readRefusal(int status, std::string_view message)
{
    Reply r = data(nlohmann::json("Erro! " + std::string(message)).dump());
    r.status = status;
    return r;
}

Reply Reply::writeRefusal(int status, std::string_view message)
{
    Reply r = data(nlohmann::json{{"error", std::string(message)}}.dump());
    r.status = status;
    return r;
}

Reply Reply::refusal(std::string_view method, int status, std::string_view message)
{
    return method == "GET" ? readRefusal(status, message) : writeRefusal(status, message);
}

} // namespace qv::backend
