// The radiation model against independent values: published Bessel and
// elementary function values, Silver's classic result for a cos^2 feed,
// the bound of a uniform aperture, and figures of the model worked out
// with another tool.
#include "radiation/radiation.h"

#include <gtest/gtest.h>

#include <cmath>

#include "waveguide/waveguide.h"

namespace {

TEST(Maths, BesselFunctionsMatchTheTables) {
    struct Case {
        double x;
        double j0;
        double j1;
    };
    // Abramowitz and Stegun, table 9.1, to 10 digits (checked, and the
    // points beyond the table, with mpmath 1.3.0's besselj); both sides of
    // the switch from the series to the asymptotic form at 12.
    const Case cases[] = {
        {0.0, 1.0, 0.0},
        {1.0, 0.7651976866, 0.4400505857},
        {5.0, -0.1775967713, -0.3275791376},
        {10.0, -0.2459357645, 0.0434727462},
        {11.9, 0.0250494417, -0.2289832497},
        {12.1, 0.0696667736, -0.2157489734},
        {15.0, -0.0142244728, 0.2051040386},
        {25.0, 0.0962667833, -0.1253502496},
        {40.0, 0.0073668906, 0.1260383180},
        {2.4048255576957728, 0.0, 0.5191474973},
        {-1.0, 0.7651976866, -0.4400505857},
    };
    for (const Case& c : cases) {
        double j0 = 0.0;
        double j1 = 0.0;
        cwcalc::bessel_j0_j1(c.x, j0, j1);
        EXPECT_NEAR(j0, c.j0, 1e-10) << c.x;
        EXPECT_NEAR(j1, c.j1, 1e-10) << c.x;
    }
    // J1'(chi) = J0(chi) - J1(chi)/chi = 0.
    double j0 = 0.0;
    double j1 = 0.0;
    cwcalc::bessel_j0_j1(cwcalc::CHI_11, j0, j1);
    EXPECT_NEAR(j0 - j1 / cwcalc::CHI_11, 0.0, 1e-13);
}

TEST(Maths, ElementaryFunctionsMatchKnownValues) {
    double s = 0.0;
    double c = 0.0;
    cwcalc::sin_cos(3.141592653589793 / 6.0, s, c);
    EXPECT_NEAR(s, 0.5, 1e-15);
    EXPECT_NEAR(c, 0.8660254037844386, 1e-15);
    cwcalc::sin_cos(-2.0, s, c);
    EXPECT_NEAR(s, -0.9092974268256817, 1e-15);
    EXPECT_NEAR(c, -0.4161468365471424, 1e-15);
    cwcalc::sin_cos(100.0, s, c);
    EXPECT_NEAR(s, -0.5063656411097588, 1e-14);
    EXPECT_NEAR(cwcalc::arctangent(1.0), 0.7853981633974483, 1e-15);
    EXPECT_NEAR(cwcalc::arctangent(0.1), 0.09966865249116204, 1e-16);
    EXPECT_NEAR(cwcalc::arctangent(-7.0), -1.4288992721907328, 1e-15);
    EXPECT_NEAR(cwcalc::log10_of(1000.0), 3.0, 1e-15);
    EXPECT_NEAR(cwcalc::log10_of(2.0), 0.3010299956639812, 1e-16);
    EXPECT_NEAR(cwcalc::log10_of(1e-300), -300.0, 1e-12);
}

// A feed with the field pattern cos theta in front and nothing behind:
// Silver's cos^2 (power) feed.
cwcalc::PlaneFields cos_feed(const void*, double theta) {
    double s = 0.0;
    double c = 0.0;
    cwcalc::sin_cos(theta, s, c);
    return theta < 3.141592653589793 / 2.0 ? cwcalc::PlaneFields{c, c}
                                           : cwcalc::PlaneFields{0.0, 0.0};
}

TEST(Dish, ACosSquaredFeedPeaksAtSilversEfficiency) {
    // Silver, Microwave Antenna Theory and Design, fig. 12.5: the cos^2
    // feed's aperture efficiency peaks at about 0.83 near a 66 degree half
    // angle.
    double best = 0.0;
    double best_degrees = 0.0;
    for (double degrees = 40.0; degrees <= 90.0; degrees += 0.5) {
        const double e = cwcalc::aperture_efficiency(cos_feed, nullptr, 2.0,
                                                     degrees * 3.141592653589793 / 180.0);
        if (e > best) {
            best = e;
            best_degrees = degrees;
        }
    }
    EXPECT_NEAR(best, 0.83, 0.005);
    EXPECT_NEAR(best_degrees, 66.0, 1.0);
}

struct CanCase {
    double diameter_mm;
    double frequency_mhz;
};

cwcalc::Aperture aperture(const CanCase& c) {
    const cwcalc::CanFigures f = cwcalc::can_figures(c.diameter_mm, c.frequency_mhz);
    return cwcalc::aperture_of(c.diameter_mm, c.frequency_mhz, f.guide_wavelength_mm);
}

TEST(Radiation, StaysBelowAUniformApertureAndIsSymmetricOnTheAxis) {
    const CanCase cases[] = {{80.0, 2412.0}, {90.0, 2437.0},  {41.0, 5200.0},
                             {31.0, 7115.0}, {150.0, 2437.0}, {300.0, 5180.0}};
    for (const CanCase& c : cases) {
        const cwcalc::Aperture a = aperture(c);
        const cwcalc::PlaneFields axis = cwcalc::can_fields(&a, 0.0);
        EXPECT_EQ(axis.e, axis.h) << c.diameter_mm;
        EXPECT_DOUBLE_EQ(axis.e, (1.0 + a.b) / 2.0) << c.diameter_mm;
        // A uniform circular aperture's directivity, (pi D / lambda)^2, is
        // the most an aperture a wavelength or more across gives (smaller
        // ones are ruled by the Huygens element's own 3, below).
        const cwcalc::Radiation r = cwcalc::radiation_of(cwcalc::can_fields, &a, a.ka);
        if (a.ka >= 3.141592653589793) {
            EXPECT_LT(r.directivity_dbi, 10.0 * std::log10(a.ka * a.ka)) << c.diameter_mm;
        }
        EXPECT_GT(r.directivity_dbi, 4.77) << c.diameter_mm;
    }
    // A vanishing aperture with b = 1 is a Huygens source, (1 + cos)/2 in
    // both planes: directivity 3, 4.771 dBi.
    const cwcalc::Aperture point{1e-9, 1.0};
    EXPECT_NEAR(cwcalc::radiation_of(cwcalc::can_fields, &point, point.ka).directivity_dbi,
                4.7712125, 1e-6);
}

TEST(Radiation, MatchesTheModelWorkedWithAnotherTool) {
    // The model's formulas evaluated with mpmath 1.3.0 at 30 digits
    // (besselj, adaptive quadrature, bisection), the guide wavelength as
    // cwcalc reports it.
    struct Case {
        CanCase can;
        double directivity_dbi, hpbw_e, hpbw_h, bw10_e, bw10_h;
    };
    const Case cases[] = {
        {{90.0, 2437.0}, 7.3475756, 76.117805, 81.096505, 167.61538, 159.31024},
        {{41.0, 5200.0}, 7.1619058, 78.394116, 81.938138, 179.10271, 159.55912},
    };
    for (const Case& c : cases) {
        const cwcalc::Aperture a = aperture(c.can);
        const cwcalc::Radiation r = cwcalc::radiation_of(cwcalc::can_fields, &a, a.ka);
        EXPECT_NEAR(r.directivity_dbi, c.directivity_dbi, 0.0002) << c.can.diameter_mm;
        EXPECT_NEAR(r.hpbw_e_deg, c.hpbw_e, 0.005) << c.can.diameter_mm;
        EXPECT_NEAR(r.hpbw_h_deg, c.hpbw_h, 0.005) << c.can.diameter_mm;
        EXPECT_NEAR(r.bw10_e_deg, c.bw10_e, 0.005) << c.can.diameter_mm;
        EXPECT_NEAR(r.bw10_h_deg, c.bw10_h, 0.005) << c.can.diameter_mm;
    }
    // The same tool for the 90 mm can on a 600 mm dish at f/D 0.4.
    const cwcalc::Aperture a = aperture({90.0, 2437.0});
    const cwcalc::Dish d =
        cwcalc::dish_of(cwcalc::can_fields, &a, a.ka, 600.0, 0.4, 299792.458 / 2437.0);
    EXPECT_NEAR(d.aperture_efficiency, 0.66141171, 0.00005);
    EXPECT_NEAR(d.spillover_efficiency, 0.73612205, 0.00005);
    EXPECT_NEAR(d.gain_dbi, 21.911438, 0.0005);
    EXPECT_NEAR(d.half_angle_deg, 64.010820, 0.0001);  // 2 atan(1 / 1.6)
}

TEST(Radiation, ANarrowBeamNeverFallingIsNotAWidth) {
    // A feed whose field is 1 everywhere never falls 3 dB.
    const auto flat = [](const void*, double) { return cwcalc::PlaneFields{1.0, 1.0}; };
    const cwcalc::Radiation r = cwcalc::radiation_of(flat, nullptr, 1.0);
    EXPECT_TRUE(std::isnan(r.hpbw_e_deg));
    EXPECT_TRUE(std::isnan(r.bw10_h_deg));
    EXPECT_NEAR(r.directivity_dbi, 0.0, 1e-12);  // isotropic: 4 / (2 × 2) = 1
}

TEST(Modes, CutoffsOfTheTenLowestModes) {
    // 90 mm: c / (pi D) = 299792.458 / (pi × 90) = 1060.2989 MHz, times
    // each Bessel root (hand-worked).
    struct Case {
        std::size_t index;
        const char* name;
        double cutoff_mhz;
    };
    const Case cases[] = {
        {2, "TE21", 3238.404}, {3, "TE01", 4062.754}, {4, "TM11", 4062.754}, {9, "TM02", 5852.933}};
    for (const Case& c : cases) {
        EXPECT_STREQ(cwcalc::MODES[c.index].name, c.name);
        EXPECT_NEAR(cwcalc::mode_cutoff_mhz(cwcalc::MODES[c.index], 90.0), c.cutoff_mhz, 0.001);
    }
}

}  // namespace
