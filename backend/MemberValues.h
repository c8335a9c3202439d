#pragma once
#include "backend/JsonValues.h"
#include "platform/Currency.h"
#include "platform/DateTime.h"

#include <optional>
#include <string>

// Typed reads of a stored document's members, any letter case.
namespace qv::backend {

// A text member, trimmed; empty when missing or not text.
std::string textOf(const Json& doc, const char* member);
// A money member, exact to the fourth decimal; zero when missing.
Currency money(const Json& doc, const char* member);
Json moneyJson(Currency c);
std::optional<DateTime> dateOf(const Json& doc, const char* member);

} // namespace qv::backend
