// Integrals of smooth functions over an interval, by panels of
// Gauss-Legendre quadrature (the 16-point rule of gauss_legendre.h), and
// the one singular integral the thin-wire kernel takes in closed form.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>

#include "numeric/gauss_legendre.h"
#include "numeric/maths.h"

namespace cwcalc {

// The integral of f over [a, b] cut into panels, each by 16-point
// Gauss-Legendre: exact for polynomials of degree 31 on each panel; for a
// function analytic on the panels the error falls as (width / scale)^32.
// 0 for panels <= 0.
template <typename F>
double integral_of(F f, double a, double b, int panels) {
    double sum = 0.0;
    const double width = (b - a) / panels;
    for (int p = 0; p < panels; ++p) {
        const double middle = a + (p + 0.5) * width;
        const double half = width / 2.0;
        for (std::size_t i = 0; i < GL16_NODES.size(); ++i) {
            const double x = half * GL16_NODES[i];
            sum += GL16_WEIGHTS[i] * half * (f(middle - x) + f(middle + x));
        }
    }
    return sum;
}

// int_q0^q1 N(x') / (4 pi R) dx' with R = sqrt((x - x')^2 + r^2), exactly,
// for the two linear functions of the segment [q0, q1] of length l:
// N_0 = (q1 - x') / l and N_1 = (x' - q0) / l. r > 0, l > 0.
inline std::array<double, 2> static_line_integrals(double x, double q0, double q1, double l,
                                                   double r) {
    const double u1 = q0 - x;
    const double u2 = q1 - x;
    const double as = arcsinh(u2 / r) - arcsinh(u1 / r);
    const double sq = std::sqrt(u2 * u2 + r * r) - std::sqrt(u1 * u1 + r * r);
    return {((q1 - x) * as - sq) / l / (4.0 * PI), ((x - q0) * as + sq) / l / (4.0 * PI)};
}

}  // namespace cwcalc
