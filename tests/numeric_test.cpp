// Our own maths against the C library's (correctly rounded or within an ulp
// on glibc) and mpmath 1.3.0 at 40 digits, each over the range the program
// uses, held to the bound its header states.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include "numeric/bessel_jn.h"
#include "numeric/complex.h"
#include "numeric/elliptic.h"
#include "numeric/gauss_legendre.h"
#include "numeric/integral.h"
#include "numeric/linear.h"
#include "numeric/maths.h"
#include "numeric/phasor.h"
#include "numeric/reflection.h"
#include "numeric/text.h"

namespace {

// How many units in the last place of reference lie between value and it.
double ulps(double value, double reference) {
    // Equal values return early because two equal infinities would otherwise give infinity minus
    // infinity, a NaN. A NaN result from the code under test passes on to the division below and
    // fails the ASSERT_LE that receives it.
    if (value == reference) {
        return 0.0;
    }
    const double magnitude = std::fabs(reference);
    // The unit is the gap from the size of the reference to the next double above it. At a power
    // of two this is the wider of the two neighbouring gaps: for reference 1, the value 1 + 2^-52
    // counts as 1 ulp and 1 - 2^-53 as half an ulp.
    return std::fabs(value - reference) / (std::nextafter(magnitude, INFINITY) - magnitude);
}

// Evenly spaced points over [low, high]: count + 1 of them.
template <typename F>
void sweep(double low, double high, int count, F check) {
    // Both ends are visited, so low itself is tested exactly. An ASSERT inside check returns from
    // that lambda alone, so the sweep goes on to the remaining points and one broken bound can
    // report many failures.
    for (int i = 0; i <= count; ++i) {
        // Since high - low is a double, the product with i and the division by count are done in
        // floating point; no integer division can collapse the steps.
        check(low + (high - low) * i / count);
    }
}

// The bounds are absolute, not in ulps, because sine and cosine pass through zero, where a tiny
// absolute error is a large relative one. The grid steps are 0.005 for the first range and 5
// radians for the second, so the second lands on scattered phases.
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

// Near a multiple of pi/2 one of the two is nearly 0, and only the
// reduction's own accuracy keeps its digits: at the doubles nearest k pi/2,
// k to 4000 (n pi/2 subtracted exactly in three parts), both within a few
// ulp of the true values.
TEST(Maths, SineAndCosineNearTheirZerosKeepTheirDigits) {
    for (int k = 1; k <= 4000; ++k) {
        const double x = k * (M_PI / 2.0);
        double s = 0.0;
        double c = 0.0;
        cwcalc::sin_cos(x, s, c);
        ASSERT_LE(ulps(s, std::sin(x)), 4.0) << k;
        ASSERT_LE(ulps(c, std::cos(x)), 4.0) << k;
    }
}

// The sweep runs over the binary exponent, so small and large arguments get equally many points,
// 0.0004 of an octave apart. The ulp count uses the size of the reference, which lets the negative
// argument share the check.
TEST(Maths, ArctangentWithinFiveUlp) {
    // Both signs, from 2^-40 to 2^40, across the reductions at tan(pi/12)
    // and 1.
    sweep(-40.0, 40.0, 200000, [](double e) {
        for (const double x : {std::exp2(e), -std::exp2(e)}) {
            ASSERT_LE(ulps(cwcalc::arctangent(x), std::atan(x)), 5.0) << x;
        }
    });
    // The limit at infinity and the zero must come out exactly, hence EXPECT_EQ with no tolerance.
    EXPECT_EQ(cwcalc::arctangent(INFINITY), cwcalc::PI / 2.0);
    EXPECT_EQ(cwcalc::arctangent(0.0), 0.0);
}

TEST(Maths, Log10WithinSixUlp) {
    // Here e is the decimal exponent, in steps of 600 / 200000 = 0.003, so x runs from 1e-300 to
    // 1e300.
    sweep(-300.0, 300.0, 200000, [](double e) {
        const double x = std::pow(10.0, e);
        const double reference = std::log10(x);
        // At e = 0 the logarithm vanishes and an ulp of it is meaningless as a measure. With steps
        // of 0.003 the guard drops just that point, and the absolute sweep over [0.5, 2] covers
        // the neighbourhood.
        if (std::fabs(reference) > 1e-3) {  // an ulp of log10 near 1 is tiny
            ASSERT_LE(ulps(cwcalc::log10_of(x), reference), 6.0) << x;
        }
    });
    // Near 1, where the result itself is small, absolutely.
    sweep(0.5, 2.0, 100000,
          [](double x) { ASSERT_NEAR(cwcalc::log10_of(x), std::log10(x), 1.2e-16) << x; });
    // The edges of the domain follow the C library: minus infinity at zero, and NaN for a negative
    // argument.
    EXPECT_EQ(cwcalc::log10_of(0.0), -INFINITY);
    EXPECT_EQ(cwcalc::log10_of(INFINITY), INFINITY);  // a ratio over a null: no endless reduction
    EXPECT_TRUE(std::isnan(cwcalc::log10_of(-1.0)));
    EXPECT_NEAR(cwcalc::log10_of(1000.0), 3.0, 1e-15);
}

// The same two-part scheme as for the decimal logarithm: ulps over 600 decades, then an absolute
// bound near 1, where the result goes through zero.
TEST(Maths, NaturalLogarithmWithinFourUlp) {
    sweep(-300.0, 300.0, 200000, [](double e) {
        const double x = std::pow(10.0, e);
        const double reference = std::log(x);
        if (std::fabs(reference) > 1e-3) {
            ASSERT_LE(ulps(cwcalc::natural_log(x), reference), 4.0) << x;
        }
    });
    sweep(0.5, 2.0, 100000,
          [](double x) { ASSERT_NEAR(cwcalc::natural_log(x), std::log(x), 3e-16) << x; });
    // The value at 1 has to be exactly zero, and NaN must come back as NaN instead of being taken
    // for a number by the argument reduction.
    EXPECT_EQ(cwcalc::natural_log(1.0), 0.0);
    EXPECT_EQ(cwcalc::natural_log(0.0), -INFINITY);
    EXPECT_EQ(cwcalc::natural_log(INFINITY), INFINITY);
    EXPECT_TRUE(std::isnan(cwcalc::natural_log(-1.0)));
    EXPECT_TRUE(std::isnan(cwcalc::natural_log(NAN)));
}

TEST(Maths, InverseHyperbolicSineWithinItsBound) {
    // Between -1 and 1 the error is held absolutely, since the result shrinks to zero with x. From
    // 1 upwards, in the next sweep, the result is at least 0.88 and ulps are a fair measure.
    sweep(-1.0, 1.0, 200000,
          [](double x) { ASSERT_NEAR(cwcalc::arcsinh(x), std::asinh(x), 4.5e-16) << x; });
    sweep(0.0, 150.0, 200000, [](double e) {
        const double x = std::pow(10.0, e);
        ASSERT_LE(ulps(cwcalc::arcsinh(x), std::asinh(x)), 4.5) << x;
        // Exact equality demands that the function be odd to the last bit, so a change that treats
        // the two signs by different formulas fails here even when both stay within the bound.
        ASSERT_EQ(cwcalc::arcsinh(-x), -cwcalc::arcsinh(x)) << x;
    });
    EXPECT_EQ(cwcalc::arcsinh(0.0), 0.0);
}

TEST(Maths, ExponentialWithinFourUlp) {
    // The limits of 700 keep the result a normal double at both ends: exp(-700) is near 1e-304,
    // still above the smallest normal number, about 2.2e-308, so an ulp keeps its usual relative
    // size.
    sweep(-700.0, 700.0, 200000,
          [](double x) { ASSERT_LE(ulps(cwcalc::exp_of(x), std::exp(x)), 4.0) << x; });
    EXPECT_EQ(cwcalc::exp_of(0.0), 1.0);
    // The largest finite result belongs to an argument near 709.78, so 710 must overflow to
    // infinity. Below about -745.13 even the smallest subnormal is too large, so -746 must give
    // zero.
    EXPECT_EQ(cwcalc::exp_of(710.0), INFINITY);
    EXPECT_EQ(cwcalc::exp_of(-746.0), 0.0);
}

TEST(Maths, BesselFunctionsWithinTheirBound) {
    struct Range {
        double low, high, bound;
    };
    // Each range carries its own absolute bound, the middle one being ten times as loose as the
    // first. The ranges share their end points, so 12 and 20 are tested under both neighbours'
    // bounds, and the tighter one governs there.
    for (const Range r :
         {Range{0.0, 12.0, 4e-16}, Range{12.0, 20.0, 4e-15}, Range{20.0, 500.0, 1.5e-15}}) {
        sweep(r.low, r.high, 200000, [&](double x) {
            double j0 = 0.0;
            double j1 = 0.0;
            cwcalc::bessel_j0_j1(x, j0, j1);
            // The leading colons select the C library's function; without them the name would mean
            // the local double declared above.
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
    // The last point is 11.9 with its sign changed: J0 is even and keeps its value, J1 is odd and
    // changes sign. The points all take 4e-15, the loosest of the three range bounds.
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
    // The high orders of a guide's modal series: orders and arguments up to
    // 260, above and below the turning point x = n.
    for (int n = 11; n <= 260; n += 7) {
        sweep(0.0, 260.0, 2000, [n](double x) {
            ASSERT_NEAR(cwcalc::bessel_jn(n, x), std::cyl_bessel_j(n, x), 1e-13) << n << " " << x;
        });
    }
    // Jn' against the recurrence's neighbours: J1' = J0 - J1 / x.
    double j0 = 0.0;
    double j1 = 0.0;
    cwcalc::bessel_j0_j1(2.5, j0, j1);
    EXPECT_NEAR(cwcalc::bessel_jn_derivative(1, 2.5), j0 - j1 / 2.5, 1e-15);
    EXPECT_NEAR(cwcalc::bessel_jn_derivative(0, 2.5), -j1, 1e-15);
}

TEST(Maths, BesselPairMatchesTheTablesAndTheIdentities) {
    // J(n-1) and Jn at the arguments of Abramowitz and Stegun's tables 9.1
    // and 9.4 (x = 1, 10, 50, 100) and beyond, mpmath's besselj at 30
    // digits: on both sides of x = n, where the pair switches from the
    // upward recurrence to Miller's, at the switch itself and far below
    // the turning point.
    struct Point {
        int n;
        double x, below, value;
        double within;
    };
    const Point points[] = {
        {1, 1.0, 0.76519768655796655, 0.44005058574493352, 2e-16},
        {2, 1.0, 0.44005058574493352, 0.11490348493190048, 2e-16},
        {5, 10.0, -0.21960268610200854, -0.23406152818679364, 1e-15},
        {10, 10.0, 0.29185568526512005, 0.20748610663335886, 1e-15},
        {20, 10.0, 4.3146277524562557e-5, 1.1513369247813398e-5, 1e-19},
        {3, 50.0, -0.059712800794258821, 0.092734804061634432, 1e-15},
        {50, 50.0, 0.15119514252147224, 0.12140902189761506, 1e-15},
        {30, 100.0, 0.018134272984234764, 0.081460129581172223, 2e-15},
        {100, 100.0, 0.1152439253230378, 0.09636667329586156, 1e-15},
        {200, 150.0, 1.7883705000812085e-13, 8.0577021983968538e-14, 1e-26},
        {150, 200.0, 0.017337175950834407, -0.031593559273458418, 5e-15},
        {300, 300.0, 0.075941741564564216, 0.066818398128979887, 1e-15},
        {1, 0.001, 0.99999975000001562, 0.00049999993750000261, 2e-16},
        {250, 30.0, 2.2055046153403242e-198, 1.3280818764329412e-199, 1e-210},
        {264, 299.3, 0.013631053168038061, -0.019122315773215464, 4e-15},
        {271, 298.4, 0.024085558771081499, 0.050367812059501332, 4e-15},
        {100, 180.0, 0.0096119148131469805, 0.059078157867787043, 4e-15},
        {131, 298.4, -0.046240794121898082, -0.0065313299714160651, 4e-15},
        {96, 191.2, -0.048984482356457171, 0.0083912365133994648, 4e-15},
    };
    for (const Point& p : points) {
        double below = 0.0;
        double value = 0.0;
        cwcalc::bessel_jn_pair(p.n, p.x, below, value);
        EXPECT_NEAR(below, p.below, p.within) << p.n << " " << p.x;
        EXPECT_NEAR(value, p.value, p.within) << p.n << " " << p.x;
    }
}

TEST(Maths, BesselPairAgainstTheCLibraryAndAtItsEdges) {
    // Against the C++ library over the orders and arguments of a guide's
    // modal series, above and below the turning point: within 1e-13, the
    // library's own error at these orders (8e-14 from mpmath's at the last
    // five points above, where the pair is within 2e-15).
    for (int n = 1; n <= 300; n += n < 12 ? 1 : 7) {
        sweep(0.0, 300.0, 3000, [n](double x) {
            double below = 0.0;
            double value = 0.0;
            cwcalc::bessel_jn_pair(n, x, below, value);
            ASSERT_NEAR(below, std::cyl_bessel_j(n - 1, x), 1e-13) << n << " " << x;
            ASSERT_NEAR(value, std::cyl_bessel_j(n, x), 1e-13) << n << " " << x;
        });
    }
    // At 0, and outside its range.
    double below = 1.0;
    double value = 1.0;
    cwcalc::bessel_jn_pair(1, 0.0, below, value);
    EXPECT_EQ(below, 1.0);
    EXPECT_EQ(value, 0.0);
    cwcalc::bessel_jn_pair(7, 0.0, below, value);
    EXPECT_EQ(below, 0.0);
    EXPECT_EQ(value, 0.0);
    for (const auto& [n, x] : {std::pair{0, 1.0}, std::pair{-2, 1.0}, std::pair{3, -1.0},
                               std::pair{3, static_cast<double>(NAN)}}) {
        cwcalc::bessel_jn_pair(n, x, below, value);
        EXPECT_TRUE(std::isnan(below) && std::isnan(value)) << n << " " << x;
    }
}

TEST(Maths, BesselPairHoldsIdentitiesItsRecurrenceDoesNotUse) {
    // Identities no step of the evaluation uses: 1 = J0^2 + 2 sum Jn^2,
    // cos x = J0 - 2 J2 + 2 J4 - ..., sin x = 2 (J1 - J3 + J5 - ...), and
    // the recurrence across neighbouring pairs, J(n-1) + J(n+1) = 2n/x Jn,
    // where one pair is taken upward and the next by Miller's recurrence.
    for (const double x : {0.3, 2.0, 9.7, 19.5, 20.5, 64.0, 137.3, 250.0}) {
        double squares = 0.0;
        double cosine = 0.0;
        double sine = 0.0;
        const int top = static_cast<int>(x) + 60;
        for (int n = 1; n <= top; ++n) {
            double below = 0.0;
            double value = 0.0;
            cwcalc::bessel_jn_pair(n, x, below, value);
            if (n == 1) {
                squares += below * below;
                cosine += below;
            }
            squares += 2.0 * value * value;
            cosine += n % 4 == 2 ? -2.0 * value : n % 4 == 0 ? 2.0 * value : 0.0;
            sine += n % 4 == 1 ? 2.0 * value : n % 4 == 3 ? -2.0 * value : 0.0;
        }
        // Each of the top terms within about 1e-16: the sums within top
        // times 2e-16.
        EXPECT_NEAR(squares, 1.0, 2e-16 * top) << x;
        EXPECT_NEAR(cosine, std::cos(x), 2e-16 * top) << x;
        EXPECT_NEAR(sine, std::sin(x), 2e-16 * top) << x;
        for (const int n :
             {static_cast<int>(x) - 1, static_cast<int>(x), static_cast<int>(x) + 1}) {
            if (n < 1) {
                continue;
            }
            double below = 0.0;
            double value = 0.0;
            double next_below = 0.0;
            double next = 0.0;
            cwcalc::bessel_jn_pair(n, x, below, value);
            cwcalc::bessel_jn_pair(n + 1, x, next_below, next);
            EXPECT_NEAR(next_below, value, 4e-15) << n << " " << x;
            EXPECT_NEAR(below + next, 2.0 * n / x * value, 1e-14) << n << " " << x;
        }
    }
}

TEST(Maths, BesselIntegralsMatchMpmathAndTheClosedForms) {
    // mpmath's besselj and quad at 30 digits: J(n-1), Jn and the integrals
    // of J(n-1), Jn and J(n+1) from 0 to x, above and below the turning
    // point and far out.
    struct Point {
        int n;
        double x;
        std::array<double, 5> want;  // J(n-1), Jn, the three integrals
    };
    const Point points[] = {
        {1,
         60.0,
         {-0.09147180408906187, 0.046598383758166318, 1.0481087367702835, 1.0914718040890619,
          0.95491196925395089}},
        {1,
         120.0,
         {0.071823415829156128, -0.011805211433001891, 0.98759720396046782, 0.92817658417084387,
          1.0112076268264716}},
        {40,
         120.0,
         {0.0041384447273001008, 0.072088646997365717, 1.0790381802377065, 1.021529535350803,
          0.93486088624297506}},
        {40,
         60.0,
         {0.016923518217627274, -0.077646197404715065, 0.84609907335730126, 0.88300096440116806,
          1.0013914681667314}},
        {2,
         250.0,
         {-0.04326903841033075, 0.025707221117921588, 1.0260533734252042, 1.0433739391079463,
          0.97463893118936106}},
        {150,
         280.0,
         {-0.027400963924220219, -0.051889203314231158, 0.94820307023760554, 0.99991245452428617,
          1.0519814768660679}},
    };
    for (const Point& p : points) {
        const cwcalc::BesselOrders o = cwcalc::bessel_jn_integrals(p.n, p.x);
        const std::array<double, 5> got{o.below, o.value, o.integral_below, o.integral,
                                        o.integral_above};
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], p.want[i], 4e-15) << p.n << " " << p.x << " " << i;
        }
    }
    // The integral of J1 is 1 - J0 (J0 by bessel_j0_j1, another method),
    // and each integral's slope is its Bessel function (a central
    // difference of step 1e-3, to its 1e-7 truncation).
    sweep(0.0, 300.0, 3001, [](double x) {
        const cwcalc::BesselOrders o = cwcalc::bessel_jn_integrals(2, x);
        double j0 = 0.0;
        double j1 = 0.0;
        cwcalc::bessel_j0_j1(x, j0, j1);
        ASSERT_NEAR(o.integral_below, 1.0 - j0, 4e-15) << x;
    });
    for (const int n : {1, 3, 17, 90}) {
        sweep(0.5, 200.0, 400, [n](double x) {
            const double h = 1e-3;
            const cwcalc::BesselOrders o = cwcalc::bessel_jn_integrals(n, x);
            const cwcalc::BesselOrders up = cwcalc::bessel_jn_integrals(n, x + h);
            const cwcalc::BesselOrders down = cwcalc::bessel_jn_integrals(n, x - h);
            ASSERT_NEAR((up.integral - down.integral) / (2.0 * h), o.value, 1e-7) << n << " " << x;
            ASSERT_NEAR((up.integral_below - down.integral_below) / (2.0 * h), o.below, 1e-7)
                << n << " " << x;
        });
    }
    // At 0, and outside its range.
    const cwcalc::BesselOrders zero = cwcalc::bessel_jn_integrals(1, 0.0);
    EXPECT_EQ(zero.below, 1.0);
    EXPECT_EQ(zero.value + zero.integral_below + zero.integral + zero.integral_above, 0.0);
    for (const auto& [n, x] : {std::pair{0, 1.0}, std::pair{2, -1.0}}) {
        EXPECT_TRUE(std::isnan(cwcalc::bessel_jn_integrals(n, x).integral)) << n << " " << x;
    }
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
    // The flag selects zeros of the derivative, and k counts from 1. Because J0' = -J1, the first
    // zero of J0' and the first zero of J1 are the same number, 3.8317, and the table holds it
    // under both descriptions.
    for (const Zero& z : zeros) {
        const double x = cwcalc::bessel_zero(z.n, z.k, z.of_derivative);
        EXPECT_LE(ulps(x, z.x), 2.0) << z.n << " " << z.k << " " << x;
    }
}

TEST(Maths, BesselDerivativeWithinItsBound) {
    // Against the C library's neighbours, J-1 = -J1 for n = 0.
    for (int n = 0; n <= 10; ++n) {
        sweep(0.0, 500.0, 20000, [n](double x) {
            // The reference is Jn' = (J(n-1) - J(n+1)) / 2. For n = 0 it becomes (-J1 - J1) / 2 =
            // -J1, so the special case keeps one formula for each order.
            const double below = n == 0 ? -::jn(1, x) : ::jn(n - 1, x);
            ASSERT_NEAR(cwcalc::bessel_jn_derivative(n, x), (below - ::jn(n + 1, x)) / 2.0, 4e-15)
                << n << " " << x;
        });
    }
}

TEST(Maths, FloorOfHalvesIntegersAndTheEdgeOfTheRange) {
    struct Case {
        double x, floor;
    };
    // These are the places where a floor built on truncation or on adding a large constant goes
    // wrong: negative fractions must go down, not towards zero, and -1e-300 must reach -1 although
    // it is lost when added to anything near 1. At 2^52 the doubles become whole numbers, so 2^52
    // - 1/2 is the largest one with a fraction.
    const Case cases[] = {
        {2.5, 2.0},
        {-2.5, -3.0},
        {3.0, 3.0},
        {-3.0, -3.0},
        {0.9999999999999999, 0.0},
        {-1e-300, -1.0},
        {4503599627370495.5, 4503599627370495.0},    // 2^52 - 1/2
        {-4503599627370495.5, -4503599627370496.0},  // -(2^52 - 1/2)
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cwcalc::floor_of(c.x), c.floor) << c.x;
    }
}

