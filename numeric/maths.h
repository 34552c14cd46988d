// The elementary functions the program needs (the Bessel functions are in
// bessel_jn.h), built from + - * / and sqrt alone, each operation rounded
// to double as IEEE 754 says.
//
// Why our own: every build (GCC, Clang, MinGW, a static binary,
// WebAssembly) then prints the same digits, and the program needs no maths
// library at run time. Each bound below was measured against mpmath at 50
// digits (or the C library where it is correctly rounded) over the range
// the program uses, and tests/numeric_test.cpp holds it.
#pragma once

#include <limits>

namespace cwcalc {

// pi, the double nearest.
inline constexpr double PI = 3.141592653589793;

// The quiet NaN: the value of a figure that has none (a beam that never
// falls that far, a probe the solver cannot take).
inline constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// ln 10, the double nearest.
inline constexpr double LN_10 = 2.302585092994046;

// The largest integer not above x, for |x| below 2^52.
double floor_of(double x);

// sin x and cos x for x in radians: within 4.5e-16 absolute for |x| <= 1e3
// (the range the program uses), 1.5e-15 for |x| <= 1e6.
void sin_cos(double x, double& sine, double& cosine);

// atan x in radians, within 5 ulp for every finite x (the most just above
// tan(pi/12), where the reduction cancels); +-pi/2 at +-inf.
double arctangent(double x);

// log10 x, within 6 ulp for x from 1e-300 to 1e300; -inf at 0, +inf at
// +inf, NaN below 0 and for NaN.
double log10_of(double x);

// A power ratio in dB, 10 log10 ratio: as log10_of.
inline double db_of_power(double ratio) { return 10.0 * log10_of(ratio); }

// ln x, as log10_of(x) * LN_10: within 4 ulp for x from 1e-300 to 1e300
// where |ln x| > 1e-3, 3e-16 absolute for x from 0.5 to 2; -inf at 0, +inf
// at +inf, NaN below 0 and for NaN.
double natural_log(double x);

// asinh x = ln(|x| + sqrt(x^2 + 1)), odd: within 4.5e-16 absolute for
// |x| <= 1, 4.5 ulp for |x| from 1 to 1e150.
double arcsinh(double x);

// x, or low where x is below it, or high where x is above it (low <= high):
// exact; NaN stays NaN.
constexpr double clamp(double x, double low, double high) {
    return x < low ? low : (x > high ? high : x);
}

// e^x, within 4 ulp for |x| <= 700; 0 below -745, +inf above 709.8.
double exp_of(double x);

// Where f, a function with one peak in [low, high], is highest: a scan at
// steps + 1 even points finds the peak's neighbourhood, golden sections pin
// it to the tolerance; a scanned point wins where it is higher (the peak
// may stand at an end of the range).
template <typename F>
double peak_of(F f, double low, double high, int steps, double tolerance) {
    double best = low;
    double best_value = f(low);
    for (int i = 1; i <= steps; ++i) {
        const double x = low + (high - low) * i / steps;
        const double value = f(x);
        if (value > best_value) {
            best_value = value;
            best = x;
        }
    }
    const double step = (high - low) / steps;
    double a = best - step < low ? low : best - step;
    double b = best + step > high ? high : best + step;
    // Each golden-section step keeps one of its two inner points.
    constexpr double GOLDEN = 0.6180339887498949;
    double x1 = b - GOLDEN * (b - a);
    double x2 = a + GOLDEN * (b - a);
    double f1 = f(x1);
    double f2 = f(x2);
    while (b - a > tolerance) {
        if (f1 < f2) {
            a = x1, x1 = x2, f1 = f2;
            x2 = a + GOLDEN * (b - a);
            f2 = f(x2);
        } else {
            b = x2, x2 = x1, f2 = f1;
            x1 = b - GOLDEN * (b - a);
            f1 = f(x1);
        }
    }
    return best_value > (f1 > f2 ? f1 : f2) ? best : (a + b) / 2.0;
}

}  // namespace cwcalc
