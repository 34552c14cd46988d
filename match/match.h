// The probe's match: where to place the probe, and how long to cut it, for
// the lowest S11 at one frequency or the least worst S11 over a set of
// channels, and the S11 of a probe over a set of frequencies; each probe
// solved by the moment method of the whole can (solver/).
#pragma once

#include <array>
#include <cstddef>

#include "numeric/complex.h"
#include "numeric/maths.h"
#include "solver/solver.h"

namespace cwcalc {

// The probe that matches: of the matches the search meets, the one a
// builder drills (see match_probe), and the next distinct one, if any.
struct ProbeMatch {
    bool found = false;
    double to_back_mm = 0.0;
    double length_mm = 0.0;
    double s11_db = 0.0;  // at the frequency (worst over the set for match_probe_over)
    bool other_found = false;
    double other_to_back_mm = 0.0;
    double other_length_mm = 0.0;
    double other_s11_db = 0.0;
    bool over_budget = false;  // not searched: it would need more work than allowed
    // The probe as a builder drills it: to_back_mm and length_mm rounded to
    // whole mm, the model's resolution; NaN where not found.
    double drilled_to_back_mm = NOT_A_NUMBER;
    double drilled_length_mm = NOT_A_NUMBER;
};

// A match counts beside the best one where its S11 is within this of the
// best's, or below GOOD_MATCH_DB.
inline constexpr double MATCH_MARGIN_DB = 1.0;
inline constexpr double GOOD_MATCH_DB = -20.0;

// Where the searches look: the probe's axis from 0.12 to 0.42 guide
// wavelengths from the back (TE11's; 0.12 to 0.42 free-space wavelengths in
// a can at or below cutoff), and no nearer the open end than a quarter
// wavelength; its length from 0.15 to 0.35 wavelengths, and at most 0.9 of
// the can's radius. Found to 0.05 mm.
inline constexpr double MATCH_TOLERANCE_MM = 0.05;

// The probe position and length (diameter_mm given) that matches at
// frequency_mhz, found as a builder would choose it: Levenberg-Marquardt on
// the reflection coefficient from the classic placement (a guide
// quarter-wavelength from the back, a quarter wavelength long) and from
// starts 0.08 and 0.16 guide wavelengths either side of it, each first with
// a wire cut a third as finely, then with the full model; of the places
// reached within MATCH_MARGIN_DB of the best or below GOOD_MATCH_DB, the one
// nearest the classic position (so it moves smoothly with the can), the
// next nearest distinct one as the other. Each is a local optimum: no probe
// within 0.5 mm is better by more than 0.1 dB. Its S11 is the full
// model's. The starts after the first are searched only while the work
// spent stays within work_budget_mi (millions of instructions by
// solver.h's estimates; a stage in progress finishes). Not found outside
// the size limit.
ProbeMatch match_probe(SolverWorkspace& workspace, const CanShape& shape, double diameter_mm,
                       double frequency_mhz, double work_budget_mi = 1e300);

// The most frequencies match_probe_over and s11_sweep take.
inline constexpr int MAX_FREQUENCIES = 64;

// One probe position and length minimising the worst S11 across the count
// frequencies (at most MAX_FREQUENCIES), each frequency's S11, solved there,
// in s11_db[0..count): from the match at the middle of the set, steps to
// the least worst S11 of a model of the set (the impedance solved at the
// lowest, middle and highest frequency, to first order in the move, and by
// the quadratic through the three between them), each kept where the model
// made anew there agrees; the middle's match where no step helps. The
// search spends at most work_budget_mi (millions of instructions by
// solver.h's estimates): its models are made anew only while the budget
// allows, and where the search at the middle and each frequency's solve
// would not fit, nothing is searched (over_budget set). Not found where a
// frequency is outside the limit.
ProbeMatch match_probe_over(SolverWorkspace& workspace, const CanShape& shape, double diameter_mm,
                            const double* frequencies_mhz, int count, double* s11_db,
                            double work_budget_mi = 1e300);

// The work, in millions of instructions (solver.h's estimates), that
// match_probe typically takes at frequency_mhz, and match_probe_over over
// the frequencies given; 0 for a frequency beyond the size limit.
double match_work_mi(const CanShape& shape, double frequency_mhz);
double match_over_work_mi(const CanShape& shape, const double* frequencies_mhz, int count);

// S11 in dB of the probe at each of the count frequencies (at most
// MAX_FREQUENCIES) into s11_db, the impedance into impedance_ohm where it
// is not null: each solved there, all with the mesh and wire mesh_mhz has
// (the design frequency's, so that the figures change smoothly from point
// to point and agree with the report's there). False where mesh_mhz is
// outside the size limit or a frequency is more than a third above it (its
// mesh then coarser than 15 segments per wavelength): those entries NaN.
bool s11_sweep(SolverWorkspace& workspace, const CanShape& shape, const ProbePlace& probe,
               const double* frequencies_mhz, int count, double* s11_db, Complex* impedance_ohm,
               double mesh_mhz);

// The most points of a band's sweep, as many as it is given where the work
// budget allows, and the fewest it is given.
inline constexpr std::size_t MAX_SWEEP_POINTS = MAX_FREQUENCIES;
inline constexpr std::size_t SWEEP_POINTS = 51;
inline constexpr std::size_t MIN_SWEEP_POINTS = 11;

// The probe's input impedance across a band.
struct S11Sweep {
    std::size_t count;
    // The lowest frequency of the sweep where the moment method does not
    // serve (above served_to_mhz, or the resistance not a positive number);
    // NaN where it serves throughout or the grid did not fit.
    double unserved_mhz;
    std::array<double, MAX_SWEEP_POINTS> frequency_mhz;
    std::array<Complex, MAX_SWEEP_POINTS> impedance_ohm;
    std::array<double, MAX_SWEEP_POINTS> s11_db;
};

// The work in millions of instructions (solver.h's estimates) of one sweep
// point of a can of shape solved on mesh_mhz's mesh; 0 beyond the size limit.
double sweep_point_work_mi(const CanShape& shape, double mesh_mhz);

// The probe's S11 across low_mhz to high_mhz (s11_sweep, on mesh_mhz's
// mesh): SWEEP_POINTS where work_budget_mi allows, fewer as it allows, never
// fewer than MIN_SWEEP_POINTS, on a grid through mesh_mhz in a round step
// (1, 2, 2.5 or 5 times a power of ten MHz) covering the range. False
// (count 0) where the grid needs more than MAX_SWEEP_POINTS, a point lies
// above served_to_mhz or its resistance is not a positive number
// (unserved_mhz says where), or the solver cannot take a point.
bool sweep_probe(SolverWorkspace& workspace, const CanShape& shape, const ProbePlace& probe,
                 double mesh_mhz, double low_mhz, double high_mhz, double served_to_mhz,
                 double work_budget_mi, S11Sweep& sweep);

}  // namespace cwcalc
