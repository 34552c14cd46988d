// Integrals by Gauss-Legendre quadrature.
#pragma once

#include <array>
#include <cstddef>

namespace cwcalc {

// 16-point Gauss-Legendre nodes and weights on [-1, 1], the positive half
// (Abramowitz and Stegun, Handbook of Mathematical Functions, table 25.4).
inline constexpr std::array<double, 8> GL16_NODES{
    0.0950125098376374, 0.2816035507792589, 0.4580167776572274, 0.6178762444026438,
    0.7554044083550030, 0.8656312023878318, 0.9445750230732326, 0.9894009349916499,
};
inline constexpr std::array<double, 8> GL16_WEIGHTS{
    0.1894506104550685, 0.1826034150449236, 0.1691565193950025, 0.1495959888165767,
    0.1246289712555339, 0.0951585116824928, 0.0622535239386479, 0.0271524594117541,
};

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
