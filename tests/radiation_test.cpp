// The open-end model's fields against the same formulas evaluated with
// mpmath 1.3.0 at 40 digits, on the axis, off it, and where the H-plane
// formula is 0 / 0; the pattern figures against closed forms.
#include "radiation/radiation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>

#include "numeric/maths.h"
#include "radiation/figures.h"
#include "waveguide/waveguide.h"

namespace {

TEST(OpenEnd, FieldsMatchTheFormulasWorkedWithMpmath) {
    const cwcalc::Aperture a{3.0, 0.7};
    struct Case {
        double theta, e, h;
    };
    const std::array<Case, 5> cases{{
        {0.0, 0.85, 0.85},  // (1 + b) / 2 in both planes
        {0.3, 0.75503334138518532, 0.77684925134164206},
        {1.0, 0.2680435862271449, 0.35936447130720698},
        {2.5, 0.14223216907898291, -0.038744761690875025},
        // u = chi (1 - 1e-6): just off the limit, by the formula.
        {0.66077297549847096932, 0.49068502209968847, 0.56251163813952008},
    }};
    for (const Case& c : cases) {
        const cwcalc::PlaneFields f = cwcalc::open_end_fields(a, c.theta);
        EXPECT_NEAR(f.e, c.e, 1e-14) << c.theta;
        // Near u = chi Fh is 0 / 0 and loses digits: 5e-10 there.
        EXPECT_NEAR(f.h, c.h, 5e-10) << c.theta;
    }
    // At u = chi both the numerator and the denominator of Fh vanish; the
    // limit there.
    const double at_chi = std::asin(cwcalc::CHI_11 / a.ka);
    EXPECT_NEAR(cwcalc::open_end_fields(a, at_chi).h, 0.56251113082361615, 1e-9);
}

TEST(OpenEnd, ApertureOfACanFromItsGuideWavelength) {
    // 90 mm at 2437 MHz: lambda0 = 123.0170 mm, k a = pi 90 / lambda0, and
    // b = lambda0 / lambda_g with the reported lambda_g (hand-worked).
    const cwcalc::CanFigures f = cwcalc::can_figures(90.0, 2437.0);
    const cwcalc::Aperture a = cwcalc::aperture_of(90.0, 2437.0, f.guide_wavelength_mm);
    EXPECT_NEAR(a.ka, 2.298408, 1e-6);
    EXPECT_NEAR(a.b, 123.017012 / f.guide_wavelength_mm, 1e-7);
}

// The power pattern ((1 + cos t) / 2)^q, t the angle from a peak at
// peak_rad: its power over the sphere is 4 pi / (q + 1) (directivity
// q + 1), and it falls to level at t = acos(2 level^(1/q) - 1) either
// side of its peak.
struct CosinePattern {
    double q;
    double peak_rad;
};

double power_of(const CosinePattern& p, double theta) {
    return std::pow((1.0 + std::cos(theta - p.peak_rad)) / 2.0, p.q);
}

TEST(PatternFigures, PowerOfACosinePatternIsTheClosedForm) {
    for (const double q : {1.0, 10.0, 300.0, 10000.0}) {
        // Averaged over phi the density is the pattern itself; q / 2
        // lobes' worth of panels, as a can of k a = q / 2 would have.
        const auto power = [&](double theta) { return power_of({q, 0.0}, theta); };
        const double sphere = 2.0 * cwcalc::PI * cwcalc::power_within(power, q / 2.0, cwcalc::PI);
        EXPECT_NEAR(4.0 * cwcalc::PI / sphere, q + 1.0, 1e-12 * (q + 1.0)) << q;
    }
}

TEST(PatternFigures, BeamEdgesOfACosinePatternAreTheClosedForms) {
    const std::array<CosinePattern, 6> patterns{
        {{1.0, 0.0}, {10.0, 0.0}, {300.0, 0.0}, {10000.0, 0.0}, {10.0, 0.2}, {300.0, -0.05}}};
    const std::array<double, 2> levels{0.50118723362727224, 0.1};
    for (const CosinePattern& p : patterns) {
        const auto power = [&](double theta) { return power_of(p, theta); };
        const std::array<double, 2> forward =
            cwcalc::beam_edges_rad(power, p.peak_rad, 1, levels, cwcalc::HALF_DEGREE_RAD);
        const std::array<double, 2> backward =
            cwcalc::beam_edges_rad(power, p.peak_rad, -1, levels, cwcalc::HALF_DEGREE_RAD);
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const double half_width = std::acos(2.0 * std::pow(levels[i], 1.0 / p.q) - 1.0);
            EXPECT_NEAR(forward[i], p.peak_rad + half_width, 1e-11) << p.q << " " << levels[i];
            EXPECT_NEAR(backward[i], p.peak_rad - half_width, 1e-11) << p.q << " " << levels[i];
        }
    }
}

TEST(PatternFigures, ABeamThatNeverFallsThatFarHasNoEdge) {
    // 3 dB down at most, at pi: no 10 dB edge on either side; a level just
    // above the power at pi is crossed within the last step.
    const auto power = [](double theta) { return 1.0 - 0.5 * (1.0 - std::cos(theta)) / 2.0; };
    for (const int side : {1, -1}) {
        const std::array<double, 2> edges = cwcalc::beam_edges_rad(
            power, 0.0, side, std::array<double, 2>{0.5000001, 0.1}, cwcalc::HALF_DEGREE_RAD);
        EXPECT_NEAR(edges[0], side * cwcalc::PI, 0.01) << side;
        EXPECT_TRUE(std::isnan(edges[1])) << side;
    }
}

TEST(PatternFigures, AnEdgeFarFromAPeakOffTheAxisIsFoundUpToPi) {
    // A peak at -0.3 rad and a step down at 3.0 rad: the edge is 3.3 rad
    // (more than 180 degrees) from the peak, but short of pi, and both
    // levels fall in the same step; whole-degree steps find it as the half
    // degrees do.
    const auto power = [](double theta) { return theta < 3.0 ? 1.0 : 0.05; };
    for (const double step : {cwcalc::HALF_DEGREE_RAD, 2.0 * cwcalc::HALF_DEGREE_RAD}) {
        const std::array<double, 2> edges =
            cwcalc::beam_edges_rad(power, -0.3, 1, std::array<double, 2>{0.5, 0.1}, step);
        EXPECT_NEAR(edges[0], 3.0, 1e-9) << step;
        EXPECT_NEAR(edges[1], 3.0, 1e-9) << step;
    }
}

}  // namespace
