// The feed of a design: which model gives the can's far field, and its
// parameters. It is chosen once, where a design is made (design.cpp), and
// every figure of the pattern (pattern.h) takes it; a new model is one more
// case here.
#pragma once

#include "radiation/radiation.h"

namespace cwcalc {

// The models of a can's far field.
enum class FeedModel {
    open_end,  // radiation/: TE11 in the open end, nothing else
};

// A can's far field as a pattern (pattern.h): the model and its parameters.
struct Feed {
    FeedModel model = FeedModel::open_end;
    Aperture aperture{};  // open_end: k a and b of the open end
    double ka = 0.0;      // k a of the widest aperture
};

// The feed's fields in the E and H planes at theta, radians from the axis.
PlaneFields fields_at(const Feed& feed, double theta);

// The open end of a can as a feed.
Feed open_end_feed(const Aperture& aperture);

}  // namespace cwcalc
