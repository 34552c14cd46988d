// The outputs: each formats a Design and computes nothing of its own.
#pragma once

#include <cstdio>

#include "design/design.h"

namespace cwcalc {

// Writes the lines that open both text reports: the can, the channel (or,
// for a bare frequency, a "Frequency:" line), the cutoffs, the wavelengths
// and the two quarter-wave distances, as the classic report prints them.
void print_can_lines(std::FILE* out, const Design& design);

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

// The hole a template draws without --hole, in mm: a pilot hole for the drill.
inline constexpr double PILOT_HOLE_MM = 3.0;

// Whether the drilling template can show the design on one page with a hole
// of hole_mm (0 for a pilot hole); if not, says why on err: a can too narrow,
// a hole farther from the back than a page reaches (a can near cutoff), a
// probe longer than the gauge.
bool template_fits(const Design& design, double hole_mm, std::FILE* err);

// Writes the 1:1 drilling template as an SVG page 180 × 250 mm (one user
// unit is one millimetre), for a design that template_fits accepts.
void print_template_svg(std::FILE* out, const Design& design, double hole_mm);

}  // namespace cwcalc