// A Gauss rule of 16 points integrates powers up to 2 * 16 - 1 = 31 exactly, so x^31 on a single
// panel is the hardest power that should leave just rounding error. The last argument is the
// number of panels.
TEST(Integral, SixteenPointPanelsAreExactToDegree31) {
    // int_0^1 x^31 = 1/32 on one panel; int_0^pi sin = 2 on four.
    EXPECT_NEAR(cwcalc::integral_of([](double x) { return std::pow(x, 31); }, 0.0, 1.0, 1),
                1.0 / 32.0, 1e-16);
    EXPECT_NEAR(cwcalc::integral_of([](double x) { return std::sin(x); }, 0.0, cwcalc::PI, 4), 2.0,
                1e-15);
    // No panels means an empty sum, which has to be exactly zero rather than a division of the
    // interval by zero.
    EXPECT_EQ(cwcalc::integral_of([](double) { return 1.0; }, 0.0, 1.0, 0), 0.0);
}

TEST(Peak, FindsAnInnerPeakAndAPeakAtAnEnd) {
    const auto parabola = [](double x) { return -(x - 0.3) * (x - 0.3); };
    // The tolerance of 1e-8 is within reach because the peak value is 0, so differences near 1e-16
    // between squares are still visible. With a peak of height 1, points within about 1e-8 of it
    // would round to nearly equal values.
    EXPECT_NEAR(cwcalc::peak_of(parabola, 0.0, 1.0, 10, 1e-9), 0.3, 1e-8);
    const auto rising = [](double x) { return x; };
    // For a function that rises to the end of the interval, the end itself must be returned,
    // exactly 1.0, and not a point just inside the last bracket.
    EXPECT_EQ(cwcalc::peak_of(rising, 0.0, 1.0, 10, 1e-9), 1.0);
}

}  // namespace

