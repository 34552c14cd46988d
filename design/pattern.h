// What a feed's far-field pattern gives: directivity, beam widths, and how
// it illuminates a prime-focus dish.
//
// A pattern is any value p with
//     PlaneFields fields_at(p, double theta)  the fields in the E and H
//                                             planes at theta, radians from
//                                             the axis
//     double p.ka                             k a of its widest aperture: the
//                                             pattern has about k a / pi
//                                             lobes, which sets how finely
//                                             an integral over theta is cut
// (the program's own is Feed, feed.h). For a feed of one azimuthal order,
// E_theta = Fe(theta) cos phi and E_phi = -Fh(theta) sin phi, so the power
// radiated is pi times P = int_0^pi (Fe^2 + Fh^2) sin theta d theta.
#pragma once

#include <array>
#include <cmath>

#include "numeric/integral.h"
#include "numeric/maths.h"
#include "radiation/figures.h"
#include "radiation/radiation.h"

namespace cwcalc {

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

// A prime-focus paraboloid fed by the pattern at its focus.
struct Dish {
    double diameter_mm;
    double focal_length_mm;
    double f_over_d;
    double half_angle_deg;   // 2 atan (1 / (4 f/D))
    double edge_taper_e_db;  // 20 log10 |F(T)/F(0)| + 20 log10 ((1 + cos T) / 2)
    double edge_taper_h_db;
    double spillover_efficiency;  // power within T over all power
    // The efficiency without the blocker over the spillover efficiency: so
    // spillover x illumination x blockage is the aperture efficiency.
    double illumination_efficiency;
    // cot^2(T/2) [int_B^T (Fe + Fh) tan(theta/2)]^2 / P, B the angle of the
    // blocker's rim (below): the field the blocker shadows adds nothing on
    // the axis.
    double aperture_efficiency;
    double blockage_efficiency;  // aperture efficiency over that without the blocker
    double gain_dbi;             // 10 log10 (efficiency (pi Dd / lambda0)^2)
};

// The angle in radians from the axis, seen from the focus, of the rim of a
// blocker at the focus (the feed itself) whose diameter is the fraction
// blocker_over_d of the dish's, on a dish of that f/D: the blocker's shadow
// on the dish is as wide as the blocker, so 2 atan (blocker_over_d / (4 f/D)).
double blocked_half_angle(double f_over_d, double blocker_over_d);

// The half angle in radians at which a paraboloid of that f/D sees its rim
// from its focus: 2 atan (1 / (4 f/D)).
double dish_half_angle(double f_over_d);

// The pattern's directivity and beam widths.
template <typename P>
Radiation radiation_of(const P& pattern);

// The aperture efficiency alone of a dish whose rim is half_angle (radians)
// from the axis, fed by the pattern, its centre out to blocked_angle
// shadowed (0: nothing).
template <typename P>
double aperture_efficiency(const P& pattern, double half_angle, double blocked_angle = 0.0);

// The dish of diameter_mm with the f/D given, fed by the pattern, at the
// wavelength lambda0_mm, with a blocker blocker_mm across at the focus.
template <typename P>
Dish dish_of(const P& pattern, double diameter_mm, double f_over_d, double lambda0_mm,
             double blocker_mm);

// The f/D from low to high with the highest aperture efficiency for the
// pattern, a blocker blocker_over_d of the dish's diameter at the focus;
// found to 1e-4.
template <typename P>
double best_f_over_d(const P& pattern, double low, double high, double blocker_over_d);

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
            const PlaneFields f = fields_at(pattern, theta);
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
    const PlaneFields axis = fields_at(pattern, 0.0);
    const auto ratio = [&](double theta) {
        const PlaneFields f = fields_at(pattern, theta);
        return plane == 0 ? std::fabs(f.e / axis.e) : std::fabs(f.h / axis.h);
    };
    const std::array<double, 2> edges = beam_edges_rad(
        ratio, 0.0, 1, std::array<double, 2>{MINUS_3_DB, MINUS_10_DB}, HALF_DEGREE_RAD);
    return {2.0 * edges[0] * DEGREES_PER_RADIAN, 2.0 * edges[1] * DEGREES_PER_RADIAN};
}

