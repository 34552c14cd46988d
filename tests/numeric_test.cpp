// Our own maths against the C library's (correctly rounded or within an ulp
// on glibc) and mpmath 1.3.0 at 40 digits, each over the range the program
// uses, held to the bound its header states.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "numeric/integral.h"
#include "numeric/maths.h"

namespace {

// How many units in the last place of reference lie between value and it.
double ulps(double value, double reference) {
    if (value == reference) {
        return 0.0;
    }
    const double magnitude = std::fabs(reference);
    return std::fabs(value - reference) / (std::nextafter(magnitude, INFINITY) - magnitude);
}

// Evenly spaced points over [low, high]: count + 1 of them.
template <typename F>
void sweep(double low, double high, int count, F check) {
    for (int i = 0; i <= count; ++i) {
        check(low + (high - low) * i / count);
    }
}

TEST(Maths, SineAndCosineWithinTheirBound) {
    struct Range {
        double limit;
        double bound;
    };
    for (const Range r : {Range{1e3, 4.5e-16}, Range{1e6, 1.5e-15}}) {
        sweep(-r.limit, r.limit, 400000, [&](double x) {
            double s = 0.0;
            double c = 0.0;
            cwcalc::sin_cos(x, s, c);
            ASSERT_NEAR(s, std::sin(x), r.bound) << x;
            ASSERT_NEAR(c, std::cos(x), r.bound) << x;
        });
    }
}

TEST(Maths, ArctangentWithinFiveUlp) {
    // Both signs, from 2^-40 to 2^40, across the reductions at tan(pi/12)
    // and 1.
    sweep(-40.0, 40.0, 200000, [](double e) {
        for (const double x : {std::exp2(e), -std::exp2(e)}) {
            ASSERT_LE(ulps(cwcalc::arctangent(x), std::atan(x)), 5.0) << x;
        }
    });
    EXPECT_EQ(cwcalc::arctangent(INFINITY), cwcalc::PI / 2.0);
    EXPECT_EQ(cwcalc::arctangent(0.0), 0.0);
}

TEST(Maths, Log10WithinSixUlp) {
    sweep(-300.0, 300.0, 200000, [](double e) {
        const double x = std::pow(10.0, e);
        const double reference = std::log10(x);
        if (std::fabs(reference) > 1e-3) {  // an ulp of log10 near 1 is tiny
            ASSERT_LE(ulps(cwcalc::log10_of(x), reference), 6.0) << x;
        }
    });
    // Near 1, where the result itself is small, absolutely.
    sweep(0.5, 2.0, 100000,
          [](double x) { ASSERT_NEAR(cwcalc::log10_of(x), std::log10(x), 1.2e-16) << x; });
    EXPECT_EQ(cwcalc::log10_of(0.0), -INFINITY);
    EXPECT_TRUE(std::isnan(cwcalc::log10_of(-1.0)));
    EXPECT_NEAR(cwcalc::log10_of(1000.0), 3.0, 1e-15);
}

TEST(Maths, ExponentialWithinFourUlp) {
    sweep(-700.0, 700.0, 200000,
          [](double x) { ASSERT_LE(ulps(cwcalc::exp_of(x), std::exp(x)), 4.0) << x; });
    EXPECT_EQ(cwcalc::exp_of(0.0), 1.0);
    EXPECT_EQ(cwcalc::exp_of(710.0), INFINITY);
    EXPECT_EQ(cwcalc::exp_of(-746.0), 0.0);
}

TEST(Maths, BesselFunctionsWithinTheirBound) {
    struct Range {
        double low, high, bound;
    };
    for (const Range r :
         {Range{0.0, 12.0, 4e-16}, Range{12.0, 20.0, 4e-15}, Range{20.0, 500.0, 1.5e-15}}) {
        sweep(r.low, r.high, 200000, [&](double x) {
            double j0 = 0.0;
            double j1 = 0.0;
            cwcalc::bessel_j0_j1(x, j0, j1);
            ASSERT_NEAR(j0, ::j0(x), r.bound) << x;
            ASSERT_NEAR(j1, ::j1(x), r.bound) << x;
        });
    }
    // mpmath's besselj on both sides of each switch of method (1, 20).
    struct Point {
        double x, j0, j1;
    };
    const Point points[] = {
        {0.5, 0.9384698072408129, 0.24226845767487389},
        {7.9, 0.19436184484127832, 0.21917939992175114},
        {11.9, 0.025049441699589564, -0.22898324966192407},
        {12.1, 0.069666773606807388, -0.21574897337692478},
        {19.99, 0.16768479902327916, 0.065192578142166357},
        {20.01, 0.16634816148968921, 0.068466185258794204},
        {100.5, 0.054436573814413591, -0.057791123996932021},
        {499.9, -0.032884563427847073, 0.013827097596906532},
        {-11.9, 0.025049441699589564, 0.22898324966192407},
    };
    for (const Point& p : points) {
        double j0 = 0.0;
        double j1 = 0.0;
        cwcalc::bessel_j0_j1(p.x, j0, j1);
        EXPECT_NEAR(j0, p.j0, 4e-15) << p.x;
        EXPECT_NEAR(j1, p.j1, 4e-15) << p.x;
    }
}

TEST(Maths, BesselOfHigherOrderMatchesMpmath) {
    // mpmath's besselj at 30 digits: below the order (Miller's recurrence)
    // and above it (upward recurrence), negative orders and arguments by
    // their symmetries.
    struct Point {
        int n;
        double x, jn;
    };
    const Point points[] = {
        {2, 0.5, 0.030604023458682641},  {2, 3.0, 0.48609126058589108},
        {3, 5.3, 0.30464147798790374},   {4, 1.0, 0.002476638964109955},
        {5, 30.0, -0.14324029551207708}, {10, 5.0, 0.0014678026473104741},
        {10, 12.0, 0.30047603527126931}, {7, 499.5, -0.024331496395340535},
        {2, 25.0, -0.10629480324238131}, {6, 8.0, 0.33757590011359308},
        {-3, 5.3, -0.30464147798790374}, {3, -5.3, -0.30464147798790374},
        {-2, -3.0, 0.48609126058589108},
    };
    for (const Point& p : points) {
        EXPECT_NEAR(cwcalc::bessel_jn(p.n, p.x), p.jn, 1e-15) << p.n << " " << p.x;
    }
    for (int n = 2; n <= 10; ++n) {
        sweep(0.0, 500.0, 20000, [n](double x) {
            ASSERT_NEAR(cwcalc::bessel_jn(n, x), ::jn(n, x), 4e-15) << n << " " << x;
        });
    }
    // Jn' against the recurrence's neighbours: J1' = J0 - J1 / x.
    double j0 = 0.0;
    double j1 = 0.0;
    cwcalc::bessel_j0_j1(2.5, j0, j1);
    EXPECT_NEAR(cwcalc::bessel_jn_derivative(1, 2.5), j0 - j1 / 2.5, 1e-15);
    EXPECT_NEAR(cwcalc::bessel_jn_derivative(0, 2.5), -j1, 1e-15);
}

TEST(Maths, BesselZerosMatchMpmath) {
    // mpmath's besseljzero; the zeros of J0' count from 3.8317 (TE01), not
    // from x = 0.
    struct Zero {
        int n, k;
        bool of_derivative;
        double x;
    };
    const Zero zeros[] = {
        {1, 1, true, 1.8411837813406593},   {0, 1, false, 2.4048255576957728},
        {2, 1, true, 3.0542369282271403},   {0, 1, true, 3.8317059702075123},
        {1, 1, false, 3.8317059702075123},  {3, 1, true, 4.2011889412105285},
        {2, 1, false, 5.1356223018406826},  {4, 1, true, 5.3175531260839944},
        {1, 2, true, 5.3314427735250326},   {0, 2, false, 5.5200781102863106},
        {10, 3, false, 22.046985364697802}, {7, 5, true, 23.268052926457571},
    };
    for (const Zero& z : zeros) {
        const double x = cwcalc::bessel_zero(z.n, z.k, z.of_derivative);
        EXPECT_LE(ulps(x, z.x), 2.0) << z.n << " " << z.k << " " << x;
    }
}

TEST(Integral, SixteenPointPanelsAreExactToDegree31) {
    // int_0^1 x^31 = 1/32 on one panel; int_0^pi sin = 2 on four.
    EXPECT_NEAR(cwcalc::integral_of([](double x) { return std::pow(x, 31); }, 0.0, 1.0, 1),
                1.0 / 32.0, 1e-16);
    EXPECT_NEAR(cwcalc::integral_of([](double x) { return std::sin(x); }, 0.0, cwcalc::PI, 4), 2.0,
                1e-15);
    EXPECT_EQ(cwcalc::integral_of([](double) { return 1.0; }, 0.0, 1.0, 0), 0.0);
}

TEST(Peak, FindsAnInnerPeakAndAPeakAtAnEnd) {
    const auto parabola = [](double x) { return -(x - 0.3) * (x - 0.3); };
    EXPECT_NEAR(cwcalc::peak_of(parabola, 0.0, 1.0, 10, 1e-9), 0.3, 1e-8);
    const auto rising = [](double x) { return x; };
    EXPECT_EQ(cwcalc::peak_of(rising, 0.0, 1.0, 10, 1e-9), 1.0);
}

}  // namespace
