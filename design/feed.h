// The feed of a design: which model gives the can's far field, and its
// parameters. It is chosen once, where a design is made (design.cpp), and
// every figure of the pattern (radiation/figures.h, dish/) takes it; a new model is one more
// case here.
#pragma once

#include <array>
#include <cstddef>

#include "radiation/radiation.h"
#include "solver/solver.h"

namespace cwcalc {

// The models of a can's far field.
enum class FeedModel {
    open_end,       // radiation/: TE11 in the open end, nothing else
    moment_method,  // solver/: the whole can and its probe, solved
};

// The solved fields are kept at each whole degree from the axis.
inline constexpr std::size_t SOLVED_SAMPLES = FarFieldTable::SAMPLES;

// A can's far field as a pattern (radiation/figures.h): the model and its parameters.
struct Feed {
    FeedModel model = FeedModel::open_end;
    Aperture aperture{};  // open_end: k a and b of the open end
    // moment_method: Fe and Fh at each whole degree 0..180 off the axis, as
    // one azimuthal order would give them (see solved_feed).
    std::array<double, SOLVED_SAMPLES> e{};
    std::array<double, SOLVED_SAMPLES> h{};
    double ka = 0.0;  // k a of the widest aperture
};

// The feed's fields in the E and H planes at theta, radians from the axis
// (the solved fields between whole degrees by linear interpolation).
PlaneFields fields_at(const Feed& feed, double theta);

// The open end of a can as a feed.
Feed open_end_feed(const Aperture& aperture);

// The solved far field of a can whose widest aperture has k a = ka, as a
// feed. The can's field has azimuthal orders 0 and 1: in the E plane
// A0 + A1 on the probe's side and A0 - A1 on the other, in the H plane A1
// (co-polar) and A0 (cross-polar). So that the power integral of figures.h
// is the whole power, Fe = sqrt((|A0 + A1|^2 + |A0 - A1|^2) / 2) and
// Fh = sqrt(|A1h|^2 + |A0|^2), each signed as the real part of its order-1
// field against that on the axis (a lobe in antiphase counts negative);
// the phase across the beam is otherwise left out.
Feed solved_feed(const FarFieldTable& table, double ka);

}  // namespace cwcalc
