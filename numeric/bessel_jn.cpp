// The Bessel functions of the first kind: J0 and J1 by Miller's recurrence
// or Hankel's expansion, Jn by recurrence from them, their zeros by Newton's
// method, and J0, J1, J2 at once by their power series.
#include "numeric/bessel_jn.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "numeric/maths.h"

namespace cwcalc {
namespace {

constexpr std::size_t TERMS = 22;

// 1 / (k! (k + n)!) for k = 0 .. TERMS - 1.
constexpr std::array<double, TERMS> series(int n) {
    std::array<double, TERMS> c{};
    double value = 1.0;
    for (int i = 1; i <= n; ++i) {
        value /= i;
    }
    for (std::size_t k = 0; k < TERMS; ++k) {
        c[k] = value;
        value /=
            static_cast<double>(k + 1) * static_cast<double>(k + 1 + static_cast<std::size_t>(n));
    }
    return c;
}

constexpr std::array<double, TERMS> C0 = series(0);
constexpr std::array<double, TERMS> C1 = series(1);
constexpr std::array<double, TERMS> C2 = series(2);

}  // namespace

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
        const double eighth = 1.0 / (8.0 * ax);
        for (int k = 0; k < 60; ++k) {
            const double magnitude = std::fabs(term);
            // P and Q are near 1 and 1 / (8 x): a term below 1e-18 no
            // longer shows, and the rest is smaller than it.
            if (magnitude > previous || magnitude < 1e-18) {
                break;
            }
            previous = magnitude;
            (k % 2 == 0 ? sum_p : sum_q) += (k % 4 < 2 ? term : -term);
            const double odd = 2.0 * k + 1.0;
            term *= (mu[n] - odd * odd) * eighth / (k + 1.0);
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

void bessel_jn_pair(int n, double x, double& below, double& value) {
    if (n < 1 || !(x >= 0.0)) {
        below = value = NOT_A_NUMBER;
        return;
    }
    if (x == 0.0) {
        below = n == 1 ? 1.0 : 0.0;
        value = 0.0;
        return;
    }
    if (x > n) {
        // Upward, J(k+1) = 2k/x Jk - J(k-1), is stable while k < x.
        double previous = 0.0;
        double current = 0.0;
        bessel_j0_j1(x, previous, current);
        for (int k = 1; k < n; ++k) {
            const double next = 2.0 * k / x * current - previous;
            previous = current;
            current = next;
        }
        below = previous;
        value = current;
        return;
    }
    // Downward from an even order well above n (as bessel_jn), two orders a
    // step, the sum J0 + 2 (J2 + J4 + ...) gathered on the way for the
    // scale; rescaled before it overflows.
    const int start = 2 * ((n + static_cast<int>(std::sqrt(40.0 * n)) + 30) / 2);
    const double two_over_x = 2.0 / x;
    double above = 0.0;       // J(k+1), unnormalised
    double current = 1e-300;  // J(k), k even
    double even_sum = 0.0;    // J(k) + J(k+2) + ... below start
    double at_n = 0.0;
    double at_below = 0.0;
    for (int k = start; k >= 2; k -= 2) {
        const double odd = k * two_over_x * current - above;       // J(k-1)
        const double even = (k - 1) * two_over_x * odd - current;  // J(k-2)
        if (k - 1 == n) {
            at_n = odd;
            at_below = even;
        } else if (k - 2 == n) {
            at_n = even;
            at_below = (k - 2) * two_over_x * even - odd;  // J(k-3)
        }
        above = odd;
        current = even;
        even_sum += even;
        if (std::fabs(current) > 1e250) {
            current *= 1e-250, above *= 1e-250, even_sum *= 1e-250;
            at_n *= 1e-250, at_below *= 1e-250;
        }
    }
    // even_sum holds J0 once and the other even orders once: the scale is
    // J0 + 2 (J2 + J4 + ...) = 2 even_sum - J0.
    const double norm = 2.0 * even_sum - current;
    below = at_below / norm;
    value = at_n / norm;
}

BesselOrders bessel_jn_integrals(int n, double x) {
    BesselOrders out{0.0, 0.0, 0.0, 0.0, 0.0};
    if (n < 1 || !(x >= 0.0)) {
        return {NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    }
    if (x == 0.0) {
        out.below = n == 1 ? 1.0 : 0.0;
        return out;
    }
    // Downward from an even order well above both n + 1 and x, two orders a
    // step (the odd one, then the even one). The sums of the odd and of the
    // even orders met so far give each order's integral as it is met:
    // that of Jv is twice the sum of the orders above v of the other
    // parity.
    const double top = x > n + 1 ? x : n + 1.0;
    const int start = 2 * ((static_cast<int>(top + std::sqrt(40.0 * top)) + 32) / 2);
    const double two_over_x = 2.0 / x;
    double above = 0.0;
    double current = 1e-300;
    double odd_sum = 0.0;
    double even_sum = 0.0;
    const auto keep = [&](int order, double value, double other_parity_sum) {
        const double integral = 2.0 * other_parity_sum;
        if (order == n - 1) {
            out.below = value;
            out.integral_below = integral;
        } else if (order == n) {
            out.value = value;
            out.integral = integral;
        } else if (order == n + 1) {
            out.integral_above = integral;
        }
    };
    for (int k = start; k >= 2; k -= 2) {
        const double odd = k * two_over_x * current - above;       // J(k-1)
        const double even = (k - 1) * two_over_x * odd - current;  // J(k-2)
        keep(k - 1, odd, even_sum);
        odd_sum += odd;
        keep(k - 2, even, odd_sum);
        even_sum += even;
        above = odd;
        current = even;
        if (std::fabs(current) > 1e250) {
            current *= 1e-250, above *= 1e-250, odd_sum *= 1e-250, even_sum *= 1e-250;
            out.below *= 1e-250, out.value *= 1e-250;
            out.integral_below *= 1e-250, out.integral *= 1e-250, out.integral_above *= 1e-250;
        }
    }
    // J0 + 2 (J2 + J4 + ...) = 1, and even_sum holds J0 once.
    const double norm = 2.0 * even_sum - current;
    out.below /= norm;
    out.value /= norm;
    out.integral_below /= norm;
    out.integral /= norm;
    out.integral_above /= norm;
    return out;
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

void bessel_j012(double x, double& j0, double& j1, double& j2) {
    if (!(x <= 5.0 && x >= -5.0)) {
        bessel_j0_j1(x, j0, j1);
        j2 = bessel_j2(x, j0, j1);
        return;
    }
    const double half = x / 2.0;
    const double q = -half * half;
    double s0 = C0[TERMS - 1];
    double s1 = C1[TERMS - 1];
    double s2 = C2[TERMS - 1];
    for (std::size_t k = TERMS - 1; k-- > 0;) {
        s0 = s0 * q + C0[k];
        s1 = s1 * q + C1[k];
        s2 = s2 * q + C2[k];
    }
    j0 = s0;
    j1 = half * s1;
    j2 = half * half * s2;
}

}  // namespace cwcalc
