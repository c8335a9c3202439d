#include "backend/MemberValues.h"

#include "platform/Text.h"

#include <nlohmann/json.hpp>

namespace qv::backend {

std::string textOf(const Json& doc, const char* member)
{
    const Json* v = findMember(doc, member);
    return v && v->is_string() ? text::trim(v->get<std::string>()) : std::string();
}

Currency money(const Json& doc, const char* member)
{
    const Json* v = findMember(doc, member);
    return v && v->is_number() ? Currency::fromDoubleHalfEven(v->get<double>()) : Currency();
}

Json moneyJson(Currency c) { return Json(c.toDouble()); }

std::optional<DateTime> dateOf(const Json& doc, const char* member)
{
    const Json* v = findMember(doc, member);
    return v && v->is_string() ? parseDateTime(v->get<std::string>()) : std::nullopt;
}

} // namespace qv::backend
