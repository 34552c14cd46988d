// The offset dish from its tape measures, and how a feed illuminates it,
// against a second route: the cut paraboloid built from f and h, measured
// numerically as a tape would and solved back (worked once in Python and
// pinned), and the aperture integrated in the aperture plane with the
// reflection taken off the surface's normal.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dish/geometry.h"
#include "dish/illumination.h"
#include "numeric/maths.h"
#include "offset_dish_fixture.h"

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
    {350, 320, 30, 195.0476, 172.8298, 42.3546, 38.5871, 3.7674, 195.2586, 337.0331, 128.3892,
     0.71414},
    {450, 400, 37, 240.2402, 247.6340, 48.6348, 37.3114, 11.3234, 242.6014, 448.7567, 157.9075,
     0.74048},
    {550, 500, 45, 315.6566, 289.3040, 44.0684, 36.9434, 7.1250, 316.8801, 546.0088, 201.9774,
     0.74840},
    {600, 550, 50, 346.6146, 302.2373, 42.0335, 37.5334, 4.5000, 347.1497, 586.9412, 222.9866,
     0.73577},
    {700, 640, 60, 390.0952, 345.6597, 42.3546, 38.5871, 3.7674, 390.5172, 674.0661, 256.7784,
     0.71414},
    {800, 730, 68, 446.9405, 400.7297, 42.8735, 38.2955, 4.5780, 447.6546, 774.9159, 292.9268,
     0.72001},
    {1000, 920, 88, 553.0455, 471.1928, 40.6730, 39.5135, 1.1595, 553.1021, 945.0204, 369.1968,
     0.69605},
    {1200, 1100, 105, 660.2183, 575.6901, 41.5626, 39.3335, 2.2292, 660.4682, 1140.0513, 440.1851,
     0.69950},
    {600, 600, 50, 450.0000, 0.0000, 0.0000, 36.8699, -36.8699, 500.0000, 500.0000, 300.0000,
     0.75000},
    {900, 600, 40, 375.0000, 838.5255, 92.3049, 20.9456, 71.3593, 568.3398, 1239.1602, 282.9908,
     1.35246},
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
    // Any measure above 0 is a dish, however thin: W^3 / (16 d H).
    EXPECT_NEAR(cwcalc::offset_geometry(600, 550, 0.5).focal_length_mm, 34661.458333, 1e-5);
    EXPECT_NEAR(cwcalc::offset_geometry(0.8, 0.5, 50).focal_length_mm, 1.953125e-4, 1e-12);
    // A round rim is a dish of no offset.
    EXPECT_EQ(cwcalc::offset_geometry(550, 550, 50).offset_mm, 0.0);
}

}  // namespace

