// The figures of a far-field pattern, one algorithm each for every model of
// the can (the open end, radiation.h; the solved can, solver/): the power it
// radiates within an angle of the axis, and where its beam falls to a level
// (the edges that give the beam widths). A model hands in its pattern as a
// function of theta, radians from the axis; the directivity is 4 pi times
// the peak's power density over the whole power.
#pragma once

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

// The angle in radians where ratio(theta) first falls below level, going
// from from_rad (the beam's peak) towards direction (+1: larger theta, -1:
// smaller); NaN where it does not fall that far before pi on that side.
// A scan in half degrees finds the fall (no beam here has a lobe narrower
// than that below 10 dB), 32 bisections pin it to 3e-12 rad. The full
// width of a beam is the distance between its two edges.
template <typename F>
double beam_edge_rad(F ratio, double from_rad, int direction, double level) {
    constexpr int STEPS = 360;
    constexpr double STEP = PI / STEPS;
    for (int i = 1; i <= 2 * STEPS; ++i) {
        const double theta = from_rad + direction * i * STEP;
        if (direction * theta > PI + STEP / 2.0) {
            break;
        }
        if (ratio(theta) < level) {
            double inside = theta - direction * STEP;
            double outside = theta;
            for (int k = 0; k < 32; ++k) {
                const double middle = (inside + outside) / 2.0;
                (ratio(middle) < level ? outside : inside) = middle;
            }
            return (inside + outside) / 2.0;
        }
    }
    return NOT_A_NUMBER;
}

}  // namespace cwcalc
