// J2, beside J0 and J1, for the far field of the first azimuthal harmonic.
#pragma once

namespace cwcalc {

// J2 x given j0 = J0 x and j1 = J1 x (from bessel_j0_j1): the power series
// below |x| = 2, the recurrence 2 J1 / x - J0 above. Within 3e-16 absolute
// for |x| <= 2, 1.3e-15 for |x| <= 12 (the far field's arguments stay below
// 6), 4.5e-15 for |x| <= 20, most of it J0's and J1's own error.
double bessel_j2(double x, double j0, double j1);

// J0 x, J1 x and J2 x at once for |x| <= 5 (a far field's Bessel arguments
// k rho sin theta in a can up to 100 mm across at 2.5 GHz stay below 3):
// the three power series in Horner form, 22 terms, no division. Within
// 2e-15 absolute for |x| <= 5; above it, bessel_j0_j1 and bessel_j2.
void bessel_j012(double x, double& j0, double& j1, double& j2);

}  // namespace cwcalc
