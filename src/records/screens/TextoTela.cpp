#include "records/screens/TextoTela.h"

namespace qv {

QString valorUnitario(Currency v) {
    // Only the decimals the price really has beyond the cents.
    return qs(v.roundHalfAwayFromZero(2) == v ? v.toCommaString(2) : v.toCommaString(4));
}

QString dataTexto(DateTime d) {
    return d.milliseconds() <= 2LL * DateTime::MsPerDay ? QString() : qs(d.toBrazilianDate());
}

} // namespace qv
