#include "platform/Currency.h"

// The control of the compile-fail checks: the allowed forms compile.
int main() {
    auto a = qv::Currency::fromUnits(2);
    auto b = qv::Currency::multiplyHalfEven(a, a) + a * 3;
    (void)b;
}
