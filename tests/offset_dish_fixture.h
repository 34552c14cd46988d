// A second route to an offset dish's efficiencies, for the tests of the
// dish and of the design that feeds one: the aperture disc integrated in the
// aperture plane, the reflection taken off the surface's normal.
#pragma once

#include <cmath>

#include "numeric/maths.h"
#include "radiation/radiation.h"

namespace cwcalc_test {

// The same efficiencies by the second route: the aperture disc (diameter W
// about x = h) in polar coordinates about its centre, midpoint rule; the ray
// from the focus to the surface point over it, the feed's field there in its
// own frame, reflected as E - 2 (n . E) n with n the surface's normal, over
// rho. Returns spillover, cross-polar, taper, phase, blockage and the
// aperture efficiency, the shadow the can's mouth of radius b at the focus,
// square to the feed's axis.
struct Second {
    double spillover, cross_polar, taper, phase, blockage, aperture;
};

template <typename P>
Second second_route(const P& feed, double f, double h, double w, double feed_deg, double b) {
    const double t0 = feed_deg * cwcalc::PI / 180.0;
    const double a1[3] = {std::cos(t0), 0.0, std::sin(t0)};
    const double a2[3] = {0.0, 1.0, 0.0};
    const double a3[3] = {std::sin(t0), 0.0, -std::cos(t0)};
    double co = 0.0;
    double co_open = 0.0;
    double co_abs = 0.0;
    double co_square = 0.0;
    double all_square = 0.0;
    const int radial = 600;
    const int around = 600;
    const double a = w / 2.0;
    for (int i = 0; i < radial; ++i) {
        const double s = (i + 0.5) * a / radial;
        for (int j = 0; j < around; ++j) {
            const double psi = (j + 0.5) * 2.0 * cwcalc::PI / around;
            const double x = h + s * std::cos(psi);
            const double y = s * std::sin(psi);
            const double dA = s * (a / radial) * (2.0 * cwcalc::PI / around);
            // From the focus (0, 0, f) to the surface z = r^2 / 4f.
            const double v[3] = {x, y, (x * x + y * y) / (4.0 * f) - f};
            const double rho = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            double u[3];
            for (int k = 0; k < 3; ++k) {
                u[k] = v[k] / rho;
            }
            const double u1 = u[0] * a1[0] + u[1] * a1[1] + u[2] * a1[2];
            const double u2 = u[0] * a2[0] + u[1] * a2[1] + u[2] * a2[2];
            const double u3 = u[0] * a3[0] + u[1] * a3[1] + u[2] * a3[2];
            const double theta = std::acos(u3);
            const double phi = std::atan2(u2, u1);
            const cwcalc::PlaneFields pf = fields_at(feed, theta);
            // theta-hat and phi-hat of the feed's frame, in x, y, z.
            double e[3];
            for (int k = 0; k < 3; ++k) {
                const double th = std::cos(theta) * std::cos(phi) * a1[k] +
                                  std::cos(theta) * std::sin(phi) * a2[k] - std::sin(theta) * a3[k];
                const double ph = -std::sin(phi) * a1[k] + std::cos(phi) * a2[k];
                e[k] = pf.e * std::cos(phi) * th - pf.h * std::sin(phi) * ph;
            }
            double n[3] = {-x / (2.0 * f), -y / (2.0 * f), 1.0};
            const double nn = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            double ndot = 0.0;
            for (int k = 0; k < 3; ++k) {
                n[k] /= nn;
                ndot += n[k] * e[k];
            }
            double r[3];
            for (int k = 0; k < 3; ++k) {
                r[k] = e[k] - 2.0 * ndot * n[k];
            }
            const double ex = r[0] / rho;
            const double ey = r[1] / rho;
            co += ex * dA;
            // The can's mouth seen along the axis: x^2 / (b cos t0)^2 + y^2 / b^2 < 1.
            if (x * x + y * y * std::cos(t0) * std::cos(t0) >=
                b * b * std::cos(t0) * std::cos(t0)) {
                co_open += ex * dA;
            }
            co_abs += std::fabs(ex) * dA;
            co_square += ex * ex * dA;
            all_square += (ex * ex + ey * ey + r[2] * r[2] / (rho * rho)) * dA;
        }
    }
    double power = 0.0;
    const int steps = 20000;
    for (int i = 0; i < steps; ++i) {
        const double theta = (i + 0.5) * cwcalc::PI / steps;
        const cwcalc::PlaneFields pf = fields_at(feed, theta);
        power += (pf.e * pf.e + pf.h * pf.h) * std::sin(theta) * cwcalc::PI / steps;
    }
    power *= cwcalc::PI;
    const double area = cwcalc::PI * a * a;
    return {all_square / power,
            co_square / all_square,
            co_abs * co_abs / (area * co_square),
            co * co / (co_abs * co_abs),
            co_open * co_open / (co * co),
            co_open * co_open / (area * power)};
}

}  // namespace cwcalc_test
