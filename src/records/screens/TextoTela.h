#pragma once

#include <QString>

#include <string>

#include "platform/Currency.h"
#include "platform/DateTime.h"

namespace qv {

inline QString qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string ss(const QString& s) { return s.toStdString(); }
// "1.234,50"
inline QString dinheiro(Currency v) { return qs(v.toDisplayString(2)); }
// Quantities with three decimals, unit prices with two (or four when kept).
inline QString quantidade(Currency v) { return qs(v.toCommaString(3)); }
QString valorUnitario(Currency v);
// dd/mm/aaaa, empty for no date.
QString dataTexto(DateTime d);

} // namespace qv
