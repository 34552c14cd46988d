#include "numeric/maths.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace cwcalc {
namespace {

constexpr double HALF_PI = PI / 2.0;
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double LN_2 = 0.69314718055994530942;

}  // namespace

double floor_of(double x) {
    const auto truncated = static_cast<double>(static_cast<long long>(x));
    return truncated > x ? truncated - 1.0 : truncated;
}

void sin_cos(double x, double& sine, double& cosine) {
    // x = n pi/2 + r with |r| <= pi/4; pi/2 in three parts, so that n pi/2
    // is subtracted exactly for any n this program meets (Cody and Waite).
    constexpr double PIO2_1 = 1.57079632673412561417e+00;
    constexpr double PIO2_2 = 6.07710050650619224932e-11;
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

namespace {

// J0 x and J1 x for 0 <= x < 20 by Miller's backward recurrence,
// J(n-1) = (2n / x) J(n) - J(n+1), from an order far enough above x that
// the start's error has died away, normalised by J0 + 2 (J2 + J4 + ...) = 1
// (Abramowitz and Stegun 9.1.27 and 9.1.46). Below x = 1 the power series,
// which has no cancellation there.
void bessel_small(double x, double& j0, double& j1) {
    if (x < 1.0) {
        // J0 = sum (-1)^k (x/2)^2k / k!^2, J1 = sum (-1)^k (x/2)^(2k+1) /
        // (k! (k+1)!): 12 terms leave below 1e-30.
        const double q = -(x / 2.0) * (x / 2.0);
        double term0 = 1.0;
        double term1 = x / 2.0;
        j0 = 0.0;
        j1 = 0.0;
        for (int k = 1; k <= 12; ++k) {
            j0 += term0;
            j1 += term1;
            term0 *= q / (static_cast<double>(k) * k);
            term1 *= q / (static_cast<double>(k) * (k + 1));
        }
        return;
    }
    // An even start order 30 above x: the error at the start falls by about
    // (x / 2n)^n on the way down, far below 1e-17 by order 1.
    const int start = 2 * ((static_cast<int>(x) + 30) / 2);
    double above = 0.0;       // J(n+1), unnormalised
    double current = 1e-300;  // J(n)
    double even_sum = 0.0;    // J2 + J4 + ... so far
    double at_one = 0.0;
    for (int n = start; n >= 1; --n) {
        const double below = 2.0 * n / x * current - above;
        above = current;
        current = below;  // now J(n-1)
        if ((n - 1) % 2 == 0 && n - 1 > 0) {
            even_sum += current;
        }
        if (n - 1 == 1) {
            at_one = current;
        }
        if (current > 1e250) {  // rescale before overflow
            current *= 1e-250, above *= 1e-250, even_sum *= 1e-250, at_one *= 1e-250;
        }
    }
    const double norm = current + 2.0 * even_sum;
    j0 = current / norm;
    j1 = at_one / norm;
}

}  // namespace

void bessel_j0_j1(double x, double& j0, double& j1) {
    const double ax = std::fabs(x);
    if (ax < 20.0) {
        double j1_abs = 0.0;
        bessel_small(ax, j0, j1_abs);
        j1 = x < 0.0 ? -j1_abs : j1_abs;
        return;
    }
    // Hankel's asymptotic expansion: Jn = sqrt(2/(pi x)) (P cos w - Q sin w)
    // with w = x - n pi/2 - pi/4, summed while its terms shrink (about
    // e^-2x is left: below 1e-17 from x = 20).
    const std::array<double, 2> mu{0.0, 4.0};
    std::array<double, 2> p{};
    std::array<double, 2> q{};
    for (std::size_t n = 0; n < 2; ++n) {
        double term = 1.0;
        double sum_p = 0.0;
        double sum_q = 0.0;
        double previous = 1e300;
        for (int k = 0; k < 60; ++k) {
            const double magnitude = std::fabs(term);
            if (magnitude > previous) {
                break;
            }
            previous = magnitude;
            (k % 2 == 0 ? sum_p : sum_q) += (k % 4 < 2 ? term : -term);
            const double odd = 2.0 * k + 1.0;
            term *= (mu[n] - odd * odd) / ((k + 1.0) * 8.0 * ax);
        }
        p[n] = sum_p;
        q[n] = sum_q;
    }
    double s = 0.0;
    double c = 0.0;
    sin_cos(ax - PI / 4.0, s, c);
    const double amplitude = std::sqrt(2.0 / (PI * ax));
    // w0 = x - pi/4; w1 = w0 - pi/2: cos w1 = sin w0, sin w1 = -cos w0.
    j0 = amplitude * (p[0] * c - q[0] * s);
    const double j1_abs = amplitude * (p[1] * s + q[1] * c);
    j1 = x < 0.0 ? -j1_abs : j1_abs;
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

double bessel_jn(int order, double x) {
    // J(-n) = (-1)^n Jn and Jn(-x) = (-1)^n Jn(x).
    const int n = order < 0 ? -order : order;
    const bool odd = n % 2 == 1;
    const double sign = odd && ((order < 0) != (x < 0.0)) ? -1.0 : 1.0;
    const double ax = std::fabs(x);
    double j0 = 0.0;
    double j1 = 0.0;
    bessel_j0_j1(ax, j0, j1);
    if (n <= 1 || ax == 0.0) {
        return n == 0 ? j0 : n == 1 ? sign * j1 : 0.0;
    }
    if (ax > n) {
        // Upward, J(k+1) = 2k/x Jk - J(k-1), is stable while k < x.
        double previous = j0;
        double current = j1;
        for (int k = 1; k < n; ++k) {
            const double next = 2.0 * k / ax * current - previous;
            previous = current;
            current = next;
        }
        return sign * current;
    }
    // Downward from an even order 30 above n (Miller), scaled to the J0
    // that bessel_j0_j1 gives; rescaled before it overflows.
    const int start = 2 * ((n + static_cast<int>(std::sqrt(40.0 * n)) + 30) / 2);
    double above = 0.0;
    double current = 1e-300;
    double at_n = 0.0;
    for (int k = start; k >= 1; --k) {
        const double below = 2.0 * k / ax * current - above;
        above = current;
        current = below;
        if (k - 1 == n) {
            at_n = current;
        }
        if (std::fabs(current) > 1e250) {
            current *= 1e-250, above *= 1e-250, at_n *= 1e-250;
        }
    }
    // current is now J0 unnormalised; where J0 is near a zero, J1 scales
    // better.
    const double scale = std::fabs(j0) > std::fabs(j1) ? j0 / current : j1 / above;
    return sign * at_n * scale;
}

double bessel_jn_derivative(int n, double x) {
    return (bessel_jn(n - 1, x) - bessel_jn(n + 1, x)) / 2.0;
}

double bessel_zero(int n, int k, bool of_derivative) {
    // McMahon's first terms (Abramowitz and Stegun 9.5.12 and 9.5.13) as
    // the start, then Newton's steps with Jn'' = -Jn'/x - (1 - n^2/x^2) Jn.
    if (of_derivative && n == 0) {
        // J0' = -J1: the k-th zero of J0' is the k-th positive zero of J1.
        of_derivative = false;
        n = 1;
    }
    const double mu = 4.0 * n * n;
    const double beta = (k + n / 2.0 - (of_derivative ? 0.75 : 0.25)) * PI;
    double x = beta - (of_derivative ? mu + 3.0 : mu - 1.0) / (8.0 * beta);
    for (int step = 0; step < 50; ++step) {
        const double jn = bessel_jn(n, x);
        const double jd = bessel_jn_derivative(n, x);
        const double f = of_derivative ? jd : jn;
        const double slope = of_derivative ? -jd / x - (1.0 - n * n / (x * x)) * jn : jd;
        const double next = x - f / slope;
        if (std::fabs(next - x) <= 1e-15 * x) {
            return next;
        }
        x = next;
    }
    return x;
}

}  // namespace cwcalc
