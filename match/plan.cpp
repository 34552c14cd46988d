// One probe for a set of channels: from the match at the middle of the set,
// steps to the least worst S11 of a model of the band (the impedance solved
// at its lowest, middle and highest frequency and its derivatives in the
// probe's place and length), each kept where the model made anew agrees;
// then each frequency's S11 solved for the probe chosen.
#include <array>
#include <cmath>
#include <cstddef>

#include "match/match.h"
#include "match/search.h"
#include "numeric/maths.h"
#include "numeric/reflection.h"

namespace cwcalc {
namespace {

// The impedance at f from its values at three frequencies (Lagrange's
// quadratic through them, each part).
Complex quadratic(const std::array<double, 3>& f, const std::array<Complex, 3>& z, double x) {
    Complex sum{0.0, 0.0};
    for (std::size_t i = 0; i < 3; ++i) {
        double weight = 1.0;
        for (std::size_t j = 0; j < 3; ++j) {
            if (j != i) {
                weight *= (x - f[j]) / (f[i] - f[j]);
            }
        }
        sum += weight * z[i];
    }
    return sum;
}

// The impedance of probes near (z0, h0) at the lowest, middle and highest
// frequency of a set: its values there and its derivatives in position and
// length by differences, each frequency's prepared in turn.
struct BandModel {
    double z0;
    double h0;
    std::array<Complex, 3> z;
    std::array<Complex, 3> per_z;
    std::array<Complex, 3> per_h;
};

bool band_model(SolverWorkspace& ws, const CanShape& shape, const SearchBox& box,
                const std::array<double, 3>& band, double z0, double h0, double diameter_mm,
                BandModel& out) {
    out.z0 = z0;
    out.h0 = h0;
    const double dz = z0 + DIFFERENCE_MM <= box.z_high ? DIFFERENCE_MM : -DIFFERENCE_MM;
    const double dh = h0 + DIFFERENCE_MM <= box.h_high ? DIFFERENCE_MM : -DIFFERENCE_MM;
    for (std::size_t b = 0; b < 3; ++b) {
        if (!prepare_can(ws, shape, band[b])) {
            return false;
        }
        const Complex here = probe_impedance_ohm(ws, {z0, h0, diameter_mm});
        const Complex moved = probe_impedance_ohm(ws, {z0 + dz, h0, diameter_mm});
        const Complex longer = probe_impedance_ohm(ws, {z0, h0 + dh, diameter_mm});
        if (!(here.re == here.re) || !(moved.re == moved.re) || !(longer.re == longer.re)) {
            return false;
        }
        out.z[b] = here;
        out.per_z[b] = (moved - here) / dz;
        out.per_h[b] = (longer - here) / dh;
    }
    return true;
}

// The worst |S11|^2 over the frequencies of the probe at (z, h) by the
// model: each band frequency's impedance to first order in the move, the
// others' by the quadratic through the three.
double model_worst(const BandModel& m, const std::array<double, 3>& band,
                   const double* frequencies_mhz, int count, double z, double h) {
    std::array<Complex, 3> moved{};
    for (std::size_t b = 0; b < 3; ++b) {
        moved[b] = m.z[b] + (z - m.z0) * m.per_z[b] + (h - m.h0) * m.per_h[b];
    }
    double worst = 0.0;
    for (int f = 0; f < count; ++f) {
        const double r = reflection_of(quadratic(band, moved, frequencies_mhz[f]));
        worst = r > worst ? r : worst;
    }
    return worst;
}

// The place within radius_mm of the model's centre (and within the box)
// where the model's worst |S11|^2 is least: a compass search down to half
// the match tolerance.
void model_minimum(const BandModel& m, const std::array<double, 3>& band, const SearchBox& box,
                   const double* frequencies_mhz, int count, double radius_mm, double& z,
                   double& h) {
    z = m.z0;
    h = m.h0;
    double best = model_worst(m, band, frequencies_mhz, count, z, h);
    double step = radius_mm / 2.0;
    while (step > MATCH_TOLERANCE_MM / 2.0) {
        bool moved = false;
        const std::array<std::array<double, 2>, 4> moves{
            {{step, 0.0}, {-step, 0.0}, {0.0, step}, {0.0, -step}}};
        for (const auto& move : moves) {
            const double nz = z + move[0];
            const double nh = h + move[1];
            const double away = (nz - m.z0) * (nz - m.z0) + (nh - m.h0) * (nh - m.h0);
            if (nz < box.z_low || nz > box.z_high || nh < box.h_low || nh > box.h_high ||
                away > radius_mm * radius_mm) {
                continue;
            }
            const double r = model_worst(m, band, frequencies_mhz, count, nz, nh);
            if (r < best) {
                best = r, z = nz, h = nh;
                moved = true;
            }
        }
        if (!moved) {
            step /= 2.0;
        }
    }
}

// From the match at the middle of the set, steps to the least worst S11 of
// the set's model, each taken where the model made anew there agrees it is
// better, else tried again half as far; false where a band frequency does
// not solve.
// A model made anew is paid for only while the workspace's work stays
// below limit_mi.
bool improve_over(SolverWorkspace& ws, const CanShape& shape, const SearchBox& box,
                  const std::array<double, 3>& band, const double* frequencies_mhz, int count,
                  double diameter_mm, double limit_mi, double& z, double& h) {
    const double model_mi = band_work_mi(shape, band);
    if (ws.work_mi + model_mi > limit_mi) {
        return true;
    }
    BandModel best{};
    if (!band_model(ws, shape, box, band, z, h, diameter_mm, best)) {
        return false;
    }
    double best_worst = model_worst(best, band, frequencies_mhz, count, z, h);
    double radius = box.lambda_mm / 40.0;
    for (int round = 0;
         round < 6 && radius > MATCH_TOLERANCE_MM && ws.work_mi + model_mi <= limit_mi; ++round) {
        double nz = z;
        double nh = h;
        model_minimum(best, band, box, frequencies_mhz, count, radius, nz, nh);
        if (std::fabs(nz - z) < MATCH_TOLERANCE_MM && std::fabs(nh - h) < MATCH_TOLERANCE_MM) {
            break;
        }
        BandModel next{};
        if (!band_model(ws, shape, box, band, nz, nh, diameter_mm, next)) {
            return false;
        }
        const double worst = model_worst(next, band, frequencies_mhz, count, nz, nh);
        if (worst < best_worst) {
            best = next, best_worst = worst, z = nz, h = nh;
        } else {
            radius /= 2.0;
        }
    }
    return true;
}

}  // namespace

ProbeMatch match_probe_over(SolverWorkspace& workspace, const CanShape& shape, double diameter_mm,
                            const double* frequencies_mhz, int count, double* s11_db,
                            double work_budget_mi) {
    const ProbeMatch none{false, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    if (count < 1 || count > MAX_FREQUENCIES) {
        return none;
    }
    const ChannelSpan span = channel_span(shape, frequencies_mhz, count);
    const double low = span.low_mhz;
    const double middle = span.middle_mhz;
    const double high = span.high_mhz;
    const double final_mi = span.solves_mi;
    // The search at the middle and each frequency's solve must fit; the
    // band's models are made while what is left allows.
    const double limit_mi = workspace.work_mi + work_budget_mi;
    if (workspace.work_mi + match_work_mi(shape, middle) + final_mi > limit_mi) {
        ProbeMatch over = none;
        over.over_budget = true;
        return over;
    }
    SearchBox box{};
    const ProbeMatch centre =
        match_probe(workspace, shape, diameter_mm, middle, limit_mi - final_mi - workspace.work_mi);
    if (!centre.found || !search_box(shape, middle, box)) {
        return none;
    }
    if (workspace.work_mi + final_mi > limit_mi) {
        ProbeMatch over = none;
        over.over_budget = true;
        return over;
    }
    double z = centre.to_back_mm;
    double h = centre.length_mm;
    if (high - low > 1e-6 * middle &&
        !improve_over(workspace, shape, box, {low, middle, high}, frequencies_mhz, count,
                      diameter_mm, limit_mi - final_mi, z, h)) {
        return none;
    }
    // Each frequency solved for the chosen probe.
    double worst_db = -1e300;
    for (int f = 0; f < count; ++f) {
        if (!prepare_can(workspace, shape, frequencies_mhz[f])) {
            return none;
        }
        const double r = reflection_of(probe_impedance_ohm(workspace, {z, h, diameter_mm}));
        if (r > 1.5) {
            return none;
        }
        s11_db[f] = db_of_power(r);
        worst_db = s11_db[f] > worst_db ? s11_db[f] : worst_db;
    }
    return as_drilled({true, z, h, worst_db});
}

}  // namespace cwcalc
