// The offset dish from its tape measures, and how a feed illuminates it,
// against a second route: the cut paraboloid built from f and h, measured
// numerically as a tape would and solved back (worked once in Python and
// pinned), and the aperture integrated in the aperture plane with the
// reflection taken off the surface's normal.
#include <gtest/gtest.h>

#include <cmath>

#include "dish/geometry.h"
#include "dish/illumination.h"
#include "numeric/maths.h"

namespace {

// The figures of one dish, worked by building the paraboloid z = r^2/4f
// with a cylinder of diameter W, h off its axis, measuring the chord H and
// the largest sag square to it numerically, solving (f, h) by Newton, and
// taking the angles, the distances and the aim point from the rim points
// and the cone through them.
struct DishCase {
    double height, width, depth;
    double f, h, feed_deg, half_deg, bottom_deg, to_bottom, to_top, aim, equivalent_fd;
};

// The eight dishes builders reuse, and two more: a prime-focus dish given
// as an oval of no offset, and a deep offset past 90 degrees.
constexpr DishCase DISHES[] = {
    {350, 320, 30, 195.0476, 172.8298, 42.3546, 38.5871, 3.7674, 195.2586, 337.0331, 128.3892, 0.71414},
    {450, 400, 37, 240.2402, 247.6340, 48.6348, 37.3114, 11.3234, 242.6014, 448.7567, 157.9075, 0.74048},
    {550, 500, 45, 315.6566, 289.3040, 44.0684, 36.9434, 7.1250, 316.8801, 546.0088, 201.9774, 0.74840},
    {600, 550, 50, 346.6146, 302.2373, 42.0335, 37.5334, 4.5000, 347.1497, 586.9412, 222.9866, 0.73577},
    {700, 640, 60, 390.0952, 345.6597, 42.3546, 38.5871, 3.7674, 390.5172, 674.0661, 256.7784, 0.71414},
    {800, 730, 68, 446.9405, 400.7297, 42.8735, 38.2955, 4.5780, 447.6546, 774.9159, 292.9268, 0.72001},
    {1000, 920, 88, 553.0455, 471.1928, 40.6730, 39.5135, 1.1595, 553.1021, 945.0204, 369.1968, 0.69605},
    {1200, 1100, 105, 660.2183, 575.6901, 41.5626, 39.3335, 2.2292, 660.4682, 1140.0513, 440.1851, 0.69950},
    {600, 600, 50, 450.0000, 0.0000, 0.0000, 36.8699, -36.8699, 500.0000, 500.0000, 300.0000, 0.75000},
    {900, 600, 40, 375.0000, 838.5255, 92.3049, 20.9456, 71.3593, 568.3398, 1239.1602, 282.9908, 1.35246},
};

TEST(OffsetGeometry, TapeMeasuresGiveTheFocusAnglesAndDistances) {
    for (const DishCase& c : DISHES) {
        const cwcalc::OffsetGeometry g = cwcalc::offset_geometry(c.height, c.width, c.depth);
        EXPECT_NEAR(g.focal_length_mm, c.f, 1e-4) << c.height;
        EXPECT_NEAR(g.offset_mm, c.h, 1e-4) << c.height;
        EXPECT_NEAR(g.feed_angle_deg, c.feed_deg, 1e-4) << c.height;
        EXPECT_NEAR(g.half_angle_deg, c.half_deg, 1e-4) << c.height;
        EXPECT_NEAR(g.bottom_angle_deg, c.bottom_deg, 1e-4) << c.height;
        EXPECT_NEAR(g.top_angle_deg, c.feed_deg + c.half_deg, 1e-4) << c.height;
        EXPECT_NEAR(g.focus_to_bottom_mm, c.to_bottom, 1e-4) << c.height;
        EXPECT_NEAR(g.focus_to_top_mm, c.to_top, 1e-4) << c.height;
        EXPECT_NEAR(g.aim_from_bottom_mm, c.aim, 1e-4) << c.height;
        EXPECT_NEAR(g.equivalent_f_over_d, c.equivalent_fd, 1e-5) << c.height;
        EXPECT_NEAR(g.f_over_d, c.f / c.width, 1e-6) << c.height;
    }
}

TEST(OffsetGeometry, OneMillimetreOfEachMeasureMovesTheFocusBy) {
    // By differences of the whole computation: the depth matters most.
    const double base = cwcalc::offset_geometry(600, 550, 50).focal_length_mm;
    const cwcalc::OffsetGeometry g = cwcalc::offset_geometry(600, 550, 50);
    const double step = 1e-4;
    EXPECT_NEAR(g.focus_per_depth_mm,
                (base - cwcalc::offset_geometry(600, 550, 50 + step).focal_length_mm) / step, 1e-3);
    EXPECT_NEAR(g.focus_per_width_mm,
                (cwcalc::offset_geometry(600, 550 + step, 50).focal_length_mm - base) / step, 1e-3);
    EXPECT_NEAR(g.focus_per_height_mm,
                (base - cwcalc::offset_geometry(600 + step, 550, 50).focal_length_mm) / step, 1e-3);
    EXPECT_GT(g.focus_per_depth_mm, 6.0);
    EXPECT_LT(g.focus_per_depth_mm, 7.0);
}

TEST(OffsetGeometry, AHeightBelowTheWidthOrNoDepthGivesNoDish) {
    struct Case {
        double height, width, depth;
    };
    const Case cases[] = {{549.9, 550, 50}, {600, 550, 0}, {600, 0, 50}, {NAN, 550, 50}};
    for (const Case& c : cases) {
        EXPECT_TRUE(std::isnan(cwcalc::offset_geometry(c.height, c.width, c.depth).focal_length_mm))
            << c.height << " " << c.width << " " << c.depth;
    }
}

}  // namespace
