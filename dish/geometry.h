// The offset dish a builder measures with a tape: the section of a
// paraboloid cut by a circular cylinder parallel to its axis, found from the
// rim's height, its width and its depth.
//
// The paraboloid z = r^2 / 4f (vertex at the origin, focus at z = f) cut by a
// cylinder of diameter W whose axis stands h off the paraboloid's has a rim
// that lies in a plane tilted by alpha, tan alpha = h / 2f: an ellipse of
// width W across and height H = W / cos alpha along the offset plane. The
// depth d, the largest distance from a straightedge laid along the rim's
// long axis to the surface, measured square to it, is W^3 / (16 f H). So
//     f = W^3 / (16 d H),   h = 2f sqrt((H / W)^2 - 1).
// Seen from the focus the rim's bottom and top points (r = h -+ W/2) stand
// at theta_L,U = 2 atan((h -+ W/2) / 2f) from the axis; the map from
// directions at the focus to the aperture is a stereographic projection, so
// the rim is a circular cone about theta0 = (theta_U + theta_L) / 2 of half
// angle theta* = (theta_U - theta_L) / 2 (Rudge and Adatia, Proc. IEEE
// 66(12), 1978; Chu and Turrin, IEEE Trans. AP-21(3), 1973).
#pragma once

namespace cwcalc {

// What the three tape measures give, lengths in mm, angles in degrees from
// the paraboloid's axis, towards the dish.
struct OffsetGeometry {
    double height_mm;         // H, along the offset plane
    double width_mm;          // W, across
    double depth_mm;          // d
    double focal_length_mm;   // f
    double offset_mm;         // h, the cylinder's axis off the paraboloid's
    double bottom_angle_deg;  // theta_L, the rim nearest the axis (negative
                              // where the axis crosses the aperture)
    double top_angle_deg;     // theta_U
    double feed_angle_deg;    // theta0: where the can points
    double half_angle_deg;    // theta*: the rim seen from the focus
    // Straight from the focus to the rim's bottom and top points,
    // rho = f + r^2 / 4f: the two tape measures that place the can.
    double focus_to_bottom_mm;
    double focus_to_top_mm;
    // Along the straightedge from the rim's bottom point, where the can's
    // axis crosses it: the point the can faces.
    double aim_from_bottom_mm;
    double f_over_d;             // f / W
    double equivalent_f_over_d;  // 1 / (4 tan(theta* / 2))
    // How far the focus moves, mm, for 1 mm more of each measure: f/d,
    // 3f/W and f/H in size (f falls as the depth or the height grows).
    double focus_per_depth_mm;
    double focus_per_width_mm;
    double focus_per_height_mm;
};

// The dish of those tape measures (mm, each above 0, height_mm >= width_mm:
// an ellipse is longest along the offset plane); NaN in every figure where
// the height is below the width or a measure is not above 0.
OffsetGeometry offset_geometry(double height_mm, double width_mm, double depth_mm);

}  // namespace cwcalc