namespace {

using cwcalc::Complex;

// The phasor is cos x + j sin x, so its two parts are checked against the C library separately.
// The bound at 1e6 is far looser than the 1.5e-15 that sin_cos keeps over the same range, so
// replacing one by the other in code with large arguments changes the accuracy that is tested.
TEST(Phasor, CosineAndSineWithinTheirBound) {
    struct Range {
        double limit;
        double bound;
    };
    for (const Range r : {Range{1e3, 3.5e-16}, Range{1e6, 2e-12}}) {
        sweep(-r.limit, r.limit, 400000, [&](double x) {
            const Complex p = cwcalc::unit_phasor(x);
            ASSERT_NEAR(p.re, std::cos(x), r.bound) << x;
            ASSERT_NEAR(p.im, std::sin(x), r.bound) << x;
        });
    }
    // Near the quadrant boundaries, where the reduction changes branch.
    for (int q = -8; q <= 8; ++q) {
        // The multiples of pi/4 from -2 pi to 2 pi include both the axes (q even) and the
        // diagonals between them (q odd). The offsets put a point just before, at and just after
        // each one, so a wrong sign or swapped part on either side shows up.
        for (const double d : {-1e-9, 0.0, 1e-9}) {
            const double x = q * cwcalc::PI / 4.0 + d;
            const Complex p = cwcalc::unit_phasor(x);
            EXPECT_NEAR(p.re, std::cos(x), 3.5e-16) << x;
            EXPECT_NEAR(p.im, std::sin(x), 3.5e-16) << x;
        }
    }
    // There is no angle to reduce for NaN or infinity, so the result must be NaN.
    EXPECT_TRUE(std::isnan(cwcalc::unit_phasor(NAN).re));
    EXPECT_TRUE(std::isnan(cwcalc::unit_phasor(INFINITY).im));
}

// The argument is the complementary modulus k', not k. Were k passed, sqrt(1 - k'^2) would round
// to 1 for k' well below 1e-8 and the distinction between these cases would be lost. For small k'
// the integral grows like ln(4 / k'): at 1e-15 that is 1.3863 + 34.5388 = 35.9251, the first row.
TEST(Elliptic, CompleteIntegralWithinFourUlp) {
    // mpmath.ellipk(1 - k'^2) at 90 digits, k' the double given, from 1e-15
    // (rings 1e-15 of their size apart) to 1 (a ring and the axis).
    struct Case {
        double k_prime;
        double k;
    };
    for (const Case c : {Case{1e-15, 35.9250707560305758014},
                         Case{2.5000000000000004e-15, 35.0087800241564206573},
                         Case{5.000000000000001e-15, 34.3156328435964753479},
                         Case{1e-14, 33.6224856630365301963},
                         Case{2.5e-14, 32.7061949311623750995},
                         Case{5e-14, 32.0130477506024297901},
                         Case{1e-13, 31.3199005700424844807},
                         Case{2.5e-13, 30.403609838168329466},
                         Case{5e-13, 29.7104626576083841566},
                         Case{1e-12, 29.0173154770484388472},
                         Case{2.5e-12, 28.1010247451742838224},
                         Case{5e-12, 27.407877564614338513},
                         Case{1e-11, 26.7147303840543932035},
                         Case{2.4999999999999998e-11, 25.7984396521802381707},
                         Case{4.9999999999999995e-11, 25.1052924716202928613},
                         Case{1e-10, 24.4121452910603474226},
                         Case{2.5e-10, 23.4958545591861923319},
                         Case{5e-10, 22.8027073786262470235},
                         Case{1e-09, 22.109560198066301718},
                         Case{2.5e-09, 21.1932694661921467204},
                         Case{5e-09, 20.5001222856322015013},
                         Case{1e-08, 19.8069751050722565402},
                         Case{2.5e-08, 18.8906843731981038665},
                         Case{5e-08, 18.1975371926381665101},
                         Case{1e-07, 17.5043900120782517132},
                         Case{2.5e-07, 16.5880992802042989511},
                         Case{5e-07, 15.8949520996450410121},
                         Case{1e-06, 15.2018049190877152194},
                         Case{2.4999999999999998e-06, 14.2855141872307683613},
                         Case{4.9999999999999996e-06, 13.5923670067287667297},
                         Case{1e-05, 12.8992198263875994528},
                         Case{2.5e-05, 11.9829290959320465974},
                         Case{5e-05, 11.2897819200871323213},
                         Case{0.0001, 10.5966347570876602723},
                         Case{0.00025, 9.6803441368522979647},
                         Case{0.0005, 8.987197319861842986},
                         Case{0.001, 8.2940514636154399645},
                         Case{0.0025, 7.37776887351028538612},
                         Case{0.005, 6.68464725697620915829},
                         Case{0.01, 5.99158934050699638154},
                         Case{0.025, 5.07581077593480727674},
                         Case{0.05, 4.38414323213415947535},
                         Case{0.1, 3.69563736298987462291},
                         Case{0.25, 2.80120608466520404636},
                         Case{0.5, 2.15651564749964323544},
                         Case{1.0, 1.57079632679489661923},
                         Case{1.0, 1.57079632679489661923}}) {
        EXPECT_LE(ulps(cwcalc::elliptic_k(c.k_prime), c.k), 4.0) << c.k_prime;
    }
    // The integral diverges as k' goes to 0, so zero gives infinity; a negative k' is outside the
    // domain and gives NaN.
    EXPECT_EQ(cwcalc::elliptic_k(0.0), INFINITY);
    EXPECT_TRUE(std::isnan(cwcalc::elliptic_k(-0.5)));
}

TEST(GaussLegendre, RulesAreExactToDegreeTwoNMinusOne) {
    std::array<double, cwcalc::MAX_GAUSS_POINTS> x{};
    std::array<double, cwcalc::MAX_GAUSS_POINTS> w{};
    for (int n = 1; n <= cwcalc::MAX_GAUSS_POINTS; ++n) {
        ASSERT_TRUE(cwcalc::gauss_legendre(n, x.data(), w.data()));
        // int_-1^1 x^d dx = 2 / (d + 1) for even d, 0 for odd, up to 2n - 1.
        for (int d = 0; d <= 2 * n - 1; ++d) {
            double sum = 0.0;
            for (int i = 0; i < n; ++i) {
                sum += w[static_cast<std::size_t>(i)] * std::pow(x[static_cast<std::size_t>(i)], d);
            }
            const double exact = d % 2 == 0 ? 2.0 / (d + 1.0) : 0.0;
            ASSERT_NEAR(sum, exact, 2e-15) << n << " points, degree " << d;
        }
        for (int i = 1; i < n; ++i) {
            ASSERT_LT(x[static_cast<std::size_t>(i - 1)], x[static_cast<std::size_t>(i)]);
        }
    }
    // The 16-point rule against its published table (Abramowitz and
    // Stegun, table 25.4, to 21 figures): the tabled rule holds the nearest
    // doubles, the computed one is within 2e-16.
    constexpr double PUBLISHED_NODES[] = {0.0950125098376374401853, 0.281603550779258913230,
                                          0.458016777657227386342,  0.617876244402643748447,
                                          0.755404408355003033895,  0.865631202387831743880,
                                          0.944575023073232576078,  0.989400934991649932596};
    constexpr double PUBLISHED_WEIGHTS[] = {0.189450610455068496285,  0.182603415044923588867,
                                            0.169156519395002538189,  0.149595988816576732082,
                                            0.124628971255533872052,  0.0951585116824927848099,
                                            0.0622535239386478928628, 0.0271524594117540948518};
    ASSERT_TRUE(cwcalc::gauss_legendre(16, x.data(), w.data()));
    for (std::size_t i = 0; i < cwcalc::GL16_NODES.size(); ++i) {
        EXPECT_EQ(cwcalc::GL16_NODES[i], PUBLISHED_NODES[i]) << "node " << i;
        EXPECT_EQ(cwcalc::GL16_WEIGHTS[i], PUBLISHED_WEIGHTS[i]) << "weight " << i;
        EXPECT_NEAR(x[8 + i], PUBLISHED_NODES[i], 2e-16);
        EXPECT_NEAR(w[8 + i], PUBLISHED_WEIGHTS[i], 2e-16);
    }
    // The tabled rules on [0, 1] against the computed ones mapped there.
    struct UnitRule {
        const double* nodes;
        const double* weights;
        int n;
    };
    for (const UnitRule& r :
         {UnitRule{cwcalc::GL3_UNIT_NODES.data(), cwcalc::GL3_UNIT_WEIGHTS.data(), 3},
          UnitRule{cwcalc::GL4_UNIT_NODES.data(), cwcalc::GL4_UNIT_WEIGHTS.data(), 4}}) {
        ASSERT_TRUE(cwcalc::gauss_legendre(r.n, x.data(), w.data()));
        for (int i = 0; i < r.n; ++i) {
            const auto u = static_cast<std::size_t>(i);
            EXPECT_NEAR((x[u] + 1.0) / 2.0, r.nodes[i], 2e-16) << r.n << " points, node " << i;
            EXPECT_NEAR(w[u] / 2.0, r.weights[i], 2e-16) << r.n << " points, weight " << i;
            // Symmetric about 1/2 to the last bit: a digit mistyped in the
            // table's last place is within the tolerance above, not here.
            EXPECT_EQ(r.nodes[i] + r.nodes[r.n - 1 - i], 1.0) << r.n << " points, node " << i;
            EXPECT_EQ(r.weights[i], r.weights[r.n - 1 - i]) << r.n << " points, weight " << i;
        }
    }
    EXPECT_FALSE(cwcalc::gauss_legendre(0, x.data(), w.data()));
    EXPECT_FALSE(cwcalc::gauss_legendre(65, x.data(), w.data()));
}

TEST(GaussLegendre, OutermostNodesAndWeightsAgainstMpmath) {
    // mpmath at 40 digits: the largest root of P_n and its weight
    // 2 / ((1 - x^2) P_n'(x)^2), where the weights' error is the most.
    struct Outer {
        int n;
        double node, weight;
    };
    // The first row can be checked by hand: P2 has its root at 1 / sqrt(3) and P2' = 3x = sqrt(3)
    // there, so the weight is 2 / ((2/3) * 3) = 1. The single-point rule is left out, its one node
    // being 0.
    const Outer rules[] = {{2, 0.57735026918962576451, 1.0000000000000000000},
                           {3, 0.77459666924148337704, 0.55555555555555555556},
                           {4, 0.86113631159405257522, 0.34785484513745385737},
                           {5, 0.90617984593866399280, 0.23692688505618908751},
                           {6, 0.93246951420315202781, 0.17132449237917034504},
                           {7, 0.94910791234275852453, 0.12948496616886969327},
                           {8, 0.96028985649753623168, 0.10122853629037625915},
                           {9, 0.96816023950762608984, 0.081274388361574411972},
                           {10, 0.97390652851717172008, 0.066671344308688137594},
                           {11, 0.97822865814605699280, 0.055668567116173666483},
                           {12, 0.98156063424671925069, 0.047175336386511827195},
                           {13, 0.98418305471858814947, 0.040484004765315879520},
                           {14, 0.98628380869681233884, 0.035119460331751863032},
                           {15, 0.98799251802048542849, 0.030753241996117268355},
                           {16, 0.98940093499164993260, 0.027152459411754094852},
                           {17, 0.99057547531441733568, 0.024148302868547931960},
                           {18, 0.99156516842093094673, 0.021616013526483310313},
                           {19, 0.99240684384358440319, 0.019461788229726477036},
                           {20, 0.99312859918509492479, 0.017614007139152118312},
                           {21, 0.99375217062038950026, 0.016017228257774333324},
                           {22, 0.99429458548239929207, 0.014627995298272200685},
                           {23, 0.99476933499755212352, 0.013411859487141772081},
                           {24, 0.99518721999702136018, 0.012341229799987199547},
                           {25, 0.99555696979049809791, 0.011393798501026287948},
                           {26, 0.99588570114561692900, 0.010551372617343007156},
                           {27, 0.99617926288898856694, 0.0097989960512943602612},
                           {28, 0.99644249757395444995, 0.0091242825930945177388},
                           {29, 0.99667944226059658616, 0.0085169038787464096543},
                           {30, 0.99689348407464954027, 0.0079681924961666056155},
                           {31, 0.99708748181947707406, 0.0074708315792487758587},
                           {32, 0.99726386184948156354, 0.0070186100094700966004},
                           {33, 0.99742469424645521727, 0.0066062278475873780586},
                           {34, 0.99757175379084191924, 0.0062291405559086847186},
                           {35, 0.99770656909960029726, 0.0058834334204430849758},
                           {36, 0.99783046248408583620, 0.0055657196642450453613},
                           {37, 0.99794458247791364894, 0.0052730572794979393517},
                           {38, 0.99804993053568761981, 0.0050028807496393456759},
                           {39, 0.99814738306643290601, 0.0047529446916351013708},
                           {40, 0.99823770971055920035, 0.0045212770985331912585},
                           {41, 0.99832158857477144152, 0.0043061403581648876840},
                           {42, 0.99839961899006241502, 0.0041059986046490846106},
                           {43, 0.99847233224250771352, 0.0039194902538441272830},
                           {44, 0.99854020063677422494, 0.0037454048031127775152},
                           {45, 0.99860364518193663816, 0.0035826631552835589311},
                           {46, 0.99866304213381798113, 0.0034303008681070482860},
                           {47, 0.99871872858421210918, 0.0032874538425280148832},
                           {48, 0.99877100725242611860, 0.0031533460523058386327},
                           {49, 0.99882015060663537936, 0.0030272789889229050775},
                           {50, 0.99886640442007105019, 0.0029086225531551409584},
                           {51, 0.99890999084890349517, 0.0027968071710898955755},
                           {52, 0.99895111110395027809, 0.0026913169500471111190},
                           {53, 0.99898994777632822712, 0.0025916837205670318116},
                           {54, 0.99902666686734098385, 0.0024974818357615857759},
                           {55, 0.99906141956481854148, 0.0024083236199797888192},
                           {56, 0.99909434380146558435, 0.0023238553757732155011},
                           {57, 0.99912556562526285057, 0.0022437538722506629097},
                           {58, 0.99915520040738660644, 0.0021677232496274499431},
                           {59, 0.99918335390929468376, 0.0020954922845412234027},
                           {60, 0.99921012322743602203, 0.0020268119688737584964},
                           {61, 0.99923559763136347173, 0.0019614533616702826718},
                           {62, 0.99925985930877702970, 0.0018992056795136904804},
                           {63, 0.99928298402912378038, 0.0018398745955770841171},
                           {64, 0.99930504173577213946, 0.0017832807216964329473}};
    std::array<double, cwcalc::MAX_GAUSS_POINTS> x{};
    std::array<double, cwcalc::MAX_GAUSS_POINTS> w{};
    for (const Outer& r : rules) {
        ASSERT_TRUE(cwcalc::gauss_legendre(r.n, x.data(), w.data()));
        const auto last = static_cast<std::size_t>(r.n - 1);
        EXPECT_NEAR(x[last], r.node, 1.2e-16) << r.n << " points";
        EXPECT_NEAR(w[last], r.weight, 6e-16) << r.n << " points";
        // The two outermost nodes have to be mirror images to the last bit, not just within the
        // tolerance.
        EXPECT_EQ(x[0], -x[last]) << r.n << " points";
    }
}

TEST(ComplexArithmetic, ProductsAndQuotientsByHand) {
    const Complex a{3.0, -4.0};
    const Complex b{1.0, 2.0};
    const Complex p = a * b;  // 3 + 6j - 4j + 8 = 11 + 2j
    EXPECT_EQ(p.re, 11.0);
    EXPECT_EQ(p.im, 2.0);
    const Complex q = a / b;  // (3 - 4j)(1 - 2j) / 5 = (-5 - 10j) / 5
    EXPECT_EQ(q.re, -1.0);
    EXPECT_EQ(q.im, -2.0);
    // Smith's quotient does not overflow where |b|^2 would.
    const Complex big = Complex{1e300, 1e300} / Complex{1e300, -1e300};
    // The exact quotient is j. The squared size of the divisor would be 2e600, beyond the largest
    // double of about 1.8e308, so a quotient that forms it would end in infinity or NaN.
    EXPECT_NEAR(big.re, 0.0, 1e-16);
    EXPECT_NEAR(big.im, 1.0, 1e-16);
    // The norm is the squared size, 9 + 16 = 25, with no square root taken.
    EXPECT_EQ(cwcalc::norm_squared(a), 25.0);
}

// Every operation of the complex type on parts worked by hand, each part
// exact in binary so that the results compare exactly. The quotients take
// both of Smith's branches (|re| >= |im| of the divisor and the other).
TEST(ComplexArithmetic, EveryOperationOnPartsWorkedByHand) {
    struct Case {
        const char* what;
        Complex got;
        Complex want;
    };
    const Complex a{3.0, -4.0};
    const Complex b{1.0, 2.0};
    Complex sum = a;
    sum += b;
    Complex difference = a;
    difference -= b;
    for (const Case& c : {
             Case{"a + b", a + b, {4.0, -2.0}},
             Case{"a - b", a - b, {2.0, -6.0}},
             Case{"-a", -a, {-3.0, 4.0}},
             Case{"a += b", sum, {4.0, -2.0}},
             Case{"a -= b", difference, {2.0, -6.0}},
             Case{"2 a", 2.0 * a, {6.0, -8.0}},
             Case{"a 2", a * 2.0, {6.0, -8.0}},
             Case{"a / 4", a / 4.0, {0.75, -1.0}},
             Case{"a / -0.5", a / -0.5, {-6.0, 8.0}},
             // (3 - 4j)(2 + j) = 6 + 3j - 8j + 4 = 10 - 5j
             Case{"a (2 + j)", a * Complex{2.0, 1.0}, {10.0, -5.0}},
             // divisor 2 + j, |re| > |im|: (3 - 4j)(2 - j) / 5 = (2 - 11j) / 5
             Case{"a / (2 + j)", a / Complex{2.0, 1.0}, {0.4, -2.2}},
             // divisor 4 - 2j: (10 - 5j)(4 + 2j) / 20 = (50 + 0j) / 20
             Case{"(10 - 5j) / (4 - 2j)", Complex{10.0, -5.0} / Complex{4.0, -2.0}, {2.5, 0.0}},
             // divisor -1 + 2j, |im| > |re|: (3 - 4j)(-1 - 2j) / 5 = (-11 - 2j) / 5
             Case{"a / (-1 + 2j)", a / Complex{-1.0, 2.0}, {-2.2, -0.4}},
             // divisor 2j: (3 - 4j) / 2j = -2 - 1.5j
             Case{"a / 2j", a / Complex{0.0, 2.0}, {-2.0, -1.5}},
             // divisor -4: a real divisor of either sign
             Case{"a / -4", a / Complex{-4.0, 0.0}, {-0.75, 1.0}},
             // parts well below 1 in size: (3 - 4j) 16 and (3 - 4j)(-16j)
             Case{"a / 0.0625", a / Complex{0.0625, 0.0}, {48.0, -64.0}},
             Case{"a / 0.0625j", a / Complex{0.0, 0.0625}, {-64.0, -48.0}},
             Case{"conjugate", cwcalc::conjugate(a), {3.0, 4.0}},
             Case{"j a", cwcalc::times_j(a), {4.0, 3.0}},
         }) {
        EXPECT_NEAR(c.got.re, c.want.re, 1e-15) << c.what;
        EXPECT_NEAR(c.got.im, c.want.im, 1e-15) << c.what;
    }
    EXPECT_EQ(cwcalc::norm_squared(Complex{-5.0, 12.0}), 169.0);
    // A quotient by zero has no value.
    const Complex by_zero = a / Complex{0.0, 0.0};
    EXPECT_TRUE(std::isnan(by_zero.re) || std::isnan(by_zero.im));
}

// Loads on the 50 ohm line worked by hand: Gamma = (Z - 50) / (Z + 50),
// S11 = 10 log10 |Gamma|^2, VSWR = (1 + |Gamma|) / (1 - |Gamma|).
TEST(Reflection, GammaS11AndVswrOfLoadsWorkedByHand) {
    struct Load {
        Complex z_ohm;
        Complex gamma;
        double s11_db;
        double vswr;
    };
    const double minus_inf = -std::numeric_limits<double>::infinity();
    for (const Load& c : {
             Load{{50.0, 0.0}, {0.0, 0.0}, minus_inf, 1.0},  // matched
             Load{{100.0, 0.0}, {1.0 / 3.0, 0.0}, -9.5424250943932487, 2.0},
             Load{{25.0, 0.0}, {-1.0 / 3.0, 0.0}, -9.5424250943932487, 2.0},
             // 50j / (100 + 50j) = 0.2 + 0.4j, |Gamma|^2 = 0.2; VSWR the
             // golden ratio squared.
             Load{{50.0, 50.0}, {0.2, 0.4}, -6.9897000433601880, 2.6180339887498949},
             Load{{50.0, -50.0}, {0.2, -0.4}, -6.9897000433601880, 2.6180339887498949},
         }) {
        const Complex g = cwcalc::reflection_coefficient(c.z_ohm);
        EXPECT_NEAR(g.re, c.gamma.re, 1e-15) << c.z_ohm.re << " " << c.z_ohm.im;
        EXPECT_NEAR(g.im, c.gamma.im, 1e-15) << c.z_ohm.re << " " << c.z_ohm.im;
        if (c.s11_db == minus_inf) {
            EXPECT_EQ(cwcalc::s11_db_of(c.z_ohm), minus_inf);
        } else {
            EXPECT_NEAR(cwcalc::s11_db_of(c.z_ohm), c.s11_db, 1e-13) << c.z_ohm.re;
        }
        EXPECT_NEAR(cwcalc::vswr_of(c.z_ohm), c.vswr, 1e-14) << c.z_ohm.re << " " << c.z_ohm.im;
    }
    // A short reflects everything: |Gamma| = 1, S11 0 dB, the VSWR infinite.
    EXPECT_EQ(cwcalc::s11_db_of({0.0, 0.0}), 0.0);
    EXPECT_EQ(cwcalc::vswr_of({0.0, 0.0}), std::numeric_limits<double>::infinity());
    // No impedance, no figures.
    EXPECT_TRUE(std::isnan(cwcalc::s11_db_of({NAN, NAN})));
    EXPECT_TRUE(std::isnan(cwcalc::vswr_of({NAN, NAN})));
}

// A fixed sequence of doubles in [-1, 1) (xorshift64), the same on every
// build.
class Draws {
  public:
    // Each call advances the state, so the values depend on the order of the calls. A new Draws
    // starts the sequence again from the same seed.
    double next() {
        state_ ^= state_ << 13U;
        state_ ^= state_ >> 7U;
        state_ ^= state_ << 17U;
        // The top 53 bits fit a double exactly. Scaled by 2^-52 they lie in [0, 2), and
        // subtracting 1 gives [-1, 1): a shifted state of 2^52 gives 0, and the largest, 2^53 - 1,
        // gives 1 - 2^-52.
        return static_cast<double>(state_ >> 11U) * 0x1p-52 - 1.0;
    }

