// What the probe-match searches share: the box they search in a can at a
// frequency, the reflection of a solved impedance, the step of their
// difference quotients, and the work a search and a model of the band cost.
#pragma once

#include <array>

#include "match/match.h"
#include "numeric/complex.h"
#include "solver/solver.h"

namespace cwcalc {

// The search box for the probe in a can at a frequency.
struct SearchBox {
    double z_low;
    double z_high;
    double h_low;
    double h_high;
    double z_start;
    double h_start;
    double lambda_mm;
    double guide_mm;   // TE11's guide wavelength (the free-space one at or below cutoff)
    double z_quarter;  // a quarter of it from the back: the classic position
};

// The box for a can of shape at frequency_mhz into box; false where it is
// empty (the can too short or too narrow for any probe).
bool search_box(const CanShape& shape, double frequency_mhz, SearchBox& box);

// The match with its drilled figures: where found, its place and length
// rounded to whole mm (halves up); NaN where not.
ProbeMatch as_drilled(ProbeMatch match);

// |S11|^2 of a probe in the prepared can; 2 where it does not solve.
double reflection_of(Complex zin);

// The step of the difference quotients, mm.
constexpr double DIFFERENCE_MM = 0.2;

// The full-wire solves a search at one frequency costs, typically (the
// coarse wire's counted at its share): for the estimates of work.
constexpr double TYPICAL_SEARCH_DRIVES = 30.0;

// The work of one solve at frequency_mhz (the can prepared, one probe in
// it), millions of instructions; 0 beyond the size limit.
double solve_work_mi(const CanShape& shape, double frequency_mhz);

// The work of one model of the band, millions of instructions: each of its
// frequencies prepared and three probes solved there; a frequency beyond
// the size limit counts 0.
double band_work_mi(const CanShape& shape, const std::array<double, 3>& band);

// A set of channels' frequencies as the plan searches them: the lowest,
// the middle and the highest, MHz, and the work of one solve at each,
// millions of instructions.
struct ChannelSpan {
    double low_mhz;
    double middle_mhz;
    double high_mhz;
    double solves_mi;
};

// The span of count >= 1 frequencies_mhz.
ChannelSpan channel_span(const CanShape& shape, const double* frequencies_mhz, int count);

}  // namespace cwcalc
