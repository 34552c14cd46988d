// The flare that does best on a dish (offset, or prime-focus as the offset
// dish of no offset): a search over the mouth and the length of a conical
// flare on the can's open end, each flared can solved whole by the moment
// method and its pattern integrated over the dish as the can's own is.
#pragma once

#include "dish/geometry.h"
#include "solver/solver.h"

namespace cwcalc {

// The flare found, and what it gives. Lengths in mm, angles in degrees.
struct FlareSuggestion {
    bool found = false;
    double mouth_mm = 0.0;   // the mouth's inner diameter
    double length_mm = 0.0;  // along the axis, from the can's open end to the mouth
    double directivity_dbi = 0.0;
    double hpbw_e_deg = 0.0;
    double hpbw_h_deg = 0.0;
    double s11_db = 0.0;           // at the probe the search was given
    double phase_centre_mm = 0.0;  // inside the mouth (negative: in front of it)
    double spillover_efficiency = 0.0;
    double aperture_efficiency = 0.0;
    double gain_dbi = 0.0;     // on the dish
    int solves = 0;            // the flared cans solved
    double work_mi = 0.0;      // their work, millions of instructions (below)
    bool over_budget = false;  // not found: the budget ran out before an optimum
};

// The search's lattice: mouths in steps of FLARE_MOUTH_STEP_MM, lengths in
// steps of FLARE_LENGTH_STEP_MM (a builder cuts tin no finer).
inline constexpr double FLARE_MOUTH_STEP_MM = 5.0;
inline constexpr double FLARE_LENGTH_STEP_MM = 10.0;

// Where the search looks, in free-space wavelengths: mouths from the can's
// inner diameter plus FLARE_MOUTH_STEP_MM to FLARE_MAX_MOUTH_WAVELENGTHS
// (within the moment method's width, MAX_SOLVED_WAVELENGTHS), lengths from
// a quarter wavelength to FLARE_MAX_LENGTH_WAVELENGTHS. A flare counts only
// where the moment method's energy check holds (within 1.5 %) and its E and
// H planes' phase centres lie within FLARE_ASTIGMATISM_WAVELENGTHS of each
// other: the dish's integral takes the pattern's amplitude alone, which
// stands for a feed whose phase centre is one point at the focus.
inline constexpr double FLARE_MAX_MOUTH_WAVELENGTHS = 2.0;
inline constexpr double FLARE_MAX_LENGTH_WAVELENGTHS = 2.0;
inline constexpr double FLARE_ASTIGMATISM_WAVELENGTHS = 0.1;

// The most flared cans one search solves (13 to 21 on the dishes tried).
inline constexpr int FLARE_MAX_SOLVES = 40;

// The far field of a solved can, millions of instructions per current
// sample (SolverWorkspace::sample_count): solver.h's estimates leave it
// out. Measured by callgrind: 0.330 for the 90 mm can (213 samples) and with
// a 170 x 140 mm flare (285), 0.353 with one of 2 wavelengths by 2 at
// 2437 MHz (339 samples, 120 million instructions where its fill and factor
// take 48).
inline constexpr double FAR_FIELD_WORK_MI_PER_SAMPLE = 0.355;

// The work of one flared can of the search at its largest, millions of
// instructions: solver.h's estimates of the solve and its far field's at
// FAR_FIELD_WORK_MI_PER_SAMPLE for three samples on each segment and each
// piece of the probe; 0 where even the largest is beyond the solver's limit.
double flare_solve_work_mi(const CanShape& can, double frequency_mhz);

// The flare on the can (its own flare ignored) with the probe given that
// gives the offset dish g the highest aperture efficiency, the shadow of
// its mouth (its outer diameter) counted: from cones of DEFAULT_FLARE_HALF_ANGLE_DEG (design.h) to
// mouths of 1.2 and 1.45 wavelengths, a compass search on the lattice in
// steps of 2 lattice steps, then 1 (the four neighbours polled from the
// direction of the last move on); the flare it returns is a local
// optimum, no lattice neighbour better. Each can is solved only while the
// work spent, solver.h's estimates and each far field's by its samples,
// leaves flare_solve_work_mi within budget_mi (millions of instructions).
// Not found where no flare counts, or where FLARE_MAX_SOLVES or the budget
// ran out before an optimum (over_budget).
FlareSuggestion search_flare(SolverWorkspace& workspace, const CanShape& can,
                             const ProbePlace& probe, double frequency_mhz, const OffsetGeometry& g,
                             double budget_mi);

}  // namespace cwcalc
