// The offset dish's focus, offset and angles from its three tape measures.
#include "dish/geometry.h"

#include <cmath>

#include "numeric/maths.h"

namespace cwcalc {
namespace {

constexpr double DEGREES_PER_RADIAN = 180.0 / PI;

}  // namespace

OffsetGeometry offset_geometry(double height_mm, double width_mm, double depth_mm) {
    OffsetGeometry g{};
    g.height_mm = height_mm;
    g.width_mm = width_mm;
    g.depth_mm = depth_mm;
    if (!(height_mm >= width_mm && width_mm > 0.0 && depth_mm > 0.0)) {
        g.focal_length_mm = g.offset_mm = g.bottom_angle_deg = g.top_angle_deg = NOT_A_NUMBER;
        g.feed_angle_deg = g.half_angle_deg = g.focus_to_bottom_mm = NOT_A_NUMBER;
        g.focus_to_top_mm = g.aim_from_bottom_mm = g.f_over_d = NOT_A_NUMBER;
        g.equivalent_f_over_d = g.focus_per_depth_mm = g.focus_per_width_mm = NOT_A_NUMBER;
        g.focus_per_height_mm = NOT_A_NUMBER;
        return g;
    }
    const double w = width_mm;
    const double f = w * w * w / (16.0 * depth_mm * height_mm);
    const double ratio = height_mm / w;
    const double h = 2.0 * f * std::sqrt(ratio * ratio - 1.0);
    const double r_bottom = h - w / 2.0;
    const double r_top = h + w / 2.0;
    const double bottom = 2.0 * arctangent(r_bottom / (2.0 * f));
    const double top = 2.0 * arctangent(r_top / (2.0 * f));
    const double feed = (top + bottom) / 2.0;
    const double half = (top - bottom) / 2.0;
    g.focal_length_mm = f;
    g.offset_mm = h;
    g.bottom_angle_deg = bottom * DEGREES_PER_RADIAN;
    g.top_angle_deg = top * DEGREES_PER_RADIAN;
    g.feed_angle_deg = feed * DEGREES_PER_RADIAN;
    g.half_angle_deg = half * DEGREES_PER_RADIAN;
    g.focus_to_bottom_mm = f + r_bottom * r_bottom / (4.0 * f);
    g.focus_to_top_mm = f + r_top * r_top / (4.0 * f);
    // The can's axis from the focus (r = 0, z = f) along (sin theta0,
    // -cos theta0) meets the straightedge from the bottom rim point B to the
    // top one T where (F + t u - B) x (T - B) = 0.
    double s = 0.0;
    double c = 0.0;
    sin_cos(feed, s, c);
    const double bz = r_bottom * r_bottom / (4.0 * f);
    const double tz = r_top * r_top / (4.0 * f);
    const double er = r_top - r_bottom;
    const double ez = tz - bz;
    // (F - B) + t u = q (T - B): solve the 2 x 2 system for q.
    const double fr = -r_bottom;
    const double fz = f - bz;
    const double q = (fr * (-c) - fz * s) / (er * (-c) - ez * s);
    g.aim_from_bottom_mm = q * std::sqrt(er * er + ez * ez);
    g.f_over_d = f / w;
    double hs = 0.0;
    double hc = 0.0;
    sin_cos(half / 2.0, hs, hc);
    g.equivalent_f_over_d = hc / (4.0 * hs);
    g.focus_per_depth_mm = f / depth_mm;
    g.focus_per_width_mm = 3.0 * f / w;
    g.focus_per_height_mm = f / height_mm;
    return g;
}

}  // namespace cwcalc
