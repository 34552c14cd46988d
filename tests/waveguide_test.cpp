// Exact results of the waveguide formulas. The expected doubles are written
// as hexfloats so that one rounding more or less anywhere (a fused
// multiply-add, an x87 intermediate) fails the test.
#include "waveguide/waveguide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "exact_double.h"
#include "numeric/bessel_jn.h"
#include "numeric/maths.h"

namespace {

using cwcalc::guide_wavelength_in;
using cwcalc::operating_wavelength_mm;
using cwcalc::te11_cutoff_mhz;
using cwcalc::tm01_cutoff_mhz;

using cwcalc_test::hex;
using cwcalc_test::INF;

struct ExactCase {
    const char* what;
    double actual;
    double expected;
};

TEST(WaveguideFormulas, GiveTheExactlyRoundedDouble) {
    const double can_90mm_in = 90.0 / cwcalc::MM_PER_INCH;
    const double te11_90mm_mhz = 0x1.e80d1658908b1p+10;
    const ExactCase cases[] = {
        {"te11 at 3 in", te11_cutoff_mhz(3.0), 0x1.20381b4e81b4fp+11},
        {"tm01 at 3 in", tm01_cutoff_mhz(3.0), 0x1.7873bbbbbbbbcp+11},
        {"90 mm in inches", can_90mm_in, 0x1.c58b162c58b17p+1},
        {"te11 of a 90 mm can", te11_cutoff_mhz(can_90mm_in), te11_90mm_mhz},
        {"tm01 of a 90 mm can", tm01_cutoff_mhz(can_90mm_in), 0x1.3ebabbf5fcd07p+11},
        {"guide at 2437 MHz in a 90 mm can", guide_wavelength_in(2437.0, te11_90mm_mhz),
         0x1.02eb609b63a48p+3},
        {"negative can: the cutoff enters squared", guide_wavelength_in(2437.0, -te11_90mm_mhz),
         0x1.02eb609b63a48p+3},
        {"guide at 5180 MHz in a 76.2 mm can", guide_wavelength_in(5180.0, 0x1.20381b4e81b4ep+11),
         0x1.45b312002987ep+1},
        // A 72.843452 mm can is 1 ppm above cutoff for 2412 MHz: the squares
        // cancel to a few units, and a fused multiply-add would give
        // 0x1.e08ab0ba47639p+14 instead.
        {"guide 1 ppm above cutoff", guide_wavelength_in(2412.0, 0x1.2d7fffbff8ac1p+11),
         0x1.e08ab0c4500a0p+14},
        // With a frequency whose square is inexact, fusing either product
        // into the subtraction changes the result (0x1.0981d63587028p+14 or
        // 0x1.0981d635e6ecbp+14).
        {"guide with both squares inexact", guide_wavelength_in(2412.3, 2412.2999),
         0x1.0981d6351b7b8p+14},
        {"te11 of a 72.843452 mm can", te11_cutoff_mhz(72.843452 / cwcalc::MM_PER_INCH),
         0x1.2d7fffbff8ac1p+11},
        {"operating wavelength at 2437 MHz", operating_wavelength_mm(2437.0), 0x1.ec116b914674dp+6},
        {"operating wavelength at 5180 MHz", operating_wavelength_mm(5180.0), 0x1.cefffbbfbf86dp+5},
    };
    for (const ExactCase& c : cases) {
        EXPECT_EQ(hex(c.actual), hex(c.expected)) << c.what;
    }
}

TEST(WaveguideFormulas, NonFiniteCasesFollowIeeeArithmetic) {
    // A can too narrow for the frequency: below cutoff.
    EXPECT_TRUE(std::isnan(guide_wavelength_in(2412.0, te11_cutoff_mhz(50.0 / 25.4))));
    // Exactly at cutoff the root is zero.
    EXPECT_EQ(guide_wavelength_in(2412.0, 2412.0), INF);
    // A zero diameter: infinite cutoffs, signed like the zero.
    EXPECT_EQ(te11_cutoff_mhz(0.0), INF);
    EXPECT_EQ(tm01_cutoff_mhz(0.0), INF);
    EXPECT_EQ(te11_cutoff_mhz(-0.0), -INF);
    EXPECT_EQ(tm01_cutoff_mhz(-0.0), -INF);
    EXPECT_TRUE(std::isnan(guide_wavelength_in(2412.0, INF)));
    // An infinitely wide can has no cutoff: the guide is free space.
    EXPECT_EQ(te11_cutoff_mhz(INF), 0.0);
    EXPECT_EQ(guide_wavelength_in(2412.0, 0.0), cwcalc::C_INCH_MHZ / 2412.0);
}

TEST(WaveguideFormulas, PropagationStartsAtTheCutoffDiameter) {
    // TE11 propagates once the diameter exceeds TE11_INCH_MHZ / frequency:
    // 72.8435 mm at 2412 MHz, 33.9838 mm at 5170 MHz.
    struct Case {
        double frequency_mhz;
        double too_narrow_mm;
        double wide_enough_mm;
    };
    const Case cases[] = {{2412.0, 72.84, 72.85}, {5170.0, 33.98, 33.99}};
    for (const Case& c : cases) {
        EXPECT_TRUE(std::isnan(guide_wavelength_in(
            c.frequency_mhz, te11_cutoff_mhz(c.too_narrow_mm / cwcalc::MM_PER_INCH))))
            << c.frequency_mhz;
        EXPECT_TRUE(std::isfinite(guide_wavelength_in(
            c.frequency_mhz, te11_cutoff_mhz(c.wide_enough_mm / cwcalc::MM_PER_INCH))))
            << c.frequency_mhz;
    }
}

// The struct holds the very doubles the classic report's lines compute, in
// the same order of operations.
TEST(CanFigures, HoldTheDoublesOfTheClassicLines) {
    for (const double diameter_mm : {90.0, 76.2, 50.0, 72.843452, 0.0, -90.0}) {
        for (const double frequency_mhz : {2412.0, 2437.0, 5180.0, 1420.405}) {
            const cwcalc::CanFigures f = cwcalc::can_figures(diameter_mm, frequency_mhz);
            const double diameter_in = diameter_mm / cwcalc::MM_PER_INCH;
            const double te11 = te11_cutoff_mhz(diameter_in);
            const double guide_in = guide_wavelength_in(frequency_mhz, te11);
            const double operating_mm = operating_wavelength_mm(frequency_mhz);
            const ExactCase cases[] = {
                {"diameter_in", f.diameter_in, diameter_in},
                {"te11", f.te11_cutoff_mhz, te11},
                {"tm01", f.tm01_cutoff_mhz, tm01_cutoff_mhz(diameter_in)},
                {"guide in", f.guide_wavelength_in, guide_in},
                {"guide mm", f.guide_wavelength_mm, guide_in * cwcalc::MM_PER_INCH},
                {"operating mm", f.operating_wavelength_mm, operating_mm},
                {"operating in", f.operating_wavelength_in, operating_mm / cwcalc::MM_PER_INCH},
                {"probe to back mm", f.probe_to_back_mm, guide_in / 4.0 * cwcalc::MM_PER_INCH},
                {"probe to back in", f.probe_to_back_in, guide_in / 4.0},
                {"probe length mm", f.probe_length_mm, operating_mm / 4.0},
                {"probe length in", f.probe_length_in, operating_mm / cwcalc::MM_PER_INCH / 4.0},
                {"min can length", f.min_can_length_mm,
                 3.0 * (guide_in * cwcalc::MM_PER_INCH) / 4.0},
            };
            for (const ExactCase& c : cases) {
                EXPECT_EQ(hex(c.actual), hex(c.expected))
                    << c.what << " at " << diameter_mm << " mm, " << frequency_mhz << " MHz";
            }
        }
    }
}

TEST(CanFigures, ProbePositionAtAnotherFrequencyMatchesTheQuarterWaveLine) {
    // Dividing by 4 is exact, so both orders of the quarter-wave give the
    // same double; the 90 mm can's channel 1 prints 52.908531.
    const cwcalc::CanFigures f = cwcalc::can_figures(90.0, 2412.0);
    EXPECT_EQ(hex(cwcalc::probe_to_back_mm(2412.0, f.te11_cutoff_mhz)), hex(f.probe_to_back_mm));
    EXPECT_NEAR(f.probe_to_back_mm, 52.908531, 5e-7);
    EXPECT_NEAR(cwcalc::probe_spread_mm(2412.0, 2462.0, f.te11_cutoff_mhz), 2.946926, 5e-7);
}

// The verdict at and around both cutoffs of a 90 mm can (TE11 1952.2045 MHz,
// TM01 2549.8354 MHz): at a cutoff the mode does not yet propagate.
TEST(CanFigures, ModeChangesAtEachCutoff) {
    const double te11 = cwcalc::can_figures(90.0, 2400.0).te11_cutoff_mhz;
    const double tm01 = cwcalc::can_figures(90.0, 2400.0).tm01_cutoff_mhz;
    struct Case {
        double frequency_mhz;
        cwcalc::Mode mode;
    };
    const Case cases[] = {
        {std::nextafter(te11, 0.0), cwcalc::Mode::too_narrow},
        {te11, cwcalc::Mode::too_narrow},
        {std::nextafter(te11, INF), cwcalc::Mode::single},
        {2437.0, cwcalc::Mode::single},
        {tm01, cwcalc::Mode::single},
        {std::nextafter(tm01, INF), cwcalc::Mode::multimode},
        {5180.0, cwcalc::Mode::multimode},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cwcalc::can_figures(90.0, c.frequency_mhz).mode, c.mode) << hex(c.frequency_mhz);
    }
}

