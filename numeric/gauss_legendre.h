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
// (Abramowitz and Stegun, Handbook of Mathematical Functions, table 25.4),
// to 17 figures: each the double nearest the table's value.
inline constexpr std::array<double, 8> GL16_NODES{
    0.095012509837637440, 0.28160355077925891, 0.45801677765722739, 0.61787624440264375,
    0.75540440835500303,  0.86563120238783174, 0.94457502307323258, 0.98940093499164993,
};
inline constexpr std::array<double, 8> GL16_WEIGHTS{
    0.18945061045506850, 0.18260341504492359,  0.16915651939500254,  0.14959598881657673,
    0.12462897125553387, 0.095158511682492785, 0.062253523938647893, 0.027152459411754095,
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
