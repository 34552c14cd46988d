#include "design/feed.h"

#include "design/pattern.h"
#include "numeric/maths.h"

namespace cwcalc {

PlaneFields fields_at(const Feed& feed, double theta) {
    switch (feed.model) {
        case FeedModel::open_end:
            break;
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

double dish_half_angle(double f_over_d) { return 2.0 * arctangent(1.0 / (4.0 * f_over_d)); }

double blocked_half_angle(double f_over_d, double blocker_over_d) {
    return 2.0 * arctangent(blocker_over_d / (4.0 * f_over_d));
}

}  // namespace cwcalc