TEST(CanFigures, SingleModeWindowAndSensitivity) {
    // 2437 MHz is single mode from 72.10 to 94.17 mm.
    const cwcalc::CanFigures f = cwcalc::can_figures(90.0, 2437.0);
    EXPECT_NEAR(f.single_mode_min_mm, 6917.26 / 2437.0 * 25.4, 1e-9);
    EXPECT_NEAR(f.single_mode_max_mm, 9034.85 / 2437.0 * 25.4, 1e-9);
    // A can exactly at its cutoff diameter is too narrow; the window's own
    // edge is where TE11 begins.
    EXPECT_EQ(cwcalc::can_figures(f.single_mode_min_mm, 2437.0).mode, cwcalc::Mode::too_narrow);
    // s = fc^2 / (f^2 - fc^2), and the probe moves by p · s / D per mm.
    const double s = f.te11_cutoff_mhz * f.te11_cutoff_mhz /
                     (2437.0 * 2437.0 - f.te11_cutoff_mhz * f.te11_cutoff_mhz);
    EXPECT_NEAR(f.diameter_sensitivity, s, 1e-12);
    EXPECT_NEAR(f.probe_shift_mm_per_diameter_mm, f.probe_to_back_mm * s / 90.0, 1e-12);
    // Checked against a finite difference of the position itself.
    const double wider = cwcalc::can_figures(90.001, 2437.0).probe_to_back_mm;
    EXPECT_NEAR((f.probe_to_back_mm - wider) / 0.001, f.probe_shift_mm_per_diameter_mm, 1e-3);
    // Below cutoff there is no sensitivity to speak of.
    EXPECT_TRUE(std::isnan(cwcalc::can_figures(50.0, 2412.0).diameter_sensitivity));
}

}  // namespace

