// The far field: the radiation integrals of the solved currents (the can's
// harmonics and the probe's) in the principal planes, and from them the
// pattern's figures: directivity, its peak, the beam widths, front to back
// and the radiated power, by the algorithms every model's pattern takes
// (radiation/figures.h); the phase centre of the far field. The last stage
// of the solver.
#include <cmath>
#include <cstddef>

#include "numeric/bessel_jn.h"
#include "numeric/gauss_legendre.h"
#include "numeric/maths.h"
#include "numeric/phasor.h"
#include "radiation/figures.h"
#include "solver/stages.h"

namespace cwcalc::bor {

Currents collect_currents(SolverWorkspace& ws, const Driven& d) {
    // 3-point Gauss-Legendre on [0, 1].
    constexpr std::array<double, 3> X = GL3_UNIT_NODES;
    constexpr std::array<double, 3> W = GL3_UNIT_WEIGHTS;
    const int n = ws.unknowns;
    ws.sample_count = 0;
    const auto add = [&](const Segment& s, Complex t0a, Complex t0b, Complex t1a, Complex t1b,
                         Complex pa, Complex pb) {
        for (int i = 0; i < 3; ++i) {
            const double x = X[static_cast<std::size_t>(i)];
            CurrentSample c{};
            c.rho = s.a.rho + x * (s.b.rho - s.a.rho);
            c.z = s.a.z + x * (s.b.z - s.a.z);
            c.t_rho = s.t_rho;
            c.t_z = s.t_z;
            c.weight = W[static_cast<std::size_t>(i)] * s.length;
            c.t0 = (1.0 - x) * t0a + x * t0b;
            c.t1 = (1.0 - x) * t1a + x * t1b;
            c.phi1 = (1.0 - x) * pa + x * pb;
            ws.samples[static_cast<std::size_t>(ws.sample_count++)] = c;
        }
    };
    const Complex* m0 = ws.currents.data();
    const Complex* m1 = ws.currents.data() + SolverWorkspace::VECTOR_BLOCK;
    const auto coefficient = [&](const Complex* v, int i) {
        return i < 0 ? Complex{0.0, 0.0} : v[i];
    };
    const auto coefficient1 = [&](int i, int offset) {
        return i < 0 ? Complex{0.0, 0.0} : m1[i + offset];
    };
    for (int p = 0; p < d.mesh.count; ++p) {
        const int i0 = unknown_of(d.mesh, p, 0);
        const int i1 = unknown_of(d.mesh, p, 1);
        add(at(d.mesh.segments, p), coefficient(m0, i0), coefficient(m0, i1), coefficient1(i0, 0),
            coefficient1(i1, 0), coefficient1(i0, n), coefficient1(i1, n));
    }
    for (int w = 0; w < d.probe.nodes; ++w) {
        const Basis& basis = at(d.probe.can_form, w);
        const Complex c = at(d.wire_current, w);
        for (int s = 0; s < basis.count; ++s) {
            const Piece& piece = at(basis.pieces, s);
            const Complex a = piece.t0 * c;
            const Complex b = piece.t1 * c;
            add(piece.segment, a, b, a, b, {0.0, 0.0}, {0.0, 0.0});
        }
    }
    return {ws.samples.data(), ws.sample_count, d.k, mouth_z_mm(ws.shape)};
}

namespace {

// The radiation integrals at theta: harmonic 0's E_theta (x0), harmonic
// 1's E_theta (x1) and E_phi (y1) parts, each without -j k eta / (4 pi).
struct Radiation3 {
    Complex x0;
    Complex x1;
    Complex y1;
};

Radiation3 radiation_at(const Currents& c, double theta) {
    double st = 0.0;
    double ct = 0.0;
    sin_cos(theta, st, ct);
    Radiation3 r{{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}};
    double last_rho = -1.0;
    double j0 = 0.0;
    double j1 = 0.0;
    double j2 = 0.0;
    for (int i = 0; i < c.count; ++i) {
        const CurrentSample& p = c.points[i];
        if (p.rho != last_rho) {
            const double beta = c.k * p.rho * st;
            bessel_j012(beta, j0, j1, j2);
            last_rho = p.rho;
        }
        const Complex phase = p.weight * unit_phasor(c.k * p.z * ct);
        // int e^{j m nu + j beta cos nu} {1, cos nu, sin nu} d nu:
        // m = 0: 2 pi J0, 2 pi j J1, 0; m = 1: 2 pi j J1, pi (J0 - J2),
        // j pi (J0 + J2).
        const double a0 = 2.0 * PI * j0;
        const Complex c0{0.0, 2.0 * PI * j1};
        const Complex a1{0.0, 2.0 * PI * j1};
        const Complex c1{PI * (j0 - j2), 0.0};
        const Complex s1{0.0, PI * (j0 + j2)};
        r.x0 += phase * (p.t0 * ((p.t_rho * ct) * c0 - Complex{p.t_z * st * a0, 0.0}));
        r.x1 += phase * (p.t1 * ((p.t_rho * ct) * c1 - (p.t_z * st) * a1) - ct * (p.phi1 * s1));
        r.y1 += phase * (p.t1 * (p.t_rho * s1) + p.phi1 * c1);
    }
    return r;
}

// The power pattern |E|^2 (unnormalised) in the E plane at a signed angle
// (positive: the probe's side) and in the H plane.
double e_plane_power(const Currents& c, double signed_theta) {
    const Radiation3 r = radiation_at(c, signed_theta < 0.0 ? -signed_theta : signed_theta);
    const Complex e = signed_theta < 0.0 ? r.x0 - 2.0 * r.x1 : r.x0 + 2.0 * r.x1;
    return norm_squared(e);
}

double h_plane_power(const Currents& c, double theta) {
    const Radiation3 r = radiation_at(c, theta < 0.0 ? -theta : theta);
    return norm_squared(r.x0) + 4.0 * norm_squared(r.y1);
}

// k a of the widest current, the can's outside: the power pattern has
// about k a / pi lobes, which sets how finely its integral is cut (the
// power then agrees to 12 digits with an integral cut four times finer).
double widest_ka(const Currents& c) {
    double widest = 0.0;
    for (int i = 0; i < c.count; ++i) {
        widest = c.points[i].rho > widest ? c.points[i].rho : widest;
    }
    return c.k * widest;
}

// The full widths in degrees between the edges either side of the peak at
// peak_rad where power (of a signed angle) falls 3 dB and 10 dB below
// peak_power; NaN where it never falls that far within 180 degrees on a
// side. The scan goes by whole degrees: the solved can's lobes are tens of
// degrees wide.
template <typename F>
std::array<double, 2> widths_deg(F power, double peak_rad, double peak_power) {
    constexpr std::array<double, 2> LEVELS{0.50118723362727224, 0.1};  // 10^(-3/10), 10^(-1)
    constexpr double STEP_RAD = PI / 180.0;
    const auto ratio = [&](double theta) { return power(theta) / peak_power; };
    const std::array<double, 2> forward = beam_edges_rad(ratio, peak_rad, 1, LEVELS, STEP_RAD);
    const std::array<double, 2> backward = beam_edges_rad(ratio, peak_rad, -1, LEVELS, STEP_RAD);
    return {(forward[0] - backward[0]) * DEGREES_PER_RADIAN,
            (forward[1] - backward[1]) * DEGREES_PER_RADIAN};
}

}  // namespace

void fill_pattern(const Currents& c, CanSolution& out) {
    // The radiated power over 2 pi: |X0|^2 round the axis, |X1|^2 and
    // |Y1|^2 as cos^2 and sin^2 of phi.
    const double integral =
        power_within(
            [&](double theta) {
                const Radiation3 r = radiation_at(c, theta);
                return norm_squared(r.x0) + 2.0 * (norm_squared(r.x1) + norm_squared(r.y1));
            },
            widest_ka(c), PI) *
        (2.0 * PI);
    std::array<Radiation3, FarFieldTable::SAMPLES> samples{};
    for (int i = 0; i < FarFieldTable::SAMPLES; ++i) {
        samples[static_cast<std::size_t>(i)] = radiation_at(c, i / DEGREES_PER_RADIAN);
    }
    // U = |k eta / (4 pi)|^2 |X|^2 / (2 eta); D = 4 pi U / P.
    const double kf = c.k * ETA_0 / (4.0 * PI);
    const double p_rad = kf * kf * integral / (2.0 * ETA_0);
    out.radiated_resistance_ohm = 2.0 * p_rad;
    // |f|^2 = D: f = X 4 pi / integral ... scaled so.
    const double scale = std::sqrt(4.0 * PI / integral);
    for (int i = 0; i < FarFieldTable::SAMPLES; ++i) {
        const double theta = i / DEGREES_PER_RADIAN;
        double st = 0.0;
        double ct = 0.0;
        sin_cos(theta, st, ct);
        // -j, and the phase referred to the open end's centre.
        const Complex ref = unit_phasor(-c.k * c.length_mm * ct) * Complex{0.0, -scale};
        const Radiation3& r = samples[static_cast<std::size_t>(i)];
        out.far_field.e_plane_probe_side[static_cast<std::size_t>(i)] = ref * (r.x0 + 2.0 * r.x1);
        out.far_field.e_plane_far_side[static_cast<std::size_t>(i)] = ref * (r.x0 - 2.0 * r.x1);
        out.far_field.h_plane[static_cast<std::size_t>(i)] = ref * times_j(2.0 * r.y1);
        out.far_field.h_plane_cross[static_cast<std::size_t>(i)] = ref * r.x0;
    }
    const double to_directivity = 4.0 * PI / integral;
    const auto e_power = [&](double t) { return e_plane_power(c, t); };
    const auto h_power = [&](double t) { return h_plane_power(c, t); };
    const double axis = e_power(0.0);
    out.directivity_dbi = db_of_power(axis * to_directivity);
    out.front_to_back_db = db_of_power(axis / e_power(PI));
    // The E plane's peak: the best whole degree, then golden sections.
    int best = 0;
    double best_power = -1.0;
    for (int i = -180; i <= 180; ++i) {
        const auto u = static_cast<std::size_t>(i < 0 ? -i : i);
        const Complex f =
            i < 0 ? out.far_field.e_plane_far_side[u] : out.far_field.e_plane_probe_side[u];
        if (norm_squared(f) > best_power) {
            best_power = norm_squared(f);
            best = i;
        }
    }
    const double peak_e = peak_of([&](double deg) { return e_power(deg / DEGREES_PER_RADIAN); },
                                  best - 1.0, best + 1.0, 4, 1e-3);
    const double peak_e_power = e_power(peak_e / DEGREES_PER_RADIAN);
    const double peak_h_power = h_power(0.0);
    const double max_power = peak_e_power > peak_h_power ? peak_e_power : peak_h_power;
    out.max_directivity_dbi = db_of_power(max_power * to_directivity);
    out.max_direction_deg = peak_e_power >= peak_h_power ? peak_e : 0.0;
    const std::array<double, 2> e = widths_deg(e_power, peak_e / DEGREES_PER_RADIAN, peak_e_power);
    const std::array<double, 2> h = widths_deg(h_power, 0.0, peak_h_power);
    out.hpbw_e_deg = e[0];
    out.bw10_e_deg = e[1];
    out.hpbw_h_deg = h[0];
    out.bw10_h_deg = h[1];
}

}  // namespace cwcalc::bor