  private:
    // The seed must not be zero: shifts and exclusive ors of zero stay zero, and each draw would
    // then be -1.
    std::uint64_t state_ = 88172645463325252U;
};

// The error of z from (re, im), in units in the last place of the larger
// of |re| and |im|.
double ulps_of_larger(Complex z, long double re, long double im) {
    // One part of a product can nearly cancel while the other stays large, so its own ulp would be
    // an unfair measure. The error is therefore taken relative to the larger part.
    const double larger =
        std::fmax(std::fabs(static_cast<double>(re)), std::fabs(static_cast<double>(im)));
    // The subtraction is done in long double and narrowed afterwards, so the reference is not
    // rounded to double before the error is formed.
    const double error = std::fmax(std::fabs(static_cast<double>(z.re - re)),
                                   std::fabs(static_cast<double>(z.im - im)));
    return error / (std::nextafter(larger, INFINITY) - larger);
}

TEST(ComplexArithmetic, ProductsQuotientsAndNormsWithinTheirBound) {
    // Against the same formulas in long double, over parts of either sign
    // from 2^-19 to 2^19 in size.
    if (std::numeric_limits<long double>::digits <= std::numeric_limits<double>::digits) {
        GTEST_SKIP() << "long double is no wider than double on this build: no reference";
    }
    Draws draw;
    for (int i = 0; i < 200000; ++i) {
        // The cast drops the fraction towards zero: a draw of 0.97 gives 19.4 and the scale 2^19,
        // while -0.04 gives -0.8 and the scale 1.
        const double scale_a = std::ldexp(1.0, static_cast<int>(20.0 * draw.next()));
        const double scale_b = std::ldexp(1.0, static_cast<int>(20.0 * draw.next()));
        // Braced initialisers are evaluated from left to right, so the real part takes the earlier
        // draw on every compiler. Function arguments in parentheses would not promise that order.
        const Complex a{draw.next() * scale_a, draw.next() * scale_a};
        const Complex b{draw.next() * scale_b, draw.next() * scale_b};
        using Wide = long double;
        // One operand of each product is widened first, which makes the whole expression long
        // double. Without it the reference would carry the same rounding as the product under
        // test.
        const Wide product_re = Wide{a.re} * b.re - Wide{a.im} * b.im;
        const Wide product_im = Wide{a.re} * b.im + Wide{a.im} * b.re;
        ASSERT_LE(ulps_of_larger(a * b, product_re, product_im), 2.0) << i;
        const Wide d = Wide{b.re} * b.re + Wide{b.im} * b.im;
        const Wide quotient_re = (Wide{a.re} * b.re + Wide{a.im} * b.im) / d;
        const Wide quotient_im = (Wide{a.im} * b.re - Wide{a.re} * b.im) / d;
        ASSERT_LE(ulps_of_larger(a / b, quotient_re, quotient_im), 4.0) << i;
        const Wide norm = Wide{a.re} * a.re + Wide{a.im} * a.im;
        // A sum of two squares cannot cancel, so the plain ulp count is fair here and the bound
        // can be tighter.
        ASSERT_LE(ulps(cwcalc::norm_squared(a), static_cast<double>(norm)), 1.0) << i;
    }
}

TEST(LinearSolve, RecoversAKnownSolution) {
    // A diagonally weak, non-symmetric complex matrix whose first pivot is
    // 0, so that the row exchanges matter; x chosen, b = A x.
    constexpr int N = 40;
    std::array<Complex, N * N> a{};
    std::array<Complex, N> x{};
    std::array<Complex, N> b{};
    for (int i = 0; i < N; ++i) {
        x[static_cast<std::size_t>(i)] = {std::cos(0.3 * i), std::sin(0.7 * i) - 0.2};
        for (int j = 0; j < N; ++j) {
            a[static_cast<std::size_t>(i * N + j)] = {std::sin(1.3 * i * j + 0.1 * i + 0.5),
                                                      std::cos(0.9 * i - 0.4 * j * j)};
        }
    }
    // The zero goes in before b is formed below, so that b belongs to the matrix that is factored.
    // Without a row exchange the first elimination step would divide by it.
    a[0] = {0.0, 0.0};
    for (int i = 0; i < N; ++i) {
        Complex sum{0.0, 0.0};
        for (int j = 0; j < N; ++j) {
            sum += a[static_cast<std::size_t>(i * N + j)] * x[static_cast<std::size_t>(j)];
        }
        b[static_cast<std::size_t>(i)] = sum;
    }
    std::array<int, N> pivots{};
    // The factors take the place of the matrix in a, and the solve then turns b into the solution
    // in place. Both the right side and the chosen x must therefore be complete before this call.
    ASSERT_TRUE(cwcalc::lu_factor(a.data(), N, N, pivots.data()));
    cwcalc::lu_solve(a.data(), N, N, pivots.data(), b.data());
    for (int i = 0; i < N; ++i) {
        EXPECT_NEAR(b[static_cast<std::size_t>(i)].re, x[static_cast<std::size_t>(i)].re, 1e-11);
        EXPECT_NEAR(b[static_cast<std::size_t>(i)].im, x[static_cast<std::size_t>(i)].im, 1e-11);
    }
}

TEST(LinearSolve, BackwardErrorWithinItsBoundAtTheLargestSize) {
    // 640 unknowns, the most a moment matrix has: a random matrix, and one
    // whose columns fall over eight decades (condition near 1e8). The
    // residual b - A x, in long double, against |A| |x| row by row.
    constexpr int N = 640;
    // The draws restart for each pass, so both matrices are built from the same random numbers and
    // differ in the column scaling alone.
    for (const double decades : {0.0, 8.0}) {
        Draws draw;
        std::vector<Complex> a(static_cast<std::size_t>(N) * N);
        std::vector<Complex> b(N);
        std::vector<int> pivots(N);
        for (int i = 0; i < N; ++i) {
            for (int j = 0; j < N; ++j) {
                // With 8 decades, column 0 keeps the factor 1 and column 639 gets 1e-8, with equal
                // ratios between neighbours. With 0 decades each factor is 1.
                const double scale = std::pow(10.0, -decades * j / (N - 1));
                a[static_cast<std::size_t>(i * N + j)] = {draw.next() * scale, draw.next() * scale};
            }
            b[static_cast<std::size_t>(i)] = {draw.next(), draw.next()};
        }
        // The factorisation and the solve overwrite a and b, and the residual needs the original
        // matrix and right side, so copies are kept.
        const std::vector<Complex> matrix = a;
        const std::vector<Complex> rhs = b;
        ASSERT_TRUE(cwcalc::lu_factor(a.data(), N, N, pivots.data()));
        cwcalc::lu_solve(a.data(), N, N, pivots.data(), b.data());
        double worst = 0.0;
        for (int i = 0; i < N; ++i) {
            // The residual is what remains after 640 products cancel almost completely against the
            // right side. In plain double the rounding of this sum itself would swamp the quantity
            // being measured.
            long double re = rhs[static_cast<std::size_t>(i)].re;
            long double im = rhs[static_cast<std::size_t>(i)].im;
            double size = 0.0;
            for (int j = 0; j < N; ++j) {
                const Complex m = matrix[static_cast<std::size_t>(i * N + j)];
                const Complex x = b[static_cast<std::size_t>(j)];
                re -= static_cast<long double>(m.re) * x.re - static_cast<long double>(m.im) * x.im;
                im -= static_cast<long double>(m.re) * x.im + static_cast<long double>(m.im) * x.re;
                // The row's sum of |a| |x| is the scale against which its residual is judged. This
                // makes the ratio a measure of the solver and not of the matrix, so the badly
                // conditioned case can be held to the same 1e-13 as the other.
                size += std::hypot(m.re, m.im) * std::hypot(x.re, x.im);
            }
            worst = std::fmax(worst,
                              std::hypot(static_cast<double>(re), static_cast<double>(im)) / size);
        }
        EXPECT_LE(worst, 1e-13) << decades << " decades";
    }
}

TEST(LinearSolve, SymmetricFactorsRecoverAKnownSolutionAndTheBilinearForm) {
    // A complex symmetric (not Hermitian) matrix, A^T = A, with an
    // indefinite real part, as the moment matrices with their phi rows'
    // signs changed are; x chosen, b = A x. Then b^T A^-1 c for a second
    // vector c from the forward halves alone, against x^T c (b^T A^-1 c =
    // x^T A A^-1 c).
    constexpr int N = 40;
    std::array<Complex, N * N> a{};
    std::array<Complex, N> x{};
    std::array<Complex, N> c{};
    const auto u = [](int i) { return static_cast<std::size_t>(i); };
    for (int i = 0; i < N; ++i) {
        x[u(i)] = {std::cos(0.3 * i), std::sin(0.7 * i) - 0.2};
        c[u(i)] = {std::sin(0.2 * i + 1.0), 0.5 - std::cos(1.1 * i)};
        for (int j = 0; j <= i; ++j) {
            const Complex v{std::sin(1.3 * i * j + 0.1 * (i + j) + 0.5),
                            std::cos(0.9 * (i + j) - 0.4 * i * j)};
            // One computed value is stored on both sides of the diagonal. Evaluating the formula
            // twice with i and j exchanged could round differently, and the matrix would then not
            // be exactly symmetric.
            a[u(i * N + j)] = v;
            a[u(j * N + i)] = v;
        }
        // The sine added above is at most 1 in size, so the real diagonal lies between 5 and 7 in
        // even rows and between -7 and -5 in odd ones. Entries of both signs are what make the
        // real part indefinite.
        a[u(i * N + i)] += Complex{i % 2 == 0 ? 6.0 : -6.0, 1.0};
    }
    std::array<Complex, N> b{};
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            b[u(i)] += a[u(i * N + j)] * x[u(j)];
        }
    }
    ASSERT_TRUE(cwcalc::ldlt_factor(a.data(), N, N));
    std::array<Complex, N> yb{};
    std::array<Complex, N> solved = b;
    // This call has two results: solved is replaced by what the backward half needs, and yb
    // receives the vector for the bilinear form. A null pointer, as in the call for c, leaves the
    // second one out.
    cwcalc::ldlt_forward(a.data(), N, N, solved.data(), yb.data());
    std::array<Complex, N> dc = c;
    cwcalc::ldlt_forward(a.data(), N, N, dc.data(), nullptr);
    Complex form{0.0, 0.0};
    Complex expected{0.0, 0.0};
    for (int i = 0; i < N; ++i) {
        // With A = L D L^T the form is (L^-1 b)^T D^-1 (L^-1 c), so the division by D must be in
        // exactly one of the two vectors; multiplying two vectors of the same kind would be wrong.
        // The products are not conjugated, since A is symmetric and not Hermitian.
        form += yb[u(i)] * dc[u(i)];
        expected += x[u(i)] * c[u(i)];
    }
    EXPECT_NEAR(form.re, expected.re, 1e-11);
    EXPECT_NEAR(form.im, expected.im, 1e-11);
    // The backward half completes the solution and must follow the forward half on the same
    // vector. The form above did not need it, which is why dc is left half solved.
    cwcalc::ldlt_backward(a.data(), N, N, solved.data());
    for (int i = 0; i < N; ++i) {
        EXPECT_NEAR(solved[u(i)].re, x[u(i)].re, 1e-11);
        EXPECT_NEAR(solved[u(i)].im, x[u(i)].im, 1e-11);
    }
}

