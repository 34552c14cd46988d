// e^{jx} for the moment-method kernels, which take it tens of thousands of
// times a solve: a Horner polynomial with no division, from + - * / alone.
#pragma once

#include "numeric/complex.h"

namespace cwcalc {

// cos x + j sin x for x in radians: within 3.5e-16 absolute in each part
// for |x| <= 1e3 (the kernels' phases stay below 1e3), 2e-12 for |x| up to
// 1e6; NaN parts for a non-finite x.
Complex unit_phasor(double x);

}  // namespace cwcalc
