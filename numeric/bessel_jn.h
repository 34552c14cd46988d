// Bessel functions of the first kind and their zeros, built from + - * /
// and sqrt alone as the rest of numeric/: J0 and J1, Jn of any integer
// order, Jn', the zeros of Jn and Jn' (the modes' roots), and J0, J1, J2 at
// once for the far field of the first azimuthal harmonic.
#pragma once

namespace cwcalc {

// J0 x and J1 x: within 4e-16 absolute for |x| < 12, 4e-15 for |x| from 12
// to 20, 1.5e-15 from 20 to 500 (the Bessel arguments of apertures up to
// k a = 500).
void bessel_j0_j1(double x, double& j0, double& j1);

// Jn x for integer order n = order (any sign) and real x: within 4e-15 absolute
// for |n| <= 10 and |x| <= 500 (the most near x = 20, as J0 and J1), 1e-13
// for |n| and |x| up to 260 (a guide's modal series: 7e-14 measured).
double bessel_jn(int order, double x);

// J(n-1) x into below and Jn x into value, for an order n >= 1 and x >= 0,
// in one pass (a guide's modes want both at each point: Jn' = J(n-1) -
// n Jn / x): upward from J0 and J1 where x > n, else Miller's recurrence
// from above n normalised by J0 + 2 (J2 + J4 + ...) = 1. Within 4e-15
// absolute of mpmath's for n and x up to 300, at a third of the work of
// bessel_jn for the two orders; NaN in both for n < 1 or x negative or not
// a number.
void bessel_jn_pair(int n, double x, double& below, double& value);

// J(n-1) x, Jn x and the integrals from 0 to x of J(n-1), Jn and J(n+1).
struct BesselOrders {
    double below;
    double value;
    double integral_below;
    double integral;
    double integral_above;
};

// J(n-1) x and Jn x with the integrals of the three orders about n from 0
// to x (a mode's field integrated along a wire in closed form), for n >= 1
// and x >= 0, all from one pass of Miller's recurrence: the integral of Jv
// is 2 (J(v+1) + J(v+3) + ...) (Abramowitz and Stegun 11.1.2). Within
// 4e-15 absolute for n and x up to 300; NaN parts for n < 1 or x negative
// or not a number.
BesselOrders bessel_jn_integrals(int n, double x);

// Jn' x = (J(n-1) x - J(n+1) x) / 2, within 4e-15 absolute where bessel_jn
// is.
double bessel_jn_derivative(int n, double x);

// The k-th positive zero (k >= 1) of Jn, or of Jn' when of_derivative (the
// Bessel roots of TM and TE modes; those of J0' count from 3.8317, TE01's),
// for 0 <= n <= 10 and k <= 10: within 2 ulp of mpmath's.
double bessel_zero(int n, int k, bool of_derivative);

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