TEST(LinearSolve, SymmetricBackwardErrorWithinItsBoundAtTheLargestSize) {
    // 640 unknowns, the largest order ldlt_factor takes: a random complex
    // symmetric matrix (its pivots need no exchange). The residual b - A x
    // in long double against |A| |x| row by row: 2.3e-14 measured.
    constexpr int N = cwcalc::MAX_SYMMETRIC_ORDER;
    const auto u = [](int i) { return static_cast<std::size_t>(i); };
    Draws draw;
    // At 640 by 640 the entries take about 6.5 MB at two doubles each, too much for a typical
    // stack, so these are vectors where the smaller tests use arrays.
    std::vector<Complex> a(u(N) * N);
    std::vector<Complex> b(N);
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j <= i; ++j) {
            const Complex v{draw.next(), draw.next()};
            a[u(i * N + j)] = v;
            a[u(j * N + i)] = v;
        }
        b[u(i)] = {draw.next(), draw.next()};
    }
    // Kept for the residual, since the calls below work in place. No pivot array appears because
    // this factorisation makes no exchanges.
    const std::vector<Complex> matrix = a;
    const std::vector<Complex> rhs = b;
    ASSERT_TRUE(cwcalc::ldlt_factor(a.data(), N, N));
    cwcalc::ldlt_forward(a.data(), N, N, b.data(), nullptr);
    cwcalc::ldlt_backward(a.data(), N, N, b.data());
    double worst = 0.0;
    for (int i = 0; i < N; ++i) {
        long double re = rhs[u(i)].re;
        long double im = rhs[u(i)].im;
        double size = 0.0;
        for (int j = 0; j < N; ++j) {
            const Complex m = matrix[u(i * N + j)];
            const Complex x = b[u(j)];
            re -= static_cast<long double>(m.re) * x.re - static_cast<long double>(m.im) * x.im;
            im -= static_cast<long double>(m.re) * x.im + static_cast<long double>(m.im) * x.re;
            size += std::hypot(m.re, m.im) * std::hypot(x.re, x.im);
        }
        // The largest ratio over the rows is kept, so a single bad row cannot hide behind 639 good
        // ones.
        worst =
            std::fmax(worst, std::hypot(static_cast<double>(re), static_cast<double>(im)) / size);
    }
    EXPECT_LE(worst, 1e-13);
}

