// Gauss-Legendre rules, the one source of their nodes and weights: any
// order computed, and the three tabled rules that the integrals, the wire's
// kernel and the far field were first built with (kept as tabled: the
// computed rule differs from them in the last bit or two, and every printed
// digit stays as it was).
#pragma once

#include <array>

namespace cwcalc {

// The largest rule gauss_legendre fills.
inline constexpr int MAX_GAUSS_POINTS = 64;

// The n-point Gauss-Legendre rule on [-1, 1] into nodes[0..n) (ascending)
// and weights[0..n): exact for polynomials of degree 2n - 1. Nodes within
// 1.2e-16 and weights within 6e-16 absolute of mpmath's for n from 1 to 64,
// the weights' most at the outermost nodes, where 1 - x^2 is small
// (Newton's method on the Legendre recurrence from Tricomi's first guess);
// n outside 1..64 fills nothing and returns false.
bool gauss_legendre(int n, double* nodes, double* weights);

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

// The 3-point rule on [0, 1]: nodes 1/2 -+ sqrt(15)/10 and 1/2, weights
// 5/18, 8/18, 5/18.
inline constexpr std::array<double, 3> GL3_UNIT_NODES{0.11270166537925831, 0.5,
                                                      0.88729833462074169};
inline constexpr std::array<double, 3> GL3_UNIT_WEIGHTS{5.0 / 18.0, 8.0 / 18.0, 5.0 / 18.0};

// The 4-point rule on [0, 1], nodes ascending.
inline constexpr std::array<double, 4> GL4_UNIT_NODES{0.069431844202973712, 0.33000947820757187,
                                                      0.66999052179242813, 0.93056815579702629};
inline constexpr std::array<double, 4> GL4_UNIT_WEIGHTS{0.17392742256872693, 0.32607257743127307,
                                                        0.32607257743127307, 0.17392742256872693};

}  // namespace cwcalc
