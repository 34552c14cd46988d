// Integrals of smooth functions over an interval, by panels of
// Gauss-Legendre quadrature (the 16-point rule of gauss_legendre.h).
#pragma once

#include <cstddef>

#include "numeric/gauss_legendre.h"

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

}  // namespace cwcalc
