// The figures of a far-field pattern, one algorithm each for every model of
// the can (the open end, radiation.h; the solved can, solver/): the power it
// radiates within an angle of the axis, and where its beam falls to a level
// (the edges that give the beam widths). A model hands in its pattern as a
// function of theta, radians from the axis; the directivity is 4 pi times
// the peak's power density over the whole power.
//
// A pattern is any value p with
//     fields_at(p, double theta)  the fields in the E and H planes at theta,
//                                 radians from the axis (members e and h)
//     double p.ka                 k a of its widest aperture: the pattern has
//                                 about k a / pi lobes, which sets how finely
//                                 an integral over theta is cut
// (the open end's Aperture, radiation.h; a design's Feed). For a feed of one
// azimuthal order, E_theta = Fe(theta) cos phi and E_phi = -Fh(theta) sin phi,
// so the power radiated is pi times P = int_0^pi (Fe^2 + Fh^2) sin theta
// d theta.
#pragma once

#include <array>
#include <cstddef>

#include "numeric/integral.h"
#include "numeric/maths.h"

namespace cwcalc {

// Panels over [0, pi] for a pattern with about ka / pi lobes: two a lobe,
// and never fewer than eight.
inline int panels_for(double ka) { return 8 + static_cast<int>(2.0 * ka); }

// Panels over [0, angle]: as many a lobe as over the whole half circle.
inline int panels_over(double ka, double angle) {
    return 4 + static_cast<int>(2.0 * ka * angle / PI);
}

// The integral over [0, angle] of density(theta) sin theta, by panels of
// Gauss-Legendre (integral.h) as many as a pattern of k a = ka needs: for
// angle pi and a density that is the power per unit solid angle averaged
// over phi, the radiated power over 2 pi.
template <typename F>
double power_within(F density, double ka, double angle) {
    return integral_of(
        [&](double theta) {
            double s = 0.0;
            double c = 0.0;
            sin_cos(theta, s, c);
            return density(theta) * s;
        },
        0.0, angle, angle < PI ? panels_over(ka, angle) : panels_for(ka));
}

// The angles in radians where ratio(theta) first falls below each of the
// levels (highest first), going from from_rad (the beam's peak) towards
// direction (+1: larger theta, -1: smaller); NaN for a level it does not
// fall to before pi on that side. One scan in steps of step_rad finds each
// fall (it must be finer than any lobe of the pattern above the lowest
// level), 32 bisections pin it to step_rad / 4e9. The full width of a beam
// is the distance between its two edges.
template <typename F, std::size_t N>
std::array<double, N> beam_edges_rad(F ratio, double from_rad, int direction,
                                     const std::array<double, N>& levels, double step_rad) {
    std::array<double, N> edges{};
    edges.fill(NOT_A_NUMBER);
    std::size_t next = 0;
    for (int i = 1; next < N; ++i) {
        const double theta = from_rad + direction * i * step_rad;
        if (direction * theta > PI + step_rad / 2.0) {
            break;
        }
        while (next < N && ratio(theta) < levels[next]) {
            double inside = theta - direction * step_rad;
            double outside = theta;
            for (int k = 0; k < 32; ++k) {
                const double middle = (inside + outside) / 2.0;
                (ratio(middle) < levels[next] ? outside : inside) = middle;
            }
            edges[next++] = (inside + outside) / 2.0;
        }
    }
    return edges;
}

// The half degree, the scan step for any pattern with lobes no narrower
// (the open end's up to k a = MAX_KA).
inline constexpr double HALF_DEGREE_RAD = PI / 360.0;

// Directivity and beam widths of a pattern.
struct Radiation {
    double directivity_dbi;  // 10 log10 (4 Fe(0)^2 / P)
    // Full angles in degrees between the points where |F| first falls 3 dB
    // and 10 dB below its value on the axis; NaN where it never falls that
    // far before 180 degrees.
    double hpbw_e_deg;
    double hpbw_h_deg;
    double bw10_e_deg;
    double bw10_h_deg;
};

// The pattern's directivity and beam widths.
template <typename P>
Radiation radiation_of(const P& pattern);

// --- How ------------------------------------------------------------------------

namespace pattern_detail {

inline constexpr double DEGREES_PER_RADIAN = 180.0 / PI;
// 10^(-3/20) and 10^(-10/20): the field ratios 3 dB and 10 dB down.
inline constexpr double MINUS_3_DB = 0.70794578438413791;
inline constexpr double MINUS_10_DB = 0.31622776601683794;

// The integral over [0, angle] of (Fe^2 + Fh^2) sin theta: the power
// radiated within angle of the axis, in the units of P.
template <typename P>
double power_within(const P& pattern, double angle) {
    return cwcalc::power_within(
        [&](double theta) {
            const auto f = fields_at(pattern, theta);
            return f.e * f.e + f.h * f.h;
        },
        pattern.ka, angle);
}

// The full angles in degrees between the first points either side of the
// axis where |F| / F(0) falls 3 dB and 10 dB in one plane (plane 0 E, 1 H),
// the pattern being the same either side; NaN where it never does before
// 180 degrees.
template <typename P>
std::array<double, 2> beam_widths_deg(const P& pattern, int plane) {
    const auto axis = fields_at(pattern, 0.0);
    const auto ratio = [&](double theta) {
        const auto f = fields_at(pattern, theta);
        return plane == 0 ? std::fabs(f.e / axis.e) : std::fabs(f.h / axis.h);
    };
    const std::array<double, 2> edges = beam_edges_rad(
        ratio, 0.0, 1, std::array<double, 2>{MINUS_3_DB, MINUS_10_DB}, HALF_DEGREE_RAD);
    return {2.0 * edges[0] * DEGREES_PER_RADIAN, 2.0 * edges[1] * DEGREES_PER_RADIAN};
}

}  // namespace pattern_detail

template <typename P>
Radiation radiation_of(const P& pattern) {
    Radiation r{};
    const auto axis = fields_at(pattern, 0.0);
    const double power = pattern_detail::power_within(pattern, PI);
    r.directivity_dbi = 10.0 * log10_of(4.0 * axis.e * axis.e / power);
    const std::array<double, 2> e = pattern_detail::beam_widths_deg(pattern, 0);
    const std::array<double, 2> h = pattern_detail::beam_widths_deg(pattern, 1);
    r.hpbw_e_deg = e[0];
    r.bw10_e_deg = e[1];
    r.hpbw_h_deg = h[0];
    r.bw10_h_deg = h[1];
    return r;
}

}  // namespace cwcalc
