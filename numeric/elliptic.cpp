// The complete elliptic integral K by the arithmetic-geometric mean.
#include "numeric/elliptic.h"

#include <cmath>

#include "numeric/maths.h"

namespace cwcalc {

double elliptic_k(double k_prime) {
    if (!(k_prime > 0.0)) {
        return k_prime == 0.0 ? 1.0 / k_prime : (k_prime - k_prime) / 0.0;
    }
    double a = 1.0;
    double b = k_prime;
    // The gap squares each step once the means are close: they agree to a
    // relative 2e-16 after at most 11 steps for k' >= 1e-15; 20 bounds the
    // loop.
    for (int step = 0; step < 20 && a - b > 2e-16 * a; ++step) {
        const double next_a = (a + b) / 2.0;
        b = std::sqrt(a * b);
        a = next_a;
    }
    return PI / (a + b);
}

}  // namespace cwcalc
