#include "platform/Currency.h"

// Must not compile: money never mixes with floating point.
int main() {
    auto a = qv::Currency::fromUnits(2);
    auto b = a + 0.5;
    (void)b;
}
