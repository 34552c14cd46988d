// The probe's S11 swept over a set of frequencies, each solved by the
// moment method on the design frequency's mesh, and a band's sweep: its
// grid of round steps through the design frequency, as many points as the
// work budget allows.
#include <cmath>
#include <cstddef>

#include "match/match.h"
#include "numeric/maths.h"
#include "numeric/reflection.h"

namespace cwcalc {

// The coarsest mesh a sweep's point is solved on, segments per wavelength
// (mesh_mhz's mesh a third above mesh_mhz).
constexpr double MIN_SWEEP_DENSITY = 0.75 * SEGMENTS_PER_WAVELENGTH;

bool s11_sweep(SolverWorkspace& workspace, const CanShape& shape, const ProbePlace& probe,
               const double* frequencies_mhz, int count, double* s11_db, Complex* impedance_ohm,
               double mesh_mhz) {
    if (count < 0 || count > MAX_FREQUENCIES || !(mesh_mhz > 0.0)) {
        return false;
    }
    bool all = true;
    for (int f = 0; f < count; ++f) {
        // mesh_mhz's mesh and wire: its density in wavelengths scaled.
        const double density = SEGMENTS_PER_WAVELENGTH * mesh_mhz / frequencies_mhz[f];
        Complex z{NOT_A_NUMBER, NOT_A_NUMBER};
        if (density >= MIN_SWEEP_DENSITY &&
            prepare_can(workspace, shape, frequencies_mhz[f], density)) {
            z = probe_impedance_ohm(workspace, probe);
        }
        all = all && z.re == z.re;
        s11_db[f] = z.re == z.re ? s11_db_of(z) : NOT_A_NUMBER;
        if (impedance_ohm != nullptr) {
            impedance_ohm[f] = z;
        }
    }
    return all;
}

bool sweep_probe(SolverWorkspace& workspace, const CanShape& shape, const ProbePlace& probe,
                 double mesh_mhz, double low_mhz, double high_mhz, double served_to_mhz,
                 double work_budget_mi, S11Sweep& sweep) {
    sweep.count = 0;
    sweep.unserved_mhz = NOT_A_NUMBER;
    const double point_mi = sweep_point_work_mi(shape, mesh_mhz);
    if (!(point_mi > 0.0)) {
        return false;
    }
    // As many points as the budget leaves, at least the fewest; one more
    // than the steps across the range, as the grid may overhang it.
    const double fit = work_budget_mi / point_mi - 1.0;
    auto points = static_cast<double>(SWEEP_POINTS);
    points = fit < points ? fit : points;
    points = points > static_cast<double>(MIN_SWEEP_POINTS) ? points
                                                            : static_cast<double>(MIN_SWEEP_POINTS);
    // A round step at least the range over the points, and the grid through
    // mesh_mhz covering the range.
    const double least_mhz = (high_mhz - low_mhz) / (floor_of(points) - 1.0);
    double decade = 1e-3;
    while (decade * 10.0 <= least_mhz) {
        decade *= 10.0;
    }
    double step_mhz = decade * 10.0;
    for (const double nice : {1.0, 2.0, 2.5, 5.0}) {
        if (decade * nice >= least_mhz && decade * nice < step_mhz) {
            // cppcheck-suppress useStlAlgorithm
            step_mhz = decade * nice;
        }
    }
    // Where the round step leaves fewer than the fewest points, the exact
    // one.
    step_mhz = (high_mhz - low_mhz) / step_mhz + 1.0 < static_cast<double>(MIN_SWEEP_POINTS)
                   ? least_mhz
                   : step_mhz;
    const double below = -floor_of((low_mhz - mesh_mhz) / step_mhz + 1e-9);
    const double above = -floor_of((mesh_mhz - high_mhz) / step_mhz + 1e-9);
    const auto count = static_cast<std::size_t>(below + above) + 1;
    if (count > MAX_SWEEP_POINTS) {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        sweep.frequency_mhz[i] = mesh_mhz + (static_cast<double>(i) - below) * step_mhz;
        if (!(sweep.frequency_mhz[i] <= served_to_mhz)) {
            sweep.unserved_mhz = sweep.frequency_mhz[i];
            return false;
        }
    }
    const bool swept =
        s11_sweep(workspace, shape, probe, sweep.frequency_mhz.data(), static_cast<int>(count),
                  sweep.s11_db.data(), sweep.impedance_ohm.data(), mesh_mhz);
    for (std::size_t i = 0; i < count && swept; ++i) {
        const double resistance_ohm = sweep.impedance_ohm[i].re;
        if (!(resistance_ohm > 0.0) || !std::isfinite(resistance_ohm) ||
            !std::isfinite(sweep.impedance_ohm[i].im)) {
            sweep.unserved_mhz = sweep.frequency_mhz[i];
            return false;
        }
    }
    sweep.count = swept ? count : 0;
    return swept;
}

}  // namespace cwcalc
