// The figures of a far-field pattern, one algorithm each for every model of
// the can (the open end, radiation.h; the solved can, solver/): the power it
// radiates within an angle of the axis, and where its beam falls to a level
// (the edges that give the beam widths). A model hands in its pattern as a
// function of theta, radians from the axis; the directivity is 4 pi times
// the peak's power density over the whole power.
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

}  // namespace cwcalc
