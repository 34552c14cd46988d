// The wire: the probe's basis (triangle functions along the radial wire,
// the attachment that carries the base current away along the wall, the
// image's half triangles) from the probe's place and the can, and the
// thin-wire kernel of the wire with its image in a ground plane, from
// which the wire's higher harmonics and the monopole on a ground plane are
// computed. The third stage of the solver.
#include <cmath>
#include <cstddef>

#include "numeric/gauss_legendre.h"
#include "numeric/integral.h"
#include "numeric/linear.h"
#include "numeric/maths.h"
#include "numeric/phasor.h"
#include "solver/stages.h"

namespace cwcalc {

namespace bor {
namespace {

// The segments of a wire length_mm long cut wire_factor times as finely as
// the density at wavenumber k: at least 4, at most MAX_PROBE_SEGMENTS.
int wire_segments(double length_mm, double k, double density, double wire_factor) {
    const double wavelength = 2.0 * PI / k;
    const int n = segments_for(length_mm, wavelength / (wire_factor * density), 4);
    return n > MAX_PROBE_SEGMENTS ? MAX_PROBE_SEGMENTS : n;
}

}  // namespace

bool probe_model(const ProbePlace& probe, double a, double length, double k, double density,
                 double wire_factor, double tube_mm, ProbeModel& out) {
    const double h = probe.length_mm;
    const double zp = probe.to_back_mm;
    // The wire stands a wire's width clear of the back and of the open end:
    // nearer, it would cut into the back plate, and a thin wire's current
    // no longer sits on its axis.
    if (!(h > 0.0) || !(h < a) || !(zp >= probe.diameter_mm) ||
        !(zp <= length - probe.diameter_mm) || !(k * h < 0.9 * PI) || !(probe.diameter_mm > 0.0) ||
        !(probe.diameter_mm < h / 4.0)) {
        return false;
    }
    // The wire's current changes over its radius near the base: wire_factor
    // times the can's density there.
    const int n = wire_segments(h, k, density, wire_factor);
    out.nodes = n;
    out.h = h;
    out.zp = zp;
    out.a = a;
    out.wire_radius = probe.diameter_mm / 2.0;
    out.segment_count = 2 * n + 2;
    const double unit = -1.0 / (2.0 * PI);
    const auto s_of = [&](int j) { return h * j / n; };
    // Segments: the wire's j (tip to base) at j, its image's at n + j, the
    // attachment's below and above at 2 n and 2 n + 1.
    const auto wire = [&](int j) {
        return bor::segment_of({a - s_of(j + 1), zp}, {a - s_of(j), zp});
    };
    const auto mirror = [&](int j) {
        return bor::segment_of({a + s_of(j), zp}, {a + s_of(j + 1), zp});
    };
    double reach = tube_mm;
    reach = reach < zp ? reach : zp;
    reach = reach < length - zp ? reach : length - zp;
    for (int j = 0; j < n; ++j) {
        at(out.segments, j) = wire(j);
        at(out.segments, n + j) = mirror(j);
    }
    at(out.segments, 2 * n) = bor::segment_of({a, zp - reach}, {a, zp});
    at(out.segments, 2 * n + 1) = bor::segment_of({a, zp}, {a, zp + reach});
    for (int k_node = 0; k_node < n; ++k_node) {
        Basis& c = at(out.can_form, k_node);
        Basis& m = at(out.image_form, k_node);
        c.count = 0;
        m.count = 0;
        // Toward the tip: the triangle falls to 0 at node k + 1.
        const int j = k_node;
        at(c.pieces, c.count++) = {wire(j), 0.0, unit, j};
        at(m.pieces, m.count++) = {mirror(j), unit, 0.0, n + j};
        at(m.pieces, m.count++) = {wire(j), 0.0, unit, j};
        if (k_node > 0) {
            at(c.pieces, c.count++) = {wire(j - 1), unit, 0.0, j - 1};
            at(m.pieces, m.count++) = {wire(j - 1), unit, 0.0, j - 1};
            at(m.pieces, m.count++) = {mirror(j - 1), 0.0, unit, n + j - 1};
        } else {
            // Half the base current arrives from below (along +z), half from
            // above.
            const double half = -unit / 2.0;
            at(c.pieces, c.count++) = {bor::segment_of({a, zp - reach}, {a, zp}), 0.0, half, 2 * n};
            at(c.pieces, c.count++) = {bor::segment_of({a, zp}, {a, zp + reach}), -half, 0.0,
                                       2 * n + 1};
        }
    }
    return true;
}

namespace {

// int_p int_q N_a(x) N_b(x') e^{-jkR} / (4 pi R) dx' dx for segments
// [p0, p0 + l] and [q0, q0 + l] of the wire's axis, R = sqrt(dx^2 + r^2).
std::array<std::array<Complex, 2>, 2> wire_pair(double p0, double q0, double l, double r,
                                                double k) {
    constexpr std::array<double, 4> X = GL4_UNIT_NODES;
    constexpr std::array<double, 4> W = GL4_UNIT_WEIGHTS;
    const double q1 = q0 + l;
    std::array<std::array<Complex, 2>, 2> sums{};
    for (std::size_t io = 0; io < 4; ++io) {
        const double x = p0 + X[io] * l;
        // int N_b / (4 pi R) exactly, N_0 = (q1 - x') / l, N_1 = (x' - q0) / l;
        // the rest, (e^{-jkR} - 1) / (4 pi R), is smooth.
        const std::array<double, 2> exact = static_line_integrals(x, q0, q1, l, r);
        std::array<Complex, 2> inner{{{exact[0], 0.0}, {exact[1], 0.0}}};
        for (std::size_t is = 0; is < 4; ++is) {
            const double xs = q0 + X[is] * l;
            const double dist = std::sqrt((x - xs) * (x - xs) + r * r);
            const Complex ph = unit_phasor(-k * dist);
            const Complex g{(ph.re - 1.0) / (4.0 * PI * dist), ph.im / (4.0 * PI * dist)};
            inner[0] += (W[is] * l * (1.0 - X[is])) * g;
            inner[1] += (W[is] * l * X[is]) * g;
        }
        const std::array<double, 2> na{1.0 - X[io], X[io]};
        for (std::size_t a = 0; a < 2; ++a) {
            sums[a][0] += (W[io] * l * na[a]) * inner[0];
            sums[a][1] += (W[io] * l * na[a]) * inner[1];
        }
    }
    return sums;
}

}  // namespace

void dipole_matrix(int n, double h, double r, double k, DipoleMatrix& out) {
    const int size = 2 * n - 1;
    for (int i = 0; i < size; ++i) {
        for (int j = 0; j < size; ++j) {
            at(at(out, i), j) = {0.0, 0.0};
        }
    }
    const double l = h / n;
    const Complex scale{0.0, ETA_0 / k};
    const std::array<double, 2> d{-1.0 / l, 1.0 / l};
    // The segments are equal: a pair's integrals depend on q - p alone.
    std::array<std::array<std::array<Complex, 2>, 2>, 2 * MAX_DIPOLE_NODES + 1> by_offset{};
    for (int offset = -(2 * n - 1); offset <= 2 * n - 1; ++offset) {
        at(by_offset, offset + 2 * n - 1) = wire_pair(0.0, l * offset, l, r, k);
    }
    for (int p = -n; p < n; ++p) {
        for (int q = -n; q < n; ++q) {
            const std::array<std::array<Complex, 2>, 2>& sums = at(by_offset, q - p + 2 * n - 1);
            const Complex total = sums[0][0] + sums[0][1] + sums[1][0] + sums[1][1];
            for (std::size_t a = 0; a < 2; ++a) {
                const int i = p + static_cast<int>(a);
                for (std::size_t b = 0; b < 2 && i > -n && i < n; ++b) {
                    const int j = q + static_cast<int>(b);
                    if (j > -n && j < n) {
                        at(at(out, n - 1 + i), n - 1 + j) +=
                            scale * (k * k * sums[a][b] - (d[a] * d[b]) * total);
                    }
                }
            }
        }
    }
}

// The reaction of probe triangles l and k with their images, in three
// dimensions and halved: the monopole on a ground plane.
Complex ground_plane_reaction(const DipoleMatrix& m, int n, int l, int k) {
    Complex sum{0.0, 0.0};
    for (int sl = -1; sl <= 1; sl += 2) {
        for (int sk = -1; sk <= 1; sk += 2) {
            if ((l == 0 && sl < 0) || (k == 0 && sk < 0)) {
                continue;
            }
            sum += at(at(m, n - 1 + sl * l), n - 1 + sk * k);
        }
    }
    return 0.5 * sum;
}

}  // namespace bor

using bor::at;
using bor::dipole_matrix;
using bor::DipoleMatrix;
using bor::ground_plane_reaction;
using bor::MAX_WIRE;
using bor::wavenumber_per_mm;
using bor::WireMatrix;

Complex ground_plane_monopole_ohm(double length_mm, double diameter_mm, double frequency_mhz,
                                  double segments_per_wavelength) {
    const double k = wavenumber_per_mm(frequency_mhz);
    const double h = length_mm;
    if (!(h > 0.0) || !(diameter_mm > 0.0) || !(diameter_mm < h / 4.0) || !(k * h < 0.9 * PI) ||
        !(segments_per_wavelength >= 4.0)) {
        return {NOT_A_NUMBER, NOT_A_NUMBER};
    }
    const int n = bor::wire_segments(h, k, segments_per_wavelength, WIRE_FACTOR);
    DipoleMatrix dipole{};
    dipole_matrix(n, h, diameter_mm / 2.0, k, dipole);
    WireMatrix zw{};
    for (int l = 0; l < n; ++l) {
        for (int kk = 0; kk < n; ++kk) {
            at(zw, l * n + kk) = ground_plane_reaction(dipole, n, l, kk);
        }
    }
    std::array<int, MAX_WIRE> pivots{};
    std::array<Complex, MAX_WIRE> current{};
    current[0] = {1.0, 0.0};
    if (!lu_factor(zw.data(), n, n, pivots.data())) {
        return {NOT_A_NUMBER, NOT_A_NUMBER};
    }
    lu_solve(zw.data(), n, n, pivots.data(), current.data());
    return Complex{1.0, 0.0} / current[0];
}

}  // namespace cwcalc
