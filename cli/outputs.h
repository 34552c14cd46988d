// The outputs: each formats a Design and computes nothing of its own.
#pragma once

#include <cstdio>

#include "design/design.h"

namespace cwcalc {

// Writes the classic report (the can, the channel, the cutoffs, the
// wavelengths, the two quarter-wave distances, the listed probe positions)
// for a classic_design to out.
void print_classic_report(std::FILE* out, const Design& design);

// Writes the options form's text: the classic lines for the can and the
// frequency, the builder's verdict, the single-mode diameters, the minimum
// can length and, for a channel, the probe position on every channel of
// its band.
void print_text_report(std::FILE* out, const Design& design);

// Writes the design as one JSON object; numbers read back as the same
// double, NaN and infinities as null.
void print_json_report(std::FILE* out, const Design& design);

}  // namespace cwcalc
