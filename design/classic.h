// The classic report's figures and nothing more: the can at its channel,
// the probe position on each channel the classic report lists and, at
// 2.4 GHz, the channel 1 to 11 spread. The classic form has this small
// record of its own, not a whole Design, so that its start-up costs no
// more than a plain C program's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "channels/channels.h"
#include "waveguide/waveguide.h"

namespace cwcalc {

// Room for the longest list the classic report prints: its 16 channels at
// 5 GHz.
inline constexpr std::size_t MAX_CLASSIC_POSITIONS = 16;

// The probe position on one listed channel.
struct ClassicPosition {
    std::int32_t channel;
    double probe_to_back_mm;  // probe_to_back_mm at the channel; NaN below cutoff
};

// What the classic report prints of one can on one channel.
struct ClassicFigures {
    CanFigures can;   // can_figures at the channel's frequency
    Channel channel;  // the channel asked for
    std::array<ClassicPosition, MAX_CLASSIC_POSITIONS> positions;
    std::size_t position_count;  // classic_report_channels(channel.band)'s
    // Probe position on channel 1 minus channel 11 in mm, probe_spread_mm's;
    // NaN unless a 2.4 GHz channel.
    double spread_mm;
};

// The classic report's figures of a can of inner diameter_mm on channel, in
// a small record of their own rather than a whole Design, which would cost
// the classic form's start-up more than a plain C program's: nothing is
// checked, as in can_figures (a can too narrow gives NaN guide figures and
// positions).
ClassicFigures classic_figures(double diameter_mm, const Channel& channel);

}  // namespace cwcalc
