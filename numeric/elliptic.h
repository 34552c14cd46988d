// The complete elliptic integral of the first kind, for the static part of
// a ring's potential.
#pragma once

namespace cwcalc {

// K(k) = int_0^{pi/2} dt / sqrt(1 - k^2 sin^2 t), given the complementary
// modulus k' = sqrt(1 - k^2) (so that rings nearly touching lose no digits
// to 1 - k^2), by the arithmetic-geometric mean: K = pi / (2 AGM(1, k')).
// Within 4 ulp for k' from 1e-15 to 1; +inf at k' = 0; NaN below 0.
double elliptic_k(double k_prime);

}  // namespace cwcalc
