#include "solver/solver.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "numeric/bessel_jn.h"
#include "numeric/integral.h"
#include "numeric/linear.h"
#include "numeric/maths.h"
#include "numeric/phasor.h"
#include "solver/mesh.h"
#include "waveguide/waveguide.h"

namespace cwcalc {
namespace {

using bor::ETA_0;
using bor::Mesh;
using bor::PairBlocks;
using bor::Segment;

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double DEGREES_PER_RADIAN = 180.0 / PI;
constexpr double REFERENCE_OHM = 50.0;
// Harmonics 0 and +-1: the ones that propagate in the can and radiate.
constexpr int SOLVED_HARMONICS = MAX_HARMONIC + 1;

// Element i of an array, i an int known to be in range.
template <typename A>
auto& at(A& array, int i) {
    return array[static_cast<std::size_t>(i)];
}

double wavenumber_per_mm(double frequency_mhz) { return 2.0 * PI * frequency_mhz / C_MM_MHZ; }

double db_of_power(double ratio) { return 10.0 * log10_of(ratio); }

// The mesh of the can prepared in the workspace, rebuilt from its shape
// (cheap, and keeps the workspace a plain value).
bool mesh_of(const SolverWorkspace& ws, Mesh& mesh) {
    return bor::mesh_can(ws.shape, wavenumber_per_mm(ws.frequency_mhz), ws.segments_per_wavelength,
                         mesh);
}

// A known current along a straight piece: rho J_t from t0 at a to t1 at b.
struct Piece {
    Segment segment;
    double t0;
    double t1;
    int index;  // the segment's number in the probe's list of segments
};

// One of the probe's basis functions: the triangle at a node of the wire
// as known harmonic currents rho J_t = -I / (2 pi) on at most four pieces
// (the wire's two segments either side, tip to base; at the base node,
// the attachment that carries the current away along the wall, half below
// and half above, or the image's half triangle in the wall).
struct Basis {
    std::array<Piece, 4> pieces;
    int count;
};

// The probe's wire cut into segments from the wall (node 0, s = 0) to the
// tip (node n, s = h); nodes 0 .. n - 1 carry the unknown current.
struct ProbeModel {
    int nodes;
    double h;
    double zp;
    double a;
    double wire_radius;
    std::array<Basis, MAX_PROBE_SEGMENTS> can_form;
    std::array<Basis, MAX_PROBE_SEGMENTS> image_form;
    std::array<Segment, PROBE_PIECES> segments;
    int segment_count;
};

// The wire's segments per wavelength over the can's: three times (the
// impedance then moves by less than 1 % when both double).
constexpr double WIRE_FACTOR = 3.0;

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
    const double wavelength = 2.0 * PI / k;
    int n = static_cast<int>(h / (wavelength / (wire_factor * density)) + 0.999999);
    n = n < 4 ? 4 : n;
    n = n > MAX_PROBE_SEGMENTS ? MAX_PROBE_SEGMENTS : n;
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

int unknown_of(const Mesh& mesh, int segment, std::size_t end) {
    const int node = segment + static_cast<int>(end);
    return node >= 1 && node < mesh.count ? node - 1 : -1;
}

// The order of harmonic m's system: the t functions alone for m = 0 (its
// phi currents are not driven by a radial probe), both for m >= 1.
int order_of(int m, int n) { return m == 0 ? n : 2 * n; }

Complex* matrix_of(SolverWorkspace& ws, int m) {
    return ws.matrices.data() + static_cast<std::size_t>(m) * SolverWorkspace::MATRIX_BLOCK;
}

int* pivots_of(SolverWorkspace& ws, int m) {
    return ws.pivots.data() + static_cast<std::size_t>(m) * SolverWorkspace::VECTOR_BLOCK;
}

using WireVectors =
    std::array<Complex, static_cast<std::size_t>(MAX_PROBE_SEGMENTS) *
                            SolverWorkspace::HARMONIC_SLOTS * SolverWorkspace::VECTOR_BLOCK>;

Complex* wire_vector(WireVectors& v, int triangle, int m) {
    return v.data() + static_cast<std::size_t>(triangle * SolverWorkspace::HARMONIC_SLOTS + m) *
                          SolverWorkspace::VECTOR_BLOCK;
}

// Adds the blocks of segments p and q into the moment matrices.
void scatter(SolverWorkspace& ws, const Mesh& mesh, int p, int q, const PairBlocks& blocks) {
    const int n = mesh.count - 1;
    const int n2 = 2 * n;
    for (std::size_t a = 0; a < 2; ++a) {
        const int i = unknown_of(mesh, p, a);
        for (std::size_t b = 0; b < 2 && i >= 0; ++b) {
            const int j = unknown_of(mesh, q, b);
            if (j < 0) {
                continue;
            }
            matrix_of(ws, 0)[i * n + j] += blocks.tt[0][a][b];
            for (int m = 1; m < ws.harmonics; ++m) {
                const auto u = static_cast<std::size_t>(m);
                Complex* z = matrix_of(ws, m);
                z[i * n2 + j] += blocks.tt[u][a][b];
                z[i * n2 + n + j] += blocks.tp[u][a][b];
                z[(n + i) * n2 + j] += blocks.pt[u][a][b];
                z[(n + i) * n2 + n + j] += blocks.pp[u][a][b];
            }
        }
    }
}

// With the phi rows' signs changed, each matrix is symmetric: the pairs
// apart are so exactly, a segment with itself to its rules' accuracy, there
// made exact by the mean of the two.
void symmetrise(SolverWorkspace& ws, int n) {
    for (int m = 0; m < ws.harmonics; ++m) {
        const int size = order_of(m, n);
        Complex* z = matrix_of(ws, m);
        for (int i = n; i < size; ++i) {
            for (int j = 0; j < size; ++j) {
                z[i * size + j] = -z[i * size + j];
            }
        }
        for (int i = 0; i < size; ++i) {
            for (int j = i + 1; j < size; ++j) {
                const Complex mean = 0.5 * (z[i * size + j] + z[j * size + i]);
                z[i * size + j] = mean;
                z[j * size + i] = mean;
            }
        }
    }
}

// Fills the moment matrices of harmonics 0 .. ws.harmonics - 1.
void fill_matrices(SolverWorkspace& ws, const Mesh& mesh, double k) {
    const int n = mesh.count - 1;
    for (int m = 0; m < ws.harmonics; ++m) {
        const int size = order_of(m, n);
        Complex* z = matrix_of(ws, m);
        for (int i = 0; i < size * size; ++i) {
            z[i] = {0.0, 0.0};
        }
    }
    // Each pair once: the operator is reciprocal, so the blocks of (q, p)
    // are those of (p, q) transposed, the t-phi ones with their sign
    // changed.
    PairBlocks blocks{};
    PairBlocks mirrored{};
    for (int p = 0; p < mesh.count; ++p) {
        for (int q = p; q < mesh.count; ++q) {
            bor::pair_blocks(at(mesh.segments, p), at(mesh.segments, q), k, ws.harmonics, blocks);
            scatter(ws, mesh, p, q, blocks);
            if (q == p) {
                continue;
            }
            for (std::size_t m = 0; m < static_cast<std::size_t>(ws.harmonics); ++m) {
                for (std::size_t a = 0; a < 2; ++a) {
                    for (std::size_t b = 0; b < 2; ++b) {
                        mirrored.tt[m][b][a] = blocks.tt[m][a][b];
                        mirrored.pp[m][b][a] = blocks.pp[m][a][b];
                        mirrored.tp[m][b][a] = -blocks.pt[m][a][b];
                        mirrored.pt[m][b][a] = -blocks.tp[m][a][b];
                    }
                }
            }
            scatter(ws, mesh, q, p, mirrored);
        }
    }
    symmetrise(ws, n);
}

// The can-form segments' slots among the segment drives: the wire's j at
// j, the attachment's at n and n + 1 (the image's have none).
int drive_slot(int index, int n) { return index < n ? index : index - n; }

Complex* segment_drive(SolverWorkspace& ws, int slot, std::size_t shape, int m) {
    const std::size_t block =
        (static_cast<std::size_t>(slot) * 2 + shape) * SolverWorkspace::HARMONIC_SLOTS +
        static_cast<std::size_t>(m);
    return ws.segment_drives.data() + block * SolverWorkspace::VECTOR_BLOCK;
}

// Takes the blocks of can segment p against a probe segment from that
// segment's drives in slot.
void subtract_blocks(SolverWorkspace& ws, const Mesh& mesh, int p, int slot,
                     const PairBlocks& blocks) {
    const int n = mesh.count - 1;
    for (std::size_t a = 0; a < 2; ++a) {
        const int i = unknown_of(mesh, p, a);
        for (std::size_t b = 0; b < 2 && i >= 0; ++b) {
            segment_drive(ws, slot, b, 0)[i] -= blocks.tt[0][a][b];
            for (int m = 1; m < ws.harmonics; ++m) {
                const auto u = static_cast<std::size_t>(m);
                Complex* d = segment_drive(ws, slot, b, m);
                d[i] -= blocks.tt[u][a][b];
                d[n + i] -= blocks.pt[u][a][b];
            }
        }
    }
}

// The right-hand sides -Z(W_i, N_b on segment) of every harmonic for each
// half of each of the probe's segments in the can.
void fill_segment_drives(SolverWorkspace& ws, const Mesh& mesh, const ProbeModel& probe, double k) {
    const int n = mesh.count - 1;
    const int nw = probe.nodes;
    PairBlocks blocks{};
    for (int slot = 0; slot < nw + 2; ++slot) {
        const int index = slot < nw ? slot : slot + nw;
        for (std::size_t b = 0; b < 2; ++b) {
            for (int m = 0; m < ws.harmonics; ++m) {
                Complex* d = segment_drive(ws, slot, b, m);
                for (int i = 0; i < order_of(m, n); ++i) {
                    d[i] = {0.0, 0.0};
                }
            }
        }
        for (int p = 0; p < mesh.count; ++p) {
            bor::pair_blocks(at(mesh.segments, p), at(probe.segments, index), k, ws.harmonics,
                             blocks);
            subtract_blocks(ws, mesh, p, slot, blocks);
        }
    }
}

// The right-hand sides of every harmonic for one basis, from its pieces'.
void fill_drive(SolverWorkspace& ws, const Basis& basis, int nw, int triangle) {
    const int n = ws.unknowns;
    for (int m = 0; m < ws.harmonics; ++m) {
        Complex* d = wire_vector(ws.wire_drives, triangle, m);
        const int size = order_of(m, n);
        for (int i = 0; i < size; ++i) {
            d[i] = {0.0, 0.0};
        }
        for (int s = 0; s < basis.count; ++s) {
            const Piece& piece = at(basis.pieces, s);
            const int slot = drive_slot(piece.index, nw);
            const Complex* d0 = segment_drive(ws, slot, 0, m);
            const Complex* d1 = segment_drive(ws, slot, 1, m);
            for (int i = 0; i < size; ++i) {
                d[i] += piece.t0 * d0[i] + piece.t1 * d1[i];
            }
        }
    }
}

// The t-t blocks of every pair of the probe's segments, for every
// harmonic, into the workspace's probe_blocks: pair (p, q), harmonic m,
// halves a, b at ((p * PROBE_PIECES + q) * HARMONIC_SLOTS + m) * 4 + 2 a + b.
std::size_t block_index(int p, int q, int m) {
    const auto pair = static_cast<std::size_t>(p) * PROBE_PIECES + static_cast<std::size_t>(q);
    return (pair * SolverWorkspace::HARMONIC_SLOTS + static_cast<std::size_t>(m)) * 4;
}

void fill_probe_blocks(SolverWorkspace& ws, const ProbeModel& probe, double k) {
    PairBlocks blocks{};
    const int nw = probe.nodes;
    // The image's segments (nw .. 2 nw - 1) never meet the attachment's.
    const auto image = [&](int i) { return i >= nw && i < 2 * nw; };
    const auto attachment = [&](int i) { return i >= 2 * nw; };
    for (int p = 0; p < probe.segment_count; ++p) {
        for (int q = p; q < probe.segment_count; ++q) {
            if ((image(p) && attachment(q)) || (attachment(p) && image(q))) {
                continue;
            }
            bor::pair_blocks(at(probe.segments, p), at(probe.segments, q), k, ws.harmonics, blocks);
            for (int m = 0; m < ws.harmonics; ++m) {
                const std::size_t base = block_index(p, q, m);
                const auto u = static_cast<std::size_t>(m);
                ws.probe_blocks[base] = blocks.tt[u][0][0];
                ws.probe_blocks[base + 1] = blocks.tt[u][0][1];
                ws.probe_blocks[base + 2] = blocks.tt[u][1][0];
                ws.probe_blocks[base + 3] = blocks.tt[u][1][1];
                // (q, p): the same, transposed.
                const std::size_t back = block_index(q, p, m);
                ws.probe_blocks[back] = blocks.tt[u][0][0];
                ws.probe_blocks[back + 1] = blocks.tt[u][1][0];
                ws.probe_blocks[back + 2] = blocks.tt[u][0][1];
                ws.probe_blocks[back + 3] = blocks.tt[u][1][1];
            }
        }
    }
}

// The reaction of two known currents in each harmonic 0 .. harmonics - 1
// (Z_m(A, B), the same for -m), into out[m].
void reactions(const SolverWorkspace& ws, const Basis& x, const Basis& y, Complex* out) {
    for (int m = 0; m < ws.harmonics; ++m) {
        out[m] = {0.0, 0.0};
    }
    for (int p = 0; p < x.count; ++p) {
        for (int q = 0; q < y.count; ++q) {
            const Piece& u = at(x.pieces, p);
            const Piece& v = at(y.pieces, q);
            for (int m = 0; m < ws.harmonics; ++m) {
                const std::size_t base = block_index(u.index, v.index, m);
                out[m] += (u.t0 * v.t0) * ws.probe_blocks[base] +
                          (u.t0 * v.t1) * ws.probe_blocks[base + 1] +
                          (u.t1 * v.t0) * ws.probe_blocks[base + 2] +
                          (u.t1 * v.t1) * ws.probe_blocks[base + 3];
            }
        }
    }
}

// The probe's wire with its image in a ground plane, in three dimensions:
// the moment matrix of the triangles at nodes -(n-1) .. n-1 of the straight
// dipole from -h to h (the thin-wire kernel, the current on the axis and
// the field on the surface, R = sqrt(dx^2 + r^2)), at index n - 1 + node.
// The static 1/R is integrated exactly over each source segment.
constexpr int MAX_DIPOLE_NODES = 2 * MAX_PROBE_SEGMENTS - 1;

using DipoleMatrix = std::array<std::array<Complex, MAX_DIPOLE_NODES>, MAX_DIPOLE_NODES>;

// int_p int_q N_a(x) N_b(x') e^{-jkR} / (4 pi R) dx' dx for segments
// [p0, p0 + l] and [q0, q0 + l] of the wire's axis, R = sqrt(dx^2 + r^2).
std::array<std::array<Complex, 2>, 2> wire_pair(double p0, double q0, double l, double r,
                                                double k) {
    constexpr std::array<double, 4> X{0.069431844202973712, 0.33000947820757187,
                                      0.66999052179242813, 0.93056815579702629};
    constexpr std::array<double, 4> W{0.17392742256872693, 0.32607257743127307, 0.32607257743127307,
                                      0.17392742256872693};
    const double q1 = q0 + l;
    std::array<std::array<Complex, 2>, 2> sums{};
    for (std::size_t io = 0; io < 4; ++io) {
        const double x = p0 + X[io] * l;
        // int N_b / (4 pi R) exactly, N_0 = (q1 - x') / l, N_1 = (x' - q0) / l;
        // the rest, (e^{-jkR} - 1) / (4 pi R), is smooth.
        const double u1 = q0 - x;
        const double u2 = q1 - x;
        const double as = arcsinh(u2 / r) - arcsinh(u1 / r);
        const double sq = std::sqrt(u2 * u2 + r * r) - std::sqrt(u1 * u1 + r * r);
        std::array<Complex, 2> inner{{{((q1 - x) * as - sq) / l / (4.0 * PI), 0.0},
                                      {((x - q0) * as + sq) / l / (4.0 * PI), 0.0}}};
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

constexpr int MAX_WIRE = MAX_PROBE_SEGMENTS;
using WireMatrix = std::array<Complex, static_cast<std::size_t>(MAX_WIRE) * MAX_WIRE>;

// The probe in the prepared can: its solved current (base 1 A), the can's
// induced currents, the impedance.
struct Driven {
    bool ok;
    Mesh mesh;
    ProbeModel probe;
    std::array<Complex, MAX_WIRE> wire_current;
    double k;
    Complex impedance_ohm;
};

// Each wire triangle's drive of the can and the can's response to it: the
// drive d with its phi part's sign changed (e, the right-hand side of the
// symmetric system A c = e), and c = A^-1 e; where A is factored as
// L D L^T, L^-1 e in place of e and D^-1 L^-1 e in place of c.
void respond(SolverWorkspace& ws, const Driven& d) {
    const int n = ws.unknowns;
    fill_segment_drives(ws, d.mesh, d.probe, d.k);
    for (int w = 0; w < d.probe.nodes; ++w) {
        fill_drive(ws, at(d.probe.can_form, w), d.probe.nodes, w);
        for (int m = 0; m < ws.harmonics; ++m) {
            Complex* e = wire_vector(ws.wire_drives, w, m);
            Complex* c = wire_vector(ws.wire_responses, w, m);
            const int size = order_of(m, n);
            for (int i = n; i < size; ++i) {
                e[i] = -e[i];
            }
            for (int i = 0; i < size; ++i) {
                c[i] = e[i];
            }
            if (ws.symmetric) {
                ldlt_forward(matrix_of(ws, m), size, size, c, e);
            } else {
                lu_solve(matrix_of(ws, m), size, size, pivots_of(ws, m), c);
            }
        }
    }
}

// Z_m(triangle l, can's response to triangle k), both harmonics m and -m:
// Z(P, W_j^t) = -V_j^t and, the t-phi blocks being antisymmetric,
// Z(P, W_j^phi) = +V_j^phi: -e_l^T A^-1 e_k.
Complex induced_reaction(SolverWorkspace& ws, int l, int k, int m) {
    const Complex* el = wire_vector(ws.wire_drives, l, m);
    const Complex* c = wire_vector(ws.wire_responses, k, m);
    Complex induced{0.0, 0.0};
    for (int i = 0; i < order_of(m, ws.unknowns); ++i) {
        induced -= c[i] * el[i];
    }
    return induced;
}

// The wire's moment matrix: the solved harmonics with the can (m and -m
// alike); the higher harmonics' near field from the ground-plane monopole
// less its own solved harmonics, as a reactance (they carry no power out
// of the can).
void wire_matrix(SolverWorkspace& ws, const Driven& d, WireMatrix& zw) {
    const int nw = d.probe.nodes;
    DipoleMatrix dipole{};
    dipole_matrix(nw, d.probe.h, d.probe.wire_radius, d.k, dipole);
    fill_probe_blocks(ws, d.probe, d.k);
    std::array<Complex, MAX_HARMONIC + 1> direct{};
    std::array<Complex, MAX_HARMONIC + 1> image{};
    for (int l = 0; l < nw; ++l) {
        for (int kk = 0; kk < nw; ++kk) {
            reactions(ws, at(d.probe.can_form, l), at(d.probe.can_form, kk), direct.data());
            reactions(ws, at(d.probe.image_form, l), at(d.probe.image_form, kk), image.data());
            Complex low{0.0, 0.0};
            Complex image_low{0.0, 0.0};
            for (int m = 0; m < ws.harmonics; ++m) {
                const double both = m == 0 ? 1.0 : 2.0;
                low += both * (at(direct, m) + induced_reaction(ws, l, kk, m));
                image_low += (0.5 * both) * at(image, m);
            }
            const Complex full = ground_plane_reaction(dipole, nw, l, kk);
            at(zw, l * nw + kk) = low + Complex{0.0, full.im - image_low.im};
        }
    }
}

// The can's currents for the wire's solved current.
void total_currents(SolverWorkspace& ws, const Driven& d) {
    const int n = ws.unknowns;
    for (int m = 0; m < ws.harmonics; ++m) {
        Complex* total =
            ws.currents.data() + static_cast<std::size_t>(m) * SolverWorkspace::VECTOR_BLOCK;
        const int size = order_of(m, n);
        for (int i = 0; i < size; ++i) {
            total[i] = {0.0, 0.0};
        }
        for (int w = 0; w < d.probe.nodes; ++w) {
            const Complex c = at(d.wire_current, w);
            const Complex* response = wire_vector(ws.wire_responses, w, m);
            for (int i = 0; i < size; ++i) {
                total[i] += c * response[i];
            }
        }
        if (ws.symmetric) {
            ldlt_backward(matrix_of(ws, m), size, size, total);
        }
    }
}

bool drive(SolverWorkspace& ws, const ProbePlace& place, Driven& out,
           double wire_factor = WIRE_FACTOR) {
    out.ok = false;
    if (!ws.ready || !mesh_of(ws, out.mesh)) {
        return false;
    }
    out.k = wavenumber_per_mm(ws.frequency_mhz);
    if (!probe_model(place, ws.shape.inner_diameter_mm / 2.0, ws.shape.length_mm, out.k,
                     ws.segments_per_wavelength, wire_factor, out.mesh.tube_segment_mm,
                     out.probe)) {
        return false;
    }
    respond(ws, out);
    const int nw = out.probe.nodes;
    WireMatrix zw{};
    wire_matrix(ws, out, zw);
    std::array<int, MAX_WIRE> pivots{};
    std::array<Complex, MAX_WIRE> current{};
    current[0] = {1.0, 0.0};  // 1 V across the gap at the base
    if (!lu_factor(zw.data(), nw, nw, pivots.data())) {
        return false;
    }
    lu_solve(zw.data(), nw, nw, pivots.data(), current.data());
    out.impedance_ohm = Complex{1.0, 0.0} / current[0];
    // Currents for a base current of 1 A.
    for (int w = 0; w < nw; ++w) {
        at(out.wire_current, w) = at(current, w) * out.impedance_ohm;
    }
    total_currents(ws, out);
    out.ok = true;
    return true;
}

// --- The far field ---------------------------------------------------------------

// The solved currents at their quadrature points, and what the far field
// needs besides.
struct Currents {
    const CurrentSample* points;
    int count;
    double k;
    double length_mm;
};

Currents collect_currents(SolverWorkspace& ws, const Driven& d) {
    // 3-point Gauss-Legendre on [0, 1].
    constexpr std::array<double, 3> X{0.11270166537925831, 0.5, 0.88729833462074169};
    constexpr std::array<double, 3> W{5.0 / 18.0, 8.0 / 18.0, 5.0 / 18.0};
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
    return {ws.samples.data(), ws.sample_count, d.k, ws.shape.length_mm};
}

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

// The full width between the points where the directivity falls to level
// (a ratio) of its peak at peak_deg: a walk over the whole degrees of
// sampled(degree) to the first below, then bisection on power(radians) to
// 1/128 degree and a straight line between the last two points. NaN where
// it never falls that far within 180 degrees either side.
template <typename F, typename S>
double width_deg(F power, S sampled, double peak_deg, double peak_power, double level) {
    const double target = peak_power * level;
    std::array<double, 2> edge{};
    const auto start = static_cast<int>(peak_deg < 0.0 ? peak_deg - 0.5 : peak_deg + 0.5);
    for (std::size_t side = 0; side < 2; ++side) {
        const int direction = side == 0 ? 1 : -1;
        double inside = peak_deg;
        double outside = NOT_A_NUMBER;
        for (int step = 1; step <= 360; ++step) {
            const int angle = start + direction * step;
            if (angle > 180 || angle < -180) {
                break;
            }
            if (sampled(angle) < target) {
                outside = angle;
                break;
            }
            inside = angle;
        }
        if (!(outside == outside)) {
            return NOT_A_NUMBER;
        }
        double p_in = power(inside / DEGREES_PER_RADIAN);
        double p_out = power(outside / DEGREES_PER_RADIAN);
        for (int i = 0; i < 7; ++i) {
            const double middle = (inside + outside) / 2.0;
            const double p = power(middle / DEGREES_PER_RADIAN);
            if (p < target) {
                outside = middle, p_out = p;
            } else {
                inside = middle, p_in = p;
            }
        }
        const double t = p_in > p_out ? (p_in - target) / (p_in - p_out) : 0.5;
        edge[side] = inside + t * (outside - inside);
    }
    return edge[0] - edge[1];
}

void fill_pattern(const Currents& c, CanSolution& out) {
    // Samples at whole degrees; Simpson's rule for the radiated power.
    std::array<Radiation3, FarFieldTable::SAMPLES> samples{};
    double integral = 0.0;
    for (int i = 0; i < FarFieldTable::SAMPLES; ++i) {
        const double theta = i / DEGREES_PER_RADIAN;
        const Radiation3 r = radiation_at(c, theta);
        samples[static_cast<std::size_t>(i)] = r;
        double st = 0.0;
        double ct = 0.0;
        sin_cos(theta, st, ct);
        const double density =
            (2.0 * PI * norm_squared(r.x0) + 4.0 * PI * (norm_squared(r.x1) + norm_squared(r.y1))) *
            st;
        const double simpson =
            i == 0 || i == FarFieldTable::SAMPLES - 1 ? 1.0 : (i % 2 == 1 ? 4.0 : 2.0);
        integral += simpson * density;
    }
    integral *= (PI / 180.0) / 3.0;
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
    constexpr double HALF = 0.50118723362727224;  // 10^(-3/10)
    constexpr double TENTH = 0.1;                 // 10^(-10/10)
    // The table's whole degrees, as directivity.
    const FarFieldTable& t = out.far_field;
    const auto e_sampled = [&](int deg) {
        const auto u = static_cast<std::size_t>(deg < 0 ? -deg : deg);
        return norm_squared(deg < 0 ? t.e_plane_far_side[u] : t.e_plane_probe_side[u]);
    };
    const auto h_sampled = [&](int deg) {
        const auto u = static_cast<std::size_t>(deg < 0 ? -deg : deg);
        return norm_squared(t.h_plane[u]) + norm_squared(t.h_plane_cross[u]);
    };
    const auto e_directivity = [&](double r) { return e_power(r) * to_directivity; };
    const auto h_directivity = [&](double r) { return h_power(r) * to_directivity; };
    const double peak_e_d = peak_e_power * to_directivity;
    const double peak_h_d = peak_h_power * to_directivity;
    out.hpbw_e_deg = width_deg(e_directivity, e_sampled, peak_e, peak_e_d, HALF);
    out.bw10_e_deg = width_deg(e_directivity, e_sampled, peak_e, peak_e_d, TENTH);
    out.hpbw_h_deg = width_deg(h_directivity, h_sampled, 0.0, peak_h_d, HALF);
    out.bw10_h_deg = width_deg(h_directivity, h_sampled, 0.0, peak_h_d, TENTH);
}

CanSolution unsolved() {
    CanSolution s{};
    s.solved = false;
    s.directivity_dbi = s.max_directivity_dbi = s.max_direction_deg = NOT_A_NUMBER;
    s.hpbw_e_deg = s.hpbw_h_deg = s.bw10_e_deg = s.bw10_h_deg = NOT_A_NUMBER;
    s.front_to_back_db = s.s11_db = s.vswr = s.realized_gain_dbi = NOT_A_NUMBER;
    s.radiated_resistance_ohm = NOT_A_NUMBER;
    s.impedance_ohm = {NOT_A_NUMBER, NOT_A_NUMBER};
    return s;
}

}  // namespace

int unknowns_of(const CanShape& shape, double frequency_mhz, double segments_per_wavelength) {
    const double density = segments_per_wavelength;
    Mesh mesh{};
    if (!(frequency_mhz > 0.0) || !(frequency_mhz < 1e6)) {
        return 0;
    }
    if (!bor::mesh_can(shape, wavenumber_per_mm(frequency_mhz), density, mesh)) {
        return mesh.count > MAX_UNKNOWNS ? MAX_UNKNOWNS + 1 : 0;
    }
    return mesh.count - 1;
}

bool within_solver_limit(const CanShape& shape, double frequency_mhz) {
    const int n = unknowns_of(shape, frequency_mhz);
    return n >= 1 && n <= MAX_UNKNOWNS;
}

bool prepare_can(SolverWorkspace& workspace, const CanShape& shape, double frequency_mhz,
                 double segments_per_wavelength) {
    SolverWorkspace& ws = workspace;
    const double density = segments_per_wavelength;
    if (ws.ready && ws.frequency_mhz == frequency_mhz && ws.segments_per_wavelength == density &&
        ws.shape.inner_diameter_mm == shape.inner_diameter_mm &&
        ws.shape.wall_mm == shape.wall_mm && ws.shape.length_mm == shape.length_mm) {
        return true;
    }
    ws.ready = false;
    const int unknowns = unknowns_of(shape, frequency_mhz, density);
    if (unknowns < 1 || unknowns > MAX_UNKNOWNS) {
        return false;
    }
    ws.shape = shape;
    ws.frequency_mhz = frequency_mhz;
    ws.segments_per_wavelength = density;
    Mesh mesh{};
    const double k = wavenumber_per_mm(frequency_mhz);
    bor::mesh_can(shape, k, density, mesh);
    ws.unknowns = mesh.count - 1;
    ws.harmonics = SOLVED_HARMONICS;
    fill_matrices(ws, mesh, k);
    const int n = ws.unknowns;
    // L D L^T, half the work of LU; where a pivot is too small for it, the
    // matrices again and LU with row exchanges.
    ws.symmetric = true;
    for (int m = 0; m < ws.harmonics && ws.symmetric; ++m) {
        const int size = order_of(m, n);
        ws.symmetric = ldlt_factor(matrix_of(ws, m), size, size);
    }
    if (!ws.symmetric) {
        fill_matrices(ws, mesh, k);
        for (int m = 0; m < ws.harmonics; ++m) {
            const int size = order_of(m, n);
            if (!lu_factor(matrix_of(ws, m), size, size, pivots_of(ws, m))) {
                return false;
            }
        }
    }
    ws.ready = true;
    return true;
}

double s11_db_of(Complex impedance_ohm) {
    const Complex z = impedance_ohm;
    const Complex gamma = (z - Complex{REFERENCE_OHM, 0.0}) / (z + Complex{REFERENCE_OHM, 0.0});
    return db_of_power(norm_squared(gamma));
}

CanSolution solve_probe(SolverWorkspace& workspace, const ProbePlace& probe) {
    SolverWorkspace& ws = workspace;
    Driven driven{};
    if (!drive(ws, probe, driven)) {
        return unsolved();
    }
    const Currents currents = collect_currents(ws, driven);
    CanSolution out = unsolved();
    out.solved = true;
    out.unknowns = ws.unknowns;
    fill_pattern(currents, out);
    out.impedance_ohm = driven.impedance_ohm;
    const Complex z = driven.impedance_ohm;
    const Complex gamma = (z - Complex{REFERENCE_OHM, 0.0}) / (z + Complex{REFERENCE_OHM, 0.0});
    const double g2 = norm_squared(gamma);
    const double g = std::sqrt(g2);
    out.s11_db = db_of_power(g2);
    out.vswr = (1.0 + g) / (1.0 - g);
    out.realized_gain_dbi = out.directivity_dbi + db_of_power(1.0 - g2);
    return out;
}

CanSolution solve_can(SolverWorkspace& workspace, const CanShape& shape, const ProbePlace& probe,
                      double frequency_mhz) {
    if (!prepare_can(workspace, shape, frequency_mhz)) {
        return unsolved();
    }
    return solve_probe(workspace, probe);
}

Complex probe_impedance_ohm(SolverWorkspace& workspace, const ProbePlace& probe) {
    SolverWorkspace& ws = workspace;
    Driven driven{};
    if (!drive(ws, probe, driven)) {
        return {NOT_A_NUMBER, NOT_A_NUMBER};
    }
    return driven.impedance_ohm;
}

Complex ground_plane_monopole_ohm(double length_mm, double diameter_mm, double frequency_mhz,
                                  double segments_per_wavelength) {
    const double k = wavenumber_per_mm(frequency_mhz);
    const double h = length_mm;
    if (!(h > 0.0) || !(diameter_mm > 0.0) || !(diameter_mm < h / 4.0) || !(k * h < 0.9 * PI) ||
        !(segments_per_wavelength >= 4.0)) {
        return {NOT_A_NUMBER, NOT_A_NUMBER};
    }
    int n = static_cast<int>(h / (2.0 * PI / k / (3.0 * segments_per_wavelength)) + 0.999999);
    n = n < 4 ? 4 : n;
    n = n > MAX_PROBE_SEGMENTS ? MAX_PROBE_SEGMENTS : n;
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

namespace {

// The search box for the probe in a can at a frequency.
struct SearchBox {
    double z_low;
    double z_high;
    double h_low;
    double h_high;
    double z_start;
    double h_start;
    double lambda_mm;
};

bool search_box(const CanShape& shape, double frequency_mhz, SearchBox& box) {
    const double lambda = C_MM_MHZ / frequency_mhz;
    const double cutoff = CHI_11 * C_MM_MHZ / (PI * shape.inner_diameter_mm);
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
    const auto clamp = [](double x, double low, double high) {
        return x < low ? low : (x > high ? high : x);
    };
    box.z_start = clamp(guide / 4.0, box.z_low, box.z_high);
    box.h_start = clamp(lambda / 4.0, box.h_low, box.h_high);
    box.lambda_mm = lambda;
    return box.z_high > box.z_low && box.h_high > box.h_low;
}

// |S11|^2 of a probe in the prepared can; 2 where it does not solve.
double reflection_of(Complex zin) {
    if (!(zin.re == zin.re)) {
        return 2.0;
    }
    const Complex gamma = (zin - Complex{REFERENCE_OHM, 0.0}) / (zin + Complex{REFERENCE_OHM, 0.0});
    return norm_squared(gamma);
}

// A probe tried by the search: its place, reflection coefficient at 50
// ohm and |S11|^2 (2 where it does not solve).
struct Trial {
    double z;
    double h;
    Complex gamma;
    double r;
};

// The wire of the search's first stage: cut as finely as the can (a third
// of the full model's segments). Its impedance is within about 6 % of the
// full model's, close enough to lead the search into the full model's
// basin, where the second stage finishes with the full wire.
constexpr double COARSE_WIRE_FACTOR = 1.0;

// Where the coarse stage may stop: S11 -30 dB.
constexpr double COARSE_ENOUGH = 1e-3;

// The step of the difference quotients, mm.
constexpr double DIFFERENCE_MM = 0.2;

struct Search {
    SolverWorkspace& ws;
    SearchBox box;
    double diameter_mm;
    double wire_factor;
    int trials;
};

Trial trial_at(Search& s, double z, double h) {
    ++s.trials;
    Driven d{};
    Trial t{z, h, {NOT_A_NUMBER, NOT_A_NUMBER}, 2.0};
    if (drive(s.ws, {z, h, s.diameter_mm}, d, s.wire_factor)) {
        const Complex zin = d.impedance_ohm;
        t.gamma = (zin - Complex{REFERENCE_OHM, 0.0}) / (zin + Complex{REFERENCE_OHM, 0.0});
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
    const auto clamp = [](double x, double low, double high) {
        return x < low ? low : (x > high ? high : x);
    };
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

// The best probe in the prepared can within the box, from the classic
// placement (a guide quarter-wavelength from the back, a quarter
// wavelength long): Levenberg-Marquardt with the coarse wire, then with
// the full wire from there, its Jacobian carried over and updated.
ProbeMatch best_probe(SolverWorkspace& ws, const SearchBox& box, double diameter_mm) {
    const double reach = box.lambda_mm / 20.0;
    Search coarse{ws, box, diameter_mm, COARSE_WIRE_FACTOR, 0};
    Trial t = trial_at(coarse, box.z_start, box.h_start);
    if (t.r > 1.5) {
        return {false, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    }
    Jacobian j{};
    t = levenberg(coarse, t, j, false, {40, COARSE_ENOUGH, 10.0 * MATCH_TOLERANCE_MM}, reach);
    Search full{ws, box, diameter_mm, WIRE_FACTOR, 0};
    Trial f = trial_at(full, t.z, t.h);
    if (f.r > 1.5) {
        return {false, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    }
    f = levenberg(full, f, j, true, {10, 0.0, MATCH_TOLERANCE_MM}, reach);
    return {true, f.z, f.h, db_of_power(f.r)};
}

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

}  // namespace

ProbeMatch match_probe(SolverWorkspace& workspace, const CanShape& shape, double diameter_mm,
                       double frequency_mhz) {
    SearchBox box{};
    if (!search_box(shape, frequency_mhz, box) || !prepare_can(workspace, shape, frequency_mhz)) {
        return {false, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    }
    return best_probe(workspace, box, diameter_mm);
}

namespace {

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

}  // namespace

namespace {

// From the match at the middle of the set, steps to the least worst S11 of
// the set's model, each taken where the model made anew there agrees it is
// better, else tried again half as far; false where a band frequency does
// not solve.
bool improve_over(SolverWorkspace& ws, const CanShape& shape, const SearchBox& box,
                  const std::array<double, 3>& band, const double* frequencies_mhz, int count,
                  double diameter_mm, double& z, double& h) {
    BandModel best{};
    if (!band_model(ws, shape, box, band, z, h, diameter_mm, best)) {
        return false;
    }
    double best_worst = model_worst(best, band, frequencies_mhz, count, z, h);
    double radius = box.lambda_mm / 40.0;
    for (int round = 0; round < 6 && radius > MATCH_TOLERANCE_MM; ++round) {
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
                            const double* frequencies_mhz, int count, double* s11_db) {
    const ProbeMatch none{false, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER};
    if (count < 1 || count > MAX_FREQUENCIES) {
        return none;
    }
    double low = frequencies_mhz[0];
    double high = frequencies_mhz[0];
    for (int f = 1; f < count; ++f) {
        low = frequencies_mhz[f] < low ? frequencies_mhz[f] : low;
        high = frequencies_mhz[f] > high ? frequencies_mhz[f] : high;
    }
    const double middle = (low + high) / 2.0;
    SearchBox box{};
    const ProbeMatch centre = match_probe(workspace, shape, diameter_mm, middle);
    if (!centre.found || !search_box(shape, middle, box)) {
        return none;
    }
    double z = centre.to_back_mm;
    double h = centre.length_mm;
    if (high - low > 1e-6 * middle && !improve_over(workspace, shape, box, {low, middle, high},
                                                    frequencies_mhz, count, diameter_mm, z, h)) {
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
    return {true, z, h, worst_db};
}

bool s11_sweep(SolverWorkspace& workspace, const CanShape& shape, const ProbePlace& probe,
               const double* frequencies_mhz, int count, double* s11_db, Complex* impedance_ohm) {
    if (count < 0 || count > MAX_FREQUENCIES) {
        return false;
    }
    bool all = true;
    for (int f = 0; f < count; ++f) {
        Complex z{NOT_A_NUMBER, NOT_A_NUMBER};
        if (prepare_can(workspace, shape, frequencies_mhz[f])) {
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

}  // namespace cwcalc
