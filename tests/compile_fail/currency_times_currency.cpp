#include "platform/Currency.h"

// Must not compile: money times money has no rounding rule.
int main() {
    auto a = qv::Currency::fromUnits(2);
    auto b = a * a;
    (void)b;
}
