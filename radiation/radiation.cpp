#include "radiation/radiation.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

namespace cwcalc {
namespace {

constexpr double HALF_PI = PI / 2.0;
constexpr double DEGREES_PER_RADIAN = 180.0 / PI;
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
// Free-space wavelength in mm of 1 MHz: 299 792.458 mm.
constexpr double C_MM_MHZ = 299792.458;

// 10^(-3/20) and 10^(-10/20): the field ratios 3 dB and 10 dB down.
constexpr double MINUS_3_DB = 0.70794578438413791;
constexpr double MINUS_10_DB = 0.31622776601683794;

// The largest integer not above x, for |x| below 2^52.
double floor_of(double x) {
    const auto truncated = static_cast<double>(static_cast<long long>(x));
    return truncated > x ? truncated - 1.0 : truncated;
}

// 16-point Gauss-Legendre nodes and weights on [-1, 1], the positive half
// (Abramowitz and Stegun, table 25.4).
constexpr std::array<double, 8> GL_NODES{
    0.0950125098376374, 0.2816035507792589, 0.4580167776572274, 0.6178762444026438,
    0.7554044083550030, 0.8656312023878318, 0.9445750230732326, 0.9894009349916499,
};
constexpr std::array<double, 8> GL_WEIGHTS{
    0.1894506104550685, 0.1826034150449236, 0.1691565193950025, 0.1495959888165767,
    0.1246289712555339, 0.0951585116824928, 0.0622535239386479, 0.0271524594117541,
};

// The integral of f over [a, b] cut into panels, each by 16-point
// Gauss-Legendre.
template <typename F>
double integral(F f, double a, double b, int panels) {
    double sum = 0.0;
    const double width = (b - a) / panels;
    for (int p = 0; p < panels; ++p) {
        const double middle = a + (p + 0.5) * width;
        const double half = width / 2.0;
        for (std::size_t i = 0; i < GL_NODES.size(); ++i) {
            const double x = half * GL_NODES[i];
            sum += GL_WEIGHTS[i] * half * (f(middle - x) + f(middle + x));
        }
    }
    return sum;
}

// Panels over [0, pi] for a pattern with about ka / pi lobes: two a lobe,
// and never fewer than eight.
int panels_for(double ka) { return 8 + static_cast<int>(2.0 * ka); }

// Panels over [0, angle]: as many a lobe as over the whole half circle.
int panels_over(double ka, double angle) { return 4 + static_cast<int>(2.0 * ka * angle / PI); }

// The integral over [0, angle] of (Fe^2 + Fh^2) sin theta: the power
// radiated within angle of the axis, in the units of P.
double power_within(Pattern pattern, const void* context, double ka, double angle) {
    return integral(
        [&](double theta) {
            double s = 0.0;
            double c = 0.0;
            sin_cos(theta, s, c);
            const PlaneFields f = pattern(context, theta);
            return (f.e * f.e + f.h * f.h) * s;
        },
        0.0, angle, angle < PI ? panels_over(ka, angle) : panels_for(ka));
}

// P = the power over the whole sphere's half circle [0, pi].
double total_power(Pattern pattern, const void* context, double ka) {
    return power_within(pattern, context, ka, PI);
}

// The full angle in degrees between the first points where |F| / F(0)
// falls below level in one plane (plane 0 E, 1 H); NaN when it never does
// before 180 degrees. A scan in half degrees finds the fall (no beam here
// has a lobe narrower than that below 10 dB), bisection pins it to 1e-9.
void beam_widths(Pattern pattern, const void* context, int plane, double& width_3db,
                 double& width_10db) {
    const PlaneFields axis = pattern(context, 0.0);
    const auto ratio = [&](double theta) {
        const PlaneFields f = pattern(context, theta);
        return plane == 0 ? std::fabs(f.e / axis.e) : std::fabs(f.h / axis.h);
    };
    const std::array<double, 2> levels{MINUS_3_DB, MINUS_10_DB};
    std::array<double, 2> widths{NOT_A_NUMBER, NOT_A_NUMBER};
    constexpr int STEPS = 360;
    constexpr double STEP = PI / STEPS;
    std::size_t next = 0;
    for (int i = 1; i <= STEPS && next < levels.size(); ++i) {
        const double theta = i * STEP;
        while (next < levels.size() && ratio(theta) < levels[next]) {
            double low = theta - STEP;
            double high = theta;
            for (int k = 0; k < 32; ++k) {
                const double middle = (low + high) / 2.0;
                (ratio(middle) < levels[next] ? high : low) = middle;
            }
            widths[next++] = 2.0 * (low + high) / 2.0 * DEGREES_PER_RADIAN;
        }
    }
    width_3db = widths[0];
    width_10db = widths[1];
}

// The aperture efficiency for a rim at half_angle, with P given.
double efficiency_with_power(Pattern pattern, const void* context, double ka, double half_angle,
                             double power) {
    const double inner = integral(
        [&](double theta) {
            double s = 0.0;
            double c = 0.0;
            sin_cos(theta, s, c);
            const PlaneFields f = pattern(context, theta);
            return (f.e + f.h) * s / (1.0 + c);  // tan(theta / 2)
        },
        0.0, half_angle, panels_over(ka, half_angle));
    double s = 0.0;
    double c = 0.0;
    sin_cos(half_angle, s, c);
    const double cot_half = (1.0 + c) / s;
    return cot_half * cot_half * inner * inner / power;
}

}  // namespace

// --- The maths ------------------------------------------------------------------

void sin_cos(double x, double& sine, double& cosine) {
    // x = n pi/2 + r with |r| <= pi/4; pi/2 in three parts, so that n pi/2
    // is subtracted exactly for any n this program meets (Cody and Waite).
    constexpr double PIO2_1 = 1.57079632673412561417e+00;
    constexpr double PIO2_2 = 6.07710050650619224932e-11;
    constexpr double PIO2_3 = 2.02226624879595063154e-21;
    const double n = floor_of(x / HALF_PI + 0.5);
    const double r = ((x - n * PIO2_1) - n * PIO2_2) - n * PIO2_3;
    const double r2 = r * r;
    // Taylor series to r^17 and r^16: below 1e-17 for |r| <= pi/4.
    double s = 0.0;
    double c = 0.0;
    double term_s = r;
    double term_c = 1.0;
    for (int k = 1; k <= 9; ++k) {
        s += term_s;
        c += term_c;
        term_s *= -r2 / ((2.0 * k) * (2.0 * k + 1.0));
        term_c *= -r2 / ((2.0 * k - 1.0) * (2.0 * k));
    }
    const double quadrant = n - 4.0 * floor_of(n / 4.0);
    if (quadrant == 0.0) {
        sine = s, cosine = c;
    } else if (quadrant == 1.0) {
        sine = c, cosine = -s;
    } else if (quadrant == 2.0) {
        sine = -s, cosine = -c;
    } else {
        sine = -c, cosine = s;
    }
}

double arctangent(double x) {
    // atan(-x) = -atan x; above 1, atan x = pi/2 - atan(1/x); above
    // tan(pi/12), atan x = pi/6 + atan((x sqrt3 - 1) / (x + sqrt3)).
    const double sign = x < 0.0 ? -1.0 : 1.0;
    x *= sign;
    const bool inverted = x > 1.0;
    if (inverted) {
        x = 1.0 / x;
    }
    constexpr double TAN_PI_12 = 0.2679491924311227;
    constexpr double SQRT_3 = 1.7320508075688772;
    double offset = 0.0;
    if (x > TAN_PI_12) {
        x = (x * SQRT_3 - 1.0) / (x + SQRT_3);
        offset = PI / 6.0;
    }
    // x - x^3/3 + x^5/5 ...: below 1e-17 by x^31 for |x| <= tan(pi/12).
    const double x2 = x * x;
    double sum = 0.0;
    double power = x;
    for (int k = 0; k < 16; ++k) {
        sum += (k % 2 == 0 ? power : -power) / (2.0 * k + 1.0);
        power *= x2;
    }
    const double reduced = offset + sum;
    return sign * (inverted ? HALF_PI - reduced : reduced);
}

double log10_of(double x) {
    if (!(x > 0.0)) {
        return x == 0.0 ? -std::numeric_limits<double>::infinity() : NOT_A_NUMBER;
    }
    // x = m 2^e with m in [sqrt(1/2), sqrt 2), by powers of two that are
    // exact.
    constexpr double LN_2 = 0.69314718055994530942;
    constexpr double LN_10 = 2.30258509299404568402;
    constexpr double SQRT_2 = 1.4142135623730951;
    double e = 0.0;
    double m = x;
    // Steps of 2^512, 2^256, ... 2^1: ten at most each.
    double step = 512.0;
    double scale = 0x1p512;
    for (int k = 0; k < 10; ++k) {
        while (m >= scale) {
            m /= scale;
            e += step;
        }
        while (m < 1.0 / scale) {
            m *= scale;
            e -= step;
        }
        step /= 2.0;
        scale = std::sqrt(scale);
    }
    while (m >= SQRT_2) {
        m /= 2.0;
        e += 1.0;
    }
    while (m < SQRT_2 / 2.0) {
        m *= 2.0;
        e -= 1.0;
    }
    // ln m = 2 atanh s with s = (m - 1)/(m + 1), |s| <= 0.172: the series
    // is below 1e-17 by s^23.
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double sum = 0.0;
    double power = s;
    for (int k = 0; k < 12; ++k) {
        sum += power / (2.0 * k + 1.0);
        power *= s2;
    }
    return (2.0 * sum + e * LN_2) / LN_10;
}

void bessel_j0_j1(double x, double& j0, double& j1) {
    const double ax = std::fabs(x);
    if (ax < 12.0) {
        // J0 = sum (-1)^k (x/2)^2k / k!^2, J1 = sum (-1)^k (x/2)^(2k+1) /
        // (k! (k+1)!); at x = 12 the largest term is 4e3, so about 1e-13
        // is left after cancellation.
        const double q = -(ax / 2.0) * (ax / 2.0);
        double term0 = 1.0;
        double term1 = ax / 2.0;
        double sum0 = 0.0;
        double sum1 = 0.0;
        // Until the terms no longer change the sums (at most 40: by then
        // (x/2)^2k / k!^2 is below 1e-40 for x < 12).
        for (int k = 1; k <= 40; ++k) {
            sum0 += term0;
            sum1 += term1;
            if (std::fabs(term0) < 1e-17 && std::fabs(term1) < 1e-17) {
                break;
            }
            term0 *= q / (static_cast<double>(k) * k);
            term1 *= q / (static_cast<double>(k) * (k + 1));
        }
        j0 = sum0;
        j1 = x < 0.0 ? -sum1 : sum1;
        return;
    }
    // Hankel's asymptotic expansion: Jn = sqrt(2/(pi x)) (P cos w - Q sin w)
    // with w = x - n pi/2 - pi/4, summed while its terms shrink (about
    // e^-2x is left: 4e-11 at x = 12, less beyond).
    const std::array<double, 2> mu{0.0, 4.0};
    std::array<double, 2> p{};
    std::array<double, 2> q{};
    for (std::size_t n = 0; n < 2; ++n) {
        double term = 1.0;
        double sum_p = 0.0;
        double sum_q = 0.0;
        double previous = 1e300;
        for (int k = 0; k < 60; ++k) {
            const double magnitude = std::fabs(term);
            if (magnitude > previous) {
                break;
            }
            previous = magnitude;
            (k % 2 == 0 ? sum_p : sum_q) += (k % 4 < 2 ? term : -term);
            const double odd = 2.0 * k + 1.0;
            term *= (mu[n] - odd * odd) / ((k + 1.0) * 8.0 * ax);
        }
        p[n] = sum_p;
        q[n] = sum_q;
    }
    double s = 0.0;
    double c = 0.0;
    sin_cos(ax - PI / 4.0, s, c);
    const double amplitude = std::sqrt(2.0 / (PI * ax));
    // w0 = x - pi/4; w1 = w0 - pi/2: cos w1 = sin w0, sin w1 = -cos w0.
    j0 = amplitude * (p[0] * c - q[0] * s);
    const double j1_abs = amplitude * (p[1] * s + q[1] * c);
    j1 = x < 0.0 ? -j1_abs : j1_abs;
}

// --- The can ----------------------------------------------------------------------

Aperture aperture_of(double diameter_mm, double frequency_mhz, double guide_wavelength_mm) {
    const double lambda0_mm = C_MM_MHZ / frequency_mhz;
    return {PI * diameter_mm / lambda0_mm, lambda0_mm / guide_wavelength_mm};
}

PlaneFields can_fields(const void* context, double theta) {
    const auto& a = *static_cast<const Aperture*>(context);
    double s = 0.0;
    double c = 0.0;
    sin_cos(theta, s, c);
    const double u = a.ka * s;
    double e_ratio = 0.5;  // J1(u)/u at u = 0
    double h_ratio = 0.5;  // J1'(u) / (1 - (u/chi)^2) at u = 0
    if (std::fabs(u) > 1e-8) {
        double j0 = 0.0;
        double j1 = 0.0;
        bessel_j0_j1(u, j0, j1);
        e_ratio = j1 / u;
        const double t = u / CHI_11;
        const double denominator = 1.0 - t * t;
        if (std::fabs(denominator) > 1e-7) {
            h_ratio = (j0 - j1 / u) / denominator;
        } else {
            // At u = chi both vanish; the limit is (chi/2)(1 - 1/chi^2) J1(chi).
            double j0_chi = 0.0;
            double j1_chi = 0.0;
            bessel_j0_j1(CHI_11, j0_chi, j1_chi);
            h_ratio = CHI_11 / 2.0 * (1.0 - 1.0 / (CHI_11 * CHI_11)) * j1_chi;
        }
    }
    return {(1.0 + a.b * c) * e_ratio, (a.b + c) * h_ratio};
}

Radiation radiation_of(Pattern pattern, const void* context, double ka) {
    Radiation r{};
    const PlaneFields axis = pattern(context, 0.0);
    r.directivity_dbi = 10.0 * log10_of(4.0 * axis.e * axis.e / total_power(pattern, context, ka));
    beam_widths(pattern, context, 0, r.hpbw_e_deg, r.bw10_e_deg);
    beam_widths(pattern, context, 1, r.hpbw_h_deg, r.bw10_h_deg);
    return r;
}

double aperture_efficiency(Pattern pattern, const void* context, double ka, double half_angle) {
    return efficiency_with_power(pattern, context, ka, half_angle,
                                 total_power(pattern, context, ka));
}

Dish dish_of(Pattern pattern, const void* context, double ka, double diameter_mm, double f_over_d,
             double lambda0_mm) {
    Dish d{};
    d.diameter_mm = diameter_mm;
    d.f_over_d = f_over_d;
    d.focal_length_mm = f_over_d * diameter_mm;
    const double t = dish_half_angle(f_over_d);
    d.half_angle_deg = t * DEGREES_PER_RADIAN;
    const double power = total_power(pattern, context, ka);
    d.aperture_efficiency = efficiency_with_power(pattern, context, ka, t, power);
    d.spillover_efficiency = power_within(pattern, context, ka, t) / power;
    d.illumination_efficiency = d.aperture_efficiency / d.spillover_efficiency;
    double s = 0.0;
    double c = 0.0;
    sin_cos(t, s, c);
    const PlaneFields rim = pattern(context, t);
    const PlaneFields axis = pattern(context, 0.0);
    // The rim is farther from the focus than the dish's centre: the path
    // loss adds 20 log10 ((1 + cos T) / 2).
    const double path_db = 20.0 * log10_of((1.0 + c) / 2.0);
    d.edge_taper_e_db = 20.0 * log10_of(std::fabs(rim.e / axis.e)) + path_db;
    d.edge_taper_h_db = 20.0 * log10_of(std::fabs(rim.h / axis.h)) + path_db;
    const double aperture = PI * diameter_mm / lambda0_mm;
    d.gain_dbi = 10.0 * log10_of(d.aperture_efficiency * aperture * aperture);
    return d;
}

double best_f_over_d(Pattern pattern, const void* context, double ka) {
    const double power = total_power(pattern, context, ka);
    return peak_of(
        [&](double f_over_d) {
            return efficiency_with_power(pattern, context, ka, dish_half_angle(f_over_d), power);
        },
        0.25, 1.0, 15, 1e-4);
}

double dish_half_angle(double f_over_d) { return 2.0 * arctangent(1.0 / (4.0 * f_over_d)); }

double mode_cutoff_mhz(const ModeRoot& mode, double diameter_mm) {
    return mode.p * C_MM_MHZ / (PI * diameter_mm);
}

}  // namespace cwcalc
