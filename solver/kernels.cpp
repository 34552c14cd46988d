// The kernels: the moment-matrix elements of each azimuthal harmonic
// between the triangle halves of two segments of the profile, from the ring
// integrals of the free-space Green's function round the can's axis (the
// static part in closed form with the elliptic integral K, the rest by
// Gauss-Legendre; on a segment and its neighbours the logarithm taken off
// and integrated exactly). The second stage of the solver.
#include <cmath>
#include <cstddef>

#include "numeric/elliptic.h"
#include "numeric/gauss_legendre.h"
#include "numeric/maths.h"
#include "numeric/phasor.h"
#include "solver/stages.h"

namespace cwcalc::bor {
namespace {

// Points of the rule round the ring (psi in [0, pi], the ring's other half
// by symmetry) and along segments: the far rule for segments apart, the
// near rules (observer and source, with no node in common so that no two
// points meet) where the logarithm is taken off.
constexpr std::size_t RING_POINTS = 8;
constexpr std::size_t FAR_POINTS = 2;
constexpr std::size_t NEAR_OBSERVER_POINTS = 3;
constexpr std::size_t NEAR_SOURCE_POINTS = 4;

// A rule mapped to [0, 1]: nodes and weights (summing to 1).
template <std::size_t N>
struct UnitRule {
    std::array<double, N> x;
    std::array<double, N> w;
};

template <std::size_t N>
UnitRule<N> unit_rule() {
    UnitRule<N> rule{};
    std::array<double, N> nodes{};
    std::array<double, N> weights{};
    gauss_legendre(static_cast<int>(N), nodes.data(), weights.data());
    for (std::size_t i = 0; i < N; ++i) {
        rule.x[i] = (nodes[i] + 1.0) / 2.0;
        rule.w[i] = weights[i] / 2.0;
    }
    return rule;
}

// The ring rule: for each psi, sin^2(psi / 2), cos psi, sin^2 psi and the
// weight on [0, pi].
struct RingRule {
    std::array<double, RING_POINTS> half_sine_sq;
    std::array<std::array<double, RING_POINTS>, MAX_HARMONIC + 2> cosine;
    std::array<std::array<double, RING_POINTS>, MAX_HARMONIC + 2> cosine_less_one;
    std::array<double, RING_POINTS> weight;
};

RingRule ring_rule() {
    RingRule ring{};
    const UnitRule<RING_POINTS> unit = unit_rule<RING_POINTS>();
    for (std::size_t i = 0; i < RING_POINTS; ++i) {
        const double psi = PI * unit.x[i];
        double s = 0.0;
        double c = 0.0;
        sin_cos(psi / 2.0, s, c);
        (void)c;
        ring.half_sine_sq[i] = s * s;
        ring.weight[i] = PI * unit.w[i];
        // cos(n psi) - 1 = -2 sin^2(n psi / 2), without the cancellation.
        for (std::size_t n = 0; n < MAX_HARMONIC + 2; ++n) {
            double sn = 0.0;
            double cn = 0.0;
            sin_cos(static_cast<double>(n) * psi / 2.0, sn, cn);
            ring.cosine_less_one[n][i] = -2.0 * sn * sn;
            ring.cosine[n][i] = 1.0 - 2.0 * sn * sn;
        }
    }
    return ring;
}

struct Rules {
    RingRule ring;
    UnitRule<FAR_POINTS> far;
    UnitRule<NEAR_OBSERVER_POINTS> near_observer;
    UnitRule<NEAR_SOURCE_POINTS> near_source;
};

const Rules& rules() {
    static const Rules computed{ring_rule(), unit_rule<FAR_POINTS>(),
                                unit_rule<NEAR_OBSERVER_POINTS>(), unit_rule<NEAR_SOURCE_POINTS>()};
    return computed;
}

// The ring integrals of the Green's function G = e^{-jkR} / (4 pi R)
// between the ring through observer (rho, z) and the ring through source
// (rho_s, z_s), c[n] = int_0^{2 pi} G cos(n psi) d psi, psi = phi - phi',
// n = 0 .. MAX_HARMONIC + 1. Harmonic m needs G cos(m psi) (c[m]),
// G cos(m psi) cos psi ((c[m+1] + c[|m-1|]) / 2) and G sin(m psi) sin psi
// ((c[|m-1|] - c[m+1]) / 2). The static part, int dpsi / (4 pi R) =
// K(k) / (pi D), is in closed form; with regular set, -log(d) / (2 pi rho)
// is left out of it (and returned in singular), d being the distance of
// the two points in the profile's plane, to be integrated exactly by the
// caller.
constexpr std::size_t ORDERS = MAX_HARMONIC + 2;

struct RingIntegrals {
    std::array<Complex, ORDERS> c;
    double singular;
};

void ring_integrals(Point observer, Point source, double k, bool regular, std::size_t orders,
                    RingIntegrals& out) {
    const RingRule& ring = rules().ring;
    const double dz = observer.z - source.z;
    const double dr = observer.rho - source.rho;
    const double sr = observer.rho + source.rho;
    const double near_sq = dr * dr + dz * dz;
    const double far_sq = sr * sr + dz * dz;
    const double far = std::sqrt(far_sq);
    const double near = std::sqrt(near_sq);
    const double four_rr = 4.0 * observer.rho * source.rho;
    double stat = 0.0;
    double singular = 0.0;
    if (regular) {
        const double rho = observer.rho;
        if (near < 1e-9 * far) {
            // K ~ log(4 D / d) as d -> 0 with D -> 2 rho: what is left is
            // log(8 rho) / (2 pi rho).
            stat = natural_log(8.0 * rho) / (2.0 * PI * rho);
            singular = 0.0;
        } else {
            singular = -natural_log(near) / (2.0 * PI * rho);
            stat = elliptic_k(near / far) / (PI * far) - singular;
        }
    } else {
        stat = elliptic_k(near / far) / (PI * far);
    }
    std::array<Complex, ORDERS> sum{};
    for (std::size_t i = 0; i < RING_POINTS; ++i) {
        const double r = std::sqrt(near_sq + four_rr * ring.half_sine_sq[i]);
        // (e^{-jkR} - 1) / R, bounded as R -> 0, and the static parts
        // (cos(n psi) - 1) / R, bounded too.
        const Complex phasor = unit_phasor(-k * r);
        const double inv_r = ring.weight[i] / r;
        const Complex dynamic{(phasor.re - 1.0) * inv_r, phasor.im * inv_r};
        for (std::size_t n = 0; n < orders; ++n) {
            const double c = ring.cosine[n][i];
            sum[n] += c * dynamic;
            sum[n].re += ring.cosine_less_one[n][i] * inv_r;
        }
    }
    // Twice the half ring, over 4 pi, plus the static part.
    constexpr double SCALE = 2.0 / (4.0 * PI);
    for (std::size_t n = 0; n < orders; ++n) {
        out.c[n] = SCALE * sum[n] + Complex{stat, 0.0};
    }
    out.singular = singular;
}

// int over segment q of N_b(Q) log d(P, Q) dQ for b = 0 (1 - s / l) and
// b = 1 (s / l), exactly: with u = s - s0 along q and h the distance of P
// from q's line, int log sqrt(u^2 + h^2) du and int u log sqrt(u^2 + h^2) du
// in closed form.
void log_integrals(Point p, const Segment& q, double& l0, double& l1) {
    const double vr = p.rho - q.a.rho;
    const double vz = p.z - q.a.z;
    const double s0 = vr * q.t_rho + vz * q.t_z;
    const double h = std::fabs(vr * q.t_z - vz * q.t_rho);
    const double h2 = h * h;
    const auto f0 = [&](double u) {
        const double q2 = u * u + h2;
        const double lg = q2 > 0.0 ? u * natural_log(q2) : 0.0;
        const double angle = h > 0.0 ? 2.0 * h * arctangent(u / h) : 0.0;
        return 0.5 * (lg - 2.0 * u + angle);
    };
    const auto f1 = [&](double u) {
        const double q2 = u * u + h2;
        const double lg = q2 > 0.0 ? q2 * natural_log(q2) : 0.0;
        return 0.25 * (lg - u * u);
    };
    const double u1 = -s0;
    const double u2 = q.length - s0;
    const double i0 = f0(u2) - f0(u1);
    const double is = f1(u2) - f1(u1) + s0 * i0;
    l1 = is / q.length;
    l0 = i0 - l1;
}

// The sums over the two segments of N_a(P) N_b(Q) times the ring integrals
// c[n], and, for each harmonic m >= 1, c[m] / rho_Q, c[m] / rho_P and
// c[m] / (rho_P rho_Q) for its divergence terms.
struct PairSums {
    std::array<std::array<std::array<Complex, 2>, 2>, ORDERS> s;
    std::array<std::array<std::array<Complex, 2>, 2>, ORDERS> q;
    std::array<std::array<std::array<Complex, 2>, 2>, ORDERS> p;
    std::array<std::array<std::array<Complex, 2>, 2>, ORDERS> r;
};

Point along(const Segment& s, double x) {
    return {s.a.rho + x * (s.b.rho - s.a.rho), s.a.z + x * (s.b.z - s.a.z)};
}

// The sums over the source points for one observer point P, each weighted
// by its shape value nb and weight: the ring integrals c[n], and for the
// divergence terms of harmonic m >= 1, c[m] / rho_Q with the left-out
// logarithm's share (singular (1 / rho_Q - 1 / rho_P)). The observer's
// factors (N_a, its weight, 1 / rho_P) multiply them afterwards:
// c[m] / rho_P is then the first, c[m] / (rho_P rho_Q) the second.
struct SourceSums {
    std::array<std::array<Complex, 2>, ORDERS> c;
    std::array<std::array<Complex, 2>, ORDERS> q;
};

void add_source_point(const RingIntegrals& g, const std::array<double, 2>& nb, double weight,
                      double inv_rp, double inv_rq, std::size_t orders, SourceSums& sums) {
    const double extra = g.singular * (inv_rq - inv_rp);
    for (std::size_t b = 0; b < 2; ++b) {
        const double w = weight * nb[b];
        for (std::size_t n = 0; n < orders; ++n) {
            sums.c[n][b] += w * g.c[n];
        }
        for (std::size_t m = 1; m + 1 < orders; ++m) {
            sums.q[m][b] += (w * inv_rq) * g.c[m] + Complex{w * extra, 0.0};
        }
    }
}

// One observer point's source sums into the pair's, times N_a(P) and its
// weight wp.
void add_observer_point(const SourceSums& x, const std::array<double, 2>& na, double wp,
                        double inv_rp, std::size_t orders, PairSums& sums) {
    for (std::size_t a = 0; a < 2; ++a) {
        const double w = wp * na[a];
        for (std::size_t b = 0; b < 2; ++b) {
            for (std::size_t n = 0; n < orders; ++n) {
                sums.s[n][a][b] += w * x.c[n][b];
            }
            for (std::size_t m = 1; m + 1 < orders; ++m) {
                sums.q[m][a][b] += w * x.q[m][b];
                sums.p[m][a][b] += (w * inv_rp) * x.c[m][b];
                sums.r[m][a][b] += (w * inv_rp) * x.q[m][b];
            }
        }
    }
}

// The logarithm left out of the static part at observer P, integrated
// exactly over the source segment q.
void add_log_part(Point pp, const std::array<double, 2>& na, double wp, const Segment& q,
                  std::size_t orders, PairSums& sums) {
    std::array<double, 2> lb{};
    log_integrals(pp, q, lb[0], lb[1]);
    const double inv_rp = 1.0 / pp.rho;
    for (std::size_t a = 0; a < 2; ++a) {
        for (std::size_t b = 0; b < 2; ++b) {
            const double add = wp * na[a] * (-lb[b] / (2.0 * PI * pp.rho));
            for (std::size_t n = 0; n < orders; ++n) {
                sums.s[n][a][b].re += add;
            }
            for (std::size_t m = 1; m + 1 < orders; ++m) {
                sums.q[m][a][b].re += add * inv_rp;
                sums.p[m][a][b].re += add * inv_rp;
                sums.r[m][a][b].re += add * inv_rp * inv_rp;
            }
        }
    }
}

template <std::size_t NO, std::size_t NS>
void accumulate(const Segment& p, const Segment& q, double k, const UnitRule<NO>& ro,
                const UnitRule<NS>& rs, bool regular, std::size_t orders, PairSums& sums) {
    RingIntegrals g{};
    for (std::size_t io = 0; io < NO; ++io) {
        const Point pp = along(p, ro.x[io]);
        const std::array<double, 2> na{1.0 - ro.x[io], ro.x[io]};
        const double inv_rp = 1.0 / pp.rho;
        const double wp = ro.w[io] * p.length;
        SourceSums x{};
        for (std::size_t is = 0; is < NS; ++is) {
            const Point qq = along(q, rs.x[is]);
            ring_integrals(pp, qq, k, regular, orders, g);
            add_source_point(g, {1.0 - rs.x[is], rs.x[is]}, rs.w[is] * q.length, inv_rp,
                             1.0 / qq.rho, orders, x);
        }
        add_observer_point(x, na, wp, inv_rp, orders, sums);
        if (regular) {
            add_log_part(pp, na, wp, q, orders, sums);
        }
    }
}

bool near_pair(const Segment& p, const Segment& q) {
    const double dr = (p.a.rho + p.b.rho - q.a.rho - q.b.rho) / 2.0;
    const double dz = (p.a.z + p.b.z - q.a.z - q.b.z) / 2.0;
    const double reach = 1.5 * (p.length + q.length);
    return dr * dr + dz * dz < reach * reach;
}

}  // namespace

void pair_blocks(const Segment& p, const Segment& q, double k_per_mm, int harmonics,
                 PairBlocks& out) {
    const double k = k_per_mm;
    PairSums sums{};
    const Rules& r = rules();
    const auto count = static_cast<std::size_t>(harmonics);
    const std::size_t orders = count + 1;
    if (near_pair(p, q)) {
        accumulate(p, q, k, r.near_observer, r.near_source, true, orders, sums);
    } else {
        accumulate(p, q, k, r.far, r.far, false, orders, sums);
    }
    // Z = j eta / k 2 pi [k^2 int int W.J G - int int div W div J G].
    const Complex scale{0.0, ETA_0 * 2.0 * PI / k};
    const double k2 = k * k;
    const std::array<double, 2> da{-1.0 / p.length, 1.0 / p.length};
    const std::array<double, 2> db{-1.0 / q.length, 1.0 / q.length};
    const double rr = p.t_rho * q.t_rho;
    const double zz = p.t_z * q.t_z;
    for (std::size_t m = 0; m < count; ++m) {
        const std::size_t below = m == 0 ? 1 : m - 1;
        const auto order = static_cast<double>(m);
        Complex total{0.0, 0.0};
        for (std::size_t a = 0; a < 2; ++a) {
            for (std::size_t b = 0; b < 2; ++b) {
                total += sums.s[m][a][b];
            }
        }
        for (std::size_t a = 0; a < 2; ++a) {
            for (std::size_t b = 0; b < 2; ++b) {
                // G cos(m psi), G cos(m psi) cos psi, G sin(m psi) sin psi.
                const Complex g0 = sums.s[m][a][b];
                const Complex g1 = 0.5 * (sums.s[m + 1][a][b] + sums.s[below][a][b]);
                const Complex g2 = 0.5 * (sums.s[below][a][b] - sums.s[m + 1][a][b]);
                out.tt[m][a][b] = scale * (k2 * (rr * g1 + zz * g0) - (da[a] * db[b]) * total);
                if (m == 0) {
                    continue;
                }
                const Complex q_sum = sums.q[m][0][b] + sums.q[m][1][b];
                const Complex p_sum = sums.p[m][a][0] + sums.p[m][a][1];
                out.tp[m][a][b] = -(scale * times_j(k2 * p.t_rho * g2 + (order * da[a]) * q_sum));
                out.pt[m][a][b] = scale * times_j(k2 * q.t_rho * g2 + (order * db[b]) * p_sum);
                out.pp[m][a][b] = scale * (k2 * g1 - (order * order) * sums.r[m][a][b]);
            }
        }
    }
}

}  // namespace cwcalc::bor
