// The elementary functions (floor, sine and cosine, arctangent, logarithms,
// asinh, exponential) from + - * / and sqrt, by range reduction and series.
#include "numeric/maths.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace cwcalc {
namespace {

constexpr double HALF_PI = PI / 2.0;
constexpr double LN_2 = 0.69314718055994530942;

}  // namespace

double floor_of(double x) {
    const auto truncated = static_cast<double>(static_cast<long long>(x));
    return truncated > x ? truncated - 1.0 : truncated;
}

void sin_cos(double x, double& sine, double& cosine) {
    // x = n pi/2 + r with |r| <= pi/4; pi/2 in three parts, so that n pi/2
    // is subtracted exactly for any n this program meets (Cody and Waite):
    // the first two of 33 bits each (n times each exact for |n| < 2^20),
    // the third the rest, to 1e-37.
    constexpr double PIO2_1 = 1.57079632673412561417e+00;
    constexpr double PIO2_2 = 6.07710050630396597660e-11;
    constexpr double PIO2_3 = 2.02226624879595063154e-21;
    const double n = floor_of(x / HALF_PI + 0.5);
    const double r = ((x - n * PIO2_1) - n * PIO2_2) - n * PIO2_3;
    const double r2 = r * r;
    // Taylor series to r^17 and r^16: below 1e-17 for |r| <= pi/4.
    double s = 0.0;
    double c = 0.0;
    double term_s = r;
    double term_c = 1.0;
    for (int k = 1; k <= 9; ++k) {
        s += term_s;
        c += term_c;
        term_s *= -r2 / ((2.0 * k) * (2.0 * k + 1.0));
        term_c *= -r2 / ((2.0 * k - 1.0) * (2.0 * k));
    }
    const double quadrant = n - 4.0 * floor_of(n / 4.0);
    if (quadrant == 0.0) {
        sine = s, cosine = c;
    } else if (quadrant == 1.0) {
        sine = c, cosine = -s;
    } else if (quadrant == 2.0) {
        sine = -s, cosine = -c;
    } else {
        sine = -c, cosine = s;
    }
}

double arctangent(double x) {
    // atan(-x) = -atan x; above 1, atan x = pi/2 - atan(1/x); above
    // tan(pi/12), atan x = pi/6 + atan((x sqrt3 - 1) / (x + sqrt3)).
    const double sign = x < 0.0 ? -1.0 : 1.0;
    x *= sign;
    const bool inverted = x > 1.0;
    if (inverted) {
        x = 1.0 / x;
    }
    constexpr double TAN_PI_12 = 0.2679491924311227;
    constexpr double SQRT_3 = 1.7320508075688772;
    double offset = 0.0;
    if (x > TAN_PI_12) {
        x = (x * SQRT_3 - 1.0) / (x + SQRT_3);
        offset = PI / 6.0;
    }
    // x - x^3/3 + x^5/5 ...: below 1e-17 by x^31 for |x| <= tan(pi/12).
    const double x2 = x * x;
    double sum = 0.0;
    double power = x;
    for (int k = 0; k < 16; ++k) {
        sum += (k % 2 == 0 ? power : -power) / (2.0 * k + 1.0);
        power *= x2;
    }
    const double reduced = offset + sum;
    return sign * (inverted ? HALF_PI - reduced : reduced);
}

double log10_of(double x) {
    if (!(x > 0.0)) {
        return x == 0.0 ? -std::numeric_limits<double>::infinity() : NOT_A_NUMBER;
    }
    if (x == std::numeric_limits<double>::infinity()) {
        return x;  // the reduction below would divide it by 2^512 for ever
    }
    // x = m 2^e with m in [sqrt(1/2), sqrt 2), by powers of two that are
    // exact.
    constexpr double SQRT_2 = 1.4142135623730951;
    double e = 0.0;
    double m = x;
    // Steps of 2^512, 2^256, ... 2^1: ten at most each.
    double step = 512.0;
    double scale = 0x1p512;
    for (int k = 0; k < 10; ++k) {
        while (m >= scale) {
            m /= scale;
            e += step;
        }
        while (m < 1.0 / scale) {
            m *= scale;
            e -= step;
        }
        step /= 2.0;
        scale = std::sqrt(scale);
    }
    while (m >= SQRT_2) {
        m /= 2.0;
        e += 1.0;
    }
    while (m < SQRT_2 / 2.0) {
        m *= 2.0;
        e -= 1.0;
    }
    // ln m = 2 atanh s with s = (m - 1)/(m + 1), |s| <= 0.172: the series
    // is below 1e-17 by s^23.
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double sum = 0.0;
    double power = s;
    for (int k = 0; k < 12; ++k) {
        sum += power / (2.0 * k + 1.0);
        power *= s2;
    }
    return (2.0 * sum + e * LN_2) / LN_10;
}

double natural_log(double x) { return log10_of(x) * LN_10; }

double arcsinh(double x) {
    const double m = x < 0.0 ? -x : x;
    const double v = natural_log(m + std::sqrt(m * m + 1.0));
    return x < 0.0 ? -v : v;
}

double exp_of(double x) {
    if (x != x) {
        return x;
    }
    if (x > 709.8) {
        return std::numeric_limits<double>::infinity();
    }
    if (x < -745.2) {
        return 0.0;
    }
    // x = n ln 2 + r with |r| <= ln2 / 2, ln 2 in two parts so that n ln 2 is
    // subtracted exactly (n has at most 11 bits); e^r by its Taylor series,
    // below 1e-17 by r^17 / 17!.
    constexpr double LN_2_HIGH = 6.93147180369123816490e-01;
    constexpr double LN_2_LOW = 1.90821492927058770002e-10;
    const double n = floor_of(x / LN_2 + 0.5);
    const double r = (x - n * LN_2_HIGH) - n * LN_2_LOW;
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k <= 17; ++k) {
        term *= r / k;
        sum += term;
    }
    // Times 2^n, in steps that stay normal where the result does.
    int power = static_cast<int>(n);
    while (power > 0) {
        const int step = power > 60 ? 60 : power;
        sum *= static_cast<double>(1LL << step);
        power -= step;
    }
    while (power < 0) {
        const int step = -power > 60 ? 60 : -power;
        sum /= static_cast<double>(1LL << step);
        power += step;
    }
    return sum;
}

}  // namespace cwcalc