namespace {

// A feed of cos^q theta in both planes out to 90 degrees, nothing behind.
struct CosineFeed {
    int q;
    double ka = 3.0;
};

// Found by the illumination integral through argument-dependent lookup.
cwcalc::PlaneFields fields_at(const CosineFeed& feed, double theta) {
    const double c = theta < cwcalc::PI / 2.0 ? std::pow(std::cos(theta), feed.q) : 0.0;
    return {c, c};
}

void expect_agree(const cwcalc::OffsetIllumination& i, const cwcalc_test::Second& s,
                  double tolerance, const char* what) {
    EXPECT_NEAR(i.spillover_efficiency, s.spillover, tolerance) << what;
    EXPECT_NEAR(i.cross_polar_efficiency, s.cross_polar, tolerance) << what;
    EXPECT_NEAR(i.taper_efficiency, s.taper, tolerance) << what;
    EXPECT_NEAR(i.phase_efficiency, s.phase, tolerance) << what;
    EXPECT_NEAR(i.blockage_efficiency, s.blockage, tolerance) << what;
    EXPECT_NEAR(i.aperture_efficiency, s.aperture, tolerance) << what;
    EXPECT_NEAR(i.aperture_efficiency,
                i.spillover_efficiency * i.cross_polar_efficiency * i.taper_efficiency *
                    i.phase_efficiency * i.blockage_efficiency,
                1e-12)
        << what;
}

TEST(OffsetIllumination, CosineFeedsAgreeWithTheApertureIntegral) {
    struct Case {
        double height, width, depth, blocker;
    };
    // Offset dishes, a 95 mm can's shadow straddling the rim of the first
    // (the axis 27 mm below the aperture) and of the last (the axis on the
    // rim); the prime-focus dish, the shadow within it; a deep offset.
    const Case dishes[] = {{600, 550, 50, 95}, {350, 320, 30, 0},  {1200, 1100, 105, 0},
                           {900, 600, 40, 0},  {600, 600, 50, 95}, {590, 550, 50, 95}};
    for (const int q : {1, 2, 4}) {
        for (const Case& c : dishes) {
            const cwcalc::OffsetGeometry g = cwcalc::offset_geometry(c.height, c.width, c.depth);
            const CosineFeed feed{q};
            const cwcalc::OffsetIllumination i = cwcalc::offset_illumination(feed, g, c.blocker);
            const cwcalc_test::Second s =
                cwcalc_test::second_route(feed, g.focal_length_mm, g.offset_mm, g.width_mm,
                                          g.feed_angle_deg, c.blocker / 2.0);
            expect_agree(i, s, 0.005, (std::to_string(q) + " " + std::to_string(c.height)).c_str());
        }
    }
}

TEST(OffsetIllumination, AtZeroOffsetTheClosedFormOfACosineFeed) {
    // eta = 2 (2q + 1) cot^2(T/2) [int_cos T^1 u^q / (1 + u) du]^2, the
    // integral by polynomial division.
    const auto primitive = [](int q, double u) {
        switch (q) {
            case 1:
                return u - std::log(1.0 + u);
            case 2:
                return u * u / 2.0 - u + std::log(1.0 + u);
            default:
                return u * u * u * u / 4.0 - u * u * u / 3.0 + u * u / 2.0 - u + std::log(1.0 + u);
        }
    };
    for (const int q : {1, 2, 4}) {
        for (const double depth : {40.0, 80.0, 150.0}) {
            const cwcalc::OffsetGeometry g = cwcalc::offset_geometry(600, 600, depth);
            const double t = g.half_angle_deg * cwcalc::PI / 180.0;
            const double integral = primitive(q, 1.0) - primitive(q, std::cos(t));
            const double cot = 1.0 / std::tan(t / 2.0);
            const double closed = 2.0 * (2 * q + 1) * cot * cot * integral * integral;
            const cwcalc::OffsetIllumination i = cwcalc::offset_illumination(CosineFeed{q}, g, 0.0);
            EXPECT_NEAR(i.aperture_efficiency, closed, 1e-6) << q << " " << depth;
            EXPECT_NEAR(i.cross_polar_efficiency, 1.0, 1e-12) << q << " " << depth;
            EXPECT_NEAR(i.phase_efficiency, 1.0, 1e-12) << q << " " << depth;
            // The spillover of cos^q: 1 - cos^(2q+1) T.
            EXPECT_NEAR(i.spillover_efficiency, 1.0 - std::pow(std::cos(t), 2 * q + 1), 1e-6)
                << q << " " << depth;
        }
    }
}

TEST(OffsetIllumination, EdgeTapersOfACosineFeed) {
    // cos^q theta* with the path from the focus: rho0 / rho = (1 + cos theta)
    // / (1 + cos theta0), theta the rim point's angle off the paraboloid's axis.
    const cwcalc::OffsetGeometry g = cwcalc::offset_geometry(600, 550, 50);
    const cwcalc::OffsetIllumination i = cwcalc::offset_illumination(CosineFeed{2}, g, 0.0);
    const double r = cwcalc::PI / 180.0;
    const double feed_db = 40.0 * std::log10(std::cos(g.half_angle_deg * r));
    const double c0 = 1.0 + std::cos(g.feed_angle_deg * r);
    EXPECT_NEAR(i.edge_taper_bottom_db,
                feed_db + 20.0 * std::log10((1.0 + std::cos(g.bottom_angle_deg * r)) / c0), 1e-9);
    EXPECT_NEAR(i.edge_taper_top_db,
                feed_db + 20.0 * std::log10((1.0 + std::cos(g.top_angle_deg * r)) / c0), 1e-9);
    // The rim in the feed's H plane, square to the offset plane: its ray
    // is theta* off the feed's axis across, so cos theta = cos theta* cos theta0.
    const double side = std::cos(g.half_angle_deg * r) * std::cos(g.feed_angle_deg * r);
    EXPECT_NEAR(i.edge_taper_side_db, feed_db + 20.0 * std::log10((1.0 + side) / c0), 1e-9);
}

}  // namespace

namespace {

TEST(OffsetIllumination, TheQuadratureNodesCoverTheirInterval) {
    // Over [1, 3] in 3 panels: the weights sum to 2, and x^5 integrates to
    // (3^6 - 1) / 6 = 121.333...
    double weights = 0.0;
    double fifth = 0.0;
    cwcalc::illumination_detail::each_node(1.0, 3.0, 3, [&](double x, double w) {
        weights += w;
        fifth += w * x * x * x * x * x;
    });
    EXPECT_NEAR(weights, 2.0, 1e-14);
    EXPECT_NEAR(fifth, 728.0 / 6.0, 1e-11);
}

}  // namespace
