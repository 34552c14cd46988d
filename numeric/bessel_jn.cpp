#include "numeric/bessel_jn.h"

namespace cwcalc {

double bessel_j2(double x, double j0, double j1) {
    if (x > 2.0 || x < -2.0) {
        return 2.0 * j1 / x - j0;
    }
    // J2 = sum (-1)^k (x/2)^(2k+2) / (k! (k+2)!): at |x| = 2 the terms fall
    // below 1e-18 by k = 11.
    const double q = -(x / 2.0) * (x / 2.0);
    double term = (x / 2.0) * (x / 2.0) / 2.0;
    double sum = 0.0;
    for (int k = 1; k <= 14; ++k) {
        sum += term;
        term *= q / (static_cast<double>(k) * (k + 2));
    }
    return sum;
}

}  // namespace cwcalc
