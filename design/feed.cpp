// The feed of a design as a pattern: the open end's fields or the solved
// ones between their whole-degree samples.
#include "design/feed.h"

#include <cmath>
#include <cstddef>

#include "numeric/maths.h"

namespace cwcalc {
namespace {

// The solved field at theta, between the samples at whole degrees.
PlaneFields interpolated(const Feed& feed, double theta) {
    constexpr auto LAST = static_cast<double>(SOLVED_SAMPLES - 1);
    double degrees = theta * (180.0 / PI);
    degrees = degrees < 0.0 ? 0.0 : (degrees > LAST ? LAST : degrees);
    double whole = floor_of(degrees);
    // At the last sample the interval below it is used with t = 1, so that i + 1 stays inside the
    // table.
    if (whole >= LAST) {
        whole = LAST - 1.0;
    }
    const double t = degrees - whole;
    const auto i = static_cast<std::size_t>(whole);
    return {feed.e[i] + t * (feed.e[i + 1] - feed.e[i]),
            feed.h[i] + t * (feed.h[i + 1] - feed.h[i])};
}

// The sign of the real part of a against the reference: 1 or -1.
double sign_against(Complex a, Complex reference) {
    // The test is on the phase difference: beyond 90 degrees gives -1, exactly 90 gives 1.
    return a.re * reference.re + a.im * reference.im < 0.0 ? -1.0 : 1.0;
}

}  // namespace

PlaneFields fields_at(const Feed& feed, double theta) {
    switch (feed.model) {
        case FeedModel::open_end:
            break;
        case FeedModel::moment_method:
            return interpolated(feed, theta);
    }
    return open_end_fields(feed.aperture, theta);
}

Feed open_end_feed(const Aperture& aperture) {
    Feed feed;
    feed.model = FeedModel::open_end;
    feed.aperture = aperture;
    feed.ka = aperture.ka;
    return feed;
}

Feed solved_feed(const FarFieldTable& table, double ka) {
    Feed feed;
    feed.model = FeedModel::moment_method;
    feed.ka = ka;
    const Complex e_axis = table.e_plane_probe_side[0] - table.e_plane_far_side[0];
    const Complex h_axis = table.h_plane[0];
    for (std::size_t i = 0; i < SOLVED_SAMPLES; ++i) {
        const Complex near_side = table.e_plane_probe_side[i];
        const Complex far_side = table.e_plane_far_side[i];
        // The order-1 part is half the difference of the two sides.
        const Complex order_1 = near_side - far_side;
        // Averaging the two sides' powers loses the sign, so order 1 supplies it; powers 9 and 1
        // give sqrt(5).
        feed.e[i] = sign_against(order_1, e_axis) *
                    std::sqrt((norm_squared(near_side) + norm_squared(far_side)) / 2.0);
        feed.h[i] =
            sign_against(table.h_plane[i], h_axis) *
            std::sqrt(norm_squared(table.h_plane[i]) + norm_squared(table.h_plane_cross[i]));
    }
    return feed;
}

}  // namespace cwcalc
