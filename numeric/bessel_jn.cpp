#include "numeric/bessel_jn.h"

#include <array>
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