TEST(LinearSolve, SymmetricFactorsRefuseAVanishingPivot) {
    // [0 1; 1 0] is symmetric and regular, but needs the exchange that
    // L D L^T does not make; so does [1 1; 1 1 + 1e-12] in effect (its
    // second pivot 1e-12 of the first), and an order above the largest.
    std::array<Complex, 4> exchange{{{0.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}, {0.0, 0.0}}};
    EXPECT_FALSE(cwcalc::ldlt_factor(exchange.data(), 2, 2));
    std::array<Complex, 4> nearly{{{1.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}, {1.0 + 1e-12, 0.0}}};
    // Eliminating the first column leaves 1 + 1e-12 - 1 * 1 = 1e-12 as the second pivot, which
    // must be refused. The next matrix leaves 1e-8 and must be accepted, so the limit has to lie
    // between these two.
    EXPECT_FALSE(cwcalc::ldlt_factor(nearly.data(), 2, 2));
    std::array<Complex, 4> fine{{{1.0, 0.0}, {1.0, 0.0}, {1.0, 0.0}, {1.0 + 1e-8, 0.0}}};
    EXPECT_TRUE(cwcalc::ldlt_factor(fine.data(), 2, 2));
    // The array holds four entries, so the order has to be refused before the matrix is touched.
    EXPECT_FALSE(cwcalc::ldlt_factor(fine.data(), cwcalc::MAX_SYMMETRIC_ORDER + 1, 2));
}