namespace cwcalc {

namespace {

// The angle of z in radians, -pi to pi (0 for z = 0).
double angle_of(Complex z) {
    if (z.re == 0.0) {
        return z.im > 0.0 ? PI / 2.0 : (z.im < 0.0 ? -PI / 2.0 : 0.0);
    }
    const double a = arctangent(z.im / z.re);
    if (z.re > 0.0) {
        return a;
    }
    return z.im >= 0.0 ? a + PI : a - PI;
}

// The sums of a straight-line fit psi = c + d x.
struct LineSums {
    double n = 0.0;
    double x = 0.0;
    double y = 0.0;
    double xx = 0.0;
    double xy = 0.0;
};

// Adds one side of a cut to the sums: the whole degrees from the axis out
// to the last within 10 dB of the axis's power, the phase unwrapped step
// by step and the axis's taken off (the axis itself once, by the caller
// or here where with_axis).
void add_cut(const std::array<Complex, FarFieldTable::SAMPLES>& field, double k, bool with_axis,
             LineSums& sums) {
    const double axis_power = norm_squared(field[0]);
    double psi = 0.0;
    for (int i = with_axis ? 0 : 1; i < FarFieldTable::SAMPLES; ++i) {
        const auto u = static_cast<std::size_t>(i);
        if (norm_squared(field[u]) < 0.1 * axis_power) {
            break;
        }
        if (i > 0) {
            psi += angle_of(field[u] * conjugate(field[u - 1]));
        }
        double st = 0.0;
        double ct = 0.0;
        sin_cos(i / bor::DEGREES_PER_RADIAN, st, ct);
        const double x = k * ct;
        sums.n += 1.0;
        sums.x += x;
        sums.y += psi;
        sums.xx += x * x;
        sums.xy += x * psi;
    }
}

// The slope d of the fit, negated: mm inside the open end.
double depth_of(const LineSums& s) {
    const double det = s.n * s.xx - s.x * s.x;
    return det > 0.0 ? -(s.n * s.xy - s.x * s.y) / det : NOT_A_NUMBER;
}

}  // namespace

PhaseCentre phase_centre_of(const FarFieldTable& table, double frequency_mhz) {
    constexpr double NONE = NOT_A_NUMBER;
    if (!(frequency_mhz > 0.0) || !(norm_squared(table.e_plane_probe_side[0]) > 0.0)) {
        return {NONE, NONE, NONE};
    }
    const double k = bor::wavenumber_per_mm(frequency_mhz);
    LineSums e;
    add_cut(table.e_plane_probe_side, k, true, e);
    add_cut(table.e_plane_far_side, k, false, e);
    LineSums h;
    add_cut(table.h_plane, k, true, h);
    const double e_mm = depth_of(e);
    const double h_mm = depth_of(h);
    return {e_mm, h_mm, (e_mm + h_mm) / 2.0};
}

}  // namespace cwcalc
