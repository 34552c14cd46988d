// Number formatting shared by the text outputs.
#pragma once

#include <cmath>

namespace cwcalc {

// The sign of a NaN carries no meaning and depends on the processor (the
// square root of a negative number gives -nan on x86, nan on ARM), so every
// NaN is printed without it and a too-narrow can reads the same everywhere.
inline double shown(double value) { return std::isnan(value) ? std::fabs(value) : value; }

}  // namespace cwcalc
