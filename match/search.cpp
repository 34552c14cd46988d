// The probe's match at one frequency, searched over the probe's place and
// length in the can solved by the moment method: Levenberg-Marquardt on the
// reflection coefficient from starts about the classic placement, first
// with a coarse wire and then the full one, and of the matches reached the
// one nearest a guide quarter-wavelength from the back.
#include "match/search.h"

#include <array>
#include <cmath>
#include <cstddef>

#include "match/match.h"
#include "numeric/maths.h"
#include "numeric/reflection.h"
#include "waveguide/waveguide.h"

namespace cwcalc {

bool search_box(const CanShape& shape, double frequency_mhz, SearchBox& box) {
    const double lambda = C_MM_MHZ / frequency_mhz;
    const double cutoff = mode_cutoff_mhz(MODES[0], shape.inner_diameter_mm);  // TE11
    const double ratio = cutoff / frequency_mhz;
    const double guide = ratio < 0.99 ? lambda / std::sqrt(1.0 - ratio * ratio) : lambda;
    box.z_low = 0.12 * guide;
    box.z_high = 0.42 * guide;
    const double last = shape.length_mm - lambda / 4.0;
    box.z_high = box.z_high < last ? box.z_high : last;
    box.h_low = 0.15 * lambda;
    box.h_high = 0.35 * lambda;
    const double widest = 0.9 * shape.inner_diameter_mm / 2.0;
    box.h_high = box.h_high < widest ? box.h_high : widest;
    box.z_start = clamp(guide / 4.0, box.z_low, box.z_high);
    box.h_start = clamp(lambda / 4.0, box.h_low, box.h_high);
    box.lambda_mm = lambda;
    box.guide_mm = guide;
    box.z_quarter = guide / 4.0;
    return box.z_high > box.z_low && box.h_high > box.h_low;
}

// |S11|^2 of a probe in the prepared can; 2 where it does not solve.
double reflection_of(Complex zin) {
    if (!(zin.re == zin.re)) {
        return 2.0;
    }
    return norm_squared(reflection_coefficient(zin));
}

namespace {

// A probe tried by the search: its place, reflection coefficient at 50
// ohm and |S11|^2 (2 where it does not solve).
struct Trial {
    double z;
    double h;
    Complex gamma;
    double r;
};

// The wire of the search's first stage: cut as finely as the can (a third
// of the full model's segments). Its impedance is within 7 % of the full
// model's (4.1 % to 6.7 % on the reference cans), close enough to lead the
// search into the full model's basin, where the second stage finishes with
// the full wire.
constexpr double COARSE_WIRE_FACTOR = 1.0;

// Where the coarse stage may stop: S11 -30 dB.
constexpr double COARSE_ENOUGH = 1e-3;

struct Search {
    SolverWorkspace& ws;
    SearchBox box;
    double diameter_mm;
    double wire_factor;
    int trials;
};

Trial trial_at(Search& s, double z, double h) {
    ++s.trials;
    Trial t{z, h, {NOT_A_NUMBER, NOT_A_NUMBER}, 2.0};
    const Complex zin = probe_impedance_ohm(s.ws, {z, h, s.diameter_mm}, s.wire_factor);
    if (zin.re == zin.re) {
        t.gamma = reflection_coefficient(zin);
        t.r = t.gamma.re == t.gamma.re ? norm_squared(t.gamma) : 2.0;
    }
    return t;
}

// d gamma / dz and d gamma / dh: the real and imaginary parts' rows.
struct Jacobian {
    double re_z;
    double re_h;
    double im_z;
    double im_h;
};

// The difference quotients at t, each step taken into the box; false where
// a neighbour does not solve.
bool differences(Search& s, const Trial& t, Jacobian& j) {
    const double dz = t.z + DIFFERENCE_MM <= s.box.z_high ? DIFFERENCE_MM : -DIFFERENCE_MM;
    const double dh = t.h + DIFFERENCE_MM <= s.box.h_high ? DIFFERENCE_MM : -DIFFERENCE_MM;
    const Trial tz = trial_at(s, t.z + dz, t.h);
    const Trial th = trial_at(s, t.z, t.h + dh);
    if (tz.r > 1.5 || th.r > 1.5) {
        return false;
    }
    j = {(tz.gamma.re - t.gamma.re) / dz, (th.gamma.re - t.gamma.re) / dh,
         (tz.gamma.im - t.gamma.im) / dz, (th.gamma.im - t.gamma.im) / dh};
    return true;
}

// Broyden's update of j from the step (sz, sh) that changed gamma by dg.
void broyden(Jacobian& j, double sz, double sh, Complex dg) {
    const double ss = sz * sz + sh * sh;
    if (!(ss > 0.0)) {
        return;
    }
    const double er = dg.re - (j.re_z * sz + j.re_h * sh);
    const double ei = dg.im - (j.im_z * sz + j.im_h * sh);
    j.re_z += er * sz / ss;
    j.re_h += er * sh / ss;
    j.im_z += ei * sz / ss;
    j.im_h += ei * sh / ss;
}

// The step (sz, sh) from t that solves (J^T J + mu diag J^T J) d = -J^T
// gamma (mu = 0: Newton's step), at most reach_mm long and cut back to the
// box; false where J^T J is singular.
bool marquardt_step(const Search& s, const Trial& t, const Jacobian& j, double mu, double reach_mm,
                    double& sz, double& sh) {
    const double gz = j.re_z * t.gamma.re + j.im_z * t.gamma.im;
    const double gh = j.re_h * t.gamma.re + j.im_h * t.gamma.im;
    const double azz = j.re_z * j.re_z + j.im_z * j.im_z;
    const double ahh = j.re_h * j.re_h + j.im_h * j.im_h;
    const double azh = j.re_z * j.re_h + j.im_z * j.im_h;
    const double a11 = azz * (1.0 + mu);
    const double a22 = ahh * (1.0 + mu);
    const double det = a11 * a22 - azh * azh;
    if (!(det > 0.0)) {
        return false;
    }
    sz = -(gz * a22 - gh * azh) / det;
    sh = -(a11 * gh - azh * gz) / det;
    const double length = std::sqrt(sz * sz + sh * sh);
    if (length > reach_mm) {
        sz *= reach_mm / length;
        sh *= reach_mm / length;
    }
    sz = clamp(t.z + sz, s.box.z_low, s.box.z_high) - t.z;
    sh = clamp(t.h + sh, s.box.h_low, s.box.h_high) - t.h;
    return true;
}

// When a stage of the search ends: after max_trials probes, once |S11|^2
// is below enough (the coarse stage need not go deeper than the full
// model's difference from it), or once a step shorter than tolerance_mm
// holds.
struct Stop {
    int max_trials;
    double enough;
    double tolerance_mm;
};

// Levenberg-Marquardt on gamma(z, h) = 0 from t within the box, each step
// kept while |S11| falls and at most reach_mm long. J comes from j (where
// known is set) or differences, and is updated by Broyden's formula after
// every step; where a step fails, J is taken again by differences, or if
// it just was, mu grows tenfold (and shrinks tenfold after a step that
// holds).
Trial levenberg(Search& s, Trial t, Jacobian& j, bool known, const Stop& stop, double reach_mm) {
    double mu = 0.0;
    bool measured = false;
    const int last = s.trials + stop.max_trials;
    bool done = false;
    while (!done && s.trials < last && t.r > stop.enough) {
        if (!known) {
            if (!differences(s, t, j)) {
                return t;
            }
            measured = true;
        }
        double sz = 0.0;
        double sh = 0.0;
        if (!marquardt_step(s, t, j, mu, reach_mm, sz, sh)) {
            return t;
        }
        const double length = std::sqrt(sz * sz + sh * sh);
        if (length < stop.tolerance_mm / 2.0) {
            return t;
        }
        const Trial next = trial_at(s, t.z + sz, t.h + sh);
        if (next.r <= 1.5) {
            broyden(j, sz, sh, next.gamma - t.gamma);
        }
        const bool better = next.r < t.r;
        if (better) {
            done = length < stop.tolerance_mm;
            t = next;
            mu = mu < 1e-3 ? 0.0 : mu / 10.0;
        } else if (measured) {
            mu = mu == 0.0 ? 1e-2 : mu * 10.0;
        }
        known = better || measured;
        measured = measured && !better;
    }
    return t;
}

// Where the search starts along the guide, in guide wavelengths from the
// classic placement: the classic one, then either side of it, so that
// every match within about a fifth of a guide wavelength is met from a
// start near it.
constexpr std::array<double, 5> START_OFFSETS_GUIDE{0.0, -0.08, 0.08, -0.16, 0.16};

// Two places the search reached are one match when both their position
// and their length are nearer than this.
constexpr double SAME_MATCH_MM = 1.0;

// The most probes each stage of the search tries from one start (a few
// more where the last step needs its differences taken).
constexpr int COARSE_TRIALS = 40;
constexpr int FULL_TRIALS = 10;

// The most starts the full wire refines, and how much worse than the full
// wire's a coarse S11 may be (its impedance is within 7 %).
constexpr int FULL_STAGES = 3;
constexpr double COARSE_SLACK_DB = 6.0;

// A typical stage from one start, in full-wire solves.
constexpr double STAGE_DRIVES = 8.0;

// The place Levenberg-Marquardt reaches from (z, h) with the coarse wire;
// r above 1.5 where the start does not solve.
Trial coarse_from(SolverWorkspace& ws, const SearchBox& box, double diameter_mm, double z, double h,
                  Jacobian& j) {
    Search coarse{ws, box, diameter_mm, COARSE_WIRE_FACTOR, 0};
    const Trial t = trial_at(coarse, z, h);
    if (t.r > 1.5) {
        return t;
    }
    return levenberg(coarse, t, j, false, {COARSE_TRIALS, COARSE_ENOUGH, 10.0 * MATCH_TOLERANCE_MM},
                     box.lambda_mm / 20.0);
}

// The full wire's match from the coarse stage's place t, its Jacobian j
// carried over and updated.
ProbeMatch full_from(SolverWorkspace& ws, const SearchBox& box, double diameter_mm, const Trial& t,
                     Jacobian& j) {
    Search full{ws, box, diameter_mm, WIRE_FACTOR, 0};
    Trial f = trial_at(full, t.z, t.h);
    if (f.r > 1.5) {
        return {false, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    }
    f = levenberg(full, f, j, true, {FULL_TRIALS, 0.0, MATCH_TOLERANCE_MM}, box.lambda_mm / 20.0);
    return {true, f.z, f.h, db_of_power(f.r)};
}

// Whether a match is as good as a builder needs beside the best one.
bool good_enough(const ProbeMatch& m, double best_db) {
    return m.found && (m.s11_db <= best_db + MATCH_MARGIN_DB || m.s11_db <= GOOD_MATCH_DB);
}

// Two places the search reached that are one match.
bool same_place(double za, double ha, double zb, double hb) {
    return std::fabs(za - zb) < SAME_MATCH_MM && std::fabs(ha - hb) < SAME_MATCH_MM;
}

constexpr std::size_t STARTS = START_OFFSETS_GUIDE.size();

// What the search knows of each start: the coarse stage's place and
// Jacobian, and where the full wire refined it, its match.
struct Places {
    std::array<Trial, STARTS> coarse{};
    std::array<Jacobian, STARTS> jacobians{};
    std::array<ProbeMatch, STARTS> found{};
    std::array<bool, STARTS> tried{};
    double best_coarse_db = 1e300;
    double best_db = 1e300;
};

// The coarse stage from each start within the box, while affordable (the
// first always); a place an earlier start reached is dropped (r = 2).
template <typename Affordable>
void coarse_places(SolverWorkspace& ws, const SearchBox& box, double diameter_mm,
                   const Affordable& affordable, Places& p) {
    for (std::size_t i = 0; i < STARTS; ++i) {
        const double z = box.z_start + START_OFFSETS_GUIDE[i] * box.guide_mm;
        p.coarse[i] = {z, box.h_start, {NOT_A_NUMBER, NOT_A_NUMBER}, 2.0};
        if (z < box.z_low || z > box.z_high || (i > 0 && !affordable())) {
            continue;
        }
        p.coarse[i] = coarse_from(ws, box, diameter_mm, z, box.h_start, p.jacobians[i]);
        for (std::size_t k = 0; k < i && p.coarse[i].r <= 1.5; ++k) {
            const Trial& a = p.coarse[k];
            if (a.r <= 1.5 && same_place(a.z, a.h, p.coarse[i].z, p.coarse[i].h)) {
                p.coarse[i].r = 2.0;
            }
        }
        if (p.coarse[i].r <= 1.5 && db_of_power(p.coarse[i].r) < p.best_coarse_db) {
            p.best_coarse_db = db_of_power(p.coarse[i].r);
        }
    }
}

// The coarse place not yet refined that may be good enough, nearest the
// classic position; STARTS for none.
std::size_t next_to_refine(const Places& p, const SearchBox& box) {
    std::size_t next = STARTS;
    const auto away = [&](std::size_t i) { return std::fabs(p.coarse[i].z - box.z_quarter); };
    for (std::size_t i = 0; i < STARTS; ++i) {
        const double db = p.coarse[i].r <= 1.5 ? db_of_power(p.coarse[i].r) : 1e300;
        const bool may = db <= p.best_coarse_db + MATCH_MARGIN_DB + COARSE_SLACK_DB ||
                         db <= GOOD_MATCH_DB + COARSE_SLACK_DB;
        if (may && !p.tried[i] && (next == STARTS || away(i) < away(next))) {
            next = i;
        }
    }
    return next;
}

// The distinct good matches refined so far.
int good_matches(const Places& p) {
    int good = 0;
    for (std::size_t i = 0; i < STARTS; ++i) {
        bool distinct = p.tried[i] && good_enough(p.found[i], p.best_db);
        for (std::size_t k = 0; k < i && distinct; ++k) {
            const ProbeMatch& a = p.found[k];
            distinct = !(
                p.tried[k] && good_enough(a, p.best_db) &&
                same_place(a.to_back_mm, a.length_mm, p.found[i].to_back_mm, p.found[i].length_mm));
        }
        good += distinct ? 1 : 0;
    }
    return good;
}

// Of the good matches refined, the one nearest the classic position, the
// next nearest distinct one as its other.
ProbeMatch chosen(const Places& p, const SearchBox& box) {
    const auto away = [&](const ProbeMatch& m) { return std::fabs(m.to_back_mm - box.z_quarter); };
    ProbeMatch nearest{false, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    for (const ProbeMatch& m : p.found) {
        if (good_enough(m, p.best_db) && (!nearest.found || away(m) < away(nearest))) {
            nearest = m;
        }
    }
    ProbeMatch other{false, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    for (const ProbeMatch& m : p.found) {
        if (good_enough(m, p.best_db) &&
            !same_place(m.to_back_mm, m.length_mm, nearest.to_back_mm, nearest.length_mm) &&
            (!other.found || away(m) < away(other))) {
            other = m;
        }
    }
    nearest.other_found = other.found;
    nearest.other_to_back_mm = other.to_back_mm;
    nearest.other_length_mm = other.length_mm;
    nearest.other_s11_db = other.s11_db;
    return nearest;
}

// The matches in the prepared can within the box: from each start, the
// coarse wire's place; the full wire from those that may be good enough,
// nearest the classic position first, until two distinct good ones are
// known; of those within MATCH_MARGIN_DB of the best or below
// GOOD_MATCH_DB, the one whose position is nearest the classic one, and
// the next nearest distinct one as the other. A stage starts only while a
// typical one fits below limit_mi (the first start's always runs).
ProbeMatch best_probe(SolverWorkspace& ws, const SearchBox& box, double diameter_mm,
                      double limit_mi) {
    const double stage_mi = STAGE_DRIVES * drive_work_mi(ws.unknowns, MAX_PROBE_SEGMENTS);
    const auto affordable = [&]() { return ws.work_mi + stage_mi <= limit_mi; };
    Places p{};
    coarse_places(ws, box, diameter_mm, affordable, p);
    for (int stage = 0; stage < FULL_STAGES && good_matches(p) < 2; ++stage) {
        const std::size_t next = next_to_refine(p, box);
        if (next == STARTS || (stage > 0 && !affordable())) {
            break;
        }
        p.tried[next] = true;
        p.found[next] = full_from(ws, box, diameter_mm, p.coarse[next], p.jacobians[next]);
        if (p.found[next].found && p.found[next].s11_db < p.best_db) {
            p.best_db = p.found[next].s11_db;
        }
    }
    return chosen(p, box);
}

}  // namespace

ProbeMatch match_probe(SolverWorkspace& workspace, const CanShape& shape, double diameter_mm,
                       double frequency_mhz, double work_budget_mi) {
    const double limit_mi = workspace.work_mi + work_budget_mi;
    SearchBox box{};
    if (!search_box(shape, frequency_mhz, box) || !prepare_can(workspace, shape, frequency_mhz)) {
        return {false, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    }
    return as_drilled(best_probe(workspace, box, diameter_mm, limit_mi));
}

ProbeMatch as_drilled(ProbeMatch match) {
    match.drilled_to_back_mm = match.found ? floor_of(match.to_back_mm + 0.5) : NOT_A_NUMBER;
    match.drilled_length_mm = match.found ? floor_of(match.length_mm + 0.5) : NOT_A_NUMBER;
    return match;
}

}  // namespace cwcalc
