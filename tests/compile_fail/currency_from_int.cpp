#include "platform/Currency.h"

// Must not compile: no implicit conversion from a number.
int main() {
    qv::Currency a = 100;
    (void)a;
}