TEST(LinearSolve, TwoByTwoByHandAndASingularMatrix) {
    // [0 1; 2j 1] x = [1; 1 + 2j] has x = [1, 1] and needs the exchange.
    std::array<Complex, 4> a{{{0.0, 0.0}, {1.0, 0.0}, {0.0, 2.0}, {1.0, 0.0}}};
    std::array<Complex, 2> b{{{1.0, 0.0}, {1.0, 2.0}}};
    std::array<int, 2> pivots{};
    ASSERT_TRUE(cwcalc::lu_factor(a.data(), 2, 2, pivots.data()));
    // The pivot entry is the zero-based index of the row exchanged with row 0, here row 1, whose
    // first entry is 2j.
    EXPECT_EQ(pivots[0], 1);
    cwcalc::lu_solve(a.data(), 2, 2, pivots.data(), b.data());
    EXPECT_NEAR(b[0].re, 1.0, 1e-15);
    EXPECT_NEAR(b[0].im, 0.0, 1e-15);
    EXPECT_NEAR(b[1].re, 1.0, 1e-15);
    EXPECT_NEAR(b[1].im, 0.0, 1e-15);
    // The second row is half the first. The multiplier 0.5 is exact in binary, so elimination
    // leaves (1 + j) - 0.5 * (2 + 2j) = 0 with no rounding residue to pass for a pivot.
    std::array<Complex, 4> singular{{{1.0, 1.0}, {2.0, 2.0}, {0.5, 0.5}, {1.0, 1.0}}};
    EXPECT_FALSE(cwcalc::lu_factor(singular.data(), 2, 2, pivots.data()));
}