namespace {

TEST(NearCutoff, BelowOnePointOneFiveTimesTheCutoffOnly) {
    // A 1-inch can: TE11 cutoff 6917.26 MHz, TM01 9034.85 MHz.
    const double cutoff_mhz = cwcalc::can_figures(25.4, 8000.0).te11_cutoff_mhz;
    ASSERT_EQ(cutoff_mhz, 6917.26);
    const double at_mhz = 1.15 * cutoff_mhz;  // 7954.849 MHz
    struct Case {
        double frequency_mhz;
        bool near;
        cwcalc::Mode mode;
    };
    const Case cases[] = {
        {6917.26, false, cwcalc::Mode::too_narrow},  // at the cutoff: nothing propagates
        {6917.27, true, cwcalc::Mode::single},
        {7954.84, true, cwcalc::Mode::single},  // just below 1.15 × cutoff
        {at_mhz, false, cwcalc::Mode::single},
        {7954.86, false, cwcalc::Mode::single},  // just above
        {9034.85, false, cwcalc::Mode::single},
        {9034.86, false, cwcalc::Mode::multimode},
    };
    for (const Case& c : cases) {
        const cwcalc::CanFigures f = cwcalc::can_figures(25.4, c.frequency_mhz);
        EXPECT_EQ(f.near_cutoff, c.near) << c.frequency_mhz;
        EXPECT_EQ(f.mode, c.mode) << c.frequency_mhz;
    }
}

TEST(NearCutoff, RecommendedDiametersStartClearOfTheCutoff) {
    // Worked by hand: 1.15 × 6917.26 / 2412 × 25.4 = 83.770 mm and
    // 9034.85 / 2412 × 25.4 = 95.143 mm.
    const cwcalc::CanFigures f = cwcalc::can_figures(90.0, 2412.0);
    EXPECT_NEAR(f.recommended_min_mm, 83.770, 0.001);
    EXPECT_NEAR(f.recommended_max_mm, 95.143, 0.001);
}

TEST(Modes, CutoffsOfTheTenLowestModes) {
    // 90 mm: c / (pi D) = 299792.458 / (pi x 90) = 1060.2989 MHz, times
    // each Bessel root (hand-worked); TE11 and TM01 from the stored inch
    // constants, as the report prints them.
    struct Case {
        std::size_t index;
        const char* name;
        double cutoff_mhz;
    };
    const Case cases[] = {{0, "TE11", 1952.2045}, {1, "TM01", 2549.8354}, {2, "TE21", 3238.404},
                          {3, "TE01", 4062.754},  {4, "TM11", 4062.754},  {9, "TM02", 5852.933}};
    for (const Case& c : cases) {
        EXPECT_STREQ(cwcalc::MODES[c.index].name, c.name);
        EXPECT_NEAR(cwcalc::mode_cutoff_mhz(cwcalc::MODES[c.index], 90.0), c.cutoff_mhz, 0.001);
    }
    // The stored constants give the bits the classic figures rest on.
    const cwcalc::CanFigures f = cwcalc::can_figures(90.0, 2437.0);
    EXPECT_EQ(cwcalc::mode_cutoff_mhz(cwcalc::MODES[0], 90.0), f.te11_cutoff_mhz);
    EXPECT_EQ(cwcalc::mode_cutoff_mhz(cwcalc::MODES[1], 90.0), f.tm01_cutoff_mhz);
}

// Jn x by forward recurrence from J0 and J1, J(k+1) = 2k/x Jk - J(k-1):
// stable enough for n <= 4 at the roots below.
double bessel_jn(int n, double x) {
    double previous = 0.0;
    double current = 0.0;
    cwcalc::bessel_j0_j1(x, previous, current);
    if (n == 0) {
        return previous;
    }
    for (int k = 1; k < n; ++k) {
        const double next = 2.0 * k / x * current - previous;
        previous = current;
        current = next;
    }
    return current;
}

TEST(Modes, EachRootIsARootOfItsBesselFunction) {
    // A TE root is a zero of Jn' (J0' = -J1, else J(n-1) - n/x Jn), a TM
    // root of Jn, n the mode's first index.
    for (const cwcalc::ModeRoot& mode : cwcalc::MODES) {
        const int n = mode.name[2] - '0';
        const double x = mode.p;
        const bool te = mode.name[1] == 'E';
        const double derivative =
            n == 0 ? -bessel_jn(1, x) : bessel_jn(n - 1, x) - n / x * bessel_jn(n, x);
        EXPECT_NEAR(te ? derivative : bessel_jn(n, x), 0.0, 1e-12) << mode.name;
        // The azimuthal order, the harmonic the field needs, is n.
        EXPECT_EQ(mode.order, n) << mode.name;
    }
}

}  // namespace
