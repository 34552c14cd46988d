// Gauss-Legendre rules of any order, by Newton's method on the Legendre
// recurrence.
#include "numeric/gauss_legendre.h"

#include "numeric/maths.h"

namespace cwcalc {

bool gauss_legendre(int n, double* nodes, double* weights) {
    if (n < 1 || n > MAX_GAUSS_POINTS) {
        return false;
    }
    const int half = (n + 1) / 2;
    for (int i = 0; i < half; ++i) {
        // The i-th root from the top, first guessed as
        // cos(pi (i + 3/4) / (n + 1/2)).
        double s = 0.0;
        double x = 0.0;
        sin_cos(PI * (i + 0.75) / (n + 0.5), s, x);
        double derivative = 1.0;
        // Newton's method converges quadratically from that guess: six
        // steps leave the root to rounding; the last step's P_n' sets the
        // weight.
        for (int step = 0; step < 8; ++step) {
            double p0 = 1.0;
            double p1 = x;
            for (int k = 2; k <= n; ++k) {
                const double p2 = ((2.0 * k - 1.0) * x * p1 - (k - 1.0) * p0) / k;
                p0 = p1;
                p1 = p2;
            }
            // P_n' = n (x P_n - P_{n-1}) / (x^2 - 1).
            derivative = n * (x * p1 - p0) / (x * x - 1.0);
            x -= p1 / derivative;
        }
        const double weight = 2.0 / ((1.0 - x * x) * derivative * derivative);
        nodes[n - 1 - i] = x;
        nodes[i] = -x;
        weights[i] = weight;
        weights[n - 1 - i] = weight;
    }
    if (n % 2 == 1) {
        nodes[n / 2] = 0.0;
    }
    return true;
}

}  // namespace cwcalc
