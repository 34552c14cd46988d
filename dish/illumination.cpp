// The ray optics of the offset dish: where a ray from the focus goes and
// what field it brings to the aperture plane.
#include "dish/illumination.h"

#include <cmath>

namespace cwcalc {

ApertureRay aperture_ray(const FeedFrame& frame, double st, double ct, double sp, double cp,
                         double fe, double fh) {
    const double s0 = frame.sin0;
    const double c0 = frame.cos0;
    // The field in the feed's frame (e1, e2, e3): E = Fe cos phi' theta'^ -
    // Fh sin phi' phi'^.
    const double e1 = fe * ct * cp * cp + fh * sp * sp;
    const double e2 = (fe * ct - fh) * sp * cp;
    const double e3 = -fe * cp * st;
    // The ray and its field in the paraboloid's frame, e1 = (cos0, 0, sin0),
    // e2 = y, e3 = (sin0, 0, -cos0).
    const double ux = st * cp * c0 + ct * s0;
    const double uy = st * sp;
    const double uz = st * cp * s0 - ct * c0;
    const double ex = e1 * c0 + e3 * s0;
    const double ey = e2;
    const double ez = e1 * s0 - e3 * c0;
    // The reflection leaves the field square to the axis: E - 2 (n . E) n
    // with n along u - z, up to its sign.
    const double one_plus_c = 1.0 - uz;
    ApertureRay ray{};
    ray.co = ex + ux * ez / one_plus_c;
    ray.cross = ey + uy * ez / one_plus_c;
    ray.rho_over_f = 2.0 / one_plus_c;
    return ray;
}

void feed_angles_of(const FeedFrame& frame, double x_mm, double y_mm, double& st, double& ct,
                    double& sp, double& cp) {
    // The ray to the aperture point r from the axis leaves the focus at
    // theta = 2 atan(r / 2f): with t = r / 2f, sin theta = 2t / (1 + t^2).
    const double f = frame.focal_length_mm;
    const double t2 = (x_mm * x_mm + y_mm * y_mm) / (4.0 * f * f);
    const double ux = x_mm / f / (1.0 + t2);
    const double uy = y_mm / f / (1.0 + t2);
    const double uz = -(1.0 - t2) / (1.0 + t2);
    const double u1 = ux * frame.cos0 + uz * frame.sin0;
    const double u3 = ux * frame.sin0 - uz * frame.cos0;
    ct = u3;
    st = std::sqrt(u1 * u1 + uy * uy);
    if (st > 0.0) {
        cp = u1 / st;
        sp = uy / st;
    } else {
        cp = 1.0;
        sp = 0.0;
    }
}

}  // namespace cwcalc
