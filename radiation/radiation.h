// What the open end of the can radiates, and how it feeds a dish.
//
// The model: the open end of a circular waveguide of inner diameter D
// carrying TE11 with no reflection, radiating as a Huygens aperture (the
// open-end formulas of Silver, Microwave Antenna Theory and Design, 1949,
// and later antenna texts, with the reflection coefficient set to 0). With
// theta from the can's axis, u = (pi D / lambda0) sin theta,
// b = lambda0 / lambda_g and chi = 1.8411837813406593 (the first root of
// J1'):
//     E plane  Fe(theta) = (1 + b cos theta) J1(u) / u
//     H plane  Fh(theta) = (b + cos theta) J1'(u) / (1 - (u / chi)^2)
// with J1'(u) = J0(u) - J1(u) / u. The model leaves out the probe, the back
// wall, the reflection at the open end and the currents on the can's
// outside; full-wave simulations of whole cans give 0.3 to 1.1 dB more
// directivity and beams up to 11 degrees narrower.
//
// Everything here is computed with +, -, *, / and sqrt alone (its own sine,
// cosine, arctangent, logarithm and Bessel functions), each rounded to
// double as IEEE 754 says, so every build prints the same digits and the
// program needs no maths library at run time.
#pragma once

#include <array>
#include <cstddef>

namespace cwcalc {

// The first root of J1': TE11's Bessel root.
inline constexpr double CHI_11 = 1.8411837813406593;

// The can's open end at one frequency: k a = pi D / lambda0 and
// b = lambda0 / lambda_g.
struct Aperture {
    double ka;
    double b;
};

// The aperture of a can of inner diameter_mm at frequency_mhz whose guide
// wavelength is guide_wavelength_mm (as the report computes it).
Aperture aperture_of(double diameter_mm, double frequency_mhz, double guide_wavelength_mm);

// The far field in the two principal planes at theta (radians from the
// axis), unnormalised: Fe(0) = Fh(0) = (1 + b) / 2.
struct PlaneFields {
    double e;
    double h;
};

// A pattern: the fields at theta of some feed described by context.
using Pattern = PlaneFields (*)(const void* context, double theta);

// The can's fields at theta; context is an Aperture.
PlaneFields can_fields(const void* context, double theta);

// The aperture widest that the model is computed for: k a up to 500 (a can
// 160 wavelengths across), beyond which the beam is far narrower than any
// figure here resolves.
inline constexpr double MAX_KA = 500.0;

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

// The pattern's directivity and beam widths. ka sets how finely the
// integral over theta is cut (the pattern has about ka / pi lobes).
Radiation radiation_of(Pattern pattern, const void* context, double ka);

// A prime-focus paraboloid fed by the pattern at its focus.
struct Dish {
    double diameter_mm;
    double focal_length_mm;
    double f_over_d;
    double half_angle_deg;   // 2 atan (1 / (4 f/D))
    double edge_taper_e_db;  // 20 log10 |F(T)/F(0)| + 20 log10 ((1 + cos T) / 2)
    double edge_taper_h_db;
    double spillover_efficiency;     // power within T over all power
    double illumination_efficiency;  // aperture efficiency / spillover efficiency
    double aperture_efficiency;      // cot^2(T/2) [int_0^T (Fe + Fh) tan(theta/2)]^2 / P
    double gain_dbi;                 // 10 log10 (efficiency (pi Dd / lambda0)^2)
};

// The dish of diameter_mm with the f/D given, fed by the pattern, at the
// wavelength lambda0_mm.
Dish dish_of(Pattern pattern, const void* context, double ka, double diameter_mm, double f_over_d,
             double lambda0_mm);

// The half angle in radians at which a paraboloid of that f/D sees its rim
// from its focus: 2 atan (1 / (4 f/D)).
double dish_half_angle(double f_over_d);

// The aperture efficiency alone of a dish whose rim is half_angle (radians)
// from the axis, fed by the pattern.
double aperture_efficiency(Pattern pattern, const void* context, double ka, double half_angle);

// f/D from 0.25 to 1.0 with the highest aperture efficiency for the pattern,
// found to 1e-4.
double best_f_over_d(Pattern pattern, const void* context, double ka);

// Where f, a function with one peak in [low, high], is highest: a scan at
// steps + 1 even points finds the peak's neighbourhood, golden sections pin
// it to the tolerance; a scanned point wins where it is higher (the peak
// may stand at an end of the range).
template <typename F>
double peak_of(F f, double low, double high, int steps, double tolerance) {
    double best = low;
    double best_value = f(low);
    for (int i = 1; i <= steps; ++i) {
        const double x = low + (high - low) * i / steps;
        const double value = f(x);
        if (value > best_value) {
            best_value = value;
            best = x;
        }
    }
    const double step = (high - low) / steps;
    double a = best - step < low ? low : best - step;
    double b = best + step > high ? high : best + step;
    // Each golden-section step keeps one of its two inner points.
    constexpr double GOLDEN = 0.6180339887498949;
    double x1 = b - GOLDEN * (b - a);
    double x2 = a + GOLDEN * (b - a);
    double f1 = f(x1);
    double f2 = f(x2);
    while (b - a > tolerance) {
        if (f1 < f2) {
            a = x1, x1 = x2, f1 = f2;
            x2 = a + GOLDEN * (b - a);
            f2 = f(x2);
        } else {
            b = x2, x2 = x1, f2 = f1;
            x1 = b - GOLDEN * (b - a);
            f1 = f(x1);
        }
    }
    return best_value > (f1 > f2 ? f1 : f2) ? best : (a + b) / 2.0;
}

// --- Modes --------------------------------------------------------------------

// One mode of a circular guide: its name and its cutoff × diameter over
// c / pi, the Bessel root p (a TE mode's root of Jn', a TM mode's of Jn).
struct ModeRoot {
    const char* name;
    double p;
};

// The ten lowest modes of a circular guide, in order of cutoff (TE01 and
// TM11 share theirs).
inline constexpr std::array<ModeRoot, 10> MODES{{
    {"TE11", CHI_11},
    {"TM01", 2.4048255576957728},
    {"TE21", 3.0542369282271},
    {"TE01", 3.8317059702075},
    {"TM11", 3.8317059702075},
    {"TE31", 4.2011889412106},
    {"TM21", 5.1356223018407},
    {"TE41", 5.3175531260839},
    {"TE12", 5.3314427735250},
    {"TM02", 5.5200781102863},
}};

// The mode's cutoff in MHz in a can of inner diameter_mm: p c / (pi D).
double mode_cutoff_mhz(const ModeRoot& mode, double diameter_mm);

// --- The maths it needs, from + - * / and sqrt alone ---------------------------

// pi, to the double nearest.
inline constexpr double PI = 3.141592653589793;

// sin and cos of x (radians, |x| below about 1e9), to a few ulp.
void sin_cos(double x, double& sine, double& cosine);

// atan x in radians, to a few ulp.
double arctangent(double x);

// log10 x for x > 0, to a few ulp; -inf at 0.
double log10_of(double x);

// J0 x and J1 x, to about 1e-13 absolute.
void bessel_j0_j1(double x, double& j0, double& j1);

}  // namespace cwcalc
