// Exact results of the waveguide formulas. The expected doubles are written
// as hexfloats so that one rounding more or less anywhere (a fused
// multiply-add, an x87 intermediate) fails the test.
#include "waveguide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "exact_double.h"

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

}  // namespace
