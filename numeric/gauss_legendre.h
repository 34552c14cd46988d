// Gauss-Legendre rules of any order, computed rather than tabled.
#pragma once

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

}  // namespace cwcalc
