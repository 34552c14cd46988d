// e^{jx} by a Horner polynomial after reduction to a quarter turn.
#include "numeric/phasor.h"

namespace cwcalc {

Complex unit_phasor(double x) {
    // x = n pi/2 + r with |r| <= pi/4; pi/2 in three parts (Cody and Waite)
    // so that n pi/2 is taken off exactly for the n met here.
    constexpr double TWO_OVER_PI = 0.63661977236758134308;
    constexpr double PIO2_1 = 1.57079632673412561417e+00;
    constexpr double PIO2_2 = 6.07710050650619224932e-11;
    constexpr double PIO2_3 = 2.02226624879595063154e-21;
    if (!(x - x == 0.0)) {
        const double nan = x - x;
        return {nan, nan};
    }
    const double scaled = x * TWO_OVER_PI;
    auto n = static_cast<long long>(scaled < 0.0 ? scaled - 0.5 : scaled + 0.5);
    const auto nd = static_cast<double>(n);
    const double r = ((x - nd * PIO2_1) - nd * PIO2_2) - nd * PIO2_3;
    const double r2 = r * r;
    // Taylor series of sin to r^17 and cos to r^18 in Horner form: the
    // first left-out terms are below 3e-19 at |r| = pi/4.
    constexpr double S3 = -1.0 / 6.0;
    constexpr double S5 = 1.0 / 120.0;
    constexpr double S7 = -1.0 / 5040.0;
    constexpr double S9 = 1.0 / 362880.0;
    constexpr double S11 = -1.0 / 39916800.0;
    constexpr double S13 = 1.0 / 6227020800.0;
    constexpr double S15 = -1.0 / 1307674368000.0;
    constexpr double S17 = 1.0 / 355687428096000.0;
    constexpr double C2 = -1.0 / 2.0;
    constexpr double C4 = 1.0 / 24.0;
    constexpr double C6 = -1.0 / 720.0;
    constexpr double C8 = 1.0 / 40320.0;
    constexpr double C10 = -1.0 / 3628800.0;
    constexpr double C12 = 1.0 / 479001600.0;
    constexpr double C14 = -1.0 / 87178291200.0;
    constexpr double C16 = 1.0 / 20922789888000.0;
    constexpr double C18 = -1.0 / 6402373705728000.0;
    const double s =
        r +
        r * r2 *
            (S3 +
             r2 * (S5 + r2 * (S7 + r2 * (S9 + r2 * (S11 + r2 * (S13 + r2 * (S15 + r2 * S17)))))));
    const double c =
        1.0 +
        r2 *
            (C2 +
             r2 * (C4 +
                   r2 * (C6 + r2 * (C8 + r2 * (C10 +
                                               r2 * (C12 + r2 * (C14 + r2 * (C16 + r2 * C18))))))));
    switch (n & 3) {
        case 0:
            return {c, s};
        case 1:
            return {-s, c};
        case 2:
            return {-c, -s};
        default:
            return {s, -c};
    }
}

}  // namespace cwcalc