TEST(Bessel, SecondOrderWithinItsBound) {
    struct Range {
        double low;
        double high;
        double bound;
    };
    for (const Range r :
         {Range{0.0, 2.0, 3e-16}, Range{2.0, 12.0, 1.3e-15}, Range{12.0, 20.0, 4.5e-15}}) {
        sweep(r.low, r.high, 100000, [&](double x) {
            for (const double v : {x, -x}) {
                double j0 = 0.0;
                double j1 = 0.0;
                // bessel_j2 builds on J0 and J1, so they must first be computed at the same
                // argument, sign included. The reference is called with x and not v because the
                // standard function does not accept negative arguments.
                cwcalc::bessel_j0_j1(v, j0, j1);
                // J2 is even.
                ASSERT_NEAR(cwcalc::bessel_j2(v, j0, j1), std::cyl_bessel_j(2.0, x), r.bound) << v;
            }
        });
    }
    double j0 = 0.0;
    double j1 = 0.0;
    cwcalc::bessel_j0_j1(0.0, j0, j1);
    // At zero the recurrence 2 J1 / x - J0 would be 0 / 0, so the exact zero shows that this
    // argument gets its own treatment.
    EXPECT_EQ(cwcalc::bessel_j2(0.0, j0, j1), 0.0);
}

TEST(Bessel, OrdersZeroToTwoAtOnceWithinTheirBound) {
    sweep(-5.0, 5.0, 200000, [](double x) {
        double j0 = 0.0;
        double j1 = 0.0;
        double j2 = 0.0;
        cwcalc::bessel_j012(x, j0, j1, j2);
        // The standard function takes the size of x, so the sign of the odd J1 is put back by
        // hand; J0 and J2 are even and need no correction.
        const double sign = x < 0.0 ? -1.0 : 1.0;
        ASSERT_NEAR(j0, std::cyl_bessel_j(0.0, std::fabs(x)), 2e-15) << x;
        ASSERT_NEAR(j1, sign * std::cyl_bessel_j(1.0, std::fabs(x)), 2e-15) << x;
        ASSERT_NEAR(j2, std::cyl_bessel_j(2.0, std::fabs(x)), 2e-15) << x;
    });
    // Beyond 5, the same as the separate functions.
    double j0 = 0.0;
    double j1 = 0.0;
    double j2 = 0.0;
    cwcalc::bessel_j012(7.5, j0, j1, j2);
    // The bound is the one the separate J2 test uses between 2 and 12.
    EXPECT_NEAR(j2, std::cyl_bessel_j(2.0, 7.5), 1.3e-15);
}

// The text scans against the C library's strchr, strcspn and strcmp, on the
// edges: empty texts, a hit on the first and the last byte, none at all, a
// text that is a prefix of the other, bytes above 0x7f.
TEST(Text, ScansAgreeWithTheCLibrary) {
    struct Case {
        const char* text;
        char byte;
        const char* stops;
        const char* other;
    };
    const std::array<Case, 9> cases{{
        {"", 'x', "xX", ""},
        {"=value", '=', "=", "=value"},
        {"dish=600", '=', "=", "dish"},
        {"600x550", 'x', "xX", "600x5500"},
        {"60X55cm", 'x', "xX", "60X55cm"},
        {"90", '=', "", "91"},
        {"probe-diameter", 'r', "-", "probe-position"},
        {"{max_hole} mm", '}', "}{", "{max_hole} mm"},
        {"\xe2\x80\xae", '\x80', "\xae", "\xe2\x80"},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(cwcalc::find_byte(c.text, c.byte), std::strchr(c.text, c.byte)) << c.text;
        EXPECT_EQ(cwcalc::length_before(c.text, c.stops), std::strcspn(c.text, c.stops)) << c.text;
        EXPECT_EQ(cwcalc::same_text(c.text, c.other), std::strcmp(c.text, c.other) == 0)
            << c.text << " and " << c.other;
        EXPECT_TRUE(cwcalc::same_text(c.text, c.text)) << c.text;
    }
}

}  // namespace