// The aperture efficiency for a rim at half_angle, the centre shadowed out
// to blocked_angle, with P given.
template <typename P>
double efficiency_with_power(const P& pattern, double half_angle, double blocked_angle,
                             double power) {
    const double inner = integral_of(
        [&](double theta) {
            double s = 0.0;
            double c = 0.0;
            sin_cos(theta, s, c);
            const PlaneFields f = fields_at(pattern, theta);
            return (f.e + f.h) * s / (1.0 + c);  // tan(theta / 2)
        },
        blocked_angle < half_angle ? blocked_angle : half_angle, half_angle,
        panels_over(pattern.ka, half_angle));
    double s = 0.0;
    double c = 0.0;
    sin_cos(half_angle, s, c);
    const double cot_half = (1.0 + c) / s;
    return cot_half * cot_half * inner * inner / power;
}

}  // namespace pattern_detail

template <typename P>
Radiation radiation_of(const P& pattern) {
    Radiation r{};
    const PlaneFields axis = fields_at(pattern, 0.0);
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

template <typename P>
double aperture_efficiency(const P& pattern, double half_angle, double blocked_angle) {
    return pattern_detail::efficiency_with_power(pattern, half_angle, blocked_angle,
                                                 pattern_detail::power_within(pattern, PI));
}

template <typename P>
Dish dish_of(const P& pattern, double diameter_mm, double f_over_d, double lambda0_mm,
             double blocker_mm) {
    Dish d{};
    d.diameter_mm = diameter_mm;
    d.f_over_d = f_over_d;
    d.focal_length_mm = f_over_d * diameter_mm;
    const double t = dish_half_angle(f_over_d);
    d.half_angle_deg = t * pattern_detail::DEGREES_PER_RADIAN;
    const double power = pattern_detail::power_within(pattern, PI);
    const double blocked = blocked_half_angle(f_over_d, blocker_mm / diameter_mm);
    d.aperture_efficiency = pattern_detail::efficiency_with_power(pattern, t, blocked, power);
    const double unblocked = pattern_detail::efficiency_with_power(pattern, t, 0.0, power);
    d.blockage_efficiency = d.aperture_efficiency / unblocked;
    d.spillover_efficiency = pattern_detail::power_within(pattern, t) / power;
    d.illumination_efficiency = unblocked / d.spillover_efficiency;
    double s = 0.0;
    double c = 0.0;
    sin_cos(t, s, c);
    const PlaneFields rim = fields_at(pattern, t);
    const PlaneFields axis = fields_at(pattern, 0.0);
    // The rim is farther from the focus than the dish's centre: the path
    // loss adds 20 log10 ((1 + cos T) / 2).
    const double path_db = 20.0 * log10_of((1.0 + c) / 2.0);
    d.edge_taper_e_db = 20.0 * log10_of(std::fabs(rim.e / axis.e)) + path_db;
    d.edge_taper_h_db = 20.0 * log10_of(std::fabs(rim.h / axis.h)) + path_db;
    const double aperture = PI * diameter_mm / lambda0_mm;
    d.gain_dbi = 10.0 * log10_of(d.aperture_efficiency * aperture * aperture);
    return d;
}

template <typename P>
double best_f_over_d(const P& pattern, double low, double high, double blocker_over_d) {
    const double power = pattern_detail::power_within(pattern, PI);
    // Steps of about 0.05 in f/D find the peak's neighbourhood.
    const int steps = 4 + static_cast<int>((high - low) * 20.0);
    return peak_of(
        [&](double f_over_d) {
            return pattern_detail::efficiency_with_power(
                pattern, dish_half_angle(f_over_d), blocked_half_angle(f_over_d, blocker_over_d),
                power);
        },
        low, high, steps, 1e-4);
}

}  // namespace cwcalc
